#include "MetafileBuilders.h"
#include "SampleMetafiles.h"
#include "TestSupport.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace mftest;

namespace {

// The destination sits inside a larger image, so that drawing past it shows.
const QSize kCanvas(60, 60);
const QRect kDest(10, 10, 40, 40);

struct Played {
    bool loaded = false;
    QSize size;    // pixel size at 96 dpi, when loaded
    QImage image;  // kCanvas, played into kDest
};

Played playFramed(const std::vector<uint8_t>& bytes)
{
    Played out;
    out.image = QImage(kCanvas, QImage::Format_ARGB32_Premultiplied);
    out.image.fill(Background);
    auto m = kelpora::mf::loadMetafile(bytes.data(), bytes.size());
    if (!m)
        return out;
    out.loaded = true;
    out.size = kelpora::mf::pixelSize(*m, 96);
    QPainter p(&out.image);
    kelpora::mf::play(p, *m, kDest);
    return out;
}

// The first pixel outside the destination that is no longer background, or
// a null point.
QPoint firstInkOutsideDest(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] != Background && !kDest.contains(x, y))
                return {x, y};
    }
    return {};
}

// Enhanced metafiles are told by a record type and signature in their first
// 101 bytes; Windows metafiles need the 22-byte placeable header and the
// 18-byte metafile header.
size_t headerBytes(const std::string& name) { return name.ends_with(".emf") ? 101 : 40; }

} // namespace

// A prefix loads exactly when it holds the headers, with the size the whole
// file has; whatever a cut or damaged file holds, nothing is drawn outside
// the destination.
TEST(MetafileRobustness, TruncatedAndDamagedFilesStayInsideTheirPlace)
{
    for (const auto& [name, f] : sampleMetafiles()) {
        SCOPED_TRACE(name);
        const Played whole = playFramed(f);
        ASSERT_TRUE(whole.loaded);
        for (size_t n = 0; n < f.size(); ++n) {
            SCOPED_TRACE(n);
            const Played part = playFramed(std::vector<uint8_t>(f.begin(), f.begin() + std::ptrdiff_t(n)));
            ASSERT_EQ(part.loaded, n >= headerBytes(name));
            if (part.loaded) {
                EXPECT_EQ(part.size, whole.size);
            }
            ASSERT_TRUE(firstInkOutsideDest(part.image).isNull());
        }
        // Each byte damaged in turn.
        for (size_t i = 0; i < f.size(); ++i) {
            SCOPED_TRACE(i);
            std::vector<uint8_t> bad = f;
            bad[i] ^= 0xA5;
            ASSERT_TRUE(firstInkOutsideDest(playFramed(bad).image).isNull());
        }
    }
}

TEST(MetafileRobustness, BadRecordSizeStopsPlayingCleanly)
{
    for (uint32_t badSize : {0u, 4u, 10u, 0x7FFFFFF0u}) {
        SCOPED_TRACE(badSize);
        Emf e;
        e.solidBrush(1, rgb(255, 0, 0)).select(1).nullPen();
        std::vector<uint8_t> b = e.bytes();
        b.erase(b.end() - 20, b.end()); // drop the end record
        put32(b, 43);
        put32(b, badSize);
        for (int v : {0, 0, 100, 100})
            put32(b, uint32_t(v));
        EXPECT_EQ(at(render(b), 50, 50), Background);
    }
}

