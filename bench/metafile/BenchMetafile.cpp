// Plays every metafile of the corpus into the preview frame (496 x 337, the
// picture shrunk to fit when larger) and prints the median, the 90th
// percentile and the worst of the per-file times. Then the hostile inputs
// the robustness tests play: the former faults kept as fixtures, a deep save
// stack, and a million-point polyline against Qt drawing the same polyline.
#include "CorpusFiles.h"
#include "MetafileFiles.h"
#include "metafile/Metafile.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPolylinePoints = 1000000;

// Coordinates stay within 0 to 99, so every point fits the 100 x 100 frame, and the same points
// feed both the record and Qt's polygon.
QPointF polylinePoint(int i) { return QPointF(i % 100, (i * 7) % 100); }

testbuild::Bytes longPolyline()
{
    testbuild::Bytes body;
    // Four zero 32-bit values come ahead of the point count, then each point follows as two 16-bit
    // values.
    for (int v : {0, 0, 0, 0, kPolylinePoints})
        testbuild::put32(body, uint32_t(v));
    for (int i = 0; i < kPolylinePoints; ++i) {
        const QPointF p = polylinePoint(i);
        testbuild::put16(body, uint16_t(p.x()));
        testbuild::put16(body, uint16_t(p.y()));
    }
    testbuild::Emf e;
    e.raw(87, body);
    return e.bytes();
}

testbuild::Bytes deepSaveStack()
{
    testbuild::Emf e;
    // 5000 empty records build the nesting that the output reports as nested saves, and a single
    // record with argument 1 follows before the rectangle is drawn.
    for (int i = 0; i < 5000; ++i)
        e.rec(33, {});
    e.rec(34, {1}).rectangle(0, 0, 100, 100);
    return e.bytes();
}

// Median milliseconds of `repeats` runs of fn into a fresh image of `size`.
double medianMs(int repeats, QSize size, const std::function<void(QPainter&)>& fn)
{
    std::vector<double> times;
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // The image is created once and refilled each run, so its allocation is not timed, but
    // building and ending the painter are.
    for (int i = 0; i < repeats; ++i) {
        img.fill(Qt::lightGray);
        QElapsedTimer t;
        t.start();
        QPainter p(&img);
        fn(p);
        p.end();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // Takes the middle of the sorted times, for example index 2 of 5, and the upper middle when
    // the count is even.
    return times[times.size() / 2];
}

double playMs(const QByteArray& bytes, int repeats, QSize size)
{
    auto m = kelpora::mf::loadMetafile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    // A file that fails to load is reported as -1 ms and is not played.
    if (!m)
        return -1;
    // Plays into the whole image rather than a preview rectangle.
    return medianMs(repeats, size, [&](QPainter& p) { kelpora::mf::play(p, *m, QRect(QPoint(0, 0), size)); });
}

QByteArray asBytes(const testbuild::Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

void hostileInputs(int repeats)
{
    std::printf("\nhostile inputs (median of %d)\n", repeats);
    const QSize size(100, 100);
    const QDir fixtures(QStringLiteral(KELPORA_SOURCE_DIR "/tests/metafile/regressions"));
    for (const QString& name : fixtures.entryList(QDir::Files, QDir::Name)) {
        QFile f(fixtures.filePath(name));
        // Fixtures that cannot be opened are skipped without a line of output.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        std::printf("%8.2f ms  %s\n", playMs(f.readAll(), repeats, size), qPrintable(name));
    }
    std::printf("%8.2f ms  5000 nested saves\n", playMs(asBytes(deepSaveStack()), repeats, size));
    const double ours = playMs(asBytes(longPolyline()), repeats, size);
    QPolygonF poly;
    poly.reserve(kPolylinePoints);
    for (int i = 0; i < kPolylinePoints; ++i)
        poly << polylinePoint(i);
    // The floor is Qt alone drawing the same points with an antialiased 1-pixel cosmetic pen, and
    // the printed ratio is the player's time over it.
    const double floor = medianMs(repeats, size, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::black, 1);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawPolyline(poly);
    });
    std::printf("%8.2f ms  %d-point polyline; Qt drawing it alone %.2f ms; ratio %.2fx\n", ours, kPolylinePoints, floor,
                ours / floor);
}

QRect previewRect(QSize picture, QSize frame)
{
    QSize s = picture;
    if (s.width() > frame.width() || s.height() > frame.height())
        s = s.scaled(frame, Qt::KeepAspectRatio);
    // A minimum size of 1 x 1 keeps the width and height from going negative after the one-pixel
    // cut. For example, 2000 x 1000 in 496 x 337 scales to 496 x 248 and gives the rectangle (0,
    // 44) of size 495 x 247.
    s = s.expandedTo(QSize(1, 1));
    QPoint topLeft((frame.width() - s.width()) / 2, (frame.height() - s.height()) / 2);
    // One pixel off the right and bottom edges, as the preview plays it.
    return QRect(topLeft, s - QSize(1, 1));
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : kelpora::corpus::defaultRoot();
    // The optional arguments are the corpus root and the repeat count, and the count is never less
    // than 1.
    int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QSize frame(496, 337);
    struct Result {
        QString file;
        double ms;
    };
    std::vector<Result> results;
    for (const QString& rel : kelpora::corpus::files({QStringLiteral(".wmf"), QStringLiteral(".emf")}, root)) {
        const QByteArray bytes = kelpora::corpus::read(rel, root);
        auto m = kelpora::mf::loadMetafile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        // Files that do not load are left out of the results and the count.
        if (!m)
            continue;
        QRect dest = previewRect(kelpora::mf::pixelSize(*m, 96), frame);
        // A fresh image is made for each file, before the timer starts.
        QImage img(frame, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> times;
        for (int i = 0; i < repeats; ++i) {
            img.fill(Qt::lightGray);
            QElapsedTimer t;
            t.start();
            QPainter p(&img);
            kelpora::mf::play(p, *m, dest);
            p.end();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        results.push_back({rel, times[times.size() / 2]});
    }
    if (results.empty()) {
        std::printf("no metafiles under %s\n", qPrintable(root));
        return 1;
    }
    // Sorted ascending, so back() is the worst file.
    std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) { return a.ms < b.ms; });
    for (const Result& r : results)
        std::printf("%8.2f ms  %s\n", r.ms, qPrintable(r.file));
    // Nearest rank on the sorted list: with 11 files, q = 0.9 gives round(9.0) = index 9. The
    // min() keeps the index inside the list.
    auto pick = [&](double q) { return results[std::min(results.size() - 1, size_t(q * (results.size() - 1) + 0.5))].ms; };
    std::printf("files %zu  median %.2f ms  p90 %.2f ms  worst %.2f ms (%s)\n", results.size(), pick(0.5), pick(0.9),
                results.back().ms, qPrintable(results.back().file));
    hostileInputs(repeats);
    return 0;
}
