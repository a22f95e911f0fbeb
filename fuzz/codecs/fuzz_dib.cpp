// The DIB decoder as metafile records and other callers use it: the header
// block and the pixel bytes apart, under every combination of options.
// Input: one byte of option bits, two bytes (little-endian) giving the
// header block's length, the header block, then the pixel bytes.
#include "TouchPixels.h"
#include "codecs/DibDecoder.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using kelpora::codec::DibOptions;
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    const size_t headerLen = std::min<size_t>(size_t(data[1]) | size_t(data[2]) << 8, size - 3);
    DibOptions o;
    o.gaps = (flags & 1) ? DibOptions::Gaps::Untouched : DibOptions::Gaps::Colour0;
    o.alpha = static_cast<DibOptions::Alpha>((flags >> 1) % 3);
    o.zeroAlphaIsOpaque = flags & 8;
    o.output = (flags & 16) ? DibOptions::Output::Colour32 : DibOptions::Output::FileDepth;
    o.colourTable = (flags & 32) ? DibOptions::ColourTable::PaletteIndices : DibOptions::ColourTable::Colours;
    static const uint32_t logical[3] = {0xFF102030, 0xFF405060, 0xFF708090};
    if (flags & 64)
        o.logicalPalette = logical;
    kelpora::codec::MemorySource header(data + 3, headerLen), pixels(data + 3 + headerLen, size - 3 - headerLen);
    auto r = kelpora::codec::decodeDib(header, pixels, o);
    if (auto* bm = std::get_if<kelpora::codec::DecodedBitmap>(&r))
        touchPixels(*bm);
    return 0;
}
