#include "metafile/EmfRecords.h"
#include "metafile/FontMapping.h"
#include <QFontInfo>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <memory>

namespace kelpora::mf {

namespace {

// A face as fontconfig knows it: "Name [foundry]" names the family Name.
QString familyName(const QString& face)
{
    QString name = face.trimmed();
    const qsizetype bracket = name.indexOf(u'[');
    if (bracket > 0 && name.endsWith(u']'))
        name = name.left(bracket).trimmed();
    return name;
}

// Faces the recording system draws with a code layout of their own.
SymbolCodes symbolTableFor(const QString& name, int charSet)
{
    const QString f = name.toLower();
    if (f == u"symbol")
        return SymbolCodes::Symbol;
    if (f == u"wingdings")
        return SymbolCodes::Wingdings;
    if (f == u"wingdings 2")
        return SymbolCodes::Wingdings2;
    if (f == u"wingdings 3")
        return SymbolCodes::Wingdings3;
    return charSet == SYMBOL_CHARSET ? SymbolCodes::Unknown : SymbolCodes::None;
}

// A family when the picture names no face, by its pitch and family bits;
// fontconfig turns these names into their installed metric-compatible stand-ins.
QString familyForBits(int pitchAndFamily)
{
    const int family = pitchAndFamily & FamilyBits;
    if (family == FF_ROMAN)
        return QStringLiteral("Times New Roman");
    if (family == FF_MODERN || (pitchAndFamily & PitchBits) == FIXED_PITCH)
        return QStringLiteral("Courier New");
    return QStringLiteral("Arial");
}

// A family whose letters share the face's design as well as its widths, to
// ask for when the face itself is not installed. Times New Roman was cut to
// the widths of the PostScript Times, whose URW copy (Nimbus Roman) keeps its
// letter shapes too; the stand-in fontconfig offers first for it (Liberation
// Serif) keeps only the widths, and draws heavier with other shapes (the
// italic z and R among them). Arial and Courier New are left to fontconfig:
// their first stand-ins are drawn after them, not after Helvetica or Courier.
QString designTwin(const QString& name)
{
    if (name.compare(u"Times New Roman", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Times");
    return {};
}

QFont baseFont(const QString& family, int weight, bool italic, int pitchAndFamily)
{
    QFont font(family);
    font.setWeight(QFont::Weight(weight <= 0 ? int(FW_NORMAL) : std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    font.setKerning(false);
    // Glyphs keep their outline advances: the picture places them by its own
    // figures, which hinting would round away at small sizes.
    font.setHintingPreference(QFont::PreferNoHinting);
    switch (pitchAndFamily & FamilyBits) {
    case FF_ROMAN: font.setStyleHint(QFont::Serif); break;
    case FF_MODERN: font.setStyleHint(QFont::TypeWriter); break;
    case FF_SCRIPT: font.setStyleHint(QFont::Cursive); break;
    case FF_DECORATIVE: font.setStyleHint(QFont::Decorative); break;
    default: font.setStyleHint(QFont::SansSerif); break;
    }
    return font;
}

// The family fontconfig answers for a name nothing installed matches.
const QString& fallbackFamily()
{
    static const QString family = familyName(QFontInfo(QFont(QStringLiteral("Kelpora No Such Face"))).family());
    return family;
}

// The same generic answer under the style hint the pitch and family bits
// give (fontconfig's default serif, monospace, cursive or fantasy family).
// Called with the cache's lock held.
QString genericFamily(int weight, bool italic, int pitchAndFamily)
{
    static QHash<int, QString> known;
    const int key = (pitchAndFamily & FamilyBits) | (italic ? 0x100 : 0) | (weight << 9);
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QFont font = baseFont(QStringLiteral("Kelpora No Such Face"), weight, italic, pitchAndFamily);
    font.setPixelSize(1000);
    return *known.insert(key, familyName(QFontInfo(font).family()));
}

bool drawsLatinText(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && raw.supportsCharacter(QChar(u'a')) && raw.supportsCharacter(QChar(u'A'));
}

// The average width of lower-case text the way the recording system measured
// it for its older fonts (the per-letter weights of the OS/2 table's
// definition), which lfWidth is scaled against.
double weightedAverageWidth(const QRawFont& raw)
{
    static const int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                    56, 56, 17, 4,  49, 56, 71,  31, 10, 18, 3, 18, 2, 166};
    QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
    const QList<quint32> glyphs = raw.glyphIndexesForString(letters);
    if (glyphs.size() != 27)
        return 0;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    double sum = 0;
    for (int i = 0; i < 27; ++i)
        sum += advances[i].x() * weights[i];
    return sum / 1000.0;
}

// The installed family fontconfig gives for a name (at 1000 pixels), and
// whether it is a real answer rather than the generic one for anything
// unknown. A name with a design twin asks for the twin when the name itself
// is not installed.
struct Lookup {
    QFont font;
    QFont metrics; // whose cell the face's ascent and descent are taken from
    QString family;
    bool exact = false, installed = false;
};

Lookup lookUp(const QString& name, int weight, bool italic, int pitchAndFamily)
{
    Lookup l;
    l.font = baseFont(name, weight, italic, pitchAndFamily);
    l.font.setPixelSize(1000);
    l.family = familyName(QFontInfo(l.font).family());
    l.exact = l.family.compare(name, Qt::CaseInsensitive) == 0;
    const QString generic = genericFamily(weight, italic, pitchAndFamily);
    l.installed = l.exact || l.family.compare(generic, Qt::CaseInsensitive) != 0;
    if (const QString twin = designTwin(name); !l.exact && !twin.isEmpty()) {
        QFont twinFont = baseFont(twin, weight, italic, pitchAndFamily);
        twinFont.setPixelSize(1000);
        const QString twinFamily = familyName(QFontInfo(twinFont).family());
        if (twinFamily.compare(generic, Qt::CaseInsensitive) != 0) {
            // The twin shares the widths, not the cell: its ascent and
            // descent (Nimbus Roman's are a fifth taller) would misplace
            // top- and bottom-aligned text and size cell heights wrongly;
            // the metric-compatible answer keeps them.
            l.metrics = l.installed ? l.font : twinFont;
            l.font = twinFont;
            l.family = twinFamily;
            l.installed = true;
            return l;
        }
    }
    l.metrics = l.font;
    return l;
}

// The recording system lists its faces' script variants ("Arial CE",
// "Times New Roman Cyr") as substitutes for the faces themselves.
QString withoutScriptSuffix(const QString& name)
{
    static const char16_t* const suffixes[] = {u" CE", u" Cyr", u" Greek", u" Tur", u" Baltic"};
    for (const char16_t* suffix : suffixes) {
        const QString s = QString::fromUtf16(suffix);
        if (name.size() > s.size() && name.endsWith(s, Qt::CaseInsensitive))
            return name.left(name.size() - s.size());
    }
    return {};
}

ResolvedFace measure(const QString& face, int weight, bool italic, int charSet, int pitchAndFamily)
{
    ResolvedFace r;
    QString name = familyName(face);
    if (name.isEmpty())
        name = familyForBits(pitchAndFamily);
    Lookup found = lookUp(name, weight, italic, pitchAndFamily);
    if (const QString base = withoutScriptSuffix(name); !found.installed && !base.isEmpty()) {
        name = base;
        found = lookUp(name, weight, italic, pitchAndFamily);
    }
    QFont font = found.font, metricsFont = found.metrics;
    r.family = found.family;
    r.exact = found.exact;
    bool installed = found.installed;
    r.codes = symbolTableFor(name, charSet);
    const bool latin = r.codes == SymbolCodes::None && !r.exact && drawsLatinText(font);
    if (r.codes == SymbolCodes::None && !r.exact && (!installed || !latin)) {
        // A text face that is not installed. The recording system's mapper
        // then takes its own default face of the same pitch and family (Times
        // New Roman, Arial, Courier New) rather than whatever matches a style
        // hint: fontconfig's fantasy family is a dingbat face, its default
        // sans and serif are wider than any face a picture names. Script
        // faces keep fontconfig's script family when it has letters.
        const bool script = (pitchAndFamily & FamilyBits) == FF_SCRIPT;
        if (!script || !latin) {
            found = lookUp(familyForBits(pitchAndFamily), weight, italic, pitchAndFamily & ~FamilyBits);
            font = found.font;
            metricsFont = found.metrics;
            r.family = found.family;
        }
        installed = false;
    }
    if (r.codes != SymbolCodes::None && r.codes != SymbolCodes::Unknown && installed) {
        // A stand-in that shares the face's layout (fontconfig's answer for
        // Symbol) holds glyphs at the 8-bit codes; a text family does not.
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.supportsCharacter(QChar(0x3B1)) || r.exact)
            r.codes = SymbolCodes::OwnLayout;
    }
    if (r.codes != SymbolCodes::None && r.codes != SymbolCodes::OwnLayout && r.codes != SymbolCodes::Unknown) {
        // Mapped symbols need a family with wide Unicode coverage.
        font = baseFont(fallbackFamily(), weight, italic, pitchAndFamily);
        font.setPixelSize(1000);
        metricsFont = font;
        r.family = familyName(QFontInfo(font).family());
        r.exact = false;
    }
    const QRawFont raw = QRawFont::fromFont(metricsFont);
    if (raw.isValid() && raw.ascent() + raw.descent() > 1) {
        r.ascent = raw.ascent() / 1000.0;
        r.descent = raw.descent() / 1000.0;
        const double avg = weightedAverageWidth(raw);
        if (avg > 1)
            r.averageWidth = avg / 1000.0;
    }
    return r;
}

} // namespace

const ResolvedFace& resolveFace(const QString& face, int weight, bool italic, int charSet, int pitchAndFamily)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const ResolvedFace>> cache;
    // Weights resolve to the nearest installed style: a hundred apart is enough.
    const int weightStep = std::clamp((weight <= 0 ? int(FW_NORMAL) : weight) / 100, 1, 9);
    const int symbolic = symbolTableFor(familyName(face), charSet) != SymbolCodes::None;
    const QString key = face.trimmed().toLower() + u'#' + QString::number(weightStep) + u'#'
        + QString::number(int(italic)) + u'#' + QString::number(symbolic) + u'#'
        + QString::number(pitchAndFamily & (FamilyBits | PitchBits));
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return **it;
    // Bounded: a hostile picture naming endless faces starts the cache afresh.
    if (cache.size() > 4096)
        cache.clear();
    auto resolved = std::make_shared<const ResolvedFace>(measure(face, weightStep * 100, italic, charSet, pitchAndFamily));
    cache.insert(key, resolved);
    return *resolved;
}

QFont fontForFace(const QString& face, double emPixels, int weight, bool italic, int charSet, int pitchAndFamily)
{
    const ResolvedFace& r = resolveFace(face, weight, italic, charSet, pitchAndFamily);
    QFont font = baseFont(r.family, weight, italic, pitchAndFamily);
    font.setPixelSize(std::max(1, int(std::lround(std::clamp(emPixels, 1.0, 20000.0)))));
    return font;
}

namespace {

// Unicode for the 8-bit codes 0x20..0xFF of the Symbol face; 0 keeps the code.
const char16_t symbolCodes[224] = {
    0x0000, 0x0000, 0x2200, 0x0000, 0x2203, 0x0000, 0x0000, 0x220B, 0x0000, 0x0000, 0x2217, 0x0000,
    0x0000, 0x2212, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x0000,
    0x2234, 0x0000, 0x22A5, 0x0000, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x0000, 0x0000, 0x0000, 0x223C, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x20AC, 0x03D2, 0x2032, 0x2264,
    0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3,
    0x23A7, 0x23A8, 0x23A9, 0x23AA, 0x0000, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000,
};

struct CodePoint {
    uint8_t code;
    char16_t unicode;
};

// The Wingdings faces' codes with a Unicode counterpart.
constexpr CodePoint wingdingsCodes[] = {
    {0x21, 0x270F}, {0x22, 0x2702}, {0x28, 0x260E}, {0x2A, 0x2709}, {0x3F, 0x270D}, {0x4A, 0x263A},
    {0x4C, 0x2639}, {0x4E, 0x2620}, {0x51, 0x2708}, {0x52, 0x263C}, {0x54, 0x2744}, {0x56, 0x271E},
    {0x58, 0x2720}, {0x59, 0x2721}, {0x5A, 0x262A}, {0x5B, 0x262F}, {0x5D, 0x2638}, {0x5E, 0x2648},
    {0x5F, 0x2649}, {0x60, 0x264A}, {0x61, 0x264B}, {0x62, 0x264C}, {0x63, 0x264D}, {0x64, 0x264E},
    {0x65, 0x264F}, {0x66, 0x2650}, {0x67, 0x2651}, {0x68, 0x2652}, {0x69, 0x2653}, {0x6C, 0x25CF},
    {0x6D, 0x274D}, {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x71, 0x2751}, {0x72, 0x2752}, {0x73, 0x2B27},
    {0x74, 0x29EB}, {0x75, 0x25C6}, {0x76, 0x2756}, {0x77, 0x2B25}, {0x78, 0x2327}, {0x7A, 0x2318},
    {0x7B, 0x2740}, {0x7C, 0x273F}, {0x7D, 0x275D}, {0x7E, 0x275E}, {0x80, 0x24EA}, {0x81, 0x2460},
    {0x82, 0x2461}, {0x83, 0x2462}, {0x84, 0x2463}, {0x85, 0x2464}, {0x86, 0x2465}, {0x87, 0x2466},
    {0x88, 0x2467}, {0x89, 0x2468}, {0x8A, 0x2469}, {0x8B, 0x24FF}, {0x8C, 0x2776}, {0x8D, 0x2777},
    {0x8E, 0x2778}, {0x8F, 0x2779}, {0x90, 0x277A}, {0x91, 0x277B}, {0x92, 0x277C}, {0x93, 0x277D},
    {0x94, 0x277E}, {0x95, 0x277F}, {0x9E, 0x00B7}, {0x9F, 0x2022}, {0xA0, 0x25AA}, {0xA1, 0x25CB},
    {0xA2, 0x2B55}, {0xA3, 0x2B55}, {0xA4, 0x25C9}, {0xA5, 0x25CE}, {0xA7, 0x25AA}, {0xA8, 0x25FB},
    {0xAA, 0x2726}, {0xAB, 0x2605}, {0xAC, 0x2736}, {0xAD, 0x2734}, {0xAE, 0x2739}, {0xAF, 0x2735},
    {0xB1, 0x2316}, {0xB2, 0x27E1}, {0xB3, 0x2311}, {0xB5, 0x272A}, {0xB6, 0x2730}, {0xD5, 0x232B},
    {0xD6, 0x2326}, {0xD8, 0x27A2}, {0xDF, 0x2190}, {0xE0, 0x2192}, {0xE1, 0x2191}, {0xE2, 0x2193},
    {0xE3, 0x2196}, {0xE4, 0x2197}, {0xE5, 0x2199}, {0xE6, 0x2198}, {0xE7, 0x2B05}, {0xE8, 0x27A1},
    {0xE9, 0x2B06}, {0xEA, 0x2B07}, {0xEB, 0x2B09}, {0xEC, 0x2B08}, {0xED, 0x2B0B}, {0xEE, 0x2B0A},
    {0xEF, 0x21E6}, {0xF0, 0x21E8}, {0xF1, 0x21E7}, {0xF2, 0x21E9}, {0xF3, 0x2B04}, {0xF4, 0x21F3},
    {0xF5, 0x2B00}, {0xF6, 0x2B01}, {0xF7, 0x2B03}, {0xF8, 0x2B02}, {0xF9, 0x25AD}, {0xFA, 0x25AB},
    {0xFB, 0x2717}, {0xFC, 0x2713}, {0xFD, 0x2612}, {0xFE, 0x2611},
};

constexpr CodePoint wingdings2Codes[] = {
    {0x24, 0x270E}, {0x25, 0x2711}, {0x26, 0x2712}, {0x4F, 0x2717}, {0x50, 0x2713}, {0x51, 0x2612},
    {0x52, 0x2611}, {0x53, 0x2612}, {0x54, 0x2612}, {0x69, 0x24EA}, {0x6A, 0x2460}, {0x6B, 0x2461},
    {0x6C, 0x2462}, {0x6D, 0x2463}, {0x6E, 0x2464}, {0x6F, 0x2465}, {0x70, 0x2466}, {0x71, 0x2467},
    {0x72, 0x2468}, {0x73, 0x2469}, {0x74, 0x24FF}, {0x75, 0x2776}, {0x76, 0x2777}, {0x77, 0x2778},
    {0x78, 0x2779}, {0x79, 0x277A}, {0x7A, 0x277B}, {0x7B, 0x277C}, {0x7C, 0x277D}, {0x7D, 0x277E},
    {0x7E, 0x277F}, {0x7F, 0x2022}, {0x80, 0x2609}, {0x81, 0x25CB}, {0x82, 0x263D}, {0x83, 0x263E},
    {0x86, 0x271D}, {0x87, 0x271E}, {0x97, 0x25CF}, {0x98, 0x25CF}, {0x99, 0x25CB}, {0x9A, 0x25CB},
    {0x9B, 0x25CB}, {0x9C, 0x25C9}, {0x9D, 0x2022}, {0x9E, 0x2022}, {0x9F, 0x00B7}, {0xA0, 0x25AA},
    {0xA1, 0x25A0}, {0xA2, 0x25A0}, {0xA3, 0x25A1}, {0xA4, 0x2022}, {0xA5, 0x2022}, {0xA6, 0x2022},
    {0xA7, 0x2022}, {0xA8, 0x2022}, {0xA9, 0x2022}, {0xAA, 0x2022}, {0xAB, 0x25AA}, {0xAC, 0x25AA},
    {0xAD, 0x25AA}, {0xAE, 0x25AA}, {0xAF, 0x25AA}, {0xB0, 0x2022}, {0xB1, 0x2022}, {0xB2, 0x2022},
    {0xB3, 0x2022}, {0xB7, 0x25C6}, {0xB8, 0x25C6}, {0xBB, 0x25D6}, {0xBC, 0x25D7}, {0xBF, 0x25C6},
    {0xC9, 0x271A}, {0xF1, 0x2022}, {0xF3, 0x2605}, {0xF8, 0x203B}, {0xF9, 0x2042}, {0xFA, 0x2022},
    {0xFB, 0x2022}, {0xFC, 0x2022}, {0xFD, 0x2022}, {0xFE, 0x2022}, {0xFF, 0x2022},
};

constexpr CodePoint wingdings3Codes[] = {
    {0x25, 0x2196}, {0x27, 0x2199}, {0x2F, 0x21DE}, {0x30, 0x21DF}, {0x34, 0x21E2}, {0x35, 0x21E1},
    {0x36, 0x21E3}, {0x37, 0x21AF}, {0x38, 0x21B5}, {0x44, 0x21C4}, {0x45, 0x21C5}, {0x48, 0x21C7},
    {0x49, 0x21C9}, {0x4A, 0x21C8}, {0x4B, 0x21CA}, {0x4C, 0x21B6}, {0x4D, 0x21B7}, {0x50, 0x21BB},
    {0x51, 0x21BA}, {0x53, 0x2305}, {0x54, 0x2303}, {0x55, 0x2325}, {0x58, 0x21EA}, {0x70, 0x25B2},
    {0x71, 0x25BC}, {0x72, 0x25B3}, {0x73, 0x25BD}, {0x74, 0x25C0}, {0x75, 0x25B6}, {0x76, 0x25C1},
    {0x77, 0x25B7}, {0x78, 0x25E3}, {0x79, 0x25E2}, {0x7A, 0x25E4}, {0x7B, 0x25E5}, {0x7C, 0x25C2},
    {0x7D, 0x25B8}, {0x7E, 0x25B4}, {0x7F, 0x2022}, {0xC5, 0x2B05}, {0xC6, 0x27A1}, {0xC7, 0x2B06},
    {0xC8, 0x2B07}, {0xC9, 0x2B09}, {0xCA, 0x2B08}, {0xCB, 0x2B0B}, {0xCC, 0x2B0A}, {0xCD, 0x2B09},
    {0xCE, 0x2B08}, {0xCF, 0x2B0B}, {0xD0, 0x2B0A}, {0xD1, 0x2190}, {0xD2, 0x2192}, {0xD3, 0x2191},
    {0xD4, 0x2193}, {0xD5, 0x2196}, {0xD6, 0x2197}, {0xD7, 0x2199}, {0xD8, 0x2198}, {0xD9, 0x2B05},
    {0xDA, 0x27A1}, {0xDB, 0x2B06}, {0xDC, 0x2B07}, {0xDD, 0x2B09}, {0xDE, 0x2B08}, {0xDF, 0x2B0B},
    {0xE0, 0x2B0A}, {0xE1, 0x21E6}, {0xE2, 0x21E8}, {0xE3, 0x21E7}, {0xE4, 0x21E9}, {0xE5, 0x2B01},
    {0xE6, 0x2B00}, {0xE7, 0x2B03}, {0xE8, 0x2B02}, {0xF1, 0x2022}, {0xF2, 0x2022}, {0xF3, 0x2022},
    {0xF4, 0x2022}, {0xF5, 0x2022}, {0xF6, 0x2022}, {0xF7, 0x2022}, {0xF8, 0x2022}, {0xF9, 0x2022},
    {0xFA, 0x2022}, {0xFB, 0x2022}, {0xFC, 0x2022}, {0xFD, 0x2022}, {0xFE, 0x2022}, {0xFF, 0x2022},
};

template <size_t N>
char16_t lookUp(const CodePoint (&table)[N], char16_t code)
{
    auto it = std::lower_bound(std::begin(table), std::end(table), code,
                               [](const CodePoint& c, char16_t v) { return c.code < v; });
    return it != std::end(table) && it->code == code ? it->unicode : 0;
}

// A symbol code without a counterpart: an empty box, which reads as a
// missing symbol rather than as a letter that was never in the picture.
constexpr char16_t NoCounterpart = 0x25A1;

} // namespace

QString symbolText(const QString& text, SymbolCodes codes)
{
    if (codes == SymbolCodes::None)
        return text;
    QString out = text;
    for (QChar& c : out) {
        char16_t u = c.unicode();
        // Symbol faces are also reached through the private-use copy of their codes.
        if (u >= 0xF020 && u <= 0xF0FF)
            u = char16_t(u - 0xF000);
        if (u < 0x20 || u > 0xFF) {
            c = QChar(u);
            continue;
        }
        char16_t mapped = 0;
        switch (codes) {
        case SymbolCodes::Symbol: mapped = symbolCodes[u - 0x20]; if (!mapped) mapped = u; break;
        case SymbolCodes::Wingdings: mapped = u == 0x20 ? u : lookUp(wingdingsCodes, u); break;
        case SymbolCodes::Wingdings2: mapped = u == 0x20 ? u : lookUp(wingdings2Codes, u); break;
        case SymbolCodes::Wingdings3: mapped = u == 0x20 ? u : lookUp(wingdings3Codes, u); break;
        default: mapped = u; break;
        }
        c = QChar(mapped ? mapped : NoCounterpart);
    }
    return out;
}

} // namespace kelpora::mf
