// The DIB decoder's caller options, and read errors kept apart from short data.
#include "BmpBuilder.h"
#include "codecs/DibDecoder.h"

#include <gtest/gtest.h>

using namespace kelpora::codec;
using namespace codectest;

namespace {

// Holds all its bytes but fails every read that reaches `failFrom`, as a
// file on a failing disk does.
class FailingSource : public ByteSource {
public:
    // The bytes sit in a MemorySource, and failFrom is the first byte offset no read may reach.
    FailingSource(const Bytes& b, uint64_t failFrom) : mem_(b.data(), b.size()), failFrom_(failFrom) {}
    // Reports the full length even though the tail cannot be read, so the decoder cannot mistake
    // the failure for a file that simply ends early.
    uint64_t size() const override { return mem_.size(); }
    bool readAt(uint64_t offset, void* dst, size_t n) override
    {
        // A read passes only if its last byte lies below failFrom: with failFrom 4, reading the
        // 14-byte file header at offset 0 fails because 14 > 4.
        return offset + n <= failFrom_ && mem_.readAt(offset, dst, n);
    }

private:
    MemorySource mem_;
    uint64_t failFrom_;
};

// The header block and the pixel bytes of a built file, apart.
struct Parts {
    Bytes header, pixels;
};
Parts split(const Bytes& file)
{
    // Bytes 10 and 11 hold the low half of the little-endian pixel data offset; the header part
    // starts at 14, past the file header, so it holds the info header and any colour table.
    const size_t dataOffset = file[10] | (file[11] << 8);
    return {Bytes(file.begin() + 14, file.begin() + std::ptrdiff_t(dataOffset)),
            Bytes(file.begin() + std::ptrdiff_t(dataOffset), file.end())};
}

Result<DecodedBitmap> decodeParts(const Parts& p, const DibOptions& o)
{
    MemorySource header(p.header.data(), p.header.size()), pixels(p.pixels.data(), p.pixels.size());
    return decodeDib(header, pixels, o);
}

std::vector<uint32_t> pixelsOf(const Result<DecodedBitmap>& r)
{
    // An error is logged by name and an empty vector returned, so the caller's comparison fails as
    // well.
    if (auto* e = std::get_if<DecodeError>(&r)) {
        ADD_FAILURE() << errorName(*e);
        return {};
    }
    return allPixels(std::get<DecodedBitmap>(r));
}

BmpShape shape(uint16_t bits, uint32_t compression, std::vector<uint32_t> palette, Bytes pixels)
{
    BmpShape s;
    s.width = 2;
    s.height = 2;
    s.bits = bits;
    s.compression = compression;
    s.palette = std::move(palette);
    s.pixels = std::move(pixels);
    return s;
}

} // namespace

