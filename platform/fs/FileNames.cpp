/*
 * Converts file names between native bytes and three text forms. In real text, each byte that is
 * not valid UTF-8 becomes a carrier, 0xDC00 plus the byte. Drive form also carries backslash and
 * colon, so they never read as separators. Shown text turns carriers, controls and reordering
 * marks into visible escapes or pictures. For byte strings without a zero byte, encodeNativeName
 * undoes decode, and driveTextFromShown undoes shownText.
 */
#include "fs/FileNames.h"

namespace vcl::fs {

namespace {

// Carriers are lone low surrogates, which validSequence never produces, so they can't clash with
// real characters; byte 0xFF travels as U+DCFF.
constexpr char16_t kCarrierBase = 0xDC00;
constexpr char16_t kBackslashCarrier = kCarrierBase + '\\';
constexpr char16_t kColonCarrier = kCarrierBase + ':';
// In shown text, this sign followed by two hex digits stands for one byte.
constexpr char16_t kEscape = 0xFFFD;
constexpr char32_t kControlPictures = 0x2400;
constexpr char32_t kDeletePicture = 0x2421;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at s[i], 0 when the byte there starts
// none: overlong forms, surrogates and code points past U+10FFFF are invalid.
int validSequence(const unsigned char* s, qsizetype n, qsizetype i, char32_t& cp)
{
    const unsigned char b = s[i];
    int len;
    // lo and hi narrow the second byte so that overlong forms and surrogates fail. After E0 it
    // must be at least A0, after ED at most 9F, after F0 at least 90, and after F4 at most 8F,
    // which caps the result at U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF; // bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // Also rejects a sequence cut off by the end of the buffer, before any byte past the end is
    // read.
    if (n - i < len || s[i + 1] < lo || s[i + 1] > hi)
        return 0;
    for (int k = 1; k < len; ++k) {
        if (!isContinuation(s[i + k]))
            return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    return len;
}

void appendCodePoint(QString& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.append(QChar(char16_t(cp)));
    } else {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    }
}

void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

QString decode(QByteArrayView bytes, bool driveForm)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool plain = true;
    // Pure ASCII with nothing to carry is copied as Latin-1, which matches the bytes exactly below
    // 0x80.
    for (qsizetype i = 0; i < n && plain; ++i)
        plain = s[i] < 0x80 && !(driveForm && (s[i] == '\\' || s[i] == ':'));
    if (plain)
        return QString::fromLatin1(bytes.data(), n);
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            if (driveForm && (b == '\\' || b == ':'))
                out.append(QChar(char16_t(kCarrierBase + b)));
            else
                out.append(QChar(char16_t(b)));
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (const int len = validSequence(s, n, i, cp)) {
            appendCodePoint(out, cp);
            i += len;
        } else {
            // Each byte of an invalid or truncated sequence becomes its own carrier: the two bytes
            // E2 28 give U+DCE2 and then "(".
            out.append(QChar(char16_t(kCarrierBase + b)));
            ++i;
        }
    }
    return out;
}

// The code point at text[i] and its length in code units; a lone surrogate
// comes back as itself.
char32_t codePointAt(QStringView text, qsizetype i, int& units)
{
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        units = 2;
        return QChar::surrogateToUcs4(u, text[i + 1].unicode());
    }
    units = 1;
    return u;
}

// The byte a carrier stands for, or -1.
int carriedByte(char32_t cp)
{
    if (cp >= kCarrierBase + 0x80 && cp <= kCarrierBase + 0xFF)
        return int(cp - kCarrierBase);
    // The two drive-form carriers lie below the 0x80 to 0xFF range, so they are matched
    // separately.
    if (cp == kBackslashCarrier || cp == kColonCarrier)
        return int(cp - kCarrierBase);
    return -1;
}

