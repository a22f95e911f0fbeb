// What the two windows tell an X11 window manager, read back from the X
// server, and the window the user worked in last coming back active. Runs on
// a virtual X display with no window manager: nothing rewrites the windows'
// properties, and activation goes straight to the server.
#include "AppFixture.h"
#include "forms/WindowSystem.h"
#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

using testsupport::AppFixture;

namespace {

// Returns the xcb connection Qt itself uses, or null when the application is not running on the
// xcb platform.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Interns with only_if_exists set to 0, so an unknown name is created on the server rather than
// answered with XCB_ATOM_NONE; the reply is allocated with malloc by xcb, hence std::free.
xcb_atom_t atom(const char* name)
{
    xcb_connection_t* c = connection();
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// A property that exists with any other format, such as 16, is present but leaves both items and
// bytes empty.
struct Property {
    bool present = false;
    std::vector<uint32_t> items;   // format 32
    QByteArray bytes;              // format 8
};

// Reads from the given window if one is passed, and then w may be null; otherwise it reads from
// w's own X window. The length is counted in 32-bit units, so up to 1 MiB is read, and delete is 0
// so reading leaves the property in place.
Property read(QWidget* w, const char* name, xcb_window_t window = XCB_WINDOW_NONE)
{
    xcb_connection_t* c = connection();
    if (window == XCB_WINDOW_NONE)
        window = static_cast<xcb_window_t>(w->winId());
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 18), nullptr);
    Property p;
    // A reply whose type is XCB_ATOM_NONE means the window has no such property.
    if (r && r->type != XCB_ATOM_NONE) {
        p.present = true;
        // The length is in bytes, so format 32 gives len / 4 items.
        const int len = xcb_get_property_value_length(r);
        const auto* data = static_cast<const char*>(xcb_get_property_value(r));
        if (r->format == 32)
            p.items.assign(reinterpret_cast<const uint32_t*>(data), reinterpret_cast<const uint32_t*>(data) + len / 4);
        else if (r->format == 8)
            p.bytes = QByteArray(data, len);
    }
    std::free(r);
    return p;
}

// An absent property has no items, so this is false for it.
bool holds(const Property& p, const char* atomName)
{
    const xcb_atom_t a = atom(atomName);
    return std::find(p.items.begin(), p.items.end(), a) != p.items.end();
}

class X11Windows : public AppFixture {
protected:
    // Skips before AppFixture::SetUp runs, so no application windows are set up on other
    // platforms.
    void SetUp() override
    {
        if (!vcl::windowsystem::isX11())
            GTEST_SKIP() << "needs the X11 platform";
        AppFixture::SetUp();
    }
    // Clicking the browser's ViewBtn opens the view; waiting for exposure means the window is
    // mapped and its properties are on the server before they are read.
    static void showView()
    {
        QTest::mouseClick(ImageForm->ViewBtn, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ViewForm));
    }
};

} // namespace

