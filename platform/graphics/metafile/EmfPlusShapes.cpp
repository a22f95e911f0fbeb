// The EMF+ drawing records: shapes filled and stroked, curves, images and
// the clear record; brushes and pens made into the painter's.
#include "metafile/EmfPlusPlayer.h"
#include "metafile/Limits.h"
#include "metafile/Player.h"
#include <QBitmap>
#include <QPainterPathStroker>
#include <cmath>

namespace kelpora::mf::plus {

namespace {

// Lines drawn thinner than this many pixels would fade out of sight.
constexpr double MinLineWidth = 0.3;

// Points as the record's flags store them: relative, 16-bit or float.
std::optional<std::vector<QPointF>> readPoints(Cursor& c, uint32_t count, uint16_t flags)
{
    const size_t each = (flags & FlagP) ? 2 : (flags & FlagC) ? 4 : 8;
    if (!c.ok() || count > MaxPathPoints || c.remaining() / each < count)
        return std::nullopt;
    std::vector<QPointF> pts;
    pts.reserve(count);
    QPointF last(0, 0);
    for (uint32_t i = 0; i < count && c.ok(); ++i) {
        if (flags & FlagP) {
            auto rel = [&c] {
                const uint8_t b = c.u8();
                if (!(b & 0x80))
                    return (b & 0x40) ? int(b) - 0x80 : int(b);
                const int v = ((b & 0x7F) << 8) | c.u8();
                return (v & 0x4000) ? v - 0x8000 : v;
            };
            const int dx = rel();
            last += QPointF(dx, rel());
            pts.push_back(last);
        } else if (flags & FlagC) {
            const int x = c.i16();
            pts.emplace_back(x, c.i16());
        } else {
            const double x = c.coordinate();
            pts.emplace_back(x, c.coordinate());
        }
    }
    if (!c.ok())
        return std::nullopt;
    return pts;
}

std::optional<QRectF> readRect(Cursor& c, bool compressed)
{
    double v[4];
    for (double& x : v)
        x = compressed ? double(c.i16()) : c.coordinate();
    if (!c.ok())
        return std::nullopt;
    return QRectF(v[0], v[1], v[2], v[3]);
}

// A cardinal spline through the points as cubic segments; closed ones wrap
// around. Only the segments from `first` on, `segments` of them, are kept.
QPainterPath cardinalSpline(const std::vector<QPointF>& p, double tension, bool closed, size_t first,
                            size_t segments)
{
    QPainterPath path;
    const size_t n = p.size();
    if (n < 2)
        return path;
    const double k = std::clamp(tension, 0.0, 10.0) / 3.0;
    auto at = [&](int64_t i) {
        if (closed)
            return p[size_t(((i % int64_t(n)) + int64_t(n)) % int64_t(n))];
        return p[size_t(std::clamp<int64_t>(i, 0, int64_t(n) - 1))];
    };
    const size_t total = closed ? n : n - 1;
    const size_t last = std::min(total, first + segments);
    for (size_t i = first; i < last; ++i) {
        const QPointF p0 = at(int64_t(i)), p1 = at(int64_t(i) + 1);
        const QPointF c1 = p0 + k * (p1 - at(int64_t(i) - 1));
        const QPointF c2 = p1 - k * (at(int64_t(i) + 2) - p0);
        if (i == first)
            path.moveTo(p0);
        path.cubicTo(c1, c2, p1);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// The 8 x 8 hatch patterns, one byte a row, most significant bit leftmost.
const uint8_t kHatches[53][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                                 // horizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},             // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},             // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},             // backward diagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},             // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},             // diagonal cross
    {0x80, 0, 0, 0, 0x08, 0, 0, 0},                               // 5 %
    {0x80, 0, 0x08, 0, 0x80, 0, 0x08, 0},                         // 10 %
    {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0},                         // 20 %
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},             // 25 %
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11},             // 30 %
    {0xAA, 0x55, 0xAA, 0x44, 0xAA, 0x55, 0xAA, 0x11},             // 40 %
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},             // 50 %
    {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55},             // 60 %
    {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB},             // 70 %
    {0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF},             // 75 %
    {0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF},             // 80 %
    {0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF},             // 90 %
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},             // light downward diagonal
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},             // light upward diagonal
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99},             // dark downward diagonal
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},             // dark upward diagonal
    {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83},             // wide downward diagonal
    {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1},             // wide upward diagonal
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},             // light vertical
    {0xFF, 0, 0, 0, 0xFF, 0, 0, 0},                               // light horizontal
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},             // narrow vertical
    {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0},                         // narrow horizontal
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},             // dark vertical
    {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},                         // dark horizontal
    {0x88, 0x44, 0x22, 0x11, 0, 0, 0, 0},                         // dashed downward diagonal
    {0x11, 0x22, 0x44, 0x88, 0, 0, 0, 0},                         // dashed upward diagonal
    {0xF0, 0, 0, 0, 0x0F, 0, 0, 0},                               // dashed horizontal
    {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08},             // dashed vertical
    {0x80, 0x04, 0x40, 0x02, 0x20, 0x01, 0x10, 0x08},             // small confetti
    {0xC6, 0xC0, 0x0C, 0x6C, 0x60, 0x06, 0x36, 0x30},             // large confetti
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},             // zigzag
    {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03},             // wave
    {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81},             // diagonal brick
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},             // horizontal brick
    {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51},             // weave
    {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0},             // plaid
    {0x80, 0x40, 0x80, 0, 0x08, 0x04, 0x08, 0},                   // divot
    {0xAA, 0, 0x80, 0, 0x80, 0, 0x80, 0},                         // dotted grid
    {0x80, 0, 0x22, 0, 0x08, 0, 0x22, 0},                         // dotted diamond
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},             // shingle
    {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99},             // trellis
    {0x3C, 0x42, 0x99, 0xBD, 0xBD, 0x99, 0x42, 0x3C},             // sphere
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},             // small grid
    {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},             // small checker board
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},             // large checker board
    {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01},             // outlined diamond
    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},             // solid diamond
};

