#!/usr/bin/env python3
"""Draws the program's icon, a gilt picture frame around a portrait.

    make-icons.py                 writes resources/MAINICON.ico, its 64 x 64
                                  companion MAINICON@2x.png for dense screens,
                                  and the theme icons under data/icons/hicolor/
    make-icons.py --ico OUT       only the built-in 32 x 32, 256-colour icon
    make-icons.py --png N OUT     one N x N PNG (any size from 8 up)
    make-icons.py --svg OUT       the scalable SVG
    make-icons.py --check         exit status 1 if a committed file is stale

The 32 x 32 image is hand-placed pixel art and stays exactly as it is: it is
the program's built-in "MAINICON" and the theme's 32-pixel icon. Every other
size is drawn for its own pixel grid from one description of the picture
(design units: the icon is 32 units wide, the portrait centred on x = 16):
small sizes keep a hard-edged frame of whole-pixel bands and eyes snapped to
single pixels, large ones get a moulded frame with corner bosses, pearls and
a cast shadow, and a shaded portrait. The SVG draws the large version as
vectors. Output is byte-for-byte reproducible.
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ICON_NAME = "org.kelpora.kelpora"  # the desktop entry's Icon key
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)

# The hand-drawn 32 x 32 image. name -> (r, g, b); index order is the palette.
COLOURS = [
    ("clear", (0, 0, 0)),
    ("gold_dark", (122, 84, 18)),
    ("gold", (196, 150, 44)),
    ("gold_light", (246, 214, 110)),
    ("gold_mid", (160, 116, 30)),
    ("bg", (38, 70, 62)),
    ("bg_dark", (26, 48, 44)),
    ("skin", (236, 190, 150)),
    ("skin_shade", (200, 148, 112)),
    ("hair", (86, 50, 24)),
    ("coat", (40, 40, 88)),
    ("collar", (236, 236, 228)),
    ("eye", (30, 24, 20)),
    ("lips", (176, 70, 70)),
]
INDEX = {name: i for i, (name, _) in enumerate(COLOURS)}
RGB = dict(COLOURS)


def draw_pixel_art_32():
    W = H = 32
    px = [[INDEX["bg"]] * W for _ in range(H)]
    # portrait background: darker towards the corners
    for y in range(H):
        for x in range(W):
            if (x - 16) ** 2 + (y - 14) ** 2 > 150:
                px[y][x] = INDEX["bg_dark"]
    # shoulders and coat
    for y in range(21, 28):
        for x in range(W):
            if abs(x - 16) <= (y - 21) + 6:
                px[y][x] = INDEX["coat"]
    for y in range(21, 24):
        for x in range(14, 19):
            px[y][x] = INDEX["collar"]
    # hair behind the face
    for y in range(7, 20):
        for x in range(W):
            if ((x - 16) / 6.0) ** 2 + ((y - 13) / 7.0) ** 2 <= 1.0:
                px[y][x] = INDEX["hair"]
    # face
    for y in range(9, 21):
        for x in range(W):
            if ((x - 16) / 4.6) ** 2 + ((y - 15) / 5.8) ** 2 <= 1.0:
                px[y][x] = INDEX["skin_shade"] if x >= 19 else INDEX["skin"]
    px[14][14] = px[14][18] = INDEX["eye"]
    px[18][15] = px[18][16] = px[18][17] = INDEX["lips"]
    # the gilt frame: 4 pixels, light on top/left, dark on bottom/right
    for y in range(H):
        for x in range(W):
            d = min(x, y, W - 1 - x, H - 1 - y)
            if d >= 4:
                continue
            if d == 0:
                c = "gold_dark"
            elif d == 3:
                c = "gold_mid"
            elif x <= y and x + y < W - 1 or y < x and x + y < W - 1:
                c = "gold_light" if d == 1 else "gold"
            else:
                c = "gold" if d == 1 else "gold_mid"
            px[y][x] = INDEX[c]
    # corner ornaments
    for cx, cy in ((1, 1), (W - 3, 1), (1, H - 3), (W - 3, H - 3)):
        for dy in range(2):
            for dx in range(2):
                px[cy + dy][cx + dx] = INDEX["gold_light"]
    return px


def ico_bytes(px):
    W = H = 32
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in COLOURS)
    palette += b"\0" * (4 * (256 - len(COLOURS)))
    xor = b"".join(bytes(px[y]) for y in range(H - 1, -1, -1))  # bottom-up, 32 bytes/row
    and_mask = b"\0" * (4 * H)  # fully opaque; rows of 32 bits
    header = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 8, 0, len(xor) + len(and_mask), 0, 0, 256, 0)
    image = header + palette + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", W, H, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


# ---------------------------------------------------------------------------
# The picture for any other size.

EXTRA = {
    "gold_deep": (70, 46, 8),
    "gold_shine": (255, 244, 190),
    "hair_light": (132, 84, 40),
    "coat_dark": (24, 24, 58),
    "coat_light": (62, 62, 120),
    "shadow": (0, 0, 0),
}
RGB.update(EXTRA)

# Design units: the icon is 32 wide; the frame is 4 deep.
FRAME_DEPTH = 4.0
BG_CENTRE = (16.0, 14.5)
BG_RADIUS = 12.25          # beyond it the background turns dark
BG_SOFT = (8.0, 14.5)      # the smooth vignette of the large version
COAT_TOP = 21.0            # the coat widens by one unit per unit down
COAT_HALF_WIDTH = 6.5      # at COAT_TOP + 0.5
COLLAR = (13.5, 21.0, 18.5, 24.0)      # left, top, right, bottom
HAIR = (16.0, 13.5, 6.0, 7.0)          # centre x, y, radius x, y
FACE = (16.0, 15.5, 4.6, 5.8)
FACE_SHADE_FROM = 18.5     # the small version shades the face right of this
EYES = ((14.0, 14.5), (18.0, 14.5))    # centres; 1 unit across
EYE_RADII = (0.62, 0.5)
LIPS = (16.0, 18.5, 1.5, 0.5)
BROWS = (((12.9, 13.15), (14.0, 12.7), (15.0, 12.95)),   # arched lines
         ((17.0, 12.95), (18.0, 12.7), (19.1, 13.15)))
BROW_WIDTH = 0.45
FEATURES_BOX = (12.5, 12.2, 19.5, 19.2)  # holds the brows, eyes and lips
LIGHT = (-0.5, -0.55, 0.67)  # from the top left, towards the viewer

# Tones of the gilt from deep (0) to shine (1).
GOLD_RAMP = [(0.0, "gold_deep"), (0.25, "gold_dark"), (0.45, "gold_mid"),
             (0.65, "gold"), (0.85, "gold_light"), (1.0, "gold_shine")]

# The moulding across the frame, outer edge (q = 0) to the picture (q = 1):
# an edge, a round bead, a groove, a flat band, a cove, and a lip.
BEAD = (0.07, 0.42)
GROOVE_END = 0.48
BAND_END = 0.76
COVE_END = 0.92
PEARL_DEPTH = 0.62
PEARL_RADIUS = 0.1         # of the frame depth
PEARL_SPACING = 0.3        # of the frame depth
BOSS_CENTRE = 0.45         # of the frame depth, from both outer edges
BOSS_RADIUS = 0.36
SHADOW_DEPTH = 0.2         # of the frame depth, cast onto the picture
SHADOW_STRENGTH = 0.5


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def gold(tone):
    tone = clamp(tone)
    for (t0, c0), (t1, c1) in zip(GOLD_RAMP, GOLD_RAMP[1:]):
        if tone <= t1:
            return mix(RGB[c0], RGB[c1], (tone - t0) / (t1 - t0))
    return RGB[GOLD_RAMP[-1][1]]


def moulding_tone(q, side):
    """Tone of the moulding at depth q; side is +1 on the bars that face the
    light (top, left) and -1 on the others."""
    if q < BEAD[0]:
        return 0.22
    if q < BEAD[1]:
        r = (q - BEAD[0]) / (BEAD[1] - BEAD[0])
        facing = math.cos(math.pi * r)  # +1 facing outwards, -1 inwards
        return 0.6 + 0.3 * facing * side + 0.12 * math.sin(math.pi * r)
    if q < GROOVE_END:
        return 0.3
    if q < BAND_END:
        return 0.64
    if q < COVE_END:
        r = (q - BAND_END) / (COVE_END - BAND_END)
        return 0.52 - 0.22 * side * (1.0 - 0.5 * r)
    return 0.4


def sphere_tone(dx, dy, radius):
    """Tone of a gilt sphere at offset (dx, dy) from its centre, or None
    outside it."""
    nx, ny = dx / radius, dy / radius
    rr = nx * nx + ny * ny
    if rr > 1.0:
        return None
    nz = math.sqrt(1.0 - rr)
    lam = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]
    return 0.3 + 0.7 * clamp(lam)


def small_band(i, T, lit):
    """The whole-pixel bands of a frame T pixels deep (T < 6), drawn like the
    32-pixel art: a dark edge, a light or shaded bevel, a mid-tone lip."""
    if i == 0:
        return RGB["gold_dark"]
    if i == T - 1 and T >= 3:
        return RGB["gold_mid"]
    if i == 1:
        return RGB["gold_light"] if lit else (RGB["gold"] if T > 2 else RGB["gold_mid"])
    return RGB["gold"] if lit else RGB["gold_mid"]


class Icon:
    def __init__(self, n):
        self.n = n
        self.s = n / 32.0                       # pixels per design unit
        self.T = max(2, round(FRAME_DEPTH * self.s))
        self.large = self.T >= 6
        self.pearls = self.T >= 16
        self.fine_face = n >= 64                # eyes and lips drawn, not snapped
        self.snapped = [] if self.fine_face else self._snapped_features()

    # -- small sizes: features as whole pixels, mirrored about the middle
    def _snapped_features(self):
        n, s = self.n, self.s
        # The left eye takes the pixel holding its centre (the one further out
        # on a tie); the right eye is its mirror image, so the face stays even.
        ex, ey = EYES[0][0] * s, EYES[0][1] * s
        col = math.ceil(ex) - 1
        row = math.ceil(ey) - 1
        out = [((col, row, col + 1, row + 1), RGB["eye"]),
               ((n - 1 - col, row, n - col, row + 1), RGB["eye"])]
        # The lips: one row, centred, as wide as they are at this size but at
        # least two pixels, and of the icon's parity so they stay centred.
        _, cy, rx, _ = LIPS
        width = max(2, round(2 * rx * s))
        if width % 2 != n % 2:
            width += 1
        lrow = math.floor(cy * s)
        if lrow > row + 1:
            left = (n - width) // 2
            out.append(((left, lrow, left + width, lrow + 1), RGB["lips"]))
        return out

    def frame(self, u, v, pi, pj):
        n, T = self.n, self.T
        # the nearest edge: 0 top, 1 left, 2 bottom, 3 right (first on a tie)
        nearest, d = 0, v
        for k, e in ((1, u), (2, n - v), (3, n - u)):
            if e < d:
                nearest, d = k, e
        side = 1 if nearest < 2 else -1
        if not self.large:
            i = int(min(pi, pj, n - 1 - pi, n - 1 - pj))
            lit = pi + pj < n - 1
            # corner ornaments, as in the 32-pixel art
            if T >= 3:
                ci = min(pi, n - 1 - pi)
                cj = min(pj, n - 1 - pj)
                if 1 <= ci <= T - 2 and 1 <= cj <= T - 2:
                    return RGB["gold_light"]
            return small_band(i, T, lit)
        # corner bosses
        cu = min(u, n - u)
        cv = min(v, n - v)
        # offsets from the boss of this corner, back in screen directions so
        # that every boss is lit from the top left
        du = (cu - BOSS_CENTRE * T) * (1 if u < n / 2 else -1)
        dv = (cv - BOSS_CENTRE * T) * (1 if v < n / 2 else -1)
        tone = sphere_tone(du, dv, BOSS_RADIUS * T)
        if tone is not None:
            return gold(tone)
        q = d / T
        if self.pearls:
            along = u if nearest in (0, 2) else v
            tone = self._pearl(along, q, nearest)
            if tone is not None:
                return gold(tone)
        return gold(moulding_tone(q, side))

    def _pearl(self, along, q, nearest):
        T, n = self.T, self.n
        span = n - 2 * T
        count = max(1, round(span / (PEARL_SPACING * T)))
        step = span / count
        k = math.floor((along - T) / step)
        if k < 0 or k >= count:
            return None
        centre_along = T + (k + 0.5) * step
        da = along - centre_along
        dq = (q - PEARL_DEPTH) * T
        # depth grows inwards: turn (along, depth) back into screen offsets
        if nearest == 0:
            dx, dy = da, dq
        elif nearest == 1:
            dx, dy = dq, da
        elif nearest == 2:
            dx, dy = da, -dq
        else:
            dx, dy = -dq, da
        return sphere_tone(dx, dy, PEARL_RADIUS * T)

    def portrait(self, u, v):
        c = self._portrait_layer(u / self.s, v / self.s)
        if self.large:
            # the frame's shadow on the picture, from the top and the left
            T = self.T
            reach = SHADOW_DEPTH * T
            shade = max(clamp(1 - (v - T) / reach), clamp(1 - (u - T) / reach))
            if shade > 0:
                c = mix(c, RGB["shadow"], SHADOW_STRENGTH * shade * shade)
        return c

    def _portrait_layer(self, x, y):
        """The colour of the topmost layer at (x, y), in design units. The
        layers, top first: lips, eyes, brows, face, hair, collar, coat, and
        the background."""
        if self.fine_face and FEATURES_BOX[0] <= x <= FEATURES_BOX[2] and FEATURES_BOX[1] <= y <= FEATURES_BOX[3]:
            cx, cy, rx, ry = LIPS
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                return RGB["lips"]
            for ex, ey in EYES:
                if ((x - ex) / EYE_RADII[0]) ** 2 + ((y - ey) / EYE_RADII[1]) ** 2 <= 1.0:
                    return RGB["eye"]
            for brow in BROWS:
                for (x0, y0), (x1, y1) in zip(brow, brow[1:]):
                    if segment_distance(x, y, x0, y0, x1, y1) <= BROW_WIDTH / 2:
                        return RGB["hair"]
        fx, fy, frx, fry = FACE
        nx, ny = (x - fx) / frx, (y - fy) / fry
        if nx * nx + ny * ny <= 1.0:
            if not self.large:
                return RGB["skin_shade"] if x >= FACE_SHADE_FROM else RGB["skin"]
            nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
            lam = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]
            return mix(RGB["skin_shade"], RGB["skin"], clamp((lam - 0.35) / 0.45))
        hx, hy, hrx, hry = HAIR
        if ((x - hx) / hrx) ** 2 + ((y - hy) / hry) ** 2 <= 1.0:
            if not self.large:
                return RGB["hair"]
            g = math.hypot(x - (hx - 2.2), y - (hy - 4.0))
            return mix(RGB["hair_light"], RGB["hair"], clamp(g / 4.0))
        l, t, r, b = COLLAR
        if l <= x < r and t <= y < b:
            if self.large and x > 16.0:
                return mix(RGB["collar"], RGB["skin_shade"], 0.25)
            return RGB["collar"]
        if y >= COAT_TOP and abs(x - 16.0) <= COAT_HALF_WIDTH + (y - COAT_TOP - 0.5):
            if not self.large:
                return RGB["coat"]
            return mix(RGB["coat_light"], RGB["coat_dark"], clamp((x - 16.0) / 12.0 + 0.5))
        dist = math.hypot(x - BG_CENTRE[0], y - BG_CENTRE[1])
        if not self.large:
            return RGB["bg_dark"] if dist > BG_RADIUS else RGB["bg"]
        t = clamp((dist - BG_SOFT[0]) / (BG_SOFT[1] - BG_SOFT[0]))
        return mix(RGB["bg"], RGB["bg_dark"], t * t * (3 - 2 * t))

    def colour(self, u, v, pi, pj):
        T, n = self.T, self.n
        if min(u, v, n - u, n - v) < T:
            return self.frame(u, v, pi, pj)
        return self.portrait(u, v)

    def pixels(self):
        n = self.n
        # Small sizes are pixel art: one sample at each pixel's centre keeps
        # every edge hard. Large ones are smoothed with 4 x 4 samples.
        samples = 4 if self.large else 1
        rows = []
        offsets = [(k + 0.5) / samples for k in range(samples)]
        for pj in range(n):
            row = []
            for pi in range(n):
                acc = [0.0, 0.0, 0.0]
                for oy in offsets:
                    for ox in offsets:
                        c = self.colour(pi + ox, pj + oy, pi, pj)
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                k = samples * samples
                row.append(tuple(int(round(a / k)) for a in acc))
            rows.append(row)
        for (l, t, r, b), c in self.snapped:
            for pj in range(t, b):
                for pi in range(l, r):
                    rows[pj][pi] = c
        return rows


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def draw(n):
    """RGB rows of the icon at n x n pixels."""
    if n == 32:
        art = draw_pixel_art_32()
        return [[RGB[COLOURS[i][0]] for i in row] for row in art]
    if n < 8:
        raise ValueError("icons smaller than 8 pixels are not drawn")
    return Icon(n).pixels()


def png_bytes(rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in (*p, 255)) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# The scalable version: the large picture as vectors, in design units.

def hexc(c):
    return "#%02x%02x%02x" % tuple(int(round(v)) for v in c)


def svg_text():
    T = FRAME_DEPTH
    out = []
    w = out.append
    w('<?xml version="1.0" encoding="UTF-8"?>')
    w('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">')
    w('<title>Kelpora</title>')
    w('<defs>')
    # background vignette
    cx, cy = BG_CENTRE
    w('<radialGradient id="bg" gradientUnits="userSpaceOnUse" cx="%g" cy="%g" r="%g">' % (cx, cy, BG_SOFT[1]))
    for k in range(9):
        t = k / 8
        r = BG_SOFT[0] + t * (BG_SOFT[1] - BG_SOFT[0])
        e = t * t * (3 - 2 * t)
        w('<stop offset="%.4f" stop-color="%s"/>' % (r / BG_SOFT[1], hexc(mix(RGB["bg"], RGB["bg_dark"], e))))
    w('</radialGradient>')
    w('<linearGradient id="coat" gradientUnits="userSpaceOnUse" x1="10" y1="0" x2="22" y2="0">'
      '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
      % (hexc(RGB["coat_light"]), hexc(RGB["coat_dark"])))
    hx, hy, hrx, hry = HAIR
    w('<radialGradient id="hair" gradientUnits="userSpaceOnUse" cx="%g" cy="%g" r="4">'
      '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>'
      % (hx - 2.2, hy - 4.0, hexc(RGB["hair_light"]), hexc(RGB["hair"])))
    # the face lit from the top left: sample the same shading along the light
    fx, fy, frx, fry = FACE
    w('<radialGradient id="face" gradientUnits="userSpaceOnUse" cx="%g" cy="%g" r="%g" '
      'fx="%g" fy="%g">' % (fx, fy, 1.3 * fry, fx + LIGHT[0] * frx * 0.9, fy + LIGHT[1] * fry * 0.9))
    for k in range(7):
        t = k / 6
        w('<stop offset="%.4f" stop-color="%s"/>'
          % (t, hexc(mix(RGB["skin"], RGB["skin_shade"], clamp((t - 0.25) / 0.55)))))
    w('</radialGradient>')
    # the four bars of the frame: one gradient across the moulding for each
    bars = [("top", 1, (0, 0, 0, T)), ("left", 1, (0, 0, T, 0)),
            ("bottom", -1, (0, 32, 0, 32 - T)), ("right", -1, (32, 0, 32 - T, 0))]
    for name, side, (x1, y1, x2, y2) in bars:
        w('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%g" y1="%g" x2="%g" y2="%g">'
          % (name, x1, y1, x2, y2))
        stops = sorted(set([k / 64 for k in range(65)] + [BEAD[0], BEAD[1], GROOVE_END, BAND_END, COVE_END]))
        prev = None
        for q in stops:
            # each step of the moulding gets a hard edge: a stop on either side
            if prev is not None and q in (BEAD[0], BEAD[1], GROOVE_END, BAND_END, COVE_END):
                w('<stop offset="%.4f" stop-color="%s"/>' % (q, hexc(gold(moulding_tone(q - 1e-6, side)))))
            w('<stop offset="%.4f" stop-color="%s"/>' % (q, hexc(gold(moulding_tone(min(q, 0.9999), side)))))
            prev = q
        w('</linearGradient>')
    # gilt spheres (bosses and pearls), lit from the top left
    w('<radialGradient id="sphere" cx="0.5" cy="0.5" r="0.5" fx="%g" fy="%g">'
      % (0.5 + LIGHT[0] * 0.32, 0.5 + LIGHT[1] * 0.32))
    for t, tone in ((0, 1.0), (0.35, 0.8), (0.75, 0.5), (1, 0.3)):
        w('<stop offset="%g" stop-color="%s"/>' % (t, hexc(gold(tone))))
    w('</radialGradient>')
    for name, x1, y1, x2, y2 in (("shadow-top", 0, T, 0, T + SHADOW_DEPTH * T),
                                 ("shadow-left", T, 0, T + SHADOW_DEPTH * T, 0)):
        w('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%g" y1="%g" x2="%g" y2="%g">'
          '<stop offset="0" stop-opacity="%g"/><stop offset="0.5" stop-opacity="%g"/>'
          '<stop offset="1" stop-opacity="0"/></linearGradient>'
          % (name, x1, y1, x2, y2, SHADOW_STRENGTH, SHADOW_STRENGTH / 4))
    w('</defs>')

    # the portrait
    w('<rect x="%g" y="%g" width="%g" height="%g" fill="url(#bg)"/>' % (T, T, 32 - 2 * T, 32 - 2 * T))
    half = COAT_HALF_WIDTH - 0.5
    w('<path d="M%g %gL%g %gL%g %gL%g %gZ" fill="url(#coat)"/>'
      % (16 - half, COAT_TOP, 16 + half, COAT_TOP, 16 + half + (32 - T - COAT_TOP), 32 - T,
         16 - half - (32 - T - COAT_TOP), 32 - T))
    l, t, r, b = COLLAR
    w('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (l, t, 16 - l, b - t, hexc(RGB["collar"])))
    w('<rect x="16" y="%g" width="%g" height="%g" fill="%s"/>'
      % (t, r - 16, b - t, hexc(mix(RGB["collar"], RGB["skin_shade"], 0.25))))
    w('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="url(#hair)"/>' % HAIR)
    w('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="url(#face)"/>' % FACE)
    for brow in BROWS:
        w('<path d="M%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
          'stroke-linejoin="round"/>' % ("L".join("%g %g" % p for p in brow), hexc(RGB["hair"]), BROW_WIDTH))
    for ex, ey in EYES:
        w('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (ex, ey, EYE_RADII[0], EYE_RADII[1], hexc(RGB["eye"])))
    w('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (*LIPS, hexc(RGB["lips"])))
    w('<rect x="%g" y="%g" width="%g" height="%g" fill="url(#shadow-top)"/>' % (T, T, 32 - 2 * T, SHADOW_DEPTH * T))
    w('<rect x="%g" y="%g" width="%g" height="%g" fill="url(#shadow-left)"/>' % (T, T, SHADOW_DEPTH * T, 32 - 2 * T))

    # the frame: four mitred bars, then pearls and corner bosses on top
    mitred = {
        "top": "M0 0L32 0L%g %gL%g %gZ" % (32 - T, T, T, T),
        "left": "M0 0L%g %gL%g %gL0 32Z" % (T, T, T, 32 - T),
        "bottom": "M0 32L%g %gL%g %gL32 32Z" % (T, 32 - T, 32 - T, 32 - T),
        "right": "M32 0L32 32L%g %gL%g %gZ" % (32 - T, 32 - T, 32 - T, T),
    }
    for name in ("top", "left", "bottom", "right"):
        w('<path d="%s" fill="url(#%s)"/>' % (mitred[name], name))
    span = 32 - 2 * T
    count = max(1, round(span / (PEARL_SPACING * T)))
    step = span / count
    pr = PEARL_RADIUS * T
    for k in range(count):
        a = T + (k + 0.5) * step
        for x, y in ((a, PEARL_DEPTH * T), (a, 32 - PEARL_DEPTH * T),
                     (PEARL_DEPTH * T, a), (32 - PEARL_DEPTH * T, a)):
            w('<circle cx="%.4f" cy="%.4f" r="%g" fill="url(#sphere)"/>' % (x, y, pr))
    bc, br = BOSS_CENTRE * T, BOSS_RADIUS * T
    for x, y in ((bc, bc), (32 - bc, bc), (bc, 32 - bc), (32 - bc, 32 - bc)):
        w('<circle cx="%g" cy="%g" r="%g" fill="url(#sphere)"/>' % (x, y, br))
    w('</svg>')
    return "\n".join(out) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def committed_outputs():
    """(path, bytes) of every file this generator keeps in the repository."""
    yield os.path.join(ROOT, "resources", "MAINICON.ico"), ico_bytes(draw_pixel_art_32())
    # The same icon drawn for a screen of twice the density.
    yield os.path.join(ROOT, "resources", "MAINICON@2x.png"), png_bytes(draw(64))
    theme = os.path.join(ROOT, "data", "icons", "hicolor")
    for n in THEME_SIZES:
        yield os.path.join(theme, "%dx%d" % (n, n), "apps", ICON_NAME + ".png"), png_bytes(draw(n))
    yield os.path.join(theme, "scalable", "apps", ICON_NAME + ".svg"), svg_text().encode()


def check():
    """Exit status 1 when a committed file is not what the generator draws."""
    import xml.dom.minidom
    stale = []
    for path, data in committed_outputs():
        try:
            with open(path, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if not same:
            stale.append(os.path.relpath(path, ROOT))
        if path.endswith(".svg"):
            xml.dom.minidom.parseString(data)  # raises on a malformed file
    for path in stale:
        print("out of date: %s (run tools/make-icons.py)" % path)
    return 1 if stale else 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "--ico":
        write(argv[1], ico_bytes(draw_pixel_art_32()))
    elif len(argv) >= 3 and argv[0] == "--png":
        write(argv[2], png_bytes(draw(int(argv[1]))))
    elif len(argv) >= 2 and argv[0] == "--svg":
        write(argv[1], svg_text().encode())
    elif argv == ["--check"]:
        return check()
    elif not argv:
        for path, data in committed_outputs():
            write(path, data)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
