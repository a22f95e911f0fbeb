#include "forms/Form.h"
#include "controls/StdControls.h"
#include "forms/Application.h"
#include "forms/ControlFactory.h"
#include "forms/WindowSystem.h"
#include "graphics/Icon.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vcl {

namespace {

QString where(const QString& source, int line) { return QStringLiteral("%1:%2").arg(source).arg(line); }

} // namespace

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A window whose layout stores no colour has the system's window colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    setAutoFillBackground(true);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(SettleMs);
    connect(&m_settleTimer, &QTimer::timeout, this, &TForm::settleGroup);
}

TForm::~TForm() = default;

const TIcon& TForm::Icon() const
{
    static const TIcon empty;
    return m_icon ? *m_icon : empty;
}

void TForm::SetIcon(const TIcon& icon)
{
    if (!m_icon)
        m_icon = std::make_unique<TIcon>();
    m_icon->Assign(icon);
    const QIcon q = m_icon->toQIcon(smallIconSize());
    setWindowIcon(q.isNull() && Application ? Application->Icon : q);
}

TControl* TForm::FindControl(const QString& name) const
{
    for (TControl* c : m_controls)
        if (c->Name == name)
            return c;
    return nullptr;
}

void TForm::Show()
{
    show();
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

Accept TForm::setFormProperty(const QString&, const QString&) { return Accept::UnknownKey; }

Accept TForm::takeFormProperty(const QString& key, const QString& v)
{
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    if (key == QLatin1String("Caption"))
        return takeString(v, [this](const QString& c) { SetCaption(c); });
    if (key == QLatin1String("Left"))
        return takeInt(v, kMin, kMax, [this](int x) { m_storedGeometry.moveLeft(x); });
    if (key == QLatin1String("Top"))
        return takeInt(v, kMin, kMax, [this](int y) { m_storedGeometry.moveTop(y); });
    if (key == QLatin1String("ClientWidth"))
        return takeInt(v, 0, kMax, [this](int w) { m_storedGeometry.setWidth(w); });
    if (key == QLatin1String("ClientHeight"))
        return takeInt(v, 0, kMax, [this](int h) { m_storedGeometry.setHeight(h); });
    if (key == QLatin1String("BorderStyle"))
        return takeChoice<bool>(v, {{"bsSingle", true}, {"bsSizeable", false}}, [this](bool fixed) { m_fixedSize = fixed; });
    if (key == QLatin1String("BorderIcons")) {
        return takeChoices<Qt::WindowFlags>(
            v,
            {{"biSystemMenu", Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint},
             {"biMinimize", Qt::WindowMinimizeButtonHint},
             {"biMaximize", Qt::WindowMaximizeButtonHint}},
            [this](const std::vector<Qt::WindowFlags>& icons) {
                Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
                for (Qt::WindowFlags f : icons)
                    flags |= f;
                setWindowFlags(flags);
            });
    }
    if (key == QLatin1String("Color")) {
        return takeChoice<QPalette::ColorRole>(v, {{"clBtnFace", QPalette::Button}, {"clWindow", QPalette::Base}},
                                               [this](QPalette::ColorRole role) {
                                                   QPalette pal = palette();
                                                   pal.setColor(QPalette::Window, pal.color(role));
                                                   setPalette(pal);
                                                   setAutoFillBackground(true);
                                               });
    }
    if (key == QLatin1String("Font"))
        return takeFont(v, [this](const QFont& f) { setFont(f); });
    if (key == QLatin1String("Position")) {
        return takeChoice<bool>(v, {{"poDesigned", false}, {"poDefault", true}},
                                [this](bool byWindowSystem) { m_defaultPosition = byWindowSystem; });
    }
    if (key == QLatin1String("Visible"))
        return takeBool(v, [this](bool on) { m_storedVisible = on; });
    return setFormProperty(key, v);
}

void TForm::applyFormProperty(const LayoutEntry& e, const QString& source)
{
    const Accept a = takeFormProperty(e.key, e.value);
    if (a == Accept::UnknownKey)
        throw LayoutError(QStringLiteral("%1: %2 has no property %3").arg(where(source, e.line), className(), e.key));
    if (a != Accept::Yes)
        throw LayoutError(QStringLiteral("%1: bad value for %2: %3").arg(where(source, e.line), e.key, e.value));
}

void TForm::createFromLayout(const Layout& layout)
{
    const QString& src = layout.source;
    if (layout.form.className != className())
        throw LayoutError(QStringLiteral("%1: the layout is for %2, not %3")
                              .arg(where(src, layout.form.line), layout.form.className, className()));
    setObjectName(layout.form.name);
    const auto handlerTable = handlers();
    auto findHandler = [&](const LayoutEntry& e) -> const EventHandler& {
        auto it = handlerTable.find(e.value);
        if (it == handlerTable.end())
            throw LayoutError(QStringLiteral("%1: %2 has no handler named %3").arg(where(src, e.line), className(), e.value));
        return it->second;
    };

    for (const LayoutEntry& e : layout.form.entries) {
        if (e.kind == LayoutEntry::Kind::Property) {
            applyFormProperty(e, src);
        } else if (e.kind == LayoutEntry::Kind::Event) {
            if (e.key != QLatin1String("OnCreate"))
                throw LayoutError(QStringLiteral("%1: a window has no event %2").arg(where(src, e.line), e.key));
            if (bindNotify(findHandler(e), m_onCreate) != Accept::Yes)
                throw LayoutError(QStringLiteral("%1: handler %2 does not fit %3").arg(where(src, e.line), e.value, e.key));
        } else if (e.key != QLatin1String("ActiveControl")) {
            throw LayoutError(QStringLiteral("%1: a window has no link %2").arg(where(src, e.line), e.key));
        }
    }

    // Controls, in layout order.
    for (const LayoutObject& o : layout.controls) {
        QWidget* parent = this;
        if (!o.parentName.isEmpty())
            parent = FindControl(o.parentName)->widget();
        TControl* c = ControlFactory::instance().create(o.className, parent);
        if (!c)
            throw LayoutError(QStringLiteral("%1: unknown control class %2").arg(where(src, o.line), o.className));
        c->Name = o.name;
        c->widget()->setObjectName(o.name);
        m_controls.push_back(c);
        for (const LayoutEntry& e : o.entries) {
            if (e.kind == LayoutEntry::Kind::Event) {
                const Accept a = c->bindEvent(e.key, findHandler(e));
                if (a == Accept::UnknownKey)
                    throw LayoutError(QStringLiteral("%1: %2 has no event %3").arg(where(src, e.line), o.className, e.key));
                if (a != Accept::Yes)
                    throw LayoutError(QStringLiteral("%1: handler %2 does not fit %3").arg(where(src, e.line), e.value, e.key));
                continue;
            }
            if (e.kind == LayoutEntry::Kind::Link)
                continue;   // wired once every control exists
            Accept a = Accept::UnknownKey;
            if (e.key == QLatin1String("Bounds"))
                a = takeBounds(e.value, [c](const QRect& r) { c->StoredBounds = r; });
            else if (e.key == QLatin1String("TabOrder"))
                a = takeInt(e.value, -1, 32767, [c](int n) { c->TabOrder = n; });
            else if (e.key == QLatin1String("TabStop"))
                a = takeBool(e.value, [c](bool on) { c->TabStop = on; });
            else
                a = c->setLayoutProperty(e.key, e.value);
            if (a == Accept::UnknownKey)
                throw LayoutError(QStringLiteral("%1: %2 has no property %3").arg(where(src, e.line), o.className, e.key));
            if (a != Accept::Yes)
                throw LayoutError(QStringLiteral("%1: bad value for %2: %3").arg(where(src, e.line), e.key, e.value));
        }
        c->widget()->setGeometry(c->StoredBounds);
        c->layoutLoaded();
    }

    // Members declared by the class.
    for (const Member& m : members()) {
        TControl* c = FindControl(m.name);
        if (!c)
            throw LayoutError(QStringLiteral("%1: the layout has no control %2").arg(src, m.name));
        if (!m.bind(c))
            throw LayoutError(QStringLiteral("%1: control %2 is not of the class %3 declares").arg(src, m.name, className()));
    }

    // Links, in layout order: the window's first, then each control's.
    auto target = [&](const LayoutEntry& e) {
        TControl* t = FindControl(e.value);
        if (!t)
            throw LayoutError(QStringLiteral("%1: no control named %2").arg(where(src, e.line), e.value));
        return t;
    };
    for (const LayoutEntry& e : layout.form.entries)
        if (e.kind == LayoutEntry::Kind::Link)
            m_activeControl = target(e);
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        for (const LayoutEntry& e : layout.controls[i].entries) {
            if (e.kind != LayoutEntry::Kind::Link)
                continue;
            const Accept a = m_controls[i]->setLayoutLink(e.key, target(e));
            if (a == Accept::UnknownKey)
                throw LayoutError(QStringLiteral("%1: %2 has no link %3").arg(where(src, e.line), layout.controls[i].className, e.key));
            if (a != Accept::Yes)
                throw LayoutError(QStringLiteral("%1: %2 cannot link to %3").arg(where(src, e.line), e.key, e.value));
        }
    }

    // Tab order: tab stops chained by their stored position in the chain.
    std::vector<TControl*> chain;
    for (TControl* c : m_controls) {
        if (c->TabOrder >= 0 && c->TabStop && c->widget()->focusPolicy() != Qt::NoFocus)
            chain.push_back(c);
        else if (!c->TabStop && c->widget()->focusPolicy() != Qt::NoFocus)
            c->widget()->setFocusPolicy(Qt::ClickFocus);
    }
    std::stable_sort(chain.begin(), chain.end(), [](TControl* a, TControl* b) { return a->TabOrder < b->TabOrder; });
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1]->widget(), chain[i]->widget());

    applyScaling();
    Loaded();

    if (m_onCreate)
        runGuarded([this] { m_onCreate(this); });
}

