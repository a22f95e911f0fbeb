/*
 * Reads icon files: the 6-byte directory and its 16-byte entries, the choice of one entry for an
 * asked size and screen depth, and the decoding of that entry to 32-bit pixels. decodeIconImage
 * turns away PNG entries and headers it cannot handle. It decodes the colour image through
 * readDibInfo and decodeDibPixels with the stored height halved. Only when that result comes back
 * as Xrgb32 does it set alpha from the 1-bit AND mask stored right after the colour rows. The
 * directory functions and the decoder share only IconEntry.
 */
#include "codecs/IconDecoder.h"
#include "codecs/DibDecoder.h"
#include "codecs/LittleEndian.h"
#include "codecs/PixelRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kelpora::codec {

using namespace detail;

Result<IconDirectory> parseIconDirectory(ByteSource& src)
{
    const uint64_t size = src.size();
    uint8_t head[6];
    if (size < sizeof head)
        return DecodeError::Truncated;
    if (!src.readAt(0, head, sizeof head))
        return DecodeError::ReadError;
    IconDirectory dir;
    dir.type = le16(head + 2);
    if (dir.type > 1)
        return DecodeError::Malformed;
    if (dir.type == 0)
        return dir;
    const uint16_t count = le16(head + 4);
    // This divides the space after the 6-byte head instead of multiplying count, so nothing
    // overflows. A 38-byte file holds two entries, and a count of 3 gives Truncated.
    if ((size - 6) / 16 < count)
        return DecodeError::Truncated;
    std::vector<uint8_t> raw(size_t(count) * 16);
    if (count > 0 && !src.readAt(6, raw.data(), raw.size()))
        return DecodeError::ReadError;
    dir.entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + size_t(i) * 16;
        IconEntry e;
        e.width = p[0];
        e.height = p[1];
        e.colorCount = le16(p + 2);
        e.planes = le16(p + 4);
        e.bitCount = le16(p + 6);
        e.bytesInRes = le32(p + 8);
        e.imageOffset = le32(p + 12);
        dir.entries.push_back(e);
    }
    return dir;
}

namespace {

uint32_t colorRank(const IconEntry& e) { return e.colorCount == 0 ? 0x10000u : e.colorCount; }

bool noWorse(int candidate, int choice, int asked)
{
    // The candidate must be no further from the asked size, and when it is above that size, no
    // larger than the choice. With asked 32 and choice 48, candidate 16 passes. With asked 32 and
    // choice 16, candidate 48 is equally far but larger than both, so it fails.
    if (std::abs(candidate - asked) > std::abs(choice - asked))
        return false;
    return candidate <= asked || candidate <= choice;
}

} // namespace

size_t chooseIconImage(const IconDirectory& dir, int askedWidth, int askedHeight, int screenBitsPerPixel)
{
    if (dir.entries.empty())
        return kNoIconImage;
    // A depth of 4 allows 16 colours, so an entry with colour count 0 (ranked 0x10000) is skipped.
    // Depths outside 1 to 8 allow any count.
    const uint64_t screenColors = (screenBitsPerPixel >= 1 && screenBitsPerPixel <= 8)
        ? (uint64_t(1) << screenBitsPerPixel) : UINT64_MAX;
    // Entry 0 becomes the starting choice without the colour check, so it is returned when no
    // later entry passes.
    size_t chosen = 0;
    for (size_t i = 1; i < dir.entries.size(); ++i) {
        const IconEntry& e = dir.entries[i];
        const IconEntry& c = dir.entries[chosen];
        if (colorRank(e) > screenColors || colorRank(e) < colorRank(c))
            continue;
        if (noWorse(e.width, c.width, askedWidth) && noWorse(e.height, c.height, askedHeight))
            chosen = i;
    }
    return chosen;
}

bool iconImageIsPng(ByteSource& src, const IconEntry& e)
{
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t head[8];
    const uint64_t size = src.size();
    if (e.imageOffset >= size || size - e.imageOffset < sizeof head || !src.readAt(e.imageOffset, head, 8))
        return false;
    return std::memcmp(head, kSignature, sizeof head) == 0;
}

