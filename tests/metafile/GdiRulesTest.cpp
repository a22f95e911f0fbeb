// The device rules the player shares with the recording system: which pixels
// a shape lights, how mix modes and raster operations combine with what lies
// beneath, palette colours, and where text goes.
#include "MetafileBuilders.h"
#include "metafile/EmfRecords.h"
#include "metafile/FontMapping.h"
#include <QFontInfo>
#include <QRawFont>
#include <gtest/gtest.h>

using namespace mftest;

namespace {

constexpr uint32_t BlackPen = 0x80000007, BlackBrush = 0x80000004;
constexpr uint32_t Pen = 0x3CA55A; // 0x00BBGGRR

QRgb asRgb(uint32_t colorRef) { return qRgb(colorRef & 255, (colorRef >> 8) & 255, (colorRef >> 16) & 255); }

// Truth table look-up, bit by bit: entry (a, b, c) of table for three inputs.
uint32_t truth(uint32_t table, uint32_t a, uint32_t b, uint32_t c, int inputs)
{
    uint32_t out = 0;
    for (int bit = 0; bit < 24; ++bit) {
        const int ia = (a >> bit) & 1, ib = (b >> bit) & 1, ic = (c >> bit) & 1;
        const int index = inputs == 3 ? (ia << 2 | ib << 1 | ic) : (ib << 1 | ic);
        out |= ((table >> index) & 1u) << bit;
    }
    return out;
}

Emf& line(Emf& e, int x0, int y0, int x1, int y1) { return e.rec(27, {x0, y0}).rec(54, {x1, y1}); }

// StretchDIBits of a one-pixel 24-bit bitmap of colour 0xRRGGBB over (l, t, w, h).
Emf& blitPixel(Emf& e, QRect r, uint32_t rgbColour, uint32_t rop)
{
    Bytes dib = dib24(1, 1, {rgbColour});
    Bytes body;
    for (int v : {0, 0, 0, 0, r.left(), r.top(), 0, 0, 1, 1, 80, 40, 120, int(dib.size() - 40), 0, int(rop),
                  r.width(), r.height()})
        put32(body, uint32_t(v));
    body.insert(body.end(), dib.begin(), dib.end());
    return e.raw(81, body);
}

// ExtTextOutW at (x, y) with a spacing array (pairs with ETO_PDY).
Emf& textOut(Emf& e, int x, int y, const std::u16string& s, std::vector<int> dx, uint32_t options = 0,
             int graphicsMode = 1)
{
    Bytes body;
    const uint32_t strBytes = uint32_t((s.size() * 2 + 3) & ~size_t(3));
    for (int v : {0, 0, 0, 0, graphicsMode, 0, 0, x, y, int(s.size()), 76, int(options), 0, 0, 0, 0,
                  dx.empty() ? 0 : int(76 + strBytes)})
        put32(body, uint32_t(v));
    for (char16_t c : s)
        put16(body, c);
    while (body.size() % 4)
        body.push_back(0);
    for (int d : dx)
        put32(body, uint32_t(d));
    return e.raw(84, body);
}

Emf& font(Emf& e, int height, int escapement = 0, const char16_t* face = u"DejaVu Sans")
{
    Bytes body;
    for (int v : {1, height, 0, escapement, escapement, 400})
        put32(body, uint32_t(v));
    for (int i = 0; i < 8; ++i)
        body.push_back(0);
    for (int i = 0; i < 32; ++i)
        put16(body, *face ? *face++ : 0);
    e.raw(82, body);
    return e.select(1);
}

} // namespace