int TForm::textHeight() const
{
    // Measured against the window's own screen: its dots per inch decide.
    return QFontMetrics(font(), this).height();
}

void TForm::applyScaling()
{
    const QRect g = m_storedGeometry;
    layOutForTextHeight(textHeight());
    if (!m_defaultPosition)
        move(g.left(), g.top());
}

void TForm::layOutForTextHeight(int h)
{
    // The layout is designed for a text height of 13 pixels ("0" in the
    // window's font at 96 dpi); other heights scale every edge. A window the
    // window system places keeps its stored size only as a starting size;
    // nothing in it depends on the design metrics.
    m_textHeight = h;
    const bool scale = h > 0 && h != 13 && !m_defaultPosition;
    m_scale = scale ? h / 13.0 : 1.0;
    const int num = scale ? h : 13;
    for (TControl* c : m_controls) {
        c->SetDesignScale(num, 13);
        const QRect r = c->StoredBounds;
        const int l = scaleDesignPixels(r.left(), num, 13), t = scaleDesignPixels(r.top(), num, 13);
        const int rr = scaleDesignPixels(r.left() + r.width(), num, 13), b = scaleDesignPixels(r.top() + r.height(), num, 13);
        c->widget()->setGeometry(l, t, rr - l, b - t);
    }
    const int cw = scaleDesignPixels(m_storedGeometry.width(), num, 13), ch = scaleDesignPixels(m_storedGeometry.height(), num, 13);
    if (m_fixedSize)
        setFixedSize(cw, ch);
    else if (!m_defaultPosition || !m_sizedOnce)
        resize(cw, ch);
    m_sizedOnce = true;
}

