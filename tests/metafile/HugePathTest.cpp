// Shapes of very many self-crossing edges: the fast filler agrees with the
// painter's own filling pixel for pixel (away from edges), follows both fill
// rules, stops when cancelled, and the player sends only such shapes to it.
#include "HugeMetafiles.h"
#include "metafile/FastFill.h"
#include "metafile/Metafile.h"
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <iterator>
#include <gtest/gtest.h>

namespace {

QPainterPath randomPath(int points, QSize area, Qt::FillRule rule, uint32_t seed)
{
    const auto pts = testsupport::randomPoints(points, area.width(), area.height(), seed);
    QPainterPath path;
    path.setFillRule(rule);
    path.moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    path.closeSubpath();
    return path;
}

QImage blank(QSize s)
{
    QImage img(s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

// Pixels that differ between two images, as a fraction of all.
double differing(const QImage& a, const QImage& b)
{
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return double(n) / (double(a.width()) * a.height());
}

} // namespace

TEST(HugePathFill, MatchesThePaintersFillUnderBothRules)
{
    // A pentagram shows the rules apart (its centre is inside by winding,
    // outside by parity), at fractional corners and under a transform; a
    // dense random shape is held to the painter's aliased fill as well,
    // where the two may part only on pixel centres an edge passes within
    // rounding.
    QPainterPath star;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        const QPointF pt(100.3 + 70 * std::cos(a), 75.6 + 70 * std::sin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    struct Row {
        QPainterPath path;
        Qt::FillRule rule;
        QTransform transform;
        double tolerance;
    };
    const QSize size(200, 150);
    const Row rows[] = {
        {star, Qt::OddEvenFill, QTransform(), 0.0005},
        {star, Qt::WindingFill, QTransform(), 0.0005},
        {star, Qt::WindingFill, QTransform::fromScale(-0.5, 0.75).translate(-300, 10), 0.0005},
        {randomPath(400, size, Qt::OddEvenFill, 7), Qt::OddEvenFill, QTransform(), 0.015},
        {randomPath(400, size, Qt::WindingFill, 7), Qt::WindingFill, QTransform::fromScale(0.5, 0.75), 0.015},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        QPainterPath path = rows[i].path;
        path.setFillRule(rows[i].rule);
        QImage ours = blank(size), theirs = blank(size);
        {
            QPainter p(&ours);
            p.setTransform(rows[i].transform);
            p.setBrush(Qt::darkGreen);
            p.setPen(Qt::NoPen);
            ASSERT_TRUE(kelpora::mf::fillHugePath(p, path, nullptr));
        }
        {
            QPainter p(&theirs);
            p.setTransform(rows[i].transform);
            p.setBrush(Qt::darkGreen);
            p.setPen(Qt::NoPen);
            p.drawPath(path);
        }
        EXPECT_LE(differing(ours, theirs), rows[i].tolerance);
        EXPECT_GT(differing(ours, blank(size)), 0.03);   // something was filled
    }
    // The pentagram's centre: inside by winding only.
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        star.setFillRule(rule);
        QImage img = blank(size);
        QPainter p(&img);
        p.setBrush(Qt::black);
        kelpora::mf::fillHugePath(p, star, nullptr);
        p.end();
        EXPECT_EQ(img.pixel(100, 75) == qRgb(0, 0, 0), rule == Qt::WindingFill);
    }
}

TEST(HugePathFill, KeepsToTheClipAndStopsWhenCancelled)
{
    const QSize size(120, 80);
    const QPainterPath path = randomPath(3000, size, Qt::WindingFill, 3);
    QImage img = blank(size);
    {
        QPainter p(&img);
        p.setClipRect(QRect(30, 20, 40, 30));
        p.setBrush(Qt::black);
        ASSERT_TRUE(kelpora::mf::fillHugePath(p, path, nullptr));
    }
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(100, 70), qRgb(255, 255, 255));
    EXPECT_GT(differing(img, blank(size)), 0.05);

    // Far coordinates and slopes too steep for a number: bounded, no fault.
    QPainterPath wild;
    wild.moveTo(0, 0);
    for (int i = 0; i < 3000; ++i) {
        const double far = (i % 2 ? 1 : -1) * 1e15 * (i % 7);
        wild.lineTo(i % 3 ? far : 60, i % 5 ? 40 + 1e-290 * i : -1e300);
    }
    QImage survived = blank(size);
    {
        QPainter p(&survived);
        p.setBrush(Qt::black);
        EXPECT_TRUE(kelpora::mf::fillHugePath(p, wild, nullptr));
    }

    std::atomic<bool> cancel{true};
    QImage untouched = blank(size);
    {
        QPainter p(&untouched);
        p.setBrush(Qt::black);
        EXPECT_TRUE(kelpora::mf::fillHugePath(p, path, &cancel));
    }
    EXPECT_EQ(differing(untouched, blank(size)), 0.0);
}

TEST(HugePathFill, OnlyShapesThatSweepThePictureCountAsHuge)
{
    // 5000 points round a circle once: long, but the painter is quick on it.
    QPainterPath round;
    for (int i = 0; i < 5000; ++i) {
        const double a = 2 * M_PI * i / 5000;
        const QPointF pt(100 + 90 * std::cos(a), 100 + 90 * std::sin(a));
        i == 0 ? round.moveTo(pt) : round.lineTo(pt);
    }
    EXPECT_FALSE(kelpora::mf::isHugePath(round, QTransform()));
    EXPECT_FALSE(kelpora::mf::isHugePath(randomPath(1000, QSize(500, 500), Qt::OddEvenFill, 1), QTransform()));
    EXPECT_TRUE(kelpora::mf::isHugePath(randomPath(20000, QSize(500, 500), Qt::OddEvenFill, 1), QTransform()));
    // The same shape shrunk to a few pixels sweeps little.
    EXPECT_FALSE(kelpora::mf::isHugePath(randomPath(20000, QSize(500, 500), Qt::OddEvenFill, 1),
                                         QTransform::fromScale(0.01, 0.01)));
}

TEST(HugePathFill, PlayerFillsAMillionPointPathAndCanBeCancelled)
{
    const QByteArray bytes = testsupport::hugePathEmf(testsupport::randomPoints(1000000, 1000, 700));
    auto m = kelpora::mf::loadMetafile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    ASSERT_TRUE(m);
    QImage img = blank(QSize(100, 70));
    {
        QPainter p(&img);
        kelpora::mf::play(p, *m, QRect(0, 0, 99, 69));
    }
    // Random edges over the whole picture leave almost every pixel inside
    // an odd number of times or an even one, never all one way.
    const double filled = differing(img, blank(img.size()));
    EXPECT_GT(filled, 0.2);
    EXPECT_LT(filled, 0.8);

    std::atomic<bool> cancel{true};
    QImage cancelled = blank(QSize(100, 70));
    {
        QPainter p(&cancelled);
        kelpora::mf::play(p, *m, QRect(0, 0, 99, 69), QColor(), &cancel);
    }
    EXPECT_EQ(differing(cancelled, blank(cancelled.size())), 0.0);
}
