// Bitmaps inside records: every depth and compression a blit can carry,
// drawn stretched over the whole picture.
#include "BmpBuilder.h"
#include "MetafileBuilders.h"
#include <gtest/gtest.h>

using namespace mftest;

using codectest::packRows;

TEST(MetafileBitmaps, EveryDepthAndCompressionOfABlit)
{
    const QRgb R = qRgb(255, 0, 0), G = qRgb(0, 255, 0), B = qRgb(0, 0, 255), W = qRgb(255, 255, 255),
               _ = Background;
    const std::vector<uint32_t> rgbw = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    struct Case {
        const char* what;
        DibParts dib;
        QRgb expected[4]; // top left, top right, bottom left, bottom right
    };
    DibShape topDown = dibShape(24);
    topDown.height = -2;
    DibShape os2 = dibShape(24);
    os2.headerSize = 12;
    DibShape topDownRle = dibShape(8, rgbw, 1);
    topDownRle.height = -2;
    const Case cases[] = {
        {"1 bit", dibParts(dibShape(1, {0xFF0000, 0x0000FF}), packRows(1, {{1, 0}, {0, 1}})), {R, B, B, R}},
        {"4 bit", dibParts(dibShape(4, rgbw), packRows(4, {{2, 3}, {0, 1}})), {R, G, B, W}},
        {"8 bit", dibParts(dibShape(8, rgbw), packRows(8, {{2, 3}, {0, 1}})), {R, G, B, W}},
        {"16 bit is 5-5-5", dibParts(dibShape(16), packRows(16, {{0x001F, 0x7FFF}, {0x7C00, 0x03E0}})), {R, G, B, W}},
        {"16 bit-fields 5-6-5", dibParts(dibShape(16, {}, 3, {0xF800, 0x07E0, 0x001F}),
                                         packRows(16, {{0x001F, 0xFFFF}, {0xF800, 0x07E0}})),
         {R, G, B, W}},
        {"24 bit", dibParts(dibShape(24), packRows(24, {{0x0000FF, 0xFFFFFF}, {0xFF0000, 0x00FF00}})), {R, G, B, W}},
        {"24 bit top-down", dibParts(topDown, packRows(24, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}})),
         {R, G, B, W}},
        {"24 bit under an OS/2 header", dibParts(os2, packRows(24, {{0x0000FF, 0xFFFFFF}, {0xFF0000, 0x00FF00}})),
         {R, G, B, W}},
        {"32 bit ignores the fourth byte", dibParts(dibShape(32), packRows(32, {{0x0000FF, 0x00FFFFFF}, {0xFF0000, 0x00FF00}})),
         {R, G, B, W}},
        {"32 bit-fields with blue high", dibParts(dibShape(32, {}, 3, {0x0000FF, 0x00FF00, 0xFF0000}),
                                                  packRows(32, {{0xFF0000, 0xFFFFFF}, {0x0000FF, 0x00FF00}})),
         {R, G, B, W}},
        {"alpha bit-fields draw opaque outside an alpha blend",
         dibParts(dibShape(32, {}, 6, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}),
                  packRows(32, {{0x0000FF, 0xFFFFFF}, {0xFF0000, 0x00FF00}})),
         {R, G, B, W}},
        // Bottom row: blue, white, end of line; top row: red, then the end.
        {"8-bit run-length leaves skipped pixels untouched",
         dibParts(dibShape(8, rgbw, 1), {1, 2, 1, 3, 0, 0, 1, 0, 0, 1}), {R, _, B, W}},
        // Bottom row: a delta past the first pixel, white; top row: red green.
        {"4-bit run-length with a delta", dibParts(dibShape(4, rgbw, 2), {0, 2, 1, 0, 1, 0x33, 0, 0, 2, 0x01, 0, 1}),
         {R, G, _, W}},
        {"top-down run-length is refused", dibParts(topDownRle, {2, 0, 2, 1, 0, 1}), {_, _, _, _}},
        {"short data leaves the missing rows untouched", dibParts(dibShape(24), packRows(24, {{0x0000FF, 0xFFFFFF}})),
         {_, _, B, W}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emf e;
        QImage img = render(stretchDib(e, c.dib).bytes());
        // Near the corners: drawing may smooth where two pixels meet.
        EXPECT_EQ(at(img, 10, 10), c.expected[0]);
        EXPECT_EQ(at(img, 90, 10), c.expected[1]);
        EXPECT_EQ(at(img, 10, 90), c.expected[2]);
        EXPECT_EQ(at(img, 90, 90), c.expected[3]);
    }
}
