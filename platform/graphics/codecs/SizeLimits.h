#pragma once
#include <cstdint>

namespace kelpora::codec::detail {

// How large a decoded image may be before the decoder refuses it as
// TooLarge, checked before anything is allocated:
//  - at most 2^28 pixels and 1 GiB of decoded pixels, whatever the file:
//    what can be shown at all;
//  - where the pixels the data does not give must be painted (icons, the
//    bitmaps of metafile records: 32-bit output whose colour 0 is not zero
//    bytes), also at most 16 MiB plus 8 times the source size for
//    uncompressed data, or 16 MiB plus 256 times for run-length and
//    Huffman data (one 2-byte run paints up to 255 pixels, and end-of-line,
//    delta and end-of-bitmap skip more). A bitmap file is not held to this:
//    its missing rows are left as fresh zero pages, which cost nothing
//    until read, so an honest file cut short still shows what it has.
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 28;
inline constexpr uint64_t kMaxDecodedBytes = uint64_t(1) << 30;
inline constexpr uint64_t kSlackBytes = uint64_t(16) << 20;
inline constexpr uint64_t kRawExpansion = 8;
inline constexpr uint64_t kRleExpansion = 256;

// width and height are non-negative and below 2^31, so none of this overflows.
inline bool withinDisplayLimits(uint64_t width, uint64_t height, uint64_t stride)
{
    return width * height <= kMaxPixels && stride <= kMaxDecodedBytes && stride * height <= kMaxDecodedBytes;
}

inline bool withinSourceBudget(uint64_t stride, uint64_t height, uint64_t sourceSize, bool compressed)
{
    const uint64_t factor = compressed ? kRleExpansion : kRawExpansion;
    return stride * height <= kSlackBytes + factor * sourceSize;
}

} // namespace kelpora::codec::detail
