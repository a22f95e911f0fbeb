#include "metafile/EmfRecords.h"
#include "metafile/Player.h"

namespace kelpora::mf {

namespace {

// The palette selected until a picture selects its own: the twenty colours
// every palette device reserves.
constexpr uint32_t DefaultPalette[20] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080,
    0xFFC0C0C0, 0xFFC0DCC0, 0xFFA6CAF0, 0xFFFFFBF0, 0xFFA0A0A4, 0xFF808080, 0xFFFF0000,
    0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// A palette holds at most this many entries (a 16-bit count), and all of a
// picture's palettes together at most MaxPaletteEntries: resizing asks for
// no bytes in the file, so it is bounded here.
constexpr uint32_t MaxEntriesPerPalette = 65535;
constexpr size_t MaxPaletteEntries = size_t(1) << 22;

// LogPaletteEntry: red, green, blue and a flags byte.
uint32_t entryAt(const ByteReader& r, size_t o)
{
    return 0xFF000000u | (uint32_t(r.u8(o)) << 16) | (uint32_t(r.u8(o + 1)) << 8) | r.u8(o + 2);
}

} // namespace

std::span<const uint32_t> Player::selectedPalette() const
{
    if (const GdiObject* obj = m_objects.get(m_dc.palette))
        if (auto* pal = std::get_if<PaletteObject>(obj); pal && !pal->entries.empty())
            return pal->entries;
    return DefaultPalette;
}

// A colour reference: 0x00BBGGRR, or with 0x01 in its high byte an index into
// the selected palette (past its end: the first entry). 0x02 asks for the
// palette colour nearest the RGB value, which on a true-colour device is the
// value itself.
QColor Player::colour(uint32_t value) const
{
    if ((value >> 24) == 0x01) {
        const std::span<const uint32_t> pal = selectedPalette();
        const uint32_t index = value & 0xFFFF;
        return QColor::fromRgb(index < pal.size() ? pal[index] : pal[0]);
    }
    return colorRef(value & 0x00FFFFFF);
}

bool Player::playPalette(const Record& rec)
{
    const ByteReader& r = rec.r;
    switch (rec.type) {
    case emr::CreatePalette:
        // ihPal, then the LogPalette: version, entry count, entries.
        if (rec.has(16)) {
            const uint32_t index = r.u32(8);
            const uint32_t count = std::min<uint32_t>(r.u16(14), uint32_t((rec.size() - 16) / 4));
            if (m_paletteEntries + count > MaxPaletteEntries)
                return true;
            PaletteObject pal;
            pal.entries.reserve(count);
            for (uint32_t i = 0; i < count; ++i)
                pal.entries.push_back(entryAt(r, 16 + 4 * size_t(i)));
            if (const GdiObject* old = m_objects.get(index))
                if (auto* p = std::get_if<PaletteObject>(old))
                    m_paletteEntries -= p->entries.size();
            if (m_objects.put(index, std::move(pal)))
                m_paletteEntries += count;
        }
        return true;
    case emr::SelectPalette:
        // The stock default palette, or one the picture made.
        if (rec.has(12)) {
            const uint32_t index = r.u32(8);
            if (index == (emr::StockFlag | emr::DefaultPalette))
                m_dc.palette = 0;
            else if (const GdiObject* obj = m_objects.get(index); obj && std::holds_alternative<PaletteObject>(*obj))
                m_dc.palette = index;
        }
        return true;
    case emr::SetPaletteEntries:
        // ihPal, start, count, entries.
        if (rec.has(20)) {
            GdiObject* obj = m_objects.find(r.u32(8));
            auto* pal = obj ? std::get_if<PaletteObject>(obj) : nullptr;
            if (!pal)
                return true;
            const uint32_t start = r.u32(12);
            const uint32_t count = std::min<uint32_t>(r.u32(16), uint32_t((rec.size() - 20) / 4));
            for (uint32_t i = 0; i < count && start < pal->entries.size() && i < pal->entries.size() - start; ++i)
                pal->entries[start + i] = entryAt(r, 20 + 4 * size_t(i));
        }
        return true;
    case emr::ResizePalette:
        // ihPal, new entry count: new entries are black.
        if (rec.has(16)) {
            GdiObject* obj = m_objects.find(r.u32(8));
            auto* pal = obj ? std::get_if<PaletteObject>(obj) : nullptr;
            const uint32_t count = r.u32(12);
            if (!pal || count == 0 || count > MaxEntriesPerPalette)
                return true;
            const size_t others = m_paletteEntries - pal->entries.size();
            if (others + count > MaxPaletteEntries)
                return true;
            pal->entries.resize(count, 0xFF000000u);
            m_paletteEntries = others + count;
        }
        return true;
    case emr::RealizePalette:
        // Every colour is drawn as it is on a true-colour device.
        return true;
    case emr::DeleteObject:
        if (rec.has(12)) {
            const uint32_t index = r.u32(8);
            if (const GdiObject* obj = m_objects.get(index))
                if (auto* pal = std::get_if<PaletteObject>(obj))
                    m_paletteEntries -= pal->entries.size();
            if (index == m_dc.palette)
                m_dc.palette = 0;
        }
        return false; // the object table lets it go
    default:
        return false;
    }
}

} // namespace kelpora::mf
