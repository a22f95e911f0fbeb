// EMF+ records played from small files built here: what each record draws,
// which part of a file plays, and what hostile records come to.
#include "EmfPlusFiles.h"
#include "EmfPlusSamples.h"
#include "MetafileBuilders.h"
#include <QBuffer>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace mftest;

namespace {

// Red, Blue and Green are the opaque colours that pixels are read back as. The Argb constants are
// the same colours as the 32-bit values written into records, with 0xFF in the top byte.
const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), Green = qRgb(0, 255, 0);
constexpr uint32_t RedArgb = 0xFFFF0000, BlueArgb = 0xFF0000FF, GreenArgb = 0xFF00FF00;

// Object kinds, passed as the first argument of e.object.
enum : uint8_t { Brush = 1, Pen = 2, Path = 3, Region = 4, Image = 5, Font = 6, Format = 7 };
// Record types, passed as the first argument of e.rec.
enum : uint16_t {
    Clear = 0x4009, FillRects = 0x400A, DrawRects = 0x400B, FillPolygon = 0x400C, DrawLines = 0x400D,
    FillEllipse = 0x400E, DrawEllipse = 0x400F, FillPie = 0x4010, DrawArc = 0x4012, FillRegion = 0x4013,
    FillPath = 0x4014, DrawPath = 0x4015, FillClosedCurve = 0x4016, DrawCurve = 0x4018, DrawBeziers = 0x4019,
    DrawImage = 0x401A, DrawImagePoints = 0x401B, DrawString = 0x401C, SetCompositingMode = 0x4023,
    Save = 0x4025, Restore = 0x4026, BeginContainer = 0x4027, EndContainer = 0x4029, Multiply = 0x402C,
    Translate = 0x402D, Scale = 0x402E, Rotate = 0x402F, SetPage = 0x4030, ResetClip = 0x4031,
    SetClipRect = 0x4032, SetClipPath = 0x4033, SetClipRegion = 0x4034, OffsetClip = 0x4035,
    DrawDriverString = 0x4036, GetDC = 0x4004,
};
// Single-bit values OR'd into a record's 16-bit flags. In these tests the low byte of the same
// word carries an object id, as in S | 5 naming path 5.
constexpr uint16_t S = 0x8000, C = 0x4000, P = 0x0800, Append = 0x2000;
// Puts a clip combine mode into the flags' second byte. For example, combine(2) | 2 gives 0x0202:
// mode 2 and object id 2.
uint16_t combine(int mode) { return uint16_t(mode << 8); }

// Encodes an image as PNG in memory and returns its bytes. The PNG serves a compressed image
// object and, after patching, the oversized-header case.
Bytes pngOf(const QImage& img)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return Bytes(out.begin(), out.end());
}

// Counts exact matches over the rectangle, with bounds inclusive: QRect(0, 0, 80, 80) has right()
// 79, so 6400 pixels are visited. There is no tolerance, so blended edge pixels do not count.
int countColour(const QImage& img, QRgb colour, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += at(img, x, y) == colour;
    return n;
}

// One expected pixel: a position in the rendered image and the colour it should show.
struct Lit {
    QPoint where;
    QRgb colour;
};

// A named drawing step, run against a fresh EmfPlus, with the pixels it should light or leave as
// background. It is shared by the table-driven tests.
struct Case {
    const char* what;
    std::function<void(EmfPlus&)> draw;
    std::vector<Lit> lit;
};

} // namespace

