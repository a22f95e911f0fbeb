// Writes small, valid bitmap and icon files covering every header kind,
// depth and compression, as starting inputs for the fuzzers:
//   make_codec_seeds OUTDIR   ->   OUTDIR/bmp/*.bmp, OUTDIR/ico/*.ico, OUTDIR/dib/*
// The DIB seeds are the bitmaps again, in the input layout of fuzz_dib.
#include "BitmapFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace testbuild;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const Bytes& b)
{
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

BmpShape shape(int w, int h, uint16_t bits, uint32_t compression, uint32_t headerSize)
{
    BmpShape s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.compression = compression;
    s.headerSize = headerSize;
    // Depths up to 8 get a full palette of 2^bits entries: 2, 16 or 256.
    if (bits <= 8)
        for (uint32_t i = 0; i < (1u << bits); ++i)
            s.palette.push_back(i * 0x010203u);
    // A negative height, used for the top-down 1-bit seeds, still gives |h| rows.
    std::vector<std::vector<uint32_t>> rows(size_t(h < 0 ? -h : h), std::vector<uint32_t>(size_t(w)));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            rows[y][x] = uint32_t(x * 7 + y * 13) & (bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
    s.pixels = packRows(bits, rows);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "bmp");
    fs::create_directories(out / "ico");
    fs::create_directories(out / "dib");

    int n = 0;
    // Writes each shape as seedN.bmp and seedN.dib with the same N, then counts it, so n ends as
    // the number of bitmap seeds: 36 + 8 + 2 = 46.
    auto bmp = [&](const BmpShape& s) {
        const Bytes file = buildBmp(s);
        write(out / "bmp" / ("seed" + std::to_string(n) + ".bmp"), file);
        // Options byte, header block length, header block, pixels.
        const uint32_t dataOffset = uint32_t(file[10]) | uint32_t(file[11]) << 8;
        // Varies the option bits from seed to seed, wrapping at 256: seed 7 gets 259 mod 256 = 3.
        const uint8_t flags = uint8_t(n * 37);
        // The header block runs from the end of the 14-byte file header to the pixel offset, its
        // length stored low byte first: an offset of 54 gives 40, 0.
        Bytes dib = {flags, uint8_t(dataOffset - 14), uint8_t((dataOffset - 14) >> 8)};
        dib.insert(dib.end(), file.begin() + 14, file.end());
        write(out / "dib" / ("seed" + std::to_string(n) + ".dib"), dib);
        ++n;
    };
    for (uint16_t bits : {1, 4, 8, 16, 24, 32})
        for (uint32_t header : {12u, 16u, 40u, 64u, 108u, 124u})
            bmp(shape(5, bits == 1 ? -3 : 3, bits, 0, header));
    for (uint32_t header : {40u, 52u, 56u, 124u}) {
        auto s16 = shape(5, 3, 16, 3, header);
        s16.masks = {0xF800, 0x07E0, 0x001F, 0};
        bmp(s16);
        // The 40-byte header pairs the 32-bit masks with compression 6, every other header with 3.
        auto s32 = shape(5, 3, 32, header == 40 ? 6 : 3, header);
        s32.masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
        bmp(s32);
    }
    // The run-length seeds replace the packed pixels with hand-written encoded bytes.
    auto rle8 = shape(6, 4, 8, 1, 40);
    rle8.pixels = {3, 1, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 1, 1, 2, 9, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1};
    bmp(rle8);
    auto rle4 = shape(6, 4, 4, 2, 40);
    rle4.pixels = {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 2, 2, 1, 3, 0xAB, 0, 1};
    bmp(rle4);

    const Bytes mask = packRows(1, std::vector<std::vector<uint32_t>>(4, {1, 0, 0, 1}));
    std::vector<IconImageSpec> images;
    for (uint16_t bits : {1, 4, 8, 24, 32}) {
        std::vector<uint32_t> palette;
        if (bits <= 8)
            for (uint32_t i = 0; i < (1u << bits); ++i)
                palette.push_back(i * 0x030201u);
        std::vector<std::vector<uint32_t>> rows(4, std::vector<uint32_t>(4));
        for (size_t y = 0; y < 4; ++y)
            for (size_t x = 0; x < 4; ++x)
                rows[y][x] = uint32_t(x + 4 * y) & (bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
        // The count field is 2^bits cut to a byte, so 256 colours are written as 0, as are 24 and
        // 32 bits.
        images.push_back({4, 4, uint16_t(bits <= 8 ? (1u << bits) & 0xFF : 0), bits,
                          iconDib(4, 4, bits, palette, packRows(bits, rows), mask)});
        // Each depth also gets a one-image file of its own, while images collects them all for
        // all.ico.
        write(out / "ico" / ("seed" + std::to_string(bits) + ".ico"), buildIco(1, {images.back()}));
    }
    // The last entry of all.ico holds data that starts like a PNG stream and ends after a few
    // bytes.
    images.push_back({16, 16, 0, 32, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}});
    write(out / "ico" / "all.ico", buildIco(1, images));
    std::printf("%d bitmap and %zu icon seeds in %s\n", n, images.size(), out.c_str());
    return 0;
}