QImage hatchTile(uint32_t style, const QColor& fore, const QColor& back)
{
    const uint8_t* rows = kHatches[style < 53 ? style : 0];
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QRgb f = fore.rgba(), b = back.rgba();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, qPremultiply((rows[y] >> (7 - x)) & 1 ? f : b));
    return tile;
}

QColor meanColour(const QImage& tile)
{
    double r = 0, g = 0, b = 0, a = 0;
    const int n = tile.width() * tile.height();
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) {
            const QRgb c = tile.pixel(x, y); // premultiplied
            r += qRed(c), g += qGreen(c), b += qBlue(c), a += qAlpha(c);
        }
    if (a <= 0)
        return Qt::transparent;
    return QColor(int(r * 255 / a), int(g * 255 / a), int(b * 255 / a), int(a / n));
}

QImage wrappedTile(const QImage& img, int32_t wrap)
{
    const bool flipX = wrap == WrapModeTileFlipX || wrap == WrapModeTileFlipXY;
    const bool flipY = wrap == WrapModeTileFlipY || wrap == WrapModeTileFlipXY;
    if ((!flipX && !flipY) || int64_t(img.width()) * img.height() > (1 << 22))
        return img;
    QImage tile(img.width() * (flipX ? 2 : 1), img.height() * (flipY ? 2 : 1), QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter tp(&tile);
    tp.drawImage(0, 0, img);
    if (flipX)
        tp.drawImage(img.width(), 0, img.mirrored(true, false));
    if (flipY)
        tp.drawImage(0, img.height(), img.mirrored(false, true));
    if (flipX && flipY)
        tp.drawImage(img.width(), img.height(), img.mirrored(true, true));
    return tile;
}

QGradient::Spread spreadFor(int32_t wrap)
{
    switch (wrap) {
    case WrapModeTile: return QGradient::RepeatSpread;
    case WrapModeTileFlipX: case WrapModeTileFlipY: case WrapModeTileFlipXY: return QGradient::ReflectSpread;
    default: return QGradient::PadSpread;
    }
}

double scaleOf(const QTransform& t)
{
    return std::sqrt(std::abs(t.determinant()));
}

} // namespace

