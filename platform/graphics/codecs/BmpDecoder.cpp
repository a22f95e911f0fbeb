/*
 * Decodes .bmp files and finds a PNG or JPEG stream embedded in one. Both paths first read the
 * 14-byte file header for its pixel-data offset. decodeBmp then hands header parsing and pixel
 * decoding to the shared DIB routines under file rules. findEmbeddedImage reads the DIB header
 * itself and returns only where the stream lies.
 */
#include "codecs/BmpDecoder.h"
#include "codecs/DibDecoder.h"
#include "codecs/LittleEndian.h"
#include "codecs/PixelRows.h"
#include "codecs/SizeLimits.h"

#include <algorithm>

namespace kelpora::codec {

using namespace detail;

namespace {

struct FileHeader {
    uint32_t dataOffset = 0;
};

// The 14-byte file header. An empty file has none and is an empty picture.
Result<FileHeader> readFileHeader(ByteSource& src)
{
    uint8_t fh[14];
    // decodeBmp has already handled an empty source, but findEmbeddedImage has not, so an empty
    // file is Truncated there.
    if (src.size() < sizeof fh)
        return DecodeError::Truncated;
    if (!src.readAt(0, fh, sizeof fh))
        return DecodeError::ReadError;
    if (fh[0] == 'B' && fh[1] == 'A')
        return DecodeError::Unsupported; // OS/2 bitmap array
    if (fh[0] != 'B' || fh[1] != 'M')
        return DecodeError::Malformed;
    // The pixel-data offset is the little-endian 32-bit value at byte 10.
    return FileHeader{le32(fh + 10)};
}

constexpr uint64_t kFileHeaderBytes = 14;

} // namespace

Result<DecodedBitmap> decodeBmp(ByteSource& src)
{
    if (src.size() == 0)
        return DecodedBitmap{};
    const auto fh = readFileHeader(src);
    if (auto* e = std::get_if<DecodeError>(&fh))
        return *e;
    const uint32_t dataOffset = std::get<FileHeader>(fh).dataOffset;

    const DibOptions options; // a file's rules
    auto info = readDibInfo(src, kFileHeaderBytes, dataOffset, options);
    if (auto* e = std::get_if<DecodeError>(&info))
        return *e;
    const DibInfo& dib = std::get<DibInfo>(info);
    // An offset of 0 places the pixels right after the headers, for example at 54 when
    // dib.infoBytes is 40.
    const uint64_t pixelOffset = dataOffset != 0 ? dataOffset : kFileHeaderBytes + dib.infoBytes;
    return decodeDibPixels(dib, src, pixelOffset, options);
}

Result<EmbeddedImage> findEmbeddedImage(ByteSource& src)
{
    const auto fh = readFileHeader(src);
    if (auto* e = std::get_if<DecodeError>(&fh))
        return *e;
    const auto parsed = readDibHeader(src, kFileHeaderBytes);
    if (auto* e = std::get_if<DecodeError>(&parsed))
        return *e;
    const DibHeader& h = std::get<DibHeader>(parsed);
    if (h.compression != kPng && h.compression != kJpeg)
        return DecodeError::Unsupported;
    // A height of INT32_MIN is refused because negating it below would overflow.
    if (h.planes != 1 || h.width < 0 || h.height == INT32_MIN)
        return DecodeError::Malformed;
    EmbeddedImage e;
    e.kind = h.compression == kPng ? EmbeddedImage::Kind::Png : EmbeddedImage::Kind::Jpeg;
    e.width = static_cast<int>(h.width);
    // A negative height marks top-down rows; the picture's height is its absolute value.
    e.height = static_cast<int>(h.height < 0 ? -h.height : h.height);
    // The size limit is checked as if the rows were 32 bits per pixel.
    if (!withinDisplayLimits(static_cast<uint64_t>(e.width), static_cast<uint64_t>(e.height),
                             paddedRowBytes(static_cast<uint64_t>(e.width), 32)))
        return DecodeError::TooLarge;
    const uint32_t dataOffset = std::get<FileHeader>(fh).dataOffset;
    e.offset = dataOffset != 0 ? dataOffset : h.afterHeader;
    // A stream said to start past the end is an empty one at the end.
    const uint64_t size = src.size();
    e.offset = std::min(e.offset, size);
    const uint64_t held = size - e.offset;
    // The header's byte count says where the stream ends; 0 leaves it to the file.
    e.length = h.sizeImage != 0 && h.sizeImage < held ? h.sizeImage : held;
    return e;
}

} // namespace kelpora::codec