TEST(DibDecoder, CallerOptionsOnOnePicture)
{
    const std::vector<uint32_t> pal = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF};
    // 8-bit run-length: bottom row index 1 then a skipped pixel; the top row
    // is never reached.
    const Parts rle = split(buildBmp(shape(8, 1, pal, {1, 1, 0, 0, 0, 1})));
    // 32-bit pixels whose fourth byte is 0x80, stored bottom row first.
    const Parts argb = split(buildBmp(shape(32, 0, {}, packRows(32, {{0x80FF0000, 0x8000FF00}, {0x800000FF, 0}}))));
    // 1-bit with a table of the palette indices 2 and 0.
    Parts paletteIndices = split(buildBmp(shape(1, 0, {}, packRows(1, {{0, 1}, {1, 0}}))));
    for (uint16_t i : {2, 0})
        put16(paletteIndices.header, i);

    using O = DibOptions;
    // Every case starts from default options with Colour32 output and changes only what its lambda
    // sets.
    auto options = [](auto set) {
        O o;
        o.output = O::Output::Colour32;
        set(o);
        return o;
    };
    const uint32_t logical[3] = {0xFF111111, 0xFF222222, 0xFF333333};
    // Palette entries 0 and 1 with full alpha added.
    const uint32_t K = 0xFF102030, R = 0xFFFF0000;
    struct Case {
        const char* what;
        const Parts& parts;
        O options;
        std::vector<uint32_t> expected; // top row first
    };
    // Run-length trace: 1,1 paints one pixel of index 1 (R) in the bottom row, 0,0 ends that row
    // and 0,1 ends the bitmap. The second bottom pixel and the whole top row are therefore gaps,
    // filled with entry 0 (K) by default.
    const Case cases[] = {
        {"run-length gaps in colour 0", rle, options([](O&) {}), {K, K, R, K}},
        {"run-length gaps untouched", rle, options([](O& o) { o.gaps = O::Gaps::Untouched; }), {0, 0, R, 0}},
        {"alpha ignored", argb, options([](O& o) { o.alpha = O::Alpha::Ignored; }),
         {0xFF0000FF, 0xFF000000, 0xFFFF0000, 0xFF00FF00}},
        {"alpha from the fourth byte", argb, options([](O& o) { o.alpha = O::Alpha::FourthByte; }),
         {0x800000FF, 0x00000000, 0x80FF0000, 0x8000FF00}},
        {"no alpha in a plain 40-byte header", argb, options([](O&) {}),
         {0xFF0000FF, 0xFF000000, 0xFFFF0000, 0xFF00FF00}},
        {"palette indices through the logical palette", paletteIndices, options([&](O& o) {
             // Table entry 0 holds 2 and entry 1 holds 0, so bit 0 gives logical[2] and bit 1
             // gives logical[0]; the top row {1, 0} becomes 0xFF111111, 0xFF333333.
             o.colourTable = O::ColourTable::PaletteIndices;
             o.logicalPalette = logical;
         }),
         {0xFF111111, 0xFF333333, 0xFF333333, 0xFF111111}},
        {"palette indices without a palette", paletteIndices,
         options([](O& o) { o.colourTable = O::ColourTable::PaletteIndices; }),
         {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pixelsOf(decodeParts(c.parts, c.options)), c.expected);
    }
}

TEST(DibDecoder, ReadErrorIsNotShortData)
{
    const std::vector<uint32_t> pal = {0x000000, 0xFFFFFF};
    const Bytes rawFile = buildBmp(shape(24, 0, {}, packRows(24, {{1, 2}, {3, 4}})));
    const Bytes rleFile = buildBmp(shape(8, 1, pal, {2, 1, 0, 0, 2, 1, 0, 1}));
    const Bytes palFile = buildBmp(shape(8, 0, pal, packRows(8, {{0, 1}, {1, 0}})));
    struct Case {
        const char* what;
        const Bytes& file;
        uint64_t failFrom;
    };
    // Failure points: 4 lies in the 14-byte file header, 20 in the 40-byte info header starting at
    // 14, 56 inside palFile's 8-byte colour table, and size - 1 leaves only the last pixel byte
    // unreadable.
    const Case cases[] = {
        {"file header", rawFile, 4},
        {"info header", rawFile, 20},
        {"colour table", palFile, 14 + 40 + 2},
        {"raw pixels", rawFile, rawFile.size() - 1},
        {"run-length pixels", rleFile, rleFile.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingSource failing(c.file, c.failFrom);
        const auto r = decodeBmp(failing);
        ASSERT_TRUE(std::holds_alternative<DecodeError>(r));
        EXPECT_STREQ(errorName(std::get<DecodeError>(r)), "ReadError");
        // The same bytes cut short at that point are short data, still shown.
        if (c.failFrom > 14 + 40 + 8) {
            const Bytes cut(c.file.begin(), c.file.begin() + std::ptrdiff_t(c.failFrom));
            EXPECT_TRUE(std::holds_alternative<DecodedBitmap>(decode(cut)));
        }
    }

    // An icon whose AND mask cannot be read.
    const Bytes mask = packRows(1, {{0, 0}, {0, 1}});
    // One 2 x 2 24-bit image with an AND mask; failing from the last byte leaves the directory
    // readable but not the end of the mask.
    const Bytes ico = buildIco(1, {{2, 2, 0, 24, iconDib(2, 2, 24, {}, packRows(24, {{1, 2}, {3, 4}}), mask)}});
    FailingSource failing(ico, ico.size() - 1);
    auto dir = parseIconDirectory(failing);
    ASSERT_TRUE(std::holds_alternative<IconDirectory>(dir));
    const auto r = decodeIconImage(failing, std::get<IconDirectory>(dir).entries[0]);
    ASSERT_TRUE(std::holds_alternative<DecodeError>(r));
    EXPECT_EQ(std::get<DecodeError>(r), DecodeError::ReadError);
}
