#pragma once
// Bitmap files, packed device-independent bitmaps and icon files built in
// memory: the one writer behind the decoder tests, the pictures the window
// tests browse, the bitmaps inside test metafiles, the benchmark's large
// files and the fuzzers' seeds.
#include "LittleEndian.h"
#include <algorithm>
#include <optional>

namespace testbuild {

// Packs rows of pixel values (file order: first row first) at `bits` per
// pixel, each row padded to 4 bytes as stored in files. Values of 16 bits
// and more are written low byte first, so 0xRRGGBB gives blue, green, red.
inline Bytes packRows(unsigned bits, const std::vector<std::vector<uint32_t>>& rows)
{
    Bytes out;
    for (const auto& row : rows) {
        Bytes r;
        if (bits < 8) {
            r.assign((row.size() * bits + 7) / 8, 0);
            for (size_t x = 0; x < row.size(); ++x) {
                const size_t bit = x * bits;
                r[bit / 8] |= uint8_t(row[x] << (8 - bits - bit % 8));
            }
        } else {
            for (uint32_t v : row)
                for (unsigned i = 0; i < bits / 8; ++i)
                    r.push_back(uint8_t(v >> (8 * i)));
        }
        while (r.size() % 4)
            r.push_back(0);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

struct BmpShape {
    int32_t width = 0, height = 0; // negative height: top-down
    uint16_t bits = 8;
    uint32_t compression = 0;
    uint32_t headerSize = 40;      // 12, 16..64, 108, 124
    uint16_t planes = 1;
    std::vector<uint32_t> palette; // 0xRRGGBB
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> masks;   // after a 40-byte header, else inside the header
    Bytes pixels;
    std::optional<uint32_t> dataOffset; // default: right after the palette
    std::optional<uint32_t> sizeImage;  // default: the size of `pixels`
    uint32_t pelsPerMeter = 2835;
};

// The info header and colour table: a packed DIB without its pixels.
inline Bytes dibInfo(const BmpShape& s)
{
    Bytes info;
    if (s.headerSize == 12) {
        put32(info, 12);
        put16(info, uint16_t(s.width));
        put16(info, uint16_t(s.height));
        put16(info, s.planes);
        put16(info, s.bits);
    } else {
        Bytes f;
        put32(f, s.headerSize);
        put32(f, uint32_t(s.width));
        put32(f, uint32_t(s.height));
        put16(f, s.planes);
        put16(f, s.bits);
        put32(f, s.compression);
        put32(f, s.sizeImage.value_or(uint32_t(s.pixels.size())));
        put32(f, s.pelsPerMeter);
        put32(f, s.pelsPerMeter);
        put32(f, s.colorsUsed);
        put32(f, 0);
        if (s.headerSize > 40)
            for (uint32_t m : s.masks)
                put32(f, m);
        info.assign(s.headerSize, 0);
        std::copy_n(f.begin(), std::min(info.size(), f.size()), info.begin());
        if (s.headerSize == 40)
            for (uint32_t m : s.masks)
                put32(info, m);
    }
    for (uint32_t c : s.palette) {
        info.push_back(uint8_t(c));
        info.push_back(uint8_t(c >> 8));
        info.push_back(uint8_t(c >> 16));
        if (s.headerSize != 12)
            info.push_back(0);
    }
    return info;
}

// A packed DIB, as icons and metafile records carry them.
inline Bytes buildDib(const BmpShape& s)
{
    Bytes d = dibInfo(s);
    d.insert(d.end(), s.pixels.begin(), s.pixels.end());
    return d;
}

// Everything of a bitmap file before its pixels, for `pixelBytes` of them:
// a writer of large files streams the rows after it.
inline Bytes bmpHeaders(const BmpShape& s, size_t pixelBytes)
{
    const Bytes info = dibInfo(s);
    const uint32_t offset = s.dataOffset.value_or(uint32_t(14 + info.size()));
    Bytes file = {'B', 'M'};
    put32(file, uint32_t(14 + info.size() + pixelBytes));
    put32(file, 0);
    put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    while (file.size() < offset)
        file.push_back(0);
    return file;
}

inline Bytes buildBmp(const BmpShape& s)
{
    Bytes file = bmpHeaders(s, s.pixels.size());
    file.insert(file.end(), s.pixels.begin(), s.pixels.end());
    return file;
}

// A 24-bit bottom-up picture of w x h pixels whose colour (0xRRGGBB) at
// (x, y), top row 0, is colourAt(x, y); no resolution, no image size.
template <class ColourAt>
BmpShape rgb24(int w, int h, ColourAt colourAt)
{
    BmpShape s;
    s.width = w;
    s.height = h;
    s.bits = 24;
    s.sizeImage = 0;
    s.pelsPerMeter = 0;
    std::vector<std::vector<uint32_t>> rows;
    for (int y = h - 1; y >= 0; --y) {
        rows.emplace_back();
        for (int x = 0; x < w; ++x)
            rows.back().push_back(colourAt(x, y));
    }
    s.pixels = packRows(24, rows);
    return s;
}

struct IconImageSpec {
    uint8_t width = 0, height = 0;
    uint16_t colorCount = 0, bitCount = 32;
    Bytes data; // DIB (header, colours, XOR rows, AND rows) or PNG bytes
};

// An icon (type 1) or cursor (type 2) file holding the images in order.
inline Bytes buildIco(uint16_t type, const std::vector<IconImageSpec>& images)
{
    Bytes f;
    put16(f, 0);
    put16(f, type);
    put16(f, uint16_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const auto& im : images) {
        f.push_back(im.width);
        f.push_back(im.height);
        put16(f, im.colorCount);
        put16(f, 1);
        put16(f, im.bitCount);
        put32(f, uint32_t(im.data.size()));
        put32(f, offset);
        offset += uint32_t(im.data.size());
    }
    for (const auto& im : images)
        f.insert(f.end(), im.data.begin(), im.data.end());
    return f;
}

// The DIB of an icon image: the colour rows (bottom-up, already packed) and
// then the mask rows, under a header of twice the image's height.
inline Bytes iconDib(int w, int h, uint16_t bits, const std::vector<uint32_t>& palette, const Bytes& xorRows,
                     const Bytes& andRows)
{
    BmpShape s;
    s.width = w;
    s.height = 2 * h;
    s.bits = bits;
    s.palette = palette;
    s.colorsUsed = uint32_t(palette.size()); // 0 means all 2^bits
    s.sizeImage = 0;
    s.pelsPerMeter = 0;
    s.pixels = xorRows;
    s.pixels.insert(s.pixels.end(), andRows.begin(), andRows.end());
    return buildDib(s);
}

} // namespace testbuild
