/*
 * Loads .bmp files into TBitmap and draws them scaled. LoadFromFile reads resource paths (those
 * starting with ':') whole into memory and other paths in place through a PictureFile. In both
 * cases decodeOrRaise runs the BMP decoder; only when that reports Unsupported does it look for an
 * embedded PNG or JPEG stream, which goes through Qt's readers under the shared size limits.
 * toQImage hands decoded pixels to a QImage without copying, and raise turns decoder errors into
 * the program's exceptions. Draw clips the destination to what the painter can show, and
 * sampleNearest builds just that part.
 */
#include "graphics/Bitmap.h"
#include "base/Exceptions.h"
#include "codecs/BmpDecoder.h"
#include "graphics/DecodedImage.h"
#include "codecs/SizeLimits.h"
#include "graphics/PictureFile.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cstring>
#include <vector>

namespace vcl {

namespace {

// Maps each decoder format to the QImage format with the same memory layout. Empty and any value
// not listed give Format_Invalid.
QImage::Format qtFormat(kelpora::codec::PixelFormat f)
{
    using kelpora::codec::PixelFormat;
    switch (f) {
    case PixelFormat::Mono1: return QImage::Format_Mono;
    case PixelFormat::Indexed8: return QImage::Format_Indexed8;
    case PixelFormat::Bgr24: return QImage::Format_BGR888;
    case PixelFormat::Rgb555: return QImage::Format_RGB555;
    case PixelFormat::Rgb565: return QImage::Format_RGB16;
    case PixelFormat::Xrgb32: return QImage::Format_RGB32;
    case PixelFormat::Argb32: return QImage::Format_ARGB32;
    case PixelFormat::Empty: break;
    }
    return QImage::Format_Invalid;
}

// Never returns. Truncated and ReadError mean the bytes ran out and map to EReadError; TooLarge
// and OutOfMemory map to the memory error. Malformed, Unsupported and any value not listed end as
// badBitmap.
[[noreturn]] void raise(kelpora::codec::DecodeError e)
{
    using kelpora::codec::DecodeError;
    switch (e) {
    case DecodeError::Truncated:
    case DecodeError::ReadError: throw EReadError();
    case DecodeError::TooLarge:
    case DecodeError::OutOfMemory: throw EOSError::notEnoughMemory();
    case DecodeError::Malformed:
    case DecodeError::Unsupported: break;
    }
    throw EInvalidGraphic::badBitmap();
}

} // namespace

QImage toQImage(kelpora::codec::DecodedBitmap&& d)
{
    if (d.format == kelpora::codec::PixelFormat::Empty || !d.pixels)
        return QImage();
    // The QImage takes the pixels over, with the decoder's own way to free them.
    const auto release = d.pixels.get_deleter();
    // The pointer leaves the unique_ptr before the QImage is built, so the cleanup function given
    // to the QImage is the one owner; the decoder's deleter is that function and the data pointer
    // its argument.
    uint8_t* data = d.pixels.release();
    QImage img(data, d.width, d.height, static_cast<qsizetype>(d.stride), qtFormat(d.format), release, data);
    // A null image holds nothing, so the pixels are freed here instead.
    if (img.isNull()) {
        release(data);
        return img;
    }
    // Only indexed and mono formats carry a palette; it becomes the colour table.
    if (!d.palette.empty()) {
        QList<QRgb> table(d.palette.begin(), d.palette.end());
        img.setColorTable(table);
    }
    return img;
}

// The limit is a static QImageReader setting in megabytes, so bytes shift right by 20.
QImage readImageStream(const QByteArray& bytes, const char* format, const QSize& expected, StreamOutcome* outcome)
{
    using kelpora::codec::detail::kMaxDecodedBytes;
    using kelpora::codec::detail::kMaxPixels;
    // Qt's own guard against bombs, at the limits every other picture has.
    QImageReader::setAllocationLimit(int(kMaxDecodedBytes >> 20));
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format);
    // The format named by the caller is used as given rather than guessed from the content.
    reader.setDecideFormatFromContent(false);
    const QSize declared = reader.size();
    // Sets the outcome only when the caller asked for it, and always yields a null image.
    auto fail = [&](StreamOutcome o) {
        if (outcome)
            *outcome = o;
        return QImage();
    };
    if (!declared.isValid())
        return fail(StreamOutcome::NotAPicture);
    if (expected.isValid() && declared != expected)
        return fail(StreamOutcome::SizeMismatch);
    // The products are taken in 64 bits so that two large int sides cannot overflow; the second
    // test assumes 4 bytes per decoded pixel.
    if (uint64_t(declared.width()) * uint64_t(declared.height()) > kMaxPixels
        || uint64_t(declared.width()) * uint64_t(declared.height()) * 4 > kMaxDecodedBytes)
        return fail(StreamOutcome::TooLarge);
    QImage img = reader.read();
    if (img.isNull())
        return fail(StreamOutcome::Broken);
    if (outcome)
        *outcome = StreamOutcome::Decoded;
    return img;
}

