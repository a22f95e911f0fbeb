#include "metafile/EmfRecords.h"
#include "metafile/FastFill.h"
#include "metafile/Player.h"
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace kelpora::mf {

void Player::drawDestPath(const QPainterPath& destPath, bool fill, bool stroke)
{
    QTransform t = logicalToDest();
    if (!t.isInvertible() || !usableForDrawing(t))
        return;
    QPainterPath path = destPath;
    path.setFillRule(fillRule());
    drawDevicePath(path, fill, stroke);
}

bool Player::fillHuge(const QPainterPath& path)
{
    if (!isHugePath(path, m_p.transform()))
        return false;
    return fillHugePath(m_p, path, m_cancel);
}

void Player::strokeHuge(const QPainterPath& path)
{
    // An outline as long as the fill's: drawn without antialiasing, as the
    // fill is, which halves its cost, and in pieces, so that a cancelled
    // drawing stops between them. Pieces meet end to end; only the joins
    // of a wide pen at those few points differ.
    constexpr qsizetype Piece = 4096;
    m_p.setRenderHint(QPainter::Antialiasing, false);
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        for (qsizetype at = 0; at + 1 < poly.size() && !cancelled(); at += Piece)
            m_p.drawPolyline(poly.constData() + at, int(std::min(Piece + 1, poly.size() - at)));
    }
    m_p.setRenderHint(QPainter::Antialiasing, true);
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
            m_path = QPainterPath();
        }
        return true;
    case emr::FlattenPath:
        if (!m_inPath) {
            QPainterPath flat;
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
            stroker.setWidth(std::max(w, 1.0));
            m_path = stroker.createStroke(m_path);
        }
        return true;
    case emr::SelectClipPath:
        if (!m_inPath && rec.has(12)) {
            combineClip(regionOfPath(m_path, fillRule()), rec.r.u32(8));
            m_path = QPainterPath();
        }
        return true;
    default:
        return false;
    }
}

} // namespace kelpora::mf
