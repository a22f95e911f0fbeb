/*
 * Tests the bitmap decoder on files built in memory with buildBmp from a BmpShape. Small helpers
 * make a 3 x 2 picture at any depth and set its compression, masks, palette and header size. Each
 * test runs a table of named cases under SCOPED_TRACE and compares allPixels() with expected
 * 0xAARRGGBB values. Beyond the formats themselves, the tests check which broken header gets which
 * error, that short or empty pixel data reads as colour 0, the colour-table and size limits, that
 * untouched rows of huge pictures stay out of resident memory, and that a FileSource decodes the
 * same pixels as memory.
 */
#include "BmpBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace kelpora::codec;
using namespace codectest;

namespace {

// The alpha byte alone; ORed with 0xRRGGBB it gives the opaque colour that pixelAt returns for
// formats without alpha.
constexpr uint32_t kOpaque = 0xFF000000u;

struct FormatCase {
    std::string name;
    BmpShape shape;
    PixelFormat format;
    std::vector<uint32_t> expected; // top row first, 0xAARRGGBB
};

// A 3 x 2 picture (odd width, so every depth has row padding); `top` and
// `bottom` are the stored values, written bottom row first unless top-down.
BmpShape picture(uint16_t bits, std::vector<uint32_t> top, std::vector<uint32_t> bottom, bool topDown = false)
{
    BmpShape s;
    s.width = 3;
    s.height = topDown ? -2 : 2;
    s.bits = bits;
    // packRows gets the rows in stored order, so a bottom-up file lists the bottom row first. A
    // negative height marks a top-down file.
    s.pixels = topDown ? packRows(bits, {top, bottom}) : packRows(bits, {bottom, top});
    return s;
}

// Works on a copy. headerSize defaults to 40, so calls that pass 52 or 124 select the larger
// header kinds.
BmpShape with(BmpShape s, uint32_t compression, std::vector<uint32_t> masks, uint32_t headerSize = 40)
{
    s.compression = compression;
    s.masks = std::move(masks);
    s.headerSize = headerSize;
    return s;
}

BmpShape withPalette(BmpShape s, std::vector<uint32_t> palette, uint32_t headerSize = 40)
{
    s.palette = std::move(palette);
    s.headerSize = headerSize;
    return s;
}

// The same 3 x 2 picture at 64 bits: each pixel B, G, R, A as stored.
BmpShape picture64(std::vector<std::array<int16_t, 4>> top, std::vector<std::array<int16_t, 4>> bottom)
{
    BmpShape s;
    s.width = 3;
    s.height = 2;
    s.bits = 64;
    // Rows are written bottom first, and each pixel is four 16-bit values in the order given.
    for (const auto* row : {&bottom, &top}) {
        for (const auto& px : *row)
            for (int16_t v : px)
                put16(s.pixels, uint16_t(v));
        put16(s.pixels, 0); // three 8-byte pixels, padded to a multiple of 4 already
        s.pixels.resize(s.pixels.size() - 2);
    }
    return s;
}

std::vector<FormatCase> formatCases()
{
    // The palette has sixteen entries, so every 4-bit index has a colour; the last one, index 15,
    // is 0xABCDEF.
    const std::vector<uint32_t> pal = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0xABCDEF};
    const uint32_t K = kOpaque, W = kOpaque | 0xFFFFFF, R = kOpaque | 0xFF0000, G = kOpaque | 0x00FF00,
                   B = kOpaque | 0x0000FF, X = kOpaque | 0x123456, Z = kOpaque | 0xABCDEF;
    std::vector<uint32_t> pal256(256, 0);
    pal256[200] = 0x00FF00;
    pal256[255] = 0x0000FF;
    pal256[1] = 0xFF0000;
    // Worked cases. "4bit" stores top {15, 5, 0}, which reads Z, X, K from pal, and bottom {1, 2,
    // 3}, which reads W, R, G; expected lists always give the top row first. In "16 masks wider
    // than the pixel are cut", cutting the masks to 16 bits leaves red nothing of 0xFFFF, green
    // 0xFF and blue 0xFFFF, so the pixel is 0x00FFFF. In the 10-10-10 case, 0x20080200 holds 512
    // in each field, and 512 of 1023 scales to 0x80.
    return {
        {"mono", withPalette(picture(1, {1, 0, 1}, {0, 0, 1}), {0x000000, 0xFFFFFF}), PixelFormat::Mono1,
         {W, K, W, K, K, W}},
        {"4bit", withPalette(picture(4, {15, 5, 0}, {1, 2, 3}), pal), PixelFormat::Indexed8, {Z, X, K, W, R, G}},
        {"8bit", withPalette(picture(8, {200, 255, 1}, {0, 1, 200}), pal256), PixelFormat::Indexed8,
         {G, B, R, K, R, G}},
        {"8bit top-down", withPalette(picture(8, {200, 255, 1}, {0, 1, 200}, true), pal256), PixelFormat::Indexed8,
         {G, B, R, K, R, G}},
        {"os2 1.x 3-byte palette", withPalette(picture(8, {1, 2, 3}, {4, 5, 0}), pal, 12), PixelFormat::Indexed8,
         {W, R, G, B, X, K}},
        {"os2 2.x 16-byte header", withPalette(picture(4, {1, 2, 3}, {4, 5, 0}), pal, 16),
         PixelFormat::Indexed8, {W, R, G, B, X, K}},
        {"os2 2.x 64-byte header", withPalette(picture(8, {1, 2, 3}, {4, 5, 0}), pal, 64),
         PixelFormat::Indexed8, {W, R, G, B, X, K}},
        {"16 rgb is 555", picture(16, {0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0, 0x8000}), PixelFormat::Rgb555,
         {R, G, B, W, K, K}},
        {"16 bit-fields 565", with(picture(16, {0xF800, 0x07E0, 0x001F}, {0xFFFF, 0, 0}), 3,
                                   {0xF800, 0x07E0, 0x001F}),
         PixelFormat::Rgb565, {R, G, B, W, K, K}},
        {"16 bit-fields 555", with(picture(16, {0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0, 0}), 3,
                                   {0x7C00, 0x03E0, 0x001F}),
         PixelFormat::Rgb555, {R, G, B, W, K, K}},
        {"16 bit-fields 4-4-4 in a 52-byte header",
         with(picture(16, {0x0F00, 0x00F0, 0x000F}, {0x0FFF, 0x0888, 0}), 3, {0x0F00, 0x00F0, 0x000F}, 52),
         PixelFormat::Xrgb32, {R, G, B, W, kOpaque | 0x888888, K}},
        {"16 v5 alpha 4-4-4-4",
         with(picture(16, {0xFF00, 0x00F0, 0x000F}, {0x0FFF, 0x8888, 0}), 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, 124),
         PixelFormat::Argb32, {R, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x88888888, 0}},
        {"2bit palette of 4", withPalette(picture(2, {3, 2, 1}, {0, 1, 3}), {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00}),
         PixelFormat::Indexed8, {G, R, W, K, W, G}},
        // Linear light, 8192 = 1.0: 0.5 is sRGB 188; out of range clamps;
        // alpha is scaled as it stands.
        {"64 linear light to sRGB, alpha kept", picture64({{0, 0, 8192, 8192}, {4096, 4096, 4096, 4096}, {-5, 9000, 0, 0}},
                                                          {{0, 0, 0, 8192}, {8192, 8192, 8192, 8192}, {0, 8192, 0, 2048}}),
         PixelFormat::Argb32, {R, 0x80BCBCBC, 0x0000FF00, K, W, 0x4000FF00}},
        {"24", picture(24, {0xFF0000, 0x00FF00, 0x0000FF}, {0x123456, 0, 0xFFFFFF}), PixelFormat::Bgr24,
         {R, G, B, X, K, W}},
        {"32 rgb ignores the fourth byte", picture(32, {0x00FF0000, 0x7F00FF00, 0xFF0000FF}, {0x12123456, 0, 0}),
         PixelFormat::Xrgb32, {R, G, B, X, K, K}},
        {"32 bit-fields 888", with(picture(32, {0x00FF0000, 0x7F00FF00, 0}, {0, 0, 0}), 3,
                                   {0xFF0000, 0x00FF00, 0x0000FF}),
         PixelFormat::Xrgb32, {R, G, K, K, K, K}},
        {"32 bit-fields 10-10-10",
         with(picture(32, {0x3FF00000, 0x000FFC00, 0x000003FF}, {0x3FFFFFFF, 0x20080200, 0}), 3,
              {0x3FF00000, 0x000FFC00, 0x000003FF}),
         PixelFormat::Xrgb32, {R, G, B, W, kOpaque | 0x808080, K}},
        {"32 bit-fields swapped order, v5 alpha",
         with(picture(32, {0x000000FF, 0x0000FF00, 0x80FF0000}, {0, 0, 0}), 3,
              {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 124),
         PixelFormat::Argb32, {0x00FF0000, 0x0000FF00, 0x800000FF, 0, 0, 0}},
        {"32 v5 rgb with alpha mask", with(picture(32, {0x80FF0000, 0xFF00FF00, 0}, {0, 0, 0}), 0,
                                            {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 124),
         PixelFormat::Argb32, {0x80FF0000, G, 0, 0, 0, 0}},
        {"32 alpha bit-fields after a 40-byte header",
         with(picture(32, {0x80FF0000, 0xFF00FF00, 0}, {0, 0, 0}), 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
         PixelFormat::Argb32, {0x80FF0000, G, 0, 0, 0, 0}},
        {"32 masks with no bits are black", with(picture(32, {0xFFFFFFFF, 0, 0}, {0, 0, 0}), 3, {0, 0, 0xFF}),
         PixelFormat::Xrgb32, {B, K, K, K, K, K}},
        {"16 masks wider than the pixel are cut", with(picture(16, {0xFFFF, 0, 0}, {0, 0, 0}), 3,
                                                       {0xFFFF0000, 0x0000FF00, 0xFFFFFFFF}),
         PixelFormat::Xrgb32, {kOpaque | 0x00FFFF, K, K, K, K, K}},
    };
}

TEST(BmpDecoder, DecodesEveryDepthAndHeaderKind)
{
    for (const auto& c : formatCases()) {
        SCOPED_TRACE(c.name);
        // Every case must decode to 3 x 2 whatever the sign of the height, with rows padded to 4
        // bytes.
        auto r = decode(buildBmp(c.shape));
        // ASSERT ends the case before std::get below could throw, and the message names the error.
        ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r)) << errorName(std::get<DecodeError>(r));
        const auto& bm = std::get<DecodedBitmap>(r);
        EXPECT_EQ(bm.width, 3);
        EXPECT_EQ(bm.height, 2);
        EXPECT_EQ(bm.format, c.format);
        EXPECT_EQ(bm.stride % 4, 0u);
        EXPECT_EQ(allPixels(bm), c.expected);
    }
}

struct ErrorCase {
    std::string name;
    Bytes file;
    DecodeError error;
};

// Overwrites a copy starting at byte `at`. The caller must keep at + bytes.size() within b.
Bytes patched(Bytes b, size_t at, std::vector<uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), b.begin() + at);
    return b;
}