std::optional<QBrush> EmfPlusPlayer::makeBrush(const Brush& b, const QTransform& t)
{
    switch (b.type) {
    case BrushTypeSolidColor:
        return QBrush(b.color);
    case BrushTypeHatchFill: {
        // Hatch cells are eight pixels of the picture's device, laid from
        // the rendering origin. Drawn much smaller than that, the lines
        // would alias into noise: they blend into their mean colour.
        const double cell = 8 * scaleOf(m_deviceToPainter);
        const QImage tile = hatchTile(b.hatch, b.color, b.back);
        if (cell < 4)
            return QBrush(meanColour(tile));
        if (!t.isInvertible())
            return std::nullopt;
        const int side = std::min(64, int(std::lround(cell)));
        QBrush brush(side == 8 ? tile : tile.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const QPointF origin = m_deviceToPainter.map(m_state.renderingOrigin);
        brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()) * t.inverted());
        return brush;
    }
    case BrushTypeTextureFill: {
        QBrush brush(wrappedTile(b.texture->bitmap, b.wrap));
        brush.setTransform(b.transform);
        return brush;
    }
    case BrushTypeLinearGradient: {
        if (!(std::abs(b.rect.width()) > 1e-9))
            return QBrush(b.stops.isEmpty() ? b.color : b.stops.first().second);
        QLinearGradient g(b.rect.topLeft(), b.rect.topRight());
        g.setStops(b.stops);
        g.setSpread(spreadFor(b.wrap));
        QBrush brush(g);
        brush.setTransform(b.transform);
        return brush;
    }
    case BrushTypePathGradient: {
        // Drawn as a radial gradient from the centre to an ellipse around
        // the boundary; the fill is cut to the boundary by the caller.
        const QRectF box = b.boundary.boundingRect();
        const double rx = std::max(std::abs(box.left() - b.center.x()), std::abs(box.right() - b.center.x()));
        const double ry = std::max(std::abs(box.top() - b.center.y()), std::abs(box.bottom() - b.center.y()));
        if (!(rx > 1e-9 && ry > 1e-9))
            return QBrush(b.color);
        QRadialGradient g(QPointF(0, 0), 1.0);
        QGradientStops stops;
        for (auto it = b.stops.crbegin(); it != b.stops.crend(); ++it)
            stops.append({1.0 - it->first, it->second});
        g.setStops(stops);
        QBrush brush(g);
        brush.setTransform(QTransform::fromScale(rx, ry) * QTransform::fromTranslate(b.center.x(), b.center.y())
                           * b.transform);
        return brush;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QBrush> EmfPlusPlayer::brushFor(uint16_t flags, uint32_t field)
{
    if (flags & FlagS)
        return QBrush(argb(field));
    const Brush* b = object<Brush>(field);
    if (!b)
        return std::nullopt;
    return makeBrush(*b, worldToPainter());
}

std::optional<QPen> EmfPlusPlayer::makePen(const Pen& pen, const QTransform& t)
{
    auto brush = makeBrush(pen.brush, t);
    if (!brush)
        return std::nullopt;
    const double scale = scaleOf(t);
    double width = std::abs(pen.width) * worldPerUnit(pen.unit) * pen.transformScale;
    if (!std::isfinite(width))
        return std::nullopt;
    if (scale > 0 && width * scale > MaxPenWidth)
        width = MaxPenWidth / scale;
    // A pen of no width, or thinner than a pixel of the picture's device,
    // draws one such pixel. Where that is about a pixel here it goes to the
    // painter's hairline drawing, which keeps it crisp; where the picture
    // is much reduced it is drawn that thin, fading as the picture does,
    // down to a floor below which it would vanish.
    const double devicePixel = scaleOf(m_deviceToPainter);
    QPen qp(*brush, width);
    if (!(width * scale >= std::max(devicePixel, 1.0))) {
        const double pixels = std::max({width * scale, devicePixel, MinLineWidth});
        if (devicePixel >= 0.75 || !(scale > 0)) {
            qp = QPen(*brush, 1.0), qp.setCosmetic(true);
        } else if (!(pixels / scale <= MaxPenWidth)) {
            // A world shrunk so far that the width in its units is more than
            // a pen may be: the same width given in pixels.
            qp = QPen(*brush, pixels), qp.setCosmetic(true);
        } else {
            qp.setWidthF(pixels / scale);
        }
    }
    auto capOf = [](int32_t cap) {
        switch (cap) {
        case LineCapTypeSquare: case LineCapTypeSquareAnchor: return Qt::SquareCap;
        case LineCapTypeRound: case LineCapTypeRoundAnchor: return Qt::RoundCap;
        default: return Qt::FlatCap;
        }
    };
    qp.setCapStyle(capOf(pen.endCap));
    switch (pen.join) {
    case LineJoinTypeBevel: qp.setJoinStyle(Qt::BevelJoin); break;
    case LineJoinTypeRound: qp.setJoinStyle(Qt::RoundJoin); break;
    case LineJoinTypeMiterClipped: qp.setJoinStyle(Qt::SvgMiterJoin); break;
    default: qp.setJoinStyle(Qt::MiterJoin); break;
    }
    qp.setMiterLimit(std::clamp(pen.miterLimit, 1.0, 100.0));
    QList<qreal> dashes;
    switch (pen.lineStyle) {
    case LineStyleDash: dashes = {3, 1}; break;
    case LineStyleDot: dashes = {1, 1}; break;
    case LineStyleDashDot: dashes = {3, 1, 1, 1}; break;
    case LineStyleDashDotDot: dashes = {3, 1, 1, 1, 1, 1}; break;
    case LineStyleCustom:
        for (double d : pen.dashes)
            dashes.append(std::max(d, 0.01));
        if (dashes.size() % 2)
            dashes.append(dashes);
        break;
    default: break;
    }
    if (!dashes.isEmpty()) {
        qp.setDashPattern(dashes);
        qp.setDashOffset(pen.dashOffset);
        qp.setCapStyle(pen.dashCap == DashedLineCapTypeRound ? Qt::RoundCap : Qt::FlatCap);
    }
    return qp;
}

// Draws through transform t, or, for shapes that reach far past the
// picture, cut to a box around it on the device first: the rasteriser
// walks every scanline an edge spans.
void EmfPlusPlayer::drawOnDevice(const QPainterPath& path, const QTransform& t, const QBrush* brush, const QPen* pen)
{
    double reach = 0;
    if (pen && !pen->isCosmetic())
        reach = pen->widthF() * scaleOf(t) * std::max(1.0, pen->miterLimit());
    const QRectF extent = t.mapRect(path.controlPointRect()).adjusted(-reach, -reach, reach, reach);
    m_p.setTransform(t);
    if (extent.width() <= MaxRasterExtent && extent.height() <= MaxRasterExtent) {
        if (brush)
            m_p.fillPath(path, *brush);
        if (pen)
            m_p.strokePath(path, *pen);
        return;
    }
    QPainterPath box;
    box.addRect(QRectF(m_baseClip.boundingRect()).adjusted(-16, -16, 16, 16));
    auto onDevice = [&](QBrush b) {
        b.setTransform(b.transform() * t);
        return b;
    };
    m_p.setTransform(QTransform());
    if (brush) {
        QPainterPath area = t.map(path);
        area.setFillRule(path.fillRule());
        m_p.fillPath(area.intersected(box), onDevice(*brush));
    }
    if (pen && pen->isCosmetic()) {
        m_p.strokePath(t.map(path), *pen);
    } else if (pen) {
        QPainterPath outline = t.map(QPainterPathStroker(*pen).createStroke(path));
        outline.setFillRule(Qt::WindingFill);
        m_p.fillPath(outline.intersected(box), onDevice(pen->brush()));
    }
}

void EmfPlusPlayer::fillPath(const QPainterPath& path, const QBrush& brush)
{
    if (!m_drawing)
        return;
    applyPainterState();
    const QTransform t = worldToPainter();
    if (!usableForDrawing(t))
        return;
    drawOnDevice(path, t, &brush, nullptr);
}

// A fill record's shape painted with the brush its record names. A path
// gradient paints only inside its boundary, with its colours laid out as
// the format does; other brushes fill the whole shape.
void EmfPlusPlayer::fillRecord(const QPainterPath& path, uint16_t flags, uint32_t brushField, const QBrush& brush)
{
    if (!m_drawing)
        return;
    const Brush* b = (flags & FlagS) ? nullptr : object<Brush>(brushField);
    if (!b || b->type != BrushTypePathGradient) {
        fillPath(path, brush);
        return;
    }
    // Cut by clipping rather than by path operations, whose cost grows far
    // faster than the number of edges.
    const QTransform boundaryToPainter = b->transform * worldToPainter();
    if (!usableForDrawing(boundaryToPainter))
        return;
    applyPainterState();
    m_p.save();
    m_p.setTransform(boundaryToPainter);
    m_p.setClipPath(b->boundary, Qt::IntersectClip);
    if (!fillPathGradient(path, *b))
        fillPath(path, brush);
    m_p.restore();
}

namespace {

// Bounds on the fan a path gradient is drawn as, and on the layer it is
// drawn into; past them the radial approximation stands in.
constexpr size_t MaxFanTriangles = 4096;
constexpr int64_t MaxGradientLayerPixels = int64_t(4) << 20;
constexpr int64_t MaxFanPixels = int64_t(16) << 20; // the triangles' boxes on the layer, all together

struct FanPoint {
    QPointF at;
    QColor colour;
};

// The boundary's figures as closed rings of points on the painter, each
// point with its surround colour: the colours go to the points in order,
// the last one standing for the points past the end. A boundary with
// curves is flattened, and its edge takes one colour throughout.
std::vector<std::vector<FanPoint>> fanRings(const Brush& b, const QTransform& toPainter, const QColor& edge)
{
    std::vector<std::vector<FanPoint>> rings;
    const QPainterPath& path = b.boundary;
    bool curved = false;
    for (int i = 0; i < path.elementCount() && !curved; ++i)
        curved = path.elementAt(i).isCurveTo();
    if (curved) {
        for (const QPolygonF& poly : path.toSubpathPolygons(toPainter)) {
            rings.emplace_back();
            for (const QPointF& p : poly)
                rings.back().push_back({p, edge});
        }
        return rings;
    }
    size_t point = 0;
    auto colourOf = [&](size_t i) {
        if (b.surround.empty())
            return edge;
        return b.surround[std::min(i, b.surround.size() - 1)];
    };
    QPointF figureStart;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF at(e.x, e.y);
        if (e.isMoveTo() || rings.empty()) {
            rings.emplace_back();
            figureStart = at;
        }
        // Closing a figure repeats its first point; that is no point of the file's.
        const bool last = i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo();
        if (!e.isMoveTo() && last && at == figureStart && !rings.back().empty())
            continue;
        rings.back().push_back({toPainter.map(at), colourOf(point++)});
    }
    return rings;
}

} // namespace

// Path gradients as the format lays them out: the colour runs from the
// centre point straight out to the boundary, so lines of one colour follow
// the boundary's shape, and each boundary point may carry its own colour.
// Drawn as a fan of triangles from the centre, each boundary edge cut into
// pieces that each take the colour where they lie on it, and each filled
// with a linear gradient from the centre to the edge's line: points of one
// share of the way out lie on a line parallel to the edge. The fan goes
// into a layer without smoothing, so neighbouring pieces meet without
// seams, and the layer fills the shape. False where the fan or the layer
// would be too large.
bool EmfPlusPlayer::fillPathGradient(const QPainterPath& path, const Brush& b)
{
    applyPainterState();
    const QTransform t = worldToPainter();
    const QTransform toPainter = b.transform * t;
    if (!usableForDrawing(t) || !usableForDrawing(toPainter) || !toPainter.isInvertible())
        return false;
    const QRectF reach = t.mapRect(path.controlPointRect()) & toPainter.mapRect(b.boundary.controlPointRect())
        & QRectF(m_baseClip.boundingRect());
    if (reach.isEmpty())
        return true;
    const QRect box = reach.toAlignedRect();
    if (int64_t(box.width()) * box.height() > MaxGradientLayerPixels)
        return false;
    if (b.boundary.elementCount() > int(MaxFanTriangles))
        return false;
    const QColor centre = b.color;
    const QColor edge = b.stops.isEmpty() ? centre : b.stops.first().second;
    const auto rings = fanRings(b, toPainter, edge);
    const QPointF c = toPainter.map(b.center);
    if (!usableForDrawing({c.x(), c.y()}))
        return false;
    size_t edges = 0;
    int64_t work = 0;
    for (const auto& ring : rings) {
        edges += ring.size();
        for (size_t i = 0; i < ring.size() && work <= MaxFanPixels; ++i) {
            const QRectF tri = QPolygonF({c, ring[i].at, ring[(i + 1) % ring.size()].at}).boundingRect() & QRectF(box);
            work += int64_t(std::ceil(tri.width() + 1)) * int64_t(std::ceil(tri.height() + 1));
        }
    }
    if (edges == 0 || edges > MaxFanTriangles || work > MaxFanPixels)
        return false;
    // Pieces per edge: enough for the colours to change smoothly along it.
    const size_t pieces = std::clamp<size_t>(MaxFanTriangles / edges, 1, 16);
    auto stopsFor = [&](const QColor& pointColour) {
        // The gradient runs from the centre (0) to the edge (1); the
        // brush's stops count from the edge.
        QGradientStops stops;
        if (b.preset) {
            for (auto it = b.stops.crbegin(); it != b.stops.crend(); ++it)
                stops.append({1.0 - it->first, it->second});
        } else if (!b.blend.empty()) {
            for (auto it = b.blend.crbegin(); it != b.blend.crend(); ++it)
                stops.append({1.0 - it->first, mixColours(pointColour, centre, it->second)});
        } else {
            stops = {{0.0, centre}, {1.0, pointColour}};
        }
        return stops;
    };
    QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return false;
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.translate(-box.left(), -box.top());
        lp.setPen(Qt::NoPen);
        for (const auto& ring : rings) {
            for (size_t i = 0; i < ring.size(); ++i) {
                const FanPoint& a = ring[i];
                const FanPoint& z = ring[(i + 1) % ring.size()];
                const QPointF along = z.at - a.at;
                const double length = std::hypot(along.x(), along.y());
                if (!(length > 1e-9))
                    continue;
                // From the centre straight across to the edge's line.
                QPointF normal(-along.y() / length, along.x() / length);
                double across = QPointF::dotProduct(a.at - c, normal);
                if (across < 0)
                    normal = -normal, across = -across;
                if (!(across > 1e-9))
                    continue;
                for (size_t k = 0; k < pieces; ++k) {
                    const double f0 = double(k) / double(pieces), f1 = double(k + 1) / double(pieces);
                    QLinearGradient g(c, c + normal * across);
                    g.setStops(stopsFor(mixColours(a.colour, z.colour, (f0 + f1) / 2)));
                    lp.setBrush(g);
                    lp.drawPolygon(QPolygonF({c, a.at + along * f0, a.at + along * f1}));
                }
            }
        }
    }
    QBrush laid(layer);
    laid.setTransform(QTransform::fromTranslate(box.left(), box.top()));
    QPainterPath onPainter = t.map(path);
    onPainter.setFillRule(path.fillRule());
    if (!(onPainter.controlPointRect().width() <= MaxRasterExtent && onPainter.controlPointRect().height() <= MaxRasterExtent)) {
        QPainterPath cut;
        cut.addRect(QRectF(box));
        onPainter = onPainter.intersected(cut);
    }
    m_p.setTransform(QTransform());
    m_p.fillPath(onPainter, laid);
    return true;
}

