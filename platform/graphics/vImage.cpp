/*
 * Box blur and 4 x 4 colour matrix over buffers with four bytes per pixel. Both functions check
 * their arguments first and return an error code before any pixel is written. The blur works in
 * two passes, sums along the rows and then sums down the columns, and each pass slides its window
 * by adding the value that enters and subtracting the one that leaves. The matrix handles pixels
 * one by one.
 */
#include "graphics/vImage.h"

#include <algorithm>
#include <vector>

namespace {

// Far beyond any blur, and small enough that a negative size cast to unsigned is refused.
constexpr std::uint32_t kMaxKernelSide = 65535;

bool usable(const vImage_Buffer* buffer)
{
    // Rows may be padded, so rowBytes can exceed width * 4 and rows are reached through it.
    return buffer && buffer->data && buffer->rowBytes >= buffer->width * 4;
}

std::int64_t roundedQuotient(std::int64_t value, std::int64_t divisor)
{
    // Integer division drops the fraction, so half is added first, on either side of zero: 7 / 2
    // gives 4 and -7 / 2 gives -4.
    std::int64_t half = divisor / 2;
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

}

vImage_Error vImageBoxConvolve_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest, void*,
    std::size_t offsetX, std::size_t offsetY, std::uint32_t kernelHeight, std::uint32_t kernelWidth,
    const std::uint8_t* backgroundColor, vImage_Flags flags)
{
    if (!usable(src) || !usable(dest))
        return kvImageNullPointerArgument;
    if (flags & ~(kvImageEdgeExtend | kvImageBackgroundColorFill | kvImageDoNotTile))
        return kvImageUnknownFlagsBit;
    bool extend = flags & kvImageEdgeExtend, fill = flags & kvImageBackgroundColorFill;
    // Equal means that both edge styles were given, or neither.
    if (extend == fill)
        return kvImageInvalidEdgeStyle;
    if (fill && !backgroundColor)
        return kvImageNullPointerArgument;
    // An odd side gives the window a centre pixel. The upper bound keeps a row sum, at most 255 *
    // 65535, within 32 bits.
    if (kernelWidth == 0 || kernelHeight == 0 || kernelWidth % 2 == 0 || kernelHeight % 2 == 0
        || kernelWidth > kMaxKernelSide || kernelHeight > kMaxKernelSide)
        return kvImageInvalidKernelSize;
    std::size_t width = dest->width, height = dest->height;
    if (offsetX + width > src->width || offsetY + height > src->height)
        return kvImageRoiLargerThanInputBuffer;
    // Leaves before height - 1 below could wrap round.
    if (width == 0 || height == 0)
        return kvImageNoError;

    const long rx = kernelWidth / 2, ry = kernelHeight / 2;
    const long srcWidth = static_cast<long>(src->width), srcHeight = static_cast<long>(src->height);
    auto sourcePixel = [&](long x, long y, int channel) -> std::uint32_t {
        if (x < 0 || y < 0 || x >= srcWidth || y >= srcHeight) {
            if (fill)
                return backgroundColor[channel];
            x = std::clamp(x, 0L, srcWidth - 1);
            y = std::clamp(y, 0L, srcHeight - 1);
        }
        return static_cast<const std::uint8_t*>(src->data)[y * src->rowBytes + x * 4 + channel];
    };

    // Row sums over the kernel width for every source row the kernel reaches, then column sums
    // over those: linear in the pixels whatever the kernel size. All of the source is read
    // before the destination is written, which makes working in place safe.
    const long firstRow = std::max(0L, static_cast<long>(offsetY) - ry);
    const long lastRow = std::min(srcHeight - 1, static_cast<long>(offsetY + height - 1) + ry);
    const std::size_t stride = width * 4;
    std::vector<std::uint32_t> rowSums(static_cast<std::size_t>(lastRow - firstRow + 1) * stride);
    for (long y = firstRow; y <= lastRow; ++y) {
        std::uint32_t* out = rowSums.data() + static_cast<std::size_t>(y - firstRow) * stride;
        for (int c = 0; c < 4; ++c) {
            std::uint32_t sum = 0;
            long x0 = static_cast<long>(offsetX);
            for (long k = -rx; k <= rx; ++k)
                sum += sourcePixel(x0 + k, y, c);
            out[c] = sum;
            // Window of 3 over 10, 20, 30 with the edge extended: the first sum is 10 + 10 + 20 =
            // 40, the next adds 30 and drops 10 to give 60.
            for (std::size_t x = 1; x < width; ++x) {
                long cx = x0 + static_cast<long>(x);
                sum += sourcePixel(cx + rx, y, c);
                sum -= sourcePixel(cx - rx - 1, y, c);
                out[x * 4 + c] = sum;
            }
        }
    }
    // Rows beyond the source: the edge row again, or a row of background.
    std::vector<std::uint32_t> backgroundRow(stride);
    if (fill) {
        for (std::size_t i = 0; i < stride; ++i)
            backgroundRow[i] = backgroundColor[i % 4] * kernelWidth;
    }
    // After the last line is written, the entering row may lie one past lastRow; the clamp keeps
    // that read inside rowSums, and the sum it yields is not used.
    auto rowAt = [&](long y) -> const std::uint32_t* {
        if (fill && (y < 0 || y >= srcHeight))
            return backgroundRow.data();
        return rowSums.data() + static_cast<std::size_t>(std::clamp(y, firstRow, lastRow) - firstRow) * stride;
    };

    const std::uint64_t area = std::uint64_t(kernelWidth) * kernelHeight;
    // A column sum can reach 255 * 65535 * 65535, which needs more than 32 bits.
    std::vector<std::uint64_t> columnSums(stride, 0);
    for (long k = -ry; k <= ry; ++k) {
        const std::uint32_t* row = rowAt(static_cast<long>(offsetY) + k);
        for (std::size_t i = 0; i < stride; ++i)
            columnSums[i] += row[i];
    }
    auto* out = static_cast<std::uint8_t*>(dest->data);
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* line = out + y * dest->rowBytes;
        // Adding half the area rounds to nearest: in a 3 x 3 window a sum of 41 gives (41 + 4) / 9
        // = 5.
        for (std::size_t i = 0; i < stride; ++i)
            line[i] = static_cast<std::uint8_t>((columnSums[i] + area / 2) / area);
        long centre = static_cast<long>(offsetY + y);
        const std::uint32_t* leaving = rowAt(centre - ry);
        const std::uint32_t* entering = rowAt(centre + ry + 1);
        // The difference may wrap below zero, but unsigned arithmetic brings the sum back to its
        // true value.
        for (std::size_t i = 0; i < stride; ++i)
            columnSums[i] += entering[i] - std::uint64_t(leaving[i]);
    }
    return kvImageNoError;
}

