#include "forms/ScreenDensity.h"
#include <QList>
#include <QtGlobal>
#include <cmath>

namespace vcl {

std::optional<double> parseScaleFactor(const QByteArray& text)
{
    QByteArray first = text.split(';').value(0).trimmed();
    const qsizetype eq = first.indexOf('=');
    if (eq >= 0)
        first = first.mid(eq + 1).trimmed();
    bool ok = false;
    const double f = first.toDouble(&ok);
    if (!ok || !std::isfinite(f) || f < 0.25 || f > 8.0)
        return std::nullopt;
    return f;
}

void prepareScreenDensity()
{
    double factor = 1.0;
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
        if (!qEnvironmentVariableIsSet(name))
            continue;
        if (const std::optional<double> f = parseScaleFactor(qgetenv(name)))
            factor *= *f;
        qunsetenv(name);
    }
    // A factor of 1 leaves the dots per inch to the desktop (Xft.dpi), which
    // may also change while the program runs; a forced value can't.
    if (std::abs(factor - 1.0) > 1e-6) {
        bool ok = false;
        int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI", &ok);
        if (!ok || dpi <= 0)
            dpi = 96;
        qputenv("QT_FONT_DPI", QByteArray::number(static_cast<int>(std::lround(dpi * factor))));
    }
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

} // namespace vcl
