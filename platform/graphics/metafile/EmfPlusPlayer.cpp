/*
 * Plays the EMF+ records carried inside the GDI comment records of an EMF onto a QPainter.
 * prepare() first walks the whole file without drawing. It checks that the records frame and that
 * a header comes first, and it parses every object once into m_made, keyed by the record's byte
 * offset from the file start. The drawing pass then feeds comments through playComment, and object
 * records reuse those parsed values by the same offset. m_state holds the world transform, page
 * unit and scale, clip and render settings, and save and container records push it onto a stack.
 * The clip is kept as a device-space path and pushed to the painter lazily, once m_clipApplied has
 * been cleared.
 */
#include "metafile/EmfPlusPlayer.h"
#include "metafile/EmfRecords.h"
#include "metafile/Limits.h"
#include <cmath>

namespace kelpora::mf::plus {

namespace {

// Decoded image pixels one picture may hold at once, all objects together.
constexpr int64_t MaxImagePixelsPerPicture = int64_t(32) << 20;

// The combine mode sits in bits 8 to 11 of the record flags, so flags 0x0103 give mode 1.
uint32_t combineModeOf(uint16_t flags)
{
    return (flags >> 8) & 0x0F;
}

// A clip shape cut to the numbers the player computes with: world
// coordinates may map far past them, and no picture reaches so far.
QPainterPath withinMagnitude(const QPainterPath& p)
{
    // A path whose control-point rectangle passes the check is returned unchanged; only larger
    // ones pay for an intersection with the square of half-side MaxMagnitude.
    const QRectF bounds = p.controlPointRect();
    if (usableForDrawing({bounds.left(), bounds.top(), bounds.right(), bounds.bottom()}))
        return p;
    QPainterPath box;
    box.addRect(QRectF(-MaxMagnitude, -MaxMagnitude, 2 * MaxMagnitude, 2 * MaxMagnitude));
    return p.intersected(box);
}

} // namespace

EmfPlusPlayer::EmfPlusPlayer(QPainter& p, const QTransform& deviceToPainter, const QRegion& baseClip,
                             NestedPlays& nested)
    : m_p(p), m_deviceToPainter(deviceToPainter), m_baseClip(baseClip), m_nested(nested)
{
}

// Clears everything a header record starts afresh: the state, the save stack, every object slot,
// any half-read continued object and the clip-applied flag. m_made is kept, so prepared objects
// survive into the drawing pass.
void EmfPlusPlayer::reset()
{
    m_state = State();
    m_stack.clear();
    for (auto& o : m_objects)
        o = std::monostate();
    m_continued = Continued();
    m_gdiPlays = false;
    m_clipApplied = false;
}

// Pre-pass over the whole EMF. Each record's 8-byte header gives its type and size, and the walk
// stops at EOF or at a size that is under 8, not a multiple of 4, or past the end. Returns false
// when no comment held playable EMF+ records, no header was seen, a comment was refused, or the
// decoded images together exceed MaxImagePixelsPerPicture (32 × 2^20 pixels). On success the state
// is reset and m_seenHeader cleared, so the drawing pass must meet a header again before any other
// record.
bool EmfPlusPlayer::prepare(const std::vector<uint8_t>& emf)
{
    m_fileStart = emf.data();
    m_drawing = false;
    m_seenHeader = false;
    bool any = false;
    size_t off = 0;
    int64_t imagePixels = 0;
    while (emf.size() - off >= 8) {
        const ByteReader head(emf.data() + off, 8);
        const uint32_t type = head.u32(0), size = head.u32(4);
        if (size < 8 || size % 4 != 0 || size > emf.size() - off)
            break;
        if (type == emr::Eof)
            break;
        if (type == emr::GdiComment) {
            const Outcome o = walkComment(emf.data() + off, size);
            if (o == Outcome::Refused)
                return false;
            // any becomes true at the first comment whose EMF+ records were all walked.
            any = any || o == Outcome::Done;
        } else if (type != emr::Header && !any) {
            // A GDI record other than the header, met before any EMF+ comment has been played,
            // sets m_gdiThroughout.
            m_gdiThroughout = true;
        }
        off += size;
    }
    // Sums the pixels of each image object parsed in the walk: two 4096 × 4096 bitmaps give 2^25
    // pixels, exactly the limit, and are still accepted.
    for (const auto& [at, obj] : m_made)
        if (auto* img = std::get_if<std::shared_ptr<const Image>>(&obj))
            imagePixels += int64_t((*img)->bitmap.width()) * (*img)->bitmap.height();
    if (!any || !m_seenHeader || imagePixels > MaxImagePixelsPerPicture)
        return false;
    reset();
    m_seenHeader = false;
    m_drawing = true;
    return true;
}

bool EmfPlusPlayer::playComment(const uint8_t* record, size_t size)
{
    // In the drawing pass a refused comment still counts as handled; only a comment without EMF+
    // records returns false.
    return walkComment(record, size) != Outcome::Skipped;
}

void EmfPlusPlayer::releasePainter()
{
    // Restores the painter defaults (antialiasing hints on, SourceOver) and marks the clip as not
    // applied, so the next applyPainterState sets it again.
    m_p.setRenderHint(QPainter::Antialiasing, true);
    m_p.setRenderHint(QPainter::TextAntialiasing, true);
    m_p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_clipApplied = false;
}

// Skipped when the comment holds no EMF+ records, Refused when they do not
// frame or one of them is refused.
Outcome EmfPlusPlayer::walkComment(const uint8_t* record, size_t size)
{
    const ByteReader r(record, size);
    // The comment's identifier is at offset 12 and its data size at offset 8; EMF+ records start
    // at 16.
    if (size < 16 || r.u32(12) != EMR_COMMENT_EMFPLUS)
        return Outcome::Skipped;
    // end is the smaller of the record size and 12 plus the data size, so neither can carry the
    // walk past the record.
    const size_t end = std::min<size_t>(size, size_t(12) + r.u32(8));
    size_t off = 16;
    while (end > off && end - off >= RecordHeaderSize) {
        const uint16_t type = r.u16(off), flags = r.u16(off + 2);
        const uint32_t recSize = r.u32(off + 4), dataSize = r.u32(off + 8);
        if (recSize < RecordHeaderSize || recSize > end - off)
            return Outcome::Refused;
        // Each EMF+ record header holds the type, flags, record size and data size; for a record
        // that is not continued, the data size must fit inside the record.
        const bool continued = type == EmfPlusObject && (flags & FlagContinued);
        if (!continued && dataSize > recSize - RecordHeaderSize)
            return Outcome::Refused;
        // A continued object's record keeps its total size beside DataSize;
        // the data runs to the end of the record either way.
        const size_t dataLen = continued ? recSize - RecordHeaderSize : dataSize;
        const ByteReader data(record + off + RecordHeaderSize, dataLen);
        // Before a header, only a header may come. In the drawing pass the rest of the comment is
        // dropped and the comment still counts as played; in the pre-pass the whole file is
        // refused.
        if (!m_seenHeader && type != EmfPlusHeader)
            return m_drawing ? Outcome::Done : Outcome::Refused;
        if (m_continued.active && type != EmfPlusObject)
            return Outcome::Refused; // an object cut off by another record
        // The record's byte offset from m_fileStart is the key objects are stored under in
        // prepare() and looked up by later, so the drawing pass must hand over records from the
        // same buffer prepare() was given.
        const Outcome o = play(type, flags, data, size_t(record - m_fileStart) + off);
        // A failing record ends the walk only in the pre-pass; while drawing, the rest of the
        // comment still plays.
        if (o == Outcome::Refused && !m_drawing)
            return o;
        off += recSize;
    }
    return Outcome::Done;
}

Outcome EmfPlusPlayer::play(uint16_t type, uint16_t flags, const ByteReader& data, size_t at)
{
    // Set by every record, this is true only while the latest record is GetDC.
    m_gdiPlays = type == EmfPlusGetDC;
    if (type < EmfPlusHeader || type > EmfPlusSetTSClip)
        return Outcome::Refused;
    if (type == EmfPlusObject)
        return playObject(flags, data, at);
    // Each handler sets known when it recognises the type, so a record passes first to the state
    // handler and then to the drawing handler.
    bool known = false;
    Outcome o = playState(type, flags, data, known);
    if (known)
        return o;
    o = playDrawing(type, flags, data, known);
    if (known)
        return o;
    return Outcome::Done; // records that change nothing drawn here
}

template<class T>
const T* EmfPlusPlayer::object(uint32_t id) const
{
    // An id out of range, or a slot holding another kind of object, gives nullptr.
    if (id >= ObjectTableSize)
        return nullptr;
    return std::get_if<T>(&m_objects[id]);
}

// Explicit instantiations for the kinds the player looks up, so the template body can stay in this
// file.
template const Brush* EmfPlusPlayer::object<Brush>(uint32_t) const;
template const Pen* EmfPlusPlayer::object<Pen>(uint32_t) const;
template const QPainterPath* EmfPlusPlayer::object<QPainterPath>(uint32_t) const;
template const Region* EmfPlusPlayer::object<Region>(uint32_t) const;
template const Font* EmfPlusPlayer::object<Font>(uint32_t) const;
template const StringFormat* EmfPlusPlayer::object<StringFormat>(uint32_t) const;
template const ImageAttributes* EmfPlusPlayer::object<ImageAttributes>(uint32_t) const;
template const std::shared_ptr<const Image>* EmfPlusPlayer::object<std::shared_ptr<const Image>>(uint32_t) const;

Outcome EmfPlusPlayer::playObject(uint16_t flags, const ByteReader& data, size_t at)
{
    // The low byte of the flags is the slot, bits 8 to 14 are the object type and bit 15 is the
    // continued flag. identity keeps slot and type together so that parts of one object can be
    // matched.
    const uint8_t id = flags & 0xFF;
    const uint8_t type = (flags >> 8) & 0x7F;
    if (id >= ObjectTableSize)
        return Outcome::Refused;
    const uint16_t identity = flags & 0x7FFF;
    ByteReader whole = data;
    if (flags & FlagContinued) {
        // The total comes first in the data, or (as the record layout is
        // also drawn) before DataSize in the header; the other word is the
        // size of this part.
        if (data.size() < 4)
            return Outcome::Refused;
        // data.data() - 4 is the record's DataSize word, just before the data. If it equals this
        // record's data length, the total is the first data word; otherwise DataSize itself holds
        // the total. For example, DataSize 1000 on a record with 1000 data bytes and a first word
        // of 50000 means a 50000-byte object. Either way the first data word is skipped.
        const uint32_t first = data.u32(0);
        const uint32_t header8 = ByteReader(data.data() - 4, 4).u32(0);
        const bool totalInData = header8 == data.size();
        const uint32_t total = totalInData ? first : header8;
        const ByteReader part(data.data() + 4, data.size() - 4);
        // A first part opens a new buffer. A part of another object while one is open is refused,
        // as is a total above MaxObjectBytes or smaller than the first part.
        if (!m_continued.active || m_continued.flags != identity) {
            if (m_continued.active)
                return Outcome::Refused;
            if (total > MaxObjectBytes || total < part.size())
                return Outcome::Refused;
            m_continued = Continued{true, identity, total, {}};
            m_continued.bytes.reserve(total);
        } else if (total != m_continued.total) {
            return Outcome::Refused;
        }
        // No part may overrun the declared total; once the total is reached, the object is
        // assembled from the parts gathered so far.
        if (m_continued.total - m_continued.bytes.size() < part.size())
            return Outcome::Refused;
        m_continued.bytes.insert(m_continued.bytes.end(), part.data(), part.data() + part.size());
        if (m_continued.bytes.size() < m_continued.total)
            return Outcome::Done;
    } else if (m_continued.active) {
        // The last part must bring the object to exactly its declared size.
        if (m_continued.flags != identity || m_continued.total - m_continued.bytes.size() != data.size())
            return Outcome::Refused;
        // For example, an object with a total of 10000 whose continued parts brought 8000 bytes
        // must end with a plain record carrying exactly 2000.
        m_continued.bytes.insert(m_continued.bytes.end(), data.data(), data.data() + data.size());
    }
    std::vector<uint8_t> assembled;
    if (m_continued.active) {
        // The buffer is moved out so that whole points into assembled, which lives until the
        // object has been read; m_continued is cleared for the next object.
        assembled = std::move(m_continued.bytes);
        m_continued = Continued();
        whole = ByteReader(assembled.data(), assembled.size());
    }
    if (m_drawing) {
        // While drawing, an object that prepare() already parsed at this offset is copied into its
        // slot without reading the bytes again.
        auto it = m_made.find(at);
        if (it != m_made.end()) {
            m_objects[id] = it->second;
            return Outcome::Done;
        }
    }
    // A type readObject does not know, or data it rejects, refuses the record.
    auto made = readObject(type, whole);
    if (!made)
        return Outcome::Refused;
    m_objects[id] = *made;
    // In the pre-pass the parsed object is also kept by offset for the drawing pass.
    if (!m_drawing)
        m_made.emplace(at, std::move(*made));
    return Outcome::Done;
}

double EmfPlusPlayer::unitToPixels(uint32_t unit, bool vertical) const
{
    // Pixels per unit at the given axis's resolution. At 96 dpi a point is 96/72 ≈ 1.33 pixels, a
    // millimetre 96/25.4 ≈ 3.78 and a document unit 0.32. A display unit is 0.96, or 1 when the
    // header marked a video display.
    const double dpi = vertical ? m_dpiY : m_dpiX;
    switch (unit) {
    case UnitTypeDisplay: return m_videoDisplay ? 1.0 : dpi / 100.0;
    case UnitTypePoint: return dpi / 72.0;
    case UnitTypeInch: return dpi;
    case UnitTypeDocument: return dpi / 300.0;
    case UnitTypeMillimeter: return dpi / 25.4;
    default: return 1.0; // pixels, and world units where a page unit is meant
    }
}

// World units in one unit of the given kind: sizes of fonts and pens not
// given in world units are measured on the page.
double EmfPlusPlayer::worldPerUnit(uint32_t unit) const
{
    if (unit == UnitTypeWorld)
        return 1.0;
    // page is device pixels per world unit. With a millimetre page unit at scale 1 and 96 dpi it
    // is 3.78, so one point is 1.33 / 3.78 ≈ 0.35 world units. The vertical resolution serves both
    // axes, and a page of zero falls back to 1.
    const double page = m_state.pageScale * unitToPixels(m_state.pageUnit, true);
    return page > 0 ? unitToPixels(unit, true) / page : 1.0;
}

QTransform EmfPlusPlayer::worldToDevice() const
{
    const double sx = m_state.pageScale * unitToPixels(m_state.pageUnit, false);
    const double sy = m_state.pageScale * unitToPixels(m_state.pageUnit, true);
    // Qt maps row vectors, so points go through the world transform first, then the enclosing
    // containers' base, then the page scale to device pixels.
    return m_state.world * m_state.containerBase * QTransform::fromScale(sx, sy);
}

std::optional<QPainterPath> EmfPlusPlayer::effectiveClip() const
{
    // An absent clip is unbounded; when both levels are set, the drawable area is their
    // intersection.
    if (!m_state.outerClip)
        return m_state.clip;
    if (!m_state.clip)
        return m_state.outerClip;
    return m_state.clip->intersected(*m_state.outerClip);
}

// Combines a device-space shape with the current clip, where nullopt on either side means
// infinite. Replace takes the shape as it is, intersect keeps the bounded side, and union with
// infinity becomes unbounded. Xor uses infiniteRect() for an infinite side, and exclude or
// complement with an infinite subtrahend gives an empty path, which clips everything away. An
// unknown mode leaves the clip unchanged.
void EmfPlusPlayer::combineClip(std::optional<QPainterPath> path, uint32_t mode)
{
    // Any change means the painter's clip must be set again.
    m_clipApplied = false;
    if (path)
        path = withinMagnitude(*path);
    auto full = [](const std::optional<QPainterPath>& p) {
        if (p)
            return *p;
        QPainterPath inf;
        inf.addRect(infiniteRect());
        return inf;
    };
    std::optional<QPainterPath>& clip = m_state.clip;
    switch (mode) {
    case CombineModeReplace:
        clip = std::move(path);
        break;
    case CombineModeIntersect:
        if (!clip)
            clip = std::move(path);
        else if (path)
            clip = clip->intersected(*path);
        break;
    case CombineModeUnion:
        if (!clip || !path)
            clip.reset();
        else
            clip = clip->united(*path);
        break;
    case CombineModeXOR: {
        const QPainterPath a = full(clip), b = full(path);
        clip = a.united(b).subtracted(a.intersected(b));
        break;
    }
    case CombineModeExclude:
        clip = path ? full(clip).subtracted(*path) : QPainterPath();
        break;
    case CombineModeComplement:
        clip = clip ? full(path).subtracted(*clip) : QPainterPath();
        break;
    default:
        break;
    }
}

void EmfPlusPlayer::applyPainterState()
{
    // The clip is pushed to the painter only when it has been invalidated: first the base clip in
    // the painter's own coordinates under an identity transform, then the device-space clip,
    // mapped through m_deviceToPainter and intersected with it. Render hints and the composition
    // mode are set on every call.
    if (!m_clipApplied) {
        m_p.setTransform(QTransform());
        m_p.setClipRegion(m_baseClip);
        if (auto clip = effectiveClip()) {
            m_p.setTransform(m_deviceToPainter);
            m_p.setClipPath(*clip, Qt::IntersectClip);
        }
        m_clipApplied = true;
    }
    m_p.setRenderHint(QPainter::Antialiasing, m_state.antiAlias);
    m_p.setRenderHint(QPainter::TextAntialiasing, m_state.textAntiAlias);
    m_p.setRenderHint(QPainter::SmoothPixmapTransform, m_state.smoothImages);
    m_p.setCompositionMode(m_state.sourceCopy ? QPainter::CompositionMode_Source
                                              : QPainter::CompositionMode_SourceOver);
}

Outcome EmfPlusPlayer::saveState(uint32_t index, bool container)
{
    // At MaxSaveDepth, further saves are skipped rather than refused, so the record does not count
    // as broken.
    if (m_stack.size() >= MaxSaveDepth)
        return Outcome::Skipped;
    m_stack.push_back({index, m_state});
    if (container) {
        // Inside a container the picture starts afresh, drawn through the
        // container's mapping and within its clip.
        m_state.outerClip = effectiveClip();
        m_state.clip.reset();
        // A world scaling by 2 at the container's begin becomes part of the base, so inside the
        // container an identity world still draws at twice the size.
        m_state.containerBase = m_state.world * m_state.containerBase;
        m_state.world = QTransform();
    }
    return Outcome::Done;
}

Outcome EmfPlusPlayer::restoreState(uint32_t index)
{
    // Searches from the top, so the latest save with a matching index wins, and drops it together
    // with every later entry; an unknown index is skipped and leaves the stack as it is.
    for (size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i].index == index) {
            m_state = m_stack[i].state;
            m_stack.resize(i);
            m_clipApplied = false;
            return Outcome::Done;
        }
    }
    return Outcome::Skipped;
}