vImage_Error vImageMatrixMultiply_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest, const std::int16_t matrix[16],
    std::int32_t divisor, const std::int16_t* preBias, const std::int32_t* postBias, vImage_Flags flags)
{
    if (!usable(src) || !usable(dest) || !matrix)
        return kvImageNullPointerArgument;
    if (flags & ~kvImageDoNotTile)
        return kvImageUnknownFlagsBit;
    if (src->width != dest->width || src->height != dest->height)
        return kvImageBufferSizeMismatch;
    if (divisor == 0)
        return kvImageInvalidParameter;
    for (std::size_t y = 0; y < src->height; ++y) {
        const auto* in = static_cast<const std::uint8_t*>(src->data) + y * src->rowBytes;
        auto* out = static_cast<std::uint8_t*>(dest->data) + y * dest->rowBytes;
        for (std::size_t x = 0; x < src->width; ++x, in += 4, out += 4) {
            std::int64_t channels[4];
            // All four channels are read before one is written, so source and destination may be
            // the same buffer.
            for (int i = 0; i < 4; ++i)
                channels[i] = in[i] + (preBias ? preBias[i] : 0);
            for (int j = 0; j < 4; ++j) {
                std::int64_t sum = postBias ? postBias[j] : 0;
                for (int i = 0; i < 4; ++i)
                    sum += channels[i] * matrix[i * 4 + j];
                // The clamp has to precede the cast, which would otherwise keep only the low eight
                // bits: 256 would become 0.
                out[j] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(roundedQuotient(sum, divisor), 0, 255));
            }
        }
    }
    return kvImageNoError;
}
