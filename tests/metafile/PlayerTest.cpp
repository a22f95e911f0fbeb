/*
 * Builds small enhanced and Windows metafiles with the shared writers, plays each through render
 * onto a background-filled image, and checks single pixels with at and the ink bounding box with
 * inkBox. The tests cover where rectangles land and how they scale, every mapping mode and world
 * transform, shapes cut far outside the picture, relative save and restore, clip rectangles,
 * regions and the meta region, paths, stretched bitmaps, the Windows metafile object table and
 * text alignment. Every expectation assumes the metafile's frame fills the 100 by 100 destination
 * unless a larger size is passed to render.
 */
#include "MetafileBuilders.h"
#include <gtest/gtest.h>

using namespace mftest;

namespace {

// Fully opaque colours, because at forces the alpha byte to 0xFF before any comparison.
const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), Green = qRgb(0, 255, 0), White = qRgb(255, 255, 255);

// Red filled rectangle without outline.
Emf& redFill(Emf& e) { return e.solidBrush(1, rgb(255, 0, 0)).select(1).nullPen(); }

} // namespace

TEST(MetafilePlay, RectangleLandsOnItsPixelsAndScalesWithTheDestination)
{
    Emf e;
    // The corners (20,30) and (60,70) ink columns 20..59 and rows 30..69: the right and bottom
    // edges are left out.
    redFill(e).rectangle(20, 30, 60, 70);
    QImage img = render(e.bytes());
    EXPECT_EQ(at(img, 40, 50), Red);
    EXPECT_EQ(at(img, 10, 50), Background);
    EXPECT_EQ(at(img, 70, 50), Background);
    EXPECT_EQ(inkBox(img), QRect(QPoint(20, 30), QPoint(59, 69)));

    // At twice the destination size every coordinate doubles, so 20..60 becomes 40..120 with 119
    // as the last inked column.
    QImage big = render(e.bytes(), QSize(200, 200));
    EXPECT_EQ(inkBox(big), QRect(QPoint(40, 60), QPoint(119, 139)));
}

