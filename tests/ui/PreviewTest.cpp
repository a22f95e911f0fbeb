// Selecting pictures in the file list: caption, window icon, preview pixels,
// the view window, the fit box and the error reports.
#include "AppFixture.h"
#include "ModalBox.h"
#include "PictureFiles.h"
#include <QTest>

using namespace testsupport;

// Pins destRect for a 496 x 337 preview. Without stretch, a picture that fits is centred: 100 x 50
// gives left (496-100)/2 = 198 and top (337-50)/2 = 143.5, truncated to 143. With stretch, or when
// the picture is too big, it is scaled by the smaller ratio: for 100 x 50, min(4.96, 6.74) gives
// 496 x 248 at top 44. For 640 x 480 the ratio 337/480 gives width 449 and left 23. A 0 x 0
// picture collapses to the centre point, or fills everything when stretched. A zero height also
// fills everything.
TEST(PreviewGeometry, DestinationRectangleInThePreview)
{
    struct Row {
        QSize picture;
        bool stretch;
        QRect expected;   // left, top, right, bottom
    };
    const Row rows[] = {
        {{100, 50}, false, QRect(QPoint(198, 143), QPoint(298, 193))},
        {{100, 50}, true, QRect(QPoint(0, 44), QPoint(496, 292))},
        {{1000, 500}, false, QRect(QPoint(0, 44), QPoint(496, 292))},
        {{1000, 500}, true, QRect(QPoint(0, 44), QPoint(496, 292))},
        {{300, 600}, false, QRect(QPoint(164, 0), QPoint(332, 337))},
        {{640, 480}, false, QRect(QPoint(23, 0), QPoint(472, 337))},
        {{16, 16}, false, QRect(QPoint(240, 160), QPoint(256, 176))},
        {{16, 16}, true, QRect(QPoint(79, 0), QPoint(416, 337))},
        {{0, 0}, false, QRect(QPoint(248, 168), QPoint(248, 168))},
        {{0, 0}, true, QRect(QPoint(0, 0), QPoint(496, 337))},
        {{600, 0}, false, QRect(QPoint(0, 0), QPoint(496, 337))},
    };
    // Each row is reported with its size and stretch flag, so a failure names the case.
    for (const Row& r : rows) {
        const QRect d = vcl::TImage::destRect(r.picture, QSize(496, 337), r.stretch, true, true);
        // QRect's right/bottom are inclusive; compare the exclusive edges.
        EXPECT_EQ(QRect(d.topLeft(), QPoint(d.left() + d.width(), d.top() + d.height())), r.expected)
            << r.picture.width() << "x" << r.picture.height() << " stretch " << r.stretch;
    }
}

namespace {

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0);

// Fills the folder with good pictures, an empty file, malformed files, an unknown extension and a
// text file, so one fixture serves both the success tests and the error tests.
class Selection : public AppFixture {
protected:
    void populate(const QString& d) override
    {
        writeFile(d + "/cat.bmp", bmp24(100, 50, kRed));
        writeFile(d + "/dog.BMP", bmp24(30, 20, kGreen));
        writeFile(d + "/two.ico", icon32({{32, kBlue}, {16, kGreen}}));
        // A zero-byte file; EmptyBitmapLoadsAsNothingToDraw expects it to load as 0 x 0.
        writeFile(d + "/blank.bmp", QByteArray());
        writeFile(d + "/thin.bmp", bmp24(0, 10, kRed));
        // The two-byte bitmap signature followed by filler, which must be reported as an invalid
        // bitmap.
        writeFile(d + "/corrupt.bmp", QByteArray("BM") + QByteArray(60, '\x01'));
        // Listed when the folder is read, then deleted by FailedLoadsReportAndChangeNothing before
        // it is clicked.
        writeFile(d + "/gone.bmp", bmp24(4, 4, kRed));
        writeFile(d + "/notes.txt", "hello");
        // Its extension is unknown to the loader, so the load is rejected with the extension in
        // the message.
        writeFile(d + "/x.bmpx", bmp24(4, 4, kRed));
        writeFile(d + "/shape.wmf", redRectangleWmf(1440, 720));
        writeFile(d + "/empty.ico", QByteArray("\0\0\1\0\0\0", 6));   // a sound header, no images
        // The same metafile with its first 22 bytes dropped; loading it must raise the
        // invalid-metafile report.
        writeFile(d + "/noheader.wmf", redRectangleWmf(1440, 720).mid(22));
    }

