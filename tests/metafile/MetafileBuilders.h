#pragma once
// Metafiles built inside the tests (the shared writers) and what playing
// them draws.
#include "MetafileFiles.h"
#include "metafile/Metafile.h"
#include <QImage>
#include <QPainter>

namespace mftest {

using namespace testbuild;

inline const QRgb Background = qRgb(0x11, 0x22, 0x33);

inline QImage render(const std::vector<uint8_t>& bytes, QSize size = QSize(100, 100))
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Background);
    auto m = kelpora::mf::loadMetafile(bytes.data(), bytes.size());
    if (m) {
        QPainter p(&img);
        kelpora::mf::play(p, *m, QRect(QPoint(0, 0), size));
    }
    return img;
}

inline QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// Bounding box of the pixels that differ from the background.
inline QRect inkBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (Background & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace mftest
