#pragma once
// Small enhanced metafiles drawn in EMF+ records, together touching every
// object kind, drawing record and state record the player reads: for the
// robustness sweep and as the EMF+ fuzzer's seeds.
#include "EmfPlusFiles.h"

namespace testbuild {

namespace plussample {

// A path of 16-bit points whose types are run-length coded.
inline Bytes compressedRlePath()
{
    PlusData d;
    d.u32(kPlusVersion).u32(4).u32(0x4000 | 0x1000);
    for (int v : {10, 10, 40, 10, 40, 40, 10, 40})
        d.u16(uint32_t(v));
    d.u8(1).u8(0).u8(3).u8(0x81); // one start, three lines, the last closing the figure
    return d.pad();
}

// A region: a rectangle united with a path, less a smaller rectangle.
inline Bytes combinedRegion()
{
    const Bytes path = plusPath({{50, 50}, {90, 50}, {70, 90}});
    PlusData d;
    d.u32(kPlusVersion).u32(4);
    d.u32(4);                                          // exclude
    d.u32(2);                                          //   union
    d.u32(0x10000000).rect(0, 0, 40, 40);              //     rectangle
    d.u32(0x10000001).u32(uint32_t(path.size())).bytes(path); // path
    d.u32(0x10000000).rect(10, 10, 5, 5);              //   rectangle
    return d;
}

inline Bytes pathGradient()
{
    PlusData d;
    d.u32(kPlusVersion).u32(3).u32(0x04).u32(0).u32(0xFFFFFFFF).f(50).f(50).u32(2).u32(0xFF0000FF).u32(0xFF00FF00);
    d.u32(4).f(10).f(10).f(90).f(10).f(90).f(90).f(10).f(90);
    d.u32(3).f(0).f(0.5f).f(1).u32(0xFF000000).u32(0xFF808080).u32(0xFFFFFFFF);
    return d;
}

// A path gradient bounded by a path, a colour for each of its points, with
// blend factors.
inline Bytes pointColouredPathGradient()
{
    const Bytes boundary = plusPath({{10, 60}, {50, 55}, {90, 60}, {70, 95}, {30, 95}});
    PlusData d;
    d.u32(kPlusVersion).u32(3).u32(0x01 | 0x08).u32(0).u32(0xFF000000).f(50).f(75);
    d.u32(5).u32(0xFFFF0000).u32(0xFF00FF00).u32(0xFF0000FF).u32(0xFFFFFF00).u32(0xFF00FFFF);
    d.u32(uint32_t(boundary.size())).bytes(boundary);
    d.u32(3).f(0).f(0.5f).f(1).f(0).f(0.7f).f(1);
    return d;
}

// A placeable Windows metafile as an image object, stored as writers store
// it: the placeable header padded to 24 bytes, the size counting the
// metafile without it.
inline Bytes paddedPlaceableImage()
{
    Wmf w(0, 0, 100, 100, 96);
    w.window(0, 0, 100, 100);
    w.brush(0x0000FF).rec(0x012D, {0}).rec(0x041B, {90, 90, 10, 10});
    const Bytes wmf = w.bytes();
    Bytes padded(wmf.begin(), wmf.begin() + 22);
    padded.insert(padded.end(), {0, 0});
    padded.insert(padded.end(), wmf.begin() + 22, wmf.end());
    return PlusData().u32(kPlusVersion).u32(2).u32(2).u32(uint32_t(wmf.size() - 22)).bytes(padded).pad();
}

inline Bytes blendedGradient()
{
    Bytes g = plusLinearGradient(0, 0, 50, 10, 0xFFFF0000, 0xFF0000FF, 1);
    patch32(g, 8, 0x08 | 0x02); // blend factors and a transform
    PlusData more;
    more.f(1).f(0.2f).f(0).f(1).f(0).f(0);
    more.u32(3).f(0).f(0.3f).f(1).f(0).f(0.8f).f(1);
    g.insert(g.end(), more.get().begin(), more.get().end());
    return g;
}

// Pen with round joins, a custom dash, a compound line and an adjustable arrow at its end.
inline Bytes fancyPen()
{
    PlusData cap;
    cap.u32(kPlusVersion).u32(1).f(3).f(3).f(1).u32(1).u32(0).u32(0).u32(0).f(10).f(1).f(0).f(0).f(0).f(0);
    PlusData extra;
    extra.u32(2).u32(0xFF).u32(2); // start cap round, end cap custom, round join
    extra.u32(5).u32(4).f(2).f(1).f(1).f(1); // custom dash of four entries
    extra.u32(4).f(0).f(0.3f).f(0.7f).f(1); // compound line
    extra.u32(uint32_t(cap.get().size())).bytes(cap);
    return plusPen(6, 0xFF008000, 0x02 | 0x04 | 0x08 | 0x20 | 0x100 | 0x400 | 0x1000, extra);
}

inline Bytes indexedBitmap()
{
    PlusData d;
    d.u32(kPlusVersion).u32(1).u32(3).u32(2).u32(4).u32(0x00030803).u32(0);
    d.u32(0).u32(3).u32(0xFFFF0000).u32(0xFF00FF00).u32(0xFF0000FF);
    d.u8(0).u8(1).u8(2).u8(0).u8(2).u8(1).u8(0).u8(0);
    return d;
}

inline Bytes textureBrush()
{
    PlusData d;
    d.u32(kPlusVersion).u32(2).u32(0).u32(3);
    return d.bytes(indexedBitmap());
}

} // namespace plussample

inline std::vector<std::pair<std::string, Bytes>> sampleEmfPlusFiles()
{
    using namespace plussample;
    std::vector<std::pair<std::string, Bytes>> out;
    {
        EmfPlus e;
        e.rec(0x401E, 0x09, {}); // anti-aliasing on
        e.object(1, 0, plusSolidBrush(0xFF800000));
        e.object(1, 1, plusHatchBrush(5, 0xFF000080, 0x80FFFF00));
        e.object(1, 2, blendedGradient());
        e.object(1, 3, pathGradient());
        e.object(1, 4, textureBrush());
        e.object(2, 5, fancyPen());
        e.object(2, 6, plusPen(0, 0xFF000000, 0x20, PlusData().u32(3)));
        e.object(3, 7, compressedRlePath());
        e.rec(0x400A, 0, PlusData().u32(0).u32(1).rect(0, 0, 20, 20));
        e.rec(0x400C, 1, PlusData().u32(1).u32(3).f(20).f(0).f(60).f(0).f(40).f(30));
        e.rec(0x400E, 0x4000 | 2, PlusData().u32(2).u16(60).u16(0).u16(40).u16(20));
        e.rec(0x4010, 3, PlusData().u32(3).f(30).f(200).rect(0, 50, 50, 50));
        e.rec(0x4014, 7, PlusData().u32(4));
        e.rec(0x4016, 0x8000 | 0x2000, PlusData().u32(0x8000FF00).f(0.5f).u32(3).f(60).f(60).f(90).f(70).f(70).f(95));
        e.rec(0x400D, 0x2000 | 0x0800 | 5, PlusData().u32(3).u8(10).u8(80).u8(40).u8(0).u8(0x7F).u8(0x7F).pad());
        e.rec(0x400B, 6, PlusData().u32(1).rect(5, 5, 90, 90));
        e.rec(0x400F, 5, PlusData().rect(20, 20, 30, 20));
        e.rec(0x4011, 6, PlusData().f(0).f(270).rect(50, 20, 30, 30));
        e.rec(0x4012, 5, PlusData().f(90).f(-180).rect(10, 60, 30, 30));
        e.rec(0x4015, 7, PlusData().u32(5));
        e.rec(0x4017, 6, PlusData().f(1).u32(3).f(10).f(10).f(50).f(30).f(20).f(60));
        e.rec(0x4018, 5, PlusData().f(0.3f).u32(1).u32(1).u32(3).f(0).f(90).f(50).f(70).f(100).f(90));
        e.rec(0x4019, 6, PlusData().u32(4).f(0).f(0).f(30).f(90).f(60).f(-20).f(100).f(50));
        e.object(1, 8, pointColouredPathGradient());
        e.rec(0x400E, 8, PlusData().u32(8).rect(5, 50, 90, 50));
        out.emplace_back("emfplus-shapes.emf", e.bytes());
    }
    {
        EmfPlus e;
        e.object(4, 1, combinedRegion());
        e.object(3, 2, plusPath({{0, 0}, {100, 100}, {0, 100}}));
        e.rec(0x4030, 6, PlusData().f(0.5f)); // half millimetres
        e.rec(0x4025, 0, PlusData().u32(1));
        e.rec(0x4034, 0x0100 | 1, {});
        e.rec(0x4033, 0x0300 | 2, {});
        e.rec(0x4035, 0, PlusData().f(2).f(3));
        e.rec(0x402D, 0, PlusData().f(5).f(5));
        e.rec(0x402F, 0x2000, PlusData().f(30));
        e.rec(0x402E, 0, PlusData().f(1.5f).f(0.5f));
        e.rec(0x402C, 0x2000, PlusData().f(1).f(0.2f).f(0).f(1).f(0).f(0));
        e.fillRect(0xFF0080FF, 0, 0, 20, 20);
        e.rec(0x4027, 0x0002, PlusData().rect(10, 10, 10, 10).rect(0, 0, 100, 100).u32(2));
        e.rec(0x4032, 0x0400, PlusData().rect(0, 0, 50, 50));
        e.fillRect(0xFFFF8000, 0, 0, 100, 100);
        e.rec(0x4029, 0, PlusData().u32(2));
        e.rec(0x4028, 0, PlusData().u32(3));
        e.rec(0x4023, 1, {});
        e.rec(0x4009, 0, PlusData().u32(0x40FFFFFF));
        e.rec(0x4029, 0, PlusData().u32(3));
        e.rec(0x4026, 0, PlusData().u32(1));
        e.rec(0x4031, 0, {});
        e.rec(0x402B, 0, {});
        e.rec(0x4013, 0x8000 | 1, PlusData().u32(0xFF00FFFF));
        // Coordinates in the billions, scaled down onto the picture.
        e.setWorld(1e-8f, 0, 0, 1e-8f, 0, 0);
        e.rec(0x4032, 0x0100, PlusData().rect(1e9f, 1e9f, 8e9f, 8e9f));
        e.fillRect(0xFF00C000, 2e9f, 2e9f, 6e9f, 6e9f);
        out.emplace_back("emfplus-state.emf", e.bytes());
    }
    {
        Emf inner;
        inner.solidBrush(1, rgb(0, 128, 0)).select(1).rectangle(0, 0, 80, 80);
        EmfPlus e;
        e.object(5, 1, indexedBitmap());
        e.object(5, 2, plusMetafileImage(inner.bytes()));
        e.object(5, 6, paddedPlaceableImage());
        e.rec(0x401A, 6, PlusData().u32(0xFFFFFFFF).u32(2).rect(0, 0, 100, 100).rect(60, 0, 40, 40));
        e.object(8, 3, PlusData().u32(kPlusVersion).u32(0).u32(0).u32(0).u32(0).u32(0));
        e.object(6, 4, plusFont(12, 3, u"Times New Roman", 1 | 2));
        e.object(7, 5, plusStringFormat(0x1000, 2, 1));
        e.rec(0x401A, 1, PlusData().u32(3).u32(2).rect(0, 0, 3, 2).rect(0, 0, 30, 20));
        e.rec(0x401B, 0x4000 | 2, PlusData().u32(0xFFFFFFFF).u32(2).rect(0, 0, 100, 100).u32(3).u16(40).u16(0).u16(90).u16(10).u16(30).u16(50));
        PlusData s;
        s.u32(0xFF000000).u32(5).u32(5).rect(0, 50, 100, 40);
        for (char16_t ch : std::u16string(u"Text!"))
            s.u16(ch);
        e.rec(0x401C, 0x8000 | 4, s.pad());
        PlusData g;
        g.u32(0xFF0000FF).u32(5).u32(1).u32(3).u16('A').u16('b').u16('c');
        g.f(10).f(95).f(0).f(0).f(0).f(0).f(1).f(0).f(0.3f).f(1).f(0).f(0);
        e.rec(0x4036, 0x8000 | 4, g);
        PlusData glyphs;
        glyphs.u32(0xFF0000FF).u32(0).u32(0).u32(2).u16(36).u16(37).f(60).f(95).f(70).f(95);
        e.rec(0x4036, 0x8000 | 4, glyphs);
        out.emplace_back("emfplus-images-text.emf", e.bytes());
    }
    {
        EmfPlus e(true);
        e.gdi().solidBrush(1, rgb(0, 0, 255)).select(1).rectangle(0, 0, 50, 50);
        e.continuedObject(3, 1, plusPath({{50, 50}, {100, 50}, {100, 100}, {50, 100}, {75, 60}}), 12);
        e.rec(0x4014, 0x8000 | 1, PlusData().u32(0xFFFF0000));
        e.rec(0x4004, 0, {});
        e.gdi().solidBrush(2, rgb(0, 255, 0)).select(2).rectangle(0, 50, 50, 100);
        e.fillRect(0xFF000000, 90, 0, 10, 10);
        out.emplace_back("emfplus-dual-getdc.emf", e.bytes());
    }
    return out;
}

// The EMF+ records of an enhanced metafile, taken out of its comment
// records and laid end to end.
inline Bytes emfPlusRecordsOf(const Bytes& emf)
{
    Bytes out;
    for (size_t off = 0; off + 8 <= emf.size();) {
        const uint32_t type = get32(emf.data() + off), size = get32(emf.data() + off + 4);
        if (size < 8 || size > emf.size() - off)
            break;
        if (type == 70 && size >= 16 && get32(emf.data() + off + 12) == 0x2B464D45)
            out.insert(out.end(), emf.begin() + long(off) + 16, emf.begin() + long(off + size));
        off += size;
    }
    return out;
}

} // namespace testbuild
