/*
 * Turns the enhanced metafile text records into painted text or path outlines. playText reads each
 * string's reference point, characters, options, optional rectangle and per-character spacing. It
 * converts 8-bit strings to Unicode through ansiToUnicode, which also regroups the spacing to one
 * entry per decoded character, and passes everything to drawText. drawText builds a font from the
 * selected font object through resolveFont and lays the characters along a rotated baseline in
 * destination pixels. It then either adds outlines to the open path bracket or paints them, and
 * can move the current position to the end of the text.
 */
#include "metafile/EmfRecords.h"
#include "metafile/FontMapping.h"
#include "metafile/Player.h"
#include <QFontMetricsF>
#include <QStringDecoder>
#include <cmath>

namespace kelpora::mf {

namespace {

// Upper bound on a string's character count (65536). A longer ExtTextOut string is treated as
// empty, and a longer PolyTextOut string is skipped.
constexpr size_t MaxChars = 1 << 16;

// Windows-1252 for the bytes where it differs from Latin-1.
const char16_t cp1252High[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};

// Gives a QStringDecoder codec name for a font character set. nullptr, returned for every set not
// listed including the symbol set, sends ansiToUnicode down its byte-by-byte path.
const char* encodingForCharSet(int charSet)
{
    switch (charSet) {
    case SHIFTJIS_CHARSET: return "Shift_JIS";
    case HANGUL_CHARSET: return "windows-949";
    case GB2312_CHARSET: return "GBK";
    case CHINESEBIG5_CHARSET: return "Big5";
    case GREEK_CHARSET: return "windows-1253";
    case TURKISH_CHARSET: return "windows-1254";
    case VIETNAMESE_CHARSET: return "windows-1258";
    case HEBREW_CHARSET: return "windows-1255";
    case ARABIC_CHARSET: return "windows-1256";
    case BALTIC_CHARSET: return "windows-1257";
    case RUSSIAN_CHARSET: return "windows-1251";
    case THAI_CHARSET: return "windows-874";
    case EASTEUROPE_CHARSET: return "windows-1250";
    default: return nullptr;
    }
}

// Tells whether a byte starts a two-byte character in one of the four double-byte sets; in any
// other set each byte is one character.
bool isLeadByte(int charSet, uint8_t b)
{
    switch (charSet) {
    case SHIFTJIS_CHARSET: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case HANGUL_CHARSET: case GB2312_CHARSET: case CHINESEBIG5_CHARSET: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

// 8-bit text in the font's character set. For double-byte sets the spacing
// array has one entry per byte, so a character takes the sum of its bytes'.
QString ansiToUnicode(const uint8_t* p, size_t n, int charSet, std::vector<int>& dx)
{
    QString s;
    s.reserve(qsizetype(n));
    const char* encoding = encodingForCharSet(charSet);
    // Without a codec each byte becomes one character, so dx keeps its per-byte layout and is
    // returned untouched.
    if (!encoding) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t c = p[i];
            // Bytes 0x80 to 0x9F go through the table, except under the symbol set, whose bytes
            // stay as their own code points for mapSymbolText in drawText.
            const bool cp1252 = c >= 0x80 && c < 0xA0 && charSet != SYMBOL_CHARSET;
            s.append(QChar(cp1252 ? cp1252High[c - 0x80] : char16_t(c)));
        }
        return s;
    }
    QStringDecoder decoder(encoding);
    // If Qt has no codec by that name, Latin-1 gives one character per byte, which keeps dx in
    // step with the text.
    if (!decoder.isValid())
        return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(n));
    std::vector<int> perChar;
    // Spacing is regrouped only when it covers every byte; a shorter array is returned unchanged.
    bool haveDx = dx.size() >= n;
    for (size_t i = 0; i < n;) {
        // A lead byte takes the next byte with it, unless it is the string's last byte, which is
        // then decoded alone.
        size_t len = isLeadByte(charSet, p[i]) && i + 1 < n ? 2 : 1;
        QString piece = decoder.decode(QByteArrayView(reinterpret_cast<const char*>(p + i), qsizetype(len)));
        // A piece that decodes to nothing is drawn as '?', so it still takes a slot and receives
        // its bytes' width.
        if (piece.isEmpty())
            piece = QString(QChar(u'?'));
        // The piece's width is the sum of its bytes' spacing: two Shift_JIS bytes with spacing 8
        // and 8 give 16. When a piece yields several UTF-16 units, the first gets the width and
        // the rest get 0.
        int width = 0;
        if (haveDx)
            for (size_t k = 0; k < len; ++k)
                width += dx[i + k];
        for (qsizetype k = 0; k < piece.size(); ++k)
            perChar.push_back(k == 0 ? width : 0);
        s.append(piece);
        i += len;
    }
    // dx now has exactly one entry per QChar of s, which is the count drawText checks before using
    // it.
    if (haveDx)
        dx = std::move(perChar);
    return s;
}

// A record's rectangle (right and bottom outside it), kept within a range
// where QRect's own arithmetic cannot overflow.
QRect textRect(int64_t l, int64_t t, int64_t r, int64_t b)
{
    // Each edge is held within ±2^28. The exclusive right and bottom then become QRect's inclusive
    // corner by subtracting one: left 0 and right 10 give width 10.
    auto c = [](int64_t v) { return int(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); };
    return QRect(QPoint(c(l), c(t)), QPoint(c(r - 1), c(b - 1)));
}

} // namespace

