#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "codecs/PixelMemory.h"

namespace kelpora::codec {

// Truncated: the data ends before a part that must be whole. ReadError: the
// source failed to give bytes it holds (an I/O error, a file that shrank).
enum class DecodeError { Truncated, Malformed, Unsupported, TooLarge, OutOfMemory, ReadError };

enum class PixelFormat {
    Empty,    // no pixels (0 x 0, or one of the sizes is 0)
    Mono1,    // 1 bit per pixel, most significant bit first, palette of 2
    Indexed8, // 1 byte per pixel, palette of 256 (short tables padded with black)
    Bgr24,    // bytes B, G, R
    Rgb555,   // 16-bit little-endian x1r5g5b5
    Rgb565,   // 16-bit little-endian r5g6b5
    Xrgb32,   // bytes B, G, R and a fourth byte nobody reads: 0xFF where the data
              // gave the pixel, 0 in rows of a file's picture its data never
              // reached (left as fresh zero pages)
    Argb32,   // bytes B, G, R, A, not premultiplied
};

struct DecodedBitmap {
    int width = 0, height = 0; // height is always positive
    PixelFormat format = PixelFormat::Empty;
    size_t stride = 0;              // bytes per row, a multiple of 4
    std::vector<uint32_t> palette;  // 0xFFRRGGBB entries for Mono1 and Indexed8
    // Rows top-down, from allocatePixelMemory: free with freePixelMemory,
    // the deleter, whoever ends up holding them.
    std::unique_ptr<uint8_t, void (*)(void*)> pixels{nullptr, freePixelMemory};
};

template<class T>
using Result = std::variant<T, DecodeError>;

const char* errorName(DecodeError e);

} // namespace kelpora::codec