TEST(EmfPlusPlay, RecordsLightTheirPixels)
{
    // Cases that use this helper capture it by copy ([=]), so each lambda keeps its own.
    const auto redPen = [](float width) { return plusPen(width, RedArgb); };
    const Case cases[] = {
        {"fill rects, colour in the record", [](EmfPlus& e) { e.fillRect(RedArgb, 20, 20, 20, 20); },
         {{{30, 30}, Red}, {{45, 30}, Background}, {{19, 30}, Background}}},
        {"fill rects, brush object, two rectangles", [](EmfPlus& e) {
             // Flags of 1 without S, and a first word of 1, name brush 1. The S cases put an ARGB
             // colour in that word instead. Two rectangles follow, at (0, 0) and (50, 50), each 10
             // square.
             e.object(Brush, 1, plusSolidBrush(BlueArgb));
             e.rec(FillRects, 1, PlusData().u32(1).u32(2).rect(0, 0, 10, 10).rect(50, 50, 10, 10));
         }, {{{5, 5}, Blue}, {{55, 55}, Blue}, {{30, 30}, Background}}},
        {"fill rects, 16-bit rectangles", [](EmfPlus& e) {
             // The four 16-bit values make one rectangle: x 60, y 10, width 30, height 20. It
             // covers x 60–89 and y 10–29, so (70, 20) lies inside and (50, 20) lies left of it.
             e.rec(FillRects, S | C, PlusData().u32(RedArgb).u32(1).u16(60).u16(10).u16(30).u16(20));
         }, {{{70, 20}, Red}, {{50, 20}, Background}}},
        {"fill polygon", [](EmfPlus& e) {
             // The three float points form a right triangle with its corner at (10, 10). The point
             // (80, 80) lies past the edge from (90, 10) to (10, 90).
             e.rec(FillPolygon, S, PlusData().u32(GreenArgb).u32(3).f(10).f(10).f(90).f(10).f(10).f(90));
         }, {{{20, 20}, Green}, {{80, 80}, Background}}},
        {"fill polygon, relative points", [](EmfPlus& e) {
             // (10,10), then +80 across (two bytes), then -80 across and +80 down.
             e.rec(FillPolygon, S | P, PlusData().u32(GreenArgb).u32(3).u8(10).u8(10).u8(0x80).u8(80).u8(0)
                                            .u8(0xFF).u8(0xB0).u8(0x80).u8(80).pad());
         }, {{{20, 20}, Green}, {{80, 80}, Background}}},
        {"fill ellipse", [](EmfPlus& e) { e.rec(FillEllipse, S, PlusData().u32(RedArgb).rect(10, 10, 80, 80)); },
         {{{50, 50}, Red}, {{12, 12}, Background}}},
        {"fill pie, a quarter clockwise from three o'clock", [](EmfPlus& e) {
             // The pie starts at 0° and sweeps 90°. With y growing downward, that runs from three
             // o'clock to six, the lower-right quarter. So (65, 65) is red, and (65, 35) in the
             // upper right stays background.
             e.rec(FillPie, S, PlusData().u32(RedArgb).f(0).f(90).rect(10, 10, 80, 80));
         }, {{{65, 65}, Red}, {{35, 35}, Background}, {{65, 35}, Background}}},
        {"draw lines with a wide pen", [=](EmfPlus& e) {
             // A width of 6 about y = 50 covers rows 47 to 53, so (50, 52) is inked and (50, 58)
             // is not.
             e.object(Pen, 2, redPen(6));
             e.rec(DrawLines, 2, PlusData().u32(2).f(10).f(50).f(90).f(50));
         }, {{{50, 50}, Red}, {{50, 52}, Red}, {{50, 58}, Background}}},
        {"draw rects", [=](EmfPlus& e) {
             e.object(Pen, 0, redPen(4));
             // A 4-wide pen on the left edge at x = 20 inks (20, 50). The inside at (50, 50) stays
             // empty because DrawRects only strokes.
             e.rec(DrawRects, 0, PlusData().u32(1).rect(20, 20, 60, 60));
         }, {{{20, 50}, Red}, {{50, 50}, Background}}},
        {"draw ellipse", [=](EmfPlus& e) {
             e.object(Pen, 0, redPen(4));
             // (50, 10) is the top of the ellipse's outline; the centre is left unfilled.
             e.rec(DrawEllipse, 0, PlusData().rect(10, 10, 80, 80));
         }, {{{50, 10}, Red}, {{50, 50}, Background}}},
        {"draw arc, the lower half", [=](EmfPlus& e) {
             e.object(Pen, 0, redPen(4));
             // Sweeping 180° from 0° passes six o'clock, the bottom at y = 90. So (50, 89) is on
             // the arc and the top at (50, 11) is not.
             e.rec(DrawArc, 0, PlusData().f(0).f(180).rect(10, 10, 80, 80));
         }, {{{50, 89}, Red}, {{50, 11}, Background}}},
        {"fill path object", [](EmfPlus& e) {
             // The path is a square from 20 to 80. S puts the fill colour in the data, and the 5
             // in the flags names this path.
             e.object(Path, 5, plusPath({{20, 20}, {80, 20}, {80, 80}, {20, 80}}));
             e.rec(FillPath, S | 5, PlusData().u32(BlueArgb));
         }, {{{50, 50}, Blue}, {{10, 10}, Background}}},
        {"draw path with a bezier", [=](EmfPlus& e) {
             // These four points make one cubic from (10, 90) to (90, 90), pulled toward (10, 10)
             // and (90, 10). At its middle, y = (90 + 3·10 + 3·10 + 90) / 8 = 30, which is why
             // (50, 30) is checked.
             e.object(Path, 5, plusPath({{10, 90}, {10, 10}, {90, 10}, {90, 90}}, {0, 3, 3, 3}));
             e.object(Pen, 1, redPen(4));
             // Without S, the flags' 5 names the path and the data's single word names pen 1.
             e.rec(DrawPath, 5, PlusData().u32(1));
         }, {{{50, 30}, Red}, {{50, 60}, Background}}},
        {"fill region", [](EmfPlus& e) {
             // The region covers the lower half of the picture, y 50 to 100.
             e.object(Region, 3, plusRectRegion(0, 50, 100, 50));
             e.rec(FillRegion, S | 3, PlusData().u32(GreenArgb));
         }, {{{50, 75}, Green}, {{50, 25}, Background}}},
        {"fill closed curve", [](EmfPlus& e) {
             // Tension 0.5 through a diamond about (50, 50). The curve bulges out past the
             // diamond's edges but stays far from the corner (5, 5).
             e.rec(FillClosedCurve, S, PlusData().u32(RedArgb).f(0.5f).u32(4).f(50).f(10).f(90).f(50).f(50).f(90).f(10).f(50));
         }, {{{50, 50}, Red}, {{5, 5}, Background}}},
        {"draw curve through its points", [=](EmfPlus& e) {
             e.object(Pen, 0, redPen(4));
             // The curve is drawn through (10, 50), (50, 20) and (90, 50), so it passes (50, 20)
             // itself, which is the red probe.
             e.rec(DrawCurve, 0, PlusData().f(0.5f).u32(0).u32(2).u32(3).f(10).f(50).f(50).f(20).f(90).f(50));
         }, {{{50, 20}, Red}, {{50, 60}, Background}}},
        {"draw beziers", [=](EmfPlus& e) {
             e.object(Pen, 0, redPen(4));
             // The four points lie on y = 50, so the cubic is a straight stroke, and (50, 70) is
             // well clear of it.
             e.rec(DrawBeziers, 0, PlusData().u32(4).f(10).f(50).f(30).f(50).f(70).f(50).f(90).f(50));
         }, {{{50, 50}, Red}, {{50, 70}, Background}}},
        {"linear gradient from red to blue", [](EmfPlus& e) {
             e.object(Brush, 1, plusLinearGradient(0, 0, 100, 100, RedArgb, BlueArgb));
             // The expected colours are those of a blend running along x over the 100-wide
             // rectangle. At x = 1, about 1% of the way along, red is 255·0.99 ≈ 252 and blue
             // about 2. At x = 98 the mix is reversed.
             e.rec(FillRects, 1, PlusData().u32(1).u32(1).rect(0, 0, 100, 100));
         }, {{{1, 50}, qRgb(252, 0, 2)}, {{98, 50}, qRgb(4, 0, 250)}}},
        {"clear", [](EmfPlus& e) { e.rec(Clear, 0, PlusData().u32(GreenArgb)); },
         {{{1, 1}, Green}, {{98, 98}, Green}}},
        {"source copy writes the colour's alpha too", [](EmfPlus& e) {
             // Mode 1 in the flags, with no data, makes the next fill replace pixels instead of
             // blending with them.
             e.rec(SetCompositingMode, 1, {});
             // Blending a zero-alpha colour would leave the background. Replacing writes zero
             // channels, which the RGB-only check reads as black. (75, 75), outside the fill,
             // keeps the background.
             e.fillRect(0x00000000, 0, 0, 50, 50);
         }, {{{25, 25}, qRgb(0, 0, 0)}, {{75, 75}, Background}}},
    };
    for (const Case& c : cases) {
        // The trace labels any failure with the case name. Each case gets a fresh EmfPlus, so no
        // object, transform or mode carries over to the next case.
        SCOPED_TRACE(c.what);
        EmfPlus e;
        c.draw(e);
        const QImage img = render(e.bytes());
        for (const Lit& l : c.lit) {
            const QRgb got = at(img, l.where.x(), l.where.y());
            // This check sums the absolute red, green and blue differences and allows at most 12.
            // Alpha is not compared, and slight edge blending passes.
            EXPECT_LE(std::abs(qRed(got) - qRed(l.colour)) + std::abs(qGreen(got) - qGreen(l.colour))
                          + std::abs(qBlue(got) - qBlue(l.colour)),
                      12)
                << "at " << l.where.x() << "," << l.where.y() << " got " << std::hex << got;
        }
    }
}

