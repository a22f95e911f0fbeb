#include "forms/WindowSystem.h"
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace vcl::windowsystem {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* connection()
{
    if (!isX11())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit items of a property, at most 1024 of them.
std::vector<uint32_t> readCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
    if (!r || r->format != 32 || r->type != type)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    const int n = xcb_get_property_value_length(r.get()) / 4;
    return std::vector<uint32_t>(data, data + std::max(0, n));
}

void writeBytes(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const QByteArray& bytes)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, static_cast<uint32_t>(bytes.size()),
                        bytes.constData());
}

// A request about a window that the window manager owns: a client message
// to the root window, which the window manager alone receives.
void askWindowManager(xcb_connection_t* c, xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    const Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!g)
        return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = type;
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 5), ev.data.data32);
    xcb_send_event(c, 0, g->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}

// _NET_WM_ICON: width, height and the rows of ARGB pixels, for each size.
std::vector<uint32_t> iconCardinals(const QIcon& icon)
{
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    std::vector<uint32_t> out;
    for (const QSize& size : sizes) {
        // Taskbars draw at most a few dozen pixels; larger images only cost.
        if (size.width() < 1 || size.height() < 1 || size.width() > 256 || size.height() > 256)
            continue;
        const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        out.push_back(static_cast<uint32_t>(image.width()));
        out.push_back(static_cast<uint32_t>(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            out.insert(out.end(), row, row + image.width());
        }
    }
    return out;
}

} // namespace

bool isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void keepOffTaskbar(QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (window->isVisible()) {
        // Mapped or minimised: the window manager owns the property now and
        // takes changes as requests (1 = add, 1 = from an application).
        askWindowManager(c, w, state, {1, wanted[0], wanted[1], 1});
    } else {
        // Withdrawn: the client writes the property itself, keeping what the
        // toolkit or anyone else put there.
        std::vector<uint32_t> atoms = readCardinals(c, w, state, XCB_ATOM_ATOM);
        for (xcb_atom_t a : wanted)
            if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
                atoms.push_back(a);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                            atoms.data());
    }
    xcb_flush(c);
}

namespace {

constexpr uint32_t IconicState = 3;   // WM_STATE and WM_CHANGE_STATE

// Minimised as the window manager has it: WM_STATE says iconic (its first
// item is the state, the second the icon window), or the extended state
// says hidden.
bool iconicOnScreen(xcb_connection_t* c, xcb_window_t w)
{
    const xcb_atom_t wmState = atom(c, "WM_STATE");
    const std::vector<uint32_t> state = readCardinals(c, w, wmState, wmState);
    if (!state.empty() && state[0] == IconicState)
        return true;
    const std::vector<uint32_t> net = readCardinals(c, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    return std::find(net.begin(), net.end(), atom(c, "_NET_WM_STATE_HIDDEN")) != net.end();
}

// The connection, when the window exists on an X server.
xcb_connection_t* connectionFor(QWidget* window)
{
    return window && window->testAttribute(Qt::WA_WState_Created) ? connection() : nullptr;
}

} // namespace

bool isMinimised(QWidget* window)
{
    if (!window)
        return false;
    const bool toolkitSays = window->windowState() & Qt::WindowMinimized;
    xcb_connection_t* c = connectionFor(window);
    if (!c || toolkitSays)
        return toolkitSays;
    return iconicOnScreen(c, static_cast<xcb_window_t>(window->winId()));
}

bool shownMinimised(QWidget* window)
{
    if (!window)
        return false;
    xcb_connection_t* c = connectionFor(window);
    if (!c)
        return window->windowState() & Qt::WindowMinimized;
    return iconicOnScreen(c, static_cast<xcb_window_t>(window->winId()));
}

void askShown(QWidget* window)
{
    xcb_connection_t* c = connectionFor(window);
    if (!c)
        return;
    // Mapping an iconic window asks the window manager to show it again;
    // on a window already shown it does nothing.
    xcb_map_window(c, static_cast<xcb_window_t>(window->winId()));
    xcb_flush(c);
}

void describeApplication(QWidget* anyWindow, const QString& title, const QIcon& icon)
{
    xcb_connection_t* c = connection();
    if (!c || !anyWindow)
        return;
    const auto w = static_cast<xcb_window_t>(anyWindow->winId());
    const std::vector<uint32_t> leader = readCardinals(c, w, atom(c, "WM_CLIENT_LEADER"), XCB_ATOM_WINDOW);
    if (leader.size() != 1 || leader[0] == XCB_WINDOW_NONE)
        return;
    const xcb_window_t l = leader[0];
    // Only the extended name: tools that look windows up by their plain
    // name (WM_NAME) must keep finding the real windows, not the leader.
    writeBytes(c, l, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), title.toUtf8());
    const std::vector<uint32_t> pixels = iconCardinals(icon);
    if (!pixels.empty())
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, l, atom(c, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                            static_cast<uint32_t>(pixels.size()), pixels.data());
    xcb_flush(c);
}

QByteArray platformToRequest(const QByteArray& requested, const QByteArray& display, const QByteArray& waylandDisplay,
                             const QStringList& arguments)
{
    if (!requested.isEmpty() || display.isEmpty())
        return {};
    for (const QString& a : arguments)
        if (a == QLatin1String("-platform") || a == QLatin1String("--platform"))
            return {};
    return waylandDisplay.isEmpty() ? QByteArray("xcb") : QByteArray("xcb;wayland");
}

} // namespace vcl::windowsystem
