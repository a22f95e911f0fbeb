/*
 * Plays an enhanced metafile's bitmap records: block transfers, DIB stretches and gradient fills.
 * playBitmap parses each record's fields, decodes the bitmap through readDib, and hands it to
 * drawImage, which either draws it with the painter or, for raster operations beyond plain copy,
 * passes it to blitRop. blitRop reads destination pixels straight from the canvas image m_canvas,
 * combines source, brush pattern and destination through the operation's truth table, and writes
 * the result back unblended. Records whose operation ignores the source go to fillRop instead.
 * Each path that paints calls applyClip first and sets the painter's transform itself.
 */
#include "metafile/DibReader.h"
#include "metafile/EmfRecords.h"
#include "metafile/Player.h"
#include <QLinearGradient>
#include <cmath>

namespace kelpora::mf {

namespace {

// The ternary raster operation's index: its truth table over pattern,
// source and destination bits.
uint8_t rop3(uint32_t rop) { return uint8_t(rop >> 16); }

// Bit i of the code is the result for pattern bit i&4, source bit i&2 and destination bit i&1, as
// applyRop3 reads it. Masking with 0x33 keeps the four entries with source 0, and shifting by 2
// brings their source-1 partners into the same places. For code 0xCC, (code>>2)&0x33 is 0x33 and
// code&0x33 is 0, so the source is used.
bool usesSource(uint32_t rop)
{
    // The source term appears when the result differs between source 0 and
    // source 1 for some pattern and destination.
    uint8_t code = rop3(rop);
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// The same test for the pattern bit: the low four entries (pattern 0) against the high four
// (pattern 1). Code 0xCC has equal halves, so it uses no pattern; 0xF0 has differing halves, so it
// does.
bool usesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// One pixel of a ternary raster operation, on all colour bits at once: the
// result's bit is the table's entry at (pattern bit, source bit, destination bit).
inline uint32_t applyRop3(uint8_t code, uint32_t pat, uint32_t src, uint32_t dst)
{
    uint32_t out = 0;
    // Each set entry adds the bits whose pattern, source and destination values match its index,
    // built from each input or its complement. The result is the OR of these terms, worked on
    // every bit of the 32-bit word at once; callers mask the alpha byte off afterwards.
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1u << i)))
            continue;
        out |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
    }
    return out;
}

// True when the bitmap's rows run bottom-up: source rectangles then count from the last row.
bool bottomUp(const ByteReader& r, size_t offBmi)
{
    // A 12-byte header is the core form, whose rows always run bottom-up; larger headers carry a
    // signed height at offset 8, and a positive height means bottom-up.
    uint32_t hs = r.u32(offBmi);
    if (hs == 12)
        return true;
    return r.i32(offBmi + 8) > 0;
}

} // namespace

QImage Player::readDib(const Record& rec, size_t offBmi, size_t cbBmi, size_t offBits, size_t cbBits, uint32_t usage,
                       bool keepAlpha)
{
    const ByteReader& r = rec.r;
    // Both the header and the bits must lie inside the record, else an empty image comes back.
    // decodeDib also receives the currently selected palette.
    if (cbBmi == 0 || !r.has(offBmi, cbBmi) || !r.has(offBits, cbBits))
        return {};
    return decodeDib(r.data() + offBmi, cbBmi, r.data() + offBits, cbBits, keepAlpha, usage, selectedPalette());
}

// The device pixels a blit covers: its logical rectangle mapped and rounded
// to whole pixels, cut to the pixels that can show.
QRect Player::deviceRectOf(const QRectF& logicalDest)
{
    // An empty rectangle comes back when the logical-to-destination transform cannot be inverted
    // or is not usable, so callers treat it as nothing to draw.
    QTransform t = logicalToDest();
    if (!t.isInvertible() || !usableForDrawing(t))
        return {};
    const QRectF d = t.mapRect(logicalDest.normalized()).intersected(limitBox());
    // QRect's right and bottom are inclusive, hence the -1: mapped edges 2.4 and 10.6 round to 2
    // and 11, giving pixels 2 to 10, width 9. Callers add the pixel back with adjusted(0, 0, 1, 1)
    // to get a float rectangle over whole pixels.
    return QRect(QPoint(int(std::round(d.left())), int(std::round(d.top()))),
                 QPoint(int(std::round(d.right())) - 1, int(std::round(d.bottom())) - 1));
}

