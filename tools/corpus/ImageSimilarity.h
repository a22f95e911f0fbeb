#pragma once
#include <QImage>
#include <QPainter>
#include <cmath>

namespace kelpora::mfcompare {

inline QImage flattenOnWhite(const QImage& img, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size), img);
    return out;
}

// The closeness measure: ours laid on white at the reference's own pixel size
// (scaled when the sizes differ), then the mean absolute grey difference
// (0-255) over every pixel and the intersection over union of inked pixels.
// "Close" means a grey difference of at most 12 and an overlap of at least 0.6.
struct Closeness {
    double greyDiff = 255;
    double inkOverlap = 0;
    bool close() const { return greyDiff <= kCloseGrey && inkOverlap >= kCloseOverlap; }
    static constexpr double kCloseGrey = 12;
    static constexpr double kCloseOverlap = 0.6;
};

inline Closeness closeness(const QImage& ours, const QImage& reference)
{
    Closeness c;
    if (ours.isNull() || reference.isNull())
        return c;
    const QSize size = reference.size();
    QImage a = flattenOnWhite(ours, size), b = flattenOnWhite(reference, size);
    double diff = 0;
    long inter = 0, uni = 0;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int ga = qGray(la[x]), gb = qGray(lb[x]);
            diff += std::abs(ga - gb);
            const bool ia = ga < 245, ib = gb < 245;
            inter += ia && ib;
            uni += ia || ib;
        }
    }
    c.greyDiff = diff / (double(size.width()) * size.height());
    c.inkOverlap = uni ? double(inter) / uni : 1;
    return c;
}

} // namespace kelpora::mfcompare