TEST(BmpDecoder, RefusesWhatItCannotRead)
{
    // A valid 8-bit file whose header fields are patched below at their standard BMP offsets: 0
    // magic, 14 header size, 18 width, 22 height, 26 planes, 28 bit count, 30 compression.
    const Bytes good = buildBmp(withPalette(picture(8, {1, 2, 3}, {4, 5, 0}), {0, 0xFFFFFF}));
    auto rle8 = picture(8, {}, {});
    rle8.compression = 1;
    rle8.pixels = {0, 1};
    auto rleTopDown = rle8;
    rleTopDown.height = -2;
    auto rle4As8 = rle8;
    rle4As8.compression = 2;
    // The same compression code is read against the header kind. With the 64-byte header, 3 and 4
    // stand for Huffman and 24-bit runs, which these cases refuse on 8 bits as Malformed. With the
    // 40-byte header, 4 on 24 bits is an embedded JPEG and is Unsupported.
    auto huffman8 = picture(8, {0, 1, 0}, {1, 0, 1});
    huffman8.headerSize = 64;
    huffman8.compression = 3;
    auto huffmanTopDown = picture(1, {0, 1, 0}, {1, 0, 1});
    huffmanTopDown.headerSize = 64;
    huffmanTopDown.compression = 3;
    huffmanTopDown.height = -2;
    auto rle24On8 = huffman8;
    rle24On8.compression = 4;
    auto jpeg = picture(24, {0, 0, 0}, {0, 0, 0});
    jpeg.compression = 4;
    auto bitfields64 = with(picture(64, {0, 0, 0}, {0, 0, 0}), 3, {0xFF0000, 0xFF00, 0xFF});
    auto bitfields24 = with(picture(24, {0, 0, 0}, {0, 0, 0}), 3, {0xFF0000, 0xFF00, 0xFF});
    // A height of 0x80000000 has no positive counterpart to use as a row count, and 30000 bits is
    // 0x7530 written low byte first.
    const std::vector<ErrorCase> cases = {
        {"1 byte", Bytes{'B'}, DecodeError::Truncated},
        {"13 bytes", Bytes(good.begin(), good.begin() + 13), DecodeError::Truncated},
        {"header cut short", Bytes(good.begin(), good.begin() + 30), DecodeError::Truncated},
        {"wrong magic", patched(good, 0, {'M', 'B'}), DecodeError::Malformed},
        {"bitmap array", patched(good, 0, {'B', 'A'}), DecodeError::Unsupported},
        {"two planes", patched(good, 26, {2, 0}), DecodeError::Malformed},
        {"negative width", patched(good, 18, {0xFD, 0xFF, 0xFF, 0xFF}), DecodeError::Malformed},
        {"most negative height", patched(good, 22, {0, 0, 0, 0x80}), DecodeError::Malformed},
        {"unknown header size", patched(good, 14, {66}), DecodeError::Malformed},
        {"30000 bits", patched(good, 28, {0x30, 0x75}), DecodeError::Malformed},
        {"no bits", patched(good, 28, {0, 0}), DecodeError::Malformed},
        {"run-length top-down", buildBmp(rleTopDown), DecodeError::Malformed},
        {"4-bit runs on 8 bits", buildBmp(rle4As8), DecodeError::Malformed},
        {"bit-fields on 24 bits", buildBmp(bitfields24), DecodeError::Malformed},
        {"huffman on 8 bits", buildBmp(huffman8), DecodeError::Malformed},
        {"huffman top-down", buildBmp(huffmanTopDown), DecodeError::Malformed},
        {"24-bit runs on 8 bits", buildBmp(rle24On8), DecodeError::Malformed},
        {"bit-fields on 64 bits", buildBmp(bitfields64), DecodeError::Malformed},
        // Left to the caller, which has a JPEG reader (findEmbeddedImage).
        {"jpeg inside", buildBmp(jpeg), DecodeError::Unsupported},
        {"cmyk", patched(good, 30, {11}), DecodeError::Unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = decode(c.file);
        ASSERT_TRUE(std::holds_alternative<DecodeError>(r));
        // Names are compared rather than enum values, so a failure prints readable text.
        EXPECT_STREQ(errorName(std::get<DecodeError>(r)), errorName(c.error));
    }
}

TEST(BmpDecoder, EmptyFileAndZeroSizesAreEmptyPictures)
{
    // Zero bytes decode to an empty picture, while 1 to 13 bytes must fail as the prefix test
    // below requires.
    auto empty = decode({});
    ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(empty));
    EXPECT_EQ(std::get<DecodedBitmap>(empty).width, 0);
    EXPECT_EQ(std::get<DecodedBitmap>(empty).format, PixelFormat::Empty);

    // Each zero size gives an Empty picture with no pixel buffer, and a negative height is
    // reported as its absolute value.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{7, 0}, std::pair{0, -3}}) {
        BmpShape s;
        s.width = w;
        s.height = h;
        s.bits = 24;
        auto r = decode(buildBmp(s));
        ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r));
        const auto& bm = std::get<DecodedBitmap>(r);
        EXPECT_EQ(bm.width, w);
        EXPECT_EQ(bm.height, std::abs(h));
        EXPECT_EQ(bm.format, PixelFormat::Empty);
        EXPECT_EQ(bm.pixels, nullptr);
    }
}