    // Clicks the item as a user would.
    void click(const QString& name)
    {
        vcl::TFileListBox* list = ImageForm->FileListBox1;
        // An exact match on the item text; ordinary names are listed as they are.
        const int row = int(list->Items().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        // Lets the selection handlers finish before the test looks at captions and pixels.
        QApplication::processEvents();
    }

    // The browser window as drawn, at one device pixel per pixel, once a
    // metafile still being played has been drawn.
    QImage shot()
    {
        QImage img(ImageForm->size(), QImage::Format_RGB32);
        img.setDevicePixelRatio(1);
        ImageForm->render(&img);
        // Metafiles are played asynchronously, so the first render may miss them; the second
        // render happens after waiting up to 10 s.
        if (ImageForm->Image1->Drawing()) {
            ImageForm->Image1->WaitForDrawing(10000);
            ImageForm->render(&img);
        }
        return img;
    }
    // A pixel of the preview control, in its own coordinates.
    QColor preview(const QImage& img, int x, int y) { return img.pixelColor(355 + 2 + x, 8 + 2 + y); }

    // The panel's button colour is what the preview shows wherever no picture is drawn.
    QColor face() { return ImageForm->Panel1->palette().color(QPalette::Button); }
};

} // namespace

TEST_F(Selection, BitmapNamesItsSizeAndGoesToTheView)
{
    // Picture coordinates below are offset by Panel1 at (355, 8) plus Image1 at (2, 2) inside it.
    click("cat.bmp");
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - cat.bmp (100 x 50)"));
    EXPECT_EQ(ViewForm->Caption(), ImageForm->Caption());
    EXPECT_EQ(ViewForm->Image1->Picture().Width(), 100);
    EXPECT_EQ(ImageForm->FileEdit->Text(), QStringLiteral("cat.bmp"));
    // Shared, not copied.
    EXPECT_EQ(ViewForm->Image1->Picture().Bitmap()->image().constBits(),
              ImageForm->Image1->Picture().Bitmap()->image().constBits());

    QImage img = shot();
    // (198, 143) and (297, 192) are the first and last pixels of the centred 100 x 50 rectangle
    // from the destRect table. The two pixels just outside it show the panel face.
    EXPECT_EQ(preview(img, 198, 143), kRed);
    EXPECT_EQ(preview(img, 297, 192), kRed);
    EXPECT_EQ(preview(img, 197, 143), face());
    EXPECT_EQ(preview(img, 298, 192), face());

    // The fit box scales it to the largest size that fits, and back.
    QTest::mouseClick(ImageForm->StretchCheck, Qt::LeftButton);
    img = shot();
    // Stretched, the rectangle runs from (0, 44) to (496, 292), and y 43 lies just above it.
    EXPECT_EQ(preview(img, 0, 44), kRed);
    EXPECT_EQ(preview(img, 488, 291), kRed);   // the frame clips the rest
    EXPECT_EQ(preview(img, 10, 43), face());
    QTest::mouseClick(ImageForm->StretchCheck, Qt::LeftButton);
    // After unchecking the box the picture is centred again, so x 10 is left of its left edge at
    // 198.
    EXPECT_EQ(preview(shot(), 10, 150), face());

    click("dog.BMP");   // the key ignores case
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - dog.BMP (30 x 20)"));
}

TEST_F(Selection, IconBecomesTheWindowIconAndKeepsTheViewCaption)
{
    click("cat.bmp");
    const QString viewCaption = ViewForm->Caption();
    const qint64 appIconKey = ImageForm->windowIcon().cacheKey();
    click("two.ico");
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - two.ico"));
    EXPECT_EQ(ViewForm->Caption(), viewCaption);
    // A changed cache key shows the window icon was replaced, not left as the application's.
    EXPECT_NE(ImageForm->windowIcon().cacheKey(), appIconKey);
    // The 16 x 16 image is chosen, everywhere.
    EXPECT_EQ(ImageForm->Image1->Picture().Width(), 16);
    EXPECT_EQ(ViewForm->Image1->Picture().Width(), 16);
    EXPECT_EQ(ImageForm->windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), kGreen);
    const QImage img = shot();
    // The 16 x 16 image is centred at (240, 160). (241, 161) is inside it, and (239, 165) is one
    // pixel to its left.
    EXPECT_EQ(preview(img, 241, 161), kGreen);
    EXPECT_EQ(preview(img, 240, 160), face());   // its transparent corner
    EXPECT_EQ(preview(img, 239, 165), face());

    QTest::mouseClick(ImageForm->StretchCheck, Qt::LeftButton);   // icons only move
    // With stretch on, the icon is not scaled. It stays 16 wide at the stretched rectangle's left
    // edge of 79, so x 96 is past it.
    EXPECT_EQ(preview(shot(), 80, 1), kGreen);
    EXPECT_EQ(preview(shot(), 96, 1), face());
}

