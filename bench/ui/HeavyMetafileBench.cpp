// How long the interface thread is held by metafiles too heavy to play in
// one paint: the 1,000,000-point path, 100,000 points, and 64 polygons of
// 16,000 points, selected in the browser window. For each, over N
// selections (medians): the selection handler, the longest single paint of
// the preview while the picture is being played, the time until it is
// drawn, and a repaint once it is. The floor is a repaint of a plain
// 496 x 337 bitmap preview in the same run; the budget for any one paint
// is 50 ms.
//
//   bench_heavy_metafiles [N]
#include "HugeMetafiles.h"
#include "PictureFiles.h"
#include "browser/ImageWin.h"
#include "forms/Application.h"
#include "fs/Paths.h"
#include "viewer/ViewWin.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void select(const QString& name)
{
    vcl::TFileListBox* list = ImageForm->FileListBox1;
    list->SetItemIndex(int(list->Items().indexOf(name)));
    ImageForm->FileListBox1Click(list);
}

double repaintMs()
{
    QElapsedTimer t;
    t.start();
    ImageForm->Image1->repaint();
    return msSince(t);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    using namespace testsupport;
    QTemporaryDir dir;
    auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const bool written = write("a-million.emf", hugePathEmf(randomPoints(1000000, HugeEmfWidth, HugeEmfHeight)))
        && write("b-hundred-thousand.emf", hugePathEmf(randomPoints(100000, HugeEmfWidth, HugeEmfHeight)))
        && write("c-polygons.wmf", hugePolygonsWmf(randomPoints(64 * 16000, HugeWmfWidth, HugeWmfHeight), 64))
        && write("plain.bmp", bmp24(496, 337, QColor(90, 120, 150)));
    if (!written)
        return 1;

    vcl::fs::setCurrentFolder(*vcl::fs::toDrivePath(dir.path()));
    vcl::TApplication app(QStringLiteral("/usr/bin/Kelpora"));
    app.CreateForm(ImageForm);
    app.CreateForm(ViewForm);
    QApplication::processEvents();

    select(QStringLiteral("plain.bmp"));
    std::vector<double> floorMs;
    for (int i = 0; i < 25; ++i)
        floorMs.push_back(repaintMs());
    const double floor = median(floorMs);
    std::printf("floor: repaint of a 496 x 337 bitmap preview %.2f ms\n", floor);
    std::printf("%-22s %9s %14s %10s %10s %14s\n", "picture", "handler", "longest paint", "drawn", "repaint",
                "paint / floor");
    for (const char* name : {"a-million.emf", "b-hundred-thousand.emf", "c-polygons.wmf"}) {
        std::vector<double> handler, longest, drawn, again;
        for (int i = 0; i < runs; ++i) {
            select(QStringLiteral("plain.bmp"));
            QElapsedTimer t;
            t.start();
            select(QString::fromLatin1(name));
            handler.push_back(msSince(t));
            // Paint as an exposed window would, every 10 ms, until drawn.
            double worst = 0;
            do {
                worst = std::max(worst, repaintMs());
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            } while (ImageForm->Image1->Drawing() && msSince(t) < 120000);
            drawn.push_back(msSince(t));
            longest.push_back(worst);
            again.push_back(repaintMs());
        }
        std::printf("%-22s %7.1f ms %11.1f ms %7.0f ms %7.2f ms %14.2f\n", name, median(handler), median(longest),
                    median(drawn), median(again), median(longest) / floor);
    }
    return 0;
}
