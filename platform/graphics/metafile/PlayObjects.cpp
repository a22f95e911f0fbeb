/*
 * Builds and selects the GDI objects the player draws with: pens, brushes and fonts. Creation
 * records decode their fields into PenObject, BrushObject or FontObject values stored in m_objects
 * under the record's index; SelectObject copies a stored or stock object into the DC state m_dc,
 * and DeleteObject removes the entry. Indices carrying emr::StockFlag are built on demand by
 * stockPen, stockBrush and stockFont instead of being looked up. playObject dispatches these
 * records and returns false for any other type.
 */
#include "metafile/DibReader.h"
#include "metafile/EmfRecords.h"
#include "metafile/FontMapping.h"
#include "metafile/Player.h"
#include <vector>

namespace kelpora::mf {

namespace {


// Any style other than null or hatched, unknown ones included, makes a solid brush of the given
// colour.
BrushObject brushFrom(uint32_t style, const QColor& color, uint32_t hatch)
{
    BrushObject b;
    b.color = color;
    switch (style) {
    case BS_NULL: b.kind = BrushObject::Null; break;
    case BS_HATCHED:
        // Styles past the six patterns are solid colours (unknown ones the brush's own).
        b.kind = hatch <= HS_DIAGCROSS ? BrushObject::Hatched : BrushObject::Solid;
        b.hatch = hatch;
        break;
    default: b.kind = BrushObject::Solid; break;
    }
    return b;
}

// A monochrome brush may come without a colour table (DIB_PAL_INDICES): its
// two colours are the text and background colours when it paints, so a black
// and white table stands in for the missing one.
QImage monoBitsWithoutTable(const ByteReader& r, size_t offBmi, size_t cbBmi, size_t offBits, size_t cbBits)
{
    // Only the 40-byte info header with a bit count of 1 qualifies; anything else gives an empty
    // image, which the caller turns into a grey brush.
    constexpr size_t InfoHeaderSize = 40, BitCountAt = 14, ColoursUsedAt = 32;
    if (cbBmi < InfoHeaderSize || !r.has(offBmi, InfoHeaderSize) || !r.has(offBits, cbBits))
        return {};
    const ByteReader header(r.data() + offBmi, InfoHeaderSize);
    if (header.u32(0) != InfoHeaderSize || header.u16(BitCountAt) != 1)
        return {};
    std::vector<uint8_t> info(r.data() + offBmi, r.data() + offBmi + InfoHeaderSize);
    // Colours used, at offset 32, is set to 2 so decodeDib reads exactly the two table entries
    // appended after the header.
    info[ColoursUsedAt] = 2;
    info[ColoursUsedAt + 1] = info[ColoursUsedAt + 2] = info[ColoursUsedAt + 3] = 0;
    info.insert(info.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    return decodeDib(info.data(), info.size(), r.data() + offBits, cbBits, false, DibRgbColors, {});
}

} // namespace

PenObject Player::stockPen(uint32_t n)
{
    // Any number other than the white and null pens keeps PenObject's defaults.
    PenObject p;
    if (n == emr::WhitePen)
        p.color = Qt::white;
    else if (n == emr::NullPen)
        p.style = PS_NULL;
    return p;
}

BrushObject Player::stockBrush(uint32_t n)
{
    BrushObject b;
    static const int grey[] = {255, 192, 128, 64, 0};
    // Numbers up to BlackBrush index the grey steps: n = 2 gives (128, 128, 128).
    if (n <= emr::BlackBrush)
        b.color = QColor(grey[n], grey[n], grey[n]);
    else if (n == emr::NullBrush)
        b.kind = BrushObject::Null;
    return b;
}

FontObject Player::stockFont(uint32_t n)
{
    FontObject f;
    bool fixed = n == emr::OemFixedFont || n == emr::AnsiFixedFont || n == emr::SystemFixedFont;
    // A negative height asks for character height and a positive one for cell height, as in
    // LOGFONT.
    f.height = n == emr::DefaultGuiFont || n == emr::AnsiVarFont ? -11 : 16;
    f.weight = n == emr::SystemFont ? FW_BOLD : FW_NORMAL;
    f.face = fixed ? QStringLiteral("Courier New") : QStringLiteral("MS Sans Serif");
    f.pitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
    f.resolved = resolveFace(f.face, f.weight, f.italic, f.charSet, f.pitchAndFamily);
    return f;
}

void Player::selectObject(uint32_t index)
{
    // Stock numbers in the brush range, with DC_BRUSH as the white brush, replace the brush; the
    // pen range, with DC_PEN as the black pen, replaces the pen; the font range other than the
    // default palette replaces the font; any other stock number is ignored.
    if (index & emr::StockFlag) {
        uint32_t n = index & ~emr::StockFlag;
        if (n <= emr::NullBrush || n == emr::DcBrush)
            m_dc.brush = stockBrush(n == emr::DcBrush ? emr::WhiteBrush : n);
        else if ((n >= emr::WhitePen && n <= emr::NullPen) || n == emr::DcPen)
            m_dc.pen = stockPen(n == emr::DcPen ? emr::BlackPen : n);
        else if (n >= emr::OemFixedFont && n <= emr::DefaultGuiFont && n != emr::DefaultPalette)
            m_dc.font = stockFont(n);
        return;
    }
    // An unknown or deleted index leaves the DC unchanged, as does an object that is not a pen,
    // brush or font.
    const GdiObject* obj = m_objects.get(index);
    if (!obj)
        return;
    if (auto* pen = std::get_if<PenObject>(obj))
        m_dc.pen = *pen;
    else if (auto* brush = std::get_if<BrushObject>(obj))
        m_dc.brush = *brush;
    else if (auto* font = std::get_if<FontObject>(obj))
        m_dc.font = *font;
}

void Player::createPen(const Record& rec)
{
    if (!rec.has(28))
        return;
    const ByteReader& r = rec.r;
    PenObject p;
    // Index at 8, style at 12, width as the x of a point at 16, colour at 24; a negative width
    // counts as its magnitude.
    p.style = r.u32(12);
    p.width = std::abs(double(r.i32(16)));
    p.color = colour(r.u32(24));
    m_objects.put(r.u32(8), p);
}

void Player::extCreatePen(const Record& rec)
{
    if (!rec.has(52))
        return;
    const ByteReader& r = rec.r;
    PenObject p;
    p.style = r.u32(28);
    // Widths above a million are cut to a million.
    p.width = double(r.u32(32) > 1000000 ? 1000000 : r.u32(32));
    if ((p.style & PS_TYPE_MASK) == PS_COSMETIC)
        p.width = 0; // cosmetic pens are one pixel wide whatever they say
    uint32_t brushStyle = r.u32(36);
    p.color = colour(r.u32(40));
    // A null brush style makes the pen invisible while keeping its type and its other style bits.
    if (brushStyle == BS_NULL)
        p.style = (p.style & ~uint32_t(PS_STYLE_MASK)) | PS_NULL;
    uint32_t entries = r.u32(48);
    // User dash lengths are taken only for 1 to 64 entries that lie inside the record, each capped
    // at 100000; otherwise the pen has no dashes.
    if ((p.style & PS_STYLE_MASK) == PS_USERSTYLE && entries > 0 && entries <= 64 && r.has(52, size_t(entries) * 4)) {
        for (uint32_t i = 0; i < entries; ++i)
            p.userDashes.push_back(double(r.u32(52 + 4 * i) > 100000 ? 100000 : r.u32(52 + 4 * i)));
    }
    m_objects.put(r.u32(8), p);
}

void Player::createBrush(const Record& rec)
{
    if (!rec.has(24))
        return;
    const ByteReader& r = rec.r;
    // Index at 8, then style, colour and hatch at 12, 16 and 20.
    m_objects.put(r.u32(8), brushFrom(r.u32(12), colour(r.u32(16)), r.u32(20)));
}

void Player::createDibBrush(const Record& rec, bool mono)
{
    if (!rec.has(32))
        return;
    const ByteReader& r = rec.r;
    BrushObject b;
    const uint32_t usage = r.u32(12);
    // Usage sits at 12, header offset and size at 16 and 20, bits offset and size at 24 and 28.
    QImage tile = mono && usage == DIB_PAL_INDICES ? monoBitsWithoutTable(r, r.u32(16), r.u32(20), r.u32(24), r.u32(28))
                                                   : readDib(rec, r.u32(16), r.u32(20), r.u32(24), r.u32(28), usage);
    // A bitmap that cannot be decoded still defines a brush at the index, solid grey, so later
    // selection finds one.
    if (tile.isNull()) {
        b.kind = BrushObject::Solid;
        b.color = Qt::gray;
    } else {
        b.kind = BrushObject::Pattern;
        b.pattern = tile;
        b.monochrome = mono;
    }
    m_objects.put(r.u32(8), b);
}

void Player::createFont(const Record& rec)
{
    if (!rec.has(40))
        return;
    const ByteReader& r = rec.r;
    FontObject f;
    f.height = r.i32(12);
    f.width = r.i32(16);
    f.escapement = r.i32(20);
    f.orientation = r.i32(24);
    f.weight = r.i32(28);
    f.italic = r.u8(32) != 0;
    f.underline = r.u8(33) != 0;
    f.strikeOut = r.u8(34) != 0;
    f.charSet = r.u8(35);
    f.pitchAndFamily = r.u8(39);
    // The face name is at most 32 UTF-16 units, ending at the first zero or at the end of the
    // record.
    for (size_t i = 0; i < 32 && r.has(40 + 2 * i, 2); ++i) {
        char16_t c = r.u16(40 + 2 * i);
        if (c == 0)
            break;
        f.face.append(QChar(c));
    }
    f.resolved = resolveFace(f.face, f.weight, f.italic, f.charSet, f.pitchAndFamily);
    m_objects.put(r.u32(8), f);
}

bool Player::playObject(const Record& rec)
{
    // true marks the record as handled, even when it was too short to use.
    switch (rec.type) {
    case emr::SelectObject:
        if (rec.has(12))
            selectObject(rec.r.u32(8));
        return true;
    case emr::DeleteObject:
        if (rec.has(12))
            m_objects.remove(rec.r.u32(8));
        return true;
    case emr::CreatePen: createPen(rec); return true;
    case emr::ExtCreatePen: extCreatePen(rec); return true;
    case emr::CreateBrushIndirect: createBrush(rec); return true;
    case emr::CreateDibPatternBrushPt: createDibBrush(rec, false); return true;
    case emr::CreateMonoBrush: createDibBrush(rec, true); return true;
    case emr::ExtCreateFontIndirectW: createFont(rec); return true;
    default: return false;
    }
}

} // namespace kelpora::mf
