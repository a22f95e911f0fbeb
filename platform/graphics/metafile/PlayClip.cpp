/*
 * Keeps and applies the clip state of the metafile player. playClip turns clip rectangles and
 * region data into QRegions in destination pixels and merges them into the DC clip through
 * combineClip, while SetMetaRgn folds the clip into a separate meta region. Changes only mark
 * m_clipDirty; applyClip, which drawing code calls before painting, intersects base clip, meta
 * region and clip and installs the result under an identity transform. Region-filling records are
 * handled here too, through fillRegion.
 */
#include "metafile/EmfRecords.h"
#include "metafile/Player.h"
#include <cmath>

namespace kelpora::mf {

namespace {

// RegionData: a header (size, type, rectangle count, data size, bounds), then
// the rectangles, four 32-bit edges each.
constexpr size_t RegionDataHeaderSize = 32, RectLSize = 16;

// Requires to > from. The range is halved until single rectangles remain, so eight rectangles
// merge in three levels of unions.
QRegion unite(const std::vector<QRect>& rects, size_t from, size_t to)
{
    // Pairwise union keeps many-rectangle regions from costing quadratic time.
    if (to - from == 1)
        return QRegion(rects[from]);
    size_t mid = from + (to - from) / 2;
    return unite(rects, from, mid) | unite(rects, mid, to);
}

// Regions are only ever needed over the destination; cutting shapes to a box
// around it first keeps enormous coordinates away from integer conversions.
QRegion regionOfPolygon(const QTransform& t, const QRectF& r, const QRectF& limit)
{
    // Without rotation or shear the mapped rectangle stays a rectangle: its edges are rounded and
    // the inclusive QRect drops one pixel, so edges 0.4 and 10.6 give pixels 0 to 10.
    if (t.m12() == 0 && t.m21() == 0) {
        QRectF m = t.mapRect(r).intersected(limit);
        if (m.isEmpty())
            return QRegion();
        QPoint tl(int(std::lround(m.left())), int(std::lround(m.top())));
        QPoint br(int(std::lround(m.right())), int(std::lround(m.bottom())));
        // Edges that round to the same value give no pixel.
        if (br.x() <= tl.x() || br.y() <= tl.y())
            return QRegion();
        return QRegion(QRect(tl, br - QPoint(1, 1)));
    }
    // A rotated rectangle becomes a polygon cut to the limit box, then converted to integer
    // points.
    QPolygonF poly = t.map(QPolygonF(r)).intersected(QPolygonF(limit));
    if (poly.isEmpty())
        return QRegion();
    return QRegion(poly.toPolygon());
}

} // namespace

QRectF Player::limitBox() const
{
    // The base clip's bounds grown by 1024 pixels on each side.
    return QRectF(m_baseClip.boundingRect()).adjusted(-1024, -1024, 1024, 1024);
}

QRegion Player::regionOfPath(const QPainterPath& destPath, Qt::FillRule rule) const
{
    if (destPath.isEmpty())
        return QRegion();
    QRectF limit = limitBox();
    QPainterPath path = destPath;
    path.setFillRule(rule);
    // Only a path reaching outside the box is intersected with it; one already inside is converted
    // as it is.
    if (!limit.contains(path.controlPointRect())) {
        QPainterPath box;
        box.addRect(limit);
        path = path.intersected(box);
    }
    return QRegion(path.toFillPolygon().toPolygon(), rule);
}

QRegion Player::readRegion(const ByteReader& r, size_t offset, size_t size)
{
    // Rectangles in device units.
    if (offset > r.size() || r.size() - offset < size || size < RegionDataHeaderSize)
        return QRegion();
    uint32_t headerSize = r.u32(offset);
    if (headerSize < RegionDataHeaderSize || headerSize > size)
        headerSize = RegionDataHeaderSize;
    uint32_t count = r.u32(offset + 8);
    // The count is cut to the rectangles that fit: a size of 96 with the 32-byte header holds at
    // most four, whatever the count says.
    if ((size - headerSize) / RectLSize < count)
        count = uint32_t((size - headerSize) / RectLSize);
    // Region rectangles are in device units, so they skip the logical mapping and go through the
    // device-to-destination and base transforms only.
    QTransform t = m_devToDest * m_base;
    if (!usableForDrawing(t))
        return QRegion();
    std::vector<QRect> rects;
    rects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t o = offset + headerSize + size_t(i) * RectLSize;
        QRectF rf(QPointF(r.i32(o), r.i32(o + 4)), QPointF(r.i32(o + 8), r.i32(o + 12)));
        QRegion piece = regionOfPolygon(t, rf.normalized(), limitBox());
        // Only each piece's bounding box is kept, which under rotation widens a rectangle to its
        // bounding box.
        QRect b = piece.boundingRect();
        if (!b.isEmpty())
            rects.push_back(b);
    }
    if (rects.empty())
        return QRegion();
    return unite(rects, 0, rects.size());
}

void Player::combineClip(const QRegion& region, uint32_t mode)
{
    // With no clip set, combining starts from the base clip; an unknown mode returns before
    // anything changes.
    QRegion current = m_dc.hasClip ? m_dc.clip : m_baseClip;
    switch (mode) {
    case emr::RgnAnd: current &= region; break;
    case emr::RgnOr: current |= region; break;
    case emr::RgnXor: current ^= region; break;
    case emr::RgnDiff: current -= region; break;
    case emr::RgnCopy: current = region; break;
    default: return;
    }
    m_dc.clip = current;
    m_dc.hasClip = true;
    m_clipDirty = true;
}

