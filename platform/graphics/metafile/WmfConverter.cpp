/*
 * Converts a placeable Windows metafile into an enhanced metafile in memory, so that the
 * enhanced-metafile player can draw it. run checks the placeable and metafile headers, then writes
 * an enhanced header and a mapping that puts the window onto the placeable box. It then walks the
 * 16-bit records and hands each to record, which rewrites it as enhanced records through
 * EmfWriter. WmfObjectSlots stands for the old object table: slot s is written as enhanced handle
 * s + 1, and regions stay as rectangle lists until used. Viewport changes collected in Page become
 * world transforms, and the header's byte, record and handle counts are patched at the end.
 */
#include "metafile/WmfConverter.h"
#include "metafile/ByteReader.h"
#include "metafile/DibReader.h"
#include "metafile/EmfRecords.h"
#include "metafile/EmfWriter.h"
#include "metafile/WmfObjectSlots.h"
#include "metafile/Limits.h"
#include <algorithm>
#include <cmath>

namespace kelpora::mf {

namespace {

// Windows metafile record functions.
enum : uint16_t {
    MetaEof = 0x0000, SetBkColor = 0x0201, SetBkMode = 0x0102, SetMapMode = 0x0103, SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106, SetStretchBltMode = 0x0107, SetTextColor = 0x0209, SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C, SetViewportOrg = 0x020D, SetViewportExt = 0x020E, OffsetViewportOrg = 0x0211,
    ScaleViewportExt = 0x0412, OffsetWindowOrg = 0x020F, ScaleWindowExt = 0x0410, LineTo = 0x0213, MoveTo = 0x0214,
    ExcludeClipRect = 0x0415, IntersectClipRect = 0x0416, Arc = 0x0817, Ellipse = 0x0418, Pie = 0x081A,
    Rectangle = 0x041B, RoundRect = 0x061C, PatBlt = 0x061D, SaveDc = 0x001E, SetPixel = 0x041F,
    OffsetClipRgn = 0x0220, TextOut = 0x0521, BitBlt = 0x0922, StretchBlt = 0x0B23, Polygon = 0x0324,
    Polyline = 0x0325, RestoreDc = 0x0127, FillRegion = 0x0228, FrameRegion = 0x0429, PaintRegion = 0x012B,
    SelectClipRegion = 0x012C, SelectObject = 0x012D, SetTextAlign = 0x012E, Chord = 0x0830,
    ExtTextOut = 0x0A32, SetDibToDev = 0x0D33, PolyPolygon = 0x0538, DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41, DibCreatePatternBrush = 0x0142, StretchDib = 0x0F43, DeleteObject = 0x01F0,
    CreatePalette = 0x00F7, SelectPalette = 0x0234, RealizePalette = 0x0035, AnimatePalette = 0x0436,
    SetPalEntries = 0x0037, ResizePalette = 0x0139, CreatePatternBrush = 0x01F9, CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB, CreateBrushIndirect = 0x02FC, CreateRegion = 0x06FF,
};

// The stock null pen as an enhanced handle, with the stock flag set; it is selected so that
// regions fill without outlines.
constexpr uint32_t NullPenStock = emr::StockFlag | emr::NullPen;

// The placeable header (key, handle, box, units per inch, reserved, checksum)
// and the metafile header after it (type, header words, version, size,
// object count, largest record, parameter count).
constexpr uint32_t PlaceableKey = 0x9AC6CDD7u;
// The header-words field counts 16-bit words, so the 18-byte metafile header has 9.
constexpr size_t PlaceableHeaderSize = 22, MetaHeaderSize = 18;
constexpr uint16_t MetaHeaderWords = MetaHeaderSize / 2;
enum MetafileType : uint16_t { MEMORYMETAFILE = 1, DISKMETAFILE = 2 };

constexpr uint32_t BitmapInfoHeaderSize = 40;
// Bytes before the variable parts of the enhanced records written here.
constexpr uint32_t ExtTextOutFixedSize = 76, StretchDiBitsFixedSize = 80, DibPatternBrushFixedSize = 32,
                   MonoBrushFixedSize = 32;
// Stands in for a brush whose pattern can't be read.
constexpr int32_t FallbackBrushColor = 0x808080;

// An old device-dependent bitmap (type, width, height, row bytes, planes, bits
// per pixel, then top-down rows) rewritten as a top-down DIB. Only depths that
// need no device palette are taken.
std::vector<uint8_t> bitmap16ToDib(const uint8_t* p, size_t len)
{
    ByteReader r(p, len);
    // The 10-byte header must be present before any field is read.
    if (len < 10)
        return {};
    int width = r.i16(2), height = r.i16(4), widthBytes = r.i16(6);
    int planes = r.u8(8), bits = r.u8(9);
    // The checks reject more than one plane, depths other than 1, 24 or 32, non-positive sizes,
    // rows too narrow for width times depth, and pictures over MaxDibPixels. Width 10 at 24 bits
    // needs 30 row bytes.
    if (planes != 1 || (bits != 1 && bits != 24 && bits != 32) || width <= 0 || height <= 0 || widthBytes <= 0
        || int64_t(widthBytes) * 8 < int64_t(width) * bits || int64_t(width) * height > MaxDibPixels)
        return {};
    // Dividing instead of multiplying keeps the check from overflowing: height rows of widthBytes
    // must fit after the header.
    if ((len - 10) / size_t(widthBytes) < size_t(height))
        return {};
    // DIB rows are padded to 4 bytes: width 10 at 24 bits is 240 bits, rounded up to 256, a stride
    // of 32.
    size_t stride = size_t((int64_t(width) * bits + 31) / 32 * 4);
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    // A negative height marks the rows as top-down like the source, so the rows are copied in
    // order without flipping.
    put32(BitmapInfoHeaderSize), put32(uint32_t(width)), put32(uint32_t(-height));
    // Planes 1 and then the bit count, each as a 16-bit value.
    out.push_back(1), out.push_back(0), out.push_back(uint8_t(bits)), out.push_back(0);
    // Compression, image size, both resolutions and both colour counts are zero.
    for (int i = 0; i < 6; ++i)
        put32(0);
    if (bits == 1)
        put32(0), put32(0x00FFFFFF); // black and white
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = p + 10 + size_t(y) * size_t(widthBytes);
        // Each row copies at most stride bytes, pads a shorter source row with zeros, and drops
        // any extra source bytes.
        size_t copy = std::min(stride, size_t(widthBytes));
        out.insert(out.end(), row, row + copy);
        out.insert(out.end(), stride - copy, 0);
    }
    return out;
}

// Holds the input, the output vector, and the writer that appends to that same vector, so
// m_out.size() is the number of bytes written so far. It also keeps what the old format holds
// implicitly: page mapping, object slots and the selected palette.
class Converter {
public:
    Converter(const uint8_t* data, size_t size, std::vector<uint8_t>& out) : m_in(data, size), m_out(out), m_w(out) {}

