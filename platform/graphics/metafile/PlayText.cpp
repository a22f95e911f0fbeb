#include "metafile/EmfRecords.h"
#include "metafile/FontMapping.h"
#include "metafile/Player.h"
#include <QFontMetricsF>
#include <QStringDecoder>
#include <QRawFont>
#include <cmath>
#include <numbers>

namespace kelpora::mf {

namespace {

constexpr size_t MaxChars = 1 << 16;

// Windows-1252 for the bytes where it differs from Latin-1.
const char16_t cp1252High[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};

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
QString ansiToUnicode(const uint8_t* p, size_t n, int charSet, std::vector<QPointF>& dx)
{
    QString s;
    s.reserve(qsizetype(n));
    const char* encoding = encodingForCharSet(charSet);
    if (!encoding) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t c = p[i];
            const bool cp1252 = c >= 0x80 && c < 0xA0 && charSet != SYMBOL_CHARSET;
            s.append(QChar(cp1252 ? cp1252High[c - 0x80] : char16_t(c)));
        }
        return s;
    }
    QStringDecoder decoder(encoding);
    if (!decoder.isValid())
        return QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(n));
    std::vector<QPointF> perChar;
    bool haveDx = dx.size() >= n;
    for (size_t i = 0; i < n;) {
        size_t len = isLeadByte(charSet, p[i]) && i + 1 < n ? 2 : 1;
        QString piece = decoder.decode(QByteArrayView(reinterpret_cast<const char*>(p + i), qsizetype(len)));
        if (piece.isEmpty())
            piece = QString(QChar(u'?'));
        QPointF width(0, 0);
        if (haveDx)
            for (size_t k = 0; k < len; ++k)
                width += dx[i + k];
        for (qsizetype k = 0; k < piece.size(); ++k)
            perChar.push_back(k == 0 ? width : QPointF(0, 0));
        s.append(piece);
        i += len;
    }
    if (haveDx)
        dx = std::move(perChar);
    return s;
}

// A record's rectangle (right and bottom outside it), kept within a range
// where QRect's own arithmetic cannot overflow.
QRect textRect(int64_t l, int64_t t, int64_t r, int64_t b)
{
    auto c = [](int64_t v) { return int(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); };
    return QRect(QPoint(c(l), c(t)), QPoint(c(r - 1), c(b - 1)));
}

} // namespace

namespace {

QPointF linear(const QTransform& t, QPointF v) { return QPointF(t.m11() * v.x() + t.m21() * v.y(), t.m12() * v.x() + t.m22() * v.y()); }
double length(QPointF v) { return std::hypot(v.x(), v.y()); }

} // namespace