TEST(MetafilePlay, MappingModes)
{
    struct Case {
        const char* what;
        std::function<void(Emf&)> setup;
        // Corners of the red rectangle in logical units. In the metric modes y grows upwards, so
        // these rows use negative y.
        QRect logical;
        QRect expected; // inked pixels
    };
    // The reference device has 10 pixels per millimetre.
    const Case cases[] = {
        {"text", [](Emf&) {}, QRect(QPoint(10, 10), QPoint(30, 30)), QRect(QPoint(10, 10), QPoint(29, 29))},
        {"anisotropic", [](Emf& e) { e.rec(17, {8}).rec(9, {1000, 500}).rec(11, {100, 100}); },
         QRect(QPoint(500, 250), QPoint(1000, 500)), QRect(QPoint(50, 50), QPoint(99, 99))},
        {"anisotropic origins", [](Emf& e) {
             // Scale 100/200 = 0.5 about the origins: logical x 100 maps to 10 and 140 to 10 + 40
             // * 0.5 = 30, so the last inked column is 29; y gives 20..40 the same way.
             e.rec(17, {8}).rec(9, {200, 200}).rec(11, {100, 100}).rec(10, {100, 100}).rec(12, {10, 20});
         }, QRect(QPoint(100, 100), QPoint(140, 140)), QRect(QPoint(10, 20), QPoint(29, 39))},
        {"isotropic keeps the smaller scale", [](Emf& e) { e.rec(17, {7}).rec(9, {1000, 500}).rec(11, {100, 100}); },
         QRect(QPoint(0, 0), QPoint(1000, 500)), QRect(QPoint(0, 0), QPoint(99, 49))},
        {"y flipped by the viewport", [](Emf& e) { e.rec(17, {8}).rec(9, {100, 100}).rec(11, {100, -100}).rec(12, {0, 100}); },
         QRect(QPoint(0, 0), QPoint(20, 30)), QRect(QPoint(0, 70), QPoint(19, 99))},
        {"lometric, y up", [](Emf& e) { e.rec(17, {2}); }, QRect(QPoint(10, -10), QPoint(40, -40)),
         QRect(QPoint(10, 10), QPoint(39, 39))},
        {"himetric", [](Emf& e) { e.rec(17, {3}); }, QRect(QPoint(0, 0), QPoint(500, -500)),
         QRect(QPoint(0, 0), QPoint(49, 49))},
        {"loenglish", [](Emf& e) { e.rec(17, {4}); }, QRect(QPoint(0, 0), QPoint(10, -10)),
         QRect(QPoint(0, 0), QPoint(24, 24))},
        {"twips", [](Emf& e) { e.rec(17, {6}); }, QRect(QPoint(0, 0), QPoint(1440, -1440)),
         QRect(QPoint(0, 0), QPoint(99, 99))},
        {"world transform", [](Emf& e) {
             // Scale 2, then shift by (10,5): logical 0..10 becomes x 10..30 and y 5..25, ending
             // on pixels 29 and 24.
             e.rec(35, {floatBits(2), 0, 0, floatBits(2), floatBits(10), floatBits(5)});
         }, QRect(QPoint(0, 0), QPoint(10, 10)), QRect(QPoint(10, 5), QPoint(29, 24))},
        {"world transform modified on the left", [](Emf& e) {
             e.rec(35, {floatBits(1), 0, 0, floatBits(1), floatBits(10), floatBits(10)});
             // Applied on the left, the scale acts before the existing shift: 0..10 becomes 0..20,
             // then 10..30. Were it applied on the right, the shift would double to 20 as well.
             e.rec(36, {floatBits(2), 0, 0, floatBits(2), 0, 0, 2});
         }, QRect(QPoint(0, 0), QPoint(10, 10)), QRect(QPoint(10, 10), QPoint(29, 29))},
    };
    // Worked units at 10 pixels per millimetre: 500 himetric units are 5 mm, or 50 pixels; 10
    // loenglish units are 0.1 inch, or 25.4 pixels, hence 24 within the tolerance; 1440 twips are
    // an inch and run past the picture's edge at 99.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emf e;
        c.setup(e);
        redFill(e).rectangle(c.logical.left(), c.logical.top(), c.logical.right(), c.logical.bottom());
        QImage img = render(e.bytes());
        QRect ink = inkBox(img);
        // Edges may carry one pixel of anti-aliasing.
        EXPECT_LE(std::abs(ink.left() - c.expected.left()), 1) << ink.left();
        EXPECT_LE(std::abs(ink.top() - c.expected.top()), 1) << ink.top();
        EXPECT_LE(std::abs(ink.right() - c.expected.right()), 1) << ink.right();
        EXPECT_LE(std::abs(ink.bottom() - c.expected.bottom()), 1) << ink.bottom();
        // The centre must be pure red, which rules out a box made of edge pixels alone.
        EXPECT_EQ(at(img, c.expected.center().x(), c.expected.center().y()), Red);
    }
}