    LoadRefusal run(EmfHeaderInfo& info);

private:
    // A record's bytes, with accessors for the parameter words that start at byte 6, after the
    // 32-bit size and the 16-bit function.
    struct Params {
        ByteReader r;
        size_t count;          // 16-bit words after the function
        // The accessors do not compare i with count; callers check count first.
        int16_t s(size_t i) const { return r.i16(6 + 2 * i); }
        uint16_t u(size_t i) const { return r.u16(6 + 2 * i); }
        // The low word comes first: words 0x1234 and 0x0056 give 0x00561234.
        uint32_t u32(size_t i) const { return uint32_t(u(i)) | (uint32_t(u(i + 1)) << 16); }
        const uint8_t* at(size_t i) const { return r.data() + 6 + 2 * i; }
        // Bytes left from word i on, or zero past the end: count 10 and i 4 give 12.
        size_t bytesFrom(size_t i) const { return i > count ? 0 : (count - i) * 2; }
    };

    void record(uint16_t func, const Params& p);
    // The blits (bitmap or DIB, plain or stretched) come in two forms: with a
    // bitmap, or without one as a pattern fill. The high byte of the function
    // number counts the parameter words of the form without, so a record of
    // exactly that many words plus its 3-word size and function has none.
    static bool carriesNoBitmap(uint16_t func, const Params& p) { return p.r.size() / 2 == size_t(func >> 8) + 3; }
    void box(uint32_t type, const Params& p);
    void poly(uint32_t type, const Params& p);
    void polyPolygon(const Params& p);
    void text(const Params& p, bool extended);
    void stretchDib(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, uint32_t rop, uint32_t usage,
                    const uint8_t* dib, size_t len);
    void patBlt(int x, int y, int w, int h, uint32_t rop);
    void createPen(const Params& p);
    void createBrush(const Params& p);
    void createFont(const Params& p);
    void createDibBrush(const Params& p);
    void createPatternBrush(const Params& p);
    void createRegion(const Params& p);
    void createPalette(const Params& p);
    void paletteEntries(const Params& p);
    void regionPolygons(const std::vector<QRect>& rects);
    void selectClipRegion(int slot);
    void paintRegion(int regionSlot, int brushSlot);
    void windowOrg(int x, int y);

