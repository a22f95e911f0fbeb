#pragma once
// A top-level window built from its stored layout.
#include "controls/Control.h"
#include "forms/Layout.h"
#include <QDeadlineTimer>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <map>
#include <vector>

namespace vcl {

class TIcon;

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& c) { setWindowTitle(c); }

    // The title-bar icon; an empty icon stands for the program's own.
    const TIcon& Icon() const;
    void SetIcon(const TIcon& icon);

    TControl* ActiveControl() const { return m_activeControl; }
    TControl* FindControl(const QString& name) const;
    const std::vector<TControl*>& Controls() const { return m_controls; }

    bool Visible() const { return isVisible(); }
    // Shows the window, brings it to the top and activates it.
    void Show();

    // Builds the window from its layout: properties, controls by class,
    // members, handlers, links in layout order, tab order, screen scaling,
    // then OnCreate. Throws LayoutError for anything it does not understand.
    void createFromLayout(const Layout& layout);
    // Resource path of this class's stored layout.
    virtual QString layoutResource() const = 0;
    virtual QString className() const = 0;
    bool storedVisible() const { return m_storedVisible; }

    // Makes this a secondary window of the program beside its main window
    // (the leader): a normal top-level window of its own, stacked and placed
    // by the window manager as any other, left out of taskbars and pagers.
    // It disappears while the leader is minimised and comes back with it in
    // the state it had; minimised by itself, it is minimised alone.
    void SetGroupLeader(TForm* leader);
    TForm* GroupLeader() const { return m_groupLeader; }
    // True while the window is minimised only because its leader is.
    bool HiddenWithLeader() const { return m_hiddenWithLeader; }
    // Asked of the window system before every showing.
    bool SkipsTaskbar() const { return m_skipTaskbar; }
    // How long after the leader brings a secondary window back a minimising
    // of it is taken for one asked for with the leader's, and undone.
    static constexpr int LateMinimiseMs = 1000;
    // How long the window states of a group must stay unchanged before the
    // states on the screen are checked against the ones wanted.
    static constexpr int SettleMs = 250;

    void setVisible(bool visible) override;

    // Scale factor in force for the text height on the window's screen.
    double densityScale() const { return m_scale; }
    // Lays the window out again if its screen's density changed; called
    // on its own when the window changes screens or its screen changes.
    void screenDensityChanged();

signals:
    void closing();

protected:
    struct Member {
        QString name;
        std::function<bool(TControl*)> bind;   // false: wrong class
    };
    template <class T>
    static Member member(const char* name, T*& slot)
    {
        return {QString::fromLatin1(name), [&slot](TControl* c) {
                    slot = dynamic_cast<T*>(c);
                    return slot != nullptr;
                }};
    }
    template <class F>
    TNotifyEvent notify(void (F::*fn)(TObject*))
    {
        return [this, fn](TObject* s) { (static_cast<F*>(this)->*fn)(s); };
    }
    template <class F>
    TKeyPressEvent keyPress(void (F::*fn)(TObject*, QChar&))
    {
        return [this, fn](TObject* s, QChar& k) { (static_cast<F*>(this)->*fn)(s, k); };
    }

    // The members the class declares, bound by name to the layout's controls.
    virtual std::vector<Member> members() { return {}; }
    // The handlers the layout may name.
    virtual std::map<QString, EventHandler> handlers() { return {}; }
    // Runs once the layout is read, before OnCreate.
    virtual void Loaded() {}
    // Lets a subclass take form properties of its own.
    virtual Accept setFormProperty(const QString& key, const QString& value);

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    Accept takeFormProperty(const QString& key, const QString& value);
    void applyFormProperty(const LayoutEntry& e, const QString& source);
    void applyScaling();
    int textHeight() const;
    void layOutForTextHeight(int h);
    void watchScreen();
    void hideSecondaries();
    void restoreSecondaries();
    void bringFrontAfterRestore();
    void settleGroup();
    bool eventFilter(QObject* watched, QEvent* e) override;

    std::vector<TControl*> m_controls;
    TControl* m_activeControl = nullptr;
    TNotifyEvent m_onCreate;
    bool m_storedVisible = false;
    bool m_fixedSize = false;
    bool m_defaultPosition = false;
    QRect m_storedGeometry;   // outer left/top, client width/height
    double m_scale = 1.0;
    int m_textHeight = 0;
    bool m_sizedOnce = false;
    QPointer<QWindow> m_watchedWindow;
    QMetaObject::Connection m_screenDpiConnection;
    std::unique_ptr<TIcon> m_icon;
    // Secondary windows: their leader, and whether the leader hid them.
    QPointer<TForm> m_groupLeader;
    bool m_hiddenWithLeader = false;
    Qt::WindowStates m_stateBeforeLeader;
    bool m_skipTaskbar = false;
    // Shortly after the leader brought this window back, a minimising that
    // arrives is a late one asked for with the leader's, not the user's.
    QDeadlineTimer m_lateMinimiseGuard;
    // A leader: runs once the group's window states stay unchanged a moment.
    QTimer m_settleTimer;
    // A leader: its secondary windows, and which window of the group was
    // active last, to be in front again when the group comes back.
    std::vector<QPointer<TForm>> m_secondaries;
    QPointer<TForm> m_lastActive;
    // While the restored windows come back: the ones not yet on the screen,
    // and the window to bring in front then.
    std::vector<QPointer<QWindow>> m_restoring;
    QPointer<TForm> m_frontAfterRestore;
};

} // namespace vcl
