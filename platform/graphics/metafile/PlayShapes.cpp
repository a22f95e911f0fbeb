/*
 * Turns shape records (boxes, arcs, lines, polylines, Béziers and PolyDraw) into painter paths and
 * draws them with the device context's pen, brush, fill mode and mix mode. Shapes go through
 * drawPath or drawBox. Inside a path bracket they are appended to m_path in destination
 * coordinates. Otherwise they are mapped by logicalToDest and passed to drawDevicePath and
 * drawDeviceShape. These reset the painter transform, set up brush then pen, and hand very large
 * shapes to fillHuge, strokeHuge or drawCutToDestination. The arc, line and ...To records read and
 * move m_dc.current, so they depend on being played in record order.
 */
#include "metafile/EmfRecords.h"
#include "metafile/FastFill.h"
#include "metafile/Player.h"
#include <QPainterPathStroker>
#include <cmath>
#include <numbers>

namespace kelpora::mf {

namespace {

// Dash lengths of the cosmetic pen styles, in pixels.
const std::vector<qreal>& cosmeticDashes(uint32_t style)
{
    // An empty pattern is returned for any other style, including PS_SOLID; the caller then leaves
    // the pen solid.
    static const std::vector<qreal> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
        alternate{1, 1}, none;
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return none;
    }
}

QRectF boxAt(const ByteReader& r, size_t o)
{
    // The box is read as left, top, right, bottom signed 32-bit values. normalized() swaps
    // reversed edges, so (20,0)-(10,5) becomes (10,0)-(20,5).
    return QRectF(QPointF(r.i32(o), r.i32(o + 4)), QPointF(r.i32(o + 8), r.i32(o + 12))).normalized();
}

} // namespace

Qt::FillRule Player::fillRule() const
{
    // Any value other than WINDING, including unknown ones, falls back to alternate (odd-even)
    // filling.
    return m_dc.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

// The mix modes as the painter's raster operations, pen (source) against
// destination. R2_BLACK and R2_WHITE take a fixed colour instead, R2_NOP
// draws nothing.
void Player::applyRop2()
{
    // SourceOver is the default for R2_COPYPEN and also for R2_BLACK, R2_WHITE and R2_NOP, which
    // mixedColor, setupPen and setupBrush handle instead.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_dc.rop2) {
    case R2_NOTMERGEPEN: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case R2_MASKNOTPEN: mode = QPainter::RasterOp_NotSourceAndDestination; break;
    case R2_NOTCOPYPEN: mode = QPainter::RasterOp_NotSource; break;
    case R2_MASKPENNOT: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTMASKPEN: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_MERGENOTPEN: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case R2_MERGEPENNOT: mode = QPainter::RasterOp_SourceOrNotDestination; break;
    case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
    default: break;
    }
    m_p.setCompositionMode(mode);
    // A raster operation on a partly covered pixel means nothing: the modes
    // that read the destination draw aliased, as the recording system does.
    m_p.setRenderHint(QPainter::Antialiasing, mode == QPainter::CompositionMode_SourceOver);
}

// The mix modes that ignore the pen or brush colour.
QColor Player::mixedColor(const QColor& color) const
{
    switch (m_dc.rop2) {
    case R2_BLACK: return Qt::black;
    case R2_WHITE: return Qt::white;
    default: return color;
    }
}