// Compound lines: stripes across the pen's width, laid out symmetrically
// about the line as they nearly always are. Each stripe is its outer stroke
// with its inner stroke cleared, painted into a layer the size of the
// destination and laid over the picture: path operations would cut the
// stripes exactly, but their cost grows much faster than the number of edges
// and damaged files made them run for minutes. The stripes are bands that do
// not overlap, so painting them from the outermost in keeps each whole.
// False, drawing nothing, where the layer can't be used (a line reaching far
// past the destination): the pen is then drawn as one solid stripe.
bool EmfPlusPlayer::drawCompound(const QPainterPath& path, const std::vector<double>& compound, const QPen& pen,
                                 const QTransform& t)
{
    const double reach = pen.widthF() * scaleOf(t) * std::max(1.0, pen.miterLimit());
    const QRectF extent = t.mapRect(path.controlPointRect()).adjusted(-reach, -reach, reach, reach);
    if (!(extent.width() <= MaxRasterExtent && extent.height() <= MaxRasterExtent))
        return false;
    const QRect area = m_baseClip.boundingRect() & extent.toAlignedRect();
    if (area.isEmpty())
        return true;
    struct Band {
        double lo, hi;
    };
    std::vector<Band> bands;
    for (size_t i = 0; i + 1 < compound.size() && bands.size() < MaxCompoundStripes; i += 2) {
        const double a = std::clamp(compound[i], 0.0, 1.0) - 0.5;
        const double b = std::clamp(compound[i + 1], 0.0, 1.0) - 0.5;
        const double lo = (a < 0) != (b < 0) ? 0.0 : std::min(std::abs(a), std::abs(b));
        bands.push_back({lo, std::max(std::abs(a), std::abs(b))});
    }
    std::sort(bands.begin(), bands.end(), [](const Band& x, const Band& y) { return x.hi > y.hi; });
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return false;
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(m_p.renderHints());
        lp.setTransform(t * QTransform::fromTranslate(-area.left(), -area.top()));
        lp.setPen(Qt::NoPen);
        for (const Band& band : bands) {
            QPainterPathStroker outer(pen);
            outer.setWidth(2 * band.hi * pen.widthF());
            lp.setCompositionMode(QPainter::CompositionMode_Source);
            lp.fillPath(outer.createStroke(path), pen.brush());
            if (band.lo > 0) {
                QPainterPathStroker inner(pen);
                inner.setWidth(2 * band.lo * pen.widthF());
                lp.setCompositionMode(QPainter::CompositionMode_Clear);
                lp.fillPath(inner.createStroke(path), Qt::black);
            }
        }
    }
    m_p.setTransform(QTransform());
    if (m_state.sourceCopy) {
        // Copying replaces what the stripes cover and nothing else of the layer.
        m_p.save();
        m_p.setClipRegion(QRegion(QBitmap::fromImage(layer.createAlphaMask())).translated(area.topLeft()),
                          Qt::IntersectClip);
        m_p.drawImage(area.topLeft(), layer);
        m_p.restore();
    } else {
        m_p.drawImage(area.topLeft(), layer);
    }
    m_p.setTransform(t);
    return true;
}

