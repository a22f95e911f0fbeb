#include "filectrls/Glyphs.h"
#include <QHash>

// The glyph resources live in a static library: the linker keeps them only
// when something calls their initialiser, which must be outside any namespace.
static void initGlyphResources() { Q_INIT_RESOURCE(glyphs); }

namespace vcl {

QPixmap fileControlGlyph(const QString& name, double densityScale)
{
    static bool initialised = (initGlyphResources(), true);
    (void)initialised;
    static QHash<QString, QPixmap> cache;
    const QString key = densityScale >= 1.5 ? name + QStringLiteral("@2x") : name;
    auto it = cache.find(key);
    if (it == cache.end()) {
        QPixmap pm;
        pm.load(QStringLiteral(":/glyphs/") + key, "XPM");
        // The reader takes "@2x" in a name for a device pixel ratio of 2,
        // which would draw the glyph at half its size: its pixels are
        // screen pixels here.
        pm.setDevicePixelRatio(1);
        it = cache.insert(key, pm);
    }
    return *it;
}

} // namespace vcl
