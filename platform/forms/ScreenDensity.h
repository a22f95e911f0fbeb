#pragma once
// How the program meets screens of other densities. The toolkit's own
// scaling is turned off: every coordinate the windows use is a screen pixel,
// a window's stored screen position stays where it is written, text is
// rendered at the screen's dots per inch, and the layout grows by the text
// height (TForm). Pictures are then drawn one picture pixel on one screen
// pixel without any mapping of their own.
#include <QByteArray>
#include <optional>

namespace vcl {

// Must run before the application object of the toolkit exists. A scale
// factor asked for through the toolkit's environment (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS) is taken as that many times the screen's dots
// per inch (QT_FONT_DPI), which the layout rule turns into its own scale.
void prepareScreenDensity();

// The factor written in one of those variables: a plain number, or the
// first entry of a screen list ("2;1", "HDMI-1=1.5;DP-1=1"). Nothing for
// an empty, unreadable, non-finite or absurd value (outside 0.25 to 8).
std::optional<double> parseScaleFactor(const QByteArray& text);

} // namespace vcl