void Player::applyClip()
{
    if (!m_clipDirty)
        return;
    // Regions are already in destination pixels, so the painter's transform is reset before
    // installing them; drawing code sets its own transform afterwards.
    QRegion r = m_baseClip;
    if (m_dc.hasMeta)
        r &= m_dc.meta;
    if (m_dc.hasClip)
        r &= m_dc.clip;
    m_p.setTransform(QTransform());
    m_p.setClipRegion(r);
    m_clipDirty = false;
}

bool Player::fillRegion(const Record& rec)
{
    const ByteReader& r = rec.r;
    size_t dataAt = 0;
    // The region data size is at 24 for all three filling records; the data follows at 32 for
    // FillRgn, which names a brush at 28, and at 28 for the others.
    uint32_t cb = r.u32(24);
    BrushObject brush = m_dc.brush;
    switch (rec.type) {
    case emr::FillRgn:
        if (!rec.has(32))
            return true;
        dataAt = 32;
        {
            uint32_t ih = r.u32(28);
            // The brush is resolved by selecting it and then putting the DC brush back, so FillRgn
            // leaves the selected brush as it was.
            BrushObject saved = m_dc.brush;
            selectObject(ih);
            brush = m_dc.brush;
            m_dc.brush = saved;
        }
        break;
    case emr::FrameRgn:
        // Framed regions are accepted but not drawn.
        return true;
    case emr::PaintRgn:
    case emr::InvertRgn:
        if (!rec.has(28))
            return true;
        dataAt = 28;
        break;
    default:
        return false;
    }
    QRegion region = readRegion(r, dataAt, cb);
    if (region.isEmpty())
        return true;
    applyClip();
    m_p.setTransform(QTransform());
    if (rec.type == emr::InvertRgn) {
        // NotDestination ignores the fill colour and inverts each covered pixel.
        m_p.setCompositionMode(QPainter::RasterOp_NotDestination);
        for (const QRect& rc : region)
            m_p.fillRect(rc, Qt::white);
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return true;
    }
    // The brush is swapped in only while setupBrush and drawPath run, then restored.
    BrushObject saved = m_dc.brush;
    m_dc.brush = brush;
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (setupBrush(m_p)) {
        m_p.setPen(Qt::NoPen);
        QPainterPath path;
        path.addRegion(region);
        m_p.drawPath(path);
    }
    m_dc.brush = saved;
    return true;
}

bool Player::playClip(const Record& rec)
{
    const ByteReader& r = rec.r;
    switch (rec.type) {
    case emr::IntersectClipRect:
    case emr::ExcludeClipRect:
        if (rec.has(24)) {
            QTransform t = logicalToDest();
            if (!usableForDrawing(t))
                return true;
            // The rectangle is in logical units and is mapped through the current logical
            // transform.
            QRectF box = QRectF(QPointF(r.i32(8), r.i32(12)), QPointF(r.i32(16), r.i32(20))).normalized();
            QRegion region = regionOfPolygon(t, box, limitBox());
            combineClip(region, rec.type == emr::IntersectClipRect ? emr::RgnAnd : emr::RgnDiff);
        }
        return true;
    case emr::OffsetClipRgn:
        if (rec.has(16) && m_dc.hasClip) {
            QTransform t = logicalToDest();
            // Mapping the offset and the origin and subtracting cancels the transform's
            // translation, leaving a displacement in destination pixels; displacements of a
            // million pixels or more are ignored, keeping the integer translation in range.
            QPointF d = t.map(QPointF(r.i32(8), r.i32(12))) - t.map(QPointF(0, 0));
            if (std::abs(d.x()) < 1e6 && std::abs(d.y()) < 1e6) {
                m_dc.clip.translate(int(std::lround(d.x())), int(std::lround(d.y())));
                m_clipDirty = true;
            }
        }
        return true;
    case emr::SetMetaRgn:
        if (m_dc.hasClip) {
            // Folding the clip in intersects it with any earlier meta region; the clip itself is
            // reset either way.
            m_dc.meta = m_dc.hasMeta ? (m_dc.meta & m_dc.clip) : m_dc.clip;
            m_dc.hasMeta = true;
        }
        m_dc.hasClip = false;
        m_dc.clip = QRegion();
        m_clipDirty = true;
        return true;
    case emr::ExtSelectClipRgn:
        if (rec.has(16)) {
            uint32_t cb = r.u32(8), mode = r.u32(12);
            // A copy with no region data removes the clip; other modes need data and are ignored
            // without it.
            if (mode == emr::RgnCopy && cb < RegionDataHeaderSize) {
                m_dc.hasClip = false;
                m_dc.clip = QRegion();
                m_clipDirty = true;
            } else if (cb >= RegionDataHeaderSize) {
                combineClip(readRegion(r, 16, cb), mode);
            }
        }
        return true;
    case emr::FillRgn:
    case emr::FrameRgn:
    case emr::PaintRgn:
    case emr::InvertRgn:
        return fillRegion(rec);
    default:
        // false tells the caller the record is not a clip record.
        return false;
    }
}

} // namespace kelpora::mf
