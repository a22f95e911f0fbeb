// Lists a 200,000-file folder (150,000 pictures) in the file list under the
// picture mask and under "*;" pasted 1000 times (200 million rows), from the
// reading to the first paint, against a bare readdir + match + sort of the
// same folder measured in the same run. Also: how long each reading holds the
// interface thread, the folder list over the same folder, moving to the last
// row, and the peak memory of the whole run. Prints medians and ratios.
#include "controls/StdControls.h"
#include "filectrls/DirectoryListBox.h"
#include "filectrls/FileListBox.h"
#include "fs/DirSearch.h"
#include "fs/Paths.h"
#include "fs/Volumes.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFiles = 200'000;
constexpr int kRuns = 5;

void populate(const QString& dir)
{
    static const char* const ext[] = {".bmp", ".ICO", ".wmf", ".emf", ".txt", ".Bmp", ".EMF", ".png"};
    const QByteArray base = QFile::encodeName(dir);
    for (int i = 0; i < kFiles; ++i) {
        // 6 of 8 extensions match the picture mask: 150,000 files.
        char name[64];
        std::snprintf(name, sizeof name, "/%s%06d%s", (i % 3) ? "img_" : "Photo ", (i * 7919) % kFiles, ext[i % 8]);
        const int fd = ::open((base + name).constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

bool hasPictureExt(const char* n)
{
    const size_t len = std::strlen(n);
    if (len < 4)
        return false;
    const char* e = n + len - 4;
    return !strcasecmp(e, ".bmp") || !strcasecmp(e, ".ico") || !strcasecmp(e, ".wmf") || !strcasecmp(e, ".emf");
}

// The floor: what listing the folder costs with no drive mapping, no
// strings beyond the bytes, no widget, and the copies of a repeated mask as
// one count per name.
size_t plainListing(const QString& dir, bool everything)
{
    std::vector<std::pair<std::string, unsigned>> names;
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.' || e->d_type != DT_REG)
            continue;
        if (everything || hasPictureExt(e->d_name))
            names.emplace_back(e->d_name, everything ? 1000u : 1u);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    size_t rows = 0;
    for (const auto& n : names)
        rows += n.second;
    return rows;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

long peakMiB()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

struct Timing {
    std::vector<double> held, total;
};

// One reading: how long the call that starts it holds the thread, and how
// long until the rows are there and painted.
void readOnce(vcl::TFileListBox& list, const QString& mask, Timing& t)
{
    QElapsedTimer clock;
    clock.start();
    if (list.Mask() == mask)
        list.Update();
    else
        list.SetMask(mask);
    t.held.push_back(msSince(clock));
    (void)list.ItemCount(); // waits for the rows
    list.viewport()->repaint();
    t.total.push_back(msSince(clock));
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = QFileInfo(tmp.path()).canonicalFilePath();
    populate(dir);
    vcl::fs::setVolumeProvider([dir] { return vcl::fs::rootWithExtraVolume(dir); });
    const QString picMask = QStringLiteral("*.bmp;*.ico;*.wmf;*.emf");
    const QString repeatMask = QStringLiteral("*;").repeated(1000);
    const long startMiB = peakMiB();

    vcl::TEdit edit;
    vcl::TFileListBox list;
    list.setGeometry(0, 0, 139, 227);
    list.SetFileEdit(&edit);
    list.SetMask(picMask);
    list.SetDirectory(QStringLiteral("D:\\"));
    list.show();
    QApplication::processEvents();

    std::vector<double> plainPic, plainAll, folderList, toEnd, search;
    Timing pic, repeat;
    size_t picRows = 0, allRows = 0;
    int repeatRows = 0;
    vcl::TDirectoryListBox folders;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        picRows = plainListing(dir, false);
        plainPic.push_back(msSince(t));
        t.restart();
        allRows = plainListing(dir, true);
        plainAll.push_back(msSince(t));

        t.restart();
        (void)vcl::fs::listFiles(dir, picMask);
        search.push_back(msSince(t));

        readOnce(list, picMask, pic);
        readOnce(list, repeatMask, repeat);
        repeatRows = list.ItemCount();

        // End key: the last of 200 million rows selected and painted.
        t.restart();
        list.setFocus();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(&list, &end);
        list.viewport()->repaint();
        toEnd.push_back(msSince(t));

        t.restart();
        folders.SetDirectory(QStringLiteral("D:\\"));
        folderList.push_back(msSince(t));
        folders.SetDirectory(QStringLiteral("C:\\"));
        list.SetMask(picMask);
        (void)list.ItemCount();
    }
    const double pp = median(plainPic), pa = median(plainAll);
    std::printf("files in folder               %d\n", kFiles);
    std::printf("rows, picture mask (plain/list)  %zu / %d\n", picRows, list.ItemCount());
    std::printf("rows, \"*;\" x 1000 (plain/list)   %zu / %d\n", allRows, repeatRows);
    std::printf("plain readdir+match+sort, pictures   %8.1f ms\n", pp);
    std::printf("plain readdir+sort, every name       %8.1f ms\n", pa);
    std::printf("directory search alone, pictures     %8.1f ms\n", median(search));
    std::printf("file list, pictures: read+paint      %8.1f ms  ratio %.2fx  (thread held %.1f ms)\n",
                median(pic.total), median(pic.total) / pp, median(pic.held));
    std::printf("file list, \"*;\" x 1000: read+paint   %8.1f ms  ratio %.2fx  (thread held %.1f ms)\n",
                median(repeat.total), median(repeat.total) / pa, median(repeat.held));
    std::printf("End key to the last row + paint      %8.1f ms\n", median(toEnd));
    std::printf("folder list over the same folder     %8.1f ms  (busy cursor)\n", median(folderList));
    std::printf("peak memory  %ld MiB (%ld MiB before the first reading)\n", peakMiB(), startMiB);
    std::printf("(medians of %d runs)\n", kRuns);
    vcl::fs::setVolumeProvider({});
    return 0;
}
