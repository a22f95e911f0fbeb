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
};

Expectation refused(const char* why) { return {Expectation::Refused, 0, 0, why}; }
Expectation drawn(const char* why) { return {Expectation::Drawn, 0, 0, why}; }
Expectation close() { return {Expectation::Close}; }
// A known difference: the figures it has today, which it may only improve on.
Expectation far(double maxGrey, double minInk, const char* why) { return {Expectation::Far, maxGrey, minInk, why}; }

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
    {"poi/test-data/slideshow/64716_image1.wmf", far(17.0, 0.37, "the reference is drawn far smaller than the placeable box gives")},
    {"poi/test-data/slideshow/64716_image2.wmf", far(22.0, 0.41, "the reference is drawn far smaller than the placeable box gives")},
    {"poi/test-data/slideshow/64716_image3.wmf", far(17.0, 0.24, "differs; cause not yet traced")},
    {"poi/test-data/slideshow/empty-polygon-close.wmf", close()},
    {"poi/test-data/slideshow/nested_wmf.emf", far(69.5, 0.97, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"poi/test-data/slideshow/santa.wmf", close()},
    {"poi/test-data/slideshow/wrench.emf", close()},
    {"poi/test-data/spreadsheet/61294.emf", drawn("a broken record right after the header: plays blank; no reference")},
    {"poi/test-data/spreadsheet/63327.emf", far(12.5, 0.21, "text placed where the file's mapping and frame put it; the reference scales differently")},
    {"poi/test-data/spreadsheet/SimpleEMF_mac.emf", far(5.5, 0.53, "differs; cause not yet traced")},
    {"poi/test-data/spreadsheet/SimpleEMF_windows.emf", far(34.5, 0.42, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"poi/test-data/xmldsign/jack-sign.emf", close()},
    {"rtfjs/test/emf-test-files/image-1/source.emf", close()},
    {"rtfjs/test/emf-test-files/image-2/source.emf", far(32.5, 0.37, "small text: DejaVu metrics in place of the file's faces")},
    {"rtfjs/test/emf-test-files/image-6/source.emf", close()},
    {"rtfjs/test/emf-test-files/image-8/source.emf", close()},
    {"rtfjs/test/rtf-test-files/import-image/bm0.WMF", far(26.5, 0.33, "the reference is drawn far smaller than the placeable box gives")},
    {"rtfjs/test/rtf-test-files/import-image/bm1.WMF", far(18.5, 0.24, "the reference is drawn far smaller than the placeable box gives")},
    {"rtfjs/test/rtf-test-files/import-image/bm2.WMF", close()},
    {"rtfjs/test/rtf-test-files/import-image/bm3.WMF", close()},
    {"rtfjs/test/rtf-test-files/import-image/bm4.WMF", far(16.5, 0.96, "differs; cause not yet traced")},
    {"rtfjs/test/wmf-test-files/car-1/source.wmf", close()},
    {"rtfjs/test/wmf-test-files/car-2/source.wmf", close()},
    {"wmf2svg/src/test/data/emf/fulltest.emf", far(18.5, 0.43, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"wmf2svg/src/test/data/symbol/symbol-font-tables.wmf", far(31.0, 0.35, "Wingdings 2 and 3 codes fall back to Latin letters")},
    {"wmf2svg/src/test/data/wmf/fulltest.wmf", close()},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-02-215358.emf", far(12.0, 0.55, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-02-215400.emf", far(23.5, 0.42, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-07-140817.emf", far(8.0, 0.41, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-07-160856.emf", far(15.5, 0.95, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2014-12-13-132605.emf", drawn("corrupted on purpose; no reference")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2016-02-02-210039.emf", far(6.5, 0.41, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2016-02-02-220639.emf", drawn("corrupted on purpose; no reference")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2016-02-02-225639.emf", drawn("corrupted on purpose; no reference")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2017-02-11-230400.emf", drawn("corrupted on purpose; no reference")},
    {"libemf2svg/tests/resources/emf-corrupted/bad_corrupted_2017-02-12-010400.emf", close()},
    {"libemf2svg/tests/resources/emf/test-000.emf", close()},
    {"libemf2svg/tests/resources/emf/test-003.emf", far(7.5, 0.39, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-008.emf", far(14.5, 0.91, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-009.emf", far(15.0, 0.91, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-011.emf", far(7.5, 0.44, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-012.emf", far(27.0, 0.89, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-013.emf", close()},
    {"libemf2svg/tests/resources/emf/test-016.emf", far(4.0, 0.39, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-020.emf", far(9.0, 0.36, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-021.emf", far(8.5, 0.37, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-022.emf", far(9.5, 0.35, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-023.emf", close()},
    {"libemf2svg/tests/resources/emf/test-025.emf", far(24.0, 0.69, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-026.emf", far(22.0, 0.59, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-028.emf", far(22.0, 0.61, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-033.emf", far(9.5, 0.40, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-036.emf", far(9.0, 0.36, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-037.emf", far(9.0, 0.42, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-038.emf", far(35.0, 0.00, "EMF+ only: nothing is drawn while EMF+ records are skipped")},
    {"libemf2svg/tests/resources/emf/test-041.emf", close()},
    {"libemf2svg/tests/resources/emf/test-043.emf", close()},
    {"libemf2svg/tests/resources/emf/test-048.emf", close()},
    {"libemf2svg/tests/resources/emf/test-049.emf", close()},
    {"libemf2svg/tests/resources/emf/test-050.emf", far(6.0, 0.43, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-051.emf", far(4.0, 0.38, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-052.emf", far(7.0, 0.40, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-057.emf", far(6.5, 0.45, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-058.emf", close()},
    {"libemf2svg/tests/resources/emf/test-059.emf", far(10.5, 0.44, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-061.emf", far(7.0, 0.43, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-067.emf", far(8.0, 0.41, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-072.emf", far(10.5, 0.42, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-076.emf", far(8.0, 0.42, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-077.emf", far(10.5, 0.40, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-081.emf", close()},
    {"libemf2svg/tests/resources/emf/test-084.emf", far(6.5, 0.44, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-085.emf", far(6.5, 0.44, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-091.emf", close()},
    {"libemf2svg/tests/resources/emf/test-094.emf", far(11.5, 0.42, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-095.emf", far(7.5, 0.44, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-097.emf", far(7.5, 0.56, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-100.emf", far(7.0, 0.52, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-102.emf", far(8.5, 0.55, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-103.emf", far(8.0, 0.40, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-104.emf", far(14.5, 0.88, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-118.emf", far(236.5, 0.04, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"libemf2svg/tests/resources/emf/test-122.emf", far(9.0, 0.36, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-123.emf", close()},
    {"libemf2svg/tests/resources/emf/test-124.emf", close()},
    {"libemf2svg/tests/resources/emf/test-125.emf", far(4.0, 0.52, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-128.emf", far(12.0, 0.55, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-131.emf", close()},
    {"libemf2svg/tests/resources/emf/test-132.emf", close()},
    {"libemf2svg/tests/resources/emf/test-133.emf", close()},
    {"libemf2svg/tests/resources/emf/test-135.emf", far(11.0, 0.40, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-136.emf", far(9.5, 0.40, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-137.emf", far(10.5, 0.38, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-139.emf", far(10.5, 0.39, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-140.emf", far(9.0, 0.39, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-145.emf", far(7.0, 0.41, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-147.emf", far(6.0, 0.47, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-148.emf", far(7.0, 0.45, "chart text in DejaVu, wider than the file's faces; hairline grids off the pixel grid")},
    {"libemf2svg/tests/resources/emf/test-153.emf", far(4.0, 0.56, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-154.emf", far(6.0, 0.39, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-158.emf", far(7.5, 0.52, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-161.emf", close()},
    {"libemf2svg/tests/resources/emf/test-165.emf", far(8.0, 0.24, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-167.emf", far(3.0, 0.40, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-168.emf", far(5.0, 0.44, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-171.emf", close()},
    {"libemf2svg/tests/resources/emf/test-173.emf", far(59.0, 0.49, "differs; cause not yet traced")},
    {"libemf2svg/tests/resources/emf/test-182.emf", far(22.0, 0.88, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"libemf2svg/tests/resources/emf/test-184.emf", far(2.0, 0.52, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"libemf2svg/tests/resources/emf/test-185.emf", close()},
    {"libemf2svg/tests/resources/emf/test-186.emf", close()},
    {"wmfemfviewer/test_files/media/image130.wmf", far(14.5, 0.53, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image145.wmf", far(35.5, 0.33, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image15.wmf", far(34.5, 0.31, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image155.wmf", far(29.5, 0.33, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image160.wmf", far(35.0, 0.26, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image165.wmf", far(22.0, 0.32, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image170.wmf", far(25.5, 0.42, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image175.wmf", far(21.5, 0.33, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image185.wmf", far(44.0, 0.27, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image195.wmf", far(31.0, 0.32, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image20.wmf", far(26.5, 0.53, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image205.wmf", far(22.5, 0.35, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image25.wmf", far(32.5, 0.30, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image35.wmf", far(15.5, 0.25, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image40.wmf", far(28.5, 0.43, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image45.wmf", far(42.0, 0.28, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image50.wmf", far(16.5, 0.49, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image55.wmf", far(16.0, 0.53, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"wmfemfviewer/test_files/media/image60.wmf", far(32.0, 0.34, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_1.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_20000532000076E3000072DCFAEC1969.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_TestCreatePen.emf", far(8.5, 0.38, "differs; cause not yet traced")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_TileImage.emf", far(44.5, 0.01, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_bug3a.EMF", far(1.5, 0.47, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_emf.emf", far(8.5, 0.41, "differs; cause not yet traced")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_fdo48916.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_image1 (2).emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_image1.emf", close()},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_image15.emf", far(15.0, 0.41, "EMF+ records are skipped: the GDI fallback is drawn")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_line_styles.emf", far(11.5, 0.37, "differs; cause not yet traced")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_sine_wave.emf", far(5.5, 0.54, "differs; cause not yet traced")},
    {"hughbe-emfreader/Tests/EmfReaderTests/Resources/LibreOffice/core/LibreOffice_test_libuemf_ref30.emf", close()},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_47243_wmf1.wmf", refused("no placeable header")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_B_DNA.wmf", far(54.5, 0.94, "palette colours (PALETTEINDEX) are read as RGB and come out black")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_ETO_PDY.wmf", far(6.0, 0.09, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_image1 (1).wmf", close()},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_image1.wmf", far(31.5, 0.66, "differs; cause not yet traced")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_image81.wmf", far(18.5, 0.35, "equation text: Times New Roman and Symbol are drawn with DejaVu")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_problemcausing_200000620005A6F10001B215A12FD2C0.wmf", refused("no placeable header")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_tdf104028_pg2_image.wmf", refused("no placeable header")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libreoffice/libreoffice_visio_import_source.wmf", refused("no placeable header")},
    {"hughbe-wmfreader/Tests/WmfReaderTests/Resources/libyal/dtformats/dtformats_grid.wmf", far(38.5, 0.63, "one-pixel lines straddle pixel edges instead of filling the pixel right of and below the coordinate")},
};

QImage playAt(const mf::MetafileData& m, QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    mf::play(p, m, QRect(QPoint(0, 0), size));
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
    int promoted = 0;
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
}
