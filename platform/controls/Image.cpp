#include "controls/Image.h"
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace vcl {

TImage::TImage(QWidget* parent) : QWidget(parent), TControl(this)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    m_picture.OnChange = [this] { pictureChanged(); };
    m_render.OnReady = [this] { update(); };
}

bool TImage::WaitForDrawing(int ms)
{
    const bool done = m_render.waitForDrawing(ms);
    QCoreApplication::sendPostedEvents();
    return done;
}

void TImage::SetStretch(bool on)
{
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
            width = cw;
            height = ch;
        }
    } else if (stretch) {
        width = cw;
        height = ch;
    }
    int left = 0, top = 0;
    if (center) {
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
    if (!g || g->Empty())
        return;
    QPainter p(this);
    p.setClipRect(e->rect());
    if (auto* m = dynamic_cast<const TMetafile*>(g))
        paintMetafile(p, *m, DestRect(), e->rect());
    else
        g->Draw(p, DestRect());
}

void TImage::paintMetafile(QPainter& p, const TMetafile& m, const QRect& dest, const QRect& exposed)
{
    // What lies beneath a control that paints no background: its parent's.
    const QWidget* under = parentWidget() ? parentWidget() : this;
    const QColor beneath = under->palette().color(under->backgroundRole());
    const auto r = m_render.image(m, dest.size(), exposed.translated(-dest.topLeft()), beneath,
                                  devicePixelRatioF(), MetafileWaitMs);
    if (r.image.isNull())
        return;
    // The picture fills its rectangle less one pixel at right and bottom;
    // the rest of the image is only the colour beneath, left unpainted.
    const QRect played = QRect(0, 0, dest.width() - 1, dest.height() - 1) & r.covered;
    const qreal ratio = r.image.devicePixelRatio();
    const QRect source((played.topLeft() - r.covered.topLeft()) * ratio, played.size() * ratio);
    p.drawImage(QRect(dest.topLeft() + played.topLeft(), played.size()), r.image, source);
}

void TImage::pictureChanged()
{
    m_render.clear();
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
        return takeInt(value, 0, QWIDGETSIZE_MAX, [this](int w) {
            m_maxWidth = w;
            applyLimits();
        });
    if (key == QLatin1String("Constraints.MaxHeight"))
        return takeInt(value, 0, QWIDGETSIZE_MAX, [this](int h) {
            m_maxHeight = h;
            applyLimits();
        });
    return TControl::setLayoutProperty(key, value);
}

void TImage::SetDesignScale(int num, int den)
{
    // Size limits are design pixels too: they grow with the layout.
    TControl::SetDesignScale(num, den);
    applyLimits();
}

void TImage::applyLimits()
{
    setMaximumSize(m_maxWidth > 0 ? std::min(Scaled(m_maxWidth), QWIDGETSIZE_MAX) : QWIDGETSIZE_MAX,
                   m_maxHeight > 0 ? std::min(Scaled(m_maxHeight), QWIDGETSIZE_MAX) : QWIDGETSIZE_MAX);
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