// Builds a QFont from the selected font object. The pixel size is rounded and held between 1 and
// 20000. A weight of 0 or less becomes FW_NORMAL, and other weights are clamped to 1..1000.
// Kerning is off, so Qt does not adjust the spacing between pairs.
QFont Player::resolveFont(double pixelHeight)
{
    const FontObject& f = m_dc.font;
    QFont font(f.family.isEmpty() ? QStringLiteral("DejaVu Sans") : f.family);
    font.setPixelSize(std::max(1, int(std::lround(std::min(pixelHeight, 20000.0)))));
    int weight = f.weight <= 0 ? int(FW_NORMAL) : std::clamp(f.weight, 1, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    font.setKerning(false);
    return font;
}

// Draws one string at logical point ref. Nothing is drawn when the logical-to-destination mapping
// cannot be inverted or fails usableForDrawing, or when the pixel height comes out at 0.2 or less.
void Player::drawText(QPointF ref, const QString& rawText, const std::vector<int>& dx, uint32_t options,
                      const QRect& rect, bool rectValid)
{
    QTransform t = logicalToDest();
    if (!t.isInvertible() || !usableForDrawing(t))
        return;
    const FontObject& fo = m_dc.font;
    QString text = rawText;
    // Symbol fonts, found either by character set or by face name, have their code points remapped
    // before anything is measured.
    if (fo.charSet == SYMBOL_CHARSET || fo.face.compare(u"Symbol", Qt::CaseInsensitive) == 0)
        text = mapSymbolText(text, fo.face);

    // With TA_UPDATECP the record's own point is ignored: the text starts at the current position,
    // which is moved at the end.
    bool updateCp = m_dc.textAlign & TA_UPDATECP;
    if (updateCp)
        ref = m_dc.current;

    // Each scale is the length of a mapped unit axis vector, so rotation does not shrink it: a 30°
    // rotation at 2x still gives 2.
    double scaleY = std::hypot(t.m21(), t.m22());
    double scaleX = std::hypot(t.m11(), t.m12());
    // A negative height is the character height itself. A positive height is a cell height,
    // multiplied by emPerCell. Zero means no height was given, and the font is then 12
    // reference-device pixels scaled by the device-to-destination y scale.
    double logicalHeight = fo.height < 0 ? -double(fo.height) : fo.height > 0 ? fo.height * fo.emPerCell : 0;
    double px = logicalHeight > 0 ? logicalHeight * scaleY : 12 * (m_devToDest.m22());
    // Written as !(px > 0.2) so that a NaN height is also rejected.
    if (!(px > 0.2))
        return;
    QFont font = resolveFont(px);
    // A positive width is matched by stretching: 10 wanted pixels against an average of 20 give
    // stretch 50. The stretch is held between 10 and 400.
    if (fo.width > 0) {
        QFontMetricsF fm(font);
        double avg = fm.averageCharWidth();
        double want = fo.width * scaleX;
        if (avg > 0) {
            int stretch = std::clamp(int(std::lround(want / avg * 100)), 10, 400);
            font.setStretch(stretch);
        }
    }
    // Metrics are taken again because the stretch changes every width.
    QFontMetricsF fm(font);

    // The opaque rectangle is filled in logical units under t, and only outside a path bracket.
    // This happens even for empty text, which is why it comes before the empty check.
    if (rectValid && (options & ETO_OPAQUE) && !m_inPath) {
        applyClip();
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_p.setTransform(t);
        m_p.fillRect(QRectF(rect).normalized(), m_dc.bkColor);
    }
    if (text.isEmpty())
        return;

    // Character positions along the baseline, in destination pixels.
    std::vector<double> pos;
    double advance = 0;
    // Explicit spacing is used only with at least one entry per character. Positions add up the
    // scaled entries: dx {10, 12} at scaleX 2 gives positions 0 and 20 and an advance of 44.
    // Without it, Qt's measured width of the whole string is the advance.
    bool useDx = dx.size() >= size_t(text.size());
    if (useDx) {
        pos.reserve(size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            pos.push_back(advance);
            advance += dx[size_t(i)] * scaleX;
        }
    } else {
        advance = fm.horizontalAdvance(text);
    }
    double x0 = 0;
    // Right alignment ends the string at the reference point, centre puts its middle there, and
    // left starts it there.
    switch (m_dc.textAlign & TextAlignHorizontal) {
    case TA_RIGHT: x0 = -advance; break;
    case TA_CENTER: x0 = -advance / 2; break;
    default: break;
    }
    double y0 = 0;
    // Glyphs sit on the baseline at y 0. TA_TOP moves them down by the ascent, TA_BOTTOM moves
    // them up by the descent, and baseline alignment keeps 0.
    switch (m_dc.textAlign & TextAlignVertical) {
    case TA_TOP: y0 = fm.ascent(); break;
    case TA_BOTTOM: y0 = -fm.descent(); break;
    default: break;
    }
    // Escapement is in tenths of a degree counterclockwise, and Qt's y axis points down, so the
    // sign flips: 900 gives -90°.
    double angle = -fo.escapement / 10.0;
    QPointF origin = t.map(ref);
    // local rotates about the origin and then moves to the mapped reference point. x0, y0 and the
    // positions are therefore already destination pixels along the rotated baseline, and t's scale
    // is not applied again.
    QTransform local = QTransform().rotate(angle) * QTransform::fromTranslate(origin.x(), origin.y());

    // Inside a path bracket the glyphs become outlines added to m_path in destination pixels; with
    // spacing, each QChar is added at its own position.
    if (m_inPath) {
        QPainterPath tp;
        if (useDx) {
            for (qsizetype i = 0; i < text.size(); ++i)
                tp.addText(QPointF(x0 + pos[size_t(i)], y0), font, QString(text[i]));
        } else {
            tp.addText(QPointF(x0, y0), font, text);
        }
        m_path.addPath(local.map(tp));
    } else {
        applyClip();
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_p.setTransform(local);
        // The clip rectangle is in logical units, so the transform switches to t for setClipRect
        // and then back to local. save and restore keep that clip to this string.
        bool clipped = rectValid && (options & ETO_CLIPPED);
        if (clipped) {
            m_p.save();
            m_p.setTransform(t);
            m_p.setClipRect(QRectF(rect).normalized(), Qt::IntersectClip);
            m_p.setTransform(local);
        }
        // Opaque background mode fills the text's ascent-to-descent box, but only when the
        // record's opaque rectangle was not already filled.
        if (m_dc.bkMode == OPAQUE && !(rectValid && (options & ETO_OPAQUE)))
            m_p.fillRect(QRectF(x0, y0 - fm.ascent(), advance, fm.ascent() + fm.descent()), m_dc.bkColor);
        m_p.setFont(font);
        m_p.setPen(m_dc.textColor);
        // Large or stretched glyphs are filled as outlines: the glyph cache
        // would rasterise each one whole at that size first.
        const bool outlines = px > 160 || font.stretch() > 150;
        auto drawRun = [&](QPointF at, const QString& s) {
            if (!outlines) {
                m_p.drawText(at, s);
                return;
            }
            QPainterPath glyphs;
            glyphs.addText(at, font, s);
            m_p.fillPath(glyphs, m_dc.textColor);
        };
        // Spaces are skipped. A surrogate pair is drawn as one run at the high half's position,
        // and the low half's slot is passed over.
        if (useDx) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                QChar c = text[i];
                if (c.isSpace())
                    continue;
                if (c.isHighSurrogate() && i + 1 < text.size()) {
                    drawRun(QPointF(x0 + pos[size_t(i)], y0), text.mid(i, 2));
                    ++i;
                    continue;
                }
                drawRun(QPointF(x0 + pos[size_t(i)], y0), QString(c));
            }
        } else {
            drawRun(QPointF(x0, y0), text);
        }
        if (clipped)
            m_p.restore();
    }
    // The end of the text along the escapement direction is mapped back to logical units: an
    // advance of 40 at angle 0 lands 40 destination pixels to the right. It is stored only under
    // left alignment, so right and centre alignment leave the position where it was.
    if (updateCp && scaleX > 0) {
        double rad = angle * 3.14159265358979 / 180;
        QPointF endDest = origin + QPointF(std::cos(rad), std::sin(rad)) * (x0 + advance);
        bool ok = false;
        QTransform inv = t.inverted(&ok);
        if (ok && (m_dc.textAlign & TextAlignHorizontal) == TA_LEFT)
            m_dc.current = inv.map(endDest);
    }
}

