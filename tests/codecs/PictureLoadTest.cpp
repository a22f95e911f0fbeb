// The picture classes' loaders on files as the file system hands them over:
// FIFOs, devices and folders named like pictures, huge files that are
// nothing of the kind, bitmaps with PNG or JPEG inside, sizes without pixels.
#include "BmpBuilder.h"
#include "TestSupport.h"
#include "base/Exceptions.h"
#include "graphics/Bitmap.h"
#include "graphics/Icon.h"
#include "graphics/Metafile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace codectest;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray toBytes(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

// The message a load fails with, or "" when it succeeds.
template<class Graphic>
QString loadMessage(const QString& path, Graphic& g)
{
    try {
        g.LoadFromFile(path);
    } catch (const vcl::Exception& e) {
        return e.Message();
    }
    return QString();
}

template<class Graphic>
QString loadMessage(const QString& path)
{
    Graphic g;
    return loadMessage(path, g);
}

const QString kMemory = QString::fromUtf8("Erreur système.  Code : 8.\r\nEspace mémoire insuffisant pour traiter cette commande.");

// Nothing that is not a regular file is read, and none of them waits: a
// FIFO with no writer would block a plain open for good.
TEST(PictureLoad, OnlyRegularFilesAreOpenedAndNothingWaits)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.bmp"), device = dir.filePath("zero.emf"), folder = dir.filePath("f.ico");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(device).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("f.ico"));
    QElapsedTimer t;
    t.start();
    for (const QString& path : {fifo, device, folder}) {
        SCOPED_TRACE(path.toStdString());
        const QString expected = QStringLiteral("Impossible d'ouvrir le fichier %1").arg(path);
        EXPECT_EQ(loadMessage<vcl::TBitmap>(path), expected);
        EXPECT_EQ(loadMessage<vcl::TIcon>(path), expected);
        EXPECT_EQ(loadMessage<vcl::TMetafile>(path), expected);
    }
    EXPECT_LT(t.elapsed(), 2000);
}

// A huge file is judged by its first bytes: 4 GiB of zeros (sparse, so the
// test costs nothing) is refused at once by every loader with its own
// message, never the memory message.
TEST(PictureLoad, LargeFilesAreJudgedByTheirFirstBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zeros");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(4) << 30));
    }
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(loadMessage<vcl::TMetafile>(path), QStringLiteral("MetaFichier incorrect"));
    EXPECT_EQ(loadMessage<vcl::TBitmap>(path), QStringLiteral("Image bitmap incorrecte"));
    // An icon directory of type 0 shows the default icon: loading is fine.
    EXPECT_EQ(loadMessage<vcl::TIcon>(path), QString());
    EXPECT_LT(t.elapsed(), 2000);

    // Icon type 1 with 65,535 entries pointing nowhere much: the loader
    // reads the directory and no more than its images reach.
    QByteArray icon("\0\0\1\0\xFF\xFF", 6);
    icon += QByteArray(16 * 65535, '\0');
    writeFile(path, icon);
    vcl::TIcon many;
    EXPECT_EQ(loadMessage(path, many), QString());
}

// A bitmap whose size has a zero in it has no pixels but keeps its size,
// and hands it on to whoever shares its image.
TEST(PictureLoad, ZeroWidthOrHeightKeepsTheOtherSize)
{
    QTemporaryDir dir;
    for (auto [w, h] : {std::pair{0, 10}, std::pair{12, 0}, std::pair{0, -7}}) {
        BmpShape s;
        s.width = w;
        s.height = h;
        s.bits = 24;
        const QString path = dir.filePath("z.bmp");
        writeFile(path, toBytes(buildBmp(s)));
        vcl::TBitmap bmp;
        ASSERT_EQ(loadMessage(path, bmp), QString());
        EXPECT_EQ(bmp.Width(), w);
        EXPECT_EQ(bmp.Height(), std::abs(h));
        EXPECT_TRUE(bmp.image().isNull());
        const auto shared = bmp.shareImage();
        EXPECT_EQ(shared->Height(), std::abs(h));
    }
}

// A short 3000 x 3000 32-bit file loads, its missing rows black.
TEST(PictureLoad, ShortPixelDataLoadsAsFarAsItGoes)
{
    BmpShape s;
    s.width = 3000;
    s.height = 3000;
    s.bits = 32;
    s.pixels.assign(1000, 0xFF);
    QTemporaryDir dir;
    const QString path = dir.filePath("short.bmp");
    writeFile(path, toBytes(buildBmp(s)));
    vcl::TBitmap bmp;
    ASSERT_EQ(loadMessage(path, bmp), QString());
    EXPECT_EQ(bmp.image().pixel(0, 2999), 0xFFFFFFFFu); // the bottom row comes first
    EXPECT_EQ(bmp.image().pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(bmp.image().pixel(2999, 1500), 0xFF000000u);
}

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return bytes;
}