    ByteReader m_in;
    std::vector<uint8_t>& m_out;
    EmfWriter m_w;
    WmfObjectSlots m_slots;
    // The page as the picture sets it. The window is mapped onto the box; the
    // picture's own viewport only counts by how it moves or scales away from
    // the first one it set, which becomes a world transform.
    struct Page {
        QPointF windowOrg, windowExt{1, 1};
        // Ratio of the current viewport extent to the first one set, per axis.
        QPointF viewportScale{1, 1};
        QPointF viewportShift{0, 0};   // device units
    };
    void viewportChanged();
    Page m_page;
    std::vector<Page> m_savedPages;
    // The first viewport origin and extent the picture sets become its reference; later values
    // count only as moves or scales relative to them.
    bool m_haveViewportOrg = false, m_haveViewportExt = false;
    QPointF m_firstViewportOrg, m_firstViewportExt;
    // True while a non-identity world transform is written, so that going back to identity writes
    // one reset.
    bool m_worldSet = false;
    int m_palette = -1; // slot of the selected palette, which the entry records change
};

// The world transform's shift depends on the window origin, so it is rewritten after the origin
// changes.
void Converter::windowOrg(int x, int y)
{
    m_page.windowOrg = QPointF(x, y);
    m_w.simple(emr::SetWindowOrgEx, {x, y});
    viewportChanged();
}

// Scales about the window origin and adds the viewport move converted to logical units. With scale
// 2 and window origin 100, dx = 100·(1-2) = -100: point 100 stays at 100 and point 150 maps to
// 200.
void Converter::viewportChanged()
{
    const Page& g = m_page;
    bool identity = g.viewportScale == QPointF(1, 1) && g.viewportShift == QPointF(0, 0);
    // Nothing is written while the viewport is at its reference and no world transform is in
    // effect.
    if (identity && !m_worldSet)
        return;
    QPointF unit(1, 1);
    // unit is logical units per viewport device unit. Window 1000 over a first viewport of 500
    // makes a 10-unit viewport shift into 20 logical units, and without a viewport extent one
    // device unit is one logical unit.
    if (m_haveViewportExt)
        unit = QPointF(g.windowExt.x() / m_firstViewportExt.x(), g.windowExt.y() / m_firstViewportExt.y());
    double kx = g.viewportScale.x(), ky = g.viewportScale.y();
    double dx = g.windowOrg.x() * (1 - kx) + g.viewportShift.x() * unit.x();
    double dy = g.windowOrg.y() * (1 - ky) + g.viewportShift.y() * unit.y();
    // An unusable result is dropped, and the previously written transform stays.
    if (!usableForDrawing({kx, ky, dx, dy}))
        return;
    m_w.begin(emr::SetWorldTransform);
    m_w.f32(float(kx)), m_w.f32(0), m_w.f32(0), m_w.f32(float(ky)), m_w.f32(float(dx)), m_w.f32(float(dy));
    m_w.end();
    // Once the identity has been written, later identity states write nothing.
    m_worldSet = !identity;
}

// Rectangle-style records store bottom, right, top, left, and are reversed into left, top, right,
// bottom.
void Converter::box(uint32_t type, const Params& p)
{
    if (p.count < 4)
        return;
    m_w.simple(type, {p.s(3), p.s(2), p.s(1), p.s(0)});
}

// Word 0 is the point count and each point takes two words, so 3 points need 7 words. The 16 zero
// bytes stand in the enhanced record's bounds field.
void Converter::poly(uint32_t type, const Params& p)
{
    if (p.count < 1)
        return;
    size_t n = p.u(0);
    // Dividing avoids overflow: n points must fit after the count word.
    if ((p.count - 1) / 2 < n)
        return;
    m_w.begin(type);
    m_w.zeros(16);
    m_w.u32(uint32_t(n));
    m_w.bytes(p.at(1), n * 4);
    m_w.end();
}

// Word 0 is the polygon count, then one point count per polygon, then all the points. The output
// gives the polygon count, the total, the counts widened to 32 bits, then the 16-bit points as
// they are.
void Converter::polyPolygon(const Params& p)
{
    if (p.count < 1)
        return;
    size_t polys = p.u(0);
    if (p.count - 1 < polys)
        return;
    size_t total = 0;
    for (size_t i = 0; i < polys; ++i)
        total += p.u(1 + i);
    // Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words.
    if ((p.count - 1 - polys) / 2 < total)
        return;
    m_w.begin(emr::PolyPolygon16);
    m_w.zeros(16);
    m_w.u32(uint32_t(polys));
    m_w.u32(uint32_t(total));
    for (size_t i = 0; i < polys; ++i)
        m_w.u32(p.u(1 + i));
    m_w.bytes(p.at(1 + polys), total * 4);
    m_w.end();
}

// Rewrites both text records as one 8-bit ExtTextOutA. A TextOut string of 5 bytes takes 3 words,
// so y is word 4, x is word 5, and 6 words are needed. ExtTextOut holds y, x, count and options,
// then a rectangle when ETO_OPAQUE or ETO_CLIPPED is set, then the string and the spacing.
void Converter::text(const Params& p, bool extended)
{
    int x, y;
    size_t n, strAt;
    uint32_t options = 0;
    QRect rect;
    bool hasRect = false;
    if (!extended) {
        if (p.count < 1)
            return;
        n = p.u(0);
        size_t words = (n + 1) / 2;
        if (p.count < 1 + words + 2)
            return;
        strAt = 1;
        y = p.s(1 + words);
        x = p.s(2 + words);
    } else {
        if (p.count < 4)
            return;
        y = p.s(0);
        x = p.s(1);
        n = p.u(2);
        options = p.u(3);
        strAt = 4;
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            if (p.count < 8)
                return;
            rect = QRect(QPoint(p.s(4), p.s(5)), QPoint(p.s(6), p.s(7)));
            hasRect = true;
            strAt = 8;
        }
    }
    // The string's bytes must fit in the record, or nothing is written.
    if (p.bytesFrom(strAt) < n)
        return;
    // The spacing follows the string rounded up to whole words: 5 bytes put it 3 words on.
    size_t dxAt = strAt + (n + 1) / 2;
    // With ETO_PDY the spacing holds an x and a y move per character.
    const size_t dxCount = (options & ETO_PDY) ? n * 2 : n;
    // The full spacing length is wanted first. If ETO_PDY's double length is missing but a plain
    // per-character array fits, the flag is dropped and the array is read as x moves only.
    bool hasDx = extended && n > 0 && p.bytesFrom(dxAt) >= dxCount * 2;
    if (extended && n > 0 && !hasDx && (options & ETO_PDY) && p.bytesFrom(dxAt) >= n * 2)
        options &= ~uint32_t(ETO_PDY);
    hasDx = hasDx || (extended && n > 0 && p.bytesFrom(dxAt) >= n * 2);

    // The record holds 16 zero bounds bytes, the graphics mode and two zero scales, then the text
    // block. The string sits at byte 76, padded to four bytes, with the spacing after it.
    m_w.begin(emr::ExtTextOutA);
    m_w.zeros(16);
    m_w.i32(GM_COMPATIBLE);
    m_w.f32(0);
    m_w.f32(0);
    m_w.i32(x);
    m_w.i32(y);
    m_w.u32(uint32_t(n));
    uint32_t offString = ExtTextOutFixedSize;
    // 5 string bytes pad to 8.
    uint32_t strBytes = uint32_t((n + 3) & ~size_t(3));
    m_w.u32(offString);
    // The record always carries its rectangle, zero when the text has none.
    m_w.u32(options & ~uint32_t(ETO_NO_RECT));
    if (hasRect)
        m_w.rect(rect.left(), rect.top(), rect.right(), rect.bottom());
    else
        m_w.rect(0, 0, 0, 0);
    m_w.u32(hasDx ? offString + strBytes : 0);
    m_w.bytes(p.at(strAt), n);
    m_w.zeros(strBytes - n);
    if (hasDx)
        for (size_t i = 0; i < ((options & ETO_PDY) ? n * 2 : n); ++i)
            m_w.i32(p.s(dxAt + i));
    m_w.end();
}

// Writes a StretchDIBits record with the header and colour table right after the 80-byte fixed
// part and the bits after that. dibInfoSize decides where the header ends, and a zero or oversized
// answer drops the record.
void Converter::stretchDib(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, uint32_t rop,
                           uint32_t usage, const uint8_t* dib, size_t len)
{
    size_t info = dibInfoSize(dib, len, usage);
    if (info == 0 || info > len)
        return;
    m_w.begin(emr::StretchDiBits);
    m_w.zeros(16);
    // Destination x and y, then source x, y, width and height, in the enhanced record's order; the
    // destination size follows the raster operation.
    for (int v : {dx, dy, sx, sy, sw, sh})
        m_w.i32(v);
    m_w.u32(StretchDiBitsFixedSize);
    m_w.u32(uint32_t(info));
    m_w.u32(uint32_t(StretchDiBitsFixedSize + info));
    m_w.u32(uint32_t(len - info));
    m_w.u32(usage);
    m_w.u32(rop);
    m_w.i32(dw);
    m_w.i32(dh);
    m_w.bytes(dib, len);
    m_w.end();
}