void Player::drawText(QPointF ref, const QString& rawText, const std::vector<QPointF>& dx, uint32_t options,
                      const QRect& rect, bool rectValid, bool advanced)
{
    QTransform t = logicalToDest();
    if (!t.isInvertible() || !usableForDrawing(t))
        return;
    const FontObject& fo = m_dc.font;
    const ResolvedFace& face = fo.resolved;
    const bool glyphIndices = options & ETO_GLYPH_INDEX;
    QString text = glyphIndices ? rawText : symbolText(rawText, face.codes);

    const bool updateCp = m_dc.textAlign & TA_UPDATECP;
    if (updateCp)
        ref = m_dc.current;

    // The baseline runs along the escapement, counted counter-clockwise with
    // the logical y axis pointing down: a picture whose mapping turns y up
    // sees its angles turn the other way on the device.
    const double angle = (fo.escapement % 3600) / 10.0 * std::numbers::pi / 180.0;
    const QPointF along(std::cos(angle), -std::sin(angle)), down(std::sin(angle), std::cos(angle));
    const QPointF devAlong = linear(t, along), devDown = linear(t, down);
    const double alongScale = length(devAlong), downScale = length(devDown);
    if (!(alongScale > 1e-9) || !(downScale > 1e-9))
        return;
    const double logicalEm = fo.height < 0 ? -double(fo.height)
        : fo.height > 0                    ? fo.height / face.cellPerEm()
                                           : 0;
    const double emPx = logicalEm > 0 ? logicalEm * downScale : 12 * std::abs(m_devToDest.m22());
    if (!(emPx > 0.2) || !std::isfinite(emPx))
        return;
    QFont font = fontForFace(fo.face, emPx, fo.weight, fo.italic, fo.charSet, fo.pitchAndFamily);
    font.setUnderline(fo.underline);
    font.setStrikeOut(fo.strikeOut);
    const double fontPx = font.pixelSize();

    // Glyph space (font pixels, y down) to the device. Compatible text stays
    // upright whatever the mapping does; advanced text follows the world
    // transform's turns, shears and mirrors, but not a page mapping's flip.
    const QPointF xAxis = devAlong / alongScale;
    QPointF yAxis(-xAxis.y(), xAxis.x());
    double stretch = 1;
    if (fo.width > 0 && face.averageWidth > 0)
        stretch = fo.width * alongScale / (face.averageWidth * emPx);
    if (advanced) {
        const bool worldMirrors = m_dc.world.determinant() < 0;
        yAxis = devDown / downScale;
        if ((t.determinant() < 0) != worldMirrors)
            yAxis = -yAxis;
        if (fo.width <= 0)
            stretch = alongScale / downScale;
    }
    stretch = std::clamp(stretch, 0.05, 20.0);
    const QTransform glyphFrame(xAxis.x() * stretch, xAxis.y() * stretch, yAxis.x(), yAxis.y(), 0, 0);
    const double scaleToFont = fontPx / emPx; // rounding of the pixel size
    const double ascent = face.ascent * emPx, descent = face.descent * emPx;

    if (rectValid && (options & ETO_OPAQUE) && !m_inPath) {
        applyClip();
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_p.setTransform(QTransform());
        fillDeviceRect(t.mapRect(QRectF(rect).normalized()), m_dc.bkColor);
    }
    if (text.isEmpty())
        return;

    // Each character's origin along the baseline, in logical units from the reference point.
    QFontMetricsF fm(font);
    std::vector<QPointF> pos;
    QPointF advance(0, 0);
    const bool useDx = dx.size() >= size_t(text.size());
    if (useDx) {
        pos.reserve(size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            pos.push_back(advance);
            // A move across the baseline (ETO_PDY) counts towards the ascent.
            advance += along * dx[size_t(i)].x() - down * dx[size_t(i)].y();
        }
    } else if (!glyphIndices) {
        const double px = fm.horizontalAdvance(text) * stretch / scaleToFont;
        advance = along * (px / alongScale);
    }
    QPointF shift(0, 0);
    switch (m_dc.textAlign & TextAlignHorizontal) {
    case TA_RIGHT: shift = -advance; break;
    case TA_CENTER: shift = -advance / 2; break;
    default: break;
    }
    double baseline = 0;
    switch (m_dc.textAlign & TextAlignVertical) {
    case TA_TOP: baseline = ascent; break;
    case TA_BOTTOM: baseline = -descent; break;
    default: break;
    }
    const QPointF origin = ref + shift;
    auto frameAt = [&](QPointF logical) {
        const QPointF o = t.map(origin + logical) + QPointF(yAxis.x(), yAxis.y()) * baseline;
        return glyphFrame * QTransform::fromTranslate(o.x(), o.y());
    };
    // Glyph runs are laid out at font pixels; the frame scales them to the em the picture asked for.
    const QTransform fontToEm = QTransform::fromScale(1 / scaleToFont, 1 / scaleToFont);

    QRawFont raw;
    if (glyphIndices && face.exact)
        raw = QRawFont::fromFont(font);
    auto outline = [&](const QString& s) {
        QPainterPath glyphs;
        if (!glyphIndices) {
            glyphs.addText(QPointF(0, 0), font, s);
        } else if (raw.isValid()) {
            QPointF at(0, 0);
            for (QChar c : s) {
                glyphs.addPath(raw.pathForGlyph(c.unicode()).translated(at));
                if (!useDx) {
                    quint32 index = c.unicode();
                    at += raw.advancesForGlyphIndexes(QList<quint32>{index}).value(0);
                }
            }
        }
        return fontToEm.map(glyphs);
    };

    if (m_inPath) {
        if (useDx) {
            for (qsizetype i = 0; i < text.size(); ++i)
                m_path.addPath(frameAt(pos[size_t(i)]).map(outline(QString(text[i]))));
        } else {
            m_path.addPath(frameAt(QPointF(0, 0)).map(outline(text)));
        }
    } else {
        applyClip();
        m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const bool clipped = rectValid && (options & ETO_CLIPPED);
        if (clipped) {
            m_p.save();
            m_p.setTransform(QTransform());
            m_p.setClipRect(t.mapRect(QRectF(rect).normalized()), Qt::IntersectClip);
        }
        if (m_dc.bkMode == OPAQUE && !(rectValid && (options & ETO_OPAQUE))) {
            const double width = length(linear(t, advance)) / stretch;
            m_p.setTransform(frameAt(QPointF(0, 0)));
            m_p.fillRect(QRectF(0, -ascent, width, ascent + descent), m_dc.bkColor);
        }
        m_p.setFont(font);
        m_p.setPen(m_dc.textColor);
        // Large, stretched or glyph-index text is filled as outlines: the glyph
        // cache would rasterise each large glyph whole first.
        const bool outlines = glyphIndices || fontPx > 160 || std::abs(stretch - 1) > 0.5;
        auto drawRun = [&](QPointF logical, const QString& s) {
            const QTransform frame = frameAt(logical);
            if (outlines) {
                m_p.setTransform(QTransform());
                m_p.fillPath(frame.map(outline(s)), m_dc.textColor);
                return;
            }
            m_p.setTransform(fontToEm * frame);
            m_p.drawText(QPointF(0, 0), s);
        };
        if (useDx) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                QChar c = text[i];
                if (c.isSpace() && !glyphIndices)
                    continue;
                if (c.isHighSurrogate() && i + 1 < text.size()) {
                    drawRun(pos[size_t(i)], text.mid(i, 2));
                    ++i;
                    continue;
                }
                drawRun(pos[size_t(i)], QString(c));
            }
        } else {
            drawRun(QPointF(0, 0), text);
        }
        if (clipped)
            m_p.restore();
    }
    if (updateCp) {
        switch (m_dc.textAlign & TextAlignHorizontal) {
        case TA_LEFT: m_dc.current = ref + advance; break;
        case TA_RIGHT: m_dc.current = ref - advance; break;
        default: break;
        }
    }
}

