/*
 * Checks that a JPEG counts as whole, and is decoded, exactly when its markers account for its
 * image data. One small picture is encoded with libjpeg, each case's edit function cuts or alters
 * the bytes, and carriesWholeImage and decode must then give the same verdict. The edits find
 * their place by walking the marker segments rather than by fixed offsets.
 */
#include "graphics/JPEGStructure.h"

#include "graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

struct Encoding {
    bool progressive { false };
    unsigned restartInterval { 0 };
};

// A 64 × 48 gradient written by libjpeg itself, chroma at half size.
std::vector<std::uint8_t> libjpegImage(Encoding encoding)
{
    constexpr int kWidth = 64, kHeight = 48;
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (encoding.progressive)
        jpeg_simple_progression(&info);
    // jpeg_set_defaults clears the restart interval, so it is set afterwards. The unit is MCUs:
    // with chroma at half size an MCU is 16 × 16 pixels, so an interval of 1 puts a restart marker
    // between neighbours of the 4 × 3 = 12 MCUs, 11 in all.
    info.restart_interval = encoding.restartInterval;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(kWidth * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = JSAMPLE(x * 4);
            row[3 * x + 1] = JSAMPLE(y * 5);
            row[3 * x + 2] = JSAMPLE((x * y) & 0xFF);
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated this buffer with malloc and destroying the compressor does not
    // release it, so the bytes are copied out and the buffer is freed by hand.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The offset of the first marker with the code, walking the segments before the first scan.
std::size_t markerAt(const std::vector<std::uint8_t>& jpeg, std::uint8_t code)
{
    // Starts past the two bytes of the start marker, which has no length field.
    std::size_t at = 2;
    // A segment's big-endian length counts its own two bytes but not the marker's, hence the added
    // 2: a JFIF segment of length 16 at offset 2 leads to offset 20. The walk stops at 0xDA
    // because the coded data behind that segment has no length to step over.
    while (at + 3 < jpeg.size() && jpeg[at + 1] != code && jpeg[at + 1] != 0xDA)
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    EXPECT_EQ(jpeg[at + 1], code);
    return at;
}

std::size_t segmentEnd(const std::vector<std::uint8_t>& jpeg, std::size_t marker)
{
    return marker + 2 + (jpeg[marker + 2] << 8 | jpeg[marker + 3]);
}

using Edit = std::vector<std::uint8_t> (*)(std::vector<std::uint8_t>);

std::vector<std::uint8_t> cutAt(std::vector<std::uint8_t> jpeg, std::size_t size)
{
    jpeg.resize(size);
    return jpeg;
}

TEST(JPEGStructureTests, AJPEGIsDecodedOnlyWhenItsMarkersShowAllOfItsData)
{
    struct Case {
        const char* name;
        Encoding encoding;
        Edit edit;
        bool whole;
    };
    const Case cases[] = {
        { "baseline", {}, [](auto jpeg) { return jpeg; }, true },
        { "progressive", { true }, [](auto jpeg) { return jpeg; }, true },
        { "restart markers in the scan", { false, 1 }, [](auto jpeg) { return jpeg; }, true },
        { "fill bytes before a marker", {}, [](auto jpeg) {
             jpeg.insert(jpeg.begin() + markerAt(jpeg, 0xDB), { 0xFF, 0xFF, 0xFF });
             return jpeg;
         }, true },
        { "bytes after the end", {}, [](auto jpeg) {
             jpeg.insert(jpeg.end(), { 'm', 'o', 'r', 'e' });
             return jpeg;
         }, true },
        { "without its end marker", {}, [](auto jpeg) { return cutAt(jpeg, jpeg.size() - 2); }, false },
        { "cut inside the scan", {}, [](auto jpeg) {
             // The cut is measured from the end of the scan header, so it falls in the coded data
             // and the headers stay complete.
             std::size_t data = segmentEnd(jpeg, markerAt(jpeg, 0xDA));
             return cutAt(jpeg, data + (jpeg.size() - data) / 2);
         }, false },
        { "cut inside a later scan", { true }, [](auto jpeg) { return cutAt(jpeg, jpeg.size() * 3 / 4); }, false },
        { "cut inside a table", {}, [](auto jpeg) { return cutAt(jpeg, markerAt(jpeg, 0xDB) + 10); }, false },
        { "cut after the scan header, end marker added", {}, [](auto jpeg) {
             jpeg = cutAt(jpeg, segmentEnd(jpeg, markerAt(jpeg, 0xDA)));
             jpeg.insert(jpeg.end(), { 0xFF, 0xD9 });
             return jpeg;
         }, false },
        { "arithmetic coding", {}, [](auto jpeg) {
             jpeg[markerAt(jpeg, 0xC0) + 1] = 0xC9;
             return jpeg;
         }, false },
        { "no height in the frame header", {}, [](auto jpeg) {
             std::size_t frame = markerAt(jpeg, 0xC0);
             // Marker, length and one precision byte come first, so the height is in bytes 5 and
             // 6.
             jpeg[frame + 5] = jpeg[frame + 6] = 0;
             return jpeg;
         }, false },
        { "a scan of a component the frame lacks", {}, [](auto jpeg) {
             // Byte 4 counts the scan's components and byte 5 is the id of the first; libjpeg
             // numbers this picture's components 1 to 3.
             jpeg[markerAt(jpeg, 0xDA) + 5] = 0x77;
             return jpeg;
         }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> jpeg = c.edit(libjpegImage(c.encoding));
        EXPECT_EQ(JPEGStructure::carriesWholeImage(jpeg), c.whole);
        CGImageRef image = ImageCodec::decode(jpeg);
        EXPECT_EQ(image != nullptr, c.whole);
        if (image) {
            EXPECT_EQ(image->width(), 64u);
            EXPECT_EQ(image->height(), 48u);
        }
    }
}

}
