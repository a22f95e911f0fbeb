// Plays every metafile of the corpus and compares it with its reference
// rendering: per-file figures, a summary, and for each file a side-by-side
// picture (ours left, the reference right, both on white) in the output folder.
//
//   mfcompare CORPUS OUTPUT_DIR [SUBSTRING]
//
// A file with a reference is played at the reference's pixel size (the
// references of very large pictures are scaled down); others at their own
// pixel size, bounded to 4000 pixels a side.
#include "CorpusFiles.h"
#include "ImageSimilarity.h"
#include "metafile/Metafile.h"
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

using namespace kelpora;

namespace {

QImage sideBySide(const QImage& ours, const QImage& reference)
{
    const QSize size = reference.size();
    QImage out(size.width() * 2 + 8, size.height(), QImage::Format_RGB32);
    out.fill(QColor(255, 0, 255));
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), mfcompare::flattenOnWhite(ours, size));
    p.drawImage(QPoint(size.width() + 8, 0), mfcompare::flattenOnWhite(reference, size));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mfcompare CORPUS OUTPUT_DIR [SUBSTRING]\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QDir().mkpath(outDir);
    int refused = 0, unreferenced = 0, compared = 0, close = 0;
    std::printf("%-72s %9s %6s %6s %6s %7s\n", "file", "size", "grey", "ink", "strict", "ms");
    for (const QString& rel : corpus::files({QStringLiteral(".wmf"), QStringLiteral(".emf")}, root)) {
        if (!only.isEmpty() && !rel.contains(only))
            continue;
        const QByteArray bytes = corpus::read(rel, root);
        mf::LoadRefusal why = mf::LoadRefusal::None;
        auto m = mf::loadMetafile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &why);
        if (!m) {
            ++refused;
            std::printf("%-72s %9s: %s\n", qPrintable(rel), "refused", mf::describeRefusal(why));
            continue;
        }
        const QSize size = mf::pixelSize(*m, 96);
        const QString refPath = corpus::reference(rel, {QStringLiteral("upstream"), QStringLiteral("libreoffice")}, QStringLiteral(".png"), root);
        const QImage ref = refPath.isEmpty() ? QImage() : QImage(refPath);
        const QSize drawn = ref.isNull() ? size.boundedTo(QSize(4000, 4000)).expandedTo(QSize(1, 1)) : ref.size();
        QImage img(drawn, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        {
            QPainter p(&img);
            mf::play(p, *m, QRect(QPoint(0, 0), drawn));
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        const QString safe = QString(rel).replace(u'/', u'_');
        if (ref.isNull()) {
            ++unreferenced;
            img.save(outDir + u'/' + safe + QStringLiteral(".png"));
            std::printf("%-72s %4dx%-4d %6s %6s %6s %7.1f\n", qPrintable(rel), size.width(), size.height(), "-", "-", "-", ms);
            continue;
        }
        ++compared;
        const auto c = mfcompare::closeness(img, ref);
        close += c.close();
        sideBySide(img, ref).save(outDir + u'/' + safe + QStringLiteral(".png"));
        std::printf("%-72s %4dx%-4d %6.1f %6.3f %6.3f %7.1f %s\n", qPrintable(rel), size.width(), size.height(),
                    c.greyDiff, c.inkOverlap, c.strictOverlap, ms, c.close() ? "close" : "far");
    }
    std::printf("\n%d compared: %d close (%.1f %%), %d far; %d drawn without a reference; %d refused\n", compared, close,
                compared ? 100.0 * close / compared : 0.0, compared - close, unreferenced, refused);
    return 0;
}
