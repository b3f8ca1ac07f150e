#pragma once

#include <cstddef>
#include <cstdint>

// Stand-ins for the two image-processing calls the blur of the image utilities makes, on
// buffers of four 8-bit channels per pixel (any channel order; the matrix follows memory order).
struct vImage_Buffer {
    void* data;
    std::size_t height;
    std::size_t width;
    std::size_t rowBytes;
};

using vImage_Error = long;
using vImage_Flags = std::uint32_t;

inline constexpr vImage_Error kvImageNoError = 0;
inline constexpr vImage_Error kvImageRoiLargerThanInputBuffer = -21766;
inline constexpr vImage_Error kvImageInvalidKernelSize = -21767;
inline constexpr vImage_Error kvImageInvalidEdgeStyle = -21768;
inline constexpr vImage_Error kvImageInvalidParameter = -21773;
inline constexpr vImage_Error kvImageNullPointerArgument = -21772;
inline constexpr vImage_Error kvImageBufferSizeMismatch = -21774;
inline constexpr vImage_Error kvImageUnknownFlagsBit = -21775;

inline constexpr vImage_Flags kvImageNoFlags = 0;
inline constexpr vImage_Flags kvImageBackgroundColorFill = 4;
inline constexpr vImage_Flags kvImageEdgeExtend = 8;
inline constexpr vImage_Flags kvImageDoNotTile = 16;

// Each destination pixel is the rounded mean of the kernel_width × kernel_height source pixels
// around it, the region of interest starting at the offsets. Beyond the source's edges the edge
// pixels repeat (kvImageEdgeExtend) or the background colour stands (kvImageBackgroundColorFill);
// exactly one of the two must be given. Kernel sides must be odd and at most 65535. The temporary buffer may be
// null. Source and destination may be the same buffer.
vImage_Error vImageBoxConvolve_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest, void* tempBuffer,
    std::size_t srcOffsetToROI_X, std::size_t srcOffsetToROI_Y, std::uint32_t kernel_height, std::uint32_t kernel_width,
    const std::uint8_t* backgroundColor, vImage_Flags flags);

// out[j] = (Σ_i (in[i] + pre_bias[i]) × matrix[i × 4 + j] + post_bias[j]) / divisor, rounded and
// clamped to 0...255, with channels in memory order. Biases may be null.
vImage_Error vImageMatrixMultiply_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest, const std::int16_t matrix[16],
    std::int32_t divisor, const std::int16_t* pre_bias, const std::int32_t* post_bias, vImage_Flags flags);
