// Decodes every bitmap and icon of the shared picture corpus and compares
// the result with the reference renderings kept beside it.
#include "BmpBuilder.h"
#include "CorpusFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <map>

using namespace kelpora::codec;
using namespace codectest;
namespace corpus = kelpora::corpus;

namespace {

// Reads a corpus file through corpus::read and copies it into a byte vector.
Bytes readFile(const std::string& path)
{
    const QByteArray b = corpus::read(QString::fromStdString(path));
    return Bytes(b.begin(), b.end());
}

QImage loadReference(const QString& p)
{
    // A null image, such as a missing or unreadable file, is returned unconverted. Its 0 x 0 size
    // then makes countDifferences return -1 unless the decoded picture is empty too.
    QImage img(p);
    return img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32);
}

// Pixels equal within `tolerance` per channel; fully transparent pixels
// equal whatever their colour. Returns the count of differing pixels.
int countDifferences(const std::vector<uint32_t>& ours, int w, int h, const QImage& ref, int tolerance = 1)
{
    // A size mismatch returns -1, which callers treat as a difference because it isn't 0.
    if (ref.width() != w || ref.height() != h)
        return -1;
    int diff = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t a = ours[size_t(y) * w + x], b = ref.pixel(x, y);
            // When both pixels are fully transparent they count as equal, whatever their colour
            // bytes hold.
            if ((a >> 24) == 0 && (b >> 24) == 0)
                continue;
            // Checks blue, green, red and alpha in turn and counts a pixel once at its first
            // channel out of tolerance. For example, 0xFF102030 against 0xFF112030 differs by 1 in
            // red and still counts as equal at tolerance 1.
            for (int s = 0; s < 32; s += 8)
                if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) {
                    ++diff;
                    break;
                }
        }
    }
    return diff;
}

std::vector<QString> referencesFor(const std::string& path, const std::string& suffix)
{
    const QString rel = QString::fromStdString(path), end = QString::fromStdString(suffix);
    std::vector<QString> out;
    // rfind at position 0 works as a starts-with test.
    if (path.rfind("bmpsuite/", 0) == 0) {
        // Where the suite shows cut-short data both ways, the "-0" picture
        // is the one with the missing pixels at colour 0.
        const QDir dir(corpus::defaultRoot() + QStringLiteral("/reference/upstream/bmpsuite/html"));
        const QString stem = QFileInfo(rel).completeBaseName();
        // The "-0" name is tried first, and only the first name that exists is used.
        for (const QString& name : {stem + QStringLiteral("-0.png"), stem + QStringLiteral(".png")})
            if (dir.exists(name))
                return {dir.filePath(name)};
    }
    // An upstream reference, when found, is the only one used. Otherwise up to two are collected,
    // from the two named renderers in that order.
    if (const QString upstream = corpus::reference(rel, {QStringLiteral("upstream")}, end); !upstream.isEmpty())
        return {upstream};
    for (const char* who : {"imagemagick", "libreoffice"})
        if (const QString r = corpus::reference(rel, {QLatin1String(who)}, end); !r.isEmpty())
            out.push_back(r);
    return out;
}

// One word for what happened to a file: "match", "differ", "noref",
// "decoded" (nothing to compare), or the error's name.
std::string compareWithReferences(const DecodedBitmap& bm, const std::string& path, const std::string& suffix,
                                  std::string& detail)
{
    const auto refs = referencesFor(path, suffix);
    const auto ours = allPixels(bm);
    if (refs.empty())
        return "noref";
    // A lone reference from one of the two renderers is relied on only for Argb32 results; for any
    // other format such a file counts as having no reference.
    if (refs.size() == 1 && !refs[0].contains(QStringLiteral("/upstream/")) && bm.format != PixelFormat::Argb32)
        return "noref";
    // b's pixels are flattened row by row so that countDifferences can take them in the same form
    // as a decoded picture. A size mismatch (-1) also makes the pair untrusted.
    if (refs.size() == 2) {
        // Two renderers: trusted only where they agree with each other.
        const QImage a = loadReference(refs[0]), b = loadReference(refs[1]);
        std::vector<uint32_t> bp;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                bp.push_back(b.pixel(x, y));
        if (countDifferences(bp, b.width(), b.height(), a) != 0)
            return "noref";
    }
    // Ours is compared with the first reference only; when two references agree, choosing either
    // gives the same answer.
    const QImage ref = loadReference(refs[0]);
    // A -1 from a size mismatch ends up as "differ".
    const int d = countDifferences(ours, bm.width, bm.height, ref);
    // detail names the reference relative to the corpus root and is filled in whether or not any
    // pixels differ.
    detail = QDir(corpus::defaultRoot()).relativeFilePath(refs[0]).toStdString() + ": " + std::to_string(d)
        + " pixels differ";
    return d == 0 ? "match" : "differ";
}

