/*
 * Builds the entry line, check box, push button and bevelled panel on their Qt widgets. Each takes
 * its properties and event handlers from a loaded layout by key and passes unknown keys on to
 * TControl. User actions reach the bound handlers through runGuarded, so an EAbort or
 * std::exception from a handler stays out of Qt's event loop. The entry line filters each typed
 * character through its key-press handler before the line sees it, the button records its
 * caption's accelerator letter, and the panel paints its own face and bevels.
 */
#include "controls/StdControls.h"
#include "controls/EventGuard.h"
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace vcl {

// ---- TEdit ---------------------------------------------------------------

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(this) {}

Accept TEdit::setLayoutProperty(const QString& key, const QString& value)
{
    if (key == QLatin1String("Text")) {
        return takeString(value, [this](const QString& t) {
            setText(t);
            setCursorPosition(0);   // a line longer than the box shows its start
        });
    }
    return TControl::setLayoutProperty(key, value);
}

Accept TEdit::bindEvent(const QString& event, const EventHandler& handler)
{
    if (event == QLatin1String("OnKeyPress"))
        return bindKeyPress(handler, OnKeyPress);
    return TControl::bindEvent(event, handler);
}

namespace {
// The character a key press delivers to an edit line, or 0 for keys that
// deliver none (arrows, Delete, function keys, Tab).
QChar characterOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar(0);
    default:
        break;
    }
    // Ctrl+letter yields the control code 1 to 26, so Ctrl+C delivers 3.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return QChar(e->key() - Qt::Key_A + 1);
    const QString t = e->text();
    // Text typed with Alt or Ctrl is not a character for the line, and a key that produces several
    // characters gives none either.
    if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return t.front();
    return QChar(0);
}
} // namespace

void TEdit::keyPressEvent(QKeyEvent* e)
{
    const QChar ch = characterOf(e);
    // Keys that carry no character, and every key when no handler is bound, go straight to
    // QLineEdit.
    if (ch.isNull() || !OnKeyPress) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar key = ch;
    // The handler gets a copy of the character, which is compared afterwards with the original to
    // tell whether it was kept, dropped or replaced.
    const bool finished = runGuarded([&] { OnKeyPress(this, key); });
    // A handler that raised has consumed the key as well.
    if (!finished || key.isNull()) {
        e->accept();
        return;
    }
    // When the character is unchanged, the original event is delivered, so Enter, Escape and
    // Backspace keep their usual effect on the line.
    if (key == ch) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The handler changed the character: deliver the new one instead.
    QKeyEvent replaced(e->type(), 0, Qt::NoModifier, QString(key));
    QLineEdit::keyPressEvent(&replaced);
}

void TEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Entering the line by tab or at activation selects all of its text.
    if (e->reason() != Qt::MouseFocusReason)
        selectAll();
}

// ---- TCheckBox -----------------------------------------------------------

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent), TControl(this)
{
    // clicked comes from the user or a programmatic click, not from setChecked, so setting Checked
    // from the layout raises no OnClick.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (OnClick)
            runGuarded([this] { OnClick(this); });
    });
}

Accept TCheckBox::setLayoutProperty(const QString& key, const QString& value)
{
    if (key == QLatin1String("Caption"))
        return takeString(value, [this](const QString& t) { setText(t); });
    if (key == QLatin1String("Checked"))
        return takeBool(value, [this](bool on) { setChecked(on); });
    return TControl::setLayoutProperty(key, value);
}

Accept TCheckBox::bindEvent(const QString& event, const EventHandler& handler)
{
    if (event == QLatin1String("OnClick"))
        return bindNotify(handler, OnClick);
    return TControl::bindEvent(event, handler);
}

// ---- TBitBtn -------------------------------------------------------------

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent), TControl(this)
{
    // Not a default button, so Enter reaches it only while it has focus, through keyPressEvent.
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            runGuarded([this] { OnClick(this); });
    });
}

Accept TBitBtn::setLayoutProperty(const QString& key, const QString& value)
{
    if (key == QLatin1String("Caption")) {
        return takeString(value, [this](const QString& t) {
            setText(t);   // QAbstractButton installs the Alt+letter shortcut from "&"
            // Cleared first, so a caption without an accelerator drops the old one.
            m_accel = QChar();
            // Finds the first single "&" followed by a character. "&&" stands for a literal
            // ampersand and is skipped, and a trailing "&" marks nothing. For "Save && E&xit" the
            // accelerator is X.
            for (qsizetype i = 0; i + 1 < t.size(); ++i) {
                if (t[i] == u'&') {
                    if (t[i + 1] != u'&') {
                        m_accel = t[i + 1].toUpper();
                        break;
                    }
                    ++i;
                }
            }
        });
    }
    return TControl::setLayoutProperty(key, value);
}

Accept TBitBtn::bindEvent(const QString& event, const EventHandler& handler)
{
    if (event == QLatin1String("OnClick"))
        return bindNotify(handler, OnClick);
    return TControl::bindEvent(event, handler);
}

void TBitBtn::keyPressEvent(QKeyEvent* e)
{
    // Enter presses a focused button as Space does.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // animateClick shows the press and then emits clicked, which runs OnClick.
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// ---- TPanel --------------------------------------------------------------

TPanel::TPanel(QWidget* parent) : QWidget(parent), TControl(this)
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

Accept TPanel::setLayoutProperty(const QString& key, const QString& value)
{
    const std::initializer_list<Choice<TBevelCut>> cuts = {
        {"bvNone", TBevelCut::bvNone}, {"bvLowered", TBevelCut::bvLowered}, {"bvRaised", TBevelCut::bvRaised}};
    if (key == QLatin1String("BevelInner"))
        return takeChoice(value, cuts, [this](TBevelCut c) { m_bevelInner = c; });
    if (key == QLatin1String("BevelOuter"))
        return takeChoice(value, cuts, [this](TBevelCut c) { m_bevelOuter = c; });
    if (key == QLatin1String("BevelWidth"))
        return takeInt(value, 1, 16, [this](int w) { m_bevelWidth = w; });
    return TControl::setLayoutProperty(key, value);
}

QRect TPanel::clientArea() const
{
    // Each bevel that is drawn takes its width on every side.
    const int b = m_bevelWidth * ((m_bevelOuter != TBevelCut::bvNone) + (m_bevelInner != TBevelCut::bvNone));
    return rect().adjusted(b, b, -b, -b);
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    // One bevel: top and left lines in one colour, bottom and right in the
    // other; none draws nothing and leaves its room to the next one inside.
    auto bevel = [&](QRect r, TBevelCut cut) {
        if (cut == TBevelCut::bvNone)
            return r;
        const bool raised = cut == TBevelCut::bvRaised;
        const QColor tl = raised ? light : dark;
        const QColor br = raised ? dark : light;
        // Each pass draws one ring and steps one pixel inward, so the returned rectangle is where
        // the inner bevel starts.
        for (int i = 0; i < m_bevelWidth; ++i) {
            p.setPen(tl);
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            p.setPen(br);
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            r.adjust(1, 1, -1, -1);
        }
        return r;
    };
    bevel(bevel(rect(), m_bevelOuter), m_bevelInner);
}

} // namespace vcl