TEST(EmfPlusPlay, HatchesPensAndCaps)
{
    {
        SCOPED_TRACE("a cross hatch shows both its colours");
        EmfPlus e;
        e.object(Brush, 1, plusHatchBrush(4, RedArgb, BlueArgb));
        e.rec(FillRects, 1, PlusData().u32(1).u32(1).rect(0, 0, 100, 100));
        const QImage img = render(e.bytes());
        // Both counts run over the same 6400 pixels at the top left. Red above 500 and blue above
        // 3000 require both hatch colours to show, with blue taking the larger share.
        const int red = countColour(img, Red, QRect(0, 0, 80, 80)), blue = countColour(img, Blue, QRect(0, 0, 80, 80));
        EXPECT_GT(red, 500);
        EXPECT_GT(blue, 3000);
    }
    const struct {
        const char* what;
        // The pen flags tell which optional fields follow in penData; each entry keeps the two
        // together.
        uint32_t penFlags;
        PlusData penData;
        // Bounds on the red pixels in the 100-pixel row at y = 50. A solid line would light about
        // all 100 of them.
        int minRed, maxRed;
    } dashes[] = {
        {"a dashed pen leaves gaps", 0x20, PlusData().u32(1), 40, 90}, // LineStyleDash
        {"dash lengths without a line style dash the line", 0x100, PlusData().u32(2).f(3).f(1), 60, 90},
    };
    for (const auto& d : dashes) {
        SCOPED_TRACE(d.what);
        EmfPlus e;
        // penData is placed after the flags inside the pen object, so each entry's flags and data
        // travel together.
        e.object(Pen, 0, plusPen(4, RedArgb, d.penFlags, d.penData));
        e.rec(DrawLines, 0, PlusData().u32(2).f(0).f(50).f(100).f(50));
        // The line spans the whole picture at y = 50. For the 3-on, 1-off dash that leaves about
        // 75 of the 100 row pixels red, inside 60 to 90.
        const int red = countColour(render(e.bytes()), Red, QRect(0, 50, 100, 1));
        EXPECT_GT(red, d.minRed);
        EXPECT_LT(red, d.maxRed);
    }
    {
        SCOPED_TRACE("a thin pen in a world shrunk a millionfold, the picture reduced");
        // The floor width comes to more world units than a pen may have.
        EmfPlus e;
        e.rec(0x401E, 0x09, {}); // smoothing on, as such lines fade
        // Scaling the world by 1e-6 maps the line's 0 to 100e6 onto 0 to 100 picture units.
        e.setWorld(1e-6f, 0, 0, 1e-6f, 0, 0);
        e.object(Pen, 0, plusPen(1, RedArgb));
        e.rec(DrawLines, 0, PlusData().u32(2).f(0).f(50e6f).f(100e6f).f(50e6f));
        // At 30×30 output, y = 50 of 100 lands on row 15. More than 25 of those 30 pixels must
        // differ from the background, faint or not.
        const QImage img = render(e.bytes(), QSize(30, 30));
        int inked = 0;
        for (int x = 0; x < 30; ++x)
            inked += (img.pixel(x, 15) & 0xFFFFFF) != (Background & 0xFFFFFF);
        EXPECT_GT(inked, 25);
    }
    {
        SCOPED_TRACE("a pen of no width draws a pixel-wide line");
        EmfPlus e;
        e.object(Pen, 0, plusPen(0, RedArgb));
        // A line at y = 50.5 centres on pixel row 50, so more than 90 of that row's 100 pixels
        // must be pure red.
        e.rec(DrawLines, 0, PlusData().u32(2).f(0).f(50.5f).f(100).f(50.5f));
        const QImage img = render(e.bytes());
        EXPECT_GT(countColour(img, Red, QRect(0, 50, 100, 1)), 90);
        // QRect(0, 45, 100, 4) covers rows 45 to 48, which must hold no red at all.
        EXPECT_EQ(countColour(img, Red, QRect(0, 45, 100, 4)), 0);
    }
    // Both runs must give the same pixels. With copying on, the gap must still keep the
    // background, because the stripes are all the pen paints.
    for (bool copying : {false, true}) {
        SCOPED_TRACE(copying ? "a compound pen, copying" : "a compound pen");
        // Two stripes at the pen's edges and a gap in the middle; copying
        // replaces what the stripes cover and leaves the gap alone.
        EmfPlus e;
        if (copying)
            e.rec(SetCompositingMode, 1, {});
        // A width of 30 about y = 50 spans 35 to 65. The fractions 0, 0.3, 0.7 and 1 make stripes
        // at 35–44 and 56–65, so y = 40 and 60 are red, 50 falls in the gap and 25 lies outside
        // the pen.
        e.object(Pen, 0, plusPen(30, RedArgb, 0x400, PlusData().u32(4).f(0).f(0.3f).f(0.7f).f(1))); // compound line
        e.rec(DrawLines, 0, PlusData().u32(2).f(10).f(50).f(90).f(50));
        const QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 50, 40), Red);
        EXPECT_EQ(at(img, 50, 60), Red);
        EXPECT_EQ(at(img, 50, 50), Background);
        EXPECT_EQ(at(img, 50, 25), Background);
    }
    {
        SCOPED_TRACE("an arrow anchor at the end of a line");
        EmfPlus e;
        e.object(Pen, 0, plusPen(4, RedArgb, 0x04, PlusData().u32(0x14))); // end cap: arrow anchor
        e.rec(DrawLines, 0, PlusData().u32(2).f(10).f(50).f(70).f(50));
        const QImage img = render(e.bytes());
        // The line ends at x = 70, and a 4-wide pen reaches only to y = 52, so red at (66, 54) can
        // come only from the arrow. (30, 55), beside the middle of the line, stays background.
        EXPECT_EQ(at(img, 66, 54), Red) << "the arrow is wider than the line";
        EXPECT_EQ(at(img, 30, 55), Background);
    }
}