// A blit with no source becomes a BitBlt with zero source position, an identity source transform
// and zero colour and bitmap fields, so only the raster operation over the rectangle remains.
void Converter::patBlt(int x, int y, int w, int h, uint32_t rop)
{
    m_w.begin(emr::BitBlt);
    m_w.zeros(16);
    m_w.i32(x);
    m_w.i32(y);
    m_w.i32(w);
    m_w.i32(h);
    m_w.u32(rop);
    m_w.zeros(8);
    m_w.f32(1), m_w.f32(0), m_w.f32(0), m_w.f32(1), m_w.f32(0), m_w.f32(0);
    m_w.zeros(24);
    m_w.end();
}

void Converter::createPen(const Params& p)
{
    // The slot is claimed even for a short record, so later objects still land on the slots the
    // picture refers to.
    int slot = m_slots.allocate(WmfObjectSlots::Pen);
    if (slot < 0 || p.count < 5)
        return;
    // Words are style, x width, y width and colour from word 3. The y width is not used, and the
    // enhanced pen gets style, width, 0 and colour.
    m_w.simple(emr::CreatePen, {slot + 1, p.u(0), p.s(1), 0, int32_t(p.u32(3))});
}

void Converter::createBrush(const Params& p)
{
    int slot = m_slots.allocate(WmfObjectSlots::Brush);
    if (slot < 0 || p.count < 3)
        return;
    // Style and a two-word colour come first; a missing hatch word reads as HS_HORIZONTAL.
    const int hatch = p.count > 3 ? int(p.u(3)) : int(HS_HORIZONTAL);
    m_w.simple(emr::CreateBrushIndirect, {slot + 1, p.u(0), int32_t(p.u32(1)), hatch});
}

void Converter::createFont(const Params& p)
{
    int slot = m_slots.allocate(WmfObjectSlots::Font);
    if (slot < 0 || p.count < 9)
        return;
    // The five 16-bit size and angle fields become 32-bit values and the eight byte fields are
    // copied as they are. Up to 32 face-name bytes are widened one by one to UTF-16, so they read
    // as Latin-1, and the rest is zero-filled.
    m_w.begin(emr::ExtCreateFontIndirectW);
    m_w.i32(slot + 1);
    for (size_t i = 0; i < 5; ++i)
        m_w.i32(p.s(i));
    m_w.bytes(p.at(5), 8);
    size_t faceBytes = std::min<size_t>(32, p.bytesFrom(9));
    const uint8_t* face = p.at(9);
    for (size_t i = 0; i < 32; ++i)
        m_w.u16(i < faceBytes ? face[i] : 0);
    m_w.end();
}

void Converter::createDibBrush(const Params& p)
{
    int slot = m_slots.allocate(WmfObjectSlots::Brush);
    if (slot < 0 || p.count < 2)
        return;
    // A plain pattern style always carries explicit colours, whatever the usage field says.
    uint32_t usage = p.u(0) == BS_PATTERN ? uint32_t(DIB_RGB_COLORS) : p.u(1);
    const uint8_t* dib = p.at(2);
    size_t len = p.bytesFrom(2);
    size_t info = dibInfoSize(dib, len, usage);
    // A DIB whose header size can't be worked out becomes a solid brush of the fallback colour.
    if (info == 0 || info > len) {
        m_w.simple(emr::CreateBrushIndirect, {slot + 1, BS_SOLID, FallbackBrushColor, HS_HORIZONTAL});
        return;
    }
    // A plain pattern of one bit a pixel is a monochrome brush: its pixels
    // take the text and background colours, not the bitmap's own two. The
    // bit count sits at byte 10 of a core header, at byte 14 of the others.
    const ByteReader head(dib, info);
    const size_t bitCountAt = head.u32(0) == 12 ? 10 : 14;
    // A core header (size 12) with bit count 1 at byte 10 gives a mono brush, provided the header
    // reaches that field.
    const bool mono = p.u(0) == BS_PATTERN && info >= bitCountAt + 2 && head.u16(bitCountAt) == 1;
    // Slot and usage come first, then the offset and size of the header and of the bits, both
    // counted from the 32-byte fixed part.
    m_w.begin(mono ? emr::CreateMonoBrush : emr::CreateDibPatternBrushPt);
    m_w.i32(slot + 1);
    m_w.u32(usage);
    m_w.u32(DibPatternBrushFixedSize);
    m_w.u32(uint32_t(info));
    m_w.u32(uint32_t(DibPatternBrushFixedSize + info));
    m_w.u32(uint32_t(len - info));
    m_w.bytes(dib, len);
    m_w.end();
}

void Converter::createPatternBrush(const Params& p)
{
    // An old device-dependent bitmap: a 10-byte header, 18 unused bytes, then rows.
    int slot = m_slots.allocate(WmfObjectSlots::Brush);
    if (slot < 0)
        return;
    // Width, height and row bytes are words 1 to 3, and the bit count is the high byte of word 4.
    // A short record reads them as zeros and falls back.
    int width = p.count >= 3 ? p.s(1) : 0, height = p.count >= 3 ? p.s(2) : 0;
    int widthBytes = p.count >= 4 ? p.s(3) : 0;
    int bits = p.count >= 5 ? (p.u(4) >> 8) : 0;
    size_t rowsAt = 16;
    // Only one-bit patterns of up to 256 pixels a side are converted; anything else gets the
    // fallback solid brush.
    if (bits != 1 || width <= 0 || height <= 0 || width > 256 || height > 256 || widthBytes * 8 < width
        || p.bytesFrom(rowsAt) / size_t(widthBytes) < size_t(height)) {
        m_w.simple(emr::CreateBrushIndirect, {slot + 1, BS_SOLID, FallbackBrushColor, HS_HORIZONTAL});
        return;
    }
    // A 40-byte header and two colours, then the rows.
    constexpr uint32_t infoSize = BitmapInfoHeaderSize + 2 * 4;
    // Width 8 rounds up to a 4-byte stride.
    size_t stride = size_t((width + 31) / 32 * 4);
    m_w.begin(emr::CreateMonoBrush);
    m_w.i32(slot + 1);
    m_w.u32(DIB_RGB_COLORS);
    m_w.u32(MonoBrushFixedSize);
    m_w.u32(infoSize);
    m_w.u32(MonoBrushFixedSize + infoSize);
    m_w.u32(uint32_t(stride * size_t(height)));
    // The header has a negative height for top-down rows, one plane and one bit per pixel.
    m_w.u32(BitmapInfoHeaderSize), m_w.i32(width), m_w.i32(-height), m_w.u16(1), m_w.u16(1);
    m_w.zeros(24);
    m_w.u32(0), m_w.u32(0x00FFFFFF); // black and white
    // Source rows lie widthBytes apart and are cut or zero-padded to the stride.
    for (int y = 0; y < height; ++y) {
        m_w.bytes(p.at(rowsAt) + size_t(y) * size_t(widthBytes), std::min(stride, size_t(widthBytes)));
        if (stride > size_t(widthBytes))
            m_w.zeros(stride - size_t(widthBytes));
    }
    m_w.end();
}