namespace {

// A picture of the given size in colour 0, black: fresh zero memory
// where it is large, so that it costs nothing until drawn.
QImage colourZero(int width, int height)
{
    // Xrgb32 at 4 bytes per pixel, so its all-zero memory is black.
    kelpora::codec::DecodedBitmap d;
    d.width = width;
    d.height = height;
    d.stride = size_t(width) * 4;
    d.format = kelpora::codec::PixelFormat::Xrgb32;
    // The allocator says whether the memory came zeroed; the memset runs only when it did not.
    const auto memory = kelpora::codec::allocatePixelMemory(d.stride * size_t(height));
    d.pixels.reset(memory.data);
    if (!d.pixels)
        throw EOSError::notEnoughMemory();
    if (!memory.zeroed)
        std::memset(d.pixels.get(), 0, d.stride * size_t(height));
    return toQImage(std::move(d));
}

// A .bmp file whose pixels are a PNG or JPEG file, through Qt's readers.
// The stream must say the size the header says; a stream that can't be
// decoded, cut short ones among them, shows colour 0.
QImage decodeEmbedded(kelpora::codec::ByteSource& src, const kelpora::codec::EmbeddedImage& e)
{
    // A zero side gives a null image, but decodeOrRaise still returns the header's width and
    // height.
    if (e.width == 0 || e.height == 0)
        return QImage();
    using kelpora::codec::detail::kMaxDecodedBytes;
    // The length is checked before the buffer is allocated, so a huge declared length costs
    // nothing.
    if (e.length > kMaxDecodedBytes)
        throw EOSError::notEnoughMemory();
    QByteArray bytes(qsizetype(e.length), Qt::Uninitialized);
    if (e.length > 0 && !src.readAt(e.offset, bytes.data(), size_t(e.length)))
        throw EReadError();
    const bool png = e.kind == kelpora::codec::EmbeddedImage::Kind::Png;
    StreamOutcome outcome = StreamOutcome::NotAPicture;
    QImage img = readImageStream(bytes, png ? "png" : "jpeg", QSize(e.width, e.height), &outcome);
    // A stream that starts as its kind does but breaks off, even before its
    // own size, is short pixel data; anything else is not the picture.
    const QByteArray signature = png ? QByteArray("\x89PNG\r\n\x1A\n", 8) : QByteArray("\xFF\xD8\xFF", 3);
    // A stream that begins with its kind's signature but whose size can't be read, or whose pixels
    // break off, is shown as colour 0. A stream without the signature, or of another size, is a
    // bad bitmap.
    switch (outcome) {
    case StreamOutcome::Decoded: return img;
    case StreamOutcome::NotAPicture:
        if (!bytes.startsWith(signature))
            throw EInvalidGraphic::badBitmap();
        break;
    case StreamOutcome::SizeMismatch: throw EInvalidGraphic::badBitmap();
    case StreamOutcome::TooLarge: throw EOSError::notEnoughMemory();
    case StreamOutcome::Broken: break;
    }
    return colourZero(e.width, e.height);
}

// Width and height are kept apart from the image because the image may be null while the size is
// not.
struct Decoded {
    QImage image;
    int width = 0, height = 0;
};

// Only Unsupported leads on to the embedded-stream search; every other decode error is raised at
// once.
Decoded decodeOrRaise(kelpora::codec::ByteSource& src)
{
    using namespace kelpora::codec;
    auto r = decodeBmp(src);
    if (auto* e = std::get_if<DecodeError>(&r)) {
        if (*e != DecodeError::Unsupported)
            raise(*e);
        auto embedded = findEmbeddedImage(src);
        if (auto* why = std::get_if<DecodeError>(&embedded))
            raise(*why);
        const EmbeddedImage& image = std::get<EmbeddedImage>(embedded);
        return {decodeEmbedded(src, image), image.width, image.height};
    }
    DecodedBitmap& bm = std::get<DecodedBitmap>(r);
    const int w = bm.width, h = bm.height;
    return {toQImage(std::move(bm)), w, h};
}

} // namespace

