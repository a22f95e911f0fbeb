#pragma once
// The common face of every control a stored layout can create: a name, a
// place, a tab position, and the three hooks through which the layout reader
// gives it its settings, its links to other controls and its event handlers.
#include <QChar>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

class QWidget;
class QObject;

namespace vcl {

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using EventHandler = std::variant<TNotifyEvent, TKeyPressEvent>;

// Outcome of handing one layout entry to a control.
enum class Accept { Yes, UnknownKey, BadValue };

class TControl {
public:
    explicit TControl(QWidget* self) : m_self(self) {}
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    QWidget* widget() const { return m_self; }

    QString Name;
    int TabOrder = -1;   // -1: not in the tab chain
    bool TabStop = true;

    // Bounds as stored (96 dpi pixels, relative to the parent's client area).
    QRect StoredBounds;

    // A "Key = value" setting. The base understands nothing; classes answer
    // for their own keys and pass the rest to their base class.
    virtual Accept setLayoutProperty(const QString& key, const QString& value);
    // A "Key -> Control" link, wired after every control of the window exists.
    virtual Accept setLayoutLink(const QString& key, TControl* target);
    // An "OnEvent = Handler" binding. Returns BadValue when the handler's
    // signature does not fit the event.
    virtual Accept bindEvent(const QString& event, const EventHandler& handler);
    // Called once every property of this control has been read.
    virtual void layoutLoaded() {}

    // The window's density scale, num / den, for what the control keeps in
    // design pixels besides its bounds (row heights, offsets, size limits).
    // Each call replaces the last; 1 / 1 is the design itself.
    virtual void SetDesignScale(int num, int den);
    // A length in design pixels at the scale in force.
    int Scaled(int designPixels) const;
    double DesignScale() const { return double(m_scaleNum) / m_scaleDen; }

    // Layout value readers under the take* helpers below.
    static bool parseBool(const QString& v, bool* ok);
    static int parseInt(const QString& v, bool* ok);
    // A quoted string: "text", with "" standing for one quote inside.
    static QString parseString(const QString& v, bool* ok);
    // "left, top, width, height", the sizes not negative.
    static std::optional<QRect> parseBounds(const QString& v);
    // A quoted face name, a comma and a size: "MS Sans Serif", 8pt (or 13px).
    static std::optional<QFont> parseFont(const QString& v);

private:
    QWidget* m_self;
    int m_scaleNum = 1, m_scaleDen = 1;
};

// v * num / den rounded to the nearest integer, halves away from zero: the
// rule by which layouts follow the screen's text height.
int scaleDesignPixels(int v, int num, int den);

// Layout values handed to a setter once they parse: a quoted string, true or
// false, an integer within [lo, hi], bounds, a font, or names out of a fixed
// list. Every class reads its layout values through these, so one spelling
// is accepted everywhere and anything else is reported as a bad value.
template <class T, class Set>
Accept handOver(const std::optional<T>& v, Set&& set)
{
    if (!v)
        return Accept::BadValue;
    set(*v);
    return Accept::Yes;
}
template <class Set>
Accept takeString(const QString& value, Set&& set)
{
    bool ok = false;
    QString v = TControl::parseString(value, &ok);
    return handOver(ok ? std::optional<QString>(std::move(v)) : std::nullopt, set);
}
template <class Set>
Accept takeBool(const QString& value, Set&& set)
{
    bool ok = false;
    const bool v = TControl::parseBool(value, &ok);
    return handOver(ok ? std::optional<bool>(v) : std::nullopt, set);
}
template <class Set>
Accept takeInt(const QString& value, int lo, int hi, Set&& set)
{
    bool ok = false;
    const int v = TControl::parseInt(value, &ok);
    return handOver(ok && v >= lo && v <= hi ? std::optional<int>(v) : std::nullopt, set);
}
template <class Set>
Accept takeBounds(const QString& value, Set&& set)
{
    return handOver(TControl::parseBounds(value), set);
}
template <class Set>
Accept takeFont(const QString& value, Set&& set)
{
    return handOver(TControl::parseFont(value), set);
}

// A name a layout may write for a value of type T.
template <class T>
struct Choice {
    const char* name;
    T value;
};
template <class T>
std::optional<T> findChoice(const QString& name, std::initializer_list<Choice<T>> choices)
{
    for (const Choice<T>& c : choices)
        if (name == QLatin1String(c.name))
            return c.value;
    return std::nullopt;
}
// One name out of the list: takeChoice<TAlign>(value, {{"alNone", ...}}, set).
template <class T, class Set>
Accept takeChoice(const QString& value, std::initializer_list<Choice<T>> choices, Set&& set)
{
    return handOver(findChoice(value, choices), set);
}
// Names out of the list separated by commas ("biSystemMenu, biMinimize"),
// handed over in the order written.
template <class T, class Set>
Accept takeChoices(const QString& value, std::initializer_list<Choice<T>> choices, Set&& set)
{
    std::vector<T> picked;
    for (const QString& part : value.split(u',')) {
        const std::optional<T> v = findChoice(part.trimmed(), choices);
        if (!v)
            return Accept::BadValue;
        picked.push_back(*v);
    }
    set(picked);
    return Accept::Yes;
}

// Wires a link to a control of class T through set(), or refuses a control
// of another class.
template <class T, class Set>
Accept linkTo(TControl* target, Set&& set)
{
    T* t = dynamic_cast<T*>(target);
    if (!t)
        return Accept::BadValue;
    set(t);
    return Accept::Yes;
}

// Connects a notify event from the layout to a handler slot.
Accept bindNotify(const EventHandler& handler, TNotifyEvent& slot);
Accept bindKeyPress(const EventHandler& handler, TKeyPressEvent& slot);

} // namespace vcl
