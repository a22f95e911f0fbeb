#pragma once
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The closeness measure: ours laid on white at the reference's own pixel size,
// then
// - the mean absolute grey difference (0-255) over every pixel;
// - the ink overlap: the share of inked pixels (grey below 245) of either
//   picture that have ink in the other within one pixel. Renderers differ in
//   anti-aliasing and in which of two neighbouring pixels a line between them
//   lights (GDI lights the one right of and below the coordinate, smoothing
//   renderers smear it over both); content and placement are what count, so
//   a one-pixel tolerance is allowed. The strict intersection over union is
//   kept beside it for reference; the tolerant figure is never below it.
// "Close" means a grey difference of at most 12 and an ink overlap of at least 0.6.
struct Closeness {
    double greyDiff = 255;
    double inkOverlap = 0;
    double strictOverlap = 0;
    bool close() const { return greyDiff <= kCloseGrey && inkOverlap >= kCloseOverlap; }
    static constexpr double kCloseGrey = 12;
    static constexpr double kCloseOverlap = 0.6;
};

namespace detail {

// Ink of each pixel, and ink anywhere in its 3 x 3 neighbourhood.
struct InkMaps {
    int w = 0, h = 0;
    std::vector<uint8_t> ink, near;
    InkMaps(const QImage& flat) : w(flat.width()), h(flat.height()), ink(size_t(w) * h), near(size_t(w) * h)
    {
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
            for (int x = 0; x < w; ++x)
                ink[size_t(y) * w + x] = qGray(line[x]) < 245;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t any = 0;
                for (int dy = -1; dy <= 1 && !any; ++dy)
                    for (int dx = -1; dx <= 1 && !any; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        any = nx >= 0 && ny >= 0 && nx < w && ny < h && ink[size_t(ny) * w + nx];
                    }
                near[size_t(y) * w + x] = any;
            }
    }
};

} // namespace detail

inline Closeness closeness(const QImage& ours, const QImage& reference)
{
    Closeness c;
    if (ours.isNull() || reference.isNull())
        return c;
    const QSize size = reference.size();
    const QImage a = flattenOnWhite(ours, size), b = flattenOnWhite(reference, size);
    double diff = 0;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            diff += std::abs(qGray(la[x]) - qGray(lb[x]));
    }
    c.greyDiff = diff / (double(size.width()) * size.height());
    const detail::InkMaps ma(a), mb(b);
    long inkA = 0, inkB = 0, matchedA = 0, matchedB = 0, inter = 0, uni = 0;
    for (size_t i = 0; i < ma.ink.size(); ++i) {
        inkA += ma.ink[i];
        inkB += mb.ink[i];
        matchedA += ma.ink[i] && mb.near[i];
        matchedB += mb.ink[i] && ma.near[i];
        inter += ma.ink[i] && mb.ink[i];
        uni += ma.ink[i] || mb.ink[i];
    }
    c.inkOverlap = inkA + inkB ? double(matchedA + matchedB) / double(inkA + inkB) : 1;
    c.strictOverlap = uni ? double(inter) / double(uni) : 1;
    return c;
}

} // namespace kelpora::mfcompare
