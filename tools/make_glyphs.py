#!/usr/bin/env python3
"""Writes the drive and folder glyphs of the file controls as XPM files.

The artwork is drawn here as character grids so that it can be reviewed and
changed in a text editor; run this script after editing to refresh
resources/glyphs/. Each glyph is also written at twice the size
(NAME@2x.xpm) for dense screens: drawn from the same grid by an
edge-following pixel-art scaler (scale2x), so that slopes and curves step
at the finer grid instead of showing doubled pixels.

  make_glyphs.py [OUT]     write the glyphs into OUT (default resources/glyphs)
  make_glyphs.py --check   exit 1 when the committed files differ from these
"""
import os
import sys

PALETTE = {
    ".": "None",
    "k": "#000000",
    "g": "#808080",
    "l": "#C0C0C0",
    "w": "#FFFFFF",
    "y": "#FFFF00",
    "o": "#C0A000",
    "r": "#FF0000",
    "n": "#00A000",
    "b": "#0000C0",
    "c": "#00C0C0",
}

GLYPHS = {
    # 16 x 11 drive glyphs
    "FLOPPY": [
        "..kkkkkkkkkkkk..",
        "..kgwwwwwwwwgk..",
        "..kgwwwwwwwwgk..",
        "..kgwkkkkkkwgk..",
        "..kggggggggggk..",
        "..kggggggggggk..",
        "..kgglllllgggk..",
        "..kgglkkllgggk..",
        "..kgglkkllgggk..",
        "..kgglllllgggk..",
        "..kkkkkkkkkkkk..",
    ],
    "HARD": [
        "................",
        "................",
        "..kkkkkkkkkkkk..",
        ".kwwwwwwwwwwwgk.",
        ".kwllllllllllgk.",
        ".kwllllllllnlgk.",
        ".kwllllllllllgk.",
        ".kgggggggggggkk.",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
    ],
    "NETWORK": [
        "....kkkkkkkk....",
        "....kbbbbbbk....",
        "....kbccccbk....",
        "....kbbbbbbk....",
        "....kkkkkkkk....",
        ".......kk.......",
        ".......kk.......",
        "kkkkkkkkkkkkkkkk",
        "..kkkkkkkkkkkk..",
        "..kwllllllllgk..",
        "..kkkkkkkkkkkk..",
    ],
    "CDROM": [
        "......kkkk......",
        "....kkwwllkk....",
        "...kwwwwllllk...",
        "..kwwwwwllllgk..",
        "..kwwwkkkkllgk..",
        "..klllk..kllgk..",
        "..kllllkkllggk..",
        "..kllllllgggk...",
        "...kllllgggk....",
        "....kkggkkk.....",
        "......kkk.......",
    ],
    "RAM": [
        "................",
        "..k.k.k.k.k.k...",
        ".kkkkkkkkkkkkkk.",
        ".knnnnnnnnnnnnk.",
        ".knkkknkkknkkkk.",
        ".knkkknkkknkkkk.",
        ".knnnnnnnnnnnnk.",
        ".kkkkkkkkkkkkkk.",
        "..o.o.o.o.o.o...",
        "..o.o.o.o.o.o...",
        "................",
    ],
    # 16 x 15 folder glyphs
    "CLOSEDFOLDER": [
        "................",
        "................",
        "................",
        "..kkkkk.........",
        ".kyyyyyk........",
        "kyyyyyyykkkkkkk.",
        "kwwwwwwwwwwwwwk.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kwyyyyyyyyyyyok.",
        "kooooooooooooook",
        "kkkkkkkkkkkkkkk.",
        "................",
    ],
    "OPENFOLDER": [
        "................",
        "................",
        "................",
        "..kkkkk.........",
        ".kwwwwwk........",
        "kwyyyyyykkkkkk..",
        "kwyyyyyyyyyyyk..",
        "kwyykkkkkkkkkkkk",
        "kwykyyyyyyyyyyk.",
        "kwkyyyyyyyyyyk..",
        "kwkyyyyyyyyyyk..",
        "kkyyyyyyyyyyk...",
        "kkyyyyyyyyyyk...",
        "kkkkkkkkkkkk....",
        "................",
    ],
    "CURRENTFOLDER": [
        "................",
        "................",
        "................",
        "..kkkkk.........",
        ".kwwwwwk........",
        "kwyyyyyykkkkkk..",
        "kwyyyyyyyyyyyk..",
        "kwyykkkkkkkkkkkk",
        "kwykwwwwwwwwwwk.",
        "kwkwwkkkkkkwwk..",
        "kwkwwwwwwwwwwk..",
        "kkwwkkkkkkwwk...",
        "kkwwwwwwwwwwk...",
        "kkkkkkkkkkkk....",
        "................",
    ],
}

SIZES = {"FLOPPY": (16, 11), "HARD": (16, 11), "NETWORK": (16, 11), "CDROM": (16, 11),
         "RAM": (16, 11), "CLOSEDFOLDER": (16, 15), "OPENFOLDER": (16, 15),
         "CURRENTFOLDER": (16, 15)}


def scale2x(rows):
    """Each cell becomes 2 x 2; a corner takes the colour of the two
    neighbours that meet there when they agree and the opposite two differ,
    which rounds slopes and keeps straight edges straight."""
    h, w = len(rows), len(rows[0])

    def at(x, y):
        return rows[min(max(y, 0), h - 1)][min(max(x, 0), w - 1)]

    out = []
    for y in range(h):
        top, bottom = [], []
        for x in range(w):
            e = at(x, y)
            b, d, f, hh = at(x, y - 1), at(x - 1, y), at(x + 1, y), at(x, y + 1)
            top += [d if d == b and b != f and d != hh else e, f if b == f and b != d and f != hh else e]
            bottom += [d if d == hh and d != b and hh != f else e, f if hh == f and d != hh and b != f else e]
        out += ["".join(top), "".join(bottom)]
    return out


def xpm_text(name, rows):
    used = sorted({ch for row in rows for ch in row})
    lines = [f'"{len(rows[0])} {len(rows)} {len(used)} 1",']
    lines += [f'"{ch} c {PALETTE[ch]}",' for ch in used]
    lines += [f'"{row}",' for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    ident = name.lower().replace("@", "_")
    return "/* XPM */\n" + f"static const char *{ident}[] = {{\n" + "\n".join(lines) + "\n};\n"


def outputs():
    for name, rows in GLYPHS.items():
        w, h = SIZES[name]
        assert len(rows) == h and all(len(r) == w for r in rows), name
        yield name + ".xpm", xpm_text(name, rows)
        yield name + "@2x.xpm", xpm_text(name + "@2x", scale2x(rows))


def main():
    default = os.path.join(os.path.dirname(__file__), "..", "resources", "glyphs")
    if sys.argv[1:2] == ["--check"]:
        stale = []
        for file, text in outputs():
            try:
                with open(os.path.join(default, file), encoding="ascii") as f:
                    if f.read() != text:
                        stale.append(file)
            except OSError:
                stale.append(file)
        if stale:
            print("glyphs differ from make_glyphs.py:", " ".join(stale))
            return 1
        return 0
    out = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(out, exist_ok=True)
    for file, text in outputs():
        with open(os.path.join(out, file), "w", encoding="ascii") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
