#pragma once
// What the toolkit does not say to the window manager for us: which windows
// stay off taskbars and pagers, and how the program as a whole is named and
// drawn where the window manager groups its windows. Everything here acts
// only on X11 and does nothing on any other platform.
#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

namespace vcl::windowsystem {

// True when the application runs on the X11 platform plugin.
bool isX11();

// Asks for the window to be left out of taskbars and pagers. The window
// manager drops these wishes whenever the window is withdrawn, so they must
// be written again before every mapping; writing them on a mapped window
// asks the window manager instead. Other state the window carries is kept.
void keepOffTaskbar(QWidget* window);

// Whether the window is minimised as the window system has it now, which
// may be ahead of the state the toolkit has heard of.
bool isMinimised(QWidget* window);

// Whether the window is minimised as the window manager shows it now, on
// X11 regardless of what the toolkit has heard; elsewhere the toolkit's
// state.
bool shownMinimised(QWidget* window);

// Asks the window manager directly to show a minimised window again,
// whatever state the toolkit believes the window is in. Does nothing on
// other platforms, where the toolkit's state is the window's.
void askShown(QWidget* window);

// Names the program on the leader of the window group the toolkit puts all
// our windows in: its title and its icon, for taskbars and switchers that
// show one entry per application.
void describeApplication(QWidget* anyWindow, const QString& title, const QIcon& icon);

// The platform plugin to ask the toolkit for before it starts, or an empty
// string to leave the choice to it. Windows here keep the places they are
// given, and only X11 lets a client place its own, so an X display wins
// whenever nothing else was asked for (on a Wayland session that is the
// compatibility server); the native Wayland plugin stays as a fallback.
//   requested:  the platform already asked for in the environment, if any
//   display, waylandDisplay: the X and Wayland display names, if any
//   arguments: the command line, checked for a platform argument
QByteArray platformToRequest(const QByteArray& requested, const QByteArray& display,
                             const QByteArray& waylandDisplay, const QStringList& arguments);

} // namespace vcl::windowsystem