// Shapes reaching far past the picture are cut to its surroundings before
// they are drawn; what shows inside the destination stays the same.
TEST(MetafilePlay, ShapesReachingFarPastThePictureAreCutNotDropped)
{
    // Far past the 100-unit frame in every direction, so only a cut that keeps the visible part
    // can leave the checked pixels inked.
    constexpr int far = 100000;
    const auto widePen = [](Emf& e) {
        // Geometric, flat ends, 20 units wide, blue.
        e.rec(95, {3, 0, 0, 0, 0, 0x10200, 20, 0, rgb(0, 0, 255), 0, 0}).select(3);
    };
    struct Case {
        const char* what;
        std::function<void(Emf&)> draw;
        QRgb centre, above;
    };
    const Case cases[] = {
        {"filled rectangle", [](Emf& e) { redFill(e).rectangle(-far, -far, far, far); }, Red, Red},
        {"wide line", [&](Emf& e) { widePen(e); e.rec(27, {-far, 50}).rec(54, {far, 50}); }, Blue, Background},
        {"wide line in a path", [&](Emf& e) {
             widePen(e);
             // The same line recorded into a path and stroked from it, so the cut must also apply
             // to stroked paths.
             e.rec(59, {}).rec(27, {-far, 50}).rec(54, {far, 50}).rec(60, {}).rec(64, {0, 0, 0, 0});
         }, Blue, Background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emf e;
        c.draw(e);
        // Played at twice its size: the 20-unit line is 40 pixels wide.
        const QImage img = render(e.bytes(), QSize(200, 200));
        // The line at y 50 becomes y 100 at double size. Forty pixels wide, it covers rows
        // 80..119, so rows 70 and 130 stay background while the centre is blue.
        EXPECT_EQ(at(img, 100, 100), c.centre);
        // Near the left edge, showing that the part of the shape reaching in from far away was
        // kept.
        EXPECT_EQ(at(img, 10, 100), c.centre);
        EXPECT_EQ(at(img, 100, 70), c.above);
        EXPECT_EQ(at(img, 100, 130), c.above);
    }
}

TEST(MetafilePlay, SaveAndRestoreWithRelativeIndexes)
{
    // Brush white -> red (saved twice) -> blue; restoring -2 gives back the first saved state.
    for (auto [rel, want] : {std::pair{-1, Red}, {-2, White}, {-3, Blue}, {0, Blue}}) {
        SCOPED_TRACE(rel);
        Emf e;
        e.nullPen().rec(33, {}).solidBrush(1, rgb(255, 0, 0)).select(1).rec(33, {});
        e.solidBrush(2, rgb(0, 0, 255)).select(2).rec(34, {rel}).rectangle(0, 0, 100, 100);
        EXPECT_EQ(at(render(e.bytes()), 50, 50), want);
    }
}

TEST(MetafilePlay, ClippingRectanglesRegionsAndMetaRegion)
{
    {
        Emf e;
        // Intersect with 10..50, then exclude 20..30: the ink box is the intersection, and the
        // excluded square inside it stays background.
        e.rec(30, {10, 10, 50, 50}).rec(29, {20, 20, 30, 30});
        redFill(e).rectangle(0, 0, 100, 100);
        QImage img = render(e.bytes());
        EXPECT_EQ(inkBox(img), QRect(QPoint(10, 10), QPoint(49, 49)));
        EXPECT_EQ(at(img, 25, 25), Background) << "excluded";
        EXPECT_EQ(at(img, 45, 45), Red);
    }
    {
        // Region data: two rectangles in device pixels, then a reset by RGN_COPY without data.
        std::vector<uint8_t> body;
        put32(body, 32 + 32);
        put32(body, 5);
        // A region header of 32 bytes holding two rectangles, (0,0)-(10,10) and (90,90)-(100,100).
        // Only the two corner squares take the red fill.
        for (int v : {32, 1, 2, 32, 0, 0, 100, 100, 0, 0, 10, 10, 90, 90, 100, 100})
            put32(body, uint32_t(v));
        Emf e;
        e.raw(75, body);
        redFill(e).rectangle(0, 0, 100, 100);
        // A copy that carries no region data clears the clip, so the blue square in the middle is
        // drawn whole.
        e.rec(75, {0, 5}).solidBrush(2, rgb(0, 0, 255)).select(2).rectangle(40, 40, 60, 60);
        QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 5, 5), Red);
        EXPECT_EQ(at(img, 95, 95), Red);
        EXPECT_EQ(at(img, 30, 30), Background);
        EXPECT_EQ(at(img, 50, 50), Blue) << "clip reset by a copy without region data";
    }
    {
        // The meta region survives a reset of the clip region.
        Emf e;
        // The left half becomes the meta region before the clip is reset, so the fill still stops
        // at x 50.
        e.rec(30, {0, 0, 50, 100}).rec(28, {}).rec(75, {0, 5});
        redFill(e).rectangle(0, 0, 100, 100);
        QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 25, 50), Red);
        EXPECT_EQ(at(img, 75, 50), Background);
    }
}