namespace {

// Reads one bit from a mask row, most significant bit first.
inline bool bitAt(const uint8_t* row, size_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// The AND mask below the colour image: bit 1 is transparent. Rows the file
// lacks leave their pixels opaque. False on a read error.
bool applyMask(ByteSource& src, uint64_t maskOffset, DecodedBitmap& out)
{
    const size_t w = static_cast<size_t>(out.width);
    const size_t maskRowBytes = static_cast<size_t>(paddedRowBytes(w, 1));
    std::vector<uint8_t> maskRow(maskRowBytes);
    for (int r = 0; r < out.height; ++r) {
        // Mask rows are stored bottom-up like the colour image, so file row r lands on output row
        // height-1-r.
        uint8_t* dst = out.pixels.get() + static_cast<size_t>(out.height - 1 - r) * out.stride;
        const auto got = readAvailable(src, maskOffset + uint64_t(r) * maskRowBytes, maskRow.data(), maskRowBytes);
        if (!got)
            return false;
        // Zero bits fill whatever readAvailable could not supply, so a partial row and a wholly
        // missing row are treated the same way.
        std::memset(maskRow.data() + *got, 0, maskRowBytes - *got);
        for (size_t x = 0; x < w; ++x)
            dst[4 * x + 3] = bitAt(maskRow.data(), x) ? 0 : 0xFF;
    }
    out.format = PixelFormat::Argb32;
    return true;
}

} // namespace

Result<DecodedBitmap> decodeIconImage(ByteSource& src, const IconEntry& e)
{
    const uint64_t fileSize = src.size();
    if (e.imageOffset >= fileSize)
        return DecodeError::Truncated;
    if (iconImageIsPng(src, e))
        return DecodeError::Unsupported;
    auto parsed = readDibHeader(src, e.imageOffset);
    if (auto* err = std::get_if<DecodeError>(&parsed))
        return *err;
    const DibHeader& h = std::get<DibHeader>(parsed);
    if (h.os2v1 || h.headerSize < 40 || h.planes != 1 || h.width < 0 || h.height < 0)
        return DecodeError::Malformed;
    const unsigned bits = h.bitCount;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return DecodeError::Unsupported;
    if (h.compression != kRgb && !(h.compression == kBitFields && (bits == 16 || bits == 32)))
        return DecodeError::Unsupported;

    // Every image comes out 32-bit. A 32-bit image's own alpha is its fourth
    // byte; when that is 0 everywhere the AND mask decides instead.
    DibOptions options;
    options.output = DibOptions::Output::Colour32;
    options.alpha = DibOptions::Alpha::FourthByte;
    auto read = readDibInfo(src, e.imageOffset, 0, options);
    if (auto* err = std::get_if<DecodeError>(&read))
        return *err;
    DibInfo& info = std::get<DibInfo>(read);
    // This is integer halving: a 32-pixel icon stored with height 64 decodes 32 colour rows, and
    // an odd height such as 65 also gives 32.
    info.height /= 2; // the header counts the colour image and the AND mask stacked
    const uint64_t colorOffset = e.imageOffset + info.infoBytes;
    auto decoded = decodeDibPixels(info, src, colorOffset, options);
    auto* out = std::get_if<DecodedBitmap>(&decoded);
    // An error, or a result in any format other than Xrgb32, is returned as decoded without
    // reading the mask.
    if (!out || out->format != PixelFormat::Xrgb32)
        return decoded;
    // The halved height is used here, so the mask begins right after the colour rows.
    const uint64_t maskOffset = colorOffset + paddedRowBytes(static_cast<uint64_t>(out->width), bits) * out->height;
    // A failed mask read throws away the decoded colour image as well.
    if (!applyMask(src, maskOffset, *out))
        return DecodeError::ReadError;
    return decoded;
}

} // namespace kelpora::codec
