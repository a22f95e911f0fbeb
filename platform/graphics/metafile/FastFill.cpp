#include "metafile/FastFill.h"
#include <QPaintDevice>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelpora::mf {

namespace {

// One non-horizontal edge in device pixels, top end first.
struct Edge {
    double x0, y0, x1, y1;
    int dir;   // +1 downwards in the path's own order, -1 upwards
};

// Rows are filled in bands so the crossing counts never need more than
// this many cells, whatever the picture's size.
constexpr qint64 MaxBandCells = 8LL << 20;

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

} // namespace

bool isHugePath(const QPainterPath& path, const QTransform& toDevice)
{
    // Below these the painter is quick whatever the shape.
    constexpr int MinElements = 2000;
    constexpr double MinCrossings = 1.5e6;
    const int n = path.elementCount();
    if (n < MinElements)
        return false;
    double crossings = 0;
    double prevY = toDevice.map(QPointF(path.elementAt(0))).y();
    for (int i = 1; i < n; ++i) {
        const double y = toDevice.map(QPointF(path.elementAt(i))).y();
        crossings += std::abs(y - prevY);
        prevY = y;
    }
    return crossings >= MinCrossings || !std::isfinite(crossings);
}

bool fillHugePath(QPainter& p, const QPainterPath& path, const std::atomic<bool>* cancel)
{
    if (!p.device())
        return false;
    const QTransform t = p.transform();
    if (t.type() > QTransform::TxRotate || !t.isInvertible())
        return false;

    // The pixels that can change: the device, cut by the clip.
    QRect area(0, 0, p.device()->width(), p.device()->height());
    if (p.hasClipping())
        area &= (t.mapRect(p.clipBoundingRect()) & QRectF(area)).toAlignedRect();
    const QRectF bounds = t.mapRect(path.controlPointRect());
    if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.right()) || !std::isfinite(bounds.top())
        || !std::isfinite(bounds.bottom()))
        return true;
    // Cut in floating point first: bounds far off the device don't fit an int.
    area &= (bounds.adjusted(-1, -1, 1, 1) & QRectF(area)).toAlignedRect();
    if (area.isEmpty())
        return true;

    std::vector<Edge> edges;
    edges.reserve(static_cast<size_t>(path.elementCount()));
    for (const QPolygonF& poly : path.toSubpathPolygons(t)) {
        if (cancelled(cancel))
            return true;
        const qsizetype n = poly.size();
        for (qsizetype i = 0; i < n && n > 1; ++i) {
            // Every subpath is closed for filling.
            const QPointF a = poly[i], b = poly[(i + 1) % n];
            if (a.y() == b.y() || !std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x())
                || !std::isfinite(b.y()))
                continue;
            if (a.y() < b.y())
                edges.push_back({a.x(), a.y(), b.x(), b.y(), 1});
            else
                edges.push_back({b.x(), b.y(), a.x(), a.y(), -1});
        }
    }

    const bool winding = path.fillRule() == Qt::WindingFill;
    const int width = area.width();
    // One counter per pixel plus one past the right edge: a crossing at
    // column c changes the winding of every pixel from c on.
    const qint64 stride = qint64(width) + 1;
    const int bandRows = static_cast<int>(std::clamp<qint64>(MaxBandCells / stride, 1, area.height()));
    std::vector<int32_t> cells(static_cast<size_t>(stride * bandRows));
    std::vector<QRect> spans;

    p.save();
    p.setTransform(QTransform());
    p.setPen(Qt::NoPen);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int bandTop = area.top(); bandTop <= area.bottom(); bandTop += bandRows) {
        if (cancelled(cancel))
            break;
        const int rows = std::min(bandRows, area.bottom() + 1 - bandTop);
        std::fill(cells.begin(), cells.end(), 0);
        const double bandY0 = bandTop + 0.5, bandY1 = bandTop + rows - 0.5;
        for (size_t i = 0; i < edges.size(); ++i) {
            if (i % 65536 == 0 && cancelled(cancel))
                break;
            const Edge& e = edges[i];
            // Pixel centres y + 0.5 with y0 <= centre < y1.
            if (e.y1 <= bandY0 - 1e-9 || e.y0 > bandY1)
                continue;
            const double first = std::max(std::ceil(e.y0 - 0.5), double(bandTop));
            const double last = std::min(std::ceil(e.y1 - 0.5) - 1, double(bandTop + rows - 1));
            if (first > last)
                continue;
            const double slope = (e.x1 - e.x0) / (e.y1 - e.y0);
            double x = e.x0 + (first + 0.5 - e.y0) * slope;
            for (int y = int(first); y <= int(last); ++y, x += slope) {
                // The pixel whose centre lies right of the crossing is inside.
                // Steep slopes over far coordinates may leave no number.
                const double c = std::ceil(x - 0.5) - area.left();
                const qint64 col = !(c >= 0) ? 0 : (c > width ? width : qint64(c));
                cells[size_t((y - bandTop) * stride + col)] += e.dir;
            }
        }
        spans.clear();
        for (int r = 0; r < rows; ++r) {
            const int32_t* row = &cells[size_t(r * stride)];
            int32_t count = 0;
            int start = -1;
            for (int x = 0; x <= width; ++x) {
                count += row[x];
                const bool inside = x < width && (winding ? count != 0 : (count & 1) != 0);
                if (inside && start < 0) {
                    start = x;
                } else if (!inside && start >= 0) {
                    spans.emplace_back(area.left() + start, bandTop + r, x - start, 1);
                    start = -1;
                }
            }
        }
        if (!spans.empty())
            p.drawRects(spans.data(), int(spans.size()));
    }
    p.restore();
    return true;
}

} // namespace kelpora::mf
