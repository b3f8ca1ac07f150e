#pragma once

#include <cstdint>
#include <span>

// What a JPEG's markers say about it, read without decoding a pixel. The decoder fills what a
// file lacks with grey after allocating the whole frame, so a few hundred bytes can claim a
// picture at the pixel budget: such a file is refused before the decoder sees it.
class JPEGStructure {
public:
    // True when every segment is whole, the file reaches its end-of-image marker, and each of
    // the frame's components comes in a first scan with at least one bit for each of its
    // blocks (no Huffman code is shorter). Only the frames the decoder reads are accepted:
    // baseline, extended and progressive, Huffman-coded, with a height in the frame header.
    static bool carriesWholeImage(std::span<const std::uint8_t> bytes);
};
