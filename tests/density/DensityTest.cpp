// The windows at the density this run was started with (KELPORA_EXPECT_DPI):
// the layout grows by the text height in screen pixels, the browser window
// stays at its stored screen position, and pictures keep their own pixels
// in the preview and the view window.
#include "AppFixture.h"
#include "PictureFiles.h"
#include "forms/ScreenDensity.h"
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <array>

using namespace testsupport;

namespace {

// Edges (left, top, right, bottom; right and bottom exclusive) of the
// preview frame and the preview, and the client size, by the density rule
// for the text height of DejaVu Sans 8 pt at each density.
struct Expected {
    int dpi;
    int textHeight;
    std::array<int, 4> panel, image;
    QSize client;
};
constexpr Expected kExpected[] = {
    {96, 13, {355, 8, 848, 344}, {2, 2, 498, 339}, {856, 362}},
    {120, 15, {410, 9, 978, 397}, {2, 2, 575, 391}, {988, 418}},
    {144, 19, {519, 12, 1239, 503}, {3, 3, 728, 495}, {1251, 529}},
    {192, 25, {683, 15, 1631, 662}, {4, 4, 958, 652}, {1646, 696}},
};

const Expected& expectedFor(int dpi)
{
    for (const Expected& e : kExpected)
        if (e.dpi == dpi)
            return e;
    ADD_FAILURE() << "no table row for " << dpi << " dpi";
    return kExpected[0];
}

int envInt(const char* name) { return qEnvironmentVariableIntValue(name); }

std::array<int, 4> edges(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// A one-pixel checkerboard: any scaling, smoothing or seam shows at once.
QColor checker(int x, int y) { return (x + y) % 2 ? Qt::black : Qt::white; }
// A picture whose every pixel says where it is.
QColor where(int x, int y) { return QColor(x % 256, y % 256, (x / 256) * 16 + y / 256); }

class Density : public AppFixture {
protected:
    void populate(const QString& d) override
    {
        writeFile(d + "/checker.bmp", bmp24(100, 100, checker));
        writeFile(d + "/wide.bmp", bmp24(2000, 1000, QColor(200, 0, 0)));
        writeFile(d + "/where.bmp", bmp24(1000, 800, where));
        writeFile(d + "/green.ico", icon32({{16, Qt::green}}));
        writeFile(d + "/two-inch.wmf", redRectangleWmf(2880, 1440));   // 2 x 1 inch
    }

    void click(const QString& name)
    {
        vcl::TFileListBox* list = ImageForm->FileListBox1;
        const int row = int(list->Items().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        QApplication::processEvents();
    }

    // The preview control as drawn, after any picture still being played.
    QImage preview()
    {
        vcl::TImage* image = ImageForm->Image1;
        QImage img(image->size(), QImage::Format_RGB32);
        img.fill(face());
        image->render(&img);
        if (image->WaitForDrawing(10000)) {
            img.fill(face());
            image->render(&img);
        }
        return img;
    }
    QColor face() { return ImageForm->Panel1->palette().color(QPalette::Button); }

    const Expected& expected = expectedFor(envInt("KELPORA_EXPECT_DPI"));
};

} // namespace

TEST(DensityPolicy, ScaleFactorsReadAsTheDesktopWritesThem)
{
    struct Row {
        const char* text;
        double factor;   // 0: refused
    };
    const Row rows[] = {{"2", 2}, {"1.5", 1.5}, {" 1.25 ", 1.25}, {"2;1", 2}, {"HDMI-1=1.5;DP-1=1", 1.5},
                        {"", 0}, {"abc", 0}, {"nan", 0}, {"inf", 0}, {"0", 0}, {"-2", 0}, {"100", 0}};
    for (const Row& r : rows) {
        const auto f = vcl::parseScaleFactor(r.text);
        EXPECT_EQ(f.value_or(0), r.factor) << '"' << r.text << '"';
    }
}

TEST_F(Density, LayoutGrowsByTheTextHeightAndTheWindowStaysWhereStored)
{
    EXPECT_EQ(qRound(ImageForm->screen()->logicalDotsPerInch()), expected.dpi);
    EXPECT_EQ(ImageForm->devicePixelRatioF(), 1.0);   // every coordinate a screen pixel
    EXPECT_EQ(QFontMetrics(ImageForm->font(), ImageForm).height(), expected.textHeight);
    EXPECT_EQ(ImageForm->size(), expected.client);
    EXPECT_EQ(edges(ImageForm->Panel1->geometry()), expected.panel);
    EXPECT_EQ(edges(ImageForm->Image1->geometry()), expected.image);
    // Unscaled and not moved onto the screen, even where the window is
    // wider than the screen.
    EXPECT_EQ(ImageForm->pos(), QPoint(221, 47));
    EXPECT_EQ(ImageForm->windowHandle()->framePosition(), QPoint(221, 47));
    // Scaled edges never make neighbours overlap.
    const auto& controls = ImageForm->Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i]->widget();
            const QWidget* b = controls[j]->widget();
            if (a->parentWidget() == b->parentWidget()) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << controls[i]->Name.toStdString() << " / " << controls[j]->Name.toStdString();
            }
        }
    }
}