TEST(MetafileGdiRules, ShapesLightThePixelsTheDeviceGridGives)
{
    struct Case {
        const char* what;
        std::function<void(Emf&)> draw;
        QRect ink;
    };
    const Case cases[] = {
        {"a one-pixel line fills one row, its last pixel left out",
         [](Emf& e) { line(e.select(BlackPen), 10, 20, 50, 20); }, QRect(QPoint(10, 20), QPoint(49, 20))},
        {"a vertical line fills one column", [](Emf& e) { line(e.select(BlackPen), 30, 10, 30, 60); },
         QRect(QPoint(30, 10), QPoint(30, 59))},
        {"a rectangle's outline lies on its left..right-1 columns",
         [](Emf& e) { e.select(BlackPen).select(BlackBrush).rectangle(20, 30, 60, 70); },
         QRect(QPoint(20, 30), QPoint(59, 69))},
        {"a rectangle without a pen is one pixel smaller",
         [](Emf& e) { e.nullPen().select(BlackBrush).rectangle(20, 30, 60, 70); }, QRect(QPoint(20, 30), QPoint(58, 68))},
        {"a polygon without a pen fills up to its right edge",
         [](Emf& e) {
             e.nullPen().select(BlackBrush).rec(86, {0, 0, 0, 0, 4, 20 | 30 << 16, 60 | 30 << 16, 60 | 70 << 16,
                                                     20 | 70 << 16});
         },
         QRect(QPoint(20, 30), QPoint(59, 69))},
        {"a polygon's outline takes its right edge too",
         [](Emf& e) {
             e.select(BlackPen).select(BlackBrush).rec(86, {0, 0, 0, 0, 4, 20 | 30 << 16, 60 | 30 << 16,
                                                            60 | 70 << 16, 20 | 70 << 16});
         },
         QRect(QPoint(20, 30), QPoint(60, 70))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emf e;
        c.draw(e);
        const QImage img = render(e.bytes());
        EXPECT_EQ(inkBox(img), c.ink);
        // Crisp: every inked pixel is the pen's or brush's black, none half-covered.
        for (int y = c.ink.top(); y <= c.ink.bottom(); ++y)
            for (int x = c.ink.left(); x <= c.ink.right(); ++x) {
                const QRgb pixel = at(img, x, y);
                EXPECT_TRUE(pixel == Background || pixel == qRgb(0, 0, 0)) << x << "," << y;
            }
    }
}

TEST(MetafileGdiRules, EveryMixModeCombinesThePenWithWhatLiesBeneath)
{
    const uint32_t beneath = Background & 0xFFFFFF, pen = asRgb(Pen) & 0xFFFFFF;
    for (int mode = 1; mode <= 16; ++mode) {
        SCOPED_TRACE(mode);
        Emf e;
        e.rec(38, {1, 0, 0, 0, Pen}).select(1).rec(20, {mode});
        line(e, 10, 50, 90, 50);
        const QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 50, 50) & 0xFFFFFF, truth(uint32_t(mode - 1), 0, pen, beneath, 2));
        EXPECT_EQ(at(img, 50, 51), Background);
    }
}