std::string outcomeOfBitmap(const std::string& path, std::string& detail)
{
    // The whole file is read into memory and decoded from a MemorySource over it.
    const Bytes file = readFile(path);
    MemorySource src(file.data(), file.size());
    auto r = decodeBmp(src);
    // A refused file reports the error's name, which is the same word the expectation table uses.
    if (auto* e = std::get_if<DecodeError>(&r))
        return errorName(*e);
    return compareWithReferences(std::get<DecodedBitmap>(r), path, ".png", detail);
}

std::string outcomeOfIcon(const std::string& path, std::string& detail)
{
    const Bytes file = readFile(path);
    MemorySource src(file.data(), file.size());
    auto parsed = parseIconDirectory(src);
    if (auto* e = std::get_if<DecodeError>(&parsed))
        return errorName(*e);
    const auto& dir = std::get<IconDirectory>(parsed);
    // Every entry must be handled; the one chosen for a small window icon
    // on a true-colour screen is compared.
    for (const auto& e : dir.entries)
        (void)decodeIconImage(src, e);
    const size_t chosen = chooseIconImage(dir, 16, 16, 32);
    // kNoIconImage means there was no entry to choose.
    if (chosen == kNoIconImage)
        return "empty";
    detail = "entry " + std::to_string(chosen) + " ";
    // PNG entries are reported as "png" and are neither decoded here nor compared.
    if (iconImageIsPng(src, dir.entries[chosen]))
        return "png";
    auto r = decodeIconImage(src, dir.entries[chosen]);
    if (auto* e = std::get_if<DecodeError>(&r))
        return errorName(*e);
    std::string more;
    // Icon references carry the entry index in their name, for example ".3.png" for entry 3.
    const std::string o = compareWithReferences(std::get<DecodedBitmap>(r), path, "." + std::to_string(chosen) + ".png", more);
    detail += more;
    return o;
}

// One row per corpus file, keyed by its path relative to the corpus root; why only documents the
// row and is never checked.
struct Expectation {
    const char* path;
    // "match": decodes to the reference pixels; "decodes": decodes, with no
    // trusted reference (none, or the two renderers disagree); "differs":
    // decodes, knowingly unlike the reference; "png": the chosen icon image
    // is PNG; otherwise the name of the error it is refused with.
    const char* outcome;
    const char* why = "";
};