// Path gradients: the colour runs from the centre straight out to the
// boundary, so it follows the boundary's shape, and each boundary point may
// carry a colour of its own. The fill stops at the boundary.
TEST(EmfPlusPlay, PathGradientsFollowTheirBoundary)
{
    // Builds a path-gradient brush object. It writes the version, the value 3, two zero words, the
    // centre colour and point, then the counted surround colours and the counted boundary points.
    // The first zero word sits at byte 8.
    auto gradient = [](uint32_t centre, QPointF at, const std::vector<uint32_t>& surround,
                       const std::vector<QPointF>& boundary) {
        PlusData d;
        d.u32(kPlusVersion).u32(3).u32(0).u32(0).u32(centre).f(float(at.x())).f(float(at.y()));
        d.u32(uint32_t(surround.size()));
        for (uint32_t c : surround)
            d.u32(c);
        d.u32(uint32_t(boundary.size()));
        for (QPointF p : boundary)
            d.f(float(p.x())).f(float(p.y()));
        return Bytes(d);
    };
    // Allows 24 per channel, looser than the other tests, since gradient colours shift with the
    // exact sampling position.
    auto near = [](QRgb got, int r, int g, int b) {
        return std::abs(qRed(got) - r) <= 24 && std::abs(qGreen(got) - g) <= 24 && std::abs(qBlue(got) - b) <= 24;
    };
    {
        SCOPED_TRACE("each corner of a square in its own colour");
        EmfPlus e;
        // The corners are red, green, blue and yellow clockwise from the top left, with black at
        // the centre. Probes 2 to 3 pixels in from each corner should read nearly that corner's
        // colour, hence 240.
        e.object(Brush, 1, gradient(0xFF000000, {50, 50}, {RedArgb, GreenArgb, BlueArgb, 0xFFFFFF00},
                                    {{10, 10}, {90, 10}, {90, 90}, {10, 90}}));
        e.rec(FillRects, 1, PlusData().u32(1).u32(1).rect(0, 0, 100, 100));
        const QImage img = render(e.bytes());
        EXPECT_TRUE(near(at(img, 12, 12), 240, 0, 0)) << std::hex << at(img, 12, 12);
        EXPECT_TRUE(near(at(img, 87, 12), 0, 240, 0)) << std::hex << at(img, 87, 12);
        EXPECT_TRUE(near(at(img, 87, 87), 0, 0, 240)) << std::hex << at(img, 87, 87);
        EXPECT_TRUE(near(at(img, 12, 87), 240, 240, 0)) << std::hex << at(img, 12, 87);
        EXPECT_TRUE(near(at(img, 50, 50), 0, 0, 0)) << std::hex << at(img, 50, 50);
        // (5, 50) lies left of the boundary at x = 10, so it stays background even though the
        // filled rectangle covers it.
        EXPECT_EQ(at(img, 5, 50), Background);
    }
    {
        SCOPED_TRACE("preset colours take the place of the points' own");
        Bytes g = gradient(0xFF000000, {50, 50}, {RedArgb, GreenArgb, BlueArgb, 0xFFFFFF00},
                           {{10, 10}, {90, 10}, {90, 90}, {10, 90}});
        // The word at byte 8 is the first zero the lambda writes. Setting it to 4 and appending
        // the block (count 2, positions 0 and 1, magenta twice) makes every point of the blend
        // magenta, centre and corners alike.
        patch32(g, 8, 0x04);
        const Bytes preset = PlusData().u32(2).f(0).f(1).u32(0xFFFF00FF).u32(0xFFFF00FF);
        g.insert(g.end(), preset.begin(), preset.end());
        EmfPlus e;
        e.object(Brush, 1, g);
        e.rec(FillRects, 1, PlusData().u32(1).u32(1).rect(0, 0, 100, 100));
        const QImage img = render(e.bytes());
        for (QPoint p : {QPoint(12, 12), QPoint(87, 87), QPoint(50, 50)})
            EXPECT_TRUE(near(at(img, p.x(), p.y()), 255, 0, 255)) << std::hex << at(img, p.x(), p.y());
    }
    {
        SCOPED_TRACE("halfway out to the edge of a triangle, halfway to its colour");
        EmfPlus e;
        // The single surround colour serves all three boundary points.
        e.object(Brush, 1, gradient(0xFF000000, {50, 70}, {RedArgb}, {{10, 90}, {90, 90}, {50, 10}}));
        e.rec(FillRects, 1, PlusData().u32(1).u32(1).rect(0, 0, 100, 100));
        const QImage img = render(e.bytes());
        // The centre is at y = 70 and the bottom edge at y = 90, so y = 80 is halfway out and half
        // red, about 128. Upward, the apex is at y = 10, and y = 40 is again halfway along that
        // 60-unit run.
        EXPECT_TRUE(near(at(img, 50, 80), 128, 0, 0)) << std::hex << at(img, 50, 80);
        EXPECT_TRUE(near(at(img, 50, 40), 128, 0, 0)) << std::hex << at(img, 50, 40);
        // (15, 20) lies outside the triangle's left edge, so the fill must not reach it.
        EXPECT_EQ(at(img, 15, 20), Background);
    }
}

