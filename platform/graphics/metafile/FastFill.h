#pragma once
// Filling paths with very many edges. The painter's own rasteriser slows
// down far more than linearly on a self-intersecting path of 10^5..10^6
// points (it subdivides its cell buffer again and again); this one costs
// one step per edge and scan line crossed plus one per pixel, and can be
// cancelled between bands of rows.
#include <QPainter>
#include <QPainterPath>
#include <atomic>

namespace kelpora::mf {

// True for a path whose edges, mapped by toDevice, cross so many scan lines
// that the painter's rasteriser bogs down: thousands of elements sweeping
// up and down the picture, as random or self-intersecting shapes do. An
// outline of the same size that goes round once is not huge.
bool isHugePath(const QPainterPath& path, const QTransform& toDevice);

// Fills `path` (in the painter's current coordinates) with the painter's
// brush, composition mode and clip, sampling each device pixel at its
// centre under the path's fill rule, without antialiasing. Curves are
// flattened first. Returns false when the painter's transform is not a
// plain mapping to device pixels (the caller then draws it as usual), true
// once done or cancelled (*cancel set).
bool fillHugePath(QPainter& p, const QPainterPath& path, const std::atomic<bool>* cancel);

} // namespace kelpora::mf
