// The two windows as one program: the view window is a window of its own,
// off the taskbar, minimised with the browser window and back with it in the
// state it had.
#include "AppFixture.h"
#include "base/Exceptions.h"
#include "forms/WindowSystem.h"
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

using testsupport::AppFixture;

namespace {

class WindowGroup : public AppFixture {
protected:
    static void showView()
    {
        QTest::mouseClick(ImageForm->ViewBtn, Qt::LeftButton);
        QApplication::processEvents();
    }
    static void minimiseBrowser()
    {
        ImageForm->setWindowState(ImageForm->windowState() | Qt::WindowMinimized);
        QApplication::processEvents();
    }
    static void restoreBrowser()
    {
        ImageForm->setWindowState(ImageForm->windowState() & ~Qt::WindowMinimized);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(WindowGroup, ViewIsATopLevelWindowOfItsOwnOffTheTaskbar)
{
    showView();
    EXPECT_EQ(ViewForm->windowType(), Qt::Window);
    EXPECT_EQ(ViewForm->parentWidget(), nullptr);
    ASSERT_NE(ViewForm->windowHandle(), nullptr);
    EXPECT_EQ(ViewForm->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(ViewForm->GroupLeader(), ImageForm);
    EXPECT_TRUE(ViewForm->SkipsTaskbar());
    // The browser window carries the program's one taskbar entry.
    EXPECT_EQ(ImageForm->GroupLeader(), nullptr);
    EXPECT_FALSE(ImageForm->SkipsTaskbar());
    EXPECT_TRUE(ViewForm->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(ViewForm->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Minimised windows are named after the program, whatever their captions.
    for (vcl::TForm* f : {static_cast<vcl::TForm*>(ImageForm), static_cast<vcl::TForm*>(ViewForm)})
        EXPECT_EQ(f->windowIconText(), QStringLiteral("Kelpora")) << f->className().toStdString();
}

TEST_F(WindowGroup, ViewFollowsTheBrowserWindowsMinimiseAndRestoreInTheStateItHad)
{
    enum class Before { Normal, Maximised, MinimisedAlone, Closed };
    struct Row {
        const char* name;
        Before before;
        bool visibleAfter;
        Qt::WindowStates stateAfter;
    };
    const Row rows[] = {
        {"normal", Before::Normal, true, Qt::WindowNoState},
        {"maximised", Before::Maximised, true, Qt::WindowMaximized},
        {"minimised by its own box", Before::MinimisedAlone, true, Qt::WindowMinimized},
        {"closed", Before::Closed, false, Qt::WindowNoState},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        showView();
        ViewForm->setWindowState(Qt::WindowNoState);
        if (r.before == Before::Maximised)
            ViewForm->setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        if (r.before == Before::MinimisedAlone) {
            ViewForm->setWindowState(Qt::WindowMinimized);
            QApplication::processEvents();
            EXPECT_FALSE(ImageForm->windowState() & Qt::WindowMinimized) << "minimised alone";
            EXPECT_TRUE(ImageForm->isVisible());
        }
        if (r.before == Before::Closed)
            ViewForm->close();

        minimiseBrowser();
        // A shown window goes with it; one minimised by its own box or closed
        // stays as it is.
        const bool follows = r.before == Before::Normal || r.before == Before::Maximised;
        EXPECT_EQ(ViewForm->HiddenWithLeader(), follows);
        if (r.before != Before::Closed)
            EXPECT_TRUE(ViewForm->windowState() & Qt::WindowMinimized);
        else
            EXPECT_FALSE(ViewForm->isVisible());
        restoreBrowser();
        EXPECT_EQ(ViewForm->isVisible(), r.visibleAfter);
        EXPECT_EQ(ViewForm->windowState(), r.stateAfter);
        EXPECT_FALSE(ViewForm->HiddenWithLeader());

        // The actual-size button brings it back in the normal state from all of these.
        showView();
        EXPECT_TRUE(ViewForm->isVisible());
        EXPECT_EQ(ViewForm->windowState(), Qt::WindowNoState);
    }
}

TEST_F(WindowGroup, NoWindowIsLostToQuickOrMissedStateChanges)
{
    showView();
    // Quick succession, including a second minimise before any restore.
    minimiseBrowser();
    minimiseBrowser();
    restoreBrowser();
    minimiseBrowser();
    restoreBrowser();
    restoreBrowser();
    EXPECT_TRUE(ViewForm->isVisible());
    EXPECT_EQ(ViewForm->windowState(), Qt::WindowNoState);

    // The browser window comes back without the news of its state reaching
    // the program: once it is active again, the view window comes back too.
    minimiseBrowser();
    ASSERT_TRUE(ViewForm->windowState() & Qt::WindowMinimized);
    ImageForm->overrideWindowState(Qt::WindowNoState);
    QApplication::setActiveWindow(ImageForm);
    QApplication::processEvents();
    EXPECT_EQ(ViewForm->windowState(), Qt::WindowNoState);

    // Restored by other means while the browser window is minimised, the
    // view window is left alone when the browser window comes back.
    minimiseBrowser();
    ViewForm->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    restoreBrowser();
    EXPECT_EQ(ViewForm->windowState(), Qt::WindowMaximized);
}

TEST_F(WindowGroup, MinimiseAndRestoreWhileTheErrorBoxIsOpen)
{
    showView();
    bool boxSeen = false, hiddenMeanwhile = false, backMeanwhile = false;
    QTimer::singleShot(20, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxSeen = box != nullptr;
        minimiseBrowser();
        hiddenMeanwhile = ViewForm->windowState() & Qt::WindowMinimized;
        restoreBrowser();
        backMeanwhile = ViewForm->windowState() == Qt::WindowNoState;
        if (box)
            box->accept();
    });
    vcl::runGuarded([] { throw vcl::EInvalidGraphic(QStringLiteral("Image bitmap incorrecte")); });
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(backMeanwhile);
    EXPECT_TRUE(ImageForm->isVisible());
    EXPECT_TRUE(ViewForm->isVisible());
    EXPECT_TRUE(ImageForm->isEnabled());
    EXPECT_TRUE(ViewForm->isEnabled());
}

TEST(WindowSystem, AnXDisplayIsPreferredUnlessAPlatformWasAskedFor)
{
    struct Row {
        const char* requested;
        const char* display;
        const char* wayland;
        QStringList arguments;
        const char* expected;
    };
    const Row rows[] = {
        {"", ":0", "", {"Kelpora"}, "xcb"},
        {"", ":0", "wayland-0", {"Kelpora"}, "xcb;wayland"},   // XWayland, native as fallback
        {"", "", "wayland-0", {"Kelpora"}, ""},                // no X server: the toolkit decides
        {"", "", "", {"Kelpora"}, ""},
        {"wayland", ":0", "wayland-0", {"Kelpora"}, ""},        // asked for in the environment
        {"offscreen", ":0", "", {"Kelpora"}, ""},
        {"", ":0", "wayland-0", {"Kelpora", "-platform", "wayland"}, ""},   // asked for on the command line
        {"", ":0", "", {"Kelpora", "--platform", "vnc"}, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vcl::windowsystem::platformToRequest(r.requested, r.display, r.wayland, r.arguments),
                  QByteArray(r.expected))
            << r.requested << " / " << r.display << " / " << r.wayland << " / " << r.arguments.join(' ').toStdString();
}

TEST_F(WindowGroup, AMinimisingThatLandsAfterTheRestoringIsUndone)
{
    // A window manager may carry out the view window's minimising, asked for
    // with the browser window's, only after the browser window came back.
    for (Qt::WindowStates before : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
        SCOPED_TRACE(before == Qt::WindowNoState ? "normal" : "maximised");
        showView();
        ViewForm->setWindowState(before);
        QApplication::processEvents();
        minimiseBrowser();
        restoreBrowser();
        ASSERT_EQ(ViewForm->windowState(), before);
        ViewForm->setWindowState(Qt::WindowMinimized);   // the late one
        QTest::qWait(vcl::TForm::SettleMs + 100);
        EXPECT_EQ(ViewForm->windowState(), before);
        EXPECT_TRUE(ViewForm->isVisible());
    }

    // Later, or once the view window was shown on purpose, its own box
    // minimises it alone again.
    for (bool shownAgain : {false, true}) {
        SCOPED_TRACE(shownAgain ? "shown by the button" : "a moment later");
        showView();
        minimiseBrowser();
        restoreBrowser();
        if (shownAgain)
            showView();
        else
            QTest::qWait(vcl::TForm::LateMinimiseMs + 100);
        ViewForm->setWindowState(Qt::WindowMinimized);
        QTest::qWait(vcl::TForm::SettleMs + 100);
        EXPECT_TRUE(ViewForm->windowState() & Qt::WindowMinimized);
    }
}
