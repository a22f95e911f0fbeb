/*
 * Helpers for decoding a byte buffer as a bitmap and for reading any decoded pixel back as
 * 0xAARRGGBB, whatever PixelFormat the decoder chose. decode() wraps the buffer in a MemorySource.
 * pixelAt() converts one pixel to that common form, and allPixels() lists all of them, so tests
 * can compare whole pictures as plain vectors.
 */
#pragma once
// Small in-memory bitmap and icon files for the decoder tests (the shared
// writers), plus a way to read any decoded pixel back as 0xAARRGGBB.
#include "BitmapFiles.h"
#include "codecs/BmpDecoder.h"
#include "codecs/IconDecoder.h"

#include <cstdint>
#include <vector>

namespace codectest {

using namespace testbuild;

inline kelpora::codec::Result<kelpora::codec::DecodedBitmap> decode(const Bytes& b)
{
    kelpora::codec::MemorySource src(b.data(), b.size());
    return kelpora::codec::decodeBmp(src);
}

// Pixel (x, y), top row 0, as 0xAARRGGBB whatever the format.
inline uint32_t pixelAt(const kelpora::codec::DecodedBitmap& bm, int x, int y)
{
    using kelpora::codec::PixelFormat;
    const uint8_t* row = bm.pixels.get() + size_t(y) * bm.stride;
    // Scales an n-bit channel to 0..255 with rounding. A 5-bit 16 gives (4080 + 15) / 31 = 132,
    // and 31 gives 255.
    auto expand = [](uint32_t v, int bits) { return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1); };
    switch (bm.format) {
    case PixelFormat::Empty: return 0;
    // The leftmost pixel is the high bit of each byte. at() throws on an index past the palette.
    case PixelFormat::Mono1: return bm.palette.at((row[x / 8] >> (7 - x % 8)) & 1);
    case PixelFormat::Indexed8: return bm.palette.at(row[x]);
    case PixelFormat::Bgr24: return 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    case PixelFormat::Rgb555: {
        const uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
        return 0xFF000000u | (expand((v >> 10) & 31, 5) << 16) | (expand((v >> 5) & 31, 5) << 8) | expand(v & 31, 5);
    }
    case PixelFormat::Rgb565: {
        const uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
        return 0xFF000000u | (expand((v >> 11) & 31, 5) << 16) | (expand((v >> 5) & 63, 6) << 8) | expand(v & 31, 5);
    }
    case PixelFormat::Xrgb32:
    case PixelFormat::Argb32: {
        const uint8_t* p = row + 4 * x;
        // Both 32-bit forms take alpha from the fourth byte as stored.
        return (uint32_t(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    }
    }
    return 0;
}

inline std::vector<uint32_t> allPixels(const kelpora::codec::DecodedBitmap& bm)
{
    std::vector<uint32_t> out;
    // Top row first, with width × height entries in all; a picture of zero width or height yields
    // an empty list.
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            out.push_back(pixelAt(bm, x, y));
    return out;
}

} // namespace codectest