// A text record's spacing array: one advance per character, or with ETO_PDY
// an advance and a move across the baseline for each.
std::vector<QPointF> Player::readSpacing(const ByteReader& r, uint32_t offDx, uint32_t n, uint32_t options)
{
    std::vector<QPointF> dx;
    const bool pairs = options & ETO_PDY;
    const size_t step = pairs ? 8 : 4;
    if (n == 0 || offDx == 0 || !r.has(offDx, size_t(n) * step))
        return dx;
    dx.reserve(n);
    auto value = [&](size_t o) { return double(std::clamp(r.i32(o), -1000000, 1000000)); };
    for (uint32_t k = 0; k < n; ++k) {
        const size_t o = offDx + step * k;
        dx.emplace_back(value(o), pairs ? value(o + 4) : 0.0);
    }
    return dx;
}

bool Player::playText(const Record& rec)
{
    const ByteReader& r = rec.r;
    bool wide;
    switch (rec.type) {
    case emr::ExtTextOutW: wide = true; break;
    case emr::ExtTextOutA: wide = false; break;
    case emr::PolyTextOutW:
    case emr::PolyTextOutA: {
        wide = rec.type == emr::PolyTextOutW;
        if (!rec.has(40))
            return true;
        const bool advanced = r.i32(24) == GM_ADVANCED;
        uint32_t count = r.u32(36);
        for (uint32_t i = 0; i < count && (rec.size() - 40) / 40 > i; ++i) {
            size_t o = 40 + size_t(i) * 40;
            uint32_t n = r.u32(o + 8), offStr = r.u32(o + 12), options = r.u32(o + 16), offDx = r.u32(o + 36);
            size_t bytes = size_t(n) * (wide ? 2 : 1);
            if (n > MaxChars || !r.has(offStr, bytes))
                continue;
            std::vector<QPointF> dx = readSpacing(r, offDx, n, options);
            QString text;
            if (wide)
                for (uint32_t k = 0; k < n; ++k)
                    text.append(QChar(char16_t(r.u16(offStr + 2 * k))));
            else
                text = ansiToUnicode(r.data() + offStr, n, m_dc.font.charSet, dx);
            QRect rc = textRect(r.i32(o + 20), r.i32(o + 24), r.i32(o + 28), r.i32(o + 32));
            drawText(QPointF(r.i32(o), r.i32(o + 4)), text, dx, options, rc, true, advanced);
        }
        return true;
    }
    default:
        return false;
    }
    if (!rec.has(76))
        return true;
    const bool advanced = r.i32(24) == GM_ADVANCED;
    QPointF ref(r.i32(36), r.i32(40));
    uint32_t n = r.u32(44), offStr = r.u32(48), options = r.u32(52);
    bool rectPresent = !(options & ETO_NO_RECT);
    QRect rc;
    size_t dxField = 72;
    if (rectPresent) {
        rc = textRect(r.i32(56), r.i32(60), r.i32(64), r.i32(68));
    } else {
        dxField = 56;
    }
    size_t bytes = size_t(n) * (wide ? 2 : 1);
    if (n > MaxChars || !r.has(offStr, bytes))
        n = 0;
    std::vector<QPointF> dx = readSpacing(r, r.u32(dxField), n, options);
    QString text;
    if (wide) {
        text.reserve(qsizetype(n));
        for (uint32_t k = 0; k < n; ++k)
            text.append(QChar(char16_t(r.u16(offStr + 2 * k))));
    } else if (n) {
        text = ansiToUnicode(r.data() + offStr, n, m_dc.font.charSet, dx);
    }
    drawText(ref, text, dx, options, rc, rectPresent && !rc.isNull(), advanced);
    return true;
}

} // namespace kelpora::mf
