#include "TouchPixels.h"
#include "codecs/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kelpora::codec::MemorySource src(data, size);
    auto r = kelpora::codec::decodeBmp(src);
    if (auto* bm = std::get_if<kelpora::codec::DecodedBitmap>(&r))
        touchPixels(*bm);
    // What the picture class does with a PNG or JPEG stream in place of the
    // pixels: find it, and hold it to the source.
    auto embedded = kelpora::codec::findEmbeddedImage(src);
    if (auto* e = std::get_if<kelpora::codec::EmbeddedImage>(&embedded))
        if (e->offset + e->length > size)
            __builtin_trap();
    return 0;
}