TEST(BmpDecoder, MissingPixelDataShowsColourZero)
{
    const uint32_t K = kOpaque, W = kOpaque | 0xFFFFFF;
    struct Case {
        std::string name;
        BmpShape shape;
        size_t keep; // bytes of pixel data left in the file
        std::vector<uint32_t> expected;
    };
    // A row of three 8-bit pixels is padded to 4 bytes, so keep = 4 is exactly the bottom row and
    // keep = 2 loses that row's third pixel. Top-down with keep = 5 keeps the top row and one
    // pixel of the next. At 4 bits one byte holds two pixels, so keep = 1 still shows two.
    const std::vector<Case> cases = {
        // Bottom-up: the bottom row comes first, so a cut loses the top.
        {"8-bit, one row", withPalette(picture(8, {1, 1, 1}, {1, 1, 1}), {0, 0xFFFFFF}), 4, {K, K, K, W, W, W}},
        {"8-bit, part of a row", withPalette(picture(8, {1, 1, 1}, {1, 1, 1}), {0, 0xFFFFFF}), 2,
         {K, K, K, W, W, K}},
        {"top-down loses the bottom", withPalette(picture(8, {1, 1, 1}, {1, 1, 1}, true), {0, 0xFFFFFF}), 5,
         {W, W, W, W, K, K}},
        {"32-bit missing pixels are opaque black", picture(32, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0, 0}), 6,
         {K, K, K, W, K, K}},
        // With alpha of their own, value 0 is transparent black.
        {"alpha missing pixels are value 0",
         with(picture(32, {0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF}, {0x80FFFFFF, 0, 0}), 3,
              {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 124),
         6, {0, 0, 0, 0x80FFFFFF, 0, 0}},
        {"4-bit half a byte", withPalette(picture(4, {1, 1, 1}, {1, 1, 1}), {0, 0xFFFFFF}), 1,
         {K, K, K, W, W, K}},
        {"no pixel data at all", withPalette(picture(8, {1, 1, 1}, {1, 1, 1}), {0, 0xFFFFFF}), 0,
         {K, K, K, K, K, K}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpShape s = c.shape;
        // Only the pixel bytes are cut; the width and height in the shape stay 3 and 2.
        s.pixels.resize(c.keep);
        auto r = decode(buildBmp(s));
        ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r));
        EXPECT_EQ(allPixels(std::get<DecodedBitmap>(r)), c.expected);
    }
}

