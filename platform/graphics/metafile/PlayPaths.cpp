/*
 * Replays the path bracket records. Between BeginPath and EndPath, shapes are collected in m_path
 * in destination coordinates instead of being drawn. Once the bracket is closed, the fill, stroke,
 * flatten, widen and clip records use that collected path. drawDestPath draws such a path with the
 * painter's transform reset, after setting up clip, mix mode, pen and brush.
 */
#include "metafile/EmfRecords.h"
#include "metafile/Player.h"
#include <QPainterPathStroker>
#include <cmath>

namespace kelpora::mf {

void Player::drawDestPath(const QPainterPath& destPath, bool fill, bool stroke)
{
    // The transform only decides whether to draw and how wide the pen is; the path is already in
    // destination coordinates and is not mapped again.
    QTransform t = logicalToDest();
    if (!t.isInvertible() || !usableForDrawing(t))
        return;
    applyClip();
    m_p.setTransform(QTransform());
    applyRop2();
    // The square root of the absolute determinant is the mean scale of the two axes. For example,
    // a transform scaling x by 2 and y by 8 gives 4.
    double scale = std::sqrt(std::abs(t.determinant()));
    bool hasPen = stroke && setupPen(m_p, scale);
    if (hasPen && !m_p.pen().isCosmetic()) {
        QPen pen = m_p.pen();
        pen.setWidthF(std::min(pen.widthF() * scale, MaxPenWidth));
        m_p.setPen(pen);
    }
    bool hasBrush = fill && setupBrush(m_p);
    // setupPen and setupBrush may have set a pen or brush, so a part the record did not ask for is
    // switched off explicitly.
    if (!stroke)
        m_p.setPen(Qt::NoPen);
    if (!fill)
        m_p.setBrush(Qt::NoBrush);
    if (!hasPen && !hasBrush)
        return;
    QPainterPath path = destPath;
    path.setFillRule(fillRule());
    guardDashes(m_p, path.controlPointRect());
    if (!drawCutToDestination(path, QTransform()))
        m_p.drawPath(path);
}

bool Player::playPath(const Record& rec)
{
    switch (rec.type) {
    case emr::BeginPath:
        m_inPath = true;
        m_path = QPainterPath();
        return true;
    case emr::EndPath:
        m_inPath = false;
        return true;
    case emr::AbortPath:
        m_inPath = false;
        m_path = QPainterPath();
        return true;
    case emr::CloseFigure:
        if (m_inPath)
            m_path.closeSubpath();
        return true;
    case emr::FillPath:
    case emr::StrokePath:
    case emr::StrokeAndFillPath:
        if (!m_inPath) {
            drawDestPath(m_path, rec.type != emr::StrokePath, rec.type != emr::FillPath);
            // A drawn path is used up; a second FillPath without a new bracket draws nothing.
            m_path = QPainterPath();
        }
        return true;
    case emr::FlattenPath:
        if (!m_inPath) {
            QPainterPath flat;
            // Curves come back as polygons of straight segments, so the path keeps its shape but
            // loses its curve elements.
            for (const QPolygonF& poly : m_path.toSubpathPolygons()) {
                if (poly.isEmpty())
                    continue;
                flat.moveTo(poly.first());
                for (int i = 1; i < poly.size(); ++i)
                    flat.lineTo(poly[i]);
            }
            m_path = flat;
        }
        return true;
    case emr::WidenPath:
        if (!m_inPath && !m_dc.pen.isNull()) {
            QPainterPathStroker stroker;
            double w = m_dc.pen.width * std::sqrt(std::abs(logicalToDest().determinant()));
            // The pen width is scaled to destination units, since m_path is stored there, and kept
            // at one unit or more.
            stroker.setWidth(std::max(w, 1.0));
            m_path = stroker.createStroke(m_path);
        }
        return true;
    case emr::SelectClipPath:
        if (!m_inPath && rec.has(12)) {
            // The record's mode value at offset 8 tells combineClip how to merge the path's region
            // with the current clip; the path is then used up.
            combineClip(regionOfPath(m_path, fillRule()), rec.r.u32(8));
            m_path = QPainterPath();
        }
        return true;
    default:
        return false;
    }
}

} // namespace kelpora::mf
