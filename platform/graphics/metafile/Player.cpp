/*
 * Drives playback of enhanced metafile records onto a QPainter and keeps the coordinate mapping.
 * run fits the picture's frame into the destination rectangle, then walks the record stream and
 * hands each record to dispatch, which tries each family's handler in turn. Drawing handlers map
 * logical points through logicalToDest. That mapping is the world transform, then the page
 * transform built from map mode, window and viewport, then device-to-destination, then the
 * caller's own transform. The page transform is cached, and any state record that changes mapping
 * must call invalidate. guardDashes turns costly dash patterns solid before stroking.
 */
#include "metafile/Player.h"
#include "metafile/EmfRecords.h"
#include <cmath>

namespace kelpora::mf {

// The device context starts with the black stock pen, the white stock brush and the system stock
// font; the mapping is only set up when run is called.
Player::Player(QPainter& p, const MetafileData& m, const QRect& dest) : m_p(p), m_meta(m), m_dest(dest)
{
    m_dc.pen = stockPen(emr::BlackPen);
    m_dc.brush = stockBrush(emr::WhiteBrush);
    m_dc.font = stockFont(emr::SystemFont);
}

// Pixels per millimetre come from the header's device size, and fall back to 96 dpi when any of
// the four sizes is not positive.
void Player::setupDestination()
{
    const EmfHeaderInfo& h = m_meta.header();
    if (h.deviceCx > 0 && h.deviceCy > 0 && h.millimetersCx > 0 && h.millimetersCy > 0) {
        m_pxPerMmX = double(h.deviceCx) / h.millimetersCx;
        m_pxPerMmY = double(h.deviceCy) / h.millimetersCy;
    } else {
        // 96 / 25.4 is about 3.78 pixels per millimetre.
        m_pxPerMmX = m_pxPerMmY = 96.0 / 25.4;
    }
    // The frame (hundredths of a millimetre) says where the picture lies in
    // device pixels; pictures written with an empty frame fall back on the bounds.
    QRectF frame(QPointF(h.frameLeft * m_pxPerMmX / 100.0, h.frameTop * m_pxPerMmY / 100.0),
                 QPointF(h.frameRight * m_pxPerMmX / 100.0, h.frameBottom * m_pxPerMmY / 100.0));
    // Bounds are inclusive, so one is added to the right and bottom to reach the outer edge.
    if (!(frame.width() > 0 && frame.height() > 0)) {
        QRect b = h.bounds;
        frame = QRectF(QPointF(b.left(), b.top()), QPointF(double(b.right()) + 1, double(b.bottom()) + 1));
    }
    // The caller's transform is captured before any record touches the painter, so every later
    // mapping ends in it.
    m_base = m_p.transform();
    // An empty frame or an empty destination marks the picture degenerate, and run then draws
    // nothing.
    if (!(frame.width() > 0 && frame.height() > 0) || m_dest.width() <= 0 || m_dest.height() <= 0) {
        m_degenerate = true;
        return;
    }
    // Moves the frame's corner to the origin, scales the frame to the destination size, and moves
    // it onto the destination corner: a 200 px frame in a 100 px destination scales x by 0.5.
    m_devToDest = QTransform::fromTranslate(-frame.left(), -frame.top())
        * QTransform::fromScale(m_dest.width() / frame.width(), m_dest.height() / frame.height())
        * QTransform::fromTranslate(m_dest.left(), m_dest.top());
    // Clip regions are kept in the painter's device pixels.
    m_baseClip = m_base.map(QRegion(m_dest));
    // A clip the caller already set is intersected in, also in device pixels.
    if (m_p.hasClipping())
        m_baseClip &= m_base.map(m_p.clipRegion());
}

void Player::run()
{
    setupDestination();
    if (m_degenerate)
        return;
    // All playback happens between save and restore, so the painter goes back to the caller as it
    // was.
    m_p.save();
    m_p.setRenderHint(QPainter::Antialiasing, true);
    m_p.setRenderHint(QPainter::TextAntialiasing, true);
    m_p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Marks the clip to be applied by the first drawing record.
    m_clipDirty = true;
    const std::vector<uint8_t>& bytes = m_meta.emfBytes();
    size_t off = 0;
    // At least a type and size header must remain. The subtraction cannot wrap, because each step
    // checks that the record size fits in what remains.
    while (bytes.size() - off >= 8) {
        ByteReader head(bytes.data() + off, 8);
        uint32_t type = head.u32(0);
        uint32_t size = head.u32(4);
        // A size that cannot be walked ends the picture: nothing after it can be trusted.
        if (size < 8 || size % 4 != 0 || size > bytes.size() - off)
            break;
        // The record's reader spans exactly its declared size, so each handler's has() checks
        // compare against that size.
        Record rec{type, ByteReader(bytes.data() + off, size)};
        // dispatch returns false only at the end-of-file record, which ends playback.
        if (!dispatch(rec))
            break;
        off += size;
    }
    m_p.restore();
}

// Tries each family's handler in a fixed order; the first one that claims the type ends the
// search. It returns false only for the end-of-file record, and a type that no handler claims is
// skipped.
bool Player::dispatch(const Record& rec)
{
    if (rec.type == emr::Eof)
        return false;
    if (playState(rec) || playObject(rec) || playShape(rec) || playPoly(rec) || playPath(rec) || playClip(rec)
        || playText(rec) || playBitmap(rec))
        return true;
    return true; // unknown records are skipped
}

// Fixed metric modes scale by millimetres per unit with y flipped. Isotropic and anisotropic modes
// use viewport extent over window extent. Any other mode, MM_TEXT included, keeps one logical unit
// per reference-device pixel.
const QTransform& Player::pageToDest()
{
    if (!m_pageDirty)
        return m_page;
    double sx = 1, sy = 1;
    double mmPerUnit = 0; // the fixed modes, whose y axis points up
    switch (m_dc.mapMode) {
    case MM_LOMETRIC: mmPerUnit = 0.1; break;
    case MM_HIMETRIC: mmPerUnit = 0.01; break;
    case MM_LOENGLISH: mmPerUnit = 0.254; break;
    case MM_HIENGLISH: mmPerUnit = 0.0254; break;
    case MM_TWIPS: mmPerUnit = 25.4 / 1440; break;
    case MM_ISOTROPIC: case MM_ANISOTROPIC:
        // A viewport extent of 1000 over a window extent of 2000 gives 0.5.
        sx = m_dc.viewportExt.x() / m_dc.windowExt.x();
        sy = m_dc.viewportExt.y() / m_dc.windowExt.y();
        // Isotropic mode keeps each axis's sign but uses the smaller magnitude for both: sx 2 and
        // sy -0.5 become 0.5 and -0.5.
        if (m_dc.mapMode == MM_ISOTROPIC) {
            double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    default:
        break;
    }
    // MM_LOMETRIC at 3.78 px/mm gives 0.378 pixels per unit in x and -0.378 in y.
    if (mmPerUnit > 0) {
        sx = mmPerUnit * m_pxPerMmX;
        sy = -mmPerUnit * m_pxPerMmY;
    }
    QPointF wo = m_dc.windowOrg, vo = m_dc.viewportOrg;
    // Puts the window origin on the viewport origin: logical p maps to vo + (p - wo)·s.
    QTransform page(sx, 0, 0, sy, vo.x() - wo.x() * sx, vo.y() - wo.y() * sy);
    // QTransform multiplies left to right: the page mapping applies first, then
    // device-to-destination, then the caller's transform.
    m_page = page * m_devToDest * m_base;
    m_pageDirty = false;
    return m_page;
}

// Not cached, because world-transform records do not call invalidate.
QTransform Player::logicalToDest()
{
    return m_dc.world * pageToDest();
}

namespace {

// Six floats in eM11, eM12, eM21, eM22, eDx, eDy order, which matches QTransform's affine
// constructor.
QTransform readXform(const ByteReader& r, size_t o)
{
    return QTransform(r.f32(o), r.f32(o + 4), r.f32(o + 8), r.f32(o + 12), r.f32(o + 16), r.f32(o + 20));
}

} // namespace

// Handles records that change device-context state, plus single pixels, and returns false for
// types it does not own. A listed record that is too short is consumed without effect.
bool Player::playState(const Record& rec)
{
    const ByteReader& r = rec.r;
    auto need = [&](size_t n) { return rec.has(n); };
    switch (rec.type) {
    // These types are accepted and ignored.
    case emr::Header:
    case emr::GdiComment:
    case emr::SetMapperFlags:
    case emr::SetColorAdjustment:
    case emr::SetIcmMode:
    case emr::SetLayout:
    case emr::SelectPalette:
    case emr::CreatePalette:
    case emr::SetPaletteEntries:
    case emr::ResizePalette:
    case emr::RealizePalette:
        return true;
    case emr::SetWindowExtEx:
    case emr::SetViewportExtEx:
        // Extents are taken only when both are nonzero and the current mode is scalable; in fixed
        // modes they have no effect.
        if (need(16) && r.i32(8) != 0 && r.i32(12) != 0 && scalableMapMode(m_dc.mapMode)) {
            QPointF v(r.i32(8), r.i32(12));
            (rec.type == emr::SetWindowExtEx ? m_dc.windowExt : m_dc.viewportExt) = v;
            invalidate();
        }
        return true;
    case emr::SetWindowOrgEx:
    case emr::SetViewportOrgEx:
        if (need(16)) {
            QPointF v(r.i32(8), r.i32(12));
            (rec.type == emr::SetWindowOrgEx ? m_dc.windowOrg : m_dc.viewportOrg) = v;
            invalidate();
        }
        return true;
    case emr::ScaleViewportExtEx:
    case emr::ScaleWindowExtEx:
        // Parameters are x numerator, x denominator, y numerator, y denominator: an extent of 1000
        // scaled by 1/2 becomes 500. The result is kept only if usable and nonzero, but the cache
        // is invalidated either way.
        if (need(24) && r.i32(12) != 0 && r.i32(20) != 0 && r.i32(8) != 0 && r.i32(16) != 0
            && scalableMapMode(m_dc.mapMode)) {
            QPointF& e = rec.type == emr::ScaleWindowExtEx ? m_dc.windowExt : m_dc.viewportExt;
            QPointF v(e.x() * r.i32(8) / r.i32(12), e.y() * r.i32(16) / r.i32(20));
            if (usableForDrawing({v.x(), v.y()}) && v.x() != 0 && v.y() != 0)
                e = v;
            invalidate();
        }
        return true;
    case emr::SetMapMode:
        if (need(12)) {
            int mode = r.i32(8);
            // Values outside MM_TEXT..MM_ANISOTROPIC are ignored.
            if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
                return true;
            // t is the page transform alone. Leaving MM_LOMETRIC at 0.378 px/unit sets window 1000
            // and viewport 378 by -378, so the drawing scale does not jump.
            if (scalableMapMode(mode) && !scalableMapMode(m_dc.mapMode)) {
                // Entering a scalable mode keeps the scale the previous mode had.
                QTransform t = pageToDest() * (m_devToDest * m_base).inverted();
                m_dc.windowExt = QPointF(1000, 1000);
                m_dc.viewportExt = QPointF(1000 * t.m11(), 1000 * t.m22());
                // A zero component would make the mapping singular, so the extents fall back to
                // 1000 by 1000.
                if (m_dc.viewportExt.x() == 0 || m_dc.viewportExt.y() == 0)
                    m_dc.viewportExt = QPointF(1000, 1000);
            }
            m_dc.mapMode = mode;
            invalidate();
        }
        return true;
    case emr::SetBrushOrgEx:
        if (need(16))
            m_dc.brushOrg = QPointF(r.i32(8), r.i32(12));
        return true;
    case emr::SetBkMode:
        if (need(12))
            m_dc.bkMode = r.i32(8);
        return true;
    case emr::SetPolyFillMode:
        if (need(12))
            m_dc.polyFillMode = r.i32(8);
        return true;
    case emr::SetRop2:
        if (need(12))
            m_dc.rop2 = r.i32(8);
        return true;
    case emr::SetStretchBltMode:
        if (need(12))
            m_dc.stretchMode = r.i32(8);
        return true;
    case emr::SetTextAlign:
        if (need(12))
            m_dc.textAlign = r.u32(8);
        return true;
    case emr::SetTextColor:
        if (need(12))
            m_dc.textColor = colorRef(r.u32(8));
        return true;
    case emr::SetBkColor:
        if (need(12))
            m_dc.bkColor = colorRef(r.u32(8));
        return true;
    case emr::SetArcDirection:
        if (need(12))
            m_dc.clockwiseArcs = r.i32(8) == AD_CLOCKWISE;
        return true;
    case emr::SetMiterLimit:
        if (need(12)) {
            double v = r.f32(8);
            // Writers disagree on whether this field is a float or an integer.
            if (!(v >= 1 && v < 1000))
                v = r.u32(8) >= 1 && r.u32(8) < 1000 ? double(r.u32(8)) : 10;
            m_dc.miterLimit = v;
        }
        return true;
    case emr::SaveDc:
        // Saves beyond MaxSaveDepth are dropped, and later RestoreDc records refer to the stack as
        // it actually is.
        if (m_saved.size() < MaxSaveDepth)
            m_saved.push_back(m_dc);
        return true;
    case emr::RestoreDc:
        if (need(12)) {
            // A negative value counts back from the top, so with three saves -1 restores index 2
            // and leaves two saved. A positive value is a 1-based depth, and out-of-range values
            // do nothing. Mapping and clip may change, hence invalidate and m_clipDirty.
            int64_t rel = r.i32(8);
            int64_t target = rel < 0 ? int64_t(m_saved.size()) + rel : rel - 1;
            if (target >= 0 && target < int64_t(m_saved.size())) {
                m_dc = m_saved[size_t(target)];
                m_saved.resize(size_t(target));
                invalidate();
                m_clipDirty = true;
            }
        }
        return true;
    case emr::SetWorldTransform:
        if (need(32)) {
            QTransform t = readXform(r, 8);
            // A transform that fails usableForDrawing is ignored, and the previous world transform
            // stays.
            if (usableForDrawing(t))
                m_dc.world = t;
        }
        return true;
    case emr::ModifyWorldTransform:
        if (need(36)) {
            QTransform t = readXform(r, 8);
            if (!usableForDrawing(t))
                return true;
            QTransform w;
            // In Qt's row-vector order, left multiply applies the new transform before the current
            // world and right multiply after it. Unknown modes are ignored.
            switch (r.u32(32)) {
            case MWT_IDENTITY: w = QTransform(); break;
            case MWT_LEFTMULTIPLY: w = t * m_dc.world; break;
            case MWT_RIGHTMULTIPLY: w = m_dc.world * t; break;
            case MWT_SET: w = t; break;
            default: return true;
            }
            if (usableForDrawing(w))
                m_dc.world = w;
        }
        return true;
    case emr::MoveToEx:
        if (need(16)) {
            m_dc.current = QPointF(r.i32(8), r.i32(12));
            // Inside a path bracket, a move also starts a new subpath in destination pixels.
            if (m_inPath)
                m_path.moveTo(toDest(m_dc.current));
        }
        return true;
    case emr::SetPixelV:
        if (need(20)) {
            // The mapped point already includes the caller's transform, so the painter transform
            // is reset and a 1x1 square is filled at the floored point.
            QPointF pt = toDest(QPointF(r.i32(8), r.i32(12)));
            applyClip();
            m_p.setTransform(QTransform());
            m_p.fillRect(QRectF(std::floor(pt.x()), std::floor(pt.y()), 1, 1), colorRef(r.u32(16)));
        }
        return true;
    default:
        return false;
    }
}

void guardDashes(QPainter& p, const QRectF& destExtent)
{
    QPen pen = p.pen();
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
        return;
    // Dashes shorter than a device pixel cannot be seen, and a pen whose
    // dash lengths are tiny against its width asks for millions of them along
    // one line; dashes of a pen wider than any picture cost seconds to cut
    // out and cover the picture anyway. Such pens draw solid.
    const double scale = pen.isCosmetic() ? 1.0 : std::sqrt(std::abs(p.transform().determinant()));
    // Scale is the square root of the transform's determinant: a uniform 3x scale gives 3.
    const double width = (pen.widthF() > 0 ? pen.widthF() : 1.0) * scale;
    double period = 0;
    // Qt dash entries are in pen widths: a 4,2 pattern at width 0.1 totals 0.6 pixels, under 1, so
    // the pen draws solid.
    for (qreal v : pen.dashPattern())
        period += v * width;
    if (!(period >= 1.0) || !(width <= 20000) || destExtent.width() > 20000 || destExtent.height() > 20000
        || !std::isfinite(destExtent.width()) || !std::isfinite(destExtent.height())) {
        pen.setStyle(Qt::SolidLine);
        p.setPen(pen);
    }
}

} // namespace kelpora::mf
