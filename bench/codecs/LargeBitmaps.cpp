/*
 * Writes a set of 8000 x 6000 BMP files into a folder and lists each one with its name, path and
 * the size a decoder keeping its depth would produce. makeLargeBitmaps walks a fixed table of
 * shapes and calls writeBitmap only for files not yet on disk. writeBitmap chooses between
 * run-length data and plain rows by the compression value, builds the headers through headerFor,
 * and writes the pixel data after them. The raw-row and run-length writers both draw their pixels
 * from sample, so every file shows the same pattern.
 */
#include "LargeBitmaps.h"
#include "BitmapFiles.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>

namespace benchfiles {

namespace {

constexpr int kWidth = 8000, kHeight = 6000;

using testbuild::Bytes;

struct Layout {
    uint16_t bits;
    // 1 and 2 are written as 8-bit and 4-bit run-length data, and any other value as plain rows.
    uint32_t compression;
    uint32_t headerSize;
    bool topDown;
    std::vector<uint32_t> masks; // after a 40-byte header, or inside a longer one
};

Bytes headerFor(const Layout& l, uint32_t dataBytes)
{
    testbuild::BmpShape s;
    s.width = kWidth;
    // A negative height tells readers the rows are stored top row first.
    s.height = l.topDown ? -kHeight : kHeight;
    s.bits = l.bits;
    s.compression = l.compression;
    s.headerSize = l.headerSize;
    s.masks = l.masks;
    s.sizeImage = dataBytes;
    // Depths of 8 bits or fewer get a full palette of 2^bits entries, for example 16 for 4 bits,
    // each masked to 24 bits.
    if (l.bits <= 8)
        for (uint32_t i = 0; i < (1u << l.bits); ++i)
            s.palette.push_back((i * 0x01030507u) & 0xFFFFFF);
    return testbuild::bmpHeaders(s, dataBytes);
}

// A photo-like pattern: smooth bands with runs of 8 to 40 equal pixels.
uint32_t sample(int x, int y) { return uint32_t(x / (8 + y % 33) + y / 16) * 2654435761u >> 8; }

Bytes rawRow(const Layout& l, int y)
{
    Bytes row;
    // Rows are padded to a multiple of 4 bytes: 24 bits gives 8000 * 24 = 192000 bits, which is
    // 6000 words or 24000 bytes, and 1 bit gives (8000 + 31) / 32 = 250 words, or 1000 bytes.
    const size_t bytes = (size_t(kWidth) * l.bits + 31) / 32 * 4;
    row.reserve(bytes);
    if (l.bits < 8) {
        row.assign(bytes, 0);
        for (int x = 0; x < kWidth; ++x) {
            const size_t bit = size_t(x) * l.bits;
            // Sub-byte pixels are packed from the high bits down, so with 4 bits pixel 0 takes the
            // high nibble (shift 4) and pixel 1 the low nibble (shift 0).
            row[bit / 8] |= uint8_t((sample(x, y) & ((1u << l.bits) - 1)) << (8 - l.bits - bit % 8));
        }
        return row;
    }
    for (int x = 0; x < kWidth; ++x)
        for (unsigned i = 0; i < l.bits / 8u; ++i)
            row.push_back(uint8_t(sample(x, y) >> (8 * i)));
    row.resize(bytes, 0);
    return row;
}

Bytes runLengthData(bool fourBit)
{
    Bytes out;
    for (int y = 0; y < kHeight; ++y) {
        int x = 0;
        while (x < kWidth) {
            const uint32_t v = sample(x, y) & (fourBit ? 0xF : 0xFF);
            int n = 1;
            // A run stops at 255 because its count is a single byte, and it also stops at the end
            // of the row.
            while (x + n < kWidth && n < 255 && (sample(x + n, y) & (fourBit ? 0xF : 0xFF)) == v)
                ++n;
            out.push_back(uint8_t(n));
            // For 4-bit data the index goes into both nibbles, so both pixels of each pair share
            // the run's value.
            out.push_back(uint8_t(fourBit ? (v << 4 | v) : v));
            x += n;
        }
        // 0, 0 ends each row and 0, 1 ends the bitmap.
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

void writeBitmap(const std::filesystem::path& p, const Layout& l)
{
    std::ofstream f(p, std::ios::binary);
    if (l.compression == 1 || l.compression == 2) {
        const Bytes data = runLengthData(l.compression == 2);
        // For run-length files the header's image size is the compressed size, which is only known
        // once the data has been built.
        const Bytes head = headerFor(l, uint32_t(data.size()));
        f.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        return;
    }
    const size_t rowBytes = (size_t(kWidth) * l.bits + 31) / 32 * 4;
    const Bytes head = headerFor(l, uint32_t(rowBytes * kHeight));
    f.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    for (int y = 0; y < kHeight; ++y) {
        const Bytes row = rawRow(l, y);
        f.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
}

// Uses the padded stride of the output depth: 8 bits gives 8000 bytes per row, or 48,000,000 bytes
// in all.
size_t decodedBytes(unsigned outBits) { return (size_t(kWidth) * outBits + 31) / 32 * 4 * kHeight; }

} // namespace

std::vector<LargeBitmap> makeLargeBitmaps(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir);
    struct Shape {
        const char* name;
        Layout layout;
        unsigned outBits;
    };
    const std::vector<Shape> shapes = {
        {"rgb24", {24, 0, 40, false, {}}, 24},
        {"rgb24-topdown", {24, 0, 40, true, {}}, 24},
        {"rgb32-bitfields", {32, 3, 40, false, {0xFF0000, 0xFF00, 0xFF}}, 32},
        {"argb32-v5", {32, 3, 124, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, 32},
        {"pal8", {8, 0, 40, false, {}}, 8},
        {"pal4", {4, 0, 40, false, {}}, 8},
        {"rle8", {8, 1, 40, false, {}}, 8},
        {"rle4", {4, 2, 40, false, {}}, 8},
        {"mono", {1, 0, 40, false, {}}, 1},
    };
    std::vector<LargeBitmap> out;
    for (const auto& s : shapes) {
        const auto p = dir / (std::string(s.name) + ".bmp");
        // Files already on disk are reused as they are, so a change to sample or to a layout only
        // shows up after the old files are deleted.
        if (!std::filesystem::exists(p))
            writeBitmap(p, s.layout);
        out.push_back({s.name, p, decodedBytes(s.outBits)});
    }
    return out;
}

} // namespace benchfiles
