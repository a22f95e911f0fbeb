#include "BmpBuilder.h"

#include <gtest/gtest.h>

using namespace kelpora::codec;
using namespace codectest;

namespace {

// Run-length pictures 4 x 3 with a palette where index i is the colour i,
// so the expected grid can be written as indices, top row first.
struct RleCase {
    std::string name;
    bool fourBit;
    Bytes data;
    std::vector<uint32_t> expected; // indices, top row first
};

Bytes rleFile(bool fourBit, const Bytes& data, int w = 4, int h = 3)
{
    BmpShape s;
    s.width = w;
    s.height = h;
    s.bits = fourBit ? 4 : 8;
    s.compression = fourBit ? 2 : 1;
    for (uint32_t i = 0; i < (fourBit ? 16u : 256u); ++i)
        s.palette.push_back(i);
    s.pixels = data;
    return buildBmp(s);
}

TEST(RunLength, DecodesRunsEscapesAndBrokenStreams)
{
    const std::vector<RleCase> cases = {
        {"encoded runs and end of line", false, {4, 7, 0, 0, 2, 5, 2, 6, 0, 0, 1, 9, 0, 1},
         {9, 0, 0, 0, 5, 5, 6, 6, 7, 7, 7, 7}},
        {"odd absolute run is padded", false, {0, 3, 1, 2, 3, 0, 1, 4, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}},
        {"even absolute run has no pad", false, {0, 4, 1, 2, 3, 4, 0, 0, 2, 8, 0, 1}, {0, 0, 0, 0, 8, 8, 0, 0, 1, 2, 3, 4}},
        {"delta skips with colour 0", false, {1, 5, 0, 2, 2, 1, 1, 6, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 6, 5, 0, 0, 0}},
        {"run past the row end is cut, not wrapped", false, {9, 3, 1, 4, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3}},
        {"absolute run past the row end", false, {2, 1, 0, 5, 7, 7, 7, 7, 7, 0, 1, 2, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 7, 7}},
        {"delta past the image ends it", false, {2, 1, 0, 2, 0, 9, 3, 3, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
        {"delta past the row end", false, {0, 2, 200, 0, 2, 4, 0, 0, 1, 5, 0, 1}, {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
        {"end of bitmap leaves the rest at 0", false, {4, 2, 0, 1, 4, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2}},
        {"no end marker", false, {4, 2, 0, 0, 2, 3}, {0, 0, 0, 0, 3, 3, 0, 0, 2, 2, 2, 2}},
        {"stream cut inside an absolute run", false, {0, 4, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0}},
        {"stream cut inside a delta", false, {1, 1, 0, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"too many lines", false, {0, 0, 0, 0, 0, 0, 0, 0, 4, 9}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"4-bit runs alternate nibbles", true, {4, 0x12, 0, 0, 3, 0xAB, 0, 1}, {0, 0, 0, 0, 10, 11, 10, 0, 1, 2, 1, 2}},
        {"4-bit odd absolute run", true, {0, 3, 0x34, 0x50, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 5, 0}},
        {"4-bit absolute run of 5 needs a pad byte", true, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0xF0, 0, 1},
         {0, 0, 0, 0, 15, 0, 0, 0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = decode(rleFile(c.fourBit, c.data));
        ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r)) << errorName(std::get<DecodeError>(r));
        const auto& bm = std::get<DecodedBitmap>(r);
        ASSERT_EQ(bm.format, PixelFormat::Indexed8);
        std::vector<uint32_t> indices;
        for (int y = 0; y < bm.height; ++y)
            for (int x = 0; x < bm.width; ++x)
                indices.push_back(bm.pixels.get()[y * bm.stride + x]);
        EXPECT_EQ(indices, c.expected);
    }
}

// OS/2 24-bit run-length data: runs of one B, G, R colour, and absolute
// runs of whole pixels padded to 16 bits. A 3 x 2 picture, top row first.
TEST(RunLength, TwentyFourBitRunsInOs2Files)
{
    constexpr uint32_t K = 0xFF000000u, R = K | 0xFF0000, G = K | 0x00FF00, B = K | 0x0000FF;
    struct Case {
        std::string name;
        Bytes data;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"runs and end of line", {2, 0, 0, 0xFF, 1, 0xFF, 0, 0, 0, 0, 3, 0, 0xFF, 0, 0, 1}, {G, G, G, R, R, B}},
        {"odd absolute run is padded", {0, 3, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 1, 0, 0xFF, 0, 0, 1},
         {G, K, K, B, G, R}},
        {"delta and early end leave black", {0, 2, 1, 1, 1, 0, 0, 0xFF, 0, 1}, {K, R, K, K, K, K}},
        {"cut inside a run", {2, 0xFF, 0, 0, 1, 0xFF}, {K, K, K, B, B, K}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpShape s;
        s.width = 3;
        s.height = 2;
        s.bits = 24;
        s.headerSize = 64; // OS/2 2.x, where compression 4 is 24-bit run-length
        s.compression = 4;
        s.pixels = c.data;
        auto r = decode(buildBmp(s));
        ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r)) << errorName(std::get<DecodeError>(r));
        EXPECT_EQ(std::get<DecodedBitmap>(r).format, PixelFormat::Bgr24);
        EXPECT_EQ(allPixels(std::get<DecodedBitmap>(r)), c.expected);
    }
}

// Bits, most significant first, packed into bytes padded with zeros.
Bytes bitString(const std::string& bits)
{
    Bytes out((bits.size() + 7) / 8, 0);
    size_t i = 0;
    for (char c : bits) {
        if (c == '0' || c == '1') {
            out[i / 8] |= uint8_t((c == '1') << (7 - i % 8));
            ++i;
        }
    }
    out.resize((i + 7) / 8);
    return out;
}

// OS/2 Huffman 1D: white runs are index 0, black ones index 1, each row
// starts white. A 70 x 3 picture (70 needs a make-up code), as indices of
// rows top first, written as run lengths of alternating colours.
TEST(Huffman1D, DecodesFaxRowsAndStopsAtBrokenCodes)
{
    constexpr const char* kEol = "000000000001 ";
    constexpr const char *kWhite0 = "00110101 ", *kWhite2 = "0111 ", *kWhite70 = "11011 1110 ";
    constexpr const char *kBlack2 = "11 ", *kBlack3 = "10 ", *kBlack65 = "0000001111 010 ";
    using S = std::string;
    auto runs = [](std::initializer_list<int> lengths) {
        std::vector<uint8_t> out;
        uint8_t colour = 0;
        for (int n : lengths) {
            out.insert(out.end(), size_t(n), colour);
            colour ^= 1;
        }
        return out;
    };
    auto decodeRows = [](const std::string& bits, int height) {
        BmpShape s;
        s.width = 70;
        s.height = height;
        s.bits = 1;
        s.headerSize = 64; // OS/2 2.x, where compression 3 is Huffman 1D
        s.compression = 3;
        s.palette = {0xFFFFFF, 0x000000};
        s.pixels = bitString(bits);
        auto r = decode(buildBmp(s));
        std::vector<std::vector<uint8_t>> rows;
        if (auto* bm = std::get_if<DecodedBitmap>(&r)) {
            EXPECT_EQ(bm->format, PixelFormat::Mono1);
            for (int y = 0; y < bm->height; ++y) {
                std::vector<uint8_t> row;
                for (int x = 0; x < bm->width; ++x)
                    row.push_back(uint8_t(pixelAt(*bm, x, y) == 0xFF000000u));
                rows.push_back(row);
            }
        }
        return rows;
    };
    const auto allWhite = runs({70});
    // Bottom row: white 70 (make-up 64 + 6). Middle: black 65 (make-up 64 +
    // black 1) after a white run of 0, then white 5. Top: white 2, black 3,
    // white 65.
    const std::string bottom = S(kEol) + kWhite70, middle = S(kEol) + kWhite0 + kBlack65 + "1100 ",
                      top = S(kEol) + kWhite2 + kBlack3 + "11011 000111 ";
    EXPECT_EQ(decodeRows(bottom + middle + top, 3),
              (std::vector<std::vector<uint8_t>>{runs({2, 3, 65}), runs({0, 65, 5}), allWhite}));
    // Fill zeros before an EOL, and rows without EOL at all.
    EXPECT_EQ(decodeRows("0000 " + bottom + "000 " + middle + S(kWhite2) + kBlack3 + "11011 000111 ", 3),
              (std::vector<std::vector<uint8_t>>{runs({2, 3, 65}), runs({0, 65, 5}), allWhite}));
    // An EOL inside a row ends it; the rest is white (index 0).
    EXPECT_EQ(decodeRows(S(kWhite2) + kBlack2 + kEol + kWhite70, 2),
              (std::vector<std::vector<uint8_t>>{allWhite, runs({2, 2, 66})}));
    // A code no table has, and data that stops inside a code: the rest is
    // index 0. A run past the row's end is cut there.
    EXPECT_EQ(decodeRows(S(kWhite2) + kBlack2 + "00000000100000 " + kWhite70, 2),
              (std::vector<std::vector<uint8_t>>{allWhite, runs({2, 2, 66})}));
    EXPECT_EQ(decodeRows(S(kWhite70) + "0000", 2), (std::vector<std::vector<uint8_t>>{allWhite, allWhite}));
    EXPECT_EQ(decodeRows(S("1011 ") + kBlack65 + kWhite70, 2),
              (std::vector<std::vector<uint8_t>>{allWhite, runs({4, 65, 1})}));
}

TEST(RunLength, PaddingBytesAreWrittenToo)
{
    // Width 5 leaves three padding bytes per row; they must not be left as
    // whatever malloc returned.
    auto r = decode(rleFile(false, {5, 1, 0, 1}, 5, 2));
    ASSERT_TRUE(std::holds_alternative<DecodedBitmap>(r));
    const auto& bm = std::get<DecodedBitmap>(r);
    ASSERT_EQ(bm.stride, 8u);
    const std::vector<uint8_t> bytes(bm.pixels.get(), bm.pixels.get() + 16);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}));
}

} // namespace