void EmfPlusPlayer::strokePath(const QPainterPath& path, const Pen& pen, bool closedFigures)
{
    if (!m_drawing)
        return;
    (void)closedFigures;
    applyPainterState();
    const QTransform t = worldToPainter();
    if (!usableForDrawing(t))
        return;
    auto qp = makePen(pen, t);
    if (!qp)
        return;
    m_p.setTransform(t);
    m_p.setPen(*qp);
    guardDashes(m_p, t.mapRect(path.controlPointRect()));
    const QPen guarded = m_p.pen();
    const bool compound = pen.compound.size() >= 2 && !guarded.isCosmetic();
    if (!compound || !drawCompound(path, pen.compound, guarded, t))
        drawOnDevice(path, t, nullptr, &guarded);
    drawCaps(path, pen, guarded);
}

// Anchor and custom caps at the open ends of the path's figures.
void EmfPlusPlayer::drawCaps(const QPainterPath& path, const Pen& pen, const QPen& qp)
{
    const bool startDecorated = (pen.startCap >= LineCapTypeSquareAnchor && pen.startCap <= LineCapTypeArrowAnchor)
        || (pen.startCap == LineCapTypeCustom && pen.customStart);
    const bool endDecorated = (pen.endCap >= LineCapTypeSquareAnchor && pen.endCap <= LineCapTypeArrowAnchor)
        || (pen.endCap == LineCapTypeCustom && pen.customEnd);
    if (!startDecorated && !endDecorated)
        return;
    const QTransform t = worldToPainter();
    const double scale = scaleOf(t);
    if (!(scale > 0))
        return;
    const double width = std::max(qp.isCosmetic() ? 1.0 / scale : qp.widthF(), 1.0 / scale);
    auto decorate = [&](QPointF end, QPointF from, int32_t cap, const std::optional<CustomCap>& custom) {
        QPointF dir = end - from;
        const double len = std::hypot(dir.x(), dir.y());
        if (!(len > 0))
            return;
        dir /= len;
        const QPointF across(-dir.y(), dir.x());
        // Cap outlines are drawn in a frame whose y axis runs out of the line's end.
        auto frame = [&](double s) {
            return QTransform(across.x() * s, across.y() * s, dir.x() * s, dir.y() * s, end.x(), end.y());
        };
        QPainterPath shape;
        bool fill = true;
        const QBrush brush = qp.brush();
        if (cap == LineCapTypeCustom && custom) {
            const double s = width * (custom->widthScale > 0 ? custom->widthScale : 1.0);
            if (custom->arrow) {
                const double w = custom->width, h = custom->height;
                QPolygonF arrow;
                arrow << QPointF(0, 0) << QPointF(-w / 2, -h) << QPointF(0, -h + custom->middleInset)
                      << QPointF(w / 2, -h) << QPointF(0, 0);
                shape.addPolygon(arrow);
                fill = custom->filled;
            } else {
                shape = custom->fill.isEmpty() ? custom->line : custom->fill;
                fill = !custom->fill.isEmpty();
            }
            shape = frame(s).map(shape);
        } else {
            const double r = width * 1.5; // anchors are about three pen widths across
            switch (cap) {
            case LineCapTypeSquareAnchor: shape.addRect(QRectF(-r, -r, 2 * r, 2 * r)); break;
            case LineCapTypeRoundAnchor: shape.addEllipse(QPointF(0, 0), r, r); break;
            case LineCapTypeDiamondAnchor:
                shape.addPolygon(QPolygonF({QPointF(0, -r), QPointF(r, 0), QPointF(0, r), QPointF(-r, 0)}));
                break;
            default: // arrow
                shape.addPolygon(QPolygonF({QPointF(0, r * 1.3), QPointF(-r, -r), QPointF(r, -r)}));
                break;
            }
            shape.closeSubpath();
            shape = frame(1.0).map(shape);
        }
        if (fill) {
            drawOnDevice(shape, t, &brush, nullptr);
        } else {
            QPen outline = qp;
            outline.setStyle(Qt::SolidLine);
            drawOnDevice(shape, t, nullptr, &outline);
        }
    };
    // Walk the figures: each moveTo starts one; a closed figure has no ends.
    const int n = path.elementCount();
    int start = 0;
    while (start < n) {
        int end = start + 1;
        while (end < n && !path.elementAt(end).isMoveTo())
            ++end;
        const int last = end - 1;
        if (last > start) {
            const QPointF p0 = path.elementAt(start), p1 = path.elementAt(start + 1);
            const QPointF pn = path.elementAt(last), pm = path.elementAt(last - 1);
            const bool closed = p0 == pn && last - start > 1;
            if (!closed) {
                if (startDecorated)
                    decorate(p0, p1, pen.startCap, pen.customStart);
                if (endDecorated)
                    decorate(pn, pm, pen.endCap, pen.customEnd);
            }
        }
        start = end;
    }
}