bool Player::setupPen(QPainter& p, double scale)
{
    const PenObject& pen = m_dc.pen;
    // With R2_NOP, returning false tells the caller to skip the outline entirely.
    if (pen.isNull() || m_dc.rop2 == R2_NOP) {
        p.setPen(Qt::NoPen);
        return false;
    }
    QColor color = mixedColor(pen.color);
    uint32_t style = pen.style & PS_STYLE_MASK;
    // The scale is the mean axis scale of logical-to-device. For example, a width-1 pen at scale
    // 1.2 gives 1.2, below 1.5, so it becomes a one-pixel cosmetic pen. A width-2 pen at scale 1
    // gives a geometric pen two pixels wide.
    bool geometric = pen.width * scale >= 1.5;
    QPen q(color);
    if (geometric) {
        q.setWidthF(std::min(pen.width * scale, MaxPenWidth));
        switch (pen.style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: q.setCapStyle(Qt::SquareCap); break;
        case PS_ENDCAP_FLAT: q.setCapStyle(Qt::FlatCap); break;
        // Unless the style asks otherwise, geometric pens get round caps and, below, round joins.
        default: q.setCapStyle(Qt::RoundCap); break;
        }
        switch (pen.style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: q.setJoinStyle(Qt::BevelJoin); break;
        case PS_JOIN_MITER: q.setJoinStyle(Qt::MiterJoin); q.setMiterLimit(m_dc.miterLimit); break;
        default: q.setJoinStyle(Qt::RoundJoin); break;
        }
        if (style == PS_USERSTYLE && !pen.userDashes.empty()) {
            QList<qreal> d;
            for (double v : pen.userDashes)
                d.append(std::max(v / std::max(pen.width, 1.0), 0.01));
            // Qt takes dashes and gaps in pairs, so an odd list repeats its last entry: {3, 1, 2}
            // becomes {3, 1, 2, 2}.
            if (d.size() % 2)
                d.append(d.back());
            q.setDashPattern(d);
        } else if (style >= PS_DASH && style <= PS_DASHDOTDOT && (pen.style & PS_TYPE_MASK) != PS_COSMETIC) {
            // Only pens made as geometric keep their dashes when wide.
            static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                  Qt::DashDotDotLine};
            // The style value indexes the table directly, as PS_DASH through PS_DASHDOTDOT are 1
            // through 4 in GDI.
            q.setStyle(styles[style]);
        }
    } else {
        // A cosmetic pen of width 1 makes Qt read the dash lengths as device pixels, matching the
        // table above.
        q.setCosmetic(true);
        q.setWidthF(1);
        q.setCapStyle(Qt::FlatCap);
        const auto& d = cosmeticDashes(style);
        if (!d.empty())
            q.setDashPattern(QList<qreal>(d.begin(), d.end()));
    }
    p.setPen(q);
    return true;
}

bool Player::setupBrush(QPainter& p)
{
    const BrushObject& b = m_dc.brush;
    if (m_dc.rop2 == R2_NOP) {
        p.setBrush(Qt::NoBrush);
        return false;
    }
    switch (b.kind) {
    case BrushObject::Null:
        p.setBrush(Qt::NoBrush);
        return false;
    case BrushObject::Solid: {
        QColor color = b.color;
        // These hatch values make a solid brush follow the current text or background colour at
        // draw time instead of its stored colour.
        if (b.hatch == HS_SOLIDTEXTCLR || b.hatch == HS_DITHEREDTEXTCLR)
            color = m_dc.textColor;
        else if (b.hatch == HS_SOLIDBKCLR || b.hatch == HS_DITHEREDBKCLR)
            color = m_dc.bkColor;
        p.setBrush(mixedColor(color));
        return true;
    }
    case BrushObject::Hatched: {
        static const Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern,
                                                Qt::CrossPattern, Qt::DiagCrossPattern};
        // The hatch value selects from GDI's six hatch styles in order: horizontal, vertical, the
        // two diagonals, cross and diagonal cross.
        QBrush brush(b.color, styles[b.hatch]);
        // The inverse of the painter's transform keeps the hatch lines aligned to device pixels
        // whatever transform the painter holds.
        brush.setTransform(p.transform().inverted());
        // In opaque mode the gaps between hatch lines are painted in the background colour.
        p.setBackgroundMode(m_dc.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        p.setBackground(m_dc.bkColor);
        p.setBrush(brush);
        return true;
    }
    case BrushObject::Pattern: {
        QImage tile = b.pattern;
        // A zero-width tile has nothing to recolour and goes straight to the brush.
        if (b.monochrome && tile.width() > 0) {
            // 1-bit brushes paint their clear bits in the text colour and set bits in the background colour.
            tile = tile.convertToFormat(QImage::Format_ARGB32);
            QRgb fg = m_dc.textColor.rgb(), bg = m_dc.bkColor.rgb();
            for (int y = 0; y < tile.height(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
                for (int x = 0; x < tile.width(); ++x)
                    line[x] = qGray(line[x]) < 128 ? fg : bg;
            }
        }
        QBrush brush(tile);
        brush.setTransform(p.transform().inverted());
        p.setBrush(brush);
        return true;
    }
    }
    return false;
}

void Player::appendToPath(const QPainterPath& logical)
{
    // The path is stored mapped, so a later change of mapping mode or world transform does not
    // move shapes already recorded.
    m_path.addPath(logicalToDest().map(logical));
}

namespace {

// Device coordinates are whole pixels: every point of a shape is rounded
// to the pixel grid before anything is drawn.
QPainterPath snapped(QPainterPath path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Every element is rounded, Bézier control points included. std::round rounds halves away
        // from zero, so 10.5 becomes 11 and -10.5 becomes -11.
        path.setElementPositionAt(i, std::round(e.x), std::round(e.y));
    }
    return path;
}

} // namespace

