/*
 * Loads .ico files into TIcon and decodes one image from them lazily. LoadFromFile keeps the
 * parsed directory and the file bytes up to the end of the last image its entries reach; nothing
 * is decoded yet. The first call that needs pixels goes through makeImage, which picks an entry
 * for the asked size at 32 bits per pixel and decodes it, or, for directory type 0, takes the
 * installed default application icon. The result, or the failure, is stored in the Data that every
 * icon made by shareImage shares, so the work and any exception happen at most once. HandleNeeded
 * and toQIcon may raise; image, Width, Height and Draw return empty results instead.
 */
#include "graphics/Icon.h"
#include "base/Exceptions.h"
#include "codecs/IconDecoder.h"
#include "graphics/DecodedImage.h"
#include "graphics/PictureFile.h"
#include <QPainter>
#include <algorithm>
#include <optional>
#include <utility>

namespace vcl {

// Shared by every TIcon holding the same icon. The image is resolved at most
// once; a failure is remembered so that redraws stay quiet.
struct TIcon::Data {
    // The file bytes up to the end of the furthest image; cleared once an image is resolved.
    QByteArray bytes;
    kelpora::codec::IconDirectory dir;
    enum class State { Unresolved, Ready, Failed } state = State::Unresolved;
    QImage image;
};

namespace {
// Caps both a resource read whole and the part of a file the directory needs.
constexpr qint64 kMaxIconFile = 256LL << 20;

ImageSource& defaultIconSource()
{
    // Empty until setDefaultApplicationIcon installs a source.
    static ImageSource source;
    return source;
}
} // namespace

ImageSource setDefaultApplicationIcon(ImageSource source)
{
    // The caller gets the previous source back.
    return std::exchange(defaultIconSource(), std::move(source));
}

int smallIconSize() { return 16; }
int screenBitsPerPixel() { return 32; }

namespace {

kelpora::codec::IconDirectory parseOrRaise(const QByteArray& bytes, qint64 fileSize)
{
    // The directory is judged against the whole file's size, though only
    // its first bytes are at hand yet.
    struct Prefix : kelpora::codec::MemorySource {
        // size() reports the whole file's length, so entries pointing past the bytes read so far
        // are judged against the real file rather than rejected.
        Prefix(const QByteArray& b, qint64 size)
            : MemorySource(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())), fileSize(uint64_t(size)) {}
        uint64_t size() const override { return fileSize; }
        uint64_t fileSize;
    } src(bytes, fileSize);
    auto r = kelpora::codec::parseIconDirectory(src);
    if (auto* e = std::get_if<kelpora::codec::DecodeError>(&r)) {
        // Bytes that ran out mean a read error; any other parse error marks a bad icon.
        if (*e == kelpora::codec::DecodeError::Truncated || *e == kelpora::codec::DecodeError::ReadError)
            throw EReadError();
        throw EInvalidGraphic::badIcon();
    }
    return std::get<kelpora::codec::IconDirectory>(std::move(r));
}

} // namespace

void TIcon::LoadFromFile(const QString& path)
{
    if (path.startsWith(u':')) {
        auto data = std::make_shared<Data>();
        data->bytes = readWholeFile(path, kMaxIconFile);
        data->dir = parseOrRaise(data->bytes, data->bytes.size());
        m_data = std::move(data);
        return;
    }
    // The header and the directory first, then no more of the file than
    // the directory's images reach.
    const PictureFile file(path);
    constexpr qint64 kHeader = 6, kEntry = 16;
    QByteArray head = file.read(0, kHeader);
    if (head.size() < kHeader)
        throw EReadError();
    // The little-endian type word at bytes 2–3 must be 0 or 1.
    if ((quint8(head[2]) | quint8(head[3]) << 8) > 1)
        throw EInvalidGraphic::badIcon(); // a cursor or not an icon at all: nothing more to read
    // The entry count is little-endian. At most 65535 entries of 16 bytes each can be read here.
    const qint64 count = quint8(head[4]) | quint16(quint8(head[5])) << 8;
    head += file.read(kHeader, count * kEntry);
    auto data = std::make_shared<Data>();
    data->dir = parseOrRaise(head, file.size());
    qint64 end = head.size();
    for (const auto& e : data->dir.entries)
        end = std::max(end, std::min<qint64>(file.size(), qint64(e.imageOffset) + qint64(e.bytesInRes)));
    if (end > kMaxIconFile)
        throw EOSError::notEnoughMemory();
    data->bytes = head + file.read(head.size(), end - head.size());
    m_data = std::move(data);
}

void TIcon::HandleNeeded() const { makeImage(smallIconSize()); }

void TIcon::makeImage(int askedSize) const
{
    if (!m_data || m_data->state != Data::State::Unresolved)
        return;
    Data& d = *m_data;
    // Set before any work, so an exception leaves the state Failed and later calls return at once.
    d.state = Data::State::Failed;   // until proven otherwise: never raise twice
    if (d.dir.type == 0) {
        if (const ImageSource& source = defaultIconSource())
            d.image = source();
        if (d.image.isNull())
            throw EOutOfResources();
        d.state = Data::State::Ready;
        return;
    }
    const size_t index = kelpora::codec::chooseIconImage(d.dir, askedSize, askedSize, screenBitsPerPixel());
    if (index == kelpora::codec::kNoIconImage || index >= d.dir.entries.size())
        throw EOutOfResources();
    const auto& entry = d.dir.entries[index];
    kelpora::codec::MemorySource src(reinterpret_cast<const uint8_t*>(d.bytes.constData()), d.bytes.size());
    QImage img;
    if (kelpora::codec::iconImageIsPng(src, entry)) {
        // Only a PNG lying wholly within the bytes read is decoded; otherwise the image stays null
        // and EOutOfResources follows.
        const qint64 end = qint64(entry.imageOffset) + entry.bytesInRes;
        if (end <= d.bytes.size())
            img = readImageStream(d.bytes.sliced(entry.imageOffset, entry.bytesInRes), "png", QSize());
    } else {
        auto r = kelpora::codec::decodeIconImage(src, entry);
        if (auto* bmp = std::get_if<kelpora::codec::DecodedBitmap>(&r))
            img = toQImage(std::move(*bmp));
    }
    if (img.isNull())
        throw EOutOfResources();
    // The stored image is always premultiplied ARGB32, whatever the source format.
    d.image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    d.bytes = QByteArray();   // the chosen image is all that is needed from now on
    d.state = Data::State::Ready;
}

QImage TIcon::image() const
{
    if (!m_data)
        return QImage();
    // Only Exception is caught; a failed icon gives a null image, so Width and Height read 0.
    try {
        HandleNeeded();
    } catch (const Exception&) {
        return QImage();
    }
    return m_data->image;
}

int TIcon::Width() const { return image().width(); }
int TIcon::Height() const { return image().height(); }

QIcon TIcon::toQIcon(int askedSize) const
{
    if (!m_data)
        return QIcon();
    // The asked size matters only on the first resolution; later calls get the image chosen then.
    makeImage(askedSize);
    if (m_data->state != Data::State::Ready)
        return QIcon();
    return QIcon(QPixmap::fromImage(m_data->image));
}

void TIcon::Draw(QPainter& p, const QRect& dest) const
{
    const QImage img = image();
    if (!img.isNull())
        p.drawImage(dest.topLeft(), img);   // never scaled
}

std::unique_ptr<TGraphic> TIcon::shareImage() const
{
    auto i = std::make_unique<TIcon>();
    i->m_data = m_data;
    return i;
}

} // namespace vcl
