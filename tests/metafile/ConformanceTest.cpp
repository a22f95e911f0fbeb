// Plays every metafile of the shared corpus and holds each to the row the
// table gives it: refused by rule, drawn with no reference to compare, close
// to its reference rendering, or far from it with a recorded floor that no
// change may fall below. A file added to the corpus needs a row.
#include "CorpusFiles.h"
#include "ImageSimilarity.h"
#include "metafile/Metafile.h"
#include <gtest/gtest.h>
#include <map>

using namespace kelpora;

namespace {

using mfcompare::Closeness;

struct Expectation {
    enum Kind { Refused, Drawn, Close, Far } kind;
    double maxGrey = Closeness::kCloseGrey;
    double minInk = Closeness::kCloseOverlap;
    const char* why = "";
    bool referenceWrong = false;
};

Expectation refused(const char* why) { return {Expectation::Refused, 0, 0, why}; }
Expectation drawn(const char* why) { return {Expectation::Drawn, 0, 0, why}; }
Expectation close() { return {Expectation::Close}; }
// A known difference: the figures it has today, which it may only improve on.
Expectation far(double maxGrey, double minInk, const char* why) { return {Expectation::Far, maxGrey, minInk, why}; }
// Far because the reference renderer breaks a rule of the format, which the
// reason names; held to today's figures like any far row.
Expectation referenceWrong(double maxGrey, double minInk, const char* why)
{
    return {Expectation::Far, maxGrey, minInk, why, true};
}

struct Row {
    const char* path;
    Expectation expected;
};

const Row kRows[] = {
    {"pillow/Tests/images/drawing.emf", close()},
    {"pillow/Tests/images/drawing.wmf", close()},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/gdiwmfboundariesbug.wmf", refused("no placeable header")},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/milkmateya01.emf", close()},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/telescope_01.wmf", close()},
    {"libgdiplus/tests/test.emf", close()},
    {"libgdiplus/tests/test.wmf", close()},
    {"poi/test-data/document/testException2.doc-2.wmf", refused("no placeable header")},
    {"poi/test-data/document/vector_image.emf", close()},
    {"poi/test-data/slideshow/60677.wmf", close()},
    {"poi/test-data/slideshow/61338.wmf", refused("no placeable header")},
    {"poi/test-data/slideshow/64716_image1.wmf", close()},
    {"poi/test-data/slideshow/64716_image2.wmf", close()},
    {"poi/test-data/slideshow/64716_image3.wmf", close()},
    {"poi/test-data/slideshow/empty-polygon-close.wmf", close()},
    {"poi/test-data/slideshow/nested_wmf.emf", referenceWrong(28.5, 0.10, "the nested placeable WMF fills its ground and markers with a one-bit pattern brush whose bits are all clear; a monochrome pattern draws clear bits in the text colour and set bits in the background colour (white ground, filled navy markers); the reference swaps them (light blue-grey ground, markers that look hollow)")},
    {"poi/test-data/slideshow/santa.wmf", close()},
    {"poi/test-data/slideshow/wrench.emf", close()},
    {"poi/test-data/spreadsheet/61294.emf", drawn("a broken record right after the header: plays blank; no reference")},
    {"poi/test-data/spreadsheet/63327.emf", close()},
    {"poi/test-data/spreadsheet/SimpleEMF_mac.emf", close()},
    {"poi/test-data/spreadsheet/SimpleEMF_windows.emf", far(23.5, 0.87, "its EMF+ part only hands over to GDI (GetDC), so its GDI records draw; Tahoma is not installed, and the face standing in for it sets the text wider and heavier than the reference's")},
    {"poi/test-data/xmldsign/jack-sign.emf", close()},
    {"rtfjs/test/emf-test-files/image-1/source.emf", close()},
    {"rtfjs/test/emf-test-files/image-2/source.emf", referenceWrong(27.0, 0.92, "black text only (SETTEXTCOLOR 0), yet no pixel of the reference is darker than grey 101: it draws something other than the records (the file leads with an EMR_COMMENT_MULTIFORMATS comment holding a PDF copy; playback ignores comments)")},
    {"rtfjs/test/emf-test-files/image-6/source.emf", close()},
    {"rtfjs/test/emf-test-files/image-8/source.emf", close()},
    {"rtfjs/test/rtf-test-files/import-image/bm0.WMF", referenceWrong(26.0, 0.69, "a monochrome bitmap shrunk in STRETCH_HALFTONE mode, where each device pixel is the average of its block (ours matches a box filter of the bitmap within 7 grey levels, 0.5 for bm1); the reference samples it instead and loses most of its one-pixel lines")},
    {"rtfjs/test/rtf-test-files/import-image/bm1.WMF", referenceWrong(17.5, 0.63, "a monochrome bitmap shrunk in STRETCH_HALFTONE mode, where each device pixel is the average of its block (ours matches a box filter of the bitmap within 7 grey levels, 0.5 for bm1); the reference samples it instead and loses most of its one-pixel lines")},
    {"rtfjs/test/rtf-test-files/import-image/bm2.WMF", close()},
    {"rtfjs/test/rtf-test-files/import-image/bm3.WMF", close()},
    {"rtfjs/test/rtf-test-files/import-image/bm4.WMF", referenceWrong(16.0, 0.98, "a bitmap shrunk five times in STRETCH_HALFTONE mode, where each device pixel is the average of its block (a box filter of the bitmap matches ours within 2 grey levels); the reference's resampling differs from every usual filter by 15 grey levels or more")},
    {"rtfjs/test/wmf-test-files/car-1/source.wmf", close()},
    {"rtfjs/test/wmf-test-files/car-2/source.wmf", close()},
    {"wmf2svg/src/test/data/emf/fulltest.emf", referenceWrong(15.5, 0.78, "the reference leaves out the EMR_MASKBLT and EMR_GRADIENTFILL panels (7, 8) and draws the EMF+ panel 4 % larger: the header names a printer as reference device (EmfPlusFlags bit clear), whose display unit is 1/100 inch, and the reference takes it as a pixel; it also leaves out the GDI drawing after the EMF+ records (panel 15), drawn here because the file's GDI drawing began before its EMF+ header")},
    {"wmf2svg/src/test/data/symbol/symbol-font-tables.wmf", far(27.0, 0.82, "code tables of Symbol and Wingdings 1-3, of which only Symbol's layout is installed: both renderers map the other codes to Unicode through tables of their own and show boxes where they have none; the tables cover different codes")},
    {"wmf2svg/src/test/data/wmf/fulltest.wmf", close()},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-02-215358.emf", close()},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-02-215400.emf", referenceWrong(24.5, 0.96, "pens narrower than a device pixel: the reference draws them at their scaled width, faint, where GDI draws every pen at least one pixel wide (drawn at the scaled widths, the file compares close)")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-07-140817.emf", close()},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-07-160856.emf", far(15.5, 0.97, "the reference sets top-aligned text about a quarter em higher than TA_TOP puts it (the cell's top at the reference point, the baseline an ascent below), and smears one-pixel lines that fall between pixels across three")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-13-132605.emf", drawn("corrupted on purpose; no reference")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2016-02-02-210039.emf", close()},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2016-02-02-220639.emf", drawn("corrupted on purpose; no reference")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2016-02-02-225639.emf", drawn("corrupted on purpose; no reference")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2017-02-11-230400.emf", drawn("corrupted on purpose; no reference")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2017-02-12-010400.emf", close()},
    {"libemf2svg/tests/resources/emf/test-000.emf", close()},
    {"libemf2svg/tests/resources/emf/test-003.emf", close()},
    {"libemf2svg/tests/resources/emf/test-008.emf", referenceWrong(14.5, 0.98, "pens narrower than a device pixel: the reference draws them at their scaled width, faint, where GDI draws every pen at least one pixel wide (drawn at the scaled widths, the file compares close)")},
    {"libemf2svg/tests/resources/emf/test-009.emf", referenceWrong(15.5, 0.98, "pens narrower than a device pixel: the reference draws them at their scaled width, faint, where GDI draws every pen at least one pixel wide (drawn at the scaled widths, the file compares close)")},
    {"libemf2svg/tests/resources/emf/test-011.emf", close()},
    {"libemf2svg/tests/resources/emf/test-012.emf", referenceWrong(30.5, 0.98, "pens narrower than a device pixel: the reference draws them at their scaled width, faint, where GDI draws every pen at least one pixel wide (drawn at the scaled widths, the file compares close)")},
    {"libemf2svg/tests/resources/emf/test-013.emf", close()},
    {"libemf2svg/tests/resources/emf/test-016.emf", close()},
    {"libemf2svg/tests/resources/emf/test-020.emf", close()},
    {"libemf2svg/tests/resources/emf/test-021.emf", close()},
    {"libemf2svg/tests/resources/emf/test-022.emf", close()},
    {"libemf2svg/tests/resources/emf/test-023.emf", close()},
    {"libemf2svg/tests/resources/emf/test-025.emf", referenceWrong(26.0, 0.97, "pens narrower than a device pixel: the reference draws them at their scaled width, faint, where GDI draws every pen at least one pixel wide (drawn at the scaled widths, the file compares close)")},
    {"libemf2svg/tests/resources/emf/test-026.emf", referenceWrong(22.5, 0.95, "pens narrower than a device pixel: the reference draws them at their scaled width, faint, where GDI draws every pen at least one pixel wide (drawn at the scaled widths, the file compares close)")},
    {"libemf2svg/tests/resources/emf/test-028.emf", referenceWrong(24.0, 0.96, "pens narrower than a device pixel: the reference draws them at their scaled width, faint, where GDI draws every pen at least one pixel wide (drawn at the scaled widths, the file compares close)")},
    {"libemf2svg/tests/resources/emf/test-033.emf", close()},
    {"libemf2svg/tests/resources/emf/test-036.emf", close()},
    {"libemf2svg/tests/resources/emf/test-037.emf", close()},
    {"libemf2svg/tests/resources/emf/test-038.emf", referenceWrong(16.0, 0.98, "test sheet: the reference fills hatch brushes in one solid colour instead of their 8 x 8 patterns, paints path gradients in one colour where each boundary point has its own surround colour, leaves out most images, and sets faces that are not installed here in other stand-ins")},
    {"libemf2svg/tests/resources/emf/test-041.emf", close()},
    {"libemf2svg/tests/resources/emf/test-043.emf", close()},
    {"libemf2svg/tests/resources/emf/test-048.emf", close()},
    {"libemf2svg/tests/resources/emf/test-049.emf", close()},
    {"libemf2svg/tests/resources/emf/test-050.emf", close()},
    {"libemf2svg/tests/resources/emf/test-051.emf", close()},
    {"libemf2svg/tests/resources/emf/test-052.emf", close()},
    {"libemf2svg/tests/resources/emf/test-057.emf", close()},
    {"libemf2svg/tests/resources/emf/test-058.emf", close()},
    {"libemf2svg/tests/resources/emf/test-059.emf", close()},
    {"libemf2svg/tests/resources/emf/test-061.emf", close()},
    {"libemf2svg/tests/resources/emf/test-067.emf", close()},
    {"libemf2svg/tests/resources/emf/test-072.emf", close()},
    {"libemf2svg/tests/resources/emf/test-076.emf", close()},
    {"libemf2svg/tests/resources/emf/test-077.emf", close()},
    {"libemf2svg/tests/resources/emf/test-081.emf", close()},
    {"libemf2svg/tests/resources/emf/test-084.emf", close()},
    {"libemf2svg/tests/resources/emf/test-085.emf", close()},
    {"libemf2svg/tests/resources/emf/test-091.emf", close()},
    {"libemf2svg/tests/resources/emf/test-094.emf", close()},
    {"libemf2svg/tests/resources/emf/test-095.emf", close()},
    {"libemf2svg/tests/resources/emf/test-097.emf", close()},
    {"libemf2svg/tests/resources/emf/test-100.emf", close()},
    {"libemf2svg/tests/resources/emf/test-102.emf", close()},
    {"libemf2svg/tests/resources/emf/test-103.emf", close()},
    {"libemf2svg/tests/resources/emf/test-104.emf", referenceWrong(13.0, 0.98, "pens narrower than a device pixel: the reference draws them at their scaled width, faint, where GDI draws every pen at least one pixel wide (drawn at the scaled widths, the file compares close)")},
    {"libemf2svg/tests/resources/emf/test-118.emf", close()},
    {"libemf2svg/tests/resources/emf/test-122.emf", close()},
    {"libemf2svg/tests/resources/emf/test-123.emf", close()},
    {"libemf2svg/tests/resources/emf/test-124.emf", close()},
    {"libemf2svg/tests/resources/emf/test-125.emf", close()},
    {"libemf2svg/tests/resources/emf/test-128.emf", close()},
    {"libemf2svg/tests/resources/emf/test-131.emf", close()},
    {"libemf2svg/tests/resources/emf/test-132.emf", close()},
    {"libemf2svg/tests/resources/emf/test-133.emf", close()},
    {"libemf2svg/tests/resources/emf/test-135.emf", close()},
    {"libemf2svg/tests/resources/emf/test-136.emf", close()},
    {"libemf2svg/tests/resources/emf/test-137.emf", close()},
    {"libemf2svg/tests/resources/emf/test-139.emf", close()},
    {"libemf2svg/tests/resources/emf/test-140.emf", close()},
    {"libemf2svg/tests/resources/emf/test-145.emf", close()},
    {"libemf2svg/tests/resources/emf/test-147.emf", close()},
    {"libemf2svg/tests/resources/emf/test-148.emf", close()},
    {"libemf2svg/tests/resources/emf/test-153.emf", close()},
    {"libemf2svg/tests/resources/emf/test-154.emf", close()},
    {"libemf2svg/tests/resources/emf/test-158.emf", close()},
    {"libemf2svg/tests/resources/emf/test-161.emf", close()},
    {"libemf2svg/tests/resources/emf/test-165.emf", close()},
    {"libemf2svg/tests/resources/emf/test-167.emf", close()},
    {"libemf2svg/tests/resources/emf/test-168.emf", close()},
    {"libemf2svg/tests/resources/emf/test-171.emf", close()},
    {"libemf2svg/tests/resources/emf/test-173.emf", referenceWrong(53.5, 0.96, "lines drawn in R2_XORPEN mode: on white each line shows the inverse of its pen colour and crossings cancel; the reference draws the pen colours as they are")},
    {"libemf2svg/tests/resources/emf/test-182.emf", far(22.5, 0.98, "a 33 x 9 pixel icon of gradients and hairlines: shading and smoothing differ pixel by pixel; not traced further")},
    {"libemf2svg/tests/resources/emf/test-184.emf", close()},
    {"libemf2svg/tests/resources/emf/test-185.emf", referenceWrong(1.0, 0.00, "its text is glyph indices (ETO_GLYPH_INDEX) of the face David, which is not installed: not drawn; the reference draws the indices as character codes (boxes and stray letters)")},
    {"libemf2svg/tests/resources/emf/test-186.emf", close()},
    {"wmfemfviewer/test_files/media/image130.wmf", close()},
    {"wmfemfviewer/test_files/media/image145.wmf", far(16.0, 0.97, "equation: the same Times glyphs at the same origins and extents (ink box 84 x 23 against 85 x 22); the reference's anti-aliased text carries 15 % less ink, which on a picture that is all text passes the grey limit")},
    {"wmfemfviewer/test_files/media/image15.wmf", close()},
    {"wmfemfviewer/test_files/media/image155.wmf", close()},
    {"wmfemfviewer/test_files/media/image160.wmf", far(19.0, 0.70, "equation: its Times text now matches; the Symbol face's signs differ: the reference draws them with another symbol font (its '=' starts 0.1 em later with bars farther apart), ours has Symbol's own metrics")},
    {"wmfemfviewer/test_files/media/image165.wmf", close()},
    {"wmfemfviewer/test_files/media/image170.wmf", close()},
    {"wmfemfviewer/test_files/media/image175.wmf", close()},
    {"wmfemfviewer/test_files/media/image185.wmf", close()},
    {"wmfemfviewer/test_files/media/image195.wmf", close()},
    {"wmfemfviewer/test_files/media/image20.wmf", close()},
    {"wmfemfviewer/test_files/media/image205.wmf", close()},
    {"wmfemfviewer/test_files/media/image25.wmf", close()},
    {"wmfemfviewer/test_files/media/image35.wmf", close()},
    {"wmfemfviewer/test_files/media/image40.wmf", close()},
    {"wmfemfviewer/test_files/media/image45.wmf", close()},
    {"wmfemfviewer/test_files/media/image50.wmf", close()},
    {"wmfemfviewer/test_files/media/image55.wmf", close()},
    {"wmfemfviewer/test_files/media/image60.wmf", far(15.0, 0.97, "equation: its Times text now matches; the Symbol face's signs differ: the reference draws them with another symbol font (its '=' starts 0.1 em later with bars farther apart), ours has Symbol's own metrics")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_1.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_20000532000076E3000072DCFAEC1969.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_TestCreatePen.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_TileImage.emf", referenceWrong(42.5, 0.07, "the reference leaves out the texture brush fill (BrushTypeTextureFill)")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_bug3a.EMF", referenceWrong(1.0, 0.42, "its EMF+ part only hands over to GDI (GetDC); the record's bounds say GDI drew the axis title, turned by its escapement, upwards from its reference point, as drawn here; the reference turns it downwards, below the axis, applying the mapping's flipped y axis to the escapement")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_emf.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_fdo48916.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_image1 (2).emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_image1.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_image15.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_line_styles.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_sine_wave.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_test_libuemf_ref30.emf", close()},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_47243_wmf1.wmf", refused("no placeable header")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_B_DNA.wmf", referenceWrong(27.0, 0.97, "1230 ellipses outlined by a pen one logical unit wide, under a pixel: the reference draws the outlines at that sub-pixel width (faint) where GDI draws them one pixel wide (at the scaled width the grey difference falls from 26.5 to 16.6); and the reference is 378 x 378, not the placeable box's 102 x 486, drawn at another size and resampled (ellipse edges blurred over two pixels)")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_ETO_PDY.wmf", close()},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_image1 (1).wmf", close()},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_image1.wmf", referenceWrong(28.5, 0.83, "gradient bands clipped to the faces of a box by a staircase of EXCLUDECLIPRECT records: the reference lets the bands spill past the outline as rectangles and leaves the right face blank")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_image81.wmf", close()},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_problemcausing_200000620005A6F10001B215A12FD2C0.wmf", refused("no placeable header")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_tdf104028_pg2_image.wmf", refused("no placeable header")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_visio_import_source.wmf", refused("no placeable header")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libyal/dtformats/dtformats_grid.wmf", close()},
};

