#pragma once
#include "graphics/Graphic.h"
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <functional>

namespace vcl {

// An icon file. Loading checks only the header; the image is chosen and
// made the first time it is needed, once for every holder sharing it.
class TIcon : public TGraphic {
public:
    TIcon() = default;
    int Width() const override;
    int Height() const override;
    bool Empty() const override { return !m_data; }
    void LoadFromFile(const QString& path) override;
    void Draw(QPainter& p, const QRect& dest) const override;
    std::unique_ptr<TGraphic> shareImage() const override;

    void Assign(const TIcon& other) { m_data = other.m_data; }
    // Makes the image (asking the small window-icon size) if it is not made
    // yet. Throws the first time it can't be made; later calls are silent.
    void HandleNeeded() const;
    // The chosen image, or a null image.
    QImage image() const;
    // For a window: the chosen image. An icon not made yet is made now with
    // the image chosen for askedSize; once made, the choice is every
    // holder's, whatever size a later caller asks.
    QIcon toQIcon(int askedSize) const;

    struct Data;

private:
    void makeImage(int askedSize) const;
    std::shared_ptr<Data> m_data;
};

// Screen facts the icon choice depends on.
int smallIconSize();
int screenBitsPerPixel();

// Where the system's default application icon comes from: an icon file of
// directory type 0 shows it, 32 x 32. The application installs the source
// (it knows the desktop style); with none, such a file has no image to show.
// Returns the source installed before.
using ImageSource = std::function<QImage()>;
ImageSource setDefaultApplicationIcon(ImageSource source);

} // namespace vcl