TEST(BmpDecoder, ColourTableLimits)
{
    const uint32_t K = kOpaque;
    // A count above 256 reads 256 entries; the pixel offset still decides
    // where the pixels start.
    auto big = withPalette(picture(8, {0, 255, 1}, {0, 0, 0}), std::vector<uint32_t>(300, 0x0000FF));
    big.colorsUsed = 300;
    auto r = decode(buildBmp(big));
    ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r));
    EXPECT_EQ(std::get<DecodedBitmap>(r).palette.size(), 256u);
    // Index 255 is still inside the 256 entries kept, so it reads blue.
    EXPECT_EQ(pixelAt(std::get<DecodedBitmap>(r), 1, 0), K | 0x0000FF);

    // Indices past a short table are black; an old OS/2 file sizes its table
    // by the pixel offset.
    auto shortTable = withPalette(picture(8, {0, 1, 2}, {0, 0, 0}), {0xFF0000, 0x00FF00});
    shortTable.colorsUsed = 2;
    r = decode(buildBmp(shortTable));
    ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r));
    // Index 2 is past the two-entry table, so the top row's third pixel is black, and the bottom
    // row's zeros read red.
    EXPECT_EQ(allPixels(std::get<DecodedBitmap>(r)), (std::vector<uint32_t>{K | 0xFF0000, K | 0x00FF00, K, K | 0xFF0000,
                                                                            K | 0xFF0000, K | 0xFF0000}));
    // No colorsUsed is set here, so the 12-byte header case depends on the pixel offset alone;
    // index 2 reads the third entry, blue.
    auto os2 = withPalette(picture(8, {0, 1, 2}, {0, 0, 0}), {0xFF0000, 0x00FF00, 0x0000FF}, 12);
    r = decode(buildBmp(os2));
    ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r));
    EXPECT_EQ(pixelAt(std::get<DecodedBitmap>(r), 2, 0), K | 0x0000FF);

    // A pixel offset of 0 means the pixels follow the table.
    auto zeroOffset = withPalette(picture(8, {0, 1, 1}, {1, 1, 1}), {0xFF0000, 0x00FF00});
    zeroOffset.colorsUsed = 2;
    Bytes file = buildBmp(zeroOffset);
    // Bytes 10 to 13 of the file header hold the pixel-data offset.
    file[10] = file[11] = file[12] = file[13] = 0;
    r = decode(file);
    ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r));
    // Pixel (0, 0) has index 0 and reads red, which shows the pixels were found right after the
    // two-entry table.
    EXPECT_EQ(pixelAt(std::get<DecodedBitmap>(r), 0, 0), K | 0xFF0000);
}

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second number in /proc/self/statm counts resident pages, and multiplying by the page
    // size in kB gives resident kB. This is Linux only, and a failed read leaves 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Writes a header for any size but only dataBytes of 0xFF pixel data, usually far less than the