// A bitmap file with a whole PNG or JPEG stream as its pixel data.
QByteArray withStream(const QByteArray& stream, int width, int height, bool png, uint32_t sizeImage)
{
    BmpShape s;
    s.width = width;
    s.height = height;
    s.bits = 0;
    s.headerSize = 124;
    s.compression = png ? 5 : 4;
    s.pixels.assign(stream.begin(), stream.end());
    Bytes file = buildBmp(s);
    file[14 + 20] = uint8_t(sizeImage);
    file[14 + 21] = uint8_t(sizeImage >> 8);
    file[14 + 22] = uint8_t(sizeImage >> 16);
    file[14 + 23] = uint8_t(sizeImage >> 24);
    return toBytes(file);
}

TEST(PictureLoad, PngAndJpegInsideBitmaps)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    const QByteArray png = encoded(picture, "png"), jpeg = encoded(picture, "jpeg");
    // 1 bit per pixel: a small stream, a picture past what can be shown.
    QImage huge(20000, 20000, QImage::Format_Mono);
    huge.fill(0);
    const QByteArray hugePng = encoded(huge, "png");
    QTemporaryDir dir;
    const QString path = dir.filePath("inside.bmp");
    struct Case {
        const char* name;
        QByteArray file;
        QString message; // "" when it loads
        QRgb topLeft = 0, bottomRight = 0;
    };
    const Case cases[] = {
        {"png", withStream(png, 40, 20, true, uint32_t(png.size())), {}, qRgb(200, 40, 40), qRgb(200, 40, 40)},
        {"jpeg, byte count 0", withStream(jpeg, 40, 20, false, 0), {}, qRgb(200, 40, 40), qRgb(200, 40, 40)},
        {"png whose own size differs", withStream(png, 40, 21, true, 0), QStringLiteral("Image bitmap incorrecte")},
        {"not a png at all", withStream(QByteArray(100, 'x'), 40, 20, true, 0),
         QStringLiteral("Image bitmap incorrecte")},
        {"png cut short: colour 0", withStream(png.left(png.size() / 2), 40, 20, true, 0), {}, qRgb(0, 0, 0),
         qRgb(0, 0, 0)},
        {"header past what can be shown", withStream(png, 40000, 40000, true, 0), kMemory},
        {"png bomb matching its header", withStream(hugePng, 20000, 20000, true, 0), kMemory},
        {"png bomb behind a small header", withStream(hugePng, 40, 20, true, 0),
         QStringLiteral("Image bitmap incorrecte")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.file);
        vcl::TBitmap bmp;
        ASSERT_EQ(loadMessage(path, bmp), c.message);
        if (!c.message.isEmpty())
            continue;
        ASSERT_EQ(bmp.Width(), 40);
        ASSERT_EQ(bmp.Height(), 20);
        auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8
                && std::abs(qBlue(a) - qBlue(b)) <= 8;
        };
        EXPECT_TRUE(near(bmp.image().pixel(0, 0), c.topLeft)) << std::hex << bmp.image().pixel(0, 0);
        EXPECT_TRUE(near(bmp.image().pixel(39, 19), c.bottomRight)) << std::hex << bmp.image().pixel(39, 19);
    }
}

// Inputs the fuzzers found, each named after its fault: the embedded stream
// lies within the file, and the picture class refuses or loads it cleanly.
TEST(PictureLoad, FuzzFindingsStayFixed)
{
    const auto dir = testsupport::sourceDir() / "tests" / "codecs" / "regressions";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), {});
        kelpora::codec::MemorySource src(file.data(), file.size());
        auto embedded = kelpora::codec::findEmbeddedImage(src);
        if (auto* e = std::get_if<kelpora::codec::EmbeddedImage>(&embedded)) {
            EXPECT_LE(e->offset + e->length, file.size());
        }
        vcl::TBitmap bmp;
        (void)loadMessage(QString::fromStdString(entry.path().string()), bmp);
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// A PNG icon image past what can be shown is refused before Qt decodes
// it: the icon has no image, and the failure is quiet after the first time.
TEST(PictureLoad, PngIconBombIsRefusedBeforeDecoding)
{
    QImage huge(20000, 20000, QImage::Format_Mono);
    huge.fill(0);
    const QByteArray png = encoded(huge, "png");
    const Bytes file = buildIco(1, {{0, 0, 0, 32, Bytes(png.begin(), png.end())}});
    QTemporaryDir dir;
    const QString path = dir.filePath("bomb.ico");
    writeFile(path, toBytes(file));
    vcl::TIcon icon;
    ASSERT_EQ(loadMessage(path, icon), QString());
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(icon.Width(), 0);
    EXPECT_EQ(icon.Height(), 0);
    EXPECT_LT(t.elapsed(), 2000);
}

} // namespace
