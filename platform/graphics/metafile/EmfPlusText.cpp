// EMF+ text: strings laid out in a rectangle, and glyph runs placed one by one.
#include "metafile/EmfPlusPlayer.h"
#include "metafile/FontMapping.h"
#include "metafile/Limits.h"
#include <QGlyphRun>
#include <QRawFont>
#include <QTextOption>
#include <cmath>

namespace kelpora::mf::plus {

namespace {

// Text is drawn with a whole-pixel font in a coordinate system scaled so
// that the font's pixel is the wanted fraction of a world unit.
struct TextFrame {
    QTransform transform; // text units -> painter
    double unitsPerWorld = 1;
    int pixelSize = 0;
};

std::optional<TextFrame> textFrame(double worldEm, const QTransform& worldToPainter)
{
    // The toolkit rasterises a glyph whole into its cache when the glyph's
    // area is small, so a transform that squeezes one way and stretches the
    // other would have it allocate a glyph of any length (and fail). Text
    // whose em reaches past MaxGlyphExtent pixels along either axis is not
    // drawn: no picture shown on a screen holds such letters.
    constexpr double MaxGlyphExtent = 4096;
    const double px = worldEm * std::hypot(worldToPainter.m21(), worldToPainter.m22());
    const double along = worldEm * std::hypot(worldToPainter.m11(), worldToPainter.m12());
    if (!(px >= 0.5) || !(px <= MaxGlyphExtent) || !(along <= MaxGlyphExtent))
        return std::nullopt;
    TextFrame f;
    f.pixelSize = int(std::lround(px));
    const double k = worldEm / f.pixelSize; // world units per text unit
    f.unitsPerWorld = 1.0 / k;
    f.transform = QTransform::fromScale(k, k) * worldToPainter;
    return f;
}

} // namespace

// Faces become fonts through the same resolution the GDI records use. EMF+
// fonts carry no character set; the default one lets a symbol face still be
// recognised by its name.
QFont EmfPlusPlayer::fontFor(const Font& f, double pixelSize) const
{
    constexpr int FwNormal = 400, FwBold = 700, DefaultCharset = 1;
    QFont font = fontForFace(f.family, std::max(1.0, pixelSize), (f.style & FontStyleBold) ? FwBold : FwNormal,
                             (f.style & FontStyleItalic) != 0, DefaultCharset);
    font.setUnderline(f.style & FontStyleUnderline);
    font.setStrikeOut(f.style & FontStyleStrikeout);
    return font;
}

double EmfPlusPlayer::fontWorldSize(const Font& f) const
{
    return f.emSize * worldPerUnit(f.unit);
}

Outcome EmfPlusPlayer::drawString(uint16_t flags, const ByteReader& data)
{
    Cursor c(data);
    const uint32_t brushField = c.u32();
    const uint32_t formatId = c.u32();
    const uint32_t length = c.u32();
    const double x = c.coordinate(), y = c.coordinate(), w = c.coordinate(), h = c.coordinate();
    if (!c.ok() || length > MaxStringChars || c.remaining() / 2 < length)
        return Outcome::Refused;
    QString text;
    text.reserve(qsizetype(length));
    for (uint32_t i = 0; i < length; ++i)
        text.append(QChar(c.u16()));
    const Font* font = object<Font>(flags & 0xFF);
    auto brush = brushFor(flags, brushField);
    if (!font || !brush)
        return Outcome::Refused;
    if (!m_drawing || text.isEmpty())
        return Outcome::Done;
    const StringFormat* found = object<StringFormat>(formatId);
    const StringFormat format = found ? *found : StringFormat();
    const QTransform t = worldToPainter();
    const double em = fontWorldSize(*font);
    auto frame = textFrame(em, t);
    if (!frame || !usableForDrawing(t))
        return Outcome::Skipped;
    const double k = frame->unitsPerWorld;
    QRectF layout(x * k, y * k, w * k, h * k);
    if (!usableForDrawing({layout.left(), layout.top(), layout.right(), layout.bottom()}))
        return Outcome::Skipped;
    const bool bounded = w > 0 && h > 0;
    // The layout rectangle keeps a margin of a sixth of an em at each end of the line.
    const double lead = format.leadingMargin * frame->pixelSize, trail = format.trailingMargin * frame->pixelSize;
    int align = 0;
    switch (format.align) {
    case StringAlignmentCenter: align |= Qt::AlignHCenter; break;
    case StringAlignmentFar: align |= Qt::AlignRight; break;
    default: align |= Qt::AlignLeft; break;
    }
    switch (format.lineAlign) {
    case StringAlignmentCenter: align |= Qt::AlignVCenter; break;
    case StringAlignmentFar: align |= Qt::AlignBottom; break;
    default: align |= Qt::AlignTop; break;
    }
    if (format.flags & StringFormatDirectionRightToLeft)
        align ^= (align & Qt::AlignLeft) ? (Qt::AlignLeft | Qt::AlignRight)
                                         : (align & Qt::AlignRight) ? (Qt::AlignLeft | Qt::AlignRight) : 0;
    constexpr double Far = 1e6;
    if (!bounded) {
        // A point to place the text at: the alignment is about that point.
        const double lx = (align & Qt::AlignHCenter) ? layout.x() - Far : (align & Qt::AlignRight) ? layout.x() - 2 * Far
                                                                                                   : layout.x();
        const double ly = (align & Qt::AlignVCenter) ? layout.y() - Far : (align & Qt::AlignBottom) ? layout.y() - 2 * Far
                                                                                                    : layout.y();
        layout = QRectF(lx, ly, 2 * Far, 2 * Far);
    }
    layout.adjust(lead, 0, -trail, 0);
    if (layout.width() <= 0)
        layout.setWidth(1);
    int textFlags = align;
    if (bounded && !(format.flags & StringFormatNoWrap))
        textFlags |= Qt::TextWordWrap;
    if (!bounded || (format.flags & StringFormatNoClip))
        textFlags |= Qt::TextDontClip;
    applyPainterState();
    m_p.setTransform(frame->transform);
    m_p.setFont(fontFor(*font, frame->pixelSize));
    m_p.setPen(QPen(*brush, 0));
    m_p.drawText(layout, textFlags, text);
    return Outcome::Done;
}

Outcome EmfPlusPlayer::drawDriverString(uint16_t flags, const ByteReader& data)
{
    Cursor c(data);
    const uint32_t brushField = c.u32();
    const uint32_t options = c.u32();
    const uint32_t matrixPresent = c.u32();
    const uint32_t count = c.u32();
    if (!c.ok() || count > MaxStringChars || c.remaining() / 10 < count)
        return Outcome::Refused;
    std::vector<uint16_t> glyphs(count);
    for (auto& g : glyphs)
        g = c.u16();
    std::vector<QPointF> pos(count);
    for (auto& p : pos) {
        const double px = c.coordinate();
        p = QPointF(px, c.coordinate());
    }
    QTransform extra;
    if (matrixPresent)
        extra = readMatrix(c);
    const Font* font = object<Font>(flags & 0xFF);
    auto brush = brushFor(flags, brushField);
    if (!c.ok() || !font || !brush)
        return Outcome::Refused;
    if (!m_drawing || count == 0)
        return Outcome::Done;
    const QTransform t = extra * worldToPainter();
    auto frame = textFrame(fontWorldSize(*font), t);
    if (!frame || !usableForDrawing(t))
        return Outcome::Skipped;
    const double k = frame->unitsPerWorld;
    for (const QPointF& p : pos)
        if (!usableForDrawing({p.x() * k, p.y() * k}))
            return Outcome::Skipped;
    applyPainterState();
    m_p.setTransform(frame->transform);
    const QFont qf = fontFor(*font, frame->pixelSize);
    m_p.setPen(QPen(*brush, 0));
    const bool realized = options & DriverStringOptionsRealizedAdvance;
    if (options & DriverStringOptionsCmapLookup) {
        // Characters, each at its own place unless only the first is given.
        m_p.setFont(qf);
        if (realized) {
            QString s;
            for (uint16_t g : glyphs)
                s.append(QChar(g));
            m_p.drawText(pos[0] * k, s);
        } else {
            for (size_t i = 0; i < count; ++i)
                m_p.drawText(pos[i] * k, QString(QChar(glyphs[i])));
        }
        return Outcome::Done;
    }
    // Glyph indices of the face named: right where the same face is installed.
    QRawFont raw = QRawFont::fromFont(qf);
    if (!raw.isValid())
        return Outcome::Skipped;
    QList<quint32> indexes;
    QList<QPointF> places;
    QPointF pen = pos[0] * k;
    const QList<quint32> asIndexes(glyphs.begin(), glyphs.end());
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(asIndexes);
    for (size_t i = 0; i < count; ++i) {
        indexes.append(glyphs[i]);
        if (realized) {
            places.append(pen);
            if (qsizetype(i) < advances.size())
                pen += advances[qsizetype(i)];
        } else {
            places.append(pos[i] * k);
        }
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(places);
    m_p.drawGlyphRun(QPointF(0, 0), run);
    return Outcome::Done;
}

} // namespace kelpora::mf::plus
