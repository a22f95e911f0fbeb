#include "metafile/DibReader.h"
#include "codecs/DibDecoder.h"
#include <QByteArray>
#include <optional>

namespace kelpora::mf {

namespace {

using codec::DibOptions;

DibOptions blitOptions(bool keepAlpha, uint32_t usage)
{
    DibOptions o;
    o.output = DibOptions::Output::Colour32;
    o.gaps = DibOptions::Gaps::Untouched;
    o.alpha = keepAlpha ? DibOptions::Alpha::FourthByte : DibOptions::Alpha::Ignored;
    // A source alpha of 0 is what the record asks for: blending leaves the
    // destination as it is there.
    o.zeroAlphaIsOpaque = false;
    o.colourTable = usage == DibPalColors ? DibOptions::ColourTable::PaletteIndices : DibOptions::ColourTable::Colours;
    return o;
}

bool sizeDrawable(const codec::detail::DibHeader& h)
{
    const int64_t height = h.height < 0 ? -h.height : h.height;
    return h.width > 0 && height > 0 && h.width <= 65535 && height <= 65535 && h.width * height <= MaxDibPixels;
}

bool embedsImageFile(const codec::detail::DibHeader& h)
{
    return h.compression == codec::detail::kJpeg || h.compression == codec::detail::kPng;
}

QImage wrap(codec::DecodedBitmap&& d)
{
    if (d.format != codec::PixelFormat::Xrgb32 && d.format != codec::PixelFormat::Argb32)
        return {};
    const auto release = d.pixels.get_deleter();
    uint8_t* data = d.pixels.release();
    // Xrgb32 rows already hold 0xFF in every fourth byte, so both read as ARGB32.
    return QImage(data, d.width, d.height, qsizetype(d.stride), QImage::Format_ARGB32, release, data);
}

// A JPEG or PNG file in place of the pixel rows.
QImage decodeEmbedded(const uint8_t* bits, size_t bitsLen)
{
    if (bitsLen == 0 || bitsLen > size_t(64) * 1024 * 1024)
        return {};
    QImage img = QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char*>(bits), qsizetype(bitsLen)));
    if (img.isNull() || int64_t(img.width()) * img.height() > MaxDibPixels)
        return {};
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The header and its whole colour table, or nothing when the header is
// refused or the table runs past the info: such a record is skipped rather
// than drawn with colours made up.
std::optional<codec::DibInfo> readInfo(codec::MemorySource& src, const DibOptions& options)
{
    auto info = codec::readDibInfo(src, 0, 0, options);
    auto* dib = std::get_if<codec::DibInfo>(&info);
    if (!dib || dib->infoBytes > src.size())
        return std::nullopt;
    return std::move(*dib);
}

} // namespace

size_t dibInfoSize(const uint8_t* p, size_t n, uint32_t usage)
{
    codec::MemorySource src(p, n);
    auto header = codec::detail::readDibHeader(src, 0);
    auto* h = std::get_if<codec::detail::DibHeader>(&header);
    if (!h || !sizeDrawable(*h))
        return 0;
    if (embedsImageFile(*h))
        return size_t(h->afterHeader);
    auto info = readInfo(src, blitOptions(false, usage));
    return info ? size_t(info->infoBytes) : 0;
}

QImage decodeDib(const uint8_t* info, size_t infoLen, const uint8_t* bits, size_t bitsLen, bool keepAlpha,
                 uint32_t usage, std::span<const uint32_t> palette)
{
    codec::MemorySource header(info, infoLen), pixels(bits, bitsLen);
    auto parsed = codec::detail::readDibHeader(header, 0);
    auto* h = std::get_if<codec::detail::DibHeader>(&parsed);
    if (!h || !sizeDrawable(*h))
        return {};
    if (embedsImageFile(*h))
        return decodeEmbedded(bits, bitsLen);
    DibOptions options = blitOptions(keepAlpha, usage);
    options.logicalPalette = palette;
    auto dib = readInfo(header, options);
    if (!dib)
        return {};
    auto decoded = codec::decodeDibPixels(*dib, pixels, 0, options);
    auto* bitmap = std::get_if<codec::DecodedBitmap>(&decoded);
    return bitmap ? wrap(std::move(*bitmap)) : QImage();
}

} // namespace kelpora::mf
