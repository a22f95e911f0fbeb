/*
 * Loads metafiles and reports and draws them at the current screen resolution. A file on disk is
 * opened as a PictureFile: its first 44 bytes are checked for a metafile header and its size
 * against a cap before the rest is read. A resource path (one starting with ':') is read whole
 * under the same cap, with no header check first. The dpi comes from a process-wide function the
 * application may replace, then from the primary screen. Copies made by shareImage point to the
 * same data.
 */
#include "graphics/Metafile.h"
#include "base/Exceptions.h"
#include "graphics/PictureFile.h"
#include "metafile/Metafile.h"
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <utility>

namespace vcl {

namespace {
// The cap on a metafile read into memory: 512 MiB (512 << 20 bytes). A file larger than that whose
// header passes the check is refused as out of memory.
constexpr qint64 kMaxMetafile = 512LL << 20;
}

namespace {
// A function-local static, so the source exists at first use whatever the order of static
// initialisation. It starts empty.
DpiSource& dpiSource()
{
    static DpiSource source;
    return source;
}
} // namespace

DpiSource setScreenDpiSource(DpiSource source) { return std::exchange(dpiSource(), std::move(source)); }

int screenDpi()
{
    // An empty source, or one that answers 0 or less, is passed over and the primary screen is
    // asked instead.
    if (const DpiSource& source = dpiSource())
        if (const int dpi = source(); dpi > 0)
            return dpi;
    if (QScreen* s = QGuiApplication::primaryScreen())
        return qRound(s->logicalDotsPerInch());
    // With no primary screen, sizes are worked out at 96 dpi.
    return 96;
}

// Width and Height ask screenDpi on every call, so they follow a change of screen or of dpi
// source.
int TMetafile::Width() const { return m_data ? kelpora::mf::pixelSize(*m_data, screenDpi()).width() : 0; }
int TMetafile::Height() const { return m_data ? kelpora::mf::pixelSize(*m_data, screenDpi()).height() : 0; }

namespace {

// Whether the first bytes can begin a metafile at all: an enhanced header
// (record type 1, " EMF" at offset 40, more than 100 bytes in all) or the
// placeable key. Anything else is refused before the rest is read.
bool mayBeMetafile(const QByteArray& head, qint64 fileSize)
{
    auto le32 = [&](int at) {
        return quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8 | quint32(quint8(head[at + 2])) << 16
            | quint32(quint8(head[at + 3])) << 24;
    };
    constexpr quint32 kEmrHeader = 1, kPlaceableKey = 0x9AC6CDD7;
    if (fileSize > 100 && head.size() >= 44 && le32(0) == kEmrHeader && head.mid(40, 4) == " EMF")
        return true;
    return head.size() >= 4 && le32(0) == kPlaceableKey;
}

} // namespace

void TMetafile::LoadFromFile(const QString& path)
{
    QByteArray bytes;
    if (path.startsWith(u':')) {
        bytes = readWholeFile(path, kMaxMetafile);
    } else {
        const PictureFile file(path);
        bytes = file.read(0, 44);
        if (!mayBeMetafile(bytes, file.size()))
            throw EInvalidGraphic::badMetafile();
        if (file.size() > kMaxMetafile)
            throw EOSError::notEnoughMemory();
        // The rest is read from where the head ended, so bytes ends up holding the whole file.
        bytes += file.read(bytes.size(), file.size() - bytes.size());
    }
    auto data = kelpora::mf::loadMetafile(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
    if (!data)
        throw EInvalidGraphic::badMetafile();
    m_data = std::move(data);
}

void TMetafile::Draw(QPainter& p, const QRect& dest) const
{
    // The picture is played one pixel smaller at right and bottom. A destination 1 pixel wide
    // would leave it nothing, so it is skipped.
    if (!m_data || dest.width() < 2 || dest.height() < 2)
        return;
    p.save();
    kelpora::mf::play(p, *m_data, QRect(dest.left(), dest.top(), dest.width() - 1, dest.height() - 1));
    p.restore();
}

std::unique_ptr<TGraphic> TMetafile::shareImage() const
{
    auto m = std::make_unique<TMetafile>();
    m->m_data = m_data;
    return m;
}

} // namespace vcl
