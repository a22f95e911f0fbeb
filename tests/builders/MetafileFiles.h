#pragma once
// Enhanced metafiles and Windows metafiles (behind a placeable header)
// written record by record, for tests and the fuzzers' seeds.
#include "BitmapFiles.h"
#include "LittleEndian.h"
#include <cstdlib>
#include <initializer_list>

namespace testbuild {

inline uint32_t rgb(int r, int g, int b) { return uint32_t(r | (g << 8) | (b << 16)); }

// The placeable header's checksum: the ten 16-bit words before it XORed.
inline uint16_t placeableChecksum(const uint8_t* header)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= get16(header + i);
    return sum;
}

// Enhanced metafile on a reference device of 10 pixels per millimetre; the
// default frame is 100 x 100 device pixels, so playing into a 100 x 100
// image maps one logical unit (MM_TEXT) onto one pixel.
class Emf {
public:
    explicit Emf(int frameW01mm = 1000, int frameH01mm = 1000, int deviceCx = 1000, int deviceCy = 1000,
                 int mmCx = 100, int mmCy = 100)
    {
        rec(1, {0, 0, 99, 99, 0, 0, frameW01mm, frameH01mm, 0x464D4520, 0x10000, 0, 0, 0, 0, 0, 0,
                deviceCx, deviceCy, mmCx, mmCy});
    }
    Emf& rec(uint32_t type, std::initializer_list<int64_t> fields)
    {
        put32(m_b, type);
        put32(m_b, uint32_t(8 + 4 * fields.size()));
        for (int64_t f : fields)
            put32(m_b, uint32_t(f));
        return *this;
    }
    // A record whose body is given as bytes (padded to four).
    Emf& raw(uint32_t type, Bytes body)
    {
        while (body.size() % 4)
            body.push_back(0);
        put32(m_b, type);
        put32(m_b, uint32_t(8 + body.size()));
        m_b.insert(m_b.end(), body.begin(), body.end());
        return *this;
    }
    // The records so far, an end record, and the file size in the header.
    Bytes bytes() const
    {
        Bytes out = m_b;
        for (uint32_t v : {14u, 20u, 0u, 16u, 20u})
            put32(out, v);
        patch32(out, 48, uint32_t(out.size()));
        return out;
    }

    // Frequently used records.
    Emf& solidBrush(uint32_t index, uint32_t color) { return rec(39, {index, 0, color, 0}); }
    Emf& select(uint32_t index) { return rec(37, {index}); }
    Emf& nullPen() { return select(0x80000008); }
    Emf& rectangle(int l, int t, int r, int b) { return rec(43, {l, t, r, b}); }

private:
    Bytes m_b;
};

// Windows metafile behind a placeable header.
class Wmf {
public:
    Wmf(int left, int top, int right, int bottom, int inch, bool placeable = true, bool goodChecksum = true)
    {
        if (placeable) {
            put32(m_b, 0x9AC6CDD7u);
            put16(m_b, 0);
            for (int v : {left, top, right, bottom})
                put16(m_b, uint16_t(int16_t(v)));
            put16(m_b, uint16_t(inch));
            put32(m_b, 0);
            const uint16_t sum = placeableChecksum(m_b.data());
            put16(m_b, goodChecksum ? sum : uint16_t(sum ^ 1));
        }
        m_headerAt = m_b.size();
        put16(m_b, 1);     // in memory
        put16(m_b, 9);     // header words
        put16(m_b, 0x300); // version
        put32(m_b, 0);     // file words, set by bytes()
        put16(m_b, 0);     // objects
        put32(m_b, 0);     // largest record, set by bytes()
        put16(m_b, 0);
    }
    // Parameters as 16-bit words, in file order.
    Wmf& rec(uint16_t func, std::initializer_list<int> words)
    {
        Bytes body;
        for (int w : words)
            put16(body, uint16_t(w));
        return recBytes(func, body);
    }
    Wmf& recBytes(uint16_t func, const Bytes& body)
    {
        const uint32_t words = uint32_t(3 + (body.size() + 1) / 2);
        m_largest = std::max(m_largest, words);
        put32(m_b, words);
        put16(m_b, func);
        m_b.insert(m_b.end(), body.begin(), body.end());
        if (body.size() % 2)
            m_b.push_back(0);
        return *this;
    }
    // The records so far and an end record, with the header's sizes filled in.
    Bytes bytes() const
    {
        Bytes out = m_b;
        put32(out, 3);
        put16(out, 0);
        patch32(out, m_headerAt + 6, uint32_t((out.size() - m_headerAt) / 2));
        patch32(out, m_headerAt + 12, std::max(m_largest, 3u));
        return out;
    }
    // Frequently used records.
    Wmf& brush(uint32_t color) { return rec(0x02FC, {0, int(color & 0xFFFF), int(color >> 16), 0}); }
    Wmf& window(int x, int y, int w, int h) { return rec(0x020B, {y, x}).rec(0x020C, {h, w}); }

private:
    Bytes m_b;
    size_t m_headerAt = 0;
    uint32_t m_largest = 0;
};