Outcome EmfPlusPlayer::playState(uint16_t type, uint16_t flags, const ByteReader& data, bool& known)
{
    known = true;
    Cursor c(data);
    // A factor that is not a usable number skips the record; one cut short
    // is a broken record.
    auto matrixRecord = [&](const QTransform& m, size_t need) {
        if (data.size() < need)
            return Outcome::Refused;
        if (!c.ok())
            return Outcome::Skipped;
        // With FlagA, m applies after the current world; without it, before. With a world
        // translating by (10,0) and m scaling by 2, the point (1,0) goes to (22,0) with FlagA and
        // to (12,0) without it.
        const QTransform w = (flags & FlagA) ? m_state.world * m : m * m_state.world;
        if (!usableForDrawing(w))
            return Outcome::Skipped;
        m_state.world = w;
        return Outcome::Done;
    };
    switch (type) {
    case EmfPlusHeader: {
        c.u32(); // version
        const uint32_t plusFlags = c.u32();
        const uint32_t dpiX = c.u32(), dpiY = c.u32();
        if (!c.ok())
            return Outcome::Refused;
        // A header starts the picture afresh, clearing the object slots and the save stack as well
        // as the state.
        reset();
        m_seenHeader = true;
        m_videoDisplay = plusFlags & EmfPlusFlagVideoDisplay;
        // Writers that leave the resolution out mean the screen's.
        m_dpiX = dpiX > 0 && dpiX <= 100000 ? dpiX : 96;
        m_dpiY = dpiY > 0 && dpiY <= 100000 ? dpiY : 96;
        return Outcome::Done;
    }
    case EmfPlusEndOfFile:
    case EmfPlusGetDC:
        return Outcome::Done;
    case EmfPlusSetRenderingOrigin: {
        const int x = c.i32(), y = c.i32();
        if (!c.ok())
            return Outcome::Refused;
        m_state.renderingOrigin = QPointF(x, y);
        return Outcome::Done;
    }
    case EmfPlusSetAntiAliasMode:
        m_state.antiAlias = flags & FlagAntiAlias;
        return Outcome::Done;
    case EmfPlusSetTextRenderingHint: {
        const uint8_t hint = flags & 0xFF;
        // Only the two single-bit hints turn text antialiasing off; every other hint leaves it on.
        m_state.textAntiAlias
            = hint != TextRenderingHintSingleBitPerPixelGridFit && hint != TextRenderingHintSingleBitPerPixel;
        return Outcome::Done;
    }
    case EmfPlusSetInterpolationMode:
        m_state.smoothImages = (flags & 0xFF) != InterpolationModeNearestNeighbor;
        return Outcome::Done;
    case EmfPlusSetCompositingMode:
        m_state.sourceCopy = (flags & 0xFF) == CompositingModeSourceCopy;
        return Outcome::Done;
    case EmfPlusSetTextContrast:
    case EmfPlusSetPixelOffsetMode:
    case EmfPlusSetCompositingQuality:
        return Outcome::Done;
    case EmfPlusSave:
    case EmfPlusBeginContainerNoParams: {
        const uint32_t index = c.u32();
        // Save and the parameterless container begin share this layout; only the container form
        // also resets the clip and the world.
        return c.ok() ? saveState(index, type == EmfPlusBeginContainerNoParams) : Outcome::Refused;
    }
    case EmfPlusRestore:
    case EmfPlusEndContainer: {
        const uint32_t index = c.u32();
        return c.ok() ? restoreState(index) : Outcome::Refused;
    }
    case EmfPlusBeginContainer: {
        // Reads the destination rectangle in the enclosing world's units, the source rectangle in
        // the record's unit, and the save index. The state is saved before the mapping changes, so
        // the matching end restores the world outside.
        const double dx = c.coordinate(), dy = c.coordinate(), dw = c.coordinate(), dh = c.coordinate();
        const double sx = c.coordinate(), sy = c.coordinate(), sw = c.coordinate(), sh = c.coordinate();
        const uint32_t index = c.u32();
        if (!c.ok())
            return Outcome::Refused;
        const Outcome o = saveState(index, true);
        if (o != Outcome::Done)
            return o;
        // The source rectangle, in the record's unit, is mapped onto the
        // destination rectangle, in the enclosing world's.
        const uint32_t unit = flags & 0xFF;
        // k converts the record's unit into world units; units past millimetre are taken as
        // pixels.
        const double k = worldPerUnit(unit <= UnitTypeMillimeter ? unit : uint32_t(UnitTypePixel));
        // A zero-sized source cannot be scaled onto anything, so the container keeps the enclosing
        // base mapping.
        if (sw == 0 || sh == 0)
            return Outcome::Done;
        // Moves the source corner to the origin, scales the source size to the destination size
        // and moves to the destination corner. Source (0,0,100,50) onto destination
        // (10,20,200,100) with k of 1 takes (100,50) to (210,120).
        const QTransform t = QTransform::fromTranslate(-sx * k, -sy * k)
            * QTransform::fromScale(dw / (sw * k), dh / (sh * k)) * QTransform::fromTranslate(dx, dy);
        const QTransform base = t * m_state.containerBase;
        // A base that is too large or cannot be inverted is dropped, and the container is drawn
        // through the enclosing base.
        if (usableForDrawing(base) && base.isInvertible())
            m_state.containerBase = base;
        return Outcome::Done;
    }
    case EmfPlusSetWorldTransform: {
        // The matrix is six four-byte floats: shorter data is a broken record, while an unusable
        // factor only skips it.
        if (data.size() < 24)
            return Outcome::Refused;
        const QTransform m = readMatrix(c);
        if (!c.ok() || !usableForDrawing(m))
            return Outcome::Skipped;
        m_state.world = m;
        return Outcome::Done;
    }
    case EmfPlusResetWorldTransform:
        m_state.world = QTransform();
        return Outcome::Done;
    case EmfPlusMultiplyWorldTransform: {
        const QTransform m = readMatrix(c);
        return matrixRecord(m, 24);
    }
    case EmfPlusTranslateWorldTransform: {
        const double x = c.real(), y = c.real();
        return matrixRecord(QTransform::fromTranslate(x, y), 8);
    }
    case EmfPlusScaleWorldTransform: {
        const double x = c.real(), y = c.real();
        return matrixRecord(QTransform::fromScale(x, y), 8);
    }
    case EmfPlusRotateWorldTransform: {
        const double angle = c.real();
        // QTransform::rotate takes the angle in degrees.
        return matrixRecord(QTransform().rotate(angle), 4);
    }
    case EmfPlusSetPageTransform: {
        const double scale = c.real();
        if (!c.ok())
            return Outcome::Refused;
        const uint32_t unit = flags & 0xFF;
        // Scales outside 1e-6..1e6 and unknown units skip the record and keep the page as it was;
        // a world page unit counts as pixels.
        if (!(scale > 1e-6 && scale < 1e6) || unit > UnitTypeMillimeter)
            return Outcome::Skipped;
        m_state.pageUnit = unit == UnitTypeWorld ? uint32_t(UnitTypePixel) : unit;
        m_state.pageScale = scale;
        return Outcome::Done;
    }
    case EmfPlusResetClip:
        m_state.clip.reset();
        m_clipApplied = false;
        return Outcome::Done;
    case EmfPlusSetClipRect: {
        const double x = c.coordinate(), y = c.coordinate(), w = c.coordinate(), h = c.coordinate();
        if (!c.ok())
            return Outcome::Refused;
        QPainterPath p;
        p.addRect(QRectF(x, y, w, h).normalized());
        // Clip shapes are stored in device space, mapped through the world, container and page
        // transforms current when the record plays, so later transform changes do not move them.
        combineClip(worldToDevice().map(p), combineModeOf(flags));
        return Outcome::Done;
    }
    case EmfPlusSetClipPath: {
        // The low byte of the flags names the object slot; an empty slot, or one holding another
        // kind of object, refuses the record.
        const QPainterPath* p = object<QPainterPath>(flags & 0xFF);
        if (!p)
            return Outcome::Refused;
        combineClip(worldToDevice().map(*p), combineModeOf(flags));
        return Outcome::Done;
    }
    case EmfPlusSetClipRegion: {
        const Region* r = object<Region>(flags & 0xFF);
        if (!r)
            return Outcome::Refused;
        // An infinite region reaches combineClip as nullopt, its value for an unbounded area.
        combineClip(r->infinite ? std::nullopt : std::optional<QPainterPath>(worldToDevice().map(r->path)),
                    combineModeOf(flags));
        return Outcome::Done;
    }
    case EmfPlusOffsetClip: {
        const double dx = c.coordinate(), dy = c.coordinate();
        if (!c.ok())
            return Outcome::Refused;
        // An offset leaves an unbounded clip unchanged.
        if (m_state.clip) {
            const QTransform t = worldToDevice();
            // Mapping both ends and subtracting cancels the translation part of the transform,
            // leaving the offset as a device vector; with a page scale of 2, an offset of (5,0)
            // moves the clip by (10,0) pixels.
            const QPointF d = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
            if (!usableForDrawing({d.x(), d.y()}))
                return Outcome::Skipped;
            m_state.clip = withinMagnitude(m_state.clip->translated(d));
            m_clipApplied = false;
        }
        return Outcome::Done;
    }
    // These records are accepted without changing any state here.
    case EmfPlusComment:
    case EmfPlusMultiFormatStart:
    case EmfPlusMultiFormatSection:
    case EmfPlusMultiFormatEnd:
    case EmfPlusSerializableObject:
    case EmfPlusSetTSGraphics:
    case EmfPlusSetTSClip:
    case EmfPlusStrokeFillPath:
        return Outcome::Done;
    default:
        known = false;
        return Outcome::Done;
    }
}

} // namespace kelpora::mf::plus
