#pragma once
// The bridge from the decoders' output to Qt, shared by the bitmap and icon
// classes.
#include <QImage>

namespace kelpora::codec {
struct DecodedBitmap;
}

namespace vcl {

// Wraps decoded pixels in a QImage without copying them; the QImage frees
// them. An empty result gives a null image.
QImage toQImage(kelpora::codec::DecodedBitmap&& d);

// A PNG or JPEG stream inside another picture file (a bitmap's pixels, an
// icon's image), through Qt's readers under the limits every picture has:
// its declared size is checked before anything is decoded.
enum class StreamOutcome {
    Decoded,
    NotAPicture,  // no size can be read
    Broken,       // the size reads, the pixels don't (a stream cut short among others)
    SizeMismatch, // not the size the enclosing file gives
    TooLarge,     // past what can be shown
};
// `expected` invalid: any size will do.
QImage readImageStream(const QByteArray& bytes, const char* format, const QSize& expected,
                       StreamOutcome* outcome = nullptr);

} // namespace vcl
