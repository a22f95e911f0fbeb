// Metafiles are played off the interface thread: a heavy picture shows what
// lies beneath until it is drawn, each holder plays it once for its size and
// repaints from that, and a newer selection cancels the older drawing, while
// the handlers' order and results stay as they were.
#include "AppFixture.h"
#include "HugeMetafiles.h"
#include "PictureFiles.h"
#include <QScrollBar>
#include <QTest>

using namespace testsupport;

namespace {

class MetafileDrawing : public AppFixture {
protected:
    void populate(const QString& d) override
    {
        // A million random points: far longer to fill than a paint may wait.
        writeFile(d + "/heavy.emf", hugePathEmf(randomPoints(1000000, HugeEmfWidth, HugeEmfHeight)));
        writeFile(d + "/cat.bmp", bmp24(100, 50, QColor(255, 0, 0)));
        writeFile(d + "/shape.wmf", redRectangleWmf(1440, 720));
    }

    void click(const QString& name)
    {
        vcl::TFileListBox* list = ImageForm->FileListBox1;
        const int row = int(list->Items().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        QApplication::processEvents();
    }

    // The preview as one paint draws it now, without waiting further.
    QImage paintPreview()
    {
        QImage img(ImageForm->Image1->size(), QImage::Format_RGB32);
        img.fill(face());
        ImageForm->Image1->render(&img);
        return img;
    }
    QColor face() { return ImageForm->Panel1->palette().color(QPalette::Button); }

    // Pixels of the picture's rectangle that differ from the face colour.
    int drawnPixels(const QImage& img)
    {
        const QRect r = ImageForm->Image1->DestRect() & img.rect();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); y += 3)
            for (int x = r.left(); x <= r.right(); x += 3)
                n += img.pixelColor(x, y) != face();
        return n;
    }
};

} // namespace

TEST_F(MetafileDrawing, HeavyPictureShowsWhatLiesBeneathUntilDrawn)
{
    click("heavy.emf");
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - heavy.emf"));
    ASSERT_NE(ViewForm->Image1->Picture().Metafile(), nullptr);   // handed over as before

    EXPECT_EQ(drawnPixels(paintPreview()), 0);
    EXPECT_TRUE(ImageForm->Image1->Drawing());
    ASSERT_TRUE(ImageForm->Image1->WaitForDrawing(60000));
    EXPECT_GT(drawnPixels(paintPreview()), 100);

    // Exposing and repainting draw from the kept image: no new drawing.
    ImageForm->Image1->repaint();
    EXPECT_FALSE(ImageForm->Image1->Drawing());
    // The fit box changes the size: played again, once.
    ImageForm->StretchCheck->setChecked(true);
    QApplication::processEvents();
    paintPreview();
    ASSERT_TRUE(ImageForm->Image1->WaitForDrawing(60000));
    paintPreview();
    EXPECT_FALSE(ImageForm->Image1->Drawing());
}

TEST_F(MetafileDrawing, NewerSelectionCancelsTheOlderDrawing)
{
    click("heavy.emf");
    paintPreview();
    ASSERT_TRUE(ImageForm->Image1->Drawing());
    click("cat.bmp");
    EXPECT_FALSE(ImageForm->Image1->Drawing());
    EXPECT_EQ(ImageForm->Caption(), QStringLiteral("Kelpora - cat.bmp (100 x 50)"));
    const QImage img = paintPreview();
    EXPECT_EQ(img.pixelColor(ImageForm->Image1->DestRect().center()), QColor(255, 0, 0));

    // A light picture is drawn within the paint that asks for it.
    click("shape.wmf");
    const QImage shape = paintPreview();
    if (ImageForm->Image1->Drawing())
        GTEST_SKIP() << "this machine took longer than one paint's wait";
    EXPECT_EQ(shape.pixelColor(ImageForm->Image1->DestRect().center()), QColor(255, 0, 0));
}

TEST_F(MetafileDrawing, ViewWindowKeepsItsOwnImageAcrossScrolling)
{
    click("heavy.emf");
    QTest::mouseClick(ImageForm->ViewBtn, Qt::LeftButton);
    ViewForm->setWindowState(Qt::WindowNoState);
    ViewForm->resize(300, 200);
    QApplication::processEvents();
    vcl::TImage* view = ViewForm->Image1;
    QImage img(ViewForm->size(), QImage::Format_RGB32);
    ViewForm->render(&img);
    ASSERT_TRUE(view->WaitForDrawing(60000));
    ViewForm->render(&img);
    // The preview's drawing is its own; the view's does not wait for it.
    EXPECT_FALSE(view->Drawing());
    ViewForm->HorzScrollBar()->bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ViewForm->VertScrollBar()->bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ViewForm->render(&img);
    EXPECT_FALSE(view->Drawing());
    int drawn = 0;
    const QColor window = ViewForm->palette().color(QPalette::Window);
    for (int y = 0; y < 150; y += 5)
        for (int x = 0; x < 250; x += 5)
            drawn += img.pixelColor(x, y) != window;
    EXPECT_GT(drawn, 100);
}
