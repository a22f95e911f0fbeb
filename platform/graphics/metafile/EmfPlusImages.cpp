// Images inside EMF+ objects: raw bitmaps in each pixel format, compressed
// streams (BMP through our DIB decoder, the rest through Qt's readers once
// their declared size is known to be acceptable) and embedded metafiles.
#include "metafile/DibReader.h"
#include "metafile/EmfPlusObjects.h"
#include <QBuffer>
#include <QImageReader>

namespace kelpora::mf::plus {

namespace {

// The largest side an image may have, as for bitmaps in GDI records.
constexpr int MaxImageSide = 65535;

bool sizeAcceptable(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && w <= MaxImageSide && h <= MaxImageSide && w * h <= MaxDibPixels;
}

int bitsPerPixel(uint32_t format)
{
    return int((format >> 8) & 0xFF);
}

// Rows stored top-down, `stride` bytes apart, converted to 32-bit ARGB.
QImage decodePixels(int w, int h, int64_t stride, uint32_t format, const std::vector<QRgb>& palette,
                    const ByteReader& px)
{
    const int bpp = bitsPerPixel(format);
    if (bpp == 0 || stride < (int64_t(w) * bpp + 7) / 8
        || uint64_t(stride) * uint64_t(h - 1) + uint64_t((int64_t(w) * bpp + 7) / 8) > px.size())
        return QImage();
    const bool premultiplied = format == PixelFormat32bppPARGB || format == PixelFormat64bppPARGB;
    QImage img(w, h, premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    if (img.isNull())
        return img;
    auto colour = [&](size_t index) -> QRgb { return index < palette.size() ? palette[index] : qRgb(0, 0, 0); };
    for (int y = 0; y < h; ++y) {
        const size_t row = size_t(stride) * size_t(y);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb c = 0;
            switch (format) {
            case PixelFormat1bppIndexed:
                c = colour((px.u8(row + size_t(x) / 8) >> (7 - x % 8)) & 1);
                break;
            case PixelFormat4bppIndexed:
                c = colour((px.u8(row + size_t(x) / 2) >> (x % 2 ? 0 : 4)) & 15);
                break;
            case PixelFormat8bppIndexed:
                c = colour(px.u8(row + size_t(x)));
                break;
            case PixelFormat16bppGrayScale: {
                const int v = px.u16(row + size_t(x) * 2) >> 8;
                c = qRgb(v, v, v);
                break;
            }
            case PixelFormat16bppRGB555: case PixelFormat16bppARGB1555: {
                const uint16_t v = px.u16(row + size_t(x) * 2);
                const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                const int a = format == PixelFormat16bppARGB1555 && !(v & 0x8000) ? 0 : 255;
                c = qRgba(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2, a);
                break;
            }
            case PixelFormat16bppRGB565: {
                const uint16_t v = px.u16(row + size_t(x) * 2);
                const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
                c = qRgb(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
                break;
            }
            case PixelFormat24bppRGB: {
                const size_t o = row + size_t(x) * 3;
                c = qRgb(px.u8(o + 2), px.u8(o + 1), px.u8(o));
                break;
            }
            case PixelFormat32bppRGB:
                c = px.u32(row + size_t(x) * 4) | 0xFF000000u;
                break;
            case PixelFormat32bppARGB: case PixelFormat32bppPARGB:
                c = px.u32(row + size_t(x) * 4);
                if (premultiplied && qAlpha(c) < std::max({qRed(c), qGreen(c), qBlue(c)}))
                    c = qRgba(qRed(c), qGreen(c), qBlue(c), std::max({qRed(c), qGreen(c), qBlue(c)}));
                break;
            case PixelFormat48bppRGB: {
                const size_t o = row + size_t(x) * 6;
                c = qRgb(px.u8(o + 5), px.u8(o + 3), px.u8(o + 1));
                break;
            }
            case PixelFormat64bppARGB: case PixelFormat64bppPARGB: {
                const size_t o = row + size_t(x) * 8;
                c = qRgba(px.u8(o + 5), px.u8(o + 3), px.u8(o + 1), px.u8(o + 7));
                if (premultiplied && qAlpha(c) < std::max({qRed(c), qGreen(c), qBlue(c)}))
                    c = qRgba(qRed(c), qGreen(c), qBlue(c), std::max({qRed(c), qGreen(c), qBlue(c)}));
                break;
            }
            default:
                return QImage();
            }
            out[x] = c;
        }
    }
    return img;
}

QImage decodeBmpStream(const ByteReader& data)
{
    // A file header of 14 bytes, then the DIB; bfOffBits says where the pixels start.
    if (data.size() < 14 + 12)
        return QImage();
    const uint32_t offBits = data.u32(10);
    const uint8_t* dib = data.data() + 14;
    const size_t dibLen = data.size() - 14;
    const size_t infoLen = dibInfoSize(dib, dibLen);
    if (infoLen == 0)
        return QImage();
    size_t bitsAt = offBits >= 14 + infoLen && offBits <= data.size() ? offBits - 14 : infoLen;
    return decodeDib(dib, infoLen, dib + bitsAt, dibLen - bitsAt, true);
}

QImage decodeCompressed(const ByteReader& data)
{
    if (data.size() >= 2 && data.u8(0) == 'B' && data.u8(1) == 'M')
        return decodeBmpStream(data);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The allocation limit (in MiB) backs up the size check for formats
    // that learn their size late.
    reader.setAllocationLimit(int(MaxDibPixels * 4 / (1024 * 1024)) + 1);
    const QSize declared = reader.size();
    if (!declared.isValid() || !sizeAcceptable(declared.width(), declared.height()))
        return QImage();
    QImage img = reader.read();
    if (img.isNull() || !sizeAcceptable(img.width(), img.height()))
        return QImage();
    return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

std::shared_ptr<const Image> readBitmap(Cursor& c)
{
    const int32_t w = c.i32(), h = c.i32(), stride = c.i32();
    const uint32_t format = c.u32();
    const uint32_t type = c.u32();
    if (!c.ok())
        return nullptr;
    auto image = std::make_shared<Image>();
    // A compressed stream's own header gives its size; writers leave these fields 0.
    if (type == BitmapDataTypeCompressed) {
        image->bitmap = decodeCompressed(c.take(c.remaining()));
    } else if (type == BitmapDataTypePixel && sizeAcceptable(w, h)) {
        std::vector<QRgb> palette;
        // Indexed formats carry their palette first.
        if (format & 0x00010000) {
            c.u32(); // palette style flags
            const uint32_t n = c.u32();
            if (!c.ok() || n > 256 || c.remaining() / 4 < n)
                return nullptr;
            for (uint32_t i = 0; i < n; ++i)
                palette.push_back(c.u32());
        }
        image->bitmap = decodePixels(w, h, stride, format, palette, c.take(c.remaining()));
    }
    if (image->bitmap.isNull())
        return nullptr;
    image->size = QSizeF(image->bitmap.size());
    return image;
}

// The placeable header is 22 bytes, but writers that store it as a
// structure aligned to four bytes put two zero bytes between it and the
// metafile's own header. Seen from the 22nd byte, that header then starts
// with the padding and reads as no header at all.
constexpr size_t PlaceableHeaderSize = 22;

bool placeableHeaderPadded(const ByteReader& b)
{
    constexpr uint16_t MEMORYMETAFILE = 1, DISKMETAFILE = 2;
    constexpr uint16_t MetaHeaderWords = 9; // the metafile header's size in 16-bit words
    auto headerAt = [&b](size_t at) {
        if (b.size() < at + 4)
            return false;
        const uint16_t type = b.u16(at);
        return (type == MEMORYMETAFILE || type == DISKMETAFILE) && b.u16(at + 2) == MetaHeaderWords;
    };
    return !headerAt(PlaceableHeaderSize) && b.size() >= PlaceableHeaderSize + 2 && b.u16(PlaceableHeaderSize) == 0
        && headerAt(PlaceableHeaderSize + 2);
}

std::shared_ptr<const Image> readMetafileImage(Cursor& c)
{
    const uint32_t type = c.u32();
    const uint32_t size = c.u32();
    // Writers count a placeable metafile's size without its placeable
    // header, which the data still holds: the metafile then runs to the
    // end of the object.
    const bool sizeWithoutHeader = type == MetafileDataTypeWmfPlaceable && c.remaining() > size;
    const ByteReader bytes = c.take(sizeWithoutHeader ? c.remaining() : size);
    if (!c.ok() || type < MetafileDataTypeWmf || type > MetafileDataTypeEmfPlusDual)
        return nullptr;
    std::vector<uint8_t> copy;
    const uint8_t* data = bytes.data();
    size_t length = bytes.size();
    if (type == MetafileDataTypeWmf) {
        // A bare Windows metafile: give it a placeable header framing its
        // picture as a square inch, the size the record leaves unsaid.
        copy.assign(22, 0);
        const uint8_t head[] = {0xD7, 0xCD, 0xC6, 0x9A};
        std::copy(head, head + 4, copy.begin());
        copy[10] = 0xE8, copy[11] = 0x03; // right = 1000
        copy[12] = 0xE8, copy[13] = 0x03; // bottom = 1000
        copy[14] = 0xE8, copy[15] = 0x03; // 1000 units an inch
        uint16_t sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= uint16_t(copy[size_t(i) * 2] | (copy[size_t(i) * 2 + 1] << 8));
        copy[20] = uint8_t(sum & 0xFF), copy[21] = uint8_t(sum >> 8);
        copy.insert(copy.end(), data, data + length);
        data = copy.data();
        length = copy.size();
    } else if (type == MetafileDataTypeWmfPlaceable && placeableHeaderPadded(bytes)) {
        copy.assign(data, data + PlaceableHeaderSize);
        copy.insert(copy.end(), data + PlaceableHeaderSize + 2, data + length);
        data = copy.data();
        length = copy.size();
    }
    auto meta = loadMetafile(data, length);
    if (!meta)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->metafile = meta;
    // An enhanced picture measures its frame in its device's pixels; a
    // Windows metafile its box in its own units.
    const QSize px = pixelSize(*meta, meta->fromWmf() ? std::max(1, meta->wmfInch()) : 96);
    image->size = QSizeF(px);
    if (!(image->size.width() > 0 && image->size.height() > 0))
        return nullptr;
    return image;
}

} // namespace

std::shared_ptr<const Image> readImage(Cursor& c)
{
    c.u32(); // version
    const uint32_t type = c.u32();
    if (!c.ok())
        return nullptr;
    if (type == ImageDataTypeBitmap)
        return readBitmap(c);
    if (type == ImageDataTypeMetafile)
        return readMetafileImage(c);
    return nullptr;
}

} // namespace kelpora::mf::plus