void Player::drawPath(const QPainterPath& path, bool fill, bool stroke)
{
    // Inside a bracket nothing is drawn; the shape only grows m_path.
    if (m_inPath) {
        appendToPath(path);
        return;
    }
    QTransform t = logicalToDest();
    // A degenerate or unusable transform draws nothing, and the shape is dropped rather than
    // deferred.
    if (!t.isInvertible() || !usableForDrawing(t))
        return;
    drawDevicePath(t.map(path), fill, stroke);
}

void Player::drawBox(const QRectF& logicalBox, BoxShape shape, QPointF corner)
{
    QTransform t = logicalToDest();
    if (!t.isInvertible() || !usableForDrawing(t))
        return;
    auto shapeIn = [&](const QRectF& box, QPointF scale) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        switch (shape) {
        case BoxShape::Rectangle: path.addRect(box); break;
        case BoxShape::Ellipse: path.addEllipse(box); break;
        case BoxShape::RoundRect: path.addRoundedRect(box, corner.x() * scale.x() / 2, corner.y() * scale.y() / 2); break;
        }
        return path;
    };
    // Recording, rotation and shear take the generic path. Only axis-aligned boxes being drawn get
    // the pixel-exact edges below.
    if (m_inPath || t.m12() != 0 || t.m21() != 0) {
        QPainterPath logical = shapeIn(logicalBox, QPointF(1, 1));
        if (m_inPath)
            appendToPath(logical);
        else
            drawDevicePath(t.map(logical), true, true);
        return;
    }
    // The box's right and bottom edges lie outside it: a one-pixel outline
    // lights columns left..right-1; without a pen the inside alone is
    // filled, one pixel narrower and shorter.
    const QRectF d = t.mapRect(logicalBox);
    // For example, with the identity transform the box (10,10)-(20,15) gives l=10, r=20, top=10,
    // b=15, and the shape is built on the pixels (10,10)-(19,14).
    const double l = std::round(d.left()), top = std::round(d.top()), r = std::round(d.right()),
                 b = std::round(d.bottom());
    // A box under one pixel wide or tall after rounding draws nothing, neither fill nor outline.
    if (r - l < 1 || b - top < 1)
        return;
    // The corner size is the full ellipse width and height in logical units. shapeIn halves it and
    // scales it per axis, so a corner of 20 at scale 2 gives a radius of 20.
    const QPointF scale(std::abs(t.m11()), std::abs(t.m22()));
    const QRectF inside(QPointF(l, top), QPointF(r - 1, b - 1));
    QPainterPath outline = shapeIn(inside, scale);
    // With a pen, the fill is shifted half a pixel onto the pixel centres the wide pen's outline
    // is drawn through. Without a pen, the unshifted outline is also the filled area.
    QPainterPath area = m_dc.pen.isNull() ? outline : shapeIn(inside.translated(0.5, 0.5), scale);
    drawDeviceShape(area, outline);
}

void Player::fillDeviceRect(const QRectF& deviceRect, const QColor& color)
{
    // Edges are rounded to whole pixels, so a rectangle thinner than half a pixel rounds to empty
    // and is skipped.
    const QRectF r(QPointF(std::round(deviceRect.left()), std::round(deviceRect.top())),
                   QPointF(std::round(deviceRect.right()), std::round(deviceRect.bottom())));
    if (r.isEmpty() || !usableForDrawing({r.left(), r.top(), r.right(), r.bottom()}))
        return;
    m_p.setTransform(QTransform());
    // The fill is cut to limitBox so a very large rectangle never asks the painter for more than
    // that box.
    m_p.fillRect(r.intersected(limitBox()), color);
}