void Player::fillRop(const QRectF& logicalDest, uint32_t rop)
{
    // Operations that need no source: blackness and whiteness paint flat colours, pattern copy
    // paints the brush, destination copy changes nothing, and any other code goes through blitRop
    // without a source image, which only draws when a canvas exists.
    switch (rop) {
    case emr::Blackness:
    case emr::Whiteness:
        applyClip();
        fillDeviceRect(QRectF(deviceRectOf(logicalDest)).adjusted(0, 0, 1, 1),
                       rop == emr::Blackness ? Qt::black : Qt::white);
        return;
    case emr::PatCopy:
        // A null brush paints nothing.
        if (m_dc.brush.kind != BrushObject::Null) {
            applyClip();
            m_p.setTransform(QTransform());
            m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // rop2 is forced to R2_COPYPEN only while setupBrush runs and is then put back, so the
            // DC's mix mode does not reach this fill and later records still see it.
            const int savedRop2 = m_dc.rop2;
            m_dc.rop2 = R2_COPYPEN;
            if (setupBrush(m_p)) {
                m_p.setPen(Qt::NoPen);
                m_p.drawRect(QRectF(deviceRectOf(logicalDest)).adjusted(0, 0, 1, 1));
            }
            m_dc.rop2 = savedRop2;
        }
        return;
    case emr::DstCopy:
        return;
    default:
        blitRop(logicalDest, nullptr, {}, rop, nullptr);
        return;
    }
}