TEST_F(X11Windows, ViewWindowIsANormalWindowOffTheTaskbarInTheProgramsGroup)
{
    showView();
    // The same checks run after a close and reshow, which must not drop any property.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing == 1 ? "first showing" : "shown again after closing");
        const Property type = read(ViewForm, "_NET_WM_WINDOW_TYPE");
        ASSERT_EQ(type.items.size(), 1u);
        EXPECT_TRUE(holds(type, "_NET_WM_WINDOW_TYPE_NORMAL"));
        EXPECT_FALSE(read(ViewForm, "WM_TRANSIENT_FOR").present);
        const Property state = read(ViewForm, "_NET_WM_STATE");
        EXPECT_TRUE(holds(state, "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_TRUE(holds(state, "_NET_WM_STATE_SKIP_PAGER"));
        EXPECT_FALSE(holds(read(ImageForm, "_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"));

        // One client leader and one window group (WM_HINTS: flags, ..., group).
        const Property leader = read(ViewForm, "WM_CLIENT_LEADER");
        // WM_CLIENT_LEADER holds a single window ID, the one both windows must share.
        ASSERT_EQ(leader.items.size(), 1u);
        EXPECT_EQ(read(ImageForm, "WM_CLIENT_LEADER").items, leader.items);
        const Property viewHints = read(ViewForm, "WM_HINTS"), browserHints = read(ImageForm, "WM_HINTS");
        // ICCCM WM_HINTS has nine 32-bit fields; index 8 is window_group, and bit 6 of the flags
        // says it is set.
        ASSERT_GE(viewHints.items.size(), 9u);
        ASSERT_GE(browserHints.items.size(), 9u);
        constexpr uint32_t WindowGroupHint = 1u << 6;
        EXPECT_TRUE(viewHints.items[0] & WindowGroupHint);
        EXPECT_EQ(viewHints.items[8], browserHints.items[8]);

        // Processing events lets the close reach the server before the view is shown again.
        ViewForm->close();
        QApplication::processEvents();
        showView();
    }
}

TEST_F(X11Windows, TheGroupLeaderAndTheIconTitlesNameTheProgram)
{
    showView();
    const Property leader = read(ImageForm, "WM_CLIENT_LEADER");
    ASSERT_EQ(leader.items.size(), 1u);
    // The leader is not a Qt widget, so w is null and its window ID is passed directly.
    EXPECT_EQ(read(nullptr, "_NET_WM_NAME", leader.items[0]).bytes, QByteArray("Kelpora"));
    // Plain-name lookups must keep finding the real windows only.
    EXPECT_NE(read(nullptr, "WM_NAME", leader.items[0]).bytes, QByteArray("Kelpora"));
    const Property icon = read(nullptr, "_NET_WM_ICON", leader.items[0]);
    // One entry per size (width, height, the pixels), the 32-pixel one among them.
    std::vector<uint32_t> widths;
    size_t at = 0;
    // Each entry is width, height, then width times height pixels; a 32 by 32 entry takes 2 + 1024
    // items. The assertion stops the walk on an entry that claims more pixels than remain.
    while (icon.items.size() - at >= 2) {
        const size_t pixels = size_t(icon.items[at]) * icon.items[at + 1];
        ASSERT_LE(pixels, icon.items.size() - at - 2) << "entry at " << at;
        widths.push_back(icon.items[at]);
        at += 2 + pixels;
    }
    // The entries must fill the property exactly; an absent icon leaves at 0 and passes here but
    // fails the next check.
    EXPECT_EQ(at, icon.items.size());
    EXPECT_NE(std::find(widths.begin(), widths.end(), 32u), widths.end());
    for (QWidget* w : {static_cast<QWidget*>(ImageForm), static_cast<QWidget*>(ViewForm)})
        EXPECT_EQ(read(w, "_NET_WM_ICON_NAME").bytes, QByteArray("Kelpora"));
}

TEST_F(X11Windows, TheWindowActiveLastIsActiveAfterRestoring)
{
    // Both windows are tried as the one active last.
    for (bool viewWasActive : {true, false}) {
        SCOPED_TRACE(viewWasActive ? "view active" : "browser active");
        showView();
        QWidget* last = viewWasActive ? static_cast<QWidget*>(ViewForm) : ImageForm;
        last->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(last));
        // Minimising the browser must minimise the view with it; the short wait lets that state
        // change arrive.
        ImageForm->setWindowState(Qt::WindowMinimized);
        QTest::qWait(50);
        EXPECT_TRUE(ViewForm->windowState() & Qt::WindowMinimized);
        // Restoring the browser restores the view, and activation must then return to the window
        // that held it.
        ImageForm->setWindowState(Qt::WindowNoState);
        EXPECT_EQ(ViewForm->windowState(), Qt::WindowNoState);
        EXPECT_TRUE(QTest::qWaitForWindowActive(last));
    }
}