TEST(EmfPlusPlay, TransformsStatesAndPageUnits)
{
    const Case cases[] = {
        {"translate, then scale prepended", [](EmfPlus& e) {
             e.rec(Translate, 0, PlusData().f(50).f(0));
             e.rec(Scale, 0, PlusData().f(2).f(2)); // applied before the translation
             // A point p lands at 2p + (50, 0). The 10-square becomes x 50–70, y 0–20, so (65, 15)
             // is red and x = 45 and x = 75 fall on either side.
             e.fillRect(RedArgb, 0, 0, 10, 10);
         }, {{{65, 15}, Red}, {{45, 15}, Background}, {{75, 15}, Background}}},
        {"scale appended scales the translation too", [](EmfPlus& e) {
             e.rec(Translate, 0, PlusData().f(20).f(0));
             // With Append, the scale acts after the translation: 2·(p + (20, 0)) puts the square
             // at x 40–60, y 0–20. (50, 10) is red and (30, 10) is empty.
             e.rec(Scale, Append, PlusData().f(2).f(2));
             e.fillRect(RedArgb, 0, 0, 10, 10);
         }, {{{50, 10}, Red}, {{30, 10}, Background}}},
        {"rotate a quarter turn", [](EmfPlus& e) {
             e.rec(Translate, 0, PlusData().f(50).f(50));
             // The rotation acts first, taking (x, y) to (−y, x), and then the shift by (50, 50)
             // applies. The 40×10 rectangle becomes x 40–50, y 50–90.
             e.rec(Rotate, 0, PlusData().f(90));
             e.fillRect(RedArgb, 0, 0, 40, 10); // now runs downwards, left of x = 50
         }, {{{45, 80}, Red}, {{80, 55}, Background}}},
        {"multiply by a matrix", [](EmfPlus& e) {
             // The first four floats are the identity and the last two a shift of (60, 60), so the
             // 20-square moves to 60–80.
             e.rec(Multiply, 0, PlusData().f(1).f(0).f(0).f(1).f(60).f(60));
             e.fillRect(RedArgb, 0, 0, 20, 20);
         }, {{{70, 70}, Red}, {{10, 10}, Background}}},
        {"restore takes back the transform of its save", [](EmfPlus& e) {
             // The same id, 7, ties Restore to this Save. The translation between them is dropped,
             // so the square is drawn at the origin.
             e.rec(Save, 0, PlusData().u32(7));
             e.rec(Translate, 0, PlusData().f(50).f(50));
             e.rec(Restore, 0, PlusData().u32(7));
             e.fillRect(RedArgb, 0, 0, 20, 20);
         }, {{{10, 10}, Red}, {{60, 60}, Background}}},
        {"a container maps its source onto its destination", [](EmfPlus& e) {
             // The destination (50, 50, 50, 50) over the source (0, 0, 10, 10) means a scale of 5
             // and a shift of 50, so the 5-square covers 50–75. The last word, 1, is the id that
             // EndContainer names.
             e.rec(BeginContainer, 2, PlusData().rect(50, 50, 50, 50).rect(0, 0, 10, 10).u32(1));
             e.fillRect(RedArgb, 0, 0, 5, 5); // a quarter of the container
             e.rec(EndContainer, 0, PlusData().u32(1));
             // After EndContainer the transform is the identity again, so blue covers 0–10.
             e.fillRect(BlueArgb, 0, 0, 10, 10);
         }, {{{60, 60}, Red}, {{90, 90}, Background}, {{5, 5}, Blue}}},
        {"page in millimetres: ten pixels each", [](EmfPlus& e) {
             // Ten pixels a millimetre means the square from 1 mm to 3 mm covers pixels 10 to 30.
             // So (20, 20) is red, and 5 and 35 fall outside it.
             e.rec(SetPage, 6, PlusData().f(1));
             e.fillRect(RedArgb, 1, 1, 2, 2);
         }, {{{20, 20}, Red}, {{5, 5}, Background}, {{35, 35}, Background}}},
        {"coordinates in the billions scaled down to the page", [](EmfPlus& e) {
             // As charts measured in English metric units store them: the
             // clip and the shape lie far past any device number, the world
             // transform brings them onto the picture.
             e.setWorld(1e-8f, 0, 0, 1e-8f, 0, 0);
             // At 1e-8, the clip becomes x 10–50, y 10–90 and the fill x 20–80, y 20–80. Their
             // overlap is x 20–50, y 20–80. (30, 50) is red, (70, 50) lies past the clip and (30,
             // 15) lies above the fill.
             e.rec(SetClipRect, 0, PlusData().rect(1e9f, 1e9f, 4e9f, 8e9f));
             e.fillRect(RedArgb, 2e9f, 2e9f, 6e9f, 6e9f);
         }, {{{30, 50}, Red}, {{70, 50}, Background}, {{30, 15}, Background}}},
        {"page in points with a scale", [](EmfPlus& e) {
             e.rec(SetPage, 3, PlusData().f(0.5f)); // 254 dpi: a point is 3.53 pixels, half of it 1.76
             // 40 points × 0.5 × 3.53 ≈ 70.6 pixels, so the square's edge falls between the probes
             // at 60 and 75.
             e.fillRect(RedArgb, 0, 0, 40, 40);
         }, {{{60, 60}, Red}, {{75, 75}, Background}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmfPlus e;
        c.draw(e);
        const QImage img = render(e.bytes());
        for (const Lit& l : c.lit)
            EXPECT_EQ(at(img, l.where.x(), l.where.y()), l.colour) << "at " << l.where.x() << "," << l.where.y();
    }
}

TEST(EmfPlusPlay, Clipping)
{
    const Case cases[] = {
        {"clip rect", [](EmfPlus& e) {
             // Only x below 50 can be painted, so the full-picture fill stops at the clip's right
             // edge.
             e.rec(SetClipRect, combine(0), PlusData().rect(0, 0, 50, 100));
             e.fillRect(RedArgb, 0, 0, 100, 100);
         }, {{{25, 50}, Red}, {{75, 50}, Background}}},
        {"clip rect intersected, then excluded", [](EmfPlus& e) {
             e.rec(SetClipRect, combine(0), PlusData().rect(0, 0, 50, 100));
             e.rec(SetClipRect, combine(1), PlusData().rect(0, 0, 100, 50));
             // Mode 1 cuts the left half down to the top half, leaving the 0–50 square. Mode 4
             // then takes out the 10-square at the origin, so (5, 5) is empty while (25, 25) is
             // red.
             e.rec(SetClipRect, combine(4), PlusData().rect(0, 0, 10, 10));
             e.fillRect(RedArgb, 0, 0, 100, 100);
         }, {{{25, 25}, Red}, {{5, 5}, Background}, {{25, 75}, Background}, {{75, 25}, Background}}},
        {"clip path, union with a region", [](EmfPlus& e) {
             e.object(Path, 1, plusPath({{0, 0}, {20, 0}, {20, 20}, {0, 20}}));
             e.object(Region, 2, plusRectRegion(80, 80, 20, 20));
             e.rec(SetClipPath, combine(0) | 1, {});
             // Path 1 (the 0–20 square) is joined with region 2 (the 80–100 square). That gives
             // two separate red squares with (50, 50) empty between them.
             e.rec(SetClipRegion, combine(2) | 2, {});
             e.fillRect(RedArgb, 0, 0, 100, 100);
         }, {{{10, 10}, Red}, {{90, 90}, Red}, {{50, 50}, Background}}},
        {"offset clip, then reset", [](EmfPlus& e) {
             e.rec(SetClipRect, combine(0), PlusData().rect(0, 0, 20, 20));
             // The offset moves the clip from 0–20 to 50–70, so the full-picture fill shows only
             // there.
             e.rec(OffsetClip, 0, PlusData().f(50).f(50));
             e.fillRect(RedArgb, 0, 0, 100, 100);
             e.rec(ResetClip, 0, {});
             // After ResetClip nothing clips, so the blue square at x 0–10, y 90–100 shows whole.
             e.fillRect(BlueArgb, 0, 90, 10, 10);
         }, {{{60, 60}, Red}, {{10, 10}, Background}, {{5, 95}, Blue}}},
        {"a container's clip bounds its drawing and ends with it", [](EmfPlus& e) {
             e.rec(SetClipRect, combine(0), PlusData().rect(0, 0, 50, 50));
             e.rec(0x4028, 0, PlusData().u32(3)); // begin container, no parameters
             // Inside the container the clip cannot grow past the outer 0–50 square, so red stops
             // at x = 50 and (75, 10) stays empty.
             e.rec(SetClipRect, combine(0), PlusData().rect(0, 0, 100, 100));
             e.fillRect(RedArgb, 0, 0, 100, 100);
             e.rec(EndContainer, 0, PlusData().u32(3));
             // Ending the container brings back the 0–50 clip. Blue from 40 shows only in 40–50:
             // (45, 45) is blue and (75, 75) is empty.
             e.fillRect(BlueArgb, 40, 40, 60, 60);
         }, {{{10, 10}, Red}, {{75, 10}, Background}, {{45, 45}, Blue}, {{75, 75}, Background}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmfPlus e;
        c.draw(e);
        const QImage img = render(e.bytes());
        for (const Lit& l : c.lit)
            EXPECT_EQ(at(img, l.where.x(), l.where.y()), l.colour) << "at " << l.where.x() << "," << l.where.y();
    }
}

TEST(EmfPlusPlay, ImagesOfEveryKind)
{
    // Two pixels: red on the left, blue on the right, stretched over the picture.
    const Bytes raw = plusBitmapImage(2, 1, {0xFFFF0000, 0xFF0000FF});
    // The same two pixels as a QImage, for encoding as PNG.
    QImage small(2, 1, QImage::Format_RGB32);
    small.setPixel(0, 0, Red);
    small.setPixel(1, 0, Blue);
    Emf inner;
    // Left half red (0–50) and right half blue (50–100) in a 100-unit metafile, with no pen
    // outline.
    inner.solidBrush(1, rgb(255, 0, 0)).select(1).nullPen().rectangle(0, 0, 50, 100);
    inner.solidBrush(2, rgb(0, 0, 255)).select(2).rectangle(50, 0, 100, 100);
    // Four encodings of one picture, red on the left and blue on the right. Each must draw the
    // same pixels by both draw records.
    const std::pair<const char*, Bytes> images[] = {
        {"raw ARGB pixels", raw},
        {"PNG stream", plusCompressedImage(pngOf(small))},
        {"BMP stream", plusCompressedImage(buildBmp(rgb24(2, 1, [](int x, int) { return x ? 0x0000FFu : 0xFF0000u; })))},
        {"nested metafile", plusMetafileImage(inner.bytes())},
    };
    for (const auto& [what, image] : images) {
        for (bool points : {false, true}) {
            SCOPED_TRACE(std::string(what) + (points ? ", by three points" : ", into a rectangle"));
            EmfPlus e;
            e.object(Image, 4, image);
            e.rec(0x4002 + 0, 0, {}); // an end of EMF+ mid-way changes nothing drawn
            const PlusData src = PlusData().u32(0xFFFFFFFF).u32(2);
            const bool metafile = std::string(what) == "nested metafile";
            // The source rectangle is the whole image: 2×1 pixels, or the 100×100 units the inner
            // metafile draws in.
            const float w = metafile ? 100 : 2, h = metafile ? 100 : 1;
            // The points (10, 10), (90, 10) and (10, 90) span the same 80-square as the rectangle
            // form.
            if (points)
                e.rec(DrawImagePoints, 4,
                      PlusData().bytes(src).rect(0, 0, w, h).u32(3).f(10).f(10).f(90).f(10).f(10).f(90));
            else
                e.rec(DrawImage, 4, PlusData().bytes(src).rect(0, 0, w, h).rect(10, 10, 80, 80));
            const QImage img = render(e.bytes());
            // Stretched over 80 pixels, each source pixel is 40 wide: x 10–50 is red and x 50–90
            // is blue. (5, 50) lies outside the destination.
            EXPECT_EQ(at(img, 20, 50), Red);
            EXPECT_EQ(at(img, 80, 50), Blue);
            EXPECT_EQ(at(img, 5, 50), Background);
        }
    }
}

// A placeable Windows metafile in an image object, stored as the format
// describes it and as writers store it: the placeable header padded to 24
// bytes, and the size field counting the metafile without that header.
TEST(EmfPlusPlay, PlaceableMetafileImagesAsWritersStoreThem)
{
    Wmf w(0, 0, 100, 100, 96);
    w.window(0, 0, 100, 100);
    w.brush(rgb(255, 0, 0)).brush(rgb(0, 0, 255)).rec(0x02FA, {5, 0, 0, 0, 0}); // slots 0, 1; null pen in 2
    w.rec(0x012D, {2}).rec(0x012D, {0}).rec(0x041B, {100, 50, 0, 0});
    w.rec(0x012D, {1}).rec(0x041B, {100, 100, 0, 50});
    const Bytes wmf = w.bytes();
    // The length of the placeable header as Wmf writes it, shown by the copy below.
    constexpr size_t PlaceableSize = 22;
    // The padded form is the header, then two zero bytes, then the rest. It is 2 bytes longer, and
    // the metafile proper starts at byte 24.
    Bytes padded(wmf.begin(), wmf.begin() + PlaceableSize);
    padded.insert(padded.end(), {0, 0});
    padded.insert(padded.end(), wmf.begin() + PlaceableSize, wmf.end());
    struct Stored {
        const char* what;
        Bytes data;
        uint32_t sizeField;
    };
    // With N = wmf.size(), the size fields are N, N − 22, N − 22 and N + 2. Each combination must
    // still be found and played.
    const Stored layouts[] = {
        {"22-byte header, whole size", wmf, uint32_t(wmf.size())},
        {"22-byte header, size without it", wmf, uint32_t(wmf.size() - PlaceableSize)},
        {"padded header, size without it", padded, uint32_t(padded.size() - PlaceableSize - 2)},
        {"padded header, whole size", padded, uint32_t(padded.size())},
    };
    for (const auto& [what, data, sizeField] : layouts) {
        SCOPED_TRACE(what);
        EmfPlus e;
        // The size field under test goes just before the metafile bytes.
        e.object(Image, 4, PlusData().u32(kPlusVersion).u32(2).u32(2).u32(sizeField).bytes(data).pad());
        e.rec(DrawImage, 4, PlusData().u32(0xFFFFFFFF).u32(2).rect(0, 0, 100, 100).rect(10, 10, 80, 80));
        const QImage img = render(e.bytes());
        // The placeable picture must show red on its left and blue on its right, like the other
        // image kinds.
        EXPECT_EQ(at(img, 20, 50), Red);
        EXPECT_EQ(at(img, 80, 50), Blue);
        EXPECT_EQ(at(img, 5, 50), Background);
    }
}

TEST(EmfPlusPlay, TextLandsInItsLayout)
{
    for (bool driver : {false, true}) {
        SCOPED_TRACE(driver ? "glyph run of characters" : "string in a rectangle");
        EmfPlus e;
        // Font object 1 has size 20. Format object 2 is used only by DrawString.
        e.object(Font, 1, plusFont(20, 2, u"Arial"));
        e.object(Format, 2, plusStringFormat(0, 1, 1)); // centred both ways
        const std::u16string text = u"HHHH";
        PlusData d;
        if (driver) {
            // S | 1 puts the colour in the data and names font 1. After the count come the glyphs,
            // then one position for each glyph.
            d.u32(RedArgb).u32(1).u32(0).u32(uint32_t(text.size()));
            for (char16_t ch : text)
                d.u16(ch);
            for (size_t i = 0; i < text.size(); ++i)
                d.f(30.0f + 12 * float(i)).f(60);
            e.rec(DrawDriverString, S | 1, d);
        } else {
            // The record holds format 2, the length, and then the layout (0, 40, 100, 30), which
            // spans y 40 to 70. The checks use those rows as bounds.
            d.u32(RedArgb).u32(2).u32(uint32_t(text.size())).rect(0, 40, 100, 30);
            for (char16_t ch : text)
                d.u16(ch);
            e.rec(DrawString, S | 1, d.pad());
        }
        const QImage img = render(e.bytes());
        const QRect ink = inkBox(img);
        ASSERT_FALSE(ink.isEmpty());
        // The ink must stay within the layout's rows, be centred within 12 pixels of x = 50 and be
        // more than 8 tall. An empty or misplaced text fails.
        EXPECT_GE(ink.top(), 40);
        EXPECT_LE(ink.bottom(), 70);
        EXPECT_LE(std::abs(ink.center().x() - 50), 12) << ink.center().x();
        EXPECT_GT(ink.height(), 8);
    }
}

// A dual file's GDI part draws blue at the left, its EMF+ part red at the right.
TEST(EmfPlusPlay, WhichPartPlays)
{
    // Draws a blue 20-square with no outline through GDI records into the given Emf, from x = left
    // and y 40 to 60.
    auto gdiBlue = [](Emf& g, int left) { g.solidBrush(9, rgb(0, 0, 255)).select(9).nullPen().rectangle(left, 40, left + 20, 60); };
    {
        SCOPED_TRACE("dual: the EMF+ records draw, the GDI copy does not");
        // true makes a dual file, whose GDI picture is reached through e.gdi().
        EmfPlus e(true);
        gdiBlue(e.gdi(), 0);
        e.fillRect(RedArgb, 80, 40, 20, 20);
        const QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 90, 50), Red);
        // The GDI blue at x 0–20 must not show when the EMF+ part plays.
        EXPECT_EQ(at(img, 10, 50), Background);
    }
    {
        SCOPED_TRACE("GDI records after a GetDC draw, up to the next EMF+ record");
        EmfPlus e(true);
        e.rec(GetDC, 0, {});
        gdiBlue(e.gdi(), 0);
        e.fillRect(RedArgb, 80, 40, 20, 20);
        // This blue comes after the EMF+ fill, past the span the GetDC opened, so (50, 50) stays
        // empty.
        gdiBlue(e.gdi(), 40);
        const QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 10, 50), Blue);
        EXPECT_EQ(at(img, 90, 50), Red);
        EXPECT_EQ(at(img, 50, 50), Background);
    }
    {
        SCOPED_TRACE("a broken EMF+ part leaves the GDI part to draw");
        EmfPlus e(true);
        gdiBlue(e.gdi(), 0);
        // Flags of 7 and a first word of 7, with no S bit, name brush 7, which no object record
        // made.
        e.rec(FillRects, 7, PlusData().u32(7).u32(1).rect(80, 40, 20, 20)); // brush 7 never made
        const QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 10, 50), Blue);
        EXPECT_EQ(at(img, 90, 50), Background);
    }
    {
        SCOPED_TRACE("EMF+ drawing put into a GDI picture: both draw");
        Emf g;
        gdiBlue(g, 0);
        Bytes plus = EmfPlus().fillRect(RedArgb, 80, 40, 20, 20).bytes();
        // The EMF+ file's comment records, appended after the GDI drawing.
        size_t off = get32(plus.data() + 4);
        // Walks the records: size at +4 and payload from +8. The walk stops at the first record
        // not of type 70, the comment type, or when fewer than 8 bytes remain.
        while (off + 8 <= plus.size() && get32(plus.data() + off) == 70) {
            const uint32_t size = get32(plus.data() + off + 4);
            // The 8-byte type and size are left off the copied bytes, so only the payload is
            // passed to g.raw.
            g.raw(70, Bytes(plus.begin() + long(off) + 8, plus.begin() + long(off + size)));
            off += size;
        }
        const QImage img = render(g.bytes());
        EXPECT_EQ(at(img, 10, 50), Blue);
        EXPECT_EQ(at(img, 90, 50), Red);
    }
}