TEST(MetafilePlay, PathsFillStrokeAndClip)
{
    {
        Emf e;
        redFill(e);
        // A closed square from (10,10) to (90,90), filled as a path: the centre is red and the
        // corner outside it is not.
        e.rec(59, {}).rec(27, {10, 10}).rec(54, {90, 10}).rec(54, {90, 90}).rec(54, {10, 90}).rec(61, {});
        e.rec(60, {}).rec(62, {0, 0, 0, 0});
        QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 50, 50), Red);
        EXPECT_EQ(at(img, 5, 5), Background);
    }
    {
        // Nothing is drawn while the path is being recorded.
        Emf e;
        redFill(e).rec(59, {}).rectangle(0, 0, 100, 100).rec(60, {});
        EXPECT_EQ(at(render(e.bytes()), 50, 50), Background);
    }
    {
        // A triangle path as clip region.
        Emf e;
        // The triangle (0,0), (100,0), (0,100) holds points with x + y < 100. (20,20) lies inside
        // it and (80,80) outside.
        e.rec(59, {}).rec(27, {0, 0}).rec(54, {100, 0}).rec(54, {0, 100}).rec(61, {}).rec(60, {}).rec(67, {5});
        redFill(e).rectangle(0, 0, 100, 100);
        QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 20, 20), Red);
        EXPECT_EQ(at(img, 80, 80), Background);
    }
}

TEST(MetafilePlay, StretchedBitmapKeepsRowOrder)
{
    std::vector<uint8_t> dib = dib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    std::vector<uint8_t> body;
    // 18 fields of 4 bytes make 72, and with the 8-byte record header the bitmap header starts at
    // offset 80. It is 40 bytes long, so the pixels start at 120. The 2x2 source is stretched over
    // 100x100, so each pixel fills a 50-pixel quadrant.
    for (int v : {0, 0, 99, 99, 0, 0, 0, 0, 2, 2, 80, 40, 120, int(dib.size()) - 40, 0, 0x00CC0020, 100, 100})
        put32(body, uint32_t(v));
    body.insert(body.end(), dib.begin(), dib.begin() + 40);
    body.insert(body.end(), dib.begin() + 40, dib.end());
    Emf e;
    e.raw(81, body);
    QImage img = render(e.bytes());
    EXPECT_EQ(at(img, 10, 10), Red);
    EXPECT_EQ(at(img, 90, 10), Green);
    EXPECT_EQ(at(img, 10, 90), Blue);
    EXPECT_EQ(at(img, 90, 90), White);
}

TEST(MetafilePlay, WindowsMetafileObjectTableReusesTheLowestFreeSlot)
{
    // Brushes red (slot 0), green (slot 1); delete slot 0; blue takes slot 0.
    Wmf w(0, 0, 100, 100, 96);
    w.window(0, 0, 100, 100);
    w.brush(rgb(255, 0, 0)).brush(rgb(0, 255, 0)).rec(0x01F0, {0}).brush(rgb(0, 0, 255));
    // Blue refilled slot 0 and green holds slot 1, so the null pen goes to slot 2.
    w.rec(0x02FA, {5, 0, 0, 0, 0}); // null pen, slot 2
    // Rectangle parameters run in reverse order, bottom and right first: this is the square
    // 10..60, probed at 30.
    w.rec(0x012D, {2}).rec(0x012D, {0}).rec(0x041B, {60, 60, 10, 10});
    w.rec(0x012D, {1}).rec(0x041B, {100, 100, 70, 70});
    QImage img = render(w.bytes());
    EXPECT_EQ(at(img, 30, 30), Blue);
    EXPECT_EQ(at(img, 85, 85), Green);
}

