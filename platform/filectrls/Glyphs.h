#pragma once
// The drive and folder glyphs: "FLOPPY", "HARD", "NETWORK", "CDROM", "RAM"
// (16 x 11) and "OPENFOLDER", "CURRENTFOLDER", "CLOSEDFOLDER" (16 x 15).
#include <QPixmap>
#include <QString>

namespace vcl {

// A null pixmap for an unknown name. At a density scale of 1.5 or more the
// artwork drawn at twice the size is chosen (32 x 22, 32 x 30), so that a
// dense screen shows sharp glyphs rather than doubled pixels.
QPixmap fileControlGlyph(const QString& name, double densityScale = 1.0);

} // namespace vcl
