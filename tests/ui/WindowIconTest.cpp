// Icons made for a window: the image is chosen for the size the first caller
// asks and then shared by every holder; an icon file without images shows
// the application's default icon.
#include "PictureFiles.h"
#include "base/Exceptions.h"
#include "forms/Application.h"
#include "graphics/Icon.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {
QString writeIcon(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}
} // namespace

TEST(WindowIcon, TheFirstAskedSizeChoosesTheImageForEveryHolder)
{
    QTemporaryDir dir;
    const QColor blue(0, 0, 255), green(0, 255, 0);
    const QString path = writeIcon(dir, "two.ico", icon32({{32, blue}, {16, green}}));
    struct Row {
        int asked;
        int width;
        QColor colour;
    };
    // 24 lies as far from 16 as from 32: the later image wins the tie.
    const Row rows[] = {{16, 16, green}, {32, 32, blue}, {48, 32, blue}, {24, 16, green}};
    for (const Row& r : rows) {
        vcl::TIcon icon;
        icon.LoadFromFile(path);
        const QIcon q = icon.toQIcon(r.asked);
        EXPECT_EQ(icon.Width(), r.width) << "asked " << r.asked;
        EXPECT_EQ(q.pixmap(r.width, r.width).toImage().pixelColor(r.width / 2, r.width / 2), r.colour)
            << "asked " << r.asked;
    }

    vcl::TIcon first, second;
    first.LoadFromFile(path);
    second.Assign(first);
    first.toQIcon(32);
    second.toQIcon(16);   // made already: the choice stays
    EXPECT_EQ(second.Width(), 32);
}

TEST(WindowIcon, AnIconFileWithoutImagesShowsTheDefaultApplicationIcon)
{
    QTemporaryDir dir;
    const QString path = writeIcon(dir, "type0.ico", QByteArray(6, '\0'));
    {
        // No application to lend its style's icon: nothing to show.
        vcl::TIcon icon;
        icon.LoadFromFile(path);
        EXPECT_THROW(icon.HandleNeeded(), vcl::EOutOfResources);
    }
    vcl::TApplication app(QStringLiteral("/usr/bin/Kelpora"));
    vcl::TIcon icon;
    icon.LoadFromFile(path);
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);
    EXPECT_FALSE(icon.toQIcon(16).isNull());
}
