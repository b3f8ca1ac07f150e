/*
 * Walks a JPEG's markers from start to end and judges whether its coded data could fill the
 * picture it claims. The frame header gives the size and the components; each first scan is then
 * measured against the number of blocks it must code, and its components are ticked off. Data is
 * stepped over, never decoded, so the cost follows the file's length and not the claimed size.
 * Anything malformed or out of order ends the walk with false.
 */
#include "graphics/JPEGStructure.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr std::uint8_t kSOF0 = 0xC0, kSOF1 = 0xC1, kSOF2 = 0xC2, kDHT = 0xC4, kJPG = 0xC8, kDAC = 0xCC;
constexpr std::uint8_t kRST0 = 0xD0, kRST7 = 0xD7, kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA, kTEM = 0x01;

// A component's sampling factors, 1 to 4 each way, count its blocks in one interleaved unit.
struct Component {
    std::uint8_t id;
    int horizontal;
    int vertical;
};

struct Frame {
    std::uint64_t width { 0 };
    std::uint64_t height { 0 };
    bool progressive { false };
    std::vector<Component> components;
    // The largest factors among the components. They are used as divisors, so they start at 1.
    int maxHorizontal { 1 };
    int maxVertical { 1 };
};

std::uint64_t bigEndian16(const std::uint8_t* p)
{
    return std::uint64_t(p[0]) << 8 | p[1];
}

std::uint64_t divideRoundingUp(std::uint64_t value, std::uint64_t divisor)
{
    // For example, 17 pixels need (17 + 7) / 8 = 3 blocks of 8.
    return (value + divisor - 1) / divisor;
}

bool isStartOfFrame(std::uint8_t code)
{
    // The codes C0 to CF are frame headers save for three. Kinds that readFrame can't take still
    // count here, so they are refused there and not skipped as unknown segments.
    return code >= 0xC0 && code <= 0xCF && code != kDHT && code != kJPG && code != kDAC;
}

// Reads precision (1 byte, not looked at), height (2), width (2) and the component count (1), then
// 3 bytes for each component. The length must match exactly: 15 bytes for three components.
std::optional<Frame> readFrame(std::uint8_t code, std::span<const std::uint8_t> segment)
{
    if ((code != kSOF0 && code != kSOF1 && code != kSOF2) || segment.size() < 6)
        return std::nullopt;
    Frame frame;
    frame.height = bigEndian16(&segment[1]);
    frame.width = bigEndian16(&segment[3]);
    frame.progressive = code == kSOF2;
    std::size_t count = segment[5];
    if (frame.width == 0 || frame.height == 0 || count == 0 || segment.size() != 6 + 3 * count)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &segment[6 + 3 * i];
        // One byte holds both factors, horizontal in the high half: 0x21 means 2 across and 1
        // down.
        Component component { entry[0], entry[1] >> 4, entry[1] & 0x0F };
        if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 || component.vertical > 4)
            return std::nullopt;
        frame.maxHorizontal = std::max(frame.maxHorizontal, component.horizontal);
        frame.maxVertical = std::max(frame.maxVertical, component.vertical);
        frame.components.push_back(component);
    }
    return frame;
}

// The blocks a scan codes: a lone component's own, or every block of the interleaved MCUs.
std::uint64_t blocksInScan(const Frame& frame, const std::vector<std::size_t>& members)
{
    // A lone component is coded without the padding to whole units. At 100 × 50 with largest
    // factors 2 × 2, a 1 × 1 component is 50 × 25 samples, so 7 × 4 = 28 blocks.
    if (members.size() == 1) {
        const Component& only = frame.components[members.front()];
        std::uint64_t columns = divideRoundingUp(frame.width * only.horizontal, frame.maxHorizontal);
        std::uint64_t rows = divideRoundingUp(frame.height * only.vertical, frame.maxVertical);
        return divideRoundingUp(columns, 8) * divideRoundingUp(rows, 8);
    }
    // The same 100 × 50 picture interleaved has 7 × 4 = 28 units of 16 × 16 pixels. Factors of 2 ×
    // 2, 1 × 1 and 1 × 1 make 6 blocks a unit, 168 in all.
    std::uint64_t units = divideRoundingUp(frame.width, 8 * std::uint64_t(frame.maxHorizontal))
        * divideRoundingUp(frame.height, 8 * std::uint64_t(frame.maxVertical));
    std::uint64_t perUnit = 0;
    for (std::size_t member : members)
        perUnit += std::uint64_t(frame.components[member].horizontal) * frame.components[member].vertical;
    return units * perUnit;
}