void Player::drawDevicePath(const QPainterPath& devicePath, bool fill, bool stroke)
{
    // Only the outline is snapped to the pixel grid; the fill uses the unrounded path.
    QPainterPath outline = snapped(devicePath);
    outline.setFillRule(devicePath.fillRule());
    // An empty path makes drawDeviceShape skip that part, so fill and stroke are each drawn only
    // when asked for.
    drawDeviceShape(fill ? devicePath : QPainterPath(), stroke ? outline : QPainterPath());
}

void Player::drawDeviceShape(const QPainterPath& area, const QPainterPath& outline)
{
    // The transform is read only to size the pen; both paths are already in device coordinates.
    const QTransform t = logicalToDest();
    applyClip();
    m_p.setTransform(QTransform());
    applyRop2();
    const double scale = std::sqrt(std::abs(t.determinant()));
    // The fill goes first so the outline is drawn over it. The pen is cleared so the fill adds no
    // edge of its own.
    if (!area.isEmpty() && setupBrush(m_p)) {
        m_p.setPen(Qt::NoPen);
        // fillHuge and drawCutToDestination each return true when they have done the drawing
        // themselves; only then is drawPath skipped.
        if (!fillHuge(area) && !drawCutToDestination(area, QTransform()))
            m_p.drawPath(area);
    }
    if (!outline.isEmpty() && setupPen(m_p, scale)) {
        m_p.setBrush(Qt::NoBrush);
        // A one-pixel pen lights the pixels right of and below the path's
        // points, its last point left out: aliased drawing does just that.
        // Wider pens are centred on the pixels' middles.
        const bool cosmetic = m_p.pen().isCosmetic();
        const QPainterPath stroke = cosmetic ? outline : outline.translated(0.5, 0.5);
        if (cosmetic)
            m_p.setRenderHint(QPainter::Antialiasing, false);
        guardDashes(m_p, stroke.controlPointRect());
        if (isHugePath(stroke, QTransform()))
            strokeHuge(stroke);
        else if (!drawCutToDestination(stroke, QTransform()))
            m_p.drawPath(stroke);
    }
    // applyRop2 and the cosmetic branch change these settings, so they are put back for whatever
    // draws next.
    m_p.setRenderHint(QPainter::Antialiasing, true);
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Draws the path as the painter's pen and brush are set up, under transform
// t (the painter's), when the shape with its pen reaches past MaxRasterExtent:
// the fill and the pen's outline are cut to a box around the destination
// and filled without a transform. False, drawing nothing, for smaller shapes.
bool Player::drawCutToDestination(const QPainterPath& path, const QTransform& t)
{
    const QPen pen = m_p.pen();
    const bool geometricPen = pen.style() != Qt::NoPen && !pen.isCosmetic();
    double reach = 0;
    if (geometricPen) {
        // The widest the pen gets on the device, miter spikes included.
        const double scale = std::hypot(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        const double spikes = pen.joinStyle() == Qt::MiterJoin ? std::max(1.0, pen.miterLimit()) : 1.0;
        reach = pen.widthF() * scale * spikes;
    }
    const QRectF extent = t.mapRect(path.controlPointRect()).adjusted(-reach, -reach, reach, reach);
    // Shapes that fit within MaxRasterExtent both ways return false and are drawn normally by the
    // caller.
    if (extent.width() <= MaxRasterExtent && extent.height() <= MaxRasterExtent)
        return false;

    QPainterPath box;
    box.addRect(limitBox());
    // Brush patterns keep their place on the device once the transform goes.
    auto onDevice = [&](QBrush brush) {
        // Combining the brush transform with t keeps the pattern where it would have been drawn
        // under t, once the painter's transform is cleared.
        brush.setTransform(brush.transform() * t);
        return brush;
    };
    const QBrush brush = m_p.brush();
    m_p.setTransform(QTransform());
    if (brush.style() != Qt::NoBrush) {
        QPainterPath area = t.map(path);
        area.setFillRule(path.fillRule());
        m_p.fillPath(area.intersected(box), onDevice(brush));
    }
    if (geometricPen) {
        // The pen's outline is built in path coordinates and then mapped, so its width scales with
        // t just as it would when stroked under t.
        QPainterPath outline = t.map(QPainterPathStroker(pen).createStroke(path));
        outline.setFillRule(Qt::WindingFill);
        m_p.fillPath(outline.intersected(box), onDevice(pen.brush()));
    } else if (pen.style() != Qt::NoPen) {
        // Cosmetic lines are cut to the device by the toolkit itself.
        m_p.strokePath(t.map(path), pen);
    }
    // The caller's transform is restored, so the painter looks unchanged apart from what was
    // drawn.
    m_p.setTransform(t);
    return true;
}

std::vector<QPointF> Player::readPoints(const Record& rec, size_t offset, size_t count, bool small)
{
    std::vector<QPointF> pts;
    size_t each = small ? 4 : 8;
    // Dividing the remaining size avoids overflowing count * each. For example, 100 bytes with
    // points at 28 hold at most (100 - 28) / 4 = 18 small points. Too little data gives an empty
    // vector, which callers detect by its size.
    if (offset > rec.size() || (rec.size() - offset) / each < count)
        return pts;
    pts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t o = offset + i * each;
        if (small)
            pts.emplace_back(rec.r.i16(o), rec.r.i16(o + 2));
        else
            pts.emplace_back(rec.r.i32(o), rec.r.i32(o + 4));
    }
    return pts;
}

QPainterPath Player::arcPath(QRectF box, QPointF start, QPointF end, ArcShape kind, bool connect)
{
    QPainterPath path;
    QPointF c = box.center();
    double rx = box.width() / 2, ry = box.height() / 2;
    if (rx <= 0 || ry <= 0)
        return path;
    auto angleOf = [&](QPointF pt) {
        // Dividing by the radii turns a point anywhere on the ray into its angle on the ellipse. y
        // is negated because device y grows downward, while arcTo counts degrees counter-clockwise
        // from three o'clock.
        double a = std::atan2(-(pt.y() - c.y()) / ry, (pt.x() - c.x()) / rx) * 180 / std::numbers::pi;
        return a;
    };
    double a0 = angleOf(start), a1 = angleOf(end);
    bool screenCcw = !m_dc.clockwiseArcs;
    // A transform with a negative determinant mirrors the picture, so the logical direction is
    // flipped to keep the arc turning the intended way on screen.
    bool logicalCcw = screenCcw != (logicalToDest().determinant() < 0);
    double sweep;
    if (logicalCcw) {
        // Counter-clockwise from 350° to 10° gives fmod(10 - 350 + 720, 360) = 20. Equal start and
        // end angles give a full 360° turn instead of nothing.
        sweep = std::fmod(a1 - a0 + 720, 360);
        if (sweep <= 1e-9)
            sweep = 360;
    } else {
        // Clockwise from 10° to 350° gives -fmod(10 - 350 + 720, 360) = -20, and equal angles give
        // -360.
        sweep = -std::fmod(a0 - a1 + 720, 360);
        if (sweep >= -1e-9)
            sweep = -360;
    }
    // A pie starts at the centre, so arcTo's lead-in line and the closing line form its two radii.
    if (kind == ArcShape::Pie)
        path.moveTo(c);
    QPointF first(c.x() + rx * std::cos(a0 * std::numbers::pi / 180), c.y() - ry * std::sin(a0 * std::numbers::pi / 180));
    if (connect)
        path.moveTo(m_dc.current), path.lineTo(first);
    else if (kind != ArcShape::Pie)
        path.moveTo(first);
    path.arcTo(box, a0, sweep);
    // Closing a chord joins the arc's ends with a straight line; closing a pie returns to the
    // centre.
    if (kind != ArcShape::Open)
        path.closeSubpath();
    return path;
}

bool Player::playShape(const Record& rec)
{
    const ByteReader& r = rec.r;
    switch (rec.type) {
    case emr::Ellipse:
    case emr::Rectangle:
        if (rec.has(24))
            drawBox(boxAt(r, 8), rec.type == emr::Ellipse ? BoxShape::Ellipse : BoxShape::Rectangle);
        return true;
    case emr::RoundRect:
        if (rec.has(32))
            drawBox(boxAt(r, 8), BoxShape::RoundRect, QPointF(std::abs(double(r.i32(24))), std::abs(double(r.i32(28)))));
        return true;
    case emr::Arc:
    case emr::Chord:
    case emr::Pie:
    case emr::ArcTo:
        if (rec.has(40)) {
            const ArcShape kind = rec.type == emr::Chord ? ArcShape::Chord
                                  : rec.type == emr::Pie ? ArcShape::Pie
                                                         : ArcShape::Open;
            QPointF start(r.i32(24), r.i32(28)), end(r.i32(32), r.i32(36));
            QRectF box = boxAt(r, 8);
            bool to = rec.type == emr::ArcTo;
            QPainterPath path = arcPath(box, start, end, kind, to);
            // Element 0 of the mapped path is the move to the old current position, so the loop
            // starts at 1 and continues m_path's open figure instead of starting a new one.
            if (m_inPath && to && !path.isEmpty()) {
                // Continue the open figure rather than starting a new one.
                QPainterPath d = logicalToDest().map(path);
                for (int i = 1; i < d.elementCount(); ++i) {
                    const auto& e = d.elementAt(i);
                    // Qt stores each cubic as a CurveTo element followed by two data elements, so
                    // all three are taken together and the index skips past them.
                    if (e.isCurveTo() && i + 2 < d.elementCount()) {
                        m_path.cubicTo(e, d.elementAt(i + 1), d.elementAt(i + 2));
                        i += 2;
                    } else {
                        m_path.lineTo(e);
                    }
                }
            } else {
                drawPath(path, kind != ArcShape::Open, true);
            }
            // ArcTo leaves the current position at the arc's end, in logical coordinates, because
            // path was built before mapping.
            if (to && !path.isEmpty())
                m_dc.current = path.currentPosition();
        }
        return true;
    case emr::AngleArc:
        if (rec.has(28)) {
            QPointF c(r.i32(8), r.i32(12));
            // The radius is read unsigned and capped, and the sweep is clamped to ten turns either
            // way, so a bad record cannot ask for an unbounded path.
            double radius = r.u32(16);
            double a0 = r.f32(20), sweep = r.f32(24);
            if (!std::isfinite(a0) || !std::isfinite(sweep) || radius > 1e8)
                return true;
            sweep = std::clamp(sweep, -3600.0, 3600.0);
            QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
            QPainterPath path;
            path.moveTo(m_dc.current);
            // arcTo adds a line from the current position to the arc's start, which gives AngleArc
            // its lead-in line.
            path.arcTo(box, std::fmod(a0, 360), sweep);
            m_dc.current = path.currentPosition();
            drawPath(path, false, true);
        }
        return true;
    case emr::LineTo:
        if (rec.has(16)) {
            QPointF to(r.i32(8), r.i32(12));
            if (m_inPath) {
                // A bracket with no elements yet starts its figure at the current position.
                if (m_path.elementCount() == 0)
                    m_path.moveTo(toDest(m_dc.current));
                m_path.lineTo(toDest(to));
            } else {
                QPainterPath path;
                path.moveTo(m_dc.current);
                path.lineTo(to);
                drawPath(path, false, true);
            }
            // The current position moves to the end point whether the line was drawn or recorded.
            m_dc.current = to;
        }
        return true;
    case emr::ExtFloodFill:
        // ExtFloodFill is accepted so the record counts as handled, but it draws nothing.
        return true;
    default:
        return false;
    }
}

bool Player::playPoly(const Record& rec)
{
    const ByteReader& r = rec.r;
    bool small = false;
    switch (rec.type) {
    case emr::PolyBezier16: case emr::Polygon16: case emr::Polyline16: case emr::PolyBezierTo16:
    case emr::PolylineTo16: case emr::PolyPolyline16: case emr::PolyPolygon16: case emr::PolyDraw16:
        small = true;
        break;
    case emr::PolyBezier: case emr::Polygon: case emr::Polyline: case emr::PolyBezierTo:
    case emr::PolylineTo: case emr::PolyPolyline: case emr::PolyPolygon: case emr::PolyDraw:
        break;
    default:
        return false;
    }
    // The 16-bit record types are turned into their 32-bit counterparts by one fixed offset,
    // except PolyDraw16, which is set on the next line.
    uint32_t kind = small ? rec.type - (emr::PolyBezier16 - emr::PolyBezier) : rec.type;
    if (rec.type == emr::PolyDraw16)
        kind = emr::PolyDraw;

    if (kind == emr::PolyPolyline || kind == emr::PolyPolygon) {
        if (!rec.has(32))
            return true;
        // polys counts the figures and total counts all their points. The per-figure counts start
        // at 32 and the points follow them.
        uint32_t polys = r.u32(24), total = r.u32(28);
        size_t each = small ? 4 : 8;
        // Dividing the remaining size guards against overflow. For example, polys = 3 needs 12
        // count bytes, which places the points at 44.
        if ((rec.size() - 32) / 4 < polys)
            return true;
        size_t ptsAt = 32 + size_t(polys) * 4;
        if ((rec.size() - ptsAt) / each < total)
            return true;
        std::vector<QPointF> pts = readPoints(rec, ptsAt, total, small);
        QPainterPath path;
        path.setFillRule(fillRule());
        size_t at = 0;
        for (uint32_t i = 0; i < polys; ++i) {
            uint32_t n = r.u32(32 + 4 * i);
            // A figure claiming more points than remain ends the loop, dropping it and any later
            // figures. Figures with zero points are skipped.
            if (n > total - at)
                break;
            if (n == 0)
                continue;
            path.moveTo(pts[at]);
            for (uint32_t k = 1; k < n; ++k)
                path.lineTo(pts[at + k]);
            if (kind == emr::PolyPolygon)
                path.closeSubpath();
            at += n;
        }
        // PolyPolygon is filled and stroked; PolyPolyline is only stroked.
        drawPath(path, kind == emr::PolyPolygon, true);
        return true;
    }

    if (!rec.has(28))
        return true;
    uint32_t count = r.u32(24);
    std::vector<QPointF> pts = readPoints(rec, 28, count, small);
    // Too little data comes back as fewer points than count, and a zero count has nothing to draw,
    // so either way the whole record is ignored.
    if (pts.size() != count || count == 0)
        return true;

    if (kind == emr::PolyDraw) {
        // One type byte per point follows the point array.
        size_t typesAt = 28 + size_t(count) * (small ? 4 : 8);
        if ((rec.size() - typesAt) < count)
            return true;
        QPainterPath path;
        path.moveTo(m_dc.current);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t t = r.u8(typesAt + i);
            // The close flag is masked off so the base type picks the element, and is tested
            // separately afterwards.
            switch (t & ~uint32_t(PT_CLOSEFIGURE)) {
            case PT_MOVETO: path.moveTo(pts[i]); break;
            case PT_LINETO: path.lineTo(pts[i]); break;
            case PT_BEZIERTO:
                // A Bézier uses this point and the next two, and the third point's type byte
                // decides whether to close. With fewer than three points left, the point adds
                // nothing.
                if (i + 2 < count) {
                    path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
                    i += 2;
                    t = r.u8(typesAt + i);
                }
                break;
            default: break;
            }
            if (t & PT_CLOSEFIGURE)
                path.closeSubpath();
        }
        m_dc.current = pts.back();
        drawPath(path, false, true);
        return true;
    }

    bool to = kind == emr::PolyBezierTo || kind == emr::PolylineTo;
    bool bezier = kind == emr::PolyBezier || kind == emr::PolyBezierTo;
    // Inside a bracket, the ...To forms extend m_path's open figure in destination coordinates.
    // Going through drawPath would start a separate subpath instead.
    if (to && m_inPath) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(toDest(m_dc.current));
        QTransform t = logicalToDest();
        if (bezier) {
            // Points beyond the last full group of three are ignored.
            for (size_t i = 0; i + 2 < pts.size(); i += 3)
                m_path.cubicTo(t.map(pts[i]), t.map(pts[i + 1]), t.map(pts[i + 2]));
        } else {
            for (const QPointF& pt : pts)
                m_path.lineTo(t.map(pt));
        }
        m_dc.current = pts.back();
        return true;
    }
    QPainterPath path;
    path.setFillRule(fillRule());
    size_t first = 0;
    // The ...To forms start at the current position and use every point as a target. The plain
    // forms start at their first point.
    if (to) {
        path.moveTo(m_dc.current);
    } else {
        path.moveTo(pts[0]);
        first = 1;
    }
    if (bezier) {
        // For example, 7 points give a start point and two curves; 6 points give one curve, and
        // the last two points are ignored.
        for (size_t i = first; i + 2 < pts.size(); i += 3)
            path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    } else {
        for (size_t i = first; i < pts.size(); ++i)
            path.lineTo(pts[i]);
    }
    if (to)
        m_dc.current = pts.back();
    // Polygon is closed, filled and stroked; every other kind here is only stroked.
    if (kind == emr::Polygon)
        path.closeSubpath();
    drawPath(path, kind == emr::Polygon, true);
    return true;
}

} // namespace kelpora::mf
