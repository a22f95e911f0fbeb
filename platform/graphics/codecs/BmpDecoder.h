#pragma once
#include "codecs/ByteSource.h"
#include "codecs/DecodedBitmap.h"

namespace kelpora::codec {

// Decodes a whole .bmp file. An empty source is an empty 0 x 0 bitmap; 1 to
// 13 bytes are Truncated. The file's own depth is kept where a PixelFormat
// matches it (2- and 4-bit and run-length data come out as Indexed8, 64-bit
// as Argb32, bit-field masks other than the plain 555/565/888 ones as Xrgb32
// or Argb32). Pixel data that ends early is accepted: the rest reads as
// colour 0. A file whose pixel data is a PNG or JPEG stream is Unsupported
// here: see findEmbeddedImage.
Result<DecodedBitmap> decodeBmp(ByteSource& src);

// Where a .bmp file keeps a whole PNG or JPEG file in place of its pixel
// rows, and the size its header gives the picture.
struct EmbeddedImage {
    enum class Kind { Png, Jpeg } kind = Kind::Png;
    uint64_t offset = 0, length = 0; // always within the source: cut to what it holds
    int width = 0, height = 0;
};

// The embedded stream of such a file. Errors: those of decodeBmp for the
// headers, Unsupported when the file's pixels are not PNG or JPEG, TooLarge
// when the header's size is past what can be shown.
Result<EmbeddedImage> findEmbeddedImage(ByteSource& src);

} // namespace kelpora::codec
