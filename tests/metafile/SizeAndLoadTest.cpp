/*
 * Tests the metafile loader and its size helpers: rounding in mulDivRound, the held size and pixel
 * size each header yields, telling the two kinds apart by their bytes, and the refusal reason
 * given for each bad input. Every case builds its bytes with the Emf and Wmf builders and hands
 * them to loadMetafile. A Windows metafile is held as converted enhanced bytes, which the kind
 * test reads directly.
 */
#include "MetafileBuilders.h"
#include <gtest/gtest.h>

using namespace kelpora;
using mftest::Emf;
using mftest::Wmf;

namespace {

// No refusal pointer is passed, so callers see only a loaded picture or a null pointer.
std::shared_ptr<const mf::MetafileData> load(const std::vector<uint8_t>& b)
{
    return mf::loadMetafile(b.data(), b.size());
}

} // namespace

TEST(MetafileSize, RoundingHalvesAwayFromZero)
{
    EXPECT_EQ(mf::mulDivRound(5, 1, 2), 3);
    EXPECT_EQ(mf::mulDivRound(-5, 1, 2), -3);
    EXPECT_EQ(mf::mulDivRound(7, 1, 3), 2);
    // The two negative signs cancel: 7 / 3 = 2.33, which rounds to 2.
    EXPECT_EQ(mf::mulDivRound(-7, 1, -3), 2);
    // A zero divisor gives 0 rather than failing.
    EXPECT_EQ(mf::mulDivRound(123, 456, 0), 0);
    // The whole product is kept: 2^31 * 2^31 overflows 32 bits many times.
    EXPECT_EQ(mf::mulDivRound(int64_t(1) << 31, int64_t(1) << 31, int64_t(1) << 32), int64_t(1) << 30);
}

TEST(MetafileSize, HeldAndPixelSizesFollowTheHeaders)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int dpi;
        int mmW, mmH;
        QSize px;
    };
    // Worked case: the offset box is 200 x 100 units at 1000 an inch, or 0.2 x 0.1 inch. That is
    // 508 x 254 hundredths of a millimetre, and 19.2 x 9.6 pixels at 96 dpi, which round to 19 x
    // 10.
    const Case cases[] = {
        {"wmf inch 1440", Wmf(0, 0, 2880, 1440, 1440).bytes(), 96, 5080, 2540, QSize(192, 96)},
        {"wmf inch 1440 at 120 dpi", Wmf(0, 0, 2880, 1440, 1440).bytes(), 120, 5080, 2540, QSize(240, 120)},
        {"wmf offset box", Wmf(-100, -50, 100, 50, 1000).bytes(), 96, 508, 254, QSize(19, 10)},
        // N = 0 counts as 96 for the held size; pixels then come from the converted header.
        {"wmf inch 0", Wmf(0, 0, 96, 48, 0).bytes(), 120, 2540, 1270, QSize(96, 48)},
        // 2540 * 1000 / 25000 = 101.6
        {"emf", Emf(2540, 1270, 1000, 1000, 250, 250).bytes(), 96, 2540, 1270, QSize(102, 51)},
        // 150 * 1 / 100 = 1.5 rounds up.
        {"emf half", Emf(150, 250, 1, 1, 1, 1).bytes(), 96, 150, 250, QSize(2, 3)},
        {"emf zero device size", Emf(1000, 1000, 0, 0, 0, 0).bytes(), 96, 1000, 1000, QSize(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = load(c.bytes);
        ASSERT_TRUE(m);
        // Held sizes are in hundredths of a millimetre, as the emf case's 2540 for 1000 pixels per
        // 250 mm shows.
        EXPECT_EQ(m->mmWidth(), c.mmW);
        EXPECT_EQ(m->mmHeight(), c.mmH);
        EXPECT_EQ(mf::pixelSize(*m, c.dpi), c.px);
    }
}

TEST(MetafileLoad, TellsTheKindsApartByContent)
{
    auto wmf = load(Wmf(0, 0, 100, 100, 1440).bytes());
    ASSERT_TRUE(wmf);
    EXPECT_TRUE(wmf->fromWmf());
    EXPECT_EQ(wmf->wmfInch(), 1440);
    const auto& e = wmf->emfBytes();
    ASSERT_GT(e.size(), 100u);
    // The converted bytes open with record type 1, the enhanced header, and carry its signature at
    // byte 40.
    EXPECT_EQ(e[0], 1);
    EXPECT_EQ(std::string(e.begin() + 40, e.begin() + 44), " EMF");

    auto emf = load(Emf().bytes());
    ASSERT_TRUE(emf);
    EXPECT_FALSE(emf->fromWmf());
    EXPECT_EQ(emf->wmfInch(), 0);
    EXPECT_EQ(emf->header().deviceCx, 1000);
    EXPECT_EQ(emf->header().millimetersCx, 100);

}

TEST(MetafileLoad, RefusesWithTheReason)
{
    using R = mf::LoadRefusal;
    // The vector is taken by value, so each case patches its own copy.
    auto patched = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    std::vector<uint8_t> hundred = Emf().bytes();
    hundred.resize(100);
    std::vector<uint8_t> headerOnly = Wmf(0, 0, 10, 10, 96).bytes();
    headerOnly.resize(30);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        R why;
    };
    // Input not recognised as enhanced, whether from a broken signature, too few bytes or plain
    // text, is refused for lacking the placeable header.
    const Case cases[] = {
        {"no placeable header", Wmf(0, 0, 100, 100, 1440, false).bytes(), R::NoPlaceableHeader},
        {"bad checksum", Wmf(0, 0, 100, 100, 1440, true, false).bytes(), R::PlaceableChecksum},
        {"enhanced signature missing", patched(Emf().bytes(), 41, 'X'), R::NoPlaceableHeader},
        {"a 100-byte enhanced metafile is too short", hundred, R::NoPlaceableHeader},
        {"enhanced header of 64 bytes, under the 88-byte minimum", patched(Emf().bytes(), 4, 0x40), R::EmfHeaderSize},
        {"enhanced frame wider than 32 bits", patched(patched(Emf().bytes(), 35, 0x7F), 27, 0x80),
         R::EmfFrameTooLarge},
        {"metafile header size in words other than 9", patched(Wmf(0, 0, 10, 10, 96).bytes(), 24, 7),
         R::WmfHeaderInvalid},
        {"file ends inside the metafile header", headerOnly, R::WmfHeaderMissing},
        {"text", std::vector<uint8_t>(200, 'a'), R::NoPlaceableHeader},
        {"empty", {}, R::NoData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at None proves the loader wrote the expected reason.
        R why = R::None;
        EXPECT_FALSE(mf::loadMetafile(c.bytes.data(), c.bytes.size(), &why));
        EXPECT_EQ(why, c.why) << mf::describeRefusal(why);
    }
    EXPECT_FALSE(mf::loadMetafile(nullptr, 0));
    // Starting at NoData proves a successful load resets the reason to None.
    R why = R::NoData;
    const std::vector<uint8_t> good = Emf().bytes();
    EXPECT_TRUE(mf::loadMetafile(good.data(), good.size(), &why));
    EXPECT_EQ(why, R::None);
}