TEST(MetafileGdiRules, RasterOperationsReadPatternSourceAndDestination)
{
    const uint32_t source = 0x9966CC, brush = asRgb(0x21F00F) & 0xFFFFFF, beneath = Background & 0xFFFFFF;
    const uint32_t rops[] = {0x00CC0020 /* SRCCOPY */, 0x008800C6 /* SRCAND */, 0x00EE0086 /* SRCPAINT */,
                             0x00660046 /* SRCINVERT */, 0x00440328 /* SRCERASE */, 0x00B8074A /* PSDPxax */,
                             0x00E20746 /* DSPDxax */, 0x005A0049 /* PATINVERT */, 0x00550009 /* DSTINVERT */,
                             0x00123456 /* a code no writer names */};
    for (uint32_t rop : rops) {
        SCOPED_TRACE(rop);
        Emf e;
        e.solidBrush(1, 0x21F00F).select(1);
        blitPixel(e, QRect(20, 20, 40, 40), source, rop);
        const QImage img = render(e.bytes());
        EXPECT_EQ(at(img, 40, 40) & 0xFFFFFF, truth(rop >> 16 & 0xFF, brush, source, beneath, 3));
        EXPECT_EQ(at(img, 70, 40), Background);
    }
    // Without a bitmap, a patterned blit.
    Emf e;
    e.solidBrush(1, 0x21F00F).select(1);
    e.rec(76, {0, 0, 0, 0, 20, 20, 40, 40, 0x005A0049, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(at(render(e.bytes()), 40, 40) & 0xFFFFFF, brush ^ beneath);
}

TEST(MetafileGdiRules, PaletteColoursComeFromTheSelectedPalette)
{
    auto entry = [](int r, int g, int b) { return int64_t(r | g << 8 | b << 16); };
    struct Case {
        const char* what;
        std::function<void(Emf&)> setup;
        uint32_t colour; // the brush's colour reference
        QRgb expected;
    };
    const Case cases[] = {
        {"an index into the picture's palette",
         [&](Emf& e) { e.rec(49, {5, 0x0300 | 3 << 16, entry(10, 20, 30), entry(200, 100, 50), 0}).rec(48, {5}); },
         0x01000001, qRgb(200, 100, 50)},
        {"new entries set before the brush is made",
         [&](Emf& e) {
             e.rec(49, {5, 0x0300 | 2 << 16, 0, 0}).rec(48, {5}).rec(50, {5, 1, 1, entry(1, 2, 3)});
         },
         0x01000001, qRgb(1, 2, 3)},
        {"an index past the end takes the first entry",
         [&](Emf& e) { e.rec(49, {5, 0x0300 | 1 << 16, entry(9, 8, 7)}).rec(48, {5}); }, 0x01000040, qRgb(9, 8, 7)},
        {"without a palette, the default one's red", [](Emf&) {}, 0x0100000D, qRgb(255, 0, 0)},
        {"an empty palette leaves the default one", [](Emf& e) { e.rec(49, {5, 0x0300}).rec(48, {5}); }, 0x0100000D,
         qRgb(255, 0, 0)},
        {"a palette-relative RGB is the RGB", [](Emf&) {}, 0x02336699, qRgb(0x99, 0x66, 0x33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emf e;
        c.setup(e);
        e.solidBrush(1, c.colour).select(1).nullPen().rectangle(10, 10, 90, 90);
        EXPECT_EQ(at(render(e.bytes()), 50, 50), c.expected);
    }

    // The same in a Windows metafile: create, select, then an indexed brush.
    Wmf w(0, 0, 100, 100, 96);
    w.window(0, 0, 100, 100);
    w.rec(0x00F7, {0x0300, 2, 0x0A0A, 0x000A, 0x40C0, 0x0080}); // (10,10,10) and (192,64,128)
    w.rec(0x0234, {0});
    w.brush(0x01000001).rec(0x012D, {1});
    w.rec(0x041B, {90, 90, 10, 10});
    EXPECT_EQ(at(render(w.bytes()), 50, 50), qRgb(192, 64, 128));
}

// A Windows metafile's pattern brush of one bit a pixel: as a plain pattern
// its clear bits take the text colour and its set bits the background
// colour; as a device-independent pattern its own two colours.
TEST(MetafileGdiRules, OneBitPatternBrushesTakeTheirColoursByStyle)
{
    constexpr uint16_t BS_PATTERN = 3, BS_DIBPATTERNPT = 6;
    Bytes dib;
    for (uint32_t v : {40u, 8u, 8u})
        put32(dib, v);
    put16(dib, 1), put16(dib, 1);
    for (uint32_t v : {0u, 32u, 0u, 0u, 0u, 0u})
        put32(dib, v);
    put32(dib, 0x0000FF00), put32(dib, 0x00FFFFFF); // green, white
    Bytes core;
    put32(core, 12);
    for (uint16_t v : {8, 8, 1, 1})
        put16(core, v);
    core.insert(core.end(), {0, 0xFF, 0, 0xFF, 0xFF, 0xFF}); // green, white
    for (Bytes* d : {&dib, &core})
        for (int row = 0; row < 8; ++row)
            put32(*d, 0x0F); // the left four pixels clear, the right four set
    const struct {
        const char* what;
        uint16_t style;
        const Bytes& dib;
        QRgb clear, set;
    } cases[] = {
        {"plain pattern", BS_PATTERN, dib, qRgb(255, 0, 0), qRgb(0, 0, 255)},
        {"plain pattern, core header", BS_PATTERN, core, qRgb(255, 0, 0), qRgb(0, 0, 255)},
        {"device-independent pattern", BS_DIBPATTERNPT, dib, qRgb(0, 255, 0), qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Wmf w(0, 0, 100, 100, 96);
        w.window(0, 0, 100, 100);
        Bytes body;
        put16(body, c.style), put16(body, 0);
        body.insert(body.end(), c.dib.begin(), c.dib.end());
        w.recBytes(0x0142, body).rec(0x02FA, {5, 0, 0, 0, 0}).rec(0x012D, {0}).rec(0x012D, {1});
        w.rec(0x0209, {0x00FF, 0}).rec(0x0201, {0, 0x00FF}); // text red, background blue
        w.rec(0x041B, {90, 90, 10, 10});
        const QImage img = render(w.bytes());
        EXPECT_EQ(at(img, 17, 20), c.clear);
        EXPECT_EQ(at(img, 21, 20), c.set);
    }
}

TEST(MetafileGdiRules, SolidHatchStylesTakeTheirColourWhenDrawing)
{
    // Hatch styles past the six patterns fill solid: the brush's own colour,
    // or the text or background colour in force when the shape is drawn.
    constexpr uint32_t brush = 0x112233, text = 0x445566, back = 0x778899;
    const struct {
        uint32_t hatch, expected;
    } cases[] = {{6, brush}, {7, brush}, {8, text}, {9, text}, {10, back}, {11, back}, {12, brush}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hatch);
        Emf e;
        e.rec(39, {1, 2 /* BS_HATCHED */, brush, c.hatch}).select(1).nullPen();
        e.rec(24, {text}).rec(25, {back}).rectangle(10, 10, 90, 90);
        EXPECT_EQ(at(render(e.bytes()), 50, 50), asRgb(c.expected) | 0xFF000000u);
    }
}

TEST(MetafileGdiRules, MonochromeBrushesWithoutAColourTablePaintInTextAndBackground)
{
    // EMR_CREATEMONOBRUSH with DIB_PAL_INDICES: a one-bit pattern and no table.
    Bytes body;
    for (uint32_t v : {1u, 2u /* DIB_PAL_INDICES */, 32u, 40u, 72u, 32u})
        put32(body, v);
    for (uint32_t v : {40u, 8u, 8u})
        put32(body, v);
    put16(body, 1), put16(body, 1);
    for (uint32_t v : {0u, 32u, 0u, 0u, 0u, 0u})
        put32(body, v);
    for (int row = 0; row < 8; ++row)
        put32(body, 0x0F); // the left four pixels clear, the right four set
    Emf e;
    e.raw(93, body).select(1).nullPen();
    e.rec(24, {0x0000FF}).rec(25, {0xFF0000}).rectangle(8, 8, 90, 90); // text red, background blue
    const QImage img = render(e.bytes());
    EXPECT_EQ(at(img, 17, 20), qRgb(255, 0, 0));
    EXPECT_EQ(at(img, 21, 20), qRgb(0, 0, 255));
}

TEST(MetafileGdiRules, ResizedPalettesStayBounded)
{
    Emf e;
    for (int i = 1; i <= 2000; ++i)
        e.rec(49, {i, 0x0300 | 1 << 16, 0}).rec(51, {i, 65535});
    e.rec(48, {2000}).solidBrush(3000, 0x0100FFFF).select(3000).nullPen().rectangle(10, 10, 90, 90);
    e.rec(51, {2000, 0}).rec(50, {2000, 0xFFFFFFF0, 0x7FFFFFFF, 0});
    const QImage img = render(e.bytes());
    EXPECT_NE(inkBox(img), QRect()); // drawn, with whatever entry the bounds left
}

TEST(MetafileGdiRules, TextFollowsSpacingEscapementAndWorldTransform)
{
    const QString family = QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family();
    if (!family.startsWith(u"DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans not installed";
    auto inkOf = [](const std::function<void(Emf&)>& draw) {
        Emf e;
        e.rec(22, {24}).rec(18, {1}); // TA_BASELINE, TRANSPARENT: the glyphs' ink alone
        draw(e);
        return inkBox(render(e.bytes()));
    };
    // ETO_PDY: the second glyph moves 20 units towards the ascent.
    const QRect flat = inkOf([](Emf& e) { textOut(font(e, -16), 20, 60, u"ll", {10, 0, 10, 0}, 0x2000); });
    const QRect raised = inkOf([](Emf& e) { textOut(font(e, -16), 20, 60, u"ll", {10, 20, 10, 0}, 0x2000); });
    EXPECT_EQ(raised.bottom(), flat.bottom());
    EXPECT_NEAR(raised.top(), flat.top() - 20, 1);
    // TA_UPDATECP keeps the vertical move for the next text.
    const QRect second = inkOf([](Emf& e) {
        font(e, -16).rec(22, {25}).rec(27, {20, 60});
        textOut(e, 0, 0, u"l", {10, 30}, 0x2000);
        textOut(e, 0, 0, u"l", {10, 0}, 0x2000);
    });
    EXPECT_NEAR(second.top(), flat.top() - 30, 1);
    // A quarter turn, by escapement or by the world transform, stands the text up.
    const QRect across = inkOf([](Emf& e) { textOut(font(e, -16), 10, 50, u"HHHHH", {}); });
    EXPECT_GT(across.width(), 2 * across.height());
    const QRect up = inkOf([](Emf& e) { textOut(font(e, -16, 900), 50, 90, u"HHHHH", {}); });
    EXPECT_GT(up.height(), 2 * up.width());
    EXPECT_LT(up.bottom(), 91); // read upwards from the reference point
    const QRect turned = inkOf([](Emf& e) {
        e.rec(35, {0, 0x3F800000, 0xBF800000, 0, 0x42480000, 0x42480000}); // 90 degrees about (50, 50)
        textOut(font(e, -16), 0, 0, u"HHHHH", {}, 0, 2);
    });
    EXPECT_GT(turned.height(), 2 * turned.width());
    // With the logical y axis up, the same escapement still reads upwards on the screen.
    const QRect flippedUp = inkOf([](Emf& e) {
        e.rec(17, {8}).rec(9, {100, -100}).rec(10, {0, 100}).rec(11, {100, 100});
        textOut(font(e, -16, 2700), 50, 10, u"HHHHH", {});
    });
    EXPECT_GT(flippedUp.height(), 2 * flippedUp.width());
    EXPECT_GT(flippedUp.top(), 20);
    EXPECT_LE(flippedUp.bottom(), 91);
}

TEST(MetafileGdiRules, FacesResolveThroughTheInstalledFamilies)
{
    using namespace kelpora::mf;
    const ResolvedFace& arial = resolveFace(QStringLiteral("Arial"), 400, false, ANSI_CHARSET);
    EXPECT_EQ(&arial, &resolveFace(QStringLiteral("arial"), 400, false, ANSI_CHARSET)); // cached
    EXPECT_EQ(resolveFace(QStringLiteral("Arial [Monotype]"), 400, false, ANSI_CHARSET).family, arial.family);
    EXPECT_FALSE(arial.family.isEmpty());
    const QFont f = fontForFace(QStringLiteral("Arial"), 30.4, 700, true, ANSI_CHARSET);
    EXPECT_EQ(f.pixelSize(), 30);
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_EQ(fontForFace(QStringLiteral("No Such Face"), 1e12, 99999, false, ANSI_CHARSET).pixelSize(), 20000);

    // A text face that is not installed takes the default face of its pitch
    // and family, never a dingbat family that happens to match a style hint.
    const struct {
        int pitchAndFamily;
        const char* standIn;
    } missing[] = {
        {FF_ROMAN | VARIABLE_PITCH, "Times New Roman"},
        {FF_SWISS | VARIABLE_PITCH, "Arial"},
        {FF_MODERN | FIXED_PITCH, "Courier New"},
        {FF_DECORATIVE | VARIABLE_PITCH, "Arial"},
        {FF_DONTCARE, "Arial"},
    };
    for (const auto& m : missing) {
        const QString got = resolveFace(QStringLiteral("Kelpora Missing Face"), 400, false, ANSI_CHARSET, m.pitchAndFamily).family;
        EXPECT_EQ(got, resolveFace(QString::fromLatin1(m.standIn), 400, false, ANSI_CHARSET).family) << m.pitchAndFamily;
        EXPECT_TRUE(QRawFont::fromFont(QFont(got)).supportsCharacter(QChar(u'A'))) << qPrintable(got);
    }

    // A face's script variant stands for the face.
    EXPECT_EQ(resolveFace(QStringLiteral("Times New Roman CE"), 400, false, EASTEUROPE_CHARSET).family,
              resolveFace(QStringLiteral("Times New Roman"), 400, false, EASTEUROPE_CHARSET).family);

    // Times New Roman, when missing, is drawn with the Times design (its
    // widths and its letter shapes) where one is installed.
    const ResolvedFace& tnr = resolveFace(QStringLiteral("Times New Roman"), 400, true, ANSI_CHARSET);
    if (!tnr.exact) {
        EXPECT_TRUE(QFontInfo(QFont(QStringLiteral("Times"))).family().startsWith(tnr.family)) << qPrintable(tnr.family);
        // ... but keeps Times New Roman's own cell (ascent 0.891, descent
        // 0.216 of the em), which places top-aligned text and sizes cell heights.
        EXPECT_NEAR(tnr.ascent, 0.891, 0.01);
        EXPECT_NEAR(tnr.cellPerEm(), 1.107, 0.01);
    }

    // A symbol face that is not installed is drawn through our tables.
    const ResolvedFace& w2 = resolveFace(QStringLiteral("Wingdings 2"), 400, false, SYMBOL_CHARSET);
    if (!w2.exact) {
        EXPECT_EQ(w2.codes, SymbolCodes::Wingdings2);
        EXPECT_EQ(symbolText(QStringLiteral("P\uF050"), w2.codes), QStringLiteral("\u2713\u2713"));
    }
    const ResolvedFace& symbol = resolveFace(QStringLiteral("Symbol"), 400, false, SYMBOL_CHARSET);
    if (symbol.codes == SymbolCodes::OwnLayout)
        EXPECT_EQ(symbolText(QStringLiteral("\uF061"), symbol.codes), QStringLiteral("a"));
    else
        EXPECT_EQ(symbolText(QStringLiteral("\uF061"), symbol.codes), QStringLiteral("\u03B1"));
}
