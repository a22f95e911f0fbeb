#pragma once
// Small picture files made by the window tests, through the shared writers.
#include "BitmapFiles.h"
#include "MetafileFiles.h"
#include <QByteArray>
#include <QColor>
#include <vector>

namespace testsupport {

inline QByteArray toByteArray(const testbuild::Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// A 24-bit bottom-up bitmap filled with one colour, or painted by fn(x, y).
template <class Fn>
QByteArray bmp24(int w, int h, Fn colourAt)
{
    return toByteArray(testbuild::buildBmp(testbuild::rgb24(w, h, [&](int x, int y) {
        return uint32_t(QColor(colourAt(x, y)).rgb() & 0xFFFFFF);
    })));
}

inline QByteArray bmp24(int w, int h, QColor c)
{
    return bmp24(w, h, [c](int, int) { return c; });
}

// An icon file with one 32-bit image per (size, colour), fully opaque but
// for a transparent top-left pixel.
inline QByteArray icon32(const std::vector<std::pair<int, QColor>>& images)
{
    std::vector<testbuild::IconImageSpec> specs;
    for (const auto& [s, c] : images) {
        std::vector<std::vector<uint32_t>> rows;
        for (int y = s - 1; y >= 0; --y) {
            rows.emplace_back();
            for (int x = 0; x < s; ++x) {
                const bool clear = x == 0 && y == 0;
                rows.back().push_back((c.rgb() & 0xFFFFFF) | (clear ? 0u : 0xFF000000u));
            }
        }
        const testbuild::Bytes mask(size_t((s + 31) / 32 * 4 * s), 0);
        specs.push_back({uint8_t(s), uint8_t(s), 0, 32,
                         testbuild::iconDib(s, s, 32, {}, testbuild::packRows(32, rows), mask)});
    }
    return toByteArray(testbuild::buildIco(1, specs));
}

// A placeable Windows metafile, 1440 units an inch, box w x h units, holding
// one red rectangle over the whole box.
inline QByteArray redRectangleWmf(int w, int h)
{
    testbuild::Wmf wmf(0, 0, w, h, 1440);
    wmf.rec(0x020B, {0, 0})                   // SetWindowOrg
        .rec(0x020C, {h, w})                  // SetWindowExt
        .rec(0x02FC, {0, 0x00FF, 0x0000, 0})  // CreateBrushIndirect: solid red
        .rec(0x012D, {0})                     // SelectObject
        .rec(0x041B, {h, w, 0, 0});           // Rectangle
    return toByteArray(wmf.bytes());
}

} // namespace testsupport