bool isLoneSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Characters shown as their bytes: the ones the shown form uses itself, C1
// controls, line and paragraph separators, and the marks that reorder text
// (a caption could otherwise be made to read backwards).
bool shownAsBytes(char32_t cp)
{
    // The escape sign and the control pictures are included so that such characters in a name
    // can't read back as an escape or a control when shown text is parsed.
    return cp == kEscape || (cp >= kControlPictures && cp <= kDeletePicture) || (cp >= 0x80 && cp <= 0x9F)
        || cp == 0x2028 || cp == 0x2029 || cp == 0x061C || cp == 0x200E || cp == 0x200F
        || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool needsShowing(char32_t cp)
{
    // Carriers are lone surrogates too, so this check also catches every carried byte.
    return cp < 0x20 || cp == 0x7F || isLoneSurrogate(cp) || shownAsBytes(cp);
}

void appendEscapedByte(QString& out, unsigned char b)
{
    static const char hex[] = "0123456789ABCDEF";
    out.append(QChar(kEscape));
    out.append(QLatin1Char(hex[b >> 4]));
    out.append(QLatin1Char(hex[b & 15]));
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString decodeNativeName(QByteArrayView bytes) { return decode(bytes, false); }

QString decodeDriveName(QByteArrayView bytes) { return decode(bytes, true); }

std::optional<QByteArray> encodeNativeName(QStringView realText)
{
    QByteArray out;
    out.reserve(realText.size());
    for (qsizetype i = 0; i < realText.size();) {
        int units = 1;
        const char32_t cp = codePointAt(realText, i, units);
        i += units;
        // Text holding a zero code point has no native encoding, so the whole name is refused.
        if (cp == 0)
            return std::nullopt;
        if (const int b = carriedByte(cp); b >= 0)
            out.append(char(b));
        else if (isLoneSurrogate(cp))
            return std::nullopt;
        else
            appendUtf8(out, cp);
    }
    return out;
}

QString driveNameFromReal(QStringView realName)
{
    QString out = realName.toString();
    for (QChar& c : out) {
        if (c == u'\\')
            c = QChar(kBackslashCarrier);
        else if (c == u':')
            c = QChar(kColonCarrier);
    }
    return out;
}

QString realNameFromDrive(QStringView driveName)
{
    QString out = driveName.toString();
    for (QChar& c : out) {
        if (c.unicode() == kBackslashCarrier)
            c = u'\\';
        else if (c.unicode() == kColonCarrier)
            c = u':';
    }
    return out;
}

QString shownText(const QString& driveText)
{
    bool any = false;
    // A first pass checks whether anything needs showing, so most names come back unchanged
    // without building a copy.
    for (qsizetype i = 0; i < driveText.size() && !any;) {
        int units = 1;
        any = needsShowing(codePointAt(driveText, i, units));
        i += units;
    }
    if (!any)
        return driveText;

    QString out;
    out.reserve(driveText.size() + 16);
    for (qsizetype i = 0; i < driveText.size();) {
        int units = 1;
        const char32_t cp = codePointAt(driveText, i, units);
        i += units;
        // A carried byte shows as the escape sign and two hex digits: U+DCFF becomes U+FFFD
        // followed by "FF".
        if (const int b = carriedByte(cp); b >= 0) {
            appendEscapedByte(out, static_cast<unsigned char>(b));
        } else if (cp < 0x20) {
            // Controls map into the control pictures block; tab (0x09) shows as U+2409.
            appendCodePoint(out, kControlPictures + cp);
        } else if (cp == 0x7F) {
            appendCodePoint(out, kDeletePicture);
        } else if (isLoneSurrogate(cp)) {
            out.append(QChar(kEscape)); // never read from a disk: no bytes to show
        } else if (shownAsBytes(cp)) {
            QByteArray bytes;
            appendUtf8(bytes, cp);
            for (char b : bytes)
                appendEscapedByte(out, static_cast<unsigned char>(b));
        } else {
            appendCodePoint(out, cp);
        }
    }
    return out;
}

// The bytes between separators are gathered and decoded together, so an
// escaped lead byte and the text after it come back as the one character
// the name holds.
std::optional<QString> driveTextFromShown(QStringView shown)
{
    QString out;
    out.reserve(shown.size());
    QByteArray pending;
    const auto flush = [&] {
        out.append(decodeDriveName(pending));
        pending.clear();
    };
    for (qsizetype i = 0; i < shown.size();) {
        int units = 1;
        const char32_t cp = codePointAt(shown, i, units);
        // Separators end the pending bytes and stay literal. A backslash that belongs to a name
        // arrives as the escaped byte 5C and decodes into its carrier instead.
        if (cp == u'\\' || cp == u':' || cp == u'/') {
            flush();
            out.append(QChar(char16_t(cp)));
        } else if (cp == kEscape && i + 2 < shown.size() && hexValue(shown[i + 1]) >= 0
                   && hexValue(shown[i + 2]) >= 0) {
            const int b = hexValue(shown[i + 1]) * 16 + hexValue(shown[i + 2]);
            // A zero byte is refused here, just as encodeNativeName refuses it.
            if (b == 0)
                return std::nullopt;
            pending.append(char(b));
            units = 3;
        } else if (cp > kControlPictures && cp < kControlPictures + 0x20) {
            pending.append(char(cp - kControlPictures));
        } else if (cp == kDeletePicture) {
            pending.append(char(0x7F));
        } else if (const int b = carriedByte(cp); b >= 0) {
            pending.append(char(b));
        } else if (cp == 0 || cp == kControlPictures || isLoneSurrogate(cp)) {
            return std::nullopt;
        } else {
            // Anything else, including a U+FFFD without two hex digits after it, joins the pending
            // bytes as UTF-8 and is decoded with them.
            appendUtf8(pending, cp);
        }
        i += units;
    }
    // Without this, the bytes after the last separator would be lost.
    flush();
    return out;
}

} // namespace vcl::fs