TEST_F(Density, PreviewShowsPicturesAtTheirOwnPixels)
{
    const QSize control = ImageForm->Image1->size();
    click("checker.bmp");
    const QPoint at((control.width() - 100) / 2, (control.height() - 100) / 2);
    EXPECT_EQ(ImageForm->Image1->DestRect(), QRect(at, QSize(100, 100)));
    const QImage img = preview();
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            wrong += img.pixelColor(at.x() + x, at.y() + y) != checker(x, y);
    EXPECT_EQ(wrong, 0);
    // No smear past the picture's edges.
    EXPECT_EQ(img.pixelColor(at.x() - 1, at.y() + 50), face());
    EXPECT_EQ(img.pixelColor(at.x() + 100, at.y() + 50), face());
    EXPECT_EQ(img.pixelColor(at.x() + 50, at.y() + 100), face());

    // A larger picture is shrunk into the larger control, in its pixels.
    click("wide.bmp");
    const int height = control.width() / 2;
    EXPECT_EQ(ImageForm->Image1->DestRect(), QRect(0, (control.height() - height) / 2, control.width(), height));

    // An icon at its own size.
    click("green.ico");
    const QPoint iconAt((control.width() - 16) / 2, (control.height() - 16) / 2);
    const QImage icon = preview();
    EXPECT_EQ(icon.pixelColor(iconAt), face());   // the fixture's one clear pixel
    EXPECT_EQ(icon.pixelColor(iconAt + QPoint(1, 1)), QColor(Qt::green));
    EXPECT_EQ(icon.pixelColor(iconAt + QPoint(15, 15)), QColor(Qt::green));
    EXPECT_EQ(icon.pixelColor(iconAt + QPoint(16, 8)), face());
    EXPECT_EQ(icon.pixelColor(iconAt + QPoint(8, 16)), face());
}

TEST_F(Density, MetafileSizeFollowsTheScreensDotsPerInch)
{
    click("two-inch.wmf");
    const int w = 2 * expected.dpi, h = expected.dpi;
    EXPECT_EQ(ImageForm->Image1->Picture().Width(), w);
    EXPECT_EQ(ImageForm->Image1->Picture().Height(), h);
    const QRect dest = ImageForm->Image1->DestRect();
    if (dest.size() != QSize(w, h))
        GTEST_SKIP() << "larger than the preview here";
    // Played at full resolution into its rectangle less one pixel: the red
    // rectangle's outline reaches the last column but one, not the last.
    const QImage img = preview();
    const int mid = dest.top() + h / 2;
    EXPECT_EQ(img.pixelColor(dest.left() + 3, mid), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(dest.left() + w - 4, mid), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(dest.left() + w - 2, mid), face());
    EXPECT_EQ(img.pixelColor(dest.left() + w - 1, mid), face());
}

TEST_F(Density, ViewWindowScrollsInScreenPixels)
{
    click("where.bmp");
    QTest::mouseClick(ImageForm->ViewBtn, Qt::LeftButton);
    ViewForm->setWindowState(Qt::WindowNoState);
    ViewForm->resize(495, 287);
    QApplication::processEvents();
    EXPECT_EQ(ViewForm->HorzScrollBar()->Range(), 1000);
    EXPECT_EQ(ViewForm->VertScrollBar()->Range(), 800);
    const QSize client = ViewForm->ClientSize();
    QScrollBar* h = ViewForm->HorzScrollBar()->bar();
    QScrollBar* v = ViewForm->VertScrollBar()->bar();
    EXPECT_EQ(h->maximum(), 1000 - client.width());
    EXPECT_EQ(h->pageStep(), client.width());
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(ViewForm->HorzScrollBar()->Position(), 8);
    EXPECT_EQ(ViewForm->VertScrollBar()->Position(), client.height());
    EXPECT_EQ(ViewForm->Image1->pos(), QPoint(-8, -client.height()));

    QImage img(ViewForm->size(), QImage::Format_RGB32);
    ViewForm->render(&img);
    int wrong = 0;
    for (int y = 0; y < client.height(); y += 7)
        for (int x = 0; x < client.width(); x += 5)
            wrong += img.pixelColor(x, y) != where(x + 8, y + client.height());
    EXPECT_EQ(wrong, 0);
}

TEST_F(Density, MovingToAScreenOfAnotherDensityLaysTheWindowOutAgain)
{
    const int second = envInt("KELPORA_SECOND_DPI");
    if (!second)
        GTEST_SKIP() << "one screen in this run";
    click("checker.bmp");
    const QString caption = ImageForm->Caption();
    const QString typed = ImageForm->FileEdit->Text();
    QScreen* dense = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (qRound(s->logicalDotsPerInch()) == second)
            dense = s;
    ASSERT_NE(dense, nullptr);
    const QPoint target = dense->geometry().topLeft() + QPoint(100, 60);
    ImageForm->move(target);
    QTRY_COMPARE(ImageForm->screen(), dense);
    const Expected& now = expectedFor(second);
    QTRY_COMPARE(ImageForm->size(), now.client);

    EXPECT_EQ(edges(ImageForm->Panel1->geometry()), now.panel);
    EXPECT_EQ(edges(ImageForm->Image1->geometry()), now.image);
    EXPECT_EQ(ImageForm->pos(), target);
    // Nothing lost: the picture, the caption and the entry line.
    EXPECT_EQ(ImageForm->Caption(), caption);
    EXPECT_EQ(ImageForm->FileEdit->Text(), typed);
    const QSize control = ImageForm->Image1->size();
    const QPoint at((control.width() - 100) / 2, (control.height() - 100) / 2);
    const QImage img = preview();
    EXPECT_EQ(img.pixelColor(at), checker(0, 0));
    EXPECT_EQ(img.pixelColor(at + QPoint(1, 0)), checker(1, 0));
    EXPECT_EQ(img.pixelColor(at + QPoint(99, 99)), checker(99, 99));
}