Outcome EmfPlusPlayer::clear(const ByteReader& data)
{
    Cursor c(data);
    const QColor colour = argb(c.u32());
    if (!c.ok())
        return Outcome::Refused;
    if (!m_drawing)
        return Outcome::Done;
    applyPainterState();
    m_p.setTransform(QTransform());
    m_p.setCompositionMode(QPainter::CompositionMode_Source);
    m_p.fillRect(m_baseClip.boundingRect(), colour);
    return Outcome::Done;
}

Outcome EmfPlusPlayer::playDrawing(uint16_t type, uint16_t flags, const ByteReader& data, bool& known)
{
    known = true;
    Cursor c(data);
    const bool compressed = flags & FlagC;
    const Pen* penInFlags = object<Pen>(flags & 0xFF);
    auto needPen = [&](const Pen* p) { return p ? Outcome::Done : Outcome::Refused; };
    switch (type) {
    case EmfPlusClear:
        return clear(data);
    case EmfPlusFillRects: {
        const uint32_t brushField = c.u32();
        const uint32_t count = c.u32();
        if (!c.ok() || count > MaxPathPoints || c.remaining() / (compressed ? 8 : 16) < count)
            return Outcome::Refused;
        auto brush = brushFor(flags, brushField);
        if (!brush)
            return Outcome::Refused;
        QPainterPath path;
        for (uint32_t i = 0; i < count; ++i)
            if (auto r = readRect(c, compressed))
                path.addRect(r->normalized());
        if (!c.ok())
            return Outcome::Refused;
        path.setFillRule(Qt::WindingFill);
        fillRecord(path, flags, brushField, *brush);
        return Outcome::Done;
    }
    case EmfPlusDrawRects: {
        const uint32_t count = c.u32();
        if (!c.ok() || count > MaxPathPoints || c.remaining() / (compressed ? 8 : 16) < count || !penInFlags)
            return Outcome::Refused;
        QPainterPath path;
        for (uint32_t i = 0; i < count; ++i)
            if (auto r = readRect(c, compressed))
                path.addRect(*r);
        if (!c.ok())
            return Outcome::Refused;
        strokePath(path, *penInFlags, true);
        return Outcome::Done;
    }
    case EmfPlusFillPolygon: {
        const uint32_t brushField = c.u32();
        const uint32_t count = c.u32();
        auto pts = readPoints(c, count, flags);
        auto brush = brushFor(flags, brushField);
        if (!pts || !brush)
            return Outcome::Refused;
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(pts->begin(), pts->end())));
        path.closeSubpath();
        path.setFillRule(Qt::OddEvenFill);
        fillRecord(path, flags, brushField, *brush);
        return Outcome::Done;
    }
    case EmfPlusDrawLines:
    case EmfPlusDrawBeziers: {
        const uint32_t count = c.u32();
        auto pts = readPoints(c, count, flags);
        if (!pts || needPen(penInFlags) == Outcome::Refused)
            return Outcome::Refused;
        if (pts->empty())
            return Outcome::Skipped;
        QPainterPath path;
        path.moveTo(pts->front());
        if (type == EmfPlusDrawLines) {
            for (size_t i = 1; i < pts->size(); ++i)
                path.lineTo((*pts)[i]);
            if (flags & FlagL)
                path.closeSubpath();
        } else {
            for (size_t i = 1; i + 2 < pts->size(); i += 3)
                path.cubicTo((*pts)[i], (*pts)[i + 1], (*pts)[i + 2]);
        }
        strokePath(path, *penInFlags, false);
        return Outcome::Done;
    }
    case EmfPlusFillEllipse:
    case EmfPlusFillPie: {
        const uint32_t brushField = c.u32();
        double start = 0, sweep = 0;
        if (type == EmfPlusFillPie) {
            start = c.real();
            sweep = c.real();
        }
        auto rect = readRect(c, compressed);
        auto brush = brushFor(flags, brushField);
        if (!rect || !brush)
            return Outcome::Refused;
        QPainterPath path;
        if (type == EmfPlusFillEllipse) {
            path.addEllipse(*rect);
        } else {
            path.moveTo(rect->center());
            path.arcTo(*rect, -start, -std::clamp(sweep, -360.0, 360.0));
            path.closeSubpath();
        }
        fillRecord(path, flags, brushField, *brush);
        return Outcome::Done;
    }
    case EmfPlusDrawEllipse:
    case EmfPlusDrawPie:
    case EmfPlusDrawArc: {
        double start = 0, sweep = 0;
        if (type != EmfPlusDrawEllipse) {
            start = c.real();
            sweep = c.real();
        }
        auto rect = readRect(c, compressed);
        if (!rect || !penInFlags)
            return Outcome::Refused;
        QPainterPath path;
        sweep = std::clamp(sweep, -360.0, 360.0);
        if (type == EmfPlusDrawEllipse) {
            path.addEllipse(*rect);
        } else if (type == EmfPlusDrawPie) {
            path.moveTo(rect->center());
            path.arcTo(*rect, -start, -sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(*rect, -start);
            path.arcTo(*rect, -start, -sweep);
        }
        strokePath(path, *penInFlags, type != EmfPlusDrawArc);
        return Outcome::Done;
    }
    case EmfPlusFillRegion: {
        const uint32_t brushField = c.u32();
        const Region* region = object<Region>(flags & 0xFF);
        if (!c.ok() || !region)
            return Outcome::Refused;
        auto brush = brushFor(flags, brushField);
        if (!brush)
            return Outcome::Refused;
        QPainterPath path = region->path;
        if (region->infinite)
            path.addRect(infiniteRect());
        fillRecord(path, flags, brushField, *brush);
        return Outcome::Done;
    }
    case EmfPlusFillPath: {
        const uint32_t brushField = c.u32();
        const QPainterPath* path = object<QPainterPath>(flags & 0xFF);
        if (!c.ok() || !path)
            return Outcome::Refused;
        auto brush = brushFor(flags, brushField);
        if (!brush)
            return Outcome::Refused;
        fillRecord(*path, flags, brushField, *brush);
        return Outcome::Done;
    }
    case EmfPlusDrawPath: {
        const uint32_t penId = c.u32();
        const QPainterPath* path = object<QPainterPath>(flags & 0xFF);
        const Pen* pen = object<Pen>(penId);
        if (!c.ok() || !path || !pen)
            return Outcome::Refused;
        strokePath(*path, *pen, false);
        return Outcome::Done;
    }
    case EmfPlusFillClosedCurve: {
        const uint32_t brushField = c.u32();
        const double tension = c.real();
        const uint32_t count = c.u32();
        auto pts = readPoints(c, count, flags);
        auto brush = brushFor(flags, brushField);
        if (!pts || !brush)
            return Outcome::Refused;
        QPainterPath path = cardinalSpline(*pts, tension, true, 0, pts->size());
        path.setFillRule((flags & FlagW) ? Qt::WindingFill : Qt::OddEvenFill);
        fillRecord(path, flags, brushField, *brush);
        return Outcome::Done;
    }
    case EmfPlusDrawClosedCurve:
    case EmfPlusDrawCurve: {
        const double tension = c.real();
        uint32_t offset = 0, segments = MaxPathPoints;
        if (type == EmfPlusDrawCurve) {
            offset = c.u32();
            segments = c.u32();
        }
        const uint32_t count = c.u32();
        auto pts = readPoints(c, count, type == EmfPlusDrawCurve ? uint16_t(flags & FlagC) : flags);
        if (!pts || !penInFlags)
            return Outcome::Refused;
        const QPainterPath path
            = cardinalSpline(*pts, tension, type == EmfPlusDrawClosedCurve, offset, segments);
        strokePath(path, *penInFlags, type == EmfPlusDrawClosedCurve);
        return Outcome::Done;
    }
    case EmfPlusDrawImage:
    case EmfPlusDrawImagePoints:
        return drawImage(flags, data, type == EmfPlusDrawImagePoints);
    case EmfPlusDrawString:
        return drawString(flags, data);
    case EmfPlusDrawDriverString:
        return drawDriverString(flags, data);
    default:
        known = false;
        return Outcome::Done;
    }
}