// A Palette object: start index, entry count, then red, green, blue and
// flags bytes for each entry.
void Converter::createPalette(const Params& p)
{
    int slot = m_slots.allocate(WmfObjectSlots::Palette);
    if (slot < 0)
        return;
    // The count is held to the entries actually present: 256 claimed with 40 bytes gives 10.
    const size_t count = p.count >= 2 ? std::min<size_t>(p.u(1), p.bytesFrom(2) / 4) : 0;
    m_w.begin(emr::CreatePalette);
    m_w.i32(slot + 1);
    m_w.u16(0x0300);
    m_w.u16(uint16_t(count));
    if (count)
        m_w.bytes(p.at(2), count * 4);
    m_w.end();
}

// New entries for the selected palette, from the start index on.
void Converter::paletteEntries(const Params& p)
{
    // Without a selected palette the entries have no target and are dropped.
    if (m_palette < 0 || p.count < 2)
        return;
    const size_t count = std::min<size_t>(p.u(1), p.bytesFrom(2) / 4);
    m_w.begin(emr::SetPaletteEntries);
    m_w.i32(m_palette + 1);
    // Start index from word 0, then the count, limited as in createPalette.
    m_w.u32(p.u(0));
    m_w.u32(uint32_t(count));
    if (count)
        m_w.bytes(p.at(2), count * 4);
    m_w.end();
}

// A region isn't written as an enhanced object. Its rectangles are stored in the slot and become
// polygons or a clipping path when selected or painted.
void Converter::createRegion(const Params& p)
{
    int slot = m_slots.allocate(WmfObjectSlots::Region);
    if (slot < 0)
        return;
    std::vector<QRect> rects;
    if (p.count == 4) {
        // Some writers store a bare rectangle (bottom, right, top, left) instead of a region object.
        QRect r(QPoint(p.s(3), p.s(2)), QPoint(p.s(1) - 1, p.s(0) - 1));
        if (r.isValid())
            rects.push_back(r);
    }
    // Header: next, type, count (2 words), size, scan count, max scan, bounds (4 words); then the scans.
    if (p.count >= 11) {
        size_t scans = p.u(5);
        size_t w = 11;
        // Each scan holds a count of x values, the top, the bottom, the left/right pairs and the
        // count again. A count of 4 gives two rectangles and advances 3 + 4 + 1 = 8 words.
        for (size_t s = 0; s < scans && w + 3 <= p.count; ++s) {
            size_t n = p.u(w);
            int top = p.s(w + 1), bottom = p.s(w + 2);
            // An odd count, or a scan that runs past the record, stops reading and keeps the
            // rectangles gathered so far.
            if (n % 2 || p.count - (w + 3) < n + 1)
                break;
            for (size_t k = 0; k + 1 < n; k += 2)
                rects.emplace_back(QPoint(p.s(w + 3 + k), top), QPoint(p.s(w + 4 + k) - 1, bottom - 1));
            w += 3 + n + 1;
        }
        // A region with no scans is taken as its bounds rectangle, from words 7 to 10.
        if (scans == 0) {
            QRect bounds(QPoint(p.s(7), p.s(8)), QPoint(p.s(9) - 1, p.s(10) - 1));
            if (bounds.isValid())
                rects.push_back(bounds);
        }
    }
    m_slots.setRegion(slot, std::move(rects));
}

// Each rectangle becomes a four-point polygon, clockwise from the top-left corner, with the
// inclusive right and bottom turned back into edges: (0,0)-(9,9) gives corners at 10. Coordinates
// are cut to 16 bits.
void Converter::regionPolygons(const std::vector<QRect>& rects)
{
    m_w.begin(emr::PolyPolygon16);
    m_w.zeros(16);
    m_w.u32(uint32_t(rects.size()));
    m_w.u32(uint32_t(rects.size() * 4));
    for (size_t i = 0; i < rects.size(); ++i)
        m_w.u32(4);
    for (const QRect& r : rects) {
        int l = r.left(), t = r.top(), rr = r.right() + 1, b = r.bottom() + 1;
        for (auto [x, y] : {std::pair{l, t}, {rr, t}, {rr, b}, {l, b}}) {
            m_w.i16(int16_t(x));
            m_w.i16(int16_t(y));
        }
    }
    m_w.end();
}

void Converter::selectClipRegion(int slot)
{
    const std::vector<QRect>* rects = m_slots.region(slot);
    if (!rects)
        return;
    // Region rectangles are logical here but device pixels in the enhanced form,
    // so the region travels as a clipping path, which is mapped when selected.
    m_w.simple(emr::BeginPath, {});
    // An empty region still writes the bracket, with no figures in it.
    if (!rects->empty())
        regionPolygons(*rects);
    m_w.simple(emr::EndPath, {});
    m_w.simple(emr::SelectClipPath, {int32_t(emr::RgnCopy)});
}

// Fills a region with the given brush slot, or with the current brush when brushSlot is -1, using
// the null pen. SaveDc and RestoreDc -1 bring back the pen, brush and fill mode, and winding fill
// keeps overlapping rectangles filled.
void Converter::paintRegion(int regionSlot, int brushSlot)
{
    const std::vector<QRect>* rects = m_slots.region(regionSlot);
    if (!rects || rects->empty())
        return;
    m_w.simple(emr::SaveDc, {});
    m_w.simple(emr::SelectObject, {int32_t(NullPenStock)});
    if (brushSlot >= 0)
        m_w.simple(emr::SelectObject, {brushSlot + 1});
    m_w.simple(emr::SetPolyFillMode, {WINDING});
    regionPolygons(*rects);
    m_w.simple(emr::RestoreDc, {-1});
}