void TForm::screenDensityChanged()
{
    // The window moved to a screen of another density, or its screen's
    // density changed: the layout follows where the window now stands.
    const int h = textHeight();
    if (h != m_textHeight && !m_defaultPosition) {
        const QPoint at = pos();
        layOutForTextHeight(h);
        move(at);
    }
}

void TForm::watchScreen()
{
    QWindow* w = windowHandle();
    if (!w || m_watchedWindow == w)
        return;
    m_watchedWindow = w;
    // Queued: the window system reports a new screen in the middle of a
    // move, whose own size would otherwise undo the new layout.
    auto later = [this] { QMetaObject::invokeMethod(this, [this] { screenDensityChanged(); }, Qt::QueuedConnection); };
    auto follow = [this, later](QScreen* s) {
        disconnect(m_screenDpiConnection);
        if (s)
            m_screenDpiConnection = connect(s, &QScreen::logicalDotsPerInchChanged, this, later);
        later();
    };
    connect(w, &QWindow::screenChanged, this, follow);
    follow(w->screen());
}

void TForm::SetGroupLeader(TForm* leader)
{
    if (!leader || leader == this || m_groupLeader)
        return;
    m_groupLeader = leader;
    m_skipTaskbar = true;
    leader->m_secondaries.emplace_back(this);
    // Not transient for the leader: window managers keep a transient window
    // above the one it is transient for and minimise the two together.
    if (windowHandle())
        windowHandle()->setTransientParent(nullptr);
}