void Player::drawImage(const QRectF& logicalDest, const QImage& source, const QRectF& srcRect, uint32_t rop)
{
    QTransform t = logicalToDest();
    if (source.isNull() || !t.isInvertible() || !usableForDrawing(t) || logicalDest.width() == 0
        || logicalDest.height() == 0)
        return;
    // The source rectangle is cut to the image; when nothing of it lies inside, nothing is drawn.
    QRectF src = srcRect.intersected(QRectF(source.rect()));
    if (src.isEmpty())
        return;
    // Codes other than plain copy go pixel by pixel through blitRop, which needs a canvas and a
    // transform without rotation or shear; in every other case the picture is drawn as a plain
    // copy.
    if (rop != emr::SrcCopy && m_canvas && t.m12() == 0 && t.m21() == 0) {
        blitRop(logicalDest, &source, src, rop, nullptr);
        return;
    }
    QImage img = source;
    QRectF target = logicalDest;
    // Negative extents mirror the picture.
    bool mirrorX = target.width() < 0, mirrorY = target.height() < 0;
    if (mirrorX || mirrorY) {
        // The needed part is cut out before mirroring, so the mirrored image's whole rectangle is
        // the source; mirroring the full image would move the part src points to.
        img = img.copy(src.toAlignedRect()).mirrored(mirrorX, mirrorY);
        src = QRectF(img.rect());
        target = target.normalized();
    }
    applyClip();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Blits land on whole device pixels when nothing turns them.
    QRectF out = t.mapRect(target);
    if (t.m12() == 0 && t.m21() == 0) {
        out = QRectF(QPointF(std::round(out.left()), std::round(out.top())),
                     QPointF(std::round(out.right()), std::round(out.bottom())));
        // An image whose rounded box collapses to nothing is dropped.
        if (out.isEmpty())
            return;
        // With the identity transform, target is in device pixels; under rotation the painter
        // keeps t and target stays logical.
        m_p.setTransform(QTransform());
        target = out;
    } else {
        m_p.setTransform(t);
    }
    // A picture shrunk to a fraction of its size is scaled down once here:
    // sampling it with smoothing on every draw costs more and aliases.
    if (src.width() > 4 * out.width() && src.height() > 4 * out.height() && t.m12() == 0 && t.m21() == 0
        && out.width() >= 1 && out.height() >= 1) {
        // Both sides must shrink more than fourfold: a 4000x3000 part drawn into 200x150 pixels is
        // scaled once to 200x150 and then drawn one to one.
        QImage part = img.copy(src.toAlignedRect());
        img = part.scaled(std::max(1, int(std::ceil(out.width()))), std::max(1, int(std::ceil(out.height()))),
                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        src = QRectF(img.rect());
    }
    m_p.drawImage(target, img, src);
}

// A blit whose raster operation reads the destination or the brush: the
// source laid out on the device pixels it covers, the brush's pattern there,
// and the destination's own pixels combined pixel by pixel through the
// operation's truth table. With a mask (MaskBlt), its set bits take the
// operation's foreground index and clear bits its background index.
void Player::blitRop(const QRectF& logicalDest, const QImage* source, const QRectF& src, uint32_t rop,
                     const QImage* mask)
{
    // Destination pixels are read from the canvas, so without one the blit is dropped; an area
    // over MaxDibPixels is dropped too, which bounds the per-pixel work.
    if (!m_canvas)
        return;
    const QRect area = deviceRectOf(logicalDest).intersected(m_canvas->rect());
    if (area.isEmpty() || int64_t(area.width()) * area.height() > MaxDibPixels)
        return;
    const QSize size = area.size();
    // full is the whole unclipped destination in device pixels and at its offset from area's
    // corner, negative when the blit reaches past the canvas, so the laid-out images stay aligned
    // with the clipped area.
    const QRectF full = QRectF(deviceRectOf(logicalDest)).adjusted(0, 0, 1, 1);
    const QPointF at = full.topLeft() - QPointF(area.topLeft());
    // The source and the mask laid out on the device pixels, transparent where they give nothing.
    auto layOut = [&](const QImage& img, const QRectF& from) {
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter q(&out);
        QImage part = img.copy(from.toAlignedRect());
        const QTransform t = logicalToDest();
        // Flipped only when exactly one of the logical extent and the transform's scale is
        // negative: a negative width under a negative x scale cancels, since full is already
        // normalized.
        part = part.mirrored((logicalDest.width() < 0) != (t.m11() < 0), (logicalDest.height() < 0) != (t.m22() < 0));
        q.drawImage(QRectF(at, full.size()), part);
        return out;
    };
    QImage srcImg = source ? layOut(*source, src) : QImage();
    // The mask is laid out over the same source rectangle, since the caller has already shifted it
    // to line up with the source.
    QImage maskImg = mask ? layOut(*mask, src) : QImage();
    // The brush over the same pixels, its pattern anchored to the device.
    QImage patImg(size, QImage::Format_ARGB32_Premultiplied);
    // Black stands in when no code needs the pattern, so applyRop3 then sees a zero pattern.
    patImg.fill(Qt::black);
    // fore is bits 16 to 23 of rop, back its top byte.
    const uint8_t fore = rop3(rop), back = uint8_t(rop >> 24);
    if (usesPattern(fore) || (mask && usesPattern(back))) {
        QPainter q(&patImg);
        const int savedRop2 = m_dc.rop2;
        m_dc.rop2 = R2_COPYPEN;
        // Translating by minus area's corner puts the brush's device pixel (x, y) at image pixel
        // (x - left, y - top), so hatches and patterns line up with neighbouring fills.
        q.setTransform(QTransform::fromTranslate(-area.left(), -area.top()));
        if (setupBrush(q)) {
            q.setPen(Qt::NoPen);
            q.drawRect(QRectF(area));
        }
        m_dc.rop2 = savedRop2;
    }
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        // Canvas scan lines are read as 32-bit pixels starting at area's left column.
        const QRgb* d = reinterpret_cast<const QRgb*>(m_canvas->constScanLine(area.top() + y)) + area.left();
        const QRgb* pat = reinterpret_cast<const QRgb*>(patImg.constScanLine(y));
        const QRgb* s = source ? reinterpret_cast<const QRgb*>(srcImg.constScanLine(y)) : nullptr;
        const QRgb* m = mask ? reinterpret_cast<const QRgb*>(maskImg.constScanLine(y)) : nullptr;
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Where the source gives no pixel the destination stays.
            if (s && qAlpha(s[x]) == 0) {
                out[x] = d[x];
                continue;
            }
            // A mask pixel darker than mid-grey, including the transparent margin layOut leaves,
            // selects the background code.
            const uint8_t code = m && qGray(m[x]) < 128 ? back : fore;
            // Alpha is forced opaque: the truth table also runs over the alpha byte, whose result
            // must not become the pixel's alpha.
            out[x] = 0xFF000000u | (applyRop3(code, pat[x], s ? s[x] : 0, d[x]) & 0x00FFFFFFu);
        }
    }
    applyClip();
    m_p.setTransform(QTransform());
    // Source composition writes result over the canvas unblended, since it already holds the
    // combined destination; SourceOver is restored for the records that follow.
    m_p.setCompositionMode(QPainter::CompositionMode_Source);
    m_p.drawImage(area.topLeft(), result);
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool Player::gradientFill(const Record& rec)
{
    const ByteReader& r = rec.r;
    // Vertex count sits at 24, index count at 28, mode at 32; vertices follow at 36, 16 bytes
    // each: x, y, then 16-bit red, green and blue. Malformed records still return true, so they
    // count as handled.
    if (!rec.has(36))
        return true;
    uint32_t nVer = r.u32(24), nTri = r.u32(28), mode = r.u32(32);
    // Counts are checked by dividing the space left, so a huge count cannot overflow a
    // multiplication; passing also guarantees rec.size() is at least idxAt for the next
    // subtraction.
    if ((rec.size() - 36) / 16 < nVer)
        return true;
    size_t idxAt = 36 + size_t(nVer) * 16;
    // Triangles name three 32-bit vertex indices, rectangles two.
    size_t each = mode == emr::GRADIENT_FILL_TRIANGLE ? 12 : 8;
    if ((rec.size() - idxAt) / each < nTri)
        return true;
    auto vertex = [&](uint32_t i, QPointF& pt, QColor& c) {
        if (i >= nVer)
            return false;
        size_t o = 36 + size_t(i) * 16;
        pt = QPointF(r.i32(o), r.i32(o + 4));
        // Only the high byte of each 16-bit channel is kept: 0xFF00 becomes 255.
        c = QColor(r.u16(o + 8) >> 8, r.u16(o + 10) >> 8, r.u16(o + 12) >> 8);
        return true;
    };
    QTransform t = logicalToDest();
    if (!t.isInvertible() || !usableForDrawing(t))
        return true;
    applyClip();
    m_p.setTransform(t);
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_p.setPen(Qt::NoPen);
    for (uint32_t k = 0; k < nTri; ++k) {
        size_t o = idxAt + size_t(k) * each;
        if (mode == emr::GRADIENT_FILL_TRIANGLE) {
            QPointF p[3];
            QColor c[3];
            // A triangle or rectangle naming a vertex past nVer is skipped; the others still draw.
            if (!vertex(r.u32(o), p[0], c[0]) || !vertex(r.u32(o + 4), p[1], c[1]) || !vertex(r.u32(o + 8), p[2], c[2]))
                continue;
            // Triangles are filled flat with the average of their corners, not shaded: pure red,
            // green and blue corners give (85, 85, 85).
            QColor avg((c[0].red() + c[1].red() + c[2].red()) / 3, (c[0].green() + c[1].green() + c[2].green()) / 3,
                       (c[0].blue() + c[1].blue() + c[2].blue()) / 3);
            m_p.setBrush(avg);
            m_p.drawPolygon(p, 3);
        } else {
            QPointF a, b;
            QColor ca, cb;
            if (!vertex(r.u32(o), a, ca) || !vertex(r.u32(o + 4), b, cb))
                continue;
            QRectF box = QRectF(a, b).normalized();
            // Horizontal mode runs from a's x to b's x along a's row, vertical from a's y to b's
            // y, so the colours follow the vertex order even though the box is normalized.
            QLinearGradient g(a, mode == emr::GRADIENT_FILL_RECT_H ? QPointF(b.x(), a.y()) : QPointF(a.x(), b.y()));
            g.setColorAt(0, ca);
            g.setColorAt(1, cb);
            m_p.setBrush(g);
            m_p.drawRect(box);
        }
    }
    return true;
}

