/*
 * Builds five pictures in memory, three enhanced metafiles and then two older-format ones, and
 * returns each paired with a file name. The three helpers lay out variable-length record bodies
 * that are handed to raw() as they stand: a stretched blit carrying a DIB, a text record with
 * optional per-character advances, and a font record padded to a fixed size. sampleMetafiles()
 * chains record calls on the Emf and Wmf builders, so records appear in call order, and select()
 * calls use object indices that earlier records created. One 2 x 2 DIB is built once and reused by
 * blits and brushes in several pictures.
 */
#pragma once
// Pictures touching most record families in both forms: the robustness
// sweeps mutate them and the fuzzers start from them.
#include "MetafileFiles.h"
#include <string>
#include <utility>

namespace testbuild {

// Lays out 18 fixed 32-bit words and then the DIB itself. The word computed as dib.size() - 40 is
// the DIB's length past a 40-byte header, and 80 + 40 = 120, so the two offsets place the bits
// directly after that header.
inline Bytes stretchDibBody(const Bytes& dib)
{
    Bytes body;
    for (int v : {0, 0, 99, 99, 0, 0, 0, 0, 2, 2, 80, 40, 120, int(dib.size()) - 40, 0, 0x00CC0020, 100, 100})
        put32(body, uint32_t(v));
    body.insert(body.end(), dib.begin(), dib.end());
    return body;
}

// s is written as UTF-16 units. With withDx the body ends in one advance per unit; without it the
// advance offset stays 0 and no table follows.
inline Bytes textBody(int x, int y, const std::u16string& s, bool withDx)
{
    Bytes body;
    // The advance table starts after the string, rounded up to whole 32-bit words. For u"AB", 2
    // units are 4 bytes, so dxAt is 76 + 4 = 80; for three units, 6 bytes round up to 8 and dxAt
    // is 84.
    int dxAt = withDx ? int(76 + (s.size() * 2 + 3) / 4 * 4) : 0;
    // The 76 here is the offset the string is written at, which dxAt builds on; int(s.size())
    // counts UTF-16 units, not bytes.
    for (int v : {0, 0, 0, 0, 1, 0, 0, x, y, int(s.size()), 76, 0x4, 0, 0, 60, 60, dxAt})
        put32(body, uint32_t(v));
    for (char16_t c : s)
        put16(body, c);
    // Pads the string to a 4-byte boundary so the advances begin exactly at dxAt; a string of one
    // unit (2 bytes) gets 2 zero bytes.
    while (body.size() % 4)
        body.push_back(0);
    // Every character gets the same advance of 9.
    if (withDx)
        for (size_t i = 0; i < s.size(); ++i)
            put32(body, 9);
    return body;
}

// Six words, four single bytes and one zero word take 32 bytes, and the face name follows.
inline Bytes fontBody(uint32_t index, int height, int escapement, const std::u16string& face)
{
    Bytes body;
    // escapement is written twice, into the fourth and fifth words.
    for (int v : {int(index), height, 0, escapement, escapement, 700})
        put32(body, uint32_t(v));
    body.push_back(1), body.push_back(1), body.push_back(0), body.push_back(0);
    put32(body, 0);
    for (char16_t c : face)
        put16(body, c);
    // Pads with zeros to 96 bytes, which leaves 64 bytes for the name: up to 31 units still end in
    // a zero unit, and "Times New Roman" takes 30 bytes, ending at byte 62. A longer name is cut
    // off at 96.
    body.resize(4 + 92, 0);
    return body;
}

inline std::vector<std::pair<std::string, Bytes>> sampleMetafiles()
{
    std::vector<std::pair<std::string, Bytes>> out;
    // A 2 x 2, 24-bit DIB that is shared by the blit, the pattern brush and both older-format
    // pictures below.
    const Bytes dib = dib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    {
        Emf e;
        // The brush is created under index 1 and selected right away. The record after it has 2 as
        // its first value, and select(2) picks that index.
        e.solidBrush(1, rgb(255, 0, 0)).select(1).rec(38, {2, 0, 3, 0, rgb(0, 0, 255)}).select(2);
        e.rec(17, {8}).rec(9, {200, 200}).rec(11, {100, 100}).rec(33, {});
        e.rectangle(10, 10, 150, 150).rec(42, {20, 20, 120, 120}).rec(45, {0, 0, 100, 100, 0, 50, 100, 50});
        e.rec(44, {5, 5, 60, 60, 10, 10}).rec(47, {0, 0, 80, 80, 80, 40, 40, 0}).rec(46, {0, 0, 80, 80, 0, 40, 40, 80});
        // Each word past the fifth packs two 16-bit values, low half first: 100 | (10 << 16) holds
        // 100 and 10. The 3 before them matches the three packed words.
        e.rec(86, {0, 0, 0, 0, 3, 10 | (10 << 16), 100 | (10 << 16), 50 | (100 << 16)});
        e.rec(91, {0, 0, 0, 0, 2, 6, 3, 3, 0, 0 | (10 << 16), 10, 5 | (5 << 16), 20, 30, 40 | (30 << 16)});
        // 60 << 16 packs 0 in the low half and 60 in the high half.
        e.rec(59, {}).rec(27, {0, 0}).rec(54, {50, 50}).rec(88, {0, 0, 0, 0, 3, 60, 60 << 16, 70 | (70 << 16)});
        e.rec(61, {}).rec(60, {}).rec(63, {0, 0, 0, 0});
        e.rec(30, {0, 0, 80, 80}).rec(34, {-1});
        e.raw(81, stretchDibBody(dib));
        // The font record gets index 3 and is selected before the text record that draws with it.
        e.raw(82, fontBody(3, -12, 300, u"Times New Roman")).select(3).rec(22, {6 | 24}).rec(25, {rgb(0, 255, 0)});
        e.raw(84, textBody(10, 10, u"AB", true));
        out.emplace_back("emf-shapes-text-bitmap.emf", e.bytes());
    }
    {
        Emf e;
        // The four floats 0.8, 0.6, -0.6 and 0.8 form a rotation matrix (0.8² + 0.6² = 1), and the
        // last two words give zero offsets.
        e.rec(17, {2}).rec(35, {floatBits(0.8f), floatBits(0.6f), floatBits(-0.6f), floatBits(0.8f), 0, 0});
        e.rec(39, {1, 2, rgb(0, 0, 0), 3}).select(1).rec(18, {2}).rectangle(0, 0, 500, -500);
        e.rec(95, {2, 0, 0, 0, 0, 0x10000 | 0x200 | 0x1000 | 7, 12, 0, rgb(255, 0, 0), 0, 2, 20, 10}).select(2);
        e.rec(2, {0, 0, 0, 0, 4, 0, 0, 100, -300, 200, 300, 400, 0});
        // The 16 words after the two leading words make 64 bytes, which is the first word's value.
        // The last eight of them are two boxes, 0,0,40,40 and 50,50,90,90, inside 0,0,100,100, and
        // 32 is the byte size of those two boxes.
        Bytes rgn;
        put32(rgn, 64);
        put32(rgn, 2);
        for (int v : {32, 1, 2, 32, 0, 0, 100, 100, 0, 0, 40, 40, 50, 50, 90, 90})
            put32(rgn, uint32_t(v));
        // Record 75 appears twice: once with the raw region body and once with two plain words.
        e.raw(75, rgn).rec(26, {5, 5}).rec(28, {}).rec(75, {0, 5});
        e.rec(56, {0, 0, 0, 0, 3, 0, 0, 10, -10, 20, 0, 6 | (2 << 8) | (3 << 16)});
        e.rec(36, {floatBits(1), 0, 0, floatBits(1), floatBits(5), floatBits(5), 3}).rec(41, {50, -50, 30, 0, floatBits(270)});
        e.rec(118, {0, 0, 0, 0, 2, 1, 0, 0, 0, 0xFF00, 0, 0xFF000000, 100, -100, 0, 0xFF00, 0, 0, 1});
        Bytes brush;
        for (int v : {4, 0, 24, 40, 64, int(dib.size()) - 40})
            put32(brush, uint32_t(v));
        brush.insert(brush.end(), dib.begin(), dib.end());
        // The brush takes index 4 and is selected before the record that follows. Its offsets 24
        // and 64 are 40 apart, the size of the DIB's header.
        e.raw(94, brush).select(4).rec(76, {0, 0, 0, 0, 0, 0, 50, -50, 0x00F00021, 0, 0, floatBits(1), 0, 0,
                                            floatBits(1), 0, 0, 0, 0, 0, 0, 0, 0});
        out.emplace_back("emf-mapping-regions-pens.emf", e.bytes());
    }
    {
        // Blits of every depth and compression, an alpha blend, palette
        // indices and a monochrome brush.
        const std::vector<uint32_t> rgbw = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        Emf e;
        // Each call adds one blit. The depths run 8, 4, 1, 16 and 32, and the third argument of
        // dibShape varies with them; the last two calls supply colour masks in place of a palette.
        stretchDib(e, dibParts(dibShape(8, rgbw, 1, {}), {1, 2, 1, 3, 0, 0, 0, 2, 1, 0, 1, 0, 0, 1}));
        stretchDib(e, dibParts(dibShape(4, rgbw, 2, {}), {0, 2, 1, 0, 1, 0x33, 0, 0, 0, 3, 0x01, 0x20, 0, 1}));
        stretchDib(e, dibParts(dibShape(1, {0, 0xFFFFFF}, 0, {}), {0x80, 0, 0, 0, 0x40, 0, 0, 0}));
        stretchDib(e, dibParts(dibShape(16, {}, 3, {0xF800, 0x07E0, 0x001F}), {0, 0xF8, 0xE0, 0x07, 0, 0, 0x1F, 0, 0xFF, 0xFF, 0, 0}));
        stretchDib(e, dibParts(dibShape(32, {}, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                               {0, 0, 0xFF, 0x80, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0, 0x40, 0xFF, 0xFF, 0xFF, 0}));
        DibShape indices = dibShape(8, {0, 1, 2, 3}, 0, {});
        // Marks the palette as a list of indices; the blit built from this shape is the only one
        // given the extra argument 1.
        indices.indices = true;
        stretchDib(e, dibParts(indices, {0, 1, 0, 0, 2, 3, 0, 0}), 1);
        const DibParts argb = dibParts(dibShape(32, {}, 0, {}), {0, 0, 0x80, 0x80, 0, 0x40, 0, 0x40, 0x20, 0, 0, 0x20, 0, 0, 0, 0});
        std::vector<uint8_t> blend;
        // The header offset 108 plus the header's size gives the bits offset, so the DIB header
        // and its bits sit back to back after the 25 fixed words. They are appended below in that
        // same order.
        for (int v : {0, 0, 99, 99, 0, 0, 100, 100, 0x01FF0000, 0, 0, int(floatBits(1)), 0, 0, int(floatBits(1)), 0, 0,
                      0, 0, 108, int(argb.header.size()), 108 + int(argb.header.size()), int(argb.bits.size()), 2, 2})
            put32(blend, uint32_t(v));
        blend.insert(blend.end(), argb.header.begin(), argb.header.end());
        blend.insert(blend.end(), argb.bits.begin(), argb.bits.end());
        e.raw(114, blend);
        const DibParts mono = dibParts(dibShape(1, {0, 0xFFFFFF}, 0, {}), {0xAA, 0, 0, 0, 0x55, 0, 0, 0});
        std::vector<uint8_t> brush;
        // The same layout as the blend: the bits offset is 32 plus the header's size, so the bits
        // directly follow the header.
        for (int v : {5, 0, 32, int(mono.header.size()), 32 + int(mono.header.size()), int(mono.bits.size())})
            put32(brush, uint32_t(v));
        brush.insert(brush.end(), mono.header.begin(), mono.header.end());
        brush.insert(brush.end(), mono.bits.begin(), mono.bits.end());
        // The monochrome brush takes index 5 and is selected before the rectangle it fills.
        e.raw(93, brush).select(5).rectangle(10, 10, 90, 90);
        out.emplace_back("emf-bitmaps-every-kind.emf", e.bytes());
    }
    {
        Wmf w(0, 0, 100, 100, 1440);
        w.window(0, 0, 100, 100).brush(rgb(0, 255, 0)).rec(0x012D, {0}).rec(0x041B, {60, 60, 10, 10});
        w.rec(0x06FF, {0, 6, 0, 0, 0, 1, 1, 0, 0, 50, 50, 2, 0, 50, 0, 50, 2}).rec(0x012C, {1});
        w.rec(0x0538, {2, 3, 3, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30});
        // 'A' | ('B' << 8) packs two characters into one value, low byte first, and the 2 before
        // it matches those two characters.
        w.rec(0x0A32, {10, 10, 2, 0, 'A' | ('B' << 8), 5, 5});
        // The first four bytes are 0x00CC0020 stored low byte first, the same value the enhanced
        // blit above carries. The shared DIB follows 20 bytes of fixed fields.
        Bytes wdib = {0x20, 0x00, 0xCC, 0x00, 2, 0, 2, 0, 0, 0, 0, 0, 20, 0, 20, 0, 0, 0, 0, 0};
        wdib.insert(wdib.end(), dib.begin(), dib.end());
        w.recBytes(0x0B41, wdib);
        out.emplace_back("wmf-region-text-dib.wmf", w.bytes());
    }
    {
        Wmf w(-50, -50, 50, 50, 0);
        w.window(-50, -50, 100, 100).rec(0x02FA, {1, 2, 0, 0xFF, 0}).rec(0x012D, {0});
        // The face name "Arial" is packed two characters per value, low byte first. The last value
        // holds 'l' and a zero high byte, which ends the name.
        w.rec(0x02FB, {-12, 0, 900, 900, 700, 0x0101, 0, 0, 0, 'A' | ('r' << 8), 'i' | ('a' << 8), 'l'});
        w.rec(0x012D, {1}).rec(0x012E, {6}).rec(0x0521, {2, 'H' | ('i' << 8), 0, 0});
        w.rec(0x001E, {}).rec(0x0817, {0, 40, 0, -40, 40, 40, -40, -40}).rec(0x0830, {0, 40, 0, -40, 30, 30, -30, -30});
        w.rec(0x0127, {-1}).rec(0x0214, {-40, -40}).rec(0x0213, {40, 40}).rec(0x0325, {3, 0, 0, 10, 10, 20, 0});
        w.rec(0x061D, {0x0021, 0x00F0, 10, 10, 0, 0}).rec(0x01F0, {0}).rec(0x02FC, {2, 0xFF, 0, 3});
        w.rec(0x012D, {0}).rec(0x0418, {20, 20, -20, -20}).rec(0x061C, {5, 5, 45, 45, 25, 25});
        // Four zero bytes come ahead of the shared DIB.
        Bytes brush = {0, 0, 0, 0};
        brush.insert(brush.end(), dib.begin(), dib.end());
        w.recBytes(0x0142, brush).rec(0x012D, {2}).rec(0x0416, {30, 30, -30, -30}).rec(0x041B, {40, 40, -40, -40});
        out.emplace_back("wmf-objects-text-arcs.wmf", w.bytes());
    }
    // The names end in .emf or .wmf by kind, and the pictures come back in the order they were
    // built.
    return out;
}

} // namespace testbuild