TEST(EmfPlusPlay, ObjectsContinuedOverSeveralRecords)
{
    const Bytes path = plusPath({{20, 20}, {80, 20}, {80, 80}, {20, 80}});
    {
        SCOPED_TRACE("reassembled within their total");
        EmfPlus e;
        // The path's bytes are split into 16-byte pieces over several records. The fill works only
        // if the pieces are joined back in order.
        e.continuedObject(Path, 1, path, 16);
        e.rec(FillPath, S | 1, PlusData().u32(RedArgb));
        EXPECT_EQ(at(render(e.bytes()), 50, 50), Red);
    }
    // The announced total is 8 bytes short, 100 bytes over, or 0x7FFFFFFF. Each must fail the EMF+
    // part so that the GDI blue plays instead.
    for (uint32_t lie : {uint32_t(path.size() - 8), uint32_t(path.size() + 100), 0x7FFFFFFFu}) {
        SCOPED_TRACE("a total that lies: " + std::to_string(lie));
        EmfPlus e(true);
        e.gdi().solidBrush(9, rgb(0, 0, 255)).select(9).nullPen().rectangle(0, 0, 10, 10);
        // lie is passed as the total the continued records announce, while the real bytes stay
        // those of the path.
        e.continuedObject(Path, 1, path, 16, lie);
        e.rec(FillPath, S | 1, PlusData().u32(RedArgb));
        const QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 5, 5), Blue) << "the file falls back to its GDI part";
        EXPECT_EQ(at(img, 50, 50), Background);
    }
}

