/*
 * Turns the byte data of EMF+ graphics objects into the Qt-side values the player draws with:
 * paths, regions, brushes, pens, custom line caps, fonts, string formats and image attributes.
 * readObject wraps an object's whole data in a Cursor and dispatches on the object type. Nested
 * parts, such as a region's path, a pen's custom caps or a path gradient's boundary, are cut out
 * with take() into sub-cursors, so each is bounded by its own declared length while the outer
 * cursor moves past it. A short read yields zero and fails the cursor, so each reader checks ok()
 * after a group of reads and returns nullopt on failure. Counts are checked against fixed limits
 * and against the bytes left before any memory is reserved for them.
 */
#include "metafile/EmfPlusObjects.h"
#include "metafile/Limits.h"
#include <cmath>

namespace kelpora::mf::plus {

// A value that usableForDrawing rejects fails the cursor and comes back as 0, so the caller sees
// the failure through ok() rather than through the number; every later read on the same cursor
// then also yields zero.
double Cursor::real()
{
    const double v = f32();
    if (!usableForDrawing({v})) {
        fail();
        return 0;
    }
    return v;
}

// Looser than real(): world coordinates up to MaxCoordinate pass even where they would overflow
// device numbers, while NaN and infinities fail the cursor and return 0.
double Cursor::coordinate()
{
    const double v = f32();
    if (!std::isfinite(v) || std::abs(v) > MaxCoordinate) {
        fail();
        return 0;
    }
    return v;
}

// The six factors are read in stream order m11, m12, m21, m22, dx, dy, since each declarator's
// initialiser is sequenced before the next; if any read fails, the matrix is built partly from
// zeros, so callers must check the cursor before using it.
QTransform readMatrix(Cursor& c)
{
    const double m11 = c.real(), m12 = c.real(), m21 = c.real(), m22 = c.real(), dx = c.real(), dy = c.real();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

QRectF infiniteRect()
{
    // A square of side 2e7 centred on the origin, standing in for an unbounded area wherever a
    // path operation needs a finite shape.
    return QRectF(-1e7, -1e7, 2e7, 2e7);
}

namespace {

// An integer of the relative point encoding: one byte holding a 7-bit value
// when its top bit is clear, else two bytes (big-endian) holding 15 bits.
int readRelative(Cursor& c)
{
    // One-byte form: bit 0x40 is the sign of the 7-bit value, so 0x05 gives 5 and 0x45 gives 0x45
    // - 0x80 = -59.
    const uint8_t b = c.u8();
    if (!(b & 0x80))
        return (b & 0x40) ? int(b) - 0x80 : int(b);
    // Two-byte form: the low seven bits of the first byte are the high bits and bit 0x4000 is the
    // sign, so 0x81 0x00 gives 256 and 0xC0 0x00 gives 0x4000 - 0x8000 = -16384.
    const int v = ((b & 0x7F) << 8) | c.u8();
    return (v & 0x4000) ? v - 0x8000 : v;
}

} // namespace

// Reads a version, a point count and flags, then every point in one of three encodings chosen by
// the flags, then one type byte per point (or runs of them), then padding to a four-byte boundary;
// the points are then replayed into an odd-even QPainterPath. Returns nullopt on a failed read or
// on a count over MaxPathPoints.
std::optional<QPainterPath> readPath(Cursor& c)
{
    c.u32(); // version
    const uint32_t count = c.u32();
    const uint32_t flags = c.u32();
    // The count is bounded here, before reserve() below sizes two vectors by it.
    if (!c.ok() || count > MaxPathPoints)
        return std::nullopt;
    // Each point takes at least 2 bytes, and its type at least a quarter of one.
    if (c.remaining() / 2 < count)
        return std::nullopt;
    std::vector<QPointF> pts;
    pts.reserve(count);
    // Relative points are deltas accumulated from the origin: deltas (10,5) then (-3,0) give the
    // points (10,5) and (7,5).
    QPointF last(0, 0);
    for (uint32_t i = 0; i < count && c.ok(); ++i) {
        // The relative flag takes precedence over the 16-bit integer flag; with neither flag,
        // points are 32-bit floats bounded as coordinates.
        if (flags & PathPointFlagP) {
            const int dx = readRelative(c);
            const int dy = readRelative(c);
            last += QPointF(dx, dy);
            pts.push_back(last);
        } else if (flags & PathPointFlagC) {
            const int x = c.i16();
            pts.emplace_back(x, c.i16());
        } else {
            const double x = c.coordinate();
            pts.emplace_back(x, c.coordinate());
        }
    }
    std::vector<uint8_t> types;
    types.reserve(count);
    // Run-length types come as byte pairs. The low six bits of the first byte give the run length,
    // and bit 0x80 turns the type into a Bezier point while keeping its other flag bits. A run
    // that overshoots the count is cut to fit.
    if (flags & PathPointFlagR) {
        while (types.size() < count && c.ok()) {
            const uint8_t run = c.u8();
            const uint8_t type = c.u8();
            const size_t n = std::min<size_t>(run & 0x3F, count - types.size());
            const uint8_t t = (run & 0x80) ? uint8_t((type & ~PathPointTypeMask) | PathPointTypeBezier) : type;
            // A zero-length run adds nothing, so it is treated as malformed and ends the loop
            // through the failed cursor.
            if (n == 0)
                c.fail();
            types.insert(types.end(), n, t);
        }
    } else {
        for (uint32_t i = 0; i < count && c.ok(); ++i)
            types.push_back(c.u8());
    }
    // Past this check, pts and types each hold exactly count entries, which the loop below relies
    // on when it indexes types[i + 2].
    if (!c.ok())
        return std::nullopt;
    // The point types end on a four-byte boundary; a last object may stop short of it.
    c.skip(std::min<size_t>((4 - c.pos() % 4) % 4, c.remaining()));

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Points become path elements by their type: a start point moves, a line point draws a line,
    // and Bezier points are taken three at a time as two control points and an end point.
    for (size_t i = 0; i < pts.size(); ++i) {
        const uint8_t t = types[i];
        switch (t & PathPointTypeMask) {
        case PathPointTypeBezier:
            // A cubic needs a current point before it (i > 0) and two more Bezier points after it;
            // otherwise the point is treated like a line point.
            if (i + 2 < pts.size() && i > 0 && (types[i + 1] & PathPointTypeMask) == PathPointTypeBezier
                && (types[i + 2] & PathPointTypeMask) == PathPointTypeBezier) {
                path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
                i += 2;
            } else if (path.elementCount() == 0) {
                path.moveTo(pts[i]);
            } else {
                path.lineTo(pts[i]);
            }
            break;
        case PathPointTypeLine:
            if (path.elementCount() == 0)
                path.moveTo(pts[i]);
            else
                path.lineTo(pts[i]);
            break;
        default:
            path.moveTo(pts[i]);
            break;
        }
        // After a cubic, i has advanced to its end point, so the close flag is read from the last
        // of the three Bezier points.
        if (types[i] & PathPointTypeCloseSubpath)
            path.closeSubpath();
    }
    return path;
}

namespace {

// Reads a region's node tree by recursive descent. nodes counts every node across the whole tree,
// so MaxRegionNodes bounds the total, while depth bounds the nesting of combining nodes.
struct RegionReader {
    Cursor& c;
    int nodes = 0;

    std::optional<Region> node(int depth)
    {
        // The limits are checked before the node's type is read, so an over-limit tree fails
        // without consuming more data.
        if (++nodes > MaxRegionNodes || depth > MaxRegionDepth)
            return std::nullopt;
        const uint32_t type = c.u32();
        if (!c.ok())
            return std::nullopt;
        Region out;
        switch (type) {
        case RegionNodeDataTypeRect: {
            const double x = c.coordinate(), y = c.coordinate(), w = c.coordinate(), h = c.coordinate();
            if (!c.ok())
                return std::nullopt;
            // normalized() turns a negative width or height into the same rectangle with positive
            // extents, e.g. (10, 10, -4, 6) becomes (6, 10, 4, 6).
            out.path.addRect(QRectF(x, y, w, h).normalized());
            return out;
        }
        case RegionNodeDataTypePath: {
            const uint32_t length = c.u32();
            // The path is confined to its declared length. If the length exceeds the bytes left,
            // the outer cursor fails and the node is rejected; otherwise the outer cursor moves
            // past the path's bytes whatever readPath consumes.
            Cursor sub(c.take(length));
            if (!c.ok())
                return std::nullopt;
            auto path = readPath(sub);
            if (!path)
                return std::nullopt;
            out.path = *path;
            return out;
        }
        case RegionNodeDataTypeEmpty:
            return out;
        case RegionNodeDataTypeInfinite:
            out.infinite = true;
            return out;
        // Both operands follow in the stream, left first, so they must be read in this order
        // before they are combined.
        case RegionNodeDataTypeAnd: case RegionNodeDataTypeUnion: case RegionNodeDataTypeXor:
        case RegionNodeDataTypeExclude: case RegionNodeDataTypeComplement: {
            auto left = node(depth + 1);
            if (!left)
                return std::nullopt;
            auto right = node(depth + 1);
            if (!right)
                return std::nullopt;
            return combine(*left, *right, type);
        }
        default:
            return std::nullopt;
        }
    }

    // An infinite region stays a flag wherever the result follows from the flag alone; only xor,
    // exclude and complement need it as a shape, and there infiniteRect() stands in for it.
    static Region combine(const Region& a, const Region& b, uint32_t op)
    {
        Region out;
        auto full = [](const Region& r) {
            if (!r.infinite)
                return r.path;
            QPainterPath p;
            p.addRect(infiniteRect());
            return p;
        };
        switch (op) {
        case RegionNodeDataTypeAnd:
            // Intersecting with the infinite region gives the other operand unchanged.
            if (a.infinite || b.infinite) {
                out = a.infinite ? b : a;
                return out;
            }
            out.path = a.path.intersected(b.path);
            return out;
        case RegionNodeDataTypeUnion:
            // A union that contains the infinite region is infinite.
            if (a.infinite || b.infinite) {
                out.infinite = true;
                return out;
            }
            out.path = a.path.united(b.path);
            return out;
        case RegionNodeDataTypeXor: {
            const QPainterPath pa = full(a), pb = full(b);
            out.path = pa.united(pb).subtracted(pa.intersected(pb));
            return out;
        }
        case RegionNodeDataTypeExclude:
            // Excluding the infinite region leaves nothing, so the default empty, finite region is
            // returned; otherwise an infinite left side minus a rectangle, for example, becomes
            // infiniteRect() with a rectangular hole.
            if (b.infinite)
                return out;
            out.path = full(a).subtracted(b.path);
            return out;
        default: // complement: the right side less the left
            // Complement with an infinite left side likewise comes to the empty region.
            if (a.infinite)
                return out;
            out.path = full(b).subtracted(a.path);
            return out;
        }
    }
};

// Reads a blend: a count, that many positions, then that many colours (preset colours) or factors.
// Factors place a mix of from and to at each position; when factors is given, each (position,
// factor) pair is also recorded. The stops replace b.stops only when the whole blend was read and
// is non-empty; otherwise the recorded factors are cleared and b.stops is left as the caller set
// it.
void readBlend(Cursor& c, Brush& b, bool withColours, const QColor& from, const QColor& to,
               std::vector<std::pair<double, double>>* factors = nullptr)
{
    const uint32_t n = c.u32();
    // Each entry takes at least eight bytes (a four-byte position and a four-byte colour or
    // factor), so a count the remaining data cannot hold fails the cursor before anything is
    // allocated.
    if (!c.ok() || n > MaxBlendPositions || c.remaining() / 8 < n) {
        c.fail();
        return;
    }
    std::vector<double> pos(n);
    for (auto& p : pos)
        p = c.real();
    QGradientStops stops;
    for (uint32_t i = 0; i < n && c.ok(); ++i) {
        QColor col;
        if (withColours) {
            col = argb(c.u32());
        } else {
            // Positions and factors are clamped to 0..1; with from black and to white, a factor of
            // 0.25 gives a stop a quarter of the way to white.
            const double f = std::clamp(c.real(), 0.0, 1.0);
            if (factors)
                factors->emplace_back(std::clamp(pos[i], 0.0, 1.0), f);
            col = mixColours(from, to, f);
        }
        stops.append({std::clamp(pos[i], 0.0, 1.0), col});
    }
    if (c.ok() && !stops.isEmpty())
        b.stops = stops;
    else if (factors)
        factors->clear();
}

// Reads the brush type and then its type-specific body. Unknown types, failed reads, and a
// transform that is not invertible or not usableForDrawing all yield nullopt. Every accepted type
// sets color to one colour that can stand for the whole brush.
std::optional<Brush> readBrushBody(Cursor& c)
{
    Brush b;
    b.type = c.u32();
    if (!c.ok())
        return std::nullopt;
    switch (b.type) {
    case BrushTypeSolidColor:
        b.color = argb(c.u32());
        break;
    case BrushTypeHatchFill:
        b.hatch = c.u32();
        b.color = argb(c.u32());
        b.back = argb(c.u32());
        break;
    case BrushTypeTextureFill: {
        const uint32_t flags = c.u32();
        b.wrap = c.i32();
        if (flags & BrushDataTransform)
            b.transform = readMatrix(c);
        if (!c.ok())
            return std::nullopt;
        // The image data follows the texture's header directly, and a texture whose bitmap is
        // null, which includes a metafile image, is rejected.
        b.texture = readImage(c);
        if (!b.texture || b.texture->bitmap.isNull())
            return std::nullopt;
        b.color = Qt::gray;
        break;
    }
    case BrushTypeLinearGradient: {
        const uint32_t flags = c.u32();
        b.wrap = c.i32();
        const double x = c.coordinate(), y = c.coordinate(), w = c.coordinate(), h = c.coordinate();
        b.rect = QRectF(x, y, w, h);
        const QColor start = argb(c.u32()), end = argb(c.u32());
        c.u32(); // reserved
        c.u32();
        if (flags & BrushDataTransform)
            b.transform = readMatrix(c);
        // The plain start-to-end ramp is set first; a blend read afterwards replaces it, and a
        // blend with zero entries leaves it in place.
        b.stops = {{0.0, start}, {1.0, end}};
        if (flags & BrushDataPresetColors)
            readBlend(c, b, true, start, end);
        else if (flags & (BrushDataBlendFactorsH | BrushDataBlendFactorsV))
            readBlend(c, b, false, start, end);
        b.color = start;
        break;
    }
    case BrushTypePathGradient: {
        const uint32_t flags = c.u32();
        b.wrap = c.i32();
        const QColor centre = argb(c.u32());
        const double cx = c.coordinate();
        b.center = QPointF(cx, c.coordinate());
        const uint32_t n = c.u32();
        // Each surround colour is four bytes, which bounds n against the data left.
        if (!c.ok() || n > MaxBlendPositions || c.remaining() / 4 < n)
            return std::nullopt;
        QColor edge;
        // For example, surround colours of opaque red and opaque blue give an opaque edge colour
        // of (0.5, 0, 0.5); with no colours, the edge takes the centre colour.
        double r = 0, g = 0, bl = 0, a = 0;
        b.surround.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const QColor col = argb(c.u32());
            b.surround.push_back(col);
            r += col.redF(), g += col.greenF(), bl += col.blueF(), a += col.alphaF();
        }
        // One colour stands for the whole edge, the average of those given.
        edge = n ? QColor::fromRgbF(float(r / n), float(g / n), float(bl / n), float(a / n)) : centre;
        // The boundary is either a size-prefixed path read through its own sub-cursor, or a count
        // of float points made into a closed polygon.
        if (flags & BrushDataPath) {
            const uint32_t size = c.u32();
            Cursor sub(c.take(size));
            auto path = c.ok() ? readPath(sub) : std::nullopt;
            if (!path)
                return std::nullopt;
            b.boundary = *path;
        } else {
            const uint32_t count = c.u32();
            // Each boundary point takes eight bytes, two floats.
            if (!c.ok() || count > MaxPathPoints || c.remaining() / 8 < count)
                return std::nullopt;
            QPolygonF poly;
            for (uint32_t i = 0; i < count; ++i) {
                const double px = c.coordinate();
                poly << QPointF(px, c.coordinate());
            }
            b.boundary.addPolygon(poly);
            b.boundary.closeSubpath();
        }
        if (flags & BrushDataTransform)
            b.transform = readMatrix(c);
        // Stops run from the edge colour at 0 to the centre colour at 1; only horizontal blend
        // factors apply to a path gradient, and they are kept in b.blend.
        b.stops = {{0.0, edge}, {1.0, centre}};
        b.preset = flags & BrushDataPresetColors;
        if (b.preset)
            readBlend(c, b, true, edge, centre);
        else if (flags & BrushDataBlendFactorsH)
            readBlend(c, b, false, edge, centre, &b.blend);
        b.color = centre;
        break;
    }
    default:
        return std::nullopt;
    }
    // The identity default passes this check, so only a transform read from the data can fail it.
    if (!c.ok() || !b.transform.isInvertible() || !usableForDrawing(b.transform))
        return std::nullopt;
    return b;
}

// Reads a custom line cap of one of two kinds: an adjustable arrow with width, height and middle
// inset, or the default kind with optional fill and line outlines. Fields read here and then
// discarded are consumed only to keep the cursor in step. Unknown kinds and failed reads give
// nullopt.
std::optional<CustomCap> readCustomCap(Cursor& c)
{
    c.u32(); // version
    const uint32_t type = c.u32();
    CustomCap cap;
    if (type == CustomLineCapDataTypeAdjustableArrow) {
        cap.arrow = true;
        cap.width = c.real();
        cap.height = c.real();
        cap.middleInset = c.real();
        cap.filled = c.u32() != 0;
        c.skip(12); // line start cap, end cap, join
        c.real();   // miter limit
        cap.widthScale = c.real();
        c.skip(16); // hot spots
    } else if (type == CustomLineCapDataTypeDefault) {
        const uint32_t flags = c.u32();
        c.u32(); // base cap
        cap.baseInset = c.real();
        c.skip(12); // stroke start cap, end cap, join
        c.real();   // miter limit
        cap.widthScale = c.real();
        c.skip(16); // hot spots
        // The fill path comes before the line path in the data, so the flags are tested in that
        // order; each path that is present is size-prefixed and read through its own sub-cursor.
        for (uint32_t bit : {uint32_t(CustomLineCapDataFillPath), uint32_t(CustomLineCapDataLinePath)}) {
            if (!(flags & bit))
                continue;
            const uint32_t size = c.u32();
            Cursor sub(c.take(size));
            auto path = c.ok() ? readPath(sub) : std::nullopt;
            if (!path)
                return std::nullopt;
            (bit == CustomLineCapDataFillPath ? cap.fill : cap.line) = *path;
        }
    } else {
        return std::nullopt;
    }
    if (!c.ok())
        return std::nullopt;
    return cap;
}

// Reads the pen's fixed header, then each optional field whose flag is set, in the order the data
// stores them. Moving one flag test would misread everything after it. The pen's brush follows all
// the pen data.
std::optional<Pen> readPen(Cursor& c)
{
    Pen pen;
    c.u32(); // version
    c.u32(); // type, always 0
    const uint32_t flags = c.u32();
    pen.unit = c.u32();
    pen.width = c.real();
    if (flags & PenDataTransform) {
        const QTransform t = readMatrix(c);
        // Only the scale of the pen's transform is kept, as the square root of the absolute
        // determinant: a transform scaling x by 2 and y by 8 has determinant 16 and gives 4.
        pen.transformScale = std::sqrt(std::abs(t.determinant()));
    }
    if (flags & PenDataStartCap)
        pen.startCap = c.i32();
    if (flags & PenDataEndCap)
        pen.endCap = c.i32();
    if (flags & PenDataJoin)
        pen.join = c.i32();
    if (flags & PenDataMiterLimit)
        pen.miterLimit = c.real();
    if (flags & PenDataLineStyle)
        pen.lineStyle = c.i32();
    if (flags & PenDataDashedLineCap)
        pen.dashCap = c.i32();
    if (flags & PenDataDashedLineOffset)
        pen.dashOffset = c.real();
    // A count followed by that many four-byte reals. A count over MaxDashes or beyond the data
    // fails the cursor, which then makes the whole pen fail at the check below.
    auto readArray = [&](std::vector<double>& out) {
        const uint32_t n = c.u32();
        if (!c.ok() || n > MaxDashes || c.remaining() / 4 < n) {
            c.fail();
            return;
        }
        for (uint32_t i = 0; i < n; ++i)
            out.push_back(c.real());
    };
    if (flags & PenDataDashedLine)
        readArray(pen.dashes);
    // Dash lengths describe a custom dashed line; given without a line
    // style, they are what the line is drawn with.
    if ((flags & PenDataDashedLine) && !(flags & PenDataLineStyle) && !pen.dashes.empty())
        pen.lineStyle = LineStyleCustom;
    if (flags & PenDataNonCenter)
        c.i32(); // alignment: drawn centred
    if (flags & PenDataCompoundLine)
        readArray(pen.compound);
    for (uint32_t bit : {uint32_t(PenDataCustomStartCap), uint32_t(PenDataCustomEndCap)}) {
        if (!(flags & bit))
            continue;
        const uint32_t size = c.u32();
        // take() moves the outer cursor past the cap's bytes even when the cap cannot be read, so
        // the pen's later data stays in step.
        Cursor sub(c.take(size));
        auto cap = c.ok() ? readCustomCap(sub) : std::nullopt;
        // A cap this player cannot read leaves the line plain.
        if (cap)
            (bit == PenDataCustomStartCap ? pen.customStart : pen.customEnd) = cap;
    }
    if (!c.ok())
        return std::nullopt;
    // The brush carries its own version word, so readBrush is used rather than readBrushBody.
    auto brush = readBrush(c);
    if (!brush)
        return std::nullopt;
    pen.brush = *brush;
    return pen;
}

// Reads size, unit, style and a family name of UTF-16 code units. The name's length is bounded by
// MaxStringChars and by two bytes per unit left. A negative size is rejected.
std::optional<Font> readFont(Cursor& c)
{
    Font f;
    c.u32(); // version
    f.emSize = c.real();
    f.unit = c.u32();
    f.style = c.i32();
    c.u32(); // reserved
    const uint32_t length = c.u32();
    if (!c.ok() || length > MaxStringChars || c.remaining() / 2 < length)
        return std::nullopt;
    for (uint32_t i = 0; i < length; ++i)
        f.family.append(QChar(c.u16()));
    if (!c.ok() || !(f.emSize >= 0))
        return std::nullopt;
    return f;
}

// Reads the fields that affect drawing and discards language, digit substitution, tab offset and
// hotkey prefix; margins are clamped to 0..1 and tracking to 0..10.
std::optional<StringFormat> readStringFormat(Cursor& c)
{
    StringFormat s;
    c.u32(); // version
    s.flags = c.u32();
    c.u32(); // language
    s.align = c.u32();
    s.lineAlign = c.u32();
    c.skip(8); // digit substitution and its language
    c.real(); // first tab offset
    c.i32();  // hotkey prefix
    s.leadingMargin = std::clamp(c.real(), 0.0, 1.0);
    s.trailingMargin = std::clamp(c.real(), 0.0, 1.0);
    s.tracking = std::clamp(c.real(), 0.0, 10.0);
    if (!c.ok())
        return std::nullopt;
    // Trimming, tab stops and character ranges do not change what is drawn here.
    return s;
}

} // namespace

std::optional<Region> readRegion(Cursor& c)
{
    c.u32(); // version
    c.u32(); // node count: the tree itself says where it ends
    if (!c.ok())
        return std::nullopt;
    // Each region gets a fresh reader, so the node count starts at zero for every region.
    RegionReader reader{c};
    return reader.node(0);
}

std::optional<Brush> readBrush(Cursor& c)
{
    c.u32(); // version
    return readBrushBody(c);
}

// Every object is parsed from a Cursor over its whole data; a nullopt from any reader becomes
// nullopt here, as does an unknown type.
std::optional<Object> readObject(uint8_t type, const ByteReader& data)
{
    Cursor c(data);
    switch (type) {
    case ObjectTypeBrush:
        if (auto b = readBrush(c))
            return Object(std::move(*b));
        break;
    case ObjectTypePen:
        if (auto p = readPen(c))
            return Object(std::move(*p));
        break;
    case ObjectTypePath:
        if (auto p = readPath(c))
            return Object(std::move(*p));
        break;
    case ObjectTypeRegion:
        if (auto r = readRegion(c))
            return Object(std::move(*r));
        break;
    case ObjectTypeImage:
        // readImage returns a shared pointer, which is tested for null and stored as it is.
        if (auto i = readImage(c))
            return Object(std::move(i));
        break;
    case ObjectTypeFont:
        if (auto f = readFont(c))
            return Object(std::move(*f));
        break;
    case ObjectTypeStringFormat:
        if (auto s = readStringFormat(c))
            return Object(std::move(*s));
        break;
    case ObjectTypeImageAttributes: {
        // Image attributes hold only a wrap mode, read after a version and a reserved word.
        ImageAttributes a;
        c.u32(); // version
        c.u32(); // reserved
        a.wrap = c.i32();
        if (c.ok())
            return Object(a);
        break;
    }
    case ObjectTypeCustomLineCap:
        if (auto cap = readCustomCap(c))
            return Object(std::move(*cap));
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace kelpora::mf::plus