// Translates one record by its function number. Cases that read parameters first check the word
// count they need, and unknown functions are dropped.
void Converter::record(uint16_t func, const Params& p)
{
    const size_t n = p.count;
    switch (func) {
    case SetBkColor: if (n >= 2) m_w.simple(emr::SetBkColor, {int32_t(p.u32(0))}); break;
    case SetTextColor: if (n >= 2) m_w.simple(emr::SetTextColor, {int32_t(p.u32(0))}); break;
    case SetBkMode: if (n >= 1) m_w.simple(emr::SetBkMode, {p.u(0)}); break;
    case SetRop2: if (n >= 1) m_w.simple(emr::SetRop2, {p.u(0)}); break;
    case SetPolyFillMode: if (n >= 1) m_w.simple(emr::SetPolyFillMode, {p.u(0)}); break;
    case SetStretchBltMode: if (n >= 1) m_w.simple(emr::SetStretchBltMode, {p.u(0)}); break;
    case SetTextAlign: if (n >= 1) m_w.simple(emr::SetTextAlign, {p.u(0)}); break;
    case SetMapMode:
        // The box of the placeable header decides the scale; only the isotropic
        // constraint survives from the picture's own choice.
        if (n >= 1 && p.u(0) == MM_ISOTROPIC)
            m_w.simple(emr::SetMapMode, {MM_ISOTROPIC});
        break;
    // Old records store y before x, so the parameters here and below are read in reverse.
    case SetWindowOrg: if (n >= 2) windowOrg(p.s(1), p.s(0)); break;
    case OffsetWindowOrg:
        if (n >= 2)
            windowOrg(int(m_page.windowOrg.x()) + p.s(1), int(m_page.windowOrg.y()) + p.s(0));
        break;
    case SetWindowExt:
        if (n >= 2 && p.s(0) != 0 && p.s(1) != 0) {
            m_page.windowExt = QPointF(p.s(1), p.s(0));
            m_w.simple(emr::SetWindowExtEx, {p.s(1), p.s(0)});
            viewportChanged();
        }
        break;
    case ScaleWindowExt:
        if (n >= 4 && p.s(0) && p.s(1) && p.s(2) && p.s(3)) {
            // The words are y denominator, y numerator, x denominator, x numerator: an extent of
            // 1000 with x scaled 1/4 becomes 250.
            m_page.windowExt = QPointF(m_page.windowExt.x() * p.s(3) / p.s(2), m_page.windowExt.y() * p.s(1) / p.s(0));
            m_w.simple(emr::ScaleWindowExtEx, {p.s(3), p.s(2), p.s(1), p.s(0)});
            viewportChanged();
        }
        break;
    case SetViewportOrg:
        if (n >= 2) {
            QPointF v(p.s(1), p.s(0));
            // The first origin is the reference: first 50, later 80 gives a shift of 30.
            if (!m_haveViewportOrg)
                m_firstViewportOrg = v, m_haveViewportOrg = true;
            m_page.viewportShift = v - m_firstViewportOrg;
            viewportChanged();
        }
        break;
    case OffsetViewportOrg:
        if (n >= 2) {
            m_page.viewportShift += QPointF(p.s(1), p.s(0));
            viewportChanged();
        }
        break;
    case SetViewportExt:
        if (n >= 2 && p.s(0) != 0 && p.s(1) != 0) {
            QPointF v(p.s(1), p.s(0));
            // A first extent of 500 and a later 1000 give scale 2.
            if (!m_haveViewportExt)
                m_firstViewportExt = v, m_haveViewportExt = true;
            m_page.viewportScale = QPointF(v.x() / m_firstViewportExt.x(), v.y() / m_firstViewportExt.y());
            viewportChanged();
        }
        break;
    case ScaleViewportExt:
        if (n >= 4 && p.s(0) && p.s(1) && p.s(2) && p.s(3)) {
            m_page.viewportScale = QPointF(m_page.viewportScale.x() * p.s(3) / p.s(2),
                                           m_page.viewportScale.y() * p.s(1) / p.s(0));
            viewportChanged();
        }
        break;
    case LineTo: if (n >= 2) m_w.simple(emr::LineTo, {p.s(1), p.s(0)}); break;
    case MoveTo: if (n >= 2) m_w.simple(emr::MoveToEx, {p.s(1), p.s(0)}); break;
    case ExcludeClipRect: box(emr::ExcludeClipRect, p); break;
    case IntersectClipRect: box(emr::IntersectClipRect, p); break;
    case Ellipse: box(emr::Ellipse, p); break;
    case Rectangle: box(emr::Rectangle, p); break;
    case RoundRect:
        if (n >= 6) m_w.simple(emr::RoundRect, {p.s(5), p.s(4), p.s(3), p.s(2), p.s(1), p.s(0)});
        break;
    case Arc:
    case Pie:
    case Chord:
        if (n >= 8)
            m_w.simple(func == Arc ? emr::Arc : func == Pie ? emr::Pie : emr::Chord,
                       {p.s(7), p.s(6), p.s(5), p.s(4), p.s(3), p.s(2), p.s(1), p.s(0)});
        break;
    case PatBlt: if (n >= 6) patBlt(p.s(5), p.s(4), p.s(3), p.s(2), p.u32(0)); break;
    case SaveDc:
        // The page is saved alongside the enhanced SaveDc. Past MaxSaveDepth the page isn't saved,
        // but SaveDc is still written.
        if (m_savedPages.size() < MaxSaveDepth)
            m_savedPages.push_back(m_page);
        m_w.simple(emr::SaveDc, {});
        break;
    case RestoreDc:
        if (n >= 1) {
            int rel = p.s(0);
            // -1 is the last save and a positive value is a 1-based depth. The world transform
            // itself comes back through the enhanced RestoreDc, so only m_worldSet is recomputed.
            int64_t target = rel < 0 ? int64_t(m_savedPages.size()) + rel : int64_t(rel) - 1;
            if (target >= 0 && target < int64_t(m_savedPages.size())) {
                m_page = m_savedPages[size_t(target)];
                m_savedPages.resize(size_t(target));
                m_worldSet = !(m_page.viewportScale == QPointF(1, 1) && m_page.viewportShift == QPointF(0, 0));
            }
            m_w.simple(emr::RestoreDc, {rel});
        }
        break;
    // The words are a two-word colour, then y, then x.
    case SetPixel: if (n >= 4) m_w.simple(emr::SetPixelV, {p.s(3), p.s(2), int32_t(p.u32(0))}); break;
    case OffsetClipRgn: if (n >= 2) m_w.simple(emr::OffsetClipRgn, {p.s(1), p.s(0)}); break;
    case TextOut: text(p, false); break;
    case ExtTextOut: text(p, true); break;
    case Polygon: poly(emr::Polygon16, p); break;
    case Polyline: poly(emr::Polyline16, p); break;
    case PolyPolygon: polyPolygon(p); break;
    case SelectClipRegion: if (n >= 1) selectClipRegion(p.u(0)); break;
    case SelectObject:
        if (n >= 1) {
            // Selecting a region slot clips to it; selecting a free slot is ignored.
            int slot = p.u(0);
            if (m_slots.kind(slot) == WmfObjectSlots::Region)
                selectClipRegion(slot);
            else if (m_slots.kind(slot) != WmfObjectSlots::Free)
                m_w.simple(emr::SelectObject, {slot + 1});
        }
        break;
    case DeleteObject:
        if (n >= 1) {
            // A region slot was never written as an enhanced object, so it is only released.
            // Deleting the selected palette clears m_palette.
            int slot = p.u(0);
            auto kind = m_slots.kind(slot);
            if (kind != WmfObjectSlots::Free && kind != WmfObjectSlots::Region)
                m_w.simple(emr::DeleteObject, {slot + 1});
            if (slot == m_palette)
                m_palette = -1;
            m_slots.release(slot);
        }
        break;
    case FillRegion: if (n >= 2) paintRegion(p.u(0), p.u(1)); break;
    case PaintRegion: if (n >= 1) paintRegion(p.u(0), -1); break;
    // FrameRegion is dropped.
    case FrameRegion: break;
    case CreatePenIndirect: createPen(p); break;
    case CreateBrushIndirect: createBrush(p); break;
    case CreateFontIndirect: createFont(p); break;
    case DibCreatePatternBrush: createDibBrush(p); break;
    case CreatePatternBrush: createPatternBrush(p); break;
    case CreatePalette: createPalette(p); break;
    case SelectPalette:
        // Only a palette slot can be selected; it becomes the target of the entry and resize
        // records.
        if (n >= 1 && m_slots.kind(p.u(0)) == WmfObjectSlots::Palette) {
            m_palette = p.u(0);
            m_w.simple(emr::SelectPalette, {m_palette + 1});
        }
        break;
    case RealizePalette: m_w.simple(emr::RealizePalette, {}); break;
    case SetPalEntries:
    case AnimatePalette: paletteEntries(p); break;
    case ResizePalette:
        if (n >= 1 && m_palette >= 0)
            m_w.simple(emr::ResizePalette, {m_palette + 1, p.u(0)});
        break;
    case CreateRegion: createRegion(p); break;
    case DibBitBlt:
        if (carriesNoBitmap(func, p)) {
            if (n >= 9) patBlt(p.s(8), p.s(7), p.s(6), p.s(5), p.u32(0));
        } else if (n >= 8) {
            // Words 0 and 1 are the raster operation, then source y and x, height, width,
            // destination y and x, then the DIB. Without stretching, the source size is the
            // destination size.
            stretchDib(p.s(7), p.s(6), p.s(5), p.s(4), p.s(3), p.s(2), p.s(5), p.s(4), p.u32(0), 0, p.at(8),
                       p.bytesFrom(8));
        }
        break;
    case DibStretchBlt:
        if (carriesNoBitmap(func, p)) {
            if (n >= 11) patBlt(p.s(10), p.s(9), p.s(8), p.s(7), p.u32(0));
        } else if (n >= 10) {
            stretchDib(p.s(9), p.s(8), p.s(7), p.s(6), p.s(5), p.s(4), p.s(3), p.s(2), p.u32(0), 0, p.at(10),
                       p.bytesFrom(10));
        }
        break;
    case BitBlt:
        if (carriesNoBitmap(func, p)) {
            if (n >= 9) patBlt(p.s(8), p.s(7), p.s(6), p.s(5), p.u32(0));
        } else if (n >= 8) {
            // An old device-dependent bitmap is rewritten as a DIB first; an unsupported depth
            // drops the record.
            std::vector<uint8_t> dib = bitmap16ToDib(p.at(8), p.bytesFrom(8));
            if (!dib.empty())
                stretchDib(p.s(7), p.s(6), p.s(5), p.s(4), p.s(3), p.s(2), p.s(5), p.s(4), p.u32(0), 0, dib.data(),
                           dib.size());
        }
        break;
    case StretchBlt:
        if (carriesNoBitmap(func, p)) {
            if (n >= 11) patBlt(p.s(10), p.s(9), p.s(8), p.s(7), p.u32(0));
        } else if (n >= 10) {
            std::vector<uint8_t> dib = bitmap16ToDib(p.at(10), p.bytesFrom(10));
            if (!dib.empty())
                stretchDib(p.s(9), p.s(8), p.s(7), p.s(6), p.s(5), p.s(4), p.s(3), p.s(2), p.u32(0), 0, dib.data(),
                           dib.size());
        }
        break;
    case StretchDib:
        // Word 2 is the usage. Words 3 to 6 are source height, width, y and x, and words 7 to 10
        // are the same for the destination.
        if (n >= 11)
            stretchDib(p.s(10), p.s(9), p.s(8), p.s(7), p.s(6), p.s(5), p.s(4), p.s(3), p.u32(0), p.u(2), p.at(11),
                       p.bytesFrom(11));
        break;
    case SetDibToDev:
        // Drawn as a SrcCopy stretch whose source size equals the destination size, with the usage
        // from word 0.
        if (n >= 9)
            stretchDib(p.s(8), p.s(7), p.s(6), p.s(5), p.s(4), p.s(3), p.s(6), p.s(5), emr::SrcCopy, p.u(0), p.at(9),
                       p.bytesFrom(9));
        break;
    default:
        break;
    }
}