Outcome EmfPlusPlayer::drawImage(uint16_t flags, const ByteReader& data, bool points)
{
    Cursor c(data);
    const auto* held = object<std::shared_ptr<const Image>>(flags & 0xFF);
    c.u32(); // image attributes: wrapping and colour adjustment are not drawn
    c.i32(); // source unit: the image's pixels
    auto src = readRect(c, false);
    if (!src || !held || !*held)
        return Outcome::Refused;
    QTransform onto; // the unit square onto the destination, in world units
    if (points) {
        const uint32_t count = c.u32();
        auto pts = readPoints(c, count, flags);
        if (!pts || pts->size() != 3)
            return Outcome::Refused;
        const QPointF a = (*pts)[0], b = (*pts)[1], d = (*pts)[2];
        onto = QTransform(b.x() - a.x(), b.y() - a.y(), d.x() - a.x(), d.y() - a.y(), a.x(), a.y());
    } else {
        auto dest = readRect(c, flags & FlagC);
        if (!dest)
            return Outcome::Refused;
        onto = QTransform(dest->width(), 0, 0, dest->height(), dest->x(), dest->y());
    }
    if (!m_drawing)
        return Outcome::Done;
    if (!(std::abs(src->width()) > 1e-9 && std::abs(src->height()) > 1e-9))
        return Outcome::Skipped;
    const QTransform srcToUnit = QTransform::fromTranslate(-src->x(), -src->y())
        * QTransform::fromScale(1.0 / src->width(), 1.0 / src->height());
    const QTransform imageToPainter = srcToUnit * onto * worldToPainter();
    if (!usableForDrawing(imageToPainter) || !imageToPainter.isInvertible())
        return Outcome::Skipped;
    applyPainterState();
    const Image& image = **held;
    if (image.metafile) {
        drawMetafile(image, *src, imageToPainter);
        return Outcome::Done;
    }
    m_p.setTransform(imageToPainter);
    m_p.drawImage(*src, image.bitmap, *src);
    return Outcome::Done;
}