// Each hostile record either is skipped or sends the file back to its GDI
// part (blue at the top left); nothing else is drawn, and playing is quick.
TEST(EmfPlusRobustness, HostileRecords)
{
    // A one-pixel PNG whose header claims 100000 x 100000 pixels.
    Bytes bomb = pngOf(QImage(1, 1, QImage::Format_RGB32));
    // Bytes 16–19 and 20–23 are the IHDR width and height, stored big-endian, after PNG's 8-byte
    // signature and the chunk's length and type.
    for (size_t at : {16u, 20u})
        for (int i = 0; i < 4; ++i)
            bomb[at + size_t(i)] = uint8_t((100000u >> (8 * (3 - i))) & 0xFF);
    uint32_t crc = 0xFFFFFFFF; // over the chunk type and data, as PNG sums them
    // Covers bytes 12 to 28: IHDR's 4-byte type and 13 data bytes. The checksum is written
    // big-endian at 29 to 32, so only the size claim is out of scale.
    for (size_t i = 12; i < 29; ++i) {
        crc ^= bomb[i];
        // A bitwise CRC-32 step. The mask is all ones when the low bit is set, so the polynomial
        // is XOR'd in only then.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        bomb[29 + size_t(i)] = uint8_t(crc >> (8 * (3 - i)));
    // Each case plays in a dual file whose GDI part paints blue at 0–10.
    const std::pair<const char*, std::function<void(EmfPlus&)>> cases[] = {
        {"object id past the table", [](EmfPlus& e) { e.object(Brush, 64, plusSolidBrush(RedArgb)); }},
        {"object used before it is made", [](EmfPlus& e) { e.rec(FillPath, S | 3, PlusData().u32(RedArgb)); }},
        {"object of the wrong kind", [](EmfPlus& e) {
             e.object(Brush, 3, plusSolidBrush(RedArgb));
             e.rec(FillPath, S | 3, PlusData().u32(RedArgb));
         }},
        {"count past the record", [](EmfPlus& e) {
             // Claims 1000000 rectangles while the data holds one.
             e.rec(FillRects, S, PlusData().u32(RedArgb).u32(1000000).rect(20, 20, 60, 60));
         }},
        {"record size past its comment", [](EmfPlus& e) {
             Bytes r = EmfPlus::record(FillRects, S, PlusData().u32(RedArgb).u32(1).rect(20, 20, 60, 60));
             // The record's size word at byte 4 now claims 4000 bytes, far past the comment that
             // holds it.
             patch32(r, 4, 4000);
             e.comment({r});
         }},
        {"unknown object kind", [](EmfPlus& e) { e.object(42, 1, plusSolidBrush(RedArgb)); }},
        {"gradient with preset colours but none given", [](EmfPlus& e) {
             Bytes g = plusLinearGradient(0, 0, 100, 100, RedArgb, BlueArgb);
             // The word at byte 8 becomes 4, as in the path-gradient preset case, but no preset
             // block follows.
             patch32(g, 8, 0x04);
             e.object(Brush, 1, g);
             e.rec(FillRects, 1, PlusData().u32(1).u32(1).rect(20, 20, 60, 60));
         }},
        {"pen of absurd width", [](EmfPlus& e) {
             e.object(Pen, 1, plusPen(1e30f, RedArgb));
             e.rec(DrawLines, 1, PlusData().u32(2).f(20).f(50).f(80).f(50));
         }},
        {"image bomb behind a small PNG", [&](EmfPlus& e) { e.object(Image, 1, plusCompressedImage(bomb)); }},
        {"raw bitmap larger than its data", [](EmfPlus& e) {
             Bytes b = plusBitmapImage(1, 1, {RedArgb});
             // 120000 is 30000 × 4. A 30000 × 30000 image at four bytes a pixel would need 3.6
             // billion bytes, while the data holds one pixel.
             patch32(b, 8, 30000);
             patch32(b, 12, 30000);
             patch32(b, 16, 120000);
             e.object(Image, 1, b);
         }},
        {"path with more points than bytes", [](EmfPlus& e) {
             Bytes p = plusPath({{0, 0}, {100, 0}, {100, 100}});
             // The word at byte 4 claims 2^30 points, and only three are present.
             patch32(p, 4, 1u << 30);
             e.object(Path, 1, p);
         }},
    };
    for (const auto& [what, hostile] : cases) {
        SCOPED_TRACE(what);
        EmfPlus e(true);
        e.gdi().solidBrush(9, rgb(0, 0, 255)).select(9).nullPen().rectangle(0, 0, 10, 10);
        hostile(e);
        QElapsedTimer timer;
        timer.start();
        const QImage img = render(e.bytes());
        EXPECT_LT(timer.elapsed(), 2000);
        // The checks require, in every case, the GDI blue at (5, 5), no red anywhere, and play
        // within 2 s.
        EXPECT_EQ(at(img, 5, 5), Blue);
        EXPECT_EQ(countColour(img, Red, QRect(0, 0, 100, 100)), 0);
    }

    // These run in a plain EMF+ file. Each record must be dropped, and the red square drawn after
    // it must still appear.
    const std::pair<const char*, std::function<void(EmfPlus&)>> skipped[] = {
        {"singular transform", [](EmfPlus& e) { e.setWorld(0, 0, 0, 0, 0, 0); }},
        {"transform past any picture", [](EmfPlus& e) { e.setWorld(1e30f, 0, 0, 1e30f, 0, 0); }},
        {"pen a million pixels wide", [](EmfPlus& e) {
             e.object(Pen, 1, plusPen(1e6f, GreenArgb));
             e.rec(DrawLines, 1, PlusData().u32(2).f(-1e5f).f(50).f(1e5f).f(50));
             e.rec(0x402B, 0, {});
         }},
        {"restore of a save never made", [](EmfPlus& e) { e.rec(Restore, 0, PlusData().u32(99)); }},
        {"path gradient whose every edge spans the picture", [](EmfPlus& e) {
             PlusData d;
             // One green surround colour, followed by 4000 boundary points.
             d.u32(kPlusVersion).u32(3).u32(0).u32(0).u32(0xFF000000).f(50).f(50).u32(1).u32(GreenArgb);
             d.u32(4000);
             for (int i = 0; i < 4000; ++i)
                 d.f(float(i) / 40).f(i % 2 ? 100.0f : 0.0f);
             e.object(Brush, 1, d);
             e.rec(FillRects, 1, PlusData().u32(1).u32(1).rect(0, 0, 100, 100));
         }},
        {"clip and shapes at the farthest coordinates, magnified", [](EmfPlus& e) {
             // Magnified by 1e9, the clip's ±5e14 reaches ±5e23 device units, and the offset moves
             // it a further 1e24.
             e.setWorld(1e9f, 0, 0, 1e9f, 0, 0);
             e.rec(SetClipRect, 0, PlusData().rect(-5e14f, -5e14f, 1e15f, 1e15f));
             e.rec(OffsetClip, 0, PlusData().f(1e15f).f(0));
             e.fillRect(GreenArgb, -5e14f, -5e14f, 1e15f, 1e15f);
             e.rec(ResetClip, 0, {});
         }},
    };
    for (const auto& [what, hostile] : skipped) {
        SCOPED_TRACE(what);
        EmfPlus e;
        hostile(e);
        e.rec(0x402B, 0, {}); // reset the world transform
        // The red square lies at 40–60 after the world reset, so (50, 50) shows whether the record
        // before it was dropped.
        e.fillRect(RedArgb, 40, 40, 20, 20);
        QElapsedTimer timer;
        timer.start();
        const QImage img = render(e.bytes());
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(at(img, 50, 50), Red) << "play goes on after the record";
    }
}

// A picture that draws a metafile that draws a metafile ... stops at a
// bounded depth, and one that draws its inner picture many times over at
// every level stops after a bounded number of plays.
TEST(EmfPlusRobustness, NestedMetafilesAreBounded)
{
    // Builds a file that holds inner as metafile image 1 and draws it times times over the whole
    // 100-square.
    auto wrap = [](const Bytes& inner, int times) {
        EmfPlus e;
        e.object(Image, 1, plusMetafileImage(inner));
        for (int i = 0; i < times; ++i)
            e.rec(DrawImage, 1, PlusData().u32(0xFFFFFFFF).u32(2).rect(0, 0, 100, 100).rect(0, 0, 100, 100));
        return e.bytes();
    };
    Bytes deep = EmfPlus().fillRect(RedArgb, 0, 0, 100, 100).bytes();
    // Twelve wraps put the red fill 12 metafile levels down. Background at the centre means play
    // stops before that depth.
    for (int level = 0; level < 12; ++level)
        deep = wrap(deep, 1);
    QImage img = render(deep);
    EXPECT_EQ(at(img, 50, 50), Background) << "the red square lies deeper than any play goes";

    Bytes wide = EmfPlus().fillRect(RedArgb, 0, 0, 100, 100).bytes();
    // Three levels of 40 draws would mean 40³ = 64000 plays of the innermost file. Finishing
    // within 3 s with red at the centre needs the bound to cut plays short while some red still
    // lands.
    for (int level = 0; level < 3; ++level)
        wide = wrap(wide, 40);
    QElapsedTimer timer;
    timer.start();
    img = render(wide);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(at(img, 50, 50), Red);
}

// The sample files draw their EMF+ part whole; cut short at every byte, or
// with any one byte damaged, they stay inside their destination.
TEST(EmfPlusRobustness, SamplesCutOrDamagedStayInTheirPlace)
{
    // QRect(10, 10, 40, 40) covers pixels 10 to 49 of the 60×60 image.
    const QRect dest(10, 10, 40, 40);
    auto play = [&](const Bytes& bytes) {
        QImage img(60, 60, QImage::Format_ARGB32_Premultiplied);
        img.fill(Background);
        // A load that fails draws nothing, which counts as staying in place.
        if (auto m = kelpora::mf::loadMetafile(bytes.data(), bytes.size())) {
            QPainter p(&img);
            kelpora::mf::play(p, *m, dest);
        }
        return img;
    };
    auto inkOutside = [&](const QImage& img) {
        // Any pixel outside dest that differs from the background counts, compared exactly.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (!dest.contains(x, y) && img.pixel(x, y) != Background)
                    return true;
        return false;
    };
    for (const auto& [name, file] : sampleEmfPlusFiles()) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(inkBox(play(file)).isEmpty());
        // Every prefix from 0 bytes to one byte short of the whole is played. ASSERT stops at the
        // first cut that draws outside.
        for (size_t n = 0; n < file.size(); ++n)
            ASSERT_FALSE(inkOutside(play(Bytes(file.begin(), file.begin() + long(n))))) << "cut at " << n;
        for (size_t i = 0; i < file.size(); ++i) {
            Bytes bad = file;
            // XOR with 0xA5 flips four bits, so every damaged byte differs from the original.
            bad[i] ^= 0xA5;
            ASSERT_FALSE(inkOutside(play(bad))) << "damaged at " << i;
        }
    }
}