// picture needs. Depths up to 8 get a two-entry palette.
Bytes headerOnly(int32_t w, int32_t h, uint16_t bits, uint32_t compression, size_t dataBytes)
{
    BmpShape s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.compression = compression;
    if (bits <= 8)
        s.palette = {0, 0xFFFFFF};
    s.pixels.assign(dataBytes, 0xFF);
    return buildBmp(s);
}

std::string outcome(const Bytes& f)
{
    auto r = decode(f);
    // Gives "ok" or the error's name, so each expectation fits on one line.
    return std::holds_alternative<DecodeError>(r) ? std::string(errorName(std::get<DecodeError>(r))) : std::string("ok");
}

// Only what can't be shown at all is refused; how much data the file has
// does not matter.
TEST(BmpDecoder, TooLargeIsOnlyWhatCannotBeShown)
{
    // 16385 × 16385 = 268,468,225 pixels, just over 2^28 = 268,435,456. 16384 × 16384 at 4 bytes
    // is exactly 2^30 bytes and passes, while one more row fails.
    EXPECT_EQ(outcome(headerOnly(100000, 100000, 24, 0, 100)), "TooLarge");
    EXPECT_EQ(outcome(headerOnly(3000000, 2000000, 24, 0, 100)), "TooLarge");
    EXPECT_EQ(outcome(headerOnly(2000000000, 1, 32, 0, 100)), "TooLarge");
    EXPECT_EQ(outcome(headerOnly(16385, 16385, 8, 1, 100)), "TooLarge");   // over 2^28 pixels
    EXPECT_EQ(outcome(headerOnly(16384, 16385, 32, 0, 100)), "TooLarge");
    EXPECT_EQ(outcome(headerOnly(16384, 16384, 32, 0, 100)), "ok"); // 1 GiB exactly
    EXPECT_EQ(outcome(headerOnly(3000, 3000, 32, 0, 1000)), "ok");
    EXPECT_EQ(outcome(headerOnly(8192, 8192, 8, 1, 100)), "ok");
    // A zero height needs no pixel data at all.
    EXPECT_EQ(outcome(headerOnly(16000, 0, 24, 0, 0)), "ok");
}