void TForm::setVisible(bool visible)
{
    // Shown on purpose: a minimising from now on is the user's.
    if (visible)
        m_lateMinimiseGuard = QDeadlineTimer();
    if (visible && !isVisible()) {
        m_hiddenWithLeader = false;
        if (m_skipTaskbar)
            windowsystem::keepOffTaskbar(this);
    }
    QWidget::setVisible(visible);
}

void TForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    watchScreen();
    if (m_activeControl && !e->spontaneous())
        m_activeControl->widget()->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        const bool was = static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized;
        const bool now = windowState() & Qt::WindowMinimized;
        if (now && !was)
            hideSecondaries();
        else if (was && !now)
            restoreSecondaries();
        TForm* leader = m_groupLeader ? m_groupLeader.data() : this;
        if (!leader->m_secondaries.empty())
            leader->m_settleTimer.start();
    } else if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        TForm* leader = m_groupLeader ? m_groupLeader.data() : this;
        // A window manager hands the focus to another window of the group as
        // it minimises the leader, possibly before the program hears of the
        // minimising: that window was not the user's choice.
        if (!windowsystem::isMinimised(leader))
            leader->m_lastActive = this;
        // An active leader is not minimised, whatever news of its state
        // got lost on the way: nothing stays hidden for it.
        if (leader == this)
            restoreSecondaries();
    }
}

void TForm::hideSecondaries()
{
    // Minimised rather than hidden: the window manager keeps their place,
    // size and maximised state, and being off the taskbar they leave only the
    // leader's entry.
    for (const QPointer<TForm>& s : m_secondaries) {
        if (s && s->isVisible() && !(s->windowState() & Qt::WindowMinimized)) {
            // Kept here: while a window is minimised the toolkit knows it only
            // as minimised, not whether it was maximised too.
            s->m_stateBeforeLeader = s->windowState();
            s->setWindowState(s->windowState() | Qt::WindowMinimized);
            s->m_hiddenWithLeader = true;
        }
    }
}