void EmfPlusPlayer::drawMetafile(const Image& image, const QRectF& src, const QTransform& imageToPainter)
{
    if (m_nested.depth >= NestedPlays::MaxDepth || m_nested.remaining <= 0)
        return;
    --m_nested.remaining;
    // The nested player draws into a whole-pixel rectangle; give it one of
    // about a thousand pixels and scale that onto the image's own size.
    const double longest = std::max(image.size.width(), image.size.height());
    const double f = 1000.0 / longest;
    const QRect box(0, 0, std::max(1, int(std::lround(image.size.width() * f))),
                    std::max(1, int(std::lround(image.size.height() * f))));
    const QTransform boxToPainter =
        QTransform::fromScale(image.size.width() / box.width(), image.size.height() / box.height()) * imageToPainter;
    // A nested picture placed beyond the numbers drawing can carry is not drawn.
    const QRectF onPainter = boxToPainter.mapRect(QRectF(box));
    if (!usableForDrawing(boxToPainter) || !usableForDrawing({onPainter.left(), onPainter.top(), onPainter.right(), onPainter.bottom()}))
        return;
    const QRect reach = m_baseClip.boundingRect();
    QRegion allowed = m_baseClip & regionWithin(imageToPainter.map(QPolygonF(src.normalized())), reach);
    if (auto clip = effectiveClip()) {
        QRegion inClip;
        for (const QPolygonF& piece : m_deviceToPainter.map(*clip).toFillPolygons())
            inClip |= regionWithin(piece, reach);
        allowed &= inClip;
    }
    m_nested.clip = allowed;
    m_p.save();
    m_p.setTransform(boxToPainter);
    ++m_nested.depth;
    // A nested picture's raster operations read no canvas: its painter's
    // transform is not the canvas's.
    Player nested(m_p, *image.metafile, box, nullptr, &m_nested);
    nested.run();
    --m_nested.depth;
    m_p.restore();
    m_clipApplied = false;
}

} // namespace kelpora::mf::plus
