// Filling enormous self-intersecting shapes: a path of 1,000,000 random
// points (and 100,000), and 64 polygons of 16,000 points, played into the
// preview (496 x 337, the picture shrunk to fit). The floor is the bare
// edge walk that any scan-line fill does (walkEdges); the ratio is the
// whole play, file to pixels, over that floor. Medians of N runs.
//
//   bench_huge_paths [N]
#include "HugeMetafiles.h"
#include "metafile/Metafile.h"
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianMs(int runs, const std::function<void()>& fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QRect previewRect(QSize picture, QSize frame)
{
    QSize s = picture;
    if (s.width() > frame.width() || s.height() > frame.height())
        s = s.scaled(frame, Qt::KeepAspectRatio);
    return QRect(QPoint((frame.width() - s.width()) / 2, (frame.height() - s.height()) / 2), s - QSize(1, 1));
}

// The least any scan-line fill must do: map every point into the
// destination and step each edge across the rows it spans, adding to a
// counter per pixel. No path, no spans, no drawing.
void walkEdges(const std::vector<QPoint>& pts, QSize units, const QRect& dest, std::vector<int>& cells)
{
    const double sx = double(dest.width()) / units.width(), sy = double(dest.height()) / units.height();
    const int w = dest.width() + 1;
    cells.assign(size_t(w) * size_t(dest.height() + 1), 0);
    QPointF prev(pts.back().x() * sx, pts.back().y() * sy);
    for (const QPoint& q : pts) {
        const QPointF cur(q.x() * sx, q.y() * sy);
        QPointF a = prev, b = cur;
        if (a.y() > b.y())
            std::swap(a, b);
        const double slope = (b.y() > a.y()) ? (b.x() - a.x()) / (b.y() - a.y()) : 0;
        for (int y = int(std::ceil(a.y() - 0.5)); y + 0.5 < b.y(); ++y) {
            const int x = std::clamp(int(a.x() + (y + 0.5 - a.y()) * slope), 0, w - 1);
            ++cells[size_t(y) * size_t(w) + size_t(x)];
        }
        prev = cur;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QSize frame(496, 337);
    using namespace testsupport;
    const QSize emf(HugeEmfWidth, HugeEmfHeight), wmf(HugeWmfWidth, HugeWmfHeight);
    const auto million = randomPoints(1000000, emf.width(), emf.height());
    const auto hundredK = randomPoints(100000, emf.width(), emf.height());
    const auto polygons = randomPoints(64 * 16000, wmf.width(), wmf.height());
    struct Case {
        const char* name;
        QByteArray bytes;
        const std::vector<QPoint>& points;
        QSize units;
    };
    const Case cases[] = {
        {"EMF path, 1,000,000 points", hugePathEmf(million), million, emf},
        {"EMF path, 100,000 points", hugePathEmf(hundredK), hundredK, emf},
        {"EMF path, 100,000 points, winding", hugePathEmf(hundredK, 2), hundredK, emf},
        {"WMF, 64 polygons x 16,000 points", hugePolygonsWmf(polygons, 64), polygons, wmf},
    };
    QImage img(frame, QImage::Format_ARGB32_Premultiplied);
    for (const Case& c : cases) {
        auto m = kelpora::mf::loadMetafile(reinterpret_cast<const uint8_t*>(c.bytes.constData()), size_t(c.bytes.size()));
        if (!m) {
            std::printf("%s: not loaded\n", c.name);
            return 1;
        }
        const QRect dest = previewRect(kelpora::mf::pixelSize(*m, 96), frame);
        const double play = medianMs(runs, [&] {
            img.fill(Qt::lightGray);
            QPainter p(&img);
            kelpora::mf::play(p, *m, dest);
        });
        std::vector<int> cells;
        const double floor = medianMs(runs, [&] { walkEdges(c.points, c.units, dest, cells); });
        std::printf("%-36s play %9.1f ms   floor (edge walk) %7.1f ms   ratio %6.2f   (%.1f MB file)\n", c.name, play,
                    floor, play / floor, c.bytes.size() / 1048576.0);
    }
    return 0;
}