// Only files found in the corpus are looked up, so a row for a missing file never fails, whereas a
// corpus file with no row does.
const Expectation kExpected[] = {
    {"bmpsuite/g/pal1.bmp", "match"},
    {"bmpsuite/g/pal1bg.bmp", "match"},
    {"bmpsuite/g/pal1wb.bmp", "match"},
    {"bmpsuite/g/pal4.bmp", "match"},
    {"bmpsuite/g/pal4gs.bmp", "match"},
    {"bmpsuite/g/pal4rle.bmp", "match"},
    {"bmpsuite/g/pal8-0.bmp", "match"},
    {"bmpsuite/g/pal8.bmp", "match"},
    {"bmpsuite/g/pal8gs.bmp", "match"},
    {"bmpsuite/g/pal8nonsquare.bmp", "match"},
    {"bmpsuite/g/pal8os2.bmp", "match"},
    {"bmpsuite/g/pal8rle.bmp", "match"},
    {"bmpsuite/g/pal8topdown.bmp", "match"},
    {"bmpsuite/g/pal8v4.bmp", "match"},
    {"bmpsuite/g/pal8v5.bmp", "match"},
    {"bmpsuite/g/pal8w124.bmp", "match"},
    {"bmpsuite/g/pal8w125.bmp", "match"},
    {"bmpsuite/g/pal8w126.bmp", "match"},
    {"bmpsuite/g/rgb16-565.bmp", "match"},
    {"bmpsuite/g/rgb16-565pal.bmp", "decodes", "the two renderers scale 5-bit channels differently"},
    {"bmpsuite/g/rgb16.bmp", "match"},
    {"bmpsuite/g/rgb16bfdef.bmp", "decodes", "the two renderers scale 5-bit channels differently"},
    {"bmpsuite/g/rgb24.bmp", "match"},
    {"bmpsuite/g/rgb24pal.bmp", "match"},
    {"bmpsuite/g/rgb32.bmp", "match"},
    {"bmpsuite/g/rgb32bf.bmp", "match"},
    {"bmpsuite/g/rgb32bfdef.bmp", "match"},
    {"bmpsuite/q/pal1huffmsb.bmp", "Unsupported", "OS/2 Huffman 1D"},
    {"bmpsuite/q/pal1p1.bmp", "match"},
    {"bmpsuite/q/pal2.bmp", "Unsupported", "2 bits per pixel"},
    {"bmpsuite/q/pal2color.bmp", "Unsupported", "2 bits per pixel"},
    {"bmpsuite/q/pal4rlecut.bmp", "match"},
    {"bmpsuite/q/pal4rletrns.bmp", "match"},
    {"bmpsuite/q/pal8offs.bmp", "match"},
    {"bmpsuite/q/pal8os2-hs.bmp", "decodes"},
    {"bmpsuite/q/pal8os2-sz.bmp", "decodes"},
    {"bmpsuite/q/pal8os2sp.bmp", "decodes"},
    {"bmpsuite/q/pal8os2v2-16.bmp", "match"},
    {"bmpsuite/q/pal8os2v2-40sz.bmp", "decodes"},
    {"bmpsuite/q/pal8os2v2-sz.bmp", "decodes"},
    {"bmpsuite/q/pal8os2v2.bmp", "decodes"},
    {"bmpsuite/q/pal8oversizepal.bmp", "decodes"},
    {"bmpsuite/q/pal8rlecut.bmp", "match"},
    {"bmpsuite/q/pal8rletrns.bmp", "match"},
    {"bmpsuite/q/rgb16-231.bmp", "match"},
    {"bmpsuite/q/rgb16-3103.bmp", "match"},
    {"bmpsuite/q/rgb16faketrns.bmp", "differs", "the unused top bit of 16-bit pixels is not read as transparency"},
    {"bmpsuite/q/rgb24jpeg.bmp", "Unsupported", "embedded JPEG"},
    {"bmpsuite/q/rgb24largepal.bmp", "match"},
    {"bmpsuite/q/rgb24lprof.bmp", "match"},
    {"bmpsuite/q/rgb24png.bmp", "Unsupported", "embedded PNG"},
    {"bmpsuite/q/rgb24prof.bmp", "match"},
    {"bmpsuite/q/rgb24prof2.bmp", "match"},
    {"bmpsuite/q/rgb24rle24.bmp", "Unsupported", "OS/2 24-bit RLE"},
    {"bmpsuite/q/rgb32-111110.bmp", "decodes"},
    {"bmpsuite/q/rgb32-7187.bmp", "match"},
    {"bmpsuite/q/rgb32-xbgr.bmp", "match"},
    {"bmpsuite/q/rgb32fakealpha.bmp", "decodes"},
    {"bmpsuite/q/rgb32h52.bmp", "match"},
    {"bmpsuite/q/rgba16-1924.bmp", "match"},
    {"bmpsuite/q/rgba16-4444.bmp", "match"},
    {"bmpsuite/q/rgba16-5551.bmp", "match"},
    {"bmpsuite/q/rgba32-1.bmp", "decodes"},
    {"bmpsuite/q/rgba32-1010102.bmp", "match"},
    {"bmpsuite/q/rgba32-2.bmp", "decodes"},
    {"bmpsuite/q/rgba32-61754.bmp", "match"},
    {"bmpsuite/q/rgba32-81284.bmp", "match"},
    {"bmpsuite/q/rgba32abf.bmp", "decodes"},
    {"bmpsuite/q/rgba32h56.bmp", "decodes"},
    {"bmpsuite/q/rgba64.bmp", "Unsupported", "64 bits per pixel"},
    {"bmpsuite/b/badbitcount.bmp", "Malformed"},
    {"bmpsuite/b/badbitssize.bmp", "match"},
    {"bmpsuite/b/baddens1.bmp", "match"},
    {"bmpsuite/b/baddens2.bmp", "match"},
    {"bmpsuite/b/badfilesize.bmp", "decodes"},
    {"bmpsuite/b/badheadersize.bmp", "Malformed"},
    {"bmpsuite/b/badpalettesize.bmp", "decodes"},
    {"bmpsuite/b/badplanes.bmp", "Malformed"},
    {"bmpsuite/b/badrle.bmp", "decodes"},
    {"bmpsuite/b/badrle4.bmp", "decodes"},
    {"bmpsuite/b/badrle4bis.bmp", "decodes"},
    {"bmpsuite/b/badrle4ter.bmp", "decodes"},
    {"bmpsuite/b/badrlebis.bmp", "decodes"},
    {"bmpsuite/b/badrleter.bmp", "decodes"},
    {"bmpsuite/b/badwidth.bmp", "Malformed", "negative width"},
    {"bmpsuite/b/pal8badindex.bmp", "decodes"},
    {"bmpsuite/b/rgb16-880.bmp", "match"},
    {"bmpsuite/b/reallybig.bmp", "TooLarge", "3000000 x 2000000"},
    {"bmpsuite/b/rletopdown.bmp", "Malformed", "run-length data must be bottom-up"},
    {"bmpsuite/b/shortfile.bmp", "decodes"},
    {"bmpsuite/x/ba-bm.bmp", "Unsupported", "OS/2 bitmap array"},
    {"pillow/Tests/images/black_and_white.ico", "match"},
    {"pillow/Tests/images/bmp/g/pal8v4.bmp", "match"},
    {"pillow/Tests/images/decompression_bomb.ico", "TooLarge", "65535 x 65535 image in a tiny file"},
    {"pillow/Tests/images/eps/1.bmp", "match"},
    {"pillow/Tests/images/hopper.bmp", "match"},
    {"pillow/Tests/images/hopper.ico", "match"},
    {"pillow/Tests/images/hopper_256x256.ico", "match"},
    {"pillow/Tests/images/hopper_draw.ico", "png", "PNG image: decoded on the Qt side"},
    {"pillow/Tests/images/hopper_emboss.bmp", "match"},
    {"pillow/Tests/images/hopper_emboss_more.bmp", "match"},
    {"pillow/Tests/images/hopper_mask.ico", "match"},
    {"pillow/Tests/images/hopper_rle8.bmp", "match"},
    {"pillow/Tests/images/hopper_rle8_grayscale.bmp", "match"},
    {"pillow/Tests/images/hopper_rle8_row_overflow.bmp", "match"},
    {"pillow/Tests/images/hopper_unexpected.ico", "match"},
    {"pillow/Tests/images/l2rgb_read.bmp", "Malformed", "not a bitmap: header size 0x303030"},
    {"pillow/Tests/images/mmap_error.bmp", "decodes"},
    {"pillow/Tests/images/pillow.ico", "match"},
    {"pillow/Tests/images/python.ico", "match"},
    {"pillow/Tests/images/rgb32bf-abgr.bmp", "match"},
    {"pillow/Tests/images/rgb32bf-rgba.bmp", "decodes"},
    {"dotnet-runtime-assets/src/System.ComponentModel.TypeConverter.TestData/bitmaps/TestIcon.ico", "match"},
    {"dotnet-runtime-assets/src/System.ComponentModel.TypeConverter.TestData/bitmaps/TestImage.bmp", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/10x16_one_entry_32bit.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/16x16_one_entry_4bit.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/256x256_one_entry_32bit.ico", "png", "PNG image: decoded on the Qt side"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/256x256_seven_entries_multiple_bits.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/256x256_two_entries_multiple_bits.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/32x32_one_entry_4bit.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/415581.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/48x48_multiple_entries_32bit.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/48x48_multiple_entries_4bit.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/48x48_one_entry_1bit.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/64x64_one_entry_8bit.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/96x96_one_entry_8bit.ico", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/almogaver-os2.bmp", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/almogaver1bit.bmp", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/almogaver24bits.bmp", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/almogaver32bits.bmp", "decodes"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/almogaver8bits.bmp", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/invalid.ico", "Truncated", "empty file"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/maketransparent.bmp", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/non-inverted.bmp", "match"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/overflowicon.ico", "Malformed", "chosen entry's header is broken"},
    {"dotnet-runtime-assets/src/System.Drawing.Common.TestData/bitmaps/pngwithheight_icon.ico", "decodes"},
    {"dotnet-runtime-assets/src/System.Windows.Extensions.TestData/bitmaps/TestImageWithOleHeader.bmp", "Malformed", "OLE wrapper, not \"BM\""},
    {"libgdiplus/tests/test.bmp", "match"},
    {"libgdiplus/tests/test3.ico", "match"},
    {"rust-ico/tests/images/litexl.ico", "match"},
    {"rust-ico/tests/images/ship.ico", "match"},
    {"rust-ico/tests/images/wiki.ico", "match"},
    {"faint/graphics/faint-icon.ico", "match"},
    {"faint/installer/installer.ico", "match"},
    {"faint/installer/instsplash.bmp", "match"},
    {"faint/tests/test-data/12x6-8bipp.bmp", "match"},
    {"faint/tests/test-data/13x7-8bipp-gray.bmp", "decodes"},
    {"faint/tests/test-data/24bipp.ico", "match"},
    {"faint/tests/test-data/32-bipp_8-bit-alpha_no-palette-BI_RGB.ico", "match"},
    {"faint/tests/test-data/65x65-24bipp.bmp", "match"},
};

TEST(CorpusConformance, EveryBitmapAndIconAsExpected)
{
    // Without the corpus the whole test is skipped rather than failed.
    if (!corpus::present())
        GTEST_SKIP() << "picture corpus absent";
    // If a path appeared twice, the later row would replace the earlier one.
    std::map<std::string, const Expectation*> table;
    for (const auto& e : kExpected)
        table[e.path] = &e;
    for (const QString& rel : corpus::files({QStringLiteral(".bmp"), QStringLiteral(".ico")})) {
        const std::string path = rel.toStdString();
        SCOPED_TRACE(path);
        std::string detail;
        // endsWith ignores case here, so a file ending in .ICO also takes the icon path.
        const bool icon = rel.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive);
        const std::string got = icon ? outcomeOfIcon(path, detail) : outcomeOfBitmap(path, detail);
        auto it = table.find(path);
        // ASSERT ends the whole test at the first unlisted file, and the message carries the
        // result that the new row should record.
        ASSERT_NE(it, table.end()) << "new corpus file, add a row: " << got << " " << detail;
        const std::string expected = it->second->outcome;
        // An unmatched reference would fail a "decodes" row too if it were trusted.
        EXPECT_EQ(got == "noref" ? "decodes" : got == "differ" ? "differs" : got, expected) << detail;
    }
}

} // namespace