// The offset of the marker that ends the entropy-coded data from offset on (stuffed zeros and
// restart markers belong to the data), or the size when the file ends first.
std::size_t endOfScanData(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    while (offset + 1 < bytes.size()) {
        if (bytes[offset] != 0xFF) {
            ++offset;
            continue;
        }
        std::uint8_t next = bytes[offset + 1];
        if (next != 0x00 && (next < kRST0 || next > kRST7))
            return offset;
        // Both bytes of the pair go at once, so the second is never taken for the start of a
        // marker.
        offset += 2;
    }
    return bytes.size();
}

}

bool JPEGStructure::carriesWholeImage(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != kSOI)
        return false;
    std::optional<Frame> frame;
    // One flag for each of the frame's components, set once a large enough first scan has carried
    // it.
    std::vector<bool> covered;
    std::size_t offset = 2;
    while (true) {
        // A marker, after any number of fill bytes.
        if (offset >= bytes.size() || bytes[offset] != 0xFF)
            return false;
        while (offset < bytes.size() && bytes[offset] == 0xFF)
            ++offset;
        if (offset >= bytes.size())
            return false;
        std::uint8_t code = bytes[offset++];
        if (code == kEOI)
            break;
        // These markers stand alone; reading a length after them would swallow the next marker.
        if (code == kTEM || (code >= kRST0 && code <= kRST7))
            continue;
        if (code == kSOI || code == 0x00 || bytes.size() - offset < 2)
            return false;
        std::uint64_t length = bigEndian16(&bytes[offset]);
        // The length counts its own two bytes, so less than 2 is malformed, and the segment's
        // content is length - 2.
        if (length < 2 || bytes.size() - offset < length)
            return false;
        std::span<const std::uint8_t> segment = bytes.subspan(offset + 2, length - 2);
        offset += length;
        if (isStartOfFrame(code)) {
            // A second frame header would change the size that earlier scans were measured
            // against.
            if (frame)
                return false;
            frame = readFrame(code, segment);
            if (!frame)
                return false;
            covered.assign(frame->components.size(), false);
            continue;
        }
        if (code != kSOS)
            continue;
        std::size_t count = segment.empty() ? 0 : segment[0];
        // A scan header needs the frame before it. It holds the count, 2 bytes for each component
        // and 3 closing bytes: 10 bytes for three components.
        if (!frame || count == 0 || segment.size() != 1 + 2 * count + 3)
            return false;
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < count; ++i) {
            auto found = std::find_if(frame->components.begin(), frame->components.end(), [&](const Component& c) { return c.id == segment[1 + 2 * i]; });
            if (found == frame->components.end())
                return false;
            members.push_back(std::size_t(found - frame->components.begin()));
        }
        std::uint8_t spectralStart = segment[1 + 2 * count];
        std::uint8_t approximationHigh = segment[3 + 2 * count] >> 4;
        std::size_t dataStart = offset;
        // Leaves the offset on the marker after the data, where the next turn of the loop expects
        // it.
        offset = endOfScanData(bytes, offset);
        if (offset >= bytes.size())
            return false;
        // A progressive file's later scans refine what the first ones coded and may be tiny.
        bool firstScan = !frame->progressive || (spectralStart == 0 && approximationHigh == 0);
        if (!firstScan)
            continue;
        // At one bit a block, 168 blocks need at least 21 bytes. This is a floor and doesn't show
        // that the data decodes.
        if (std::uint64_t(offset - dataStart) * 8 < blocksInScan(*frame, members))
            return false;
        for (std::size_t member : members)
            covered[member] = true;
    }
    // An end marker before any frame header leaves the frame empty, which fails here.
    return frame && std::all_of(covered.begin(), covered.end(), [](bool is) { return is; });
}
