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

} // namespace vcl