TEST(MetafilePlay, WindowsMetafileWindowMapsOntoTheBox)
{
    // Window 1000 x 1000 units onto a 100 x 100 picture; a polygon and a region clip.
    Wmf w(0, 0, 100, 100, 96);
    w.window(0, 0, 1000, 1000);
    w.brush(rgb(255, 0, 0)).rec(0x02FA, {5, 0, 0, 0, 0}).rec(0x012D, {0}).rec(0x012D, {1});
    // Region: one scan 0..500 high, x 0..500.
    w.rec(0x06FF, {0, 6, 0, 0, 0, 1, 1, 0, 0, 500, 500, 2, 0, 500, 0, 500, 2});
    // The region took the next free slot, 2, after the brush in 0 and the null pen in 1.
    w.rec(0x012C, {2});
    w.rec(0x0324, {4, 0, 0, 1000, 0, 1000, 1000, 0, 1000});
    QImage img = render(w.bytes());
    EXPECT_EQ(at(img, 25, 25), Red);
    EXPECT_EQ(at(img, 75, 75), Background);
    EXPECT_EQ(at(img, 75, 25), Background);
}

TEST(MetafilePlay, TextSitsOnItsReferencePoint)
{
    auto textRecord = [](Emf& e, int x, int y, const std::u16string& s) {
        std::vector<uint8_t> body;
        for (int v : {0, 0, 0, 0, 1, 0, 0, x, y, int(s.size()), 76, 0, 0, 0, -1, -1, 0})
            put32(body, uint32_t(v));
        for (char16_t c : s)
            put16(body, c);
        e.raw(84, body);
    };
    std::vector<uint8_t> font;
    for (int v : {1, -20, 0, 0, 0, 400, 0})
        put32(font, uint32_t(v));
    for (char16_t c : std::u16string(u"Arial"))
        put16(font, c);
    // Pads the object index and the 92-byte font structure with zeros, which ends the face name. A
    // height of -20 asks for a 20-unit character height.
    font.resize(4 + 92, 0);

    struct Case {
        const char* what;
        int align;
        QPoint ref;
    };
    for (const Case& c : {Case{"left top", 0, QPoint(10, 10)}, Case{"right baseline", 2 | 24, QPoint(90, 60)},
                          Case{"centre bottom", 6 | 8, QPoint(50, 90)}}) {
        SCOPED_TRACE(c.what);
        Emf e;
        e.raw(82, font).select(1).rec(18, {1}).rec(24, {0}).rec(22, {c.align});
        textRecord(e, c.ref.x(), c.ref.y(), u"HHH");
        QRect ink = inkBox(render(e.bytes()));
        ASSERT_FALSE(ink.isEmpty());
        // With a 20-pixel character height, the capital H's ink is expected to stand between 10
        // and 18 pixels tall.
        EXPECT_GE(ink.height(), 10);
        EXPECT_LE(ink.height(), 18);
        // Bits 2 and 4 choose the horizontal anchor: 0 left, 2 right, 6 centre.
        if ((c.align & 6) == 0)
            EXPECT_NEAR(ink.left(), c.ref.x(), 3);
        else if ((c.align & 6) == 2)
            EXPECT_NEAR(ink.right(), c.ref.x(), 3);
        else
            EXPECT_NEAR(ink.center().x(), c.ref.x(), 3);
        // Bits 8 and 16 choose the vertical anchor: 0 top, 24 baseline, 8 bottom. At bottom, the
        // descent puts the ink at least 2 pixels above the reference point.
        if ((c.align & 24) == 0)
            EXPECT_NEAR(ink.top(), c.ref.y() + 3, 3); // below the top of the cell by the internal leading
        else if ((c.align & 24) == 24)
            EXPECT_NEAR(ink.bottom(), c.ref.y(), 2);
        else
            EXPECT_LT(ink.bottom(), c.ref.y() - 2); // the descent stays below the letters
    }
}
