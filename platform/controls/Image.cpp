/*
 * Paints a picture inside the widget's bounds, sized and placed by the stretch, proportional and
 * center flags, and ties the picture's change notification to resizing and repainting. Keys from a
 * loaded layout set those flags, the alignment and the maximum size. Once the layout is loaded, a
 * client-aligned image fills its parent and follows the parent's resizes through an event filter,
 * unless its owner has taken over its layout.
 */
#include "controls/Image.h"
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace vcl {

TImage::TImage(QWidget* parent) : QWidget(parent), TControl(this)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // Every change to the owned picture reaches pictureChanged, which resizes, notifies and
    // repaints.
    m_picture.OnChange = [this] { pictureChanged(); };
}

void TImage::SetStretch(bool on)
{
    // Skipping an unchanged value avoids a needless repaint.
    if (on == m_stretch)
        return;
    m_stretch = on;
    update();
}

QRect TImage::destRect(QSize picture, QSize control, bool stretch, bool proportional, bool center)
{
    const int w = picture.width(), h = picture.height();
    const int cw = control.width(), ch = control.height();
    int width = w, height = h;
    // Proportional scaling applies when stretching, or when the picture is larger than the control
    // in either direction; a smaller picture without stretch keeps its own size. The longer side
    // is fitted first, then both sides are cut back if the other one overflows: a 200x100 picture
    // in a 100x100 control gives a = 2, width 100 and height 50, and centred it sits at (0, 25).
    if (proportional && (stretch || w > cw || h > ch)) {
        if (w > 0 && h > 0) {
            const double a = double(w) / double(h);
            if (w > h) {
                width = cw;
                height = int(cw / a);
                if (height > ch) {
                    height = ch;
                    width = int(ch * a);
                }
            } else {
                height = ch;
                width = int(ch * a);
                if (width > cw) {
                    width = cw;
                    height = int(cw / a);
                }
            }
        } else {
            // A picture with a zero side has no aspect ratio, so it fills the control.
            width = cw;
            height = ch;
        }
    } else if (stretch) {
        width = cw;
        height = ch;
    }
    int left = 0, top = 0;
    if (center) {
        // A picture bigger than the control gives negative offsets, so its middle shows.
        left = (cw - width) / 2;
        top = (ch - height) / 2;
    }
    return QRect(left, top, width, height);
}

QRect TImage::DestRect() const
{
    return destRect(QSize(m_picture.Width(), m_picture.Height()), size(), m_stretch, m_proportional, m_center);
}

void TImage::paintEvent(QPaintEvent* e)
{
    const TGraphic* g = m_picture.Graphic();
    // Nothing is drawn for no picture or an empty one; the widget paints no background, so the
    // parent shows through.
    if (!g || g->Empty())
        return;
    QPainter p(this);
    p.setClipRect(e->rect());
    // What lies beneath the picture: pictures whose raster operations read
    // the screen's pixels find the colour the window shows there.
    p.setBackground(palette().window());
    g->Draw(p, DestRect());
}

void TImage::pictureChanged()
{
    // An image that is not aligned takes its new picture's size; alignment
    // wins over it, so a client-aligned image only gets a new layout.
    if (m_autoSize && m_align != TAlign::alClient && m_picture.Width() > 0 && m_picture.Height() > 0)
        resize(m_picture.Width(), m_picture.Height());
    if (OnPictureChange)
        OnPictureChange();
    update();
}

Accept TImage::setLayoutProperty(const QString& key, const QString& value)
{
    auto flag = [&](bool& target) { return takeBool(value, [&target](bool on) { target = on; }); };
    if (key == QLatin1String("Stretch"))
        return flag(m_stretch);
    if (key == QLatin1String("Center"))
        return flag(m_center);
    if (key == QLatin1String("Proportional"))
        return flag(m_proportional);
    if (key == QLatin1String("AutoSize"))
        return flag(m_autoSize);
    if (key == QLatin1String("Align")) {
        return takeChoice<TAlign>(
            value, {{"alNone", TAlign::alNone}, {"alClient", TAlign::alClient}, {"alCustom", TAlign::alCustom}},
            [this](TAlign a) { m_align = a; });
    }
    // 0 leaves the size unbounded.
    if (key == QLatin1String("Constraints.MaxWidth"))
        return takeInt(value, 0, QWIDGETSIZE_MAX, [this](int w) { setMaximumWidth(w > 0 ? w : QWIDGETSIZE_MAX); });
    if (key == QLatin1String("Constraints.MaxHeight"))
        return takeInt(value, 0, QWIDGETSIZE_MAX, [this](int h) { setMaximumHeight(h > 0 ? h : QWIDGETSIZE_MAX); });
    return TControl::setLayoutProperty(key, value);
}

void TImage::layoutLoaded()
{
    // A client-aligned image follows its parent's size; its owner may lay it
    // out differently (the view window does, for scrolling).
    if (m_align == TAlign::alClient && parentWidget()) {
        parentWidget()->installEventFilter(this);
        setGeometry(parentWidget()->rect());
    }
}

bool TImage::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize && m_align == TAlign::alClient && !OwnerLaysOut)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, e);
}

} // namespace vcl