// Handles the four text record types and returns false for any other type, so dispatch goes on to
// the next family. A record too short for its fixed part is consumed without drawing.
bool Player::playText(const Record& rec)
{
    const ByteReader& r = rec.r;
    bool wide;
    switch (rec.type) {
    case emr::ExtTextOutW: wide = true; break;
    case emr::ExtTextOutA: wide = false; break;
    case emr::PolyTextOutW:
    case emr::PolyTextOutA: {
        // Each 40-byte entry after the 40-byte fixed part is one string: point, count, string
        // offset, options, rectangle, and spacing offset at 36. The loop ends at the declared
        // count or when no whole entry remains.
        wide = rec.type == emr::PolyTextOutW;
        if (!rec.has(40))
            return true;
        uint32_t count = r.u32(36);
        for (uint32_t i = 0; i < count && (rec.size() - 40) / 40 > i; ++i) {
            size_t o = 40 + size_t(i) * 40;
            uint32_t n = r.u32(o + 8), offStr = r.u32(o + 12), offDx = r.u32(o + 36);
            size_t bytes = size_t(n) * (wide ? 2 : 1);
            // A string over MaxChars or past the record's end is skipped, and the strings after it
            // are still drawn.
            if (n > MaxChars || !r.has(offStr, bytes))
                continue;
            std::vector<int> dx;
            // Spacing is read only when its offset is nonzero and all n entries fit. Each value is
            // clamped to ±1000000.
            if (offDx && r.has(offDx, size_t(n) * 4))
                for (uint32_t k = 0; k < n; ++k)
                    dx.push_back(std::clamp(r.i32(offDx + 4 * k), -1000000, 1000000));
            QString text;
            // Wide strings are taken as UTF-16 code units, one per two bytes.
            if (wide)
                for (uint32_t k = 0; k < n; ++k)
                    text.append(QChar(char16_t(r.u16(offStr + 2 * k))));
            else
                text = ansiToUnicode(r.data() + offStr, n, m_dc.font.charSet, dx);
            QRect rc = textRect(r.i32(o + 20), r.i32(o + 24), r.i32(o + 28), r.i32(o + 32));
            // Every entry's rectangle is passed as valid; drawText only uses it under ETO_OPAQUE
            // or ETO_CLIPPED.
            drawText(QPointF(r.i32(o), r.i32(o + 4)), text, dx, r.u32(o + 16), rc, true);
        }
        return true;
    }
    default:
        return false;
    }
    // The ExtTextOut fixed part is 76 bytes, and its text block starts at byte 36.
    if (!rec.has(76))
        return true;
    QPointF ref(r.i32(36), r.i32(40));
    uint32_t n = r.u32(44), offStr = r.u32(48), options = r.u32(52);
    // ETO_NO_RECT leaves out the 16-byte rectangle, so the spacing offset moves from byte 72 to
    // byte 56.
    bool rectPresent = !(options & ETO_NO_RECT);
    QRect rc;
    size_t dxField = 72;
    if (rectPresent) {
        rc = textRect(r.i32(56), r.i32(60), r.i32(64), r.i32(68));
    } else {
        dxField = 56;
    }
    uint32_t offDx = r.u32(dxField);
    size_t bytes = size_t(n) * (wide ? 2 : 1);
    // An oversized or out-of-range string becomes zero characters, so an opaque rectangle is still
    // filled.
    if (n > MaxChars || !r.has(offStr, bytes))
        n = 0;
    std::vector<int> dx;
    // With ETO_PDY each character has an x and a y move; only the x move, one every 8 bytes, is
    // read.
    size_t step = (options & ETO_PDY) ? 8 : 4;
    if (n && offDx && r.has(offDx, size_t(n) * step)) {
        dx.reserve(n);
        for (uint32_t k = 0; k < n; ++k)
            dx.push_back(std::clamp(r.i32(offDx + step * k), -1000000, 1000000));
    }
    QString text;
    if (wide) {
        text.reserve(qsizetype(n));
        for (uint32_t k = 0; k < n; ++k)
            text.append(QChar(char16_t(r.u16(offStr + 2 * k))));
    } else if (n) {
        text = ansiToUnicode(r.data() + offStr, n, m_dc.font.charSet, dx);
    }
    // A zero rectangle becomes QRect from (0,0) to (-1,-1), which isNull, so it counts as absent.
    drawText(ref, text, dx, options, rc, rectPresent && !rc.isNull());
    return true;
}

} // namespace kelpora::mf
