#pragma once
// Enhanced metafiles carrying EMF+ records in comment records, written
// record by record for tests and the fuzzers' seeds.
#include "MetafileFiles.h"
#include <string>
#include <utility>

namespace testbuild {

// Record data as the EMF+ records lay it out.
class PlusData {
public:
    PlusData& u8(uint32_t v) { m_b.push_back(uint8_t(v)); return *this; }
    PlusData& u16(uint32_t v) { put16(m_b, v); return *this; }
    PlusData& u32(uint32_t v) { put32(m_b, v); return *this; }
    PlusData& f(float v) { put32(m_b, floatBits(v)); return *this; }
    PlusData& rect(float x, float y, float w, float h) { return f(x).f(y).f(w).f(h); }
    PlusData& bytes(const Bytes& more) { m_b.insert(m_b.end(), more.begin(), more.end()); return *this; }
    PlusData& pad() { while (m_b.size() % 4) m_b.push_back(0); return *this; }
    const Bytes& get() const { return m_b; }
    operator const Bytes&() const { return m_b; }

private:
    Bytes m_b;
};

// The version every object starts with.
constexpr uint32_t kPlusVersion = 0xDBC01002;

// Objects' data, each starting with its version.
inline Bytes plusSolidBrush(uint32_t argb) { return PlusData().u32(kPlusVersion).u32(0).u32(argb); }
inline Bytes plusHatchBrush(uint32_t style, uint32_t fore, uint32_t back)
{
    return PlusData().u32(kPlusVersion).u32(1).u32(style).u32(fore).u32(back);
}
inline Bytes plusLinearGradient(float x, float y, float w, float h, uint32_t from, uint32_t to, int wrap = 4)
{
    return PlusData().u32(kPlusVersion).u32(4).u32(0).u32(uint32_t(wrap)).rect(x, y, w, h).u32(from).u32(to).u32(0).u32(0);
}
// A pen of the given width in world units, drawing with a solid brush;
// `extra` are the optional fields its flags announce, in order.
inline Bytes plusPen(float width, uint32_t argb, uint32_t flags = 0, const Bytes& extra = {})
{
    return PlusData().u32(kPlusVersion).u32(0).u32(flags).u32(0).f(width).bytes(extra).bytes(plusSolidBrush(argb));
}
// A path of float points; types default to a start then lines.
inline Bytes plusPath(const std::vector<std::pair<float, float>>& pts, std::vector<uint8_t> types = {})
{
    if (types.empty()) {
        types.assign(pts.size(), 1);
        if (!types.empty())
            types[0] = 0;
    }
    PlusData d;
    d.u32(kPlusVersion).u32(uint32_t(pts.size())).u32(0);
    for (auto [x, y] : pts)
        d.f(x).f(y);
    for (uint8_t t : types)
        d.u8(t);
    return d.pad();
}
inline Bytes plusRectRegion(float x, float y, float w, float h)
{
    return PlusData().u32(kPlusVersion).u32(0).u32(0x10000000).rect(x, y, w, h);
}
inline Bytes plusFont(float emSize, uint32_t unit, const std::u16string& family, int32_t style = 0)
{
    PlusData d;
    d.u32(kPlusVersion).f(emSize).u32(unit).u32(uint32_t(style)).u32(0).u32(uint32_t(family.size()));
    for (char16_t c : family)
        d.u16(c);
    return d.pad();
}
inline Bytes plusStringFormat(uint32_t flags, uint32_t align, uint32_t lineAlign)
{
    PlusData d;
    d.u32(kPlusVersion).u32(flags).u32(0).u32(align).u32(lineAlign).u32(0).u32(0).f(0).u32(0);
    return d.f(0).f(0).f(1).u32(0).u32(0).u32(0);
}
// A raw 32-bit ARGB bitmap of top-down rows.
inline Bytes plusBitmapImage(int w, int h, const std::vector<uint32_t>& argbRows)
{
    PlusData d;
    d.u32(kPlusVersion).u32(1).u32(uint32_t(w)).u32(uint32_t(h)).u32(uint32_t(w * 4)).u32(0x0026200A).u32(0);
    for (uint32_t p : argbRows)
        d.u32(p);
    return d;
}
// A compressed image stream (PNG, JPEG, GIF, BMP) of the size it declares.
inline Bytes plusCompressedImage(const Bytes& stream)
{
    return PlusData().u32(kPlusVersion).u32(1).u32(0).u32(0).u32(0).u32(0).u32(1).bytes(stream).pad();
}
// An enhanced metafile as an image.
inline Bytes plusMetafileImage(const Bytes& emf)
{
    return PlusData().u32(kPlusVersion).u32(2).u32(3).u32(uint32_t(emf.size())).bytes(emf).pad();
}

// An enhanced metafile whose drawing is in EMF+ records; by default it has
// no GDI part. The device is Emf's (10 pixels per millimetre, a frame of
// 100 x 100 pixels) and the EMF+ header gives the same 254 dots per inch,
// so with the default page (pixels) one world unit is one pixel.
class EmfPlus {
public:
    explicit EmfPlus(bool dual = false, uint32_t dpi = 254)
    {
        rec(0x4001, dual ? 1 : 0, PlusData().u32(kPlusVersion).u32(1).u32(dpi).u32(dpi));
    }
    // One record, alone in a comment record of its own.
    EmfPlus& rec(uint16_t type, uint16_t flags, const Bytes& data)
    {
        return comment({record(type, flags, data)});
    }
    // Several records framed as written, in one comment record.
    EmfPlus& comment(const std::vector<Bytes>& records)
    {
        Bytes body;
        put32(body, 0); // data size, patched below
        put32(body, 0x2B464D45);
        for (const Bytes& r : records)
            body.insert(body.end(), r.begin(), r.end());
        patch32(body, 0, uint32_t(body.size() - 4));
        m_emf.raw(70, body);
        return *this;
    }
    static Bytes record(uint16_t type, uint16_t flags, const Bytes& data)
    {
        Bytes r;
        put16(r, type);
        put16(r, flags);
        put32(r, uint32_t(12 + data.size()));
        put32(r, uint32_t(data.size()));
        r.insert(r.end(), data.begin(), data.end());
        return r;
    }
    EmfPlus& object(uint8_t type, uint8_t id, const Bytes& data) { return rec(0x4008, uint16_t(type << 8 | id), data); }
    // An object split over records of at most `chunk` bytes each.
    EmfPlus& continuedObject(uint8_t type, uint8_t id, const Bytes& data, size_t chunk, uint32_t declaredTotal = 0)
    {
        const uint32_t total = declaredTotal ? declaredTotal : uint32_t(data.size());
        for (size_t at = 0; at < data.size(); at += chunk) {
            const size_t n = std::min(chunk, data.size() - at);
            const bool last = at + n == data.size();
            PlusData d;
            d.u32(total).bytes(Bytes(data.begin() + long(at), data.begin() + long(at + n)));
            Bytes body = d;
            if (last)
                body.erase(body.begin(), body.begin() + 4);
            rec(0x4008, uint16_t((last ? 0 : 0x8000) | type << 8 | id), body);
        }
        return *this;
    }
    // GDI records, for dual files and after a GetDC record.
    Emf& gdi() { return m_emf; }
    Bytes bytes() const
    {
        EmfPlus done = *this;
        done.rec(0x4002, 0, {});
        return done.m_emf.bytes();
    }

    // Frequently used records.
    EmfPlus& fillRect(uint32_t argb, float x, float y, float w, float h)
    {
        return rec(0x400A, 0x8000, PlusData().u32(argb).u32(1).rect(x, y, w, h));
    }
    EmfPlus& setWorld(float m11, float m12, float m21, float m22, float dx, float dy)
    {
        return rec(0x402A, 0, PlusData().f(m11).f(m12).f(m21).f(m22).f(dx).f(dy));
    }

private:
    Emf m_emf;
};

} // namespace testbuild