// The members change only after decoding succeeds, so a load that throws leaves the previous
// picture in place.
void TBitmap::LoadFromFile(const QString& path)
{
    Decoded d;
    // Built-in resources are read whole; files are read in place, row by row.
    if (path.startsWith(u':')) {
        // A resource is capped at 64 MiB before it is read.
        const QByteArray bytes = readWholeFile(path, 64 << 20);
        kelpora::codec::MemorySource src(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
        d = decodeOrRaise(src);
    } else {
        // The file stays open while the FileSource reads from its descriptor.
        const PictureFile file(path);
        kelpora::codec::FileSource src(file.fd());
        d = decodeOrRaise(src);
    }
    m_image = std::move(d.image);
    m_width = d.width;
    m_height = d.height;
}

// The copied QImage shares its pixels with this one.
std::unique_ptr<TGraphic> TBitmap::shareImage() const
{
    auto b = std::make_unique<TBitmap>();
    b->m_image = m_image;
    b->m_width = m_width;
    b->m_height = m_height;
    return b;
}

void TBitmap::Draw(QPainter& p, const QRect& dest) const
{
    if (m_image.isNull() || dest.isEmpty())
        return;
    // The visible area is in the painter's logical coordinates: the clip's bounding rect, and the
    // device rectangle mapped back through the inverse transform. Only that area is sampled.
    QRect visible = dest;
    if (p.hasClipping())
        visible &= p.clipBoundingRect().toAlignedRect();
    if (p.device())
        visible &= p.transform().inverted().mapRect(QRect(0, 0, p.device()->width(), p.device()->height()));
    if (visible.isEmpty())
        return;
    const QImage part = sampleNearest(m_image, dest, visible);
    p.drawImage(visible.topLeft(), part);
}

QImage sampleNearest(const QImage& src, const QRect& dest, const QRect& visibleIn)
{
    // The result covers dest ∩ visible only.
    const QRect visible = dest & visibleIn;
    if (src.isNull() || visible.isEmpty())
        return QImage();
    const bool alpha = src.hasAlphaChannel();
    QImage out(visible.size(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const qint64 sw = src.width(), sh = src.height();
    const qint64 dw = dest.width(), dh = dest.height();
    // Source column for every destination column of the visible part.
    std::vector<int> cols(visible.width());
    for (int x = 0; x < visible.width(); ++x)
        cols[x] = static_cast<int>((visible.left() - dest.left() + x) * sw / dw);
    const QList<QRgb> table = src.colorTable();
    for (int y = 0; y < visible.height(); ++y) {
        const int sy = static_cast<int>((visible.top() - dest.top() + y) * sh / dh);
        const uchar* line = src.constScanLine(sy);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        switch (src.format()) {
        case QImage::Format_Indexed8:
            for (int x = 0; x < visible.width(); ++x) {
                const uchar i = line[cols[x]];
                // An index past the colour table reads as opaque black.
                o[x] = i < table.size() ? table[i] : 0xff000000u;
            }
            break;
        case QImage::Format_Mono:
            for (int x = 0; x < visible.width(); ++x) {
                const int sx = cols[x];
                // Mono packs 8 pixels a byte, most significant bit first: pixel 10 is bit 5 of
                // byte 1.
                const int i = (line[sx >> 3] >> (7 - (sx & 7))) & 1;
                o[x] = i < table.size() ? table[i] : 0xff000000u;
            }
            break;
        case QImage::Format_BGR888:
            for (int x = 0; x < visible.width(); ++x) {
                const uchar* px = line + 3 * cols[x];
                // BGR888 stores blue first, so the bytes are reversed into qRgb.
                o[x] = qRgb(px[2], px[1], px[0]);
            }
            break;
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32: {
            const auto* l = reinterpret_cast<const QRgb*>(line);
            // RGB32 pixels get a full alpha byte; ARGB32 keeps its own.
            const QRgb opaque = src.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
            for (int x = 0; x < visible.width(); ++x)
                o[x] = l[cols[x]] | opaque;
            break;
        }
        default:
            // Other formats go through QImage::pixel, one call per pixel.
            for (int x = 0; x < visible.width(); ++x)
                o[x] = src.pixel(cols[x], sy);
            break;
        }
    }
    return out;
}

// The size is checked against maxBytes before anything is read, and a larger file raises the
// memory error.
QByteArray readWholeFile(const QString& path, qint64 maxBytes)
{
    if (!path.startsWith(u':')) {
        const PictureFile file(path);
        if (file.size() > maxBytes)
            throw EOSError::notEnoughMemory();
        return file.read(0, file.size());
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(path);
    if (f.size() > maxBytes)
        throw EOSError::notEnoughMemory();
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EReadError();
    return bytes;
}

} // namespace vcl