// Refuses input without a valid placeable header, or with a metafile header of the wrong type or
// word count; any other input returns None.
LoadRefusal Converter::run(EmfHeaderInfo& info)
{
    PlaceableHeader ph;
    if (LoadRefusal why = readPlaceableHeader(m_in.data(), m_in.size(), ph); why != LoadRefusal::None)
        return why;
    const size_t start = PlaceableHeaderSize;
    if (m_in.size() < start + MetaHeaderSize)
        return LoadRefusal::WmfHeaderMissing;
    uint16_t type = m_in.u16(start), headerWords = m_in.u16(start + 2);
    if ((type != MEMORYMETAFILE && type != DISKMETAFILE) || headerWords != MetaHeaderWords)
        return LoadRefusal::WmfHeaderInvalid;

    // One device pixel per unit of the box: the frame in hundredths of a
    // millimetre then maps back onto the box exactly.
    int inch = ph.inch == 0 ? 96 : ph.inch;
    // The placeable right and bottom are exclusive, so one is taken off for the inclusive bounds.
    info.bounds = QRect(QPoint(ph.left, ph.top), QPoint(ph.right - 1, ph.bottom - 1));
    // At 1440 units per inch, 1440 units become 2540 hundredths of a millimetre.
    info.frameLeft = int(mulDivRound(ph.left, 2540, inch));
    info.frameTop = int(mulDivRound(ph.top, 2540, inch));
    info.frameRight = int(mulDivRound(ph.right, 2540, inch));
    info.frameBottom = int(mulDivRound(ph.bottom, 2540, inch));
    // Five inches of pixels over 127 mm gives inch / 25.4 pixels per mm. At 1440 that is 7200
    // pixels, and the frame maps back to exactly the box's units.
    info.deviceCx = info.deviceCy = 5 * inch;
    info.millimetersCx = info.millimetersCy = 127;

    // The header holds bounds, frame, signature and version. Byte, record and handle counts start
    // at zero until the totals are known.
    m_w.begin(emr::Header);
    m_w.rect(info.bounds.left(), info.bounds.top(), info.bounds.right(), info.bounds.bottom());
    m_w.rect(info.frameLeft, info.frameTop, info.frameRight, info.frameBottom);
    m_w.u32(emr::header::ENHMETA_SIGNATURE);
    m_w.u32(emr::header::Version1);
    m_w.u32(0); // bytes, patched below
    m_w.u32(0); // records, patched below
    m_w.u16(0); // handles, patched below
    m_w.u16(0);
    // The description length, description offset and palette entry count are all zero.
    m_w.u32(0), m_w.u32(0), m_w.u32(0);
    m_w.i32(info.deviceCx), m_w.i32(info.deviceCy), m_w.i32(info.millimetersCx), m_w.i32(info.millimetersCy);
    m_w.end();

    // The window covers the box, and the viewport is the same box in device pixels. A zero size
    // becomes 1 so the mapping stays invertible.
    int w = ph.right - ph.left, h = ph.bottom - ph.top;
    m_w.simple(emr::SetMapMode, {MM_ANISOTROPIC});
    windowOrg(ph.left, ph.top);
    m_page.windowExt = QPointF(w ? w : 1, h ? h : 1);
    m_w.simple(emr::SetWindowExtEx, {w ? w : 1, h ? h : 1});
    m_w.simple(emr::SetViewportOrgEx, {ph.left, ph.top});
    m_w.simple(emr::SetViewportExtEx, {w ? w : 1, h ? h : 1});

    size_t off = start + MetaHeaderSize;
    // Each record starts with its size in words and its function. A size under 3 words, or one
    // past the end, stops the conversion, and the division keeps words·2 from overflowing.
    while (m_in.size() - off >= 6) {
        uint32_t words = m_in.u32(off);
        uint16_t func = m_in.u16(off + 4);
        if (words < 3 || words > (m_in.size() - off) / 2)
            break;
        size_t bytes = size_t(words) * 2;
        if (func == MetaEof)
            break;
        // count is the number of parameter words after the 6-byte record header.
        Params p{ByteReader(m_in.data() + off, bytes), (bytes - 6) / 2};
        record(func, p);
        off += bytes;
    }
    m_w.simple(emr::Eof, {0, 16, 20}); // no palette entries; they would start at 16; the record is 20 bytes
    m_w.put(emr::header::Bytes, uint32_t(m_out.size()));
    m_w.put(emr::header::Records, m_w.records());
    // The handle count is capped at 65535 to fit its 16-bit field.
    m_w.put16(emr::header::Handles, uint16_t(std::min(m_slots.highWater() + 1, 65535)));
    return LoadRefusal::None;
}

} // namespace

// Checks the key, then XORs the first ten 16-bit words and compares the result with the checksum
// word. It then reads the box and the units per inch; the handle and reserved fields are not read.
LoadRefusal readPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader& out)
{
    ByteReader r(data, size);
    if (size < PlaceableHeaderSize || r.u32(0) != PlaceableKey)
        return LoadRefusal::NoPlaceableHeader;
    uint16_t sum = 0;
    for (size_t i = 0; i < 10; ++i)
        sum ^= r.u16(2 * i);
    if (sum != r.u16(20))
        return LoadRefusal::PlaceableChecksum;
    out.left = r.i16(6);
    out.top = r.i16(8);
    out.right = r.i16(10);
    out.bottom = r.i16(12);
    out.inch = r.u16(14);
    return LoadRefusal::None;
}

LoadRefusal convertWmfToEmf(const uint8_t* data, size_t size, std::vector<uint8_t>& emf, EmfHeaderInfo& header)
{
    emf.clear();
    // The reserve is twice the input plus 256 bytes; the vector grows past it when needed.
    emf.reserve(size * 2 + 256);
    Converter c(data, size, emf);
    return c.run(header);
}

} // namespace kelpora::mf
