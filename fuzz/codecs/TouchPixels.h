#pragma once
#include "codecs/DecodedBitmap.h"

#include <cstdint>

// Reads the first and last byte of every row and checks the promises of the
// output, so that a buffer smaller than stride x height, or a stride out of
// step with the format, shows up under the address sanitizer.
inline void touchPixels(const kelpora::codec::DecodedBitmap& bm)
{
    using kelpora::codec::PixelFormat;
    if (bm.height < 0 || bm.width < 0 || bm.stride % 4 != 0)
        __builtin_trap();
    if (bm.format == PixelFormat::Empty || !bm.pixels)
        return;
    if ((bm.format == PixelFormat::Mono1 && bm.palette.size() < 2)
        || (bm.format == PixelFormat::Indexed8 && bm.palette.empty()))
        __builtin_trap();
    volatile uint8_t sink = 0;
    // Every index of a picture the size of a photo; of a larger one (a short
    // file may declare up to 2^28 pixels), those of its first and last rows.
    // Likewise the ends of every row, or of every 4096th and the last: a
    // picture one pixel wide and 2^28 rows high would otherwise spend the
    // fuzzer's time limit in this loop rather than in the decoder.
    const bool everyIndex = int64_t(bm.width) * bm.height <= (int64_t(1) << 24);
    const int rowStep = everyIndex ? 1 : 4096;
    auto touchRow = [&](int y) {
        const uint8_t* row = bm.pixels.get() + static_cast<size_t>(y) * bm.stride;
        sink = sink + row[0] + row[bm.stride - 1];
        if (bm.format == PixelFormat::Indexed8 && (everyIndex || y == 0 || y == bm.height - 1))
            for (int x = 0; x < bm.width; ++x)
                if (row[x] >= bm.palette.size())
                    __builtin_trap();
    };
    for (int y = 0; y < bm.height; y += rowStep)
        touchRow(y);
    if (bm.height > 0)
        touchRow(bm.height - 1);
}
