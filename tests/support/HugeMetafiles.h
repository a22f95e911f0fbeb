#pragma once
// Metafiles that ask the player to fill enormous self-intersecting shapes:
// random points all over the picture, so that every edge crosses a large
// part of it. Shared by the tests and the benchmarks.
#include <QByteArray>
#include <QPoint>
#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

// Little-endian fields appended to a byte array.
inline void put16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
inline void put32(QByteArray& b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Points spread evenly over w x h, the same for the same seed.
inline std::vector<QPoint> randomPoints(int count, int w, int h, uint32_t seed = 1)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(0, w - 1), y(0, h - 1);
    std::vector<QPoint> pts(static_cast<size_t>(count));
    for (QPoint& p : pts) {
        const int px = x(rng);
        p = QPoint(px, y(rng));
    }
    return pts;
}

constexpr int HugeEmfWidth = 1000, HugeEmfHeight = 700;     // pixels
constexpr int HugeWmfWidth = 10000, HugeWmfHeight = 7000;   // units, 1440 an inch

// An enhanced metafile of 1000 x 700 pixels on a 96-dot reference device
// (frame in hundredths of a millimetre) whose one path, from the first
// point through the rest in a single PolylineTo16, is filled with a solid
// brush by `fillMode` (1 alternate, 2 winding).
inline QByteArray hugePathEmf(const std::vector<QPoint>& pts, int fillMode = 1)
{
    QByteArray b;
    auto rec = [&b](quint32 type, std::initializer_list<qint64> fields) {
        put32(b, type);
        put32(b, quint32(8 + 4 * fields.size()));
        for (qint64 f : fields)
            put32(b, quint32(f));
    };
    const int w = HugeEmfWidth, h = HugeEmfHeight;
    const qint64 points = qint64(pts.size()) - 1;
    // Header: bounds, frame (.01 mm at 96 dpi), signature, version, bytes
    // (patched), records, handles, reserved, description, palette, device
    // pixels and millimetres.
    rec(1, {0, 0, w - 1, h - 1, 0, 0, w * 2540 / 96, h * 2540 / 96, 0x464D4520, 0x10000, 0, 0, 2, 0, 0, 0,
            1024, 768, 271, 203});
    rec(39, {1, 0, 0x00C08000, 0});   // CreateBrushIndirect: solid
    rec(37, {1});                     // SelectObject
    rec(37, {0x80000008});            // SelectObject: the null pen
    rec(19, {fillMode});              // SetPolyFillMode
    rec(59, {});                      // BeginPath
    rec(27, {pts[0].x(), pts[0].y()}); // MoveToEx
    put32(b, 89);                     // PolylineTo16
    put32(b, quint32(8 + 16 + 4 + 4 * points));
    for (int v : {0, 0, w - 1, h - 1})
        put32(b, quint32(v));
    put32(b, quint32(points));
    for (size_t i = 1; i < pts.size(); ++i) {
        put16(b, pts[i].x());
        put16(b, pts[i].y());
    }
    rec(61, {});                      // CloseFigure
    rec(60, {});                      // EndPath
    rec(62, {0, 0, w - 1, h - 1});    // FillPath
    rec(14, {0, 16, 20});             // EOF
    const quint32 size = quint32(b.size());
    for (int i = 0; i < 4; ++i)
        b[48 + i] = char((size >> (8 * i)) & 0xff);
    return b;
}

// A placeable Windows metafile (1440 units an inch, 10000 x 7000 units)
// whose points are cut into `polygons` Polygon records of equal length,
// filled with a solid brush and outlined by the default pen.
inline QByteArray hugePolygonsWmf(const std::vector<QPoint>& pts, int polygons)
{
    const int w = HugeWmfWidth, h = HugeWmfHeight;
    const int points = int(pts.size()) / polygons;
    QByteArray b;
    put32(b, 0x9AC6CDD7u);
    put16(b, 0);
    for (int v : {0, 0, w, h})
        put16(b, v);
    put16(b, 1440);
    put32(b, 0);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= quint16(uchar(b[2 * i]) | (uchar(b[2 * i + 1]) << 8));
    put16(b, sum);
    QByteArray records;
    auto record = [&records](int function, std::initializer_list<int> params) {
        put32(records, quint32(3 + params.size()));
        put16(records, function);
        for (int p : params)
            put16(records, p);
    };
    record(0x020B, {0, 0});                     // SetWindowOrg
    record(0x020C, {h, w});                     // SetWindowExt
    record(0x02FC, {0, 0x8000, 0x00C0, 0});     // CreateBrushIndirect: solid
    record(0x012D, {0});                        // SelectObject
    for (int k = 0; k < polygons; ++k) {
        put32(records, quint32(3 + 1 + 2 * points));
        put16(records, 0x0324);                 // Polygon
        put16(records, points);
        for (int i = 0; i < points; ++i) {
            put16(records, pts[size_t(k * points + i)].x());
            put16(records, pts[size_t(k * points + i)].y());
        }
    }
    record(0x0000, {});
    put16(b, 1);
    put16(b, 9);
    put16(b, 0x0300);
    put32(b, quint32((18 + records.size()) / 2));
    put16(b, 1);
    put32(b, quint32(4 + 2 * points));
    put16(b, 0);
    b.append(records);
    return b;
}

} // namespace testsupport
