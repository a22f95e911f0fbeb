#pragma once
// The graphics objects EMF+ records define: brushes, pens, paths, regions,
// images, fonts, string formats, image attributes and line caps, read from
// untrusted bytes into what the player draws with.
#include "metafile/ByteReader.h"
#include "metafile/EmfPlusRecords.h"
#include "metafile/Metafile.h"
#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kelpora::mf::plus {

// Sequential reads that fail once instead of running past the end: a read
// beyond the data yields zero and marks the cursor bad for good.
class Cursor {
public:
    explicit Cursor(const ByteReader& r, size_t pos = 0) : m_r(r), m_pos(pos), m_ok(pos <= r.size()) {}
    bool ok() const { return m_ok; }
    size_t pos() const { return m_pos; }
    size_t remaining() const { return m_ok ? m_r.size() - m_pos : 0; }
    bool need(size_t n)
    {
        if (remaining() < n)
            m_ok = false;
        return m_ok;
    }
    uint8_t u8() { return need(1) ? m_r.u8(advance(1)) : 0; }
    uint16_t u16() { return need(2) ? m_r.u16(advance(2)) : 0; }
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32() { return need(4) ? m_r.u32(advance(4)) : 0; }
    int32_t i32() { return int32_t(u32()); }
    float f32() { return need(4) ? m_r.f32(advance(4)) : 0.0f; }
    // A float the player may compute with (finite and within MaxMagnitude);
    // anything else fails the cursor.
    double real();
    // A position or extent in world units: finite and within MaxCoordinate.
    double coordinate();
    // The next n bytes as a reader of their own.
    ByteReader take(size_t n)
    {
        if (!need(n))
            return ByteReader(nullptr, 0);
        return ByteReader(m_r.data() + advance(n), n);
    }
    void skip(size_t n) { take(n); }
    void fail() { m_ok = false; }

private:
    size_t advance(size_t n)
    {
        size_t at = m_pos;
        m_pos += n;
        return at;
    }
    ByteReader m_r;
    size_t m_pos;
    bool m_ok;
};

// World coordinates may lie far beyond any device number: writers pair
// coordinates in the billions with a world transform that scales them down
// to the page (charts measured in English metric units). They are read up
// to this bound, and what they come to on the device is bounded where they
// are drawn or clipped with.
constexpr double MaxCoordinate = 1e15;

// Bounds on what one object or record may ask for.
constexpr uint32_t MaxPathPoints = 1u << 20;      // points of a path, polygon or curve
constexpr int MaxRegionNodes = 4096;              // nodes of one region tree
constexpr int MaxRegionDepth = 64;                // nesting of combining nodes
constexpr uint32_t MaxBlendPositions = 4096;      // gradient blend or preset colour entries
constexpr uint32_t MaxDashes = 1024;              // entries of a custom dash or compound array
constexpr size_t MaxCompoundStripes = 32;         // stripes of a compound line drawn
constexpr uint32_t MaxStringChars = 1u << 16;     // characters of one string or glyph run
constexpr uint32_t MaxObjectBytes = 256u << 20;   // an object spread over continued records

// An ARGB colour as the format stores it: blue, green, red, alpha bytes.
inline QColor argb(uint32_t v)
{
    return QColor(int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), int(v >> 24));
}

// The colour a share f of the way from a to b, every channel alike.
inline QColor mixColours(const QColor& a, const QColor& b, double f)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * f));
}

QTransform readMatrix(Cursor& c);

struct Image {
    QImage bitmap;                                // a bitmap, or null for a metafile
    std::shared_ptr<const MetafileData> metafile; // a metafile to play, or null
    QSizeF size;                                  // the image's own size in its pixels
};

struct Brush {
    uint32_t type = BrushTypeSolidColor;
    QColor color = Qt::black;      // solid colour, hatch foreground, or a colour standing for the brush
    QColor back = Qt::transparent; // hatch background
    uint32_t hatch = 0;
    std::shared_ptr<const Image> texture;
    int32_t wrap = 0;
    QTransform transform;
    QRectF rect;                   // linear gradient: the rectangle its colours span
    QGradientStops stops;          // gradients: colours from start to end (path: from edge to centre)
    QPointF center;                // path gradient
    QPainterPath boundary;         // path gradient
    std::vector<QColor> surround;  // path gradient: the colours of the boundary's points, in order
    // Path gradient blend factors (position from the edge, share of the
    // centre colour), kept to blend each point's own colour; empty when the
    // stops are preset colours or the plain edge-to-centre ramp.
    std::vector<std::pair<double, double>> blend;
    bool preset = false;           // path gradient: the stops are preset colours, which the point colours give way to
};

struct CustomCap {
    bool arrow = false;            // an adjustable arrow, else the default kind with paths
    double width = 0, height = 0, middleInset = 0;
    bool filled = true;
    // Default kind: outlines in pen widths, the line's end at the origin and
    // the line running towards negative y.
    QPainterPath fill, line;
    double baseInset = 0, widthScale = 1;
};

struct Pen {
    double width = 1;
    uint32_t unit = 0;
    Brush brush;
    double transformScale = 1;
    int32_t startCap = 0, endCap = 0, join = 0, dashCap = 0;
    double miterLimit = 10;
    int32_t lineStyle = 0;
    double dashOffset = 0;
    std::vector<double> dashes;    // custom dash lengths, in pen widths
    std::vector<double> compound;  // compound line stripes, as fractions of the width
    std::optional<CustomCap> customStart, customEnd;
};

struct Region {
    QPainterPath path;
    bool infinite = false;
};

struct Font {
    double emSize = 12;
    uint32_t unit = 0;
    int32_t style = 0;
    QString family;
};

struct StringFormat {
    uint32_t flags = 0;
    uint32_t align = 0, lineAlign = 0;
    double leadingMargin = 1.0 / 6, trailingMargin = 1.0 / 6;
    double tracking = 1;
};

struct ImageAttributes {
    int32_t wrap = 0;
};

using Object = std::variant<std::monostate, Brush, Pen, QPainterPath, Region, std::shared_ptr<const Image>, Font,
                            StringFormat, ImageAttributes, CustomCap>;

// Reads an object of the given ObjectType from its whole data; nullopt when
// the data is short, names an unknown kind, or holds something the player
// refuses (an image too large or that will not decode).
std::optional<Object> readObject(uint8_t type, const ByteReader& data);

// Parts used by records as well as objects.
std::optional<QPainterPath> readPath(Cursor& c);
std::optional<Region> readRegion(Cursor& c);
std::optional<Brush> readBrush(Cursor& c);
std::shared_ptr<const Image> readImage(Cursor& c);

// A rectangle far larger than any picture, standing for the infinite region.
QRectF infiniteRect();

} // namespace kelpora::mf::plus