// Every bad file must leave the previous picture in place: the same caption, a 100-wide view and
// red at (250, 170), which is inside cat.bmp's rectangle.
TEST_F(Selection, FailedLoadsReportAndChangeNothing)
{
    click("cat.bmp");
    const QString caption = ImageForm->Caption();
    const QImage before = shot();

    struct Row {
        QString name;
        QString message;   // empty: ignored without a message
    };
    ImageForm->FilterComboBox1->PickEntry(4);   // All files (*.*)
    QFile::remove(dir.path() + "/gone.bmp");   // after the list was read
    // The expected message carries the path in the form joinDrivePath builds from the fixture's
    // folder.
    const QString gonePath = vcl::fs::joinDrivePath(folder, QStringLiteral("gone.bmp"));
    const Row rows[] = {
        {"corrupt.bmp", "Image bitmap incorrecte."},
        {"gone.bmp", "Impossible d'ouvrir le fichier " + gonePath + "."},
        {"x.bmpx", "Extension de fichier image inconnue (.bmpx)"},
        {"notes.txt", ""},
    };
    for (const Row& r : rows) {
        // Arms a handler that records and accepts the next message box. The short wait after the
        // click gives a box time to appear.
        auto box = acceptNextBox();
        click(r.name);
        QTest::qWait(50);
        // notes.txt has an empty message, so no box at all is expected for it.
        EXPECT_EQ(box->seen, !r.message.isEmpty()) << r.name.toStdString();
        EXPECT_EQ(box->text, r.message) << r.name.toStdString();
        EXPECT_EQ(ImageForm->Caption(), caption) << r.name.toStdString();
        EXPECT_EQ(ViewForm->Caption(), caption);
        EXPECT_EQ(ViewForm->Image1->Picture().Width(), 100);
        EXPECT_EQ(preview(shot(), 250, 170), kRed);
    }
}

// The metafile replaces the preview but, like icons, leaves the view caption unchanged.
TEST_F(Selection, MetafilePlaysIntoThePreviewAndGoesToTheView)
{
    click("cat.bmp");
    const QString viewCaption = ViewForm->Caption();
    click("shape.wmf");
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - shape.wmf"));
    EXPECT_EQ(ViewForm->Caption(), viewCaption);
    EXPECT_EQ(ImageForm->Image1->Picture().Width(), 96);   // 1440 units of 1/1440 inch at 96 dpi
    EXPECT_EQ(ImageForm->Image1->Picture().Height(), 48);
    ASSERT_NE(ViewForm->Image1->Picture().Metafile(), nullptr);
    const QImage img = shot();
    // A 96 x 48 picture centred in 496 x 337 starts at (200, 144), so (248, 168) is inside it and
    // x 190 is outside.
    EXPECT_EQ(preview(img, 248, 168), kRed);
    EXPECT_EQ(preview(img, 190, 168), face());

    auto box = acceptNextBox();
    click("noheader.wmf");
    QTest::qWait(50);
    EXPECT_EQ(box->text, QStringLiteral("MetaFichier incorrect."));
    // The failed load keeps the caption of the last good picture.
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - shape.wmf"));
}

// The message comes from drawing an icon without images, not from loading it; later redraws must
// not raise it again.
TEST_F(Selection, IconWithoutImagesIsReportedOnceOnly)
{
    auto box = acceptNextBox();
    click("empty.ico");
    QTest::qWait(50);
    EXPECT_EQ(box->text, QString::fromUtf8("Ressources système insuffisantes."));
    // The load itself succeeded: the caption names the file; redraws stay quiet.
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - empty.ico"));
    auto again = acceptNextBox();
    shot();
    ImageForm->repaint();
    QTest::qWait(50);
    EXPECT_FALSE(again->seen);
    click("cat.bmp");
    // Choosing a normal bitmap afterwards still works.
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - cat.bmp (100 x 50)"));
}

// Both files load and report a size, yet nothing is drawn, so the preview centre keeps the panel
// face.
TEST_F(Selection, EmptyBitmapLoadsAsNothingToDraw)
{
    click("blank.bmp");
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - blank.bmp (0 x 0)"));
    EXPECT_EQ(preview(shot(), 248, 168), face());
    // No pixels, but a size all the same.
    click("thin.bmp");
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - thin.bmp (0 x 10)"));
    EXPECT_EQ(preview(shot(), 248, 168), face());
}