QImage playAt(const mf::MetafileData& m, QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    mf::play(p, m, QRect(QPoint(0, 0), size), Qt::white);
    return img;
}

} // namespace

TEST(MetafileConformance, EveryCorpusMetafileAsItsRowSays)
{
    if (!corpus::present())
        GTEST_SKIP() << "picture corpus absent";
    std::map<QString, const Row*> table;
    for (const Row& row : kRows)
        table[QString::fromUtf8(row.path)] = &row;
    int promoted = 0, compared = 0, close = 0, referenceWrong = 0;
    for (const QString& rel : corpus::files({QStringLiteral(".wmf"), QStringLiteral(".emf")})) {
        SCOPED_TRACE(rel.toStdString());
        auto it = table.find(rel);
        ASSERT_NE(it, table.end()) << "new corpus metafile: add a row";
        const Expectation& e = it->second->expected;
        table.erase(it);
        const QByteArray bytes = corpus::read(rel);
        auto m = mf::loadMetafile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        if (e.kind == Expectation::Refused) {
            EXPECT_FALSE(m) << e.why;
            continue;
        }
        ASSERT_TRUE(m) << "refused";
        const QString ref = corpus::reference(rel, {QStringLiteral("libreoffice")});
        if (e.kind == Expectation::Drawn) {
            EXPECT_TRUE(ref.isEmpty()) << "a reference exists now: compare with it";
            playAt(*m, mf::pixelSize(*m, 96).boundedTo(QSize(1000, 1000)).expandedTo(QSize(1, 1)));
            continue;
        }
        ASSERT_FALSE(ref.isEmpty()) << "no reference to compare with";
        const QImage reference(ref);
        const Closeness c = mfcompare::closeness(playAt(*m, reference.size()), reference);
        ++compared;
        close += c.close();
        referenceWrong += e.referenceWrong && !c.close();
        EXPECT_LE(c.greyDiff, e.maxGrey) << e.why;
        EXPECT_GE(c.inkOverlap, e.minInk) << e.why;
        if (e.kind == Expectation::Far && c.close()) {
            ++promoted;
            std::printf("  now close, the row can say so: %s (grey %.1f, ink %.3f)\n", qPrintable(rel), c.greyDiff,
                        c.inkOverlap);
        }
    }
    for (const auto& [path, row] : table)
        ADD_FAILURE() << "row for a file the corpus no longer has: " << path.toStdString();
    if (promoted)
        std::printf("  %d far rows are close now\n", promoted);
    if (compared)
        std::printf("  %d of %d compared files close (%.1f %%); %d far where the reference breaks the format's rules; "
                    "%.1f %% of the others close\n",
                    close, compared, 100.0 * close / compared, referenceWrong,
                    compared > referenceWrong ? 100.0 * close / (compared - referenceWrong) : 0.0);
}
