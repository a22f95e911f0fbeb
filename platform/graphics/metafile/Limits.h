#pragma once
// Bounds that keep hostile pictures cheap, shared by the converter and the player.
#include <QTransform>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace kelpora::mf {

// Nested SaveDC levels kept; deeper saves are dropped, and a RestoreDC that
// names one of them restores nothing. The converter keeps its page state to
// the same depth, so both agree on which save a RestoreDC reaches.
constexpr size_t MaxSaveDepth = 1024;

// The one rule for numbers the player keeps or maps with: finite, and within
// MaxMagnitude either way. A transform element beyond it sends coordinates
// past what the rasteriser handles in fixed point; no sensible picture comes
// near it.
constexpr double MaxMagnitude = 1e9;

// Widest pen drawn, in destination pixels: Qt refuses wider pens, and nothing
// sensible is that wide anyway.
constexpr double MaxPenWidth = 32000;

// Device pixels a shape with its pen may reach across before it is cut to a
// box around the destination: the rasteriser walks every scanline each edge
// spans, so a few thousand edges of a stroke millions of pixels wide take
// minutes, though almost all of it falls outside the picture.
constexpr double MaxRasterExtent = 1 << 16;

inline bool usableForDrawing(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v) || std::abs(v) > MaxMagnitude)
            return false;
    return true;
}

inline bool usableForDrawing(const QTransform& t)
{
    return usableForDrawing({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()});
}

} // namespace kelpora::mf