// The rows a short file never reaches are colour 0 and cost no memory:
// they stay fresh zero pages until something reads them.
TEST(BmpDecoder, MissingRowsOfALargeShortFileCostNoMemory)
{
    struct Case {
        const char* name;
        int32_t width, height;
        uint16_t bits;
        uint32_t compression;
        PixelFormat format;
    };
    // 16000 × 16000 at 24 bits is about 768 MB of pixels, and 8000 × 8000 at 32 bits is about 256
    // MB, yet each decode may grow resident memory by under 32 MiB.
    for (const Case& c : {Case{"24-bit", 16000, 16000, 24, 0, PixelFormat::Bgr24},
                          Case{"32-bit", 8000, 8000, 32, 0, PixelFormat::Xrgb32},
                          Case{"8-bit run-length", 16000, 16000, 8, 1, PixelFormat::Indexed8}}) {
        SCOPED_TRACE(c.name);
        const Bytes file = headerOnly(c.width, c.height, c.bits, c.compression, 1000);
        // The measurement covers the decode alone and is taken before any pixel is read back.
        const long before = residentKb();
        auto r = decode(file);
        ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r));
        const auto& bm = std::get<DecodedBitmap>(r);
        EXPECT_LT(residentKb() - before, 32 * 1024) << "kB resident after decoding";
        EXPECT_EQ(bm.format, c.format);
        EXPECT_EQ(pixelAt(bm, 0, 0), kOpaque);             // top row: never reached
        // With 1000 bytes of data, only part of the bottom rows is filled, so the middle row at
        // the right edge is also never reached.
        EXPECT_EQ(pixelAt(bm, c.width - 1, c.height / 2), kOpaque);
    }
}

