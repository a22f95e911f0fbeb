// Standard and image controls as their layout values set them up: the
// panel's bevels and client area, the image's AutoSize and size constraints.
#include "controls/Image.h"
#include "controls/StdControls.h"
#include "graphics/Bitmap.h"
#include <QImage>
#include <gtest/gtest.h>

using vcl::Accept;

// Each row sets the panel's bevels, sizes it to 20 x 20 and reads the three outermost pixels at
// the middle of each edge. For example, a raised outer and a lowered inner bevel of width 1 give
// Light, Dark, Face from the left, and a client area of (2, 2, 16, 16).
TEST(Panel, EachBevelIsDrawnAsStoredAndNoneLeavesTheFace)
{
    const QColor face(192, 192, 192), light(255, 255, 255), dark(128, 128, 128);
    // Maps a row's letter to the palette colour it stands for. Any letter other than L or D means
    // the face colour.
    auto colour = [&](char c) { return c == 'L' ? light : c == 'D' ? dark : face; };
    struct Row {
        const char* outer;
        const char* inner;
        int width;
        const char* left;    // colours from the left edge inwards: Light, Dark, Face
        const char* right;   // colours from the right edge inwards
        QRect client;
    };
    const Row rows[] = {
        {"bvRaised", "bvLowered", 1, "LDF", "DLF", QRect(2, 2, 16, 16)},
        {"bvRaised", "bvNone", 1, "LFF", "DFF", QRect(1, 1, 18, 18)},
        {"bvNone", "bvNone", 1, "FFF", "FFF", QRect(0, 0, 20, 20)},
        {"bvNone", "bvLowered", 2, "DDF", "LLF", QRect(2, 2, 16, 16)},
        {"bvLowered", "bvRaised", 1, "DLF", "LDF", QRect(2, 2, 16, 16)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.outer) + " / " + r.inner + " / " + std::to_string(r.width));
        vcl::TPanel panel;
        // Fixing the palette makes the expected pixel colours independent of the platform style.
        QPalette pal = panel.palette();
        pal.setColor(QPalette::Button, face);
        pal.setColor(QPalette::Light, light);
        pal.setColor(QPalette::Dark, dark);
        panel.setPalette(pal);
        ASSERT_EQ(panel.setLayoutProperty("BevelOuter", r.outer), Accept::Yes);
        ASSERT_EQ(panel.setLayoutProperty("BevelInner", r.inner), Accept::Yes);
        ASSERT_EQ(panel.setLayoutProperty("BevelWidth", QString::number(r.width)), Accept::Yes);
        panel.resize(20, 20);
        const QImage img = panel.grab().toImage();
        // The top edge shares the left edge's colours and the bottom edge shares the right's, so
        // one string checks two edges.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(img.pixelColor(i, 10), colour(r.left[i])) << "left " << i;
            EXPECT_EQ(img.pixelColor(10, i), colour(r.left[i])) << "top " << i;
            EXPECT_EQ(img.pixelColor(19 - i, 10), colour(r.right[i])) << "right " << i;
            EXPECT_EQ(img.pixelColor(10, 19 - i), colour(r.right[i])) << "bottom " << i;
        }
        // Each bevel that is not bvNone takes its width off every side. Two bevels of width 1, or
        // one of width 2, leave 16 x 16.
        EXPECT_EQ(panel.clientArea(), r.client);
    }

    // Unknown bevel names and the widths 0 and 17 are refused with BadValue.
    vcl::TPanel panel;
    const std::pair<const char*, const char*> bad[] = {
        {"BevelInner", "bvSpace"}, {"BevelOuter", "raised"}, {"BevelWidth", "0"}, {"BevelWidth", "17"}};
    for (const auto& [key, value] : bad)
        EXPECT_EQ(panel.setLayoutProperty(key, value), Accept::BadValue) << key << " = " << value;
}

// Each row stores a 40 x 30 geometry, finishes loading, then assigns a 120 x 90 picture inside a
// 200 x 150 parent. For example, alCustom with AutoSize and MaxWidth 100 takes the picture's 120 x
// 90 and clamps the width, giving 100 x 90.
TEST(ImageControl, AutoSizeFollowsThePictureWithinTheConstraints)
{
    struct Row {
        const char* align;
        const char* autoSize;
        int maxWidth, maxHeight;   // 0: no constraint
        QSize expected;            // stored 40 x 30, picture 120 x 90, parent 200 x 150
    };
    const Row rows[] = {
        {"alNone", "true", 0, 0, {120, 90}},
        {"alNone", "false", 0, 0, {40, 30}},
        {"alCustom", "true", 100, 0, {100, 90}},
        {"alNone", "false", 0, 20, {40, 20}},      // the constraint bounds the stored size too
        {"alClient", "true", 0, 0, {200, 150}},    // alignment wins over AutoSize
    };
    vcl::TBitmap picture;
    picture.setImage(QImage(120, 90, QImage::Format_RGB32));
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.align) + " AutoSize " + r.autoSize);
        QWidget parent;
        parent.resize(200, 150);
        auto* image = new vcl::TImage(&parent);
        ASSERT_EQ(image->setLayoutProperty("Align", r.align), Accept::Yes);
        ASSERT_EQ(image->setLayoutProperty("AutoSize", r.autoSize), Accept::Yes);
        ASSERT_EQ(image->setLayoutProperty("Constraints.MaxWidth", QString::number(r.maxWidth)), Accept::Yes);
        ASSERT_EQ(image->setLayoutProperty("Constraints.MaxHeight", QString::number(r.maxHeight)), Accept::Yes);
        // The geometry is set before layoutLoaded and the picture comes last, so the result shows
        // how the picture's arrival resizes a loaded image.
        image->setGeometry(5, 5, 40, 30);
        image->layoutLoaded();
        image->Picture().Assign(&picture);
        EXPECT_EQ(image->size(), r.expected);
    }
    // alTop and a negative constraint are refused.
    vcl::TImage image;
    EXPECT_EQ(image.setLayoutProperty("Align", "alTop"), Accept::BadValue);
    EXPECT_EQ(image.setLayoutProperty("Constraints.MaxWidth", "-1"), Accept::BadValue);
}