// A 24-bit bottom-up DIB (header + bits) of the given top-down rows (0xRRGGBB).
inline Bytes dib24(int w, int h, const std::vector<uint32_t>& topDownRgb)
{
    return buildDib(rgb24(w, h, [&](int x, int y) { return topDownRgb[size_t(y * w + x)]; }));
}

// A device-independent bitmap as a record carries it: the header block
// (header, masks, colour table) and the pixel bytes apart.
struct DibParts {
    std::vector<uint8_t> header, bits;
    int width = 0, height = 0; // the source rectangle
};

// Header fields a test sets; the table holds 0xRRGGBB colours, or 16-bit
// palette indices when `indices` is set; masks go after a 40-byte header.
struct DibShape {
    int width = 2, height = 2; // negative height: top-down
    int bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    std::vector<uint32_t> table;
    bool indices = false;
    std::vector<uint32_t> masks;
};

inline DibShape dibShape(int bits, std::vector<uint32_t> table = {}, uint32_t compression = 0,
                         std::vector<uint32_t> masks = {})
{
    DibShape s;
    s.bits = bits;
    s.table = std::move(table);
    s.compression = compression;
    s.masks = std::move(masks);
    return s;
}

inline DibParts dibParts(const DibShape& s, std::vector<uint8_t> bits)
{
    DibParts d;
    auto& h = d.header;
    put32(h, s.headerSize);
    if (s.headerSize == 12) {
        put16(h, uint16_t(s.width));
        put16(h, uint16_t(s.height));
        put16(h, 1);
        put16(h, uint16_t(s.bits));
    } else {
        put32(h, uint32_t(s.width));
        put32(h, uint32_t(s.height));
        put16(h, 1);
        put16(h, uint16_t(s.bits));
        put32(h, s.compression);
        put32(h, uint32_t(bits.size()));
        put32(h, 0);
        put32(h, 0);
        put32(h, uint32_t(s.table.size()));
        put32(h, 0);
        h.resize(s.headerSize, 0);
        for (uint32_t m : s.masks)
            put32(h, m);
    }
    for (uint32_t c : s.table) {
        if (s.indices) {
            put16(h, uint16_t(c));
            continue;
        }
        h.push_back(uint8_t(c));
        h.push_back(uint8_t(c >> 8));
        h.push_back(uint8_t(c >> 16));
        if (s.headerSize != 12)
            h.push_back(0);
    }
    d.bits = std::move(bits);
    d.width = s.width;
    d.height = std::abs(s.height);
    return d;
}

// StretchDIBits of the whole bitmap onto logical (0, 0, 100, 100).
inline Emf& stretchDib(Emf& e, const DibParts& d, uint32_t usage = 0)
{
    std::vector<uint8_t> body;
    for (int v : {0, 0, 99, 99, 0, 0, 0, 0, d.width, d.height, 80, int(d.header.size()), 80 + int(d.header.size()),
                      int(d.bits.size()), int(usage), 0x00CC0020, 100, 100})
        put32(body, uint32_t(v));
    body.insert(body.end(), d.header.begin(), d.header.end());
    body.insert(body.end(), d.bits.begin(), d.bits.end());
    return e.raw(81, body);
}

} // namespace testbuild
