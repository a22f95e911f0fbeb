#include "fs/FileNames.h"
#include <gtest/gtest.h>

using namespace vcl::fs;

namespace {

QString w(const char16_t* text) { return QString::fromUtf16(text); }

QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t c : list)
        s.append(QChar(c));
    return s;
}

// Bytes -> drive form -> shown, and back from the shown form to the same
// bytes: what a listed name goes through to be shown, typed and opened.
TEST(FileNames, EveryNameComesBackToItsBytes)
{
    struct Case {
        QByteArray bytes;
        QString drive;
        QString shown;
    };
    const Case cases[] = {
        {"photo.bmp", "photo.bmp", "photo.bmp"},
        {"caf\xc3\xa9.bmp", w(u"café.bmp"), w(u"café.bmp")},
        {"\xf0\x9f\x93\xb7.ico", QString::fromUtf8("\xf0\x9f\x93\xb7.ico"), QString::fromUtf8("\xf0\x9f\x93\xb7.ico")},
        // Latin-1 from an old disk, a lone lead byte, a truncated sequence.
        {"caf\xe9.bmp", "caf" + units({0xDCE9}) + ".bmp", w(u"caf\uFFFDE9.bmp")},
        {"a\xc3", "a" + units({0xDCC3}), w(u"a\uFFFDC3")},
        {"\xe2\x82z", units({0xDCE2, 0xDC82}) + "z", w(u"\uFFFDE2\uFFFD82z")},
        // Overlong "/", an encoded surrogate, past U+10FFFF: invalid, byte by byte.
        {"\xc0\xaf", units({0xDCC0, 0xDCAF}), w(u"\uFFFDC0\uFFFDAF")},
        {"\xed\xa0\x80", units({0xDCED, 0xDCA0, 0xDC80}), w(u"\uFFFDED\uFFFDA0\uFFFD80")},
        {"\xf4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80}), w(u"\uFFFDF4\uFFFD90\uFFFD80\uFFFD80")},
        // Separators of the drive form inside a name.
        {"a\\b:c", "a" + units({0xDC5C}) + "b" + units({0xDC3A}) + "c", w(u"a\uFFFD5Cb\uFFFD3Ac")},
        // Controls as their pictures; line breaks and reordering marks as bytes.
        {"tab\there\nx\x7f", "tab\there\nx\x7f", w(u"tab\u2409here\u240Ax\u2421")},
        {"evil\xe2\x80\xae" "fdp.bmp", w(u"evil\u202Efdp.bmp"), w(u"evil\uFFFDE2\uFFFD80\uFFFDAEfdp.bmp")},
        {"a\xc2\x85" "b", w(u"a\u0085b"), w(u"a\uFFFDC2\uFFFD85b")},
        // The shown form's own characters, written as bytes so they read back.
        {"\xef\xbf\xbd" "41", w(u"\uFFFD41"), w(u"\uFFFDEF\uFFFDBF\uFFFDBD41")},
        {"\xe2\x90\x8a", w(u"\u240A"), w(u"\uFFFDE2\uFFFD90\uFFFD8A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString drive = decodeDriveName(c.bytes);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(shownText(drive), c.shown);
        EXPECT_EQ(driveTextFromShown(c.shown), drive);
        EXPECT_EQ(encodeNativeName(realNameFromDrive(drive)), c.bytes);
        EXPECT_EQ(driveNameFromReal(decodeNativeName(c.bytes)), drive);
    }
}

TEST(FileNames, ShownTextKeepsSeparatorsAndRefusesWhatNoNameHolds)
{
    const QString path = "D:\\old" + units({0xDCE9}) + "\\x.bmp";
    EXPECT_EQ(shownText(path), w(u"D:\\old\uFFFDE9\\x.bmp"));
    EXPECT_EQ(driveTextFromShown(shownText(path)), path);
    // Typed: lower-case hex, an escape without hex, "/" kept for the caller.
    EXPECT_EQ(driveTextFromShown(w(u"caf\uFFFDe9/x")), "caf" + units({0xDCE9}) + "/x");
    EXPECT_EQ(driveTextFromShown(w(u"a\uFFFDzz")), w(u"a\uFFFDzz"));
    EXPECT_EQ(driveTextFromShown(w(u"\uFFFDC3\uFFFDA9")), w(u"é")); // bytes read back together
    for (const QString& bad : {w(u"a\uFFFD00"), w(u"\u2400"), units({0xD800}) + "x", QString(QChar(0))})
        EXPECT_FALSE(driveTextFromShown(bad)) << bad.toStdString();
    EXPECT_FALSE(encodeNativeName(units({0xDC41})));
    EXPECT_FALSE(encodeNativeName(w(u"a") + QString(QChar(0))));
}

} // namespace
