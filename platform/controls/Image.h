#pragma once
// The image control: draws its picture inside its own bounds. It paints no
// background: its parent shows around and through the picture. Its size
// constraints (Constraints.MaxWidth, MaxHeight) are the widget's maximum
// size, so they bound every size it is given, by its owner or by AutoSize.
#include "controls/Control.h"
#include "graphics/MetafileRender.h"
#include "graphics/Picture.h"
#include <QWidget>

namespace vcl {

enum class TAlign { alNone, alClient, alCustom };

class TImage : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    TPicture& Picture() { return m_picture; }
    const TPicture& Picture() const { return m_picture; }
    // Gives the control a graphic of its own sharing the source's image.
    void SetPicture(const TPicture& source) { m_picture.Assign(source); }

    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    bool Center() const { return m_center; }
    bool Proportional() const { return m_proportional; }
    TAlign Align() const { return m_align; }
    bool AutoSize() const { return m_autoSize; }

    // Where the picture goes inside a control of the given size.
    static QRect destRect(QSize picture, QSize control, bool stretch, bool proportional, bool center);
    QRect DestRect() const;

    Accept setLayoutProperty(const QString& key, const QString& value) override;
    void layoutLoaded() override;
    void SetDesignScale(int num, int den) override;

    // Set by a window that lays a client-aligned image out itself.
    bool OwnerLaysOut = false;
    // Called whenever the picture changes, before the repaint.
    std::function<void()> OnPictureChange;

    // A metafile is played off the interface thread; a paint waits this
    // long for it before showing what lies beneath and repainting later.
    static constexpr int MetafileWaitMs = 30;
    // True while the picture is still being played for this control.
    bool Drawing() const { return m_render.drawing(); }
    // Waits up to ms for that drawing, then lets the repaint it asks for run.
    bool WaitForDrawing(int ms);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pictureChanged();
    void applyLimits();
    void paintMetafile(QPainter& p, const TMetafile& m, const QRect& dest, const QRect& exposed);
    TPicture m_picture;
    MetafileRenderCache m_render;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
    bool m_autoSize = false;
    TAlign m_align = TAlign::alNone;
    int m_maxWidth = 0, m_maxHeight = 0;   // design pixels; 0: unbounded
};

} // namespace vcl