// Each hostile record is skipped or bounded without harm: nothing lands
// outside the destination, and a rectangle drawn after it, with the state
// saved before it, comes out as it would without it.
TEST(MetafileRobustness, HostileIndexesCountsAndTransforms)
{
    const std::vector<std::function<void(Emf&)>> hostile = {
        [](Emf& e) { e.select(0).select(0x7FFFFFFF).select(65536).select(0xFFFFFFFF).rec(40, {12345}); },
        [](Emf& e) { e.rec(4, {0, 0, 0, 0, int64_t(0xFFFFFFFF), 1, 2}); },                     // polyline count
        [](Emf& e) { e.rec(8, {0, 0, 0, 0, int64_t(0x40000000), 2, 1, 1, 0, 0, 5, 5}); },    // polypolygon counts
        [](Emf& e) { e.rec(7, {0, 0, 0, 0, 2, 4, int64_t(0xFFFFFFFF), 5, 0, 0, 1, 1}); },
        [](Emf& e) { e.rec(35, {0, 0, 0, 0, 0, 0}).rectangle(0, 0, 100, 100); },              // singular transform
        [](Emf& e) { e.rec(35, {floatBits(1e30f), 0, 0, floatBits(1e30f), 0, 0}).rectangle(0, 0, 100, 100); },
        [](Emf& e) { e.rec(35, {0x7FC00000, 0, 0, 0x7F800000, 0, 0}).rectangle(0, 0, 100, 100); }, // NaN, inf
        [](Emf& e) { e.rec(17, {8}).rec(9, {1, 1}).rec(11, {0x7FFFFFFF, 0x7FFFFFFF}).rectangle(-5, -5, 5, 5); },
        [](Emf& e) { e.rec(17, {8}).rec(9, {0, 0}).rec(32, {0, 0, 0, 0}).rectangle(0, 0, 10, 10); },
        [](Emf& e) { e.rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); },
        [](Emf& e) { e.rec(38, {5, 1, 0, 0, 0}).select(5).rec(54, {INT32_MAX, INT32_MAX}); },  // dashed, huge
        [](Emf& e) { e.rec(34, {-1}).rec(34, {INT32_MIN}).rec(34, {INT32_MAX}); },
        [](Emf& e) { e.rec(81, {0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 80, 40, 120, 400, 0, 0x00CC0020, 100, 100,
                                40, 1000000, 1000000, 1 | (24 << 16), 0, 0, 0, 0, 0, 0}); },        // huge bitmap
        [](Emf& e) { e.rec(75, {64, 1, 32, 1, 0x7FFFFFFF, 0, 0, 0, 1, 1}); },                  // region count
        [](Emf& e) { e.rec(84, {0, 0, 0, 0, 1, 0, 0, 5, 5, 0x7FFFFFFF, 76, 0, 0, 0, 10, 10, 0x7FFFFFF0}); },
        [](Emf& e) { e.rec(41, {50, 50, int64_t(0xFFFFFFFF), 0x7F800000, 0x7F800000}); },     // angle arc
        [](Emf& e) { e.rec(44, {0, 0, 100, 100, INT32_MAX, INT32_MIN}); },
    };
    const QRgb blue = qRgb(0, 0, 255);
    for (size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(i);
        Emf e;
        e.solidBrush(1, rgb(255, 0, 0)).select(1).solidBrush(2, rgb(0, 0, 255)).rec(33, {});
        hostile[i](e);
        e.rec(34, {1}).select(2).nullPen().rectangle(70, 70, 100, 100);
        const Played played = playFramed(e.bytes());
        ASSERT_TRUE(played.loaded);
        EXPECT_TRUE(firstInkOutsideDest(played.image).isNull());
        // Logical (85, 85) of the 100-unit picture in the 40-pixel destination.
        EXPECT_EQ(played.image.pixel(kDest.left() + 34, kDest.top() + 34) | 0xFF000000u, blue);
    }
}

// Saves far past the kept depth are dropped, yet RestoreDC(1) still returns
// to the first save, in both formats.
TEST(MetafileRobustness, DeepSaveStackKeepsTheFirstSave)
{
    constexpr int saves = 5000;
    Emf e;
    e.solidBrush(1, rgb(255, 0, 0)).select(1).nullPen().rec(33, {}).solidBrush(2, rgb(0, 0, 255)).select(2);
    for (int i = 0; i < saves; ++i)
        e.rec(33, {});
    e.rec(34, {1}).rectangle(0, 0, 100, 100);

    Wmf w(0, 0, 100, 100, 1440);
    w.window(0, 0, 100, 100).brush(rgb(255, 0, 0)).rec(0x012D, {0}).rec(0x001E, {});
    w.brush(rgb(0, 0, 255)).rec(0x012D, {1});
    for (int i = 0; i < saves; ++i)
        w.rec(0x001E, {});
    w.rec(0x0127, {1}).rec(0x041B, {100, 100, 0, 0});

    for (const auto& bytes : {e.bytes(), w.bytes()})
        EXPECT_EQ(at(render(bytes), 50, 50), qRgb(255, 0, 0));
}

// A million-point polyline is drawn whole: its zigzag spans its square.
TEST(MetafileRobustness, LongPolylineIsDrawn)
{
    std::vector<uint8_t> body;
    const int points = 1000000;
    for (int v : {0, 0, 0, 0, points})
        put32(body, uint32_t(v));
    for (int i = 0; i < points; ++i) {
        put16(body, uint16_t(i % 100));
        put16(body, uint16_t((i * 7) % 100));
    }
    Emf e;
    e.raw(87, body);
    const QRect ink = inkBox(render(e.bytes()));
    EXPECT_TRUE(QRect(0, 0, 100, 100).contains(ink));
    EXPECT_GE(ink.width(), 99);
    EXPECT_GE(ink.height(), 99);
}

// Inputs that once went wrong, named after the fault: each loads and plays
// without drawing outside its place.
TEST(MetafileRobustness, FormerFaultsPlayCleanly)
{
    const auto dir = testsupport::sourceDir() / "tests" / "metafile" / "regressions";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Played played = playFramed(bytes);
        EXPECT_TRUE(played.loaded);
        EXPECT_TRUE(firstInkOutsideDest(played.image).isNull());
        ++count;
    }
    EXPECT_GT(count, 0);
}