// Every prefix of every fixture either decodes or reports an error; under
// the sanitizers this is what catches reads past the end.
TEST(BmpDecoder, EveryPrefixOfEveryFixtureIsHandled)
{
    for (const auto& c : formatCases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = buildBmp(c.shape);
        // n = 0 is the empty picture and may succeed. Prefixes of 1 to 13 bytes can't hold the
        // 14-byte file header and must fail, and longer prefixes may go either way.
        for (size_t n = 0; n <= file.size(); ++n) {
            const Bytes prefix(file.begin(), file.begin() + n);
            auto r = decode(prefix);
            if (n >= 1 && n <= 13) {
                EXPECT_TRUE(std::holds_alternative<DecodeError>(r));
            }
            // Reading every pixel of a successful decode touches the whole buffer, so a wrong
            // stride or size shows up as a bad read.
            if (auto* bm = std::get_if<DecodedBitmap>(&r); bm && bm->pixels)
                allPixels(*bm);
        }
    }
}

} // namespace

namespace {

TEST(FileSource, DecodesLikeMemoryAndRefusesReadsPastTheEnd)
{
    // 2500 bottom-up rows: several batches of rows per read; also cut short
    // in the middle of a row.
    std::vector<std::vector<uint32_t>> rows(2500, std::vector<uint32_t>(3));
    // Row y holds indices y % 3, (y + 1) % 3 and y % 2, all within the three-colour palette.
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = {uint32_t(y % 3), uint32_t((y + 1) % 3), uint32_t(y % 2)};
    BmpShape shape = withPalette(picture(8, {}, {}), {0, 0xFFFFFF, 0xFF0000});
    shape.height = 2500;
    // rows[0] is stored first and is the bottom row of this bottom-up picture.
    shape.pixels = packRows(8, rows);
    const Bytes whole = buildBmp(shape);
    // Each row is 4 bytes, so cutting 1001 bytes drops 250 top rows plus one byte of the next row
    // and ends mid-row; the bottom rows survive.
    for (size_t cut : {size_t(0), size_t(1001)}) {
        SCOPED_TRACE(cut);
        const Bytes file(whole.begin(), whole.end() - cut);
        char name[] = "/tmp/kelpora-filesource-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        // The descriptor stays open until after both decodes, and the temporary file is closed and
        // unlinked only then.
        ASSERT_EQ(write(fd, file.data(), file.size()), ssize_t(file.size()));
        FileSource src(fd);
        EXPECT_EQ(src.size(), file.size());
        uint8_t byte;
        // A read that starts at the size must fail, and a read of the last byte must succeed.
        EXPECT_FALSE(src.readAt(file.size(), &byte, 1));
        EXPECT_TRUE(src.readAt(file.size() - 1, &byte, 1));
        auto fromFile = decodeBmp(src);
        auto fromMemory = decode(file);
        ::close(fd);
        ::unlink(name);
        ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(fromFile));
        const auto pixels = allPixels(std::get<DecodedBitmap>(fromFile));
        EXPECT_EQ(pixels, allPixels(std::get<DecodedBitmap>(fromMemory)));
        // The last output row is stored row 0, with indices {0, 1, 0}, so it reads black then
        // white.
        EXPECT_EQ(pixels[3 * 2499], 0xFF000000u); // bottom row, index 0
        EXPECT_EQ(pixels[3 * 2499 + 1], 0xFFFFFFFFu);
    }
}

} // namespace