bool Player::playBitmap(const Record& rec)
{
    const ByteReader& r = rec.r;
    switch (rec.type) {
    case emr::BitBlt:
    case emr::StretchBlt:
    case emr::MaskBlt:
    case emr::AlphaBlend:
    case emr::TransparentBlt: {
        // These five records share one layout: destination x, y, width and height at 24 to 36, rop
        // at 40, source x and y at 44 and 48, source transform from 52, usage at 80, header offset
        // and size at 84 and 88, bits offset and size at 92 and 96. The stretching ones add source
        // width and height at 100 and 104; MaskBlt has its mask fields from 100 to 124.
        bool stretch = rec.type == emr::StretchBlt || rec.type == emr::AlphaBlend || rec.type == emr::TransparentBlt;
        size_t min = rec.type == emr::MaskBlt ? 128 : stretch ? 108 : 100;
        // 100 bytes cover every field read before the type's own minimum is checked, so a BitBlt
        // or StretchBlt without a bitmap can still fill with its rop.
        if (!rec.has(100))
            return true;
        QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        uint32_t rop = r.u32(40);
        uint32_t cbBmi = r.u32(88);
        if (rec.type == emr::BitBlt || rec.type == emr::StretchBlt) {
            if (cbBmi == 0 || !usesSource(rop)) {
                fillRop(dest, rop);
                return true;
            }
        }
        if (!rec.has(min))
            return true;
        // For AlphaBlend the rop field holds the blend function: constant alpha in byte 42, alpha
        // format in byte 43.
        bool keepAlpha = rec.type == emr::AlphaBlend && (r.u8(43) & emr::AC_SRC_ALPHA);
        QImage img = readDib(rec, r.u32(84), cbBmi, r.u32(92), r.u32(96), r.u32(80), keepAlpha);
        if (img.isNull())
            return true;
        double sx = r.i32(44), sy = r.i32(48);
        // BitBlt and MaskBlt copy one to one, so the source extent equals the destination's.
        double sw = stretch ? r.i32(100) : dest.width(), sh = stretch ? r.i32(104) : dest.height();
        // The source offset goes through the source transform; only its translation matters here.
        QRectF src(sx + r.f32(68), sy + r.f32(72), sw, sh);
        // A NaN or infinite translation falls back to the bare source origin.
        if (!std::isfinite(src.x()) || !std::isfinite(src.y()))
            src.moveTo(sx, sy);
        if (rec.type == emr::AlphaBlend) {
            int constant = r.u8(42);
            if (keepAlpha) {
                // 32-bit sources with a per-pixel alpha come premultiplied; keep them valid as such.
                img = img.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < img.height(); ++y) {
                    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                    for (int x = 0; x < img.width(); ++x) {
                        QRgb v = line[x];
                        int a = qAlpha(v);
                        // Clamping each channel to alpha keeps every pixel valid as premultiplied:
                        // (200, 10, 10) with alpha 100 becomes (100, 10, 10).
                        line[x] = qRgba(std::min(qRed(v), a), std::min(qGreen(v), a), std::min(qBlue(v), a), a);
                    }
                }
                img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            }
            // save and restore scope the constant opacity. restore also brings back the painter's
            // earlier clip, undoing what drawImage's applyClip installed, so the clip is marked
            // dirty afterwards.
            m_p.save();
            m_p.setOpacity(constant / 255.0);
            drawImage(dest, img, src, emr::SrcCopy);
            m_p.restore();
            m_clipDirty = true;
            return true;
        }
        if (rec.type == emr::TransparentBlt) {
            // TransparentBlt keeps its key colour in the rop field; pixels whose RGB equals it
            // become fully transparent, and the rest is drawn as a plain copy.
            QRgb key = colorRef(rop).rgb() & 0xFFFFFF;
            img = img.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < img.height(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == key)
                        line[x] = 0;
            }
            rop = emr::SrcCopy;
        }
        if (rec.type == emr::MaskBlt) {
            QImage mask = readDib(rec, r.u32(112), r.u32(116), r.u32(120), r.u32(124), r.u32(108));
            if (m_canvas && !mask.isNull()) {
                // The mask is read from its own origin, matched pixel for pixel with the source's.
                const QRectF maskSrc(r.i32(100), r.i32(104), src.width(), src.height());
                QImage shifted(img.size(), QImage::Format_ARGB32);
                shifted.fill(Qt::black);
                QPainter q(&shifted);
                // Drawing the mask at source origin minus mask origin lines them up: with src.x 10
                // and mask x 2 the mask goes to x 8, so mask pixel 2 lands on source pixel 10. The
                // black fill left outside the mask selects the background code.
                q.drawImage(QPointF(src.x() - maskSrc.x(), src.y() - maskSrc.y()), mask);
                q.end();
                blitRop(dest, &img, src, rop, &shifted);
                return true;
            }
            // Without a canvas the mask only cuts the image: pixels whose mask is missing or
            // darker than mid-grey are cleared, and what remains is copied.
            if (!mask.isNull()) {
                int mx = r.i32(100), my = r.i32(104);
                img = img.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < img.height(); ++y) {
                    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                    int yy = y - int(sy) + my;
                    for (int x = 0; x < img.width(); ++x) {
                        int xx = x - int(sx) + mx;
                        bool fore = xx >= 0 && yy >= 0 && xx < mask.width() && yy < mask.height()
                            && qGray(mask.pixel(xx, yy)) >= 128;
                        if (!fore)
                            line[x] = 0;
                    }
                }
            }
            rop = emr::SrcCopy;
        }
        drawImage(dest, img, src, rop);
        return true;
    }
    case emr::StretchDiBits:
        if (rec.has(80)) {
            // StretchDIBits keeps destination x and y at 24 and 28 but its extents at 72 and 76,
            // the source rectangle at 32 to 44, the bitmap fields at 48 to 64 and the rop at 68.
            QRectF dest(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
            uint32_t rop = r.u32(68);
            if (!usesSource(rop)) {
                fillRop(dest, rop);
                return true;
            }
            size_t offBmi = r.u32(48);
            QImage img = readDib(rec, offBmi, r.u32(52), r.u32(56), r.u32(60), r.u32(64));
            if (img.isNull())
                return true;
            double sx = r.i32(32), sy = r.i32(36), sw = r.i32(40), sh = r.i32(44);
            // Source rectangles of bottom-up bitmaps count from the last row: height 100, sy 10
            // and sh 20 give a top row of 70.
            if (bottomUp(r, offBmi))
                sy = img.height() - sy - sh;
            drawImage(dest, img, QRectF(sx, sy, sw, sh), rop);
        }
        return true;
    case emr::SetDiBitsToDevice:
        if (rec.has(76)) {
            size_t offBmi = r.u32(48);
            QImage img = readDib(rec, offBmi, r.u32(52), r.u32(56), r.u32(60), r.u32(64));
            if (img.isNull())
                return true;
            double sx = r.i32(32), sy = r.i32(36), sw = r.i32(40), sh = r.i32(44);
            if (bottomUp(r, offBmi))
                sy = img.height() - sy - sh;
            // The destination takes the source's size, with no stretching and no raster operation
            // besides copy.
            drawImage(QRectF(r.i32(24), r.i32(28), sw, sh), img, QRectF(sx, sy, sw, sh), emr::SrcCopy);
        }
        return true;
    case emr::GradientFill:
        return gradientFill(rec);
    case emr::PlgBlt:
        // Parallelogram blits are accepted without drawing.
        return true;
    default:
        // false tells the caller the record is not a bitmap record.
        return false;
    }
}

} // namespace kelpora::mf
