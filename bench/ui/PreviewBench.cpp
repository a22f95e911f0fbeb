// Preview drawing of large bitmaps, one page scroll of the view window, and
// the memory the program takes for a large picture.
//
//   bench_ui [dir]            timings (medians) for every large test bitmap
//   bench_ui --memory FILE    peak memory after selecting FILE and pressing
//                             the actual-size button, against its pixel bytes
#include "../codecs/LargeBitmaps.h"
#include "browser/ImageWin.h"
#include "forms/Application.h"
#include "fs/Paths.h"
#include "viewer/ViewWin.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sorts its own copy and takes the element at size / 2, the upper middle for an even count: index
// 12 of 25 samples, 5 of 11. The vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Returns the first word after key on the matching line of this process's status file, e.g.
// "VmRSS:   123456 kB" gives 123456; -1 when the file cannot be opened or no line matches.
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Both windows, standing on the folder of `file`, with it selected and the
// actual-size button pressed.
struct Program {
    vcl::TApplication app{QStringLiteral("/usr/bin/Kelpora")};
    explicit Program(const QString& folder)
    {
        // The folder must convert to a drive path, since the result is dereferenced without a
        // check.
        vcl::fs::setCurrentFolder(*vcl::fs::toDrivePath(folder));
        app.CreateForm(ImageForm);
        app.CreateForm(ViewForm);
        QApplication::processEvents();
    }
    // Calls the click and button handlers directly instead of sending input. The repaints draw
    // both windows at once, so showing the picture is finished when this returns.
    void selectAndView(const QString& name)
    {
        vcl::TFileListBox* list = ImageForm->FileListBox1;
        list->SetItemIndex(int(list->Items().indexOf(name)));
        ImageForm->FileListBox1Click(list);
        ImageForm->ViewBtnClick(ImageForm->ViewBtn);
        ImageForm->repaint();
        ViewForm->repaint();
        QApplication::processEvents();
    }
};

int memoryMode(const QString& file)
{
    const QFileInfo fi(file);
    Program p(fi.absolutePath());
    // Resident size with both windows idle, before the picture loads; VmHWM is the process's
    // high-water mark, so the difference is what selecting and viewing added.
    const long idle = statusKb("VmRSS:");
    p.selectAndView(fi.fileName());
    const long peak = statusKb("VmHWM:");
    const vcl::TBitmap* bmp = ImageForm->Image1->Picture().Bitmap();
    const double pixelBytes = bmp ? double(bmp->image().sizeInBytes()) : 0;
    // The ratio turns kB into bytes before dividing: idle 100000 kB, peak 160000 kB and 30000 kB
    // of pixels give 60000 * 1024 / 30720000 = 2.000.
    std::printf("%s: idle %ld kB, peak %ld kB, pixels %.0f kB, (peak - idle) / pixels = %.3f\n",
                qPrintable(fi.fileName()), idle, peak, pixelBytes / 1024, (peak - idle) * 1024.0 / pixelBytes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display unless the caller chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // Exactly two arguments select memory mode; any other count runs the timings.
    if (argc == 3 && QByteArray(argv[1]) == "--memory")
        return memoryMode(QString::fromLocal8Bit(argv[2]));

    const std::filesystem::path dir = argc > 1 ? argv[1] : "/tmp/kelpora-bench";
    std::filesystem::create_directories(dir);
    const auto files = benchfiles::makeLargeBitmaps(dir);

    std::printf("%-28s %12s\n", "preview draw (496 x 337)", "median ms");
    for (const auto& f : files) {
        vcl::TBitmap bmp;
        bmp.LoadFromFile(QString::fromStdString(f.path.string()));
        QImage target(496, 337, QImage::Format_RGB32);
        // The destination is worked out once, so the loop times the drawing alone.
        const QRect dest = vcl::TImage::destRect(QSize(bmp.Width(), bmp.Height()), target.size(), false, true, true);
        std::vector<double> ms;
        for (int i = 0; i < 25; ++i) {
            QElapsedTimer t;
            t.start();
            // The painter opens and ends inside the timed span, so each sample includes finishing
            // the paint.
            QPainter p(&target);
            bmp.Draw(p, dest);
            p.end();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("%-28s %12.3f\n", f.name.c_str(), median(ms));
    }

    // Selecting the 24-bit picture until the caption names it, through the
    // real window, against reading its pixels into fresh huge-page memory.
    const auto rgb24 = std::find_if(files.begin(), files.end(), [](const auto& f) { return f.name == "rgb24"; });
    if (rgb24 != files.end()) {
        Program p(QString::fromStdString(dir.string()));
        vcl::TFileListBox* list = ImageForm->FileListBox1;
        list->SetItemIndex(int(list->Items().indexOf(QString::fromStdString(rgb24->path.filename().string()))));
        std::vector<double> select, floor;
        // Eleven rounds alternating the two, so both medians come from the same stretch of the
        // run.
        for (int i = 0; i < 11; ++i) {
            QElapsedTimer t;
            t.start();
            ImageForm->FileListBox1Click(list);
            select.push_back(t.nsecsElapsed() / 1e6);
            t.start();
            benchfiles::readPixelsIntoFreshMemory(*rgb24, true);
            floor.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("select to caption of %s (%s): median %.1f ms, floor (pixels read into huge-page memory) "
                    "%.1f ms, ratio %.2f\n",
                    rgb24->name.c_str(), qPrintable(ImageForm->Caption()), median(select), median(floor),
                    median(select) / median(floor));
    }

    // One page scroll of the 24-bit picture in an 800 x 600 view window.
    const auto big = std::find_if(files.begin(), files.end(), [](const auto& f) { return f.name.find("24") != std::string::npos; });
    // The first file whose name contains "24", which may be the same entry as rgb24 above.
    if (big != files.end()) {
        Program p(QString::fromStdString(dir.string()));
        p.selectAndView(QString::fromStdString(big->path.filename().string()));
        // Events are processed after the resize so the new size is in effect before the first step
        // is timed.
        ViewForm->resize(800, 600);
        QApplication::processEvents();
        std::vector<double> ms;
        for (int i = 0; i < 25; ++i) {
            QElapsedTimer t;
            t.start();
            // Each sample is one page step of the vertical scroll bar plus an immediate repaint at
            // the new position.
            ViewForm->VertScrollBar()->bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            ViewForm->repaint();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("page scroll of %s in an 800 x 600 view: median %.3f ms, worst %.3f ms\n", big->name.c_str(),
                    median(ms), *std::max_element(ms.begin(), ms.end()));
    }
    return 0;
}