void TForm::restoreSecondaries()
{
    if (windowState() & Qt::WindowMinimized)
        return;
    bool any = false;
    for (const QPointer<TForm>& s : m_secondaries) {
        if (!s || !s->m_hiddenWithLeader)
            continue;
        s->m_hiddenWithLeader = false;
        if (!s->isVisible())
            continue;
        // One restored meanwhile by other means (a window list, say) stays as
        // it is.
        if (s->windowState() & Qt::WindowMinimized) {
            s->setWindowState(s->m_stateBeforeLeader);
            any = true;
        }
        // The window manager carries out requests in order, but may not have
        // minimised the window yet when the restoring is asked for: mapping a
        // window still on the screen does nothing, and the minimising lands
        // after it. The toolkit may also hear late of an earlier restoring and
        // count the window as restored already. Either way the window comes
        // back minimised shortly after; it is restored once more then.
        s->m_lateMinimiseGuard = QDeadlineTimer(LateMinimiseMs);
    }
    if (!any)
        return;
    // The window the user worked in last comes back in front. Window managers
    // put a window they map in front and may give it the focus, so this waits
    // until the restored windows are on the screen again.
    for (const QPointer<QWindow>& w : m_restoring)
        if (w)
            w->removeEventFilter(this);
    m_restoring.clear();
    m_frontAfterRestore = m_lastActive && m_lastActive->isVisible() ? m_lastActive.data() : this;
    for (const QPointer<TForm>& s : m_secondaries) {
        if (s && s->isVisible() && s->windowHandle() && !s->windowHandle()->isExposed()) {
            s->windowHandle()->installEventFilter(this);
            m_restoring.emplace_back(s->windowHandle());
        }
    }
    if (m_restoring.empty())
        bringFrontAfterRestore();
}

void TForm::settleGroup()
{
    // Window managers carry out requests in order but late, and the toolkit
    // may hear of a state after a newer one: asked to come back while its
    // minimising is still queued, a window comes back minimised, and the
    // toolkit may count a minimised window as shown. Once the group is quiet,
    // a window the leader just brought back but minimised on the screen is
    // asked back once more. (The other way round, a window left shown while
    // the leader is minimised, is left alone: the user may have restored it.)
    if (windowsystem::shownMinimised(this))
        return;
    for (const QPointer<TForm>& s : m_secondaries) {
        if (!s || !s->isVisible() || s->m_lateMinimiseGuard.hasExpired() || !windowsystem::shownMinimised(s))
            continue;
        s->m_lateMinimiseGuard = QDeadlineTimer();
        if (s->windowState() & Qt::WindowMinimized)
            s->setWindowState(s->m_stateBeforeLeader);
        windowsystem::askShown(s);
    }
}

void TForm::bringFrontAfterRestore()
{
    for (const QPointer<QWindow>& w : m_restoring)
        if (w)
            w->removeEventFilter(this);
    m_restoring.clear();
    QPointer<TForm> front = m_frontAfterRestore;
    m_frontAfterRestore = nullptr;
    if (!front || !front->isVisible())
        return;
    front->raise();
    front->activateWindow();
}

bool TForm::eventFilter(QObject* watched, QEvent* e)
{
    // Looked at once the event is handled, when the window counts as exposed.
    if (e->type() == QEvent::Expose && !m_restoring.empty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const bool waiting = std::any_of(m_restoring.begin(), m_restoring.end(), [](const QPointer<QWindow>& w) {
                    return w && w->isVisible() && !w->isExposed();
                });
                if (!waiting)
                    bringFrontAfterRestore();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, e);
}

void TForm::keyPressEvent(QKeyEvent* e)
{
    // A plain letter typed while a button or check box has the focus presses
    // the button whose accelerator it is, as Alt with the letter does anywhere.
    if (e->modifiers() == Qt::NoModifier && e->text().size() == 1 && e->text().front().isLetterOrNumber()
        && qobject_cast<QAbstractButton*>(focusWidget())) {
        const QChar letter = e->text().front().toUpper();
        for (TControl* c : m_controls) {
            auto* b = dynamic_cast<TBitBtn*>(c);
            if (b && b->accelerator() == letter && b->isEnabled() && b->isVisible()) {
                b->animateClick();
                e->accept();
                return;
            }
        }
    }
    QWidget::keyPressEvent(e);
}

void TForm::closeEvent(QCloseEvent* e)
{
    emit closing();
    if (Application && Application->MainForm() == this) {
        e->ignore();
        Application->Terminate();
        return;
    }
    e->accept();   // any other window is only hidden
}

} // namespace vcl
