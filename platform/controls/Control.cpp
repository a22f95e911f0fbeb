/*
 * Default layout hooks, density scaling and the readers of layout values that the take* helpers
 * build on. The base hooks answer UnknownKey for every key, link and event; each reader reports
 * through ok or an empty optional whether the text fits its one accepted spelling.
 */
#include "controls/Control.h"
#include <cstdlib>

namespace vcl {

Accept TControl::setLayoutProperty(const QString&, const QString&) { return Accept::UnknownKey; }
Accept TControl::setLayoutLink(const QString&, TControl*) { return Accept::UnknownKey; }
Accept TControl::bindEvent(const QString&, const EventHandler&) { return Accept::UnknownKey; }

// A non-positive part is ignored and the previous scale kept, so den is never zero in Scaled.
void TControl::SetDesignScale(int num, int den)
{
    if (num > 0 && den > 0) {
        m_scaleNum = num;
        m_scaleDen = den;
    }
}

int TControl::Scaled(int designPixels) const { return scaleDesignPixels(designPixels, m_scaleNum, m_scaleDen); }

int scaleDesignPixels(int v, int num, int den)
{
    // Computed in 64 bits, then rounded on the magnitude: v = 3 at 3 / 2 gives p = 9, q = (18 + 2)
    // / 4 = 5, and v = -3 gives -5.
    const long long p = static_cast<long long>(v) * num;
    const long long q = (std::llabs(p) * 2 + den) / (2LL * den);
    return static_cast<int>(p < 0 ? -q : q);
}

// Only the exact lowercase words; anything else sets ok false and yields false.
bool TControl::parseBool(const QString& v, bool* ok)
{
    *ok = (v == QLatin1String("true") || v == QLatin1String("false"));
    return v == QLatin1String("true");
}

int TControl::parseInt(const QString& v, bool* ok) { return v.trimmed().toInt(ok); }

QString TControl::parseString(const QString& v, bool* ok)
{
    *ok = v.size() >= 2 && v.front() == u'"' && v.back() == u'"';
    if (!*ok)
        return {};
    // Drops the outer quotes, then turns each doubled quote into one: "a""b" gives a"b.
    QString inner = v.mid(1, v.size() - 2);
    inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    return inner;
}

std::optional<QRect> TControl::parseBounds(const QString& v)
{
    const QStringList parts = v.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int n[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Left and top may be negative; only width and height are checked.
    if (n[2] < 0 || n[3] < 0)
        return std::nullopt;
    return QRect(n[0], n[1], n[2], n[3]);
}

std::optional<QFont> TControl::parseFont(const QString& v)
{
    // The last comma splits face from size, so a face name may itself contain commas; the name is
    // only checked for quoting, and every font gets the fixed face below.
    const qsizetype comma = v.lastIndexOf(u',');
    if (comma < 0)
        return std::nullopt;
    bool ok = false;
    parseString(v.left(comma).trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    // The design faces are those of the classic desktop, which this system
    // lacks; every one maps to one pinned face so the layout keeps its metrics.
    QFont f(QStringLiteral("DejaVu Sans"));
    const QString size = v.mid(comma + 1).trimmed();
    const bool points = size.endsWith(QLatin1String("pt"));
    if (!points && !size.endsWith(QLatin1String("px")))
        return std::nullopt;
    const int n = size.chopped(2).toInt(&ok);
    // Sizes 1 to 1000 only: "8pt" gives 8 points, "13px" 13 pixels.
    if (!ok || n < 1 || n > 1000)
        return std::nullopt;
    if (points)
        f.setPointSize(n);
    else
        f.setPixelSize(n);
    return f;
}

Accept bindNotify(const EventHandler& handler, TNotifyEvent& slot)
{
    // The slot changes only when the handler has the notify signature.
    if (auto* fn = std::get_if<TNotifyEvent>(&handler)) {
        slot = *fn;
        return Accept::Yes;
    }
    return Accept::BadValue;
}

Accept bindKeyPress(const EventHandler& handler, TKeyPressEvent& slot)
{
    if (auto* fn = std::get_if<TKeyPressEvent>(&handler)) {
        slot = *fn;
        return Accept::Yes;
    }
    return Accept::BadValue;
}

} // namespace vcl
