#pragma once
// Plays the EMF+ records that enhanced metafiles carry in comment records.
// The GDI player owns the walk over the file; it hands each comment record
// here and asks whether the GDI records around them are drawn.
#include "metafile/EmfPlusObjects.h"
#include "metafile/EmfPlusRecords.h"
#include <QPainter>
#include <QPen>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kelpora::mf {

// Metafiles drawn inside metafiles: how deep the nesting is, and how many
// nested plays the outermost picture still allows (a picture that draws
// itself a thousand times at each level would otherwise never end).
struct NestedPlays {
    int depth = 0;
    int remaining = 64;
    static constexpr int MaxDepth = 4;
    QRegion clip; // where the nested picture about to play may draw, in the painter's device pixels
};

namespace plus {

enum class Outcome {
    Done,    // read (and drawn, when drawing)
    Skipped, // read, but nothing sensible to draw
    Refused, // broken: the file's EMF+ part is not drawn
};

class EmfPlusPlayer {
public:
    // deviceToPainter maps the reference device's pixels to the painter's
    // logical coordinates; baseClip is in the painter's device pixels.
    EmfPlusPlayer(QPainter& p, const QTransform& deviceToPainter, const QRegion& baseClip, NestedPlays& nested);

    // Reads every EMF+ record of the enhanced metafile bytes without
    // drawing. True when the file carries EMF+ records that begin with a
    // header and all read: its EMF+ part is then what plays.
    bool prepare(const std::vector<uint8_t>& emf);

    // Plays the EMF+ records of one comment record (its bytes from the type
    // field on). False when the record holds none.
    bool playComment(const uint8_t* record, size_t size);

    // Whether the GDI records met now are drawn: after a GetDC record, up to
    // the next EMF+ record.
    bool gdiPlays() const { return m_gdiPlays || m_gdiThroughout; }

    // The GDI player drew since the last EMF+ record; the painter's clip and
    // hints are no longer ours.
    void painterTouched() { m_clipApplied = false; }

    // Hands the painter back as the GDI player expects it.
    void releasePainter();

    // The state that Save and BeginContainer keep.
    struct State {
        QTransform world;                     // as the records set it
        QTransform containerBase;             // the enclosing containers' mapping
        uint32_t pageUnit = UnitTypeDisplay;
        double pageScale = 1;
        std::optional<QPainterPath> clip;      // device pixels; none is infinite
        std::optional<QPainterPath> outerClip; // the enclosing container's clip
        bool antiAlias = false;
        bool textAntiAlias = true;
        bool smoothImages = true;
        bool sourceCopy = false;
        QPointF renderingOrigin;
    };

private:
    // EmfPlusPlayer.cpp: the record walk, objects, state and clipping.
    Outcome walkComment(const uint8_t* record, size_t size);
    Outcome play(uint16_t type, uint16_t flags, const ByteReader& data, size_t at);
    Outcome playState(uint16_t type, uint16_t flags, const ByteReader& data, bool& known);
    Outcome playObject(uint16_t flags, const ByteReader& data, size_t at);
    void reset();
    template<class T> const T* object(uint32_t id) const;
    QTransform worldToDevice() const;
    QTransform worldToPainter() const { return worldToDevice() * m_deviceToPainter; }
    double unitToPixels(uint32_t unit, bool vertical) const;
    double worldPerUnit(uint32_t unit) const;
    void combineClip(std::optional<QPainterPath> devicePath, uint32_t mode);
    std::optional<QPainterPath> effectiveClip() const;
    void applyPainterState();
    Outcome saveState(uint32_t index, bool container);
    Outcome restoreState(uint32_t index);

    // EmfPlusShapes.cpp: the drawing records.
    Outcome playDrawing(uint16_t type, uint16_t flags, const ByteReader& data, bool& known);
    std::optional<QBrush> brushFor(uint16_t flags, uint32_t brushField);
    std::optional<QBrush> makeBrush(const Brush& b, const QTransform& worldToPainter);
    std::optional<QPen> makePen(const Pen& pen, const QTransform& worldToPainter);
    void fillPath(const QPainterPath& worldPath, const QBrush& brush);
    void fillRecord(const QPainterPath& worldPath, uint16_t flags, uint32_t brushField, const QBrush& brush);
    bool fillPathGradient(const QPainterPath& worldPath, const Brush& b);
    bool drawCompound(const QPainterPath& path, const std::vector<double>& compound, const QPen& pen,
                      const QTransform& t);
    void strokePath(const QPainterPath& worldPath, const Pen& pen, bool closedFigures);
    void drawCaps(const QPainterPath& worldPath, const Pen& pen, const QPen& qpen);
    void drawOnDevice(const QPainterPath& worldPath, const QTransform& t, const QBrush* brush, const QPen* pen);
    Outcome drawImage(uint16_t flags, const ByteReader& data, bool points);
    void drawMetafile(const Image& image, const QRectF& src, const QTransform& imageToPainter);
    Outcome clear(const ByteReader& data);

    // EmfPlusText.cpp
    Outcome drawString(uint16_t flags, const ByteReader& data);
    Outcome drawDriverString(uint16_t flags, const ByteReader& data);
    QFont fontFor(const Font& f, double pixelSize) const;
    double fontWorldSize(const Font& f) const;

    QPainter& m_p;
    QTransform m_deviceToPainter;
    QRegion m_baseClip;
    NestedPlays& m_nested;
    const uint8_t* m_fileStart = nullptr; // the bytes record offsets are measured from
    bool m_drawing = false;               // false while prepare() reads
    bool m_seenHeader = false;
    bool m_gdiPlays = false;
    // The EMF+ records came only after GDI drawing: a GDI picture with EMF+
    // drawing inserted, not a GDI copy of an EMF+ picture. Both parts draw.
    bool m_gdiThroughout = false;
    bool m_clipApplied = false;
    double m_dpiX = 96, m_dpiY = 96;
    bool m_videoDisplay = true;
    State m_state;
    struct Saved {
        uint32_t index;
        State state;
    };
    std::vector<Saved> m_stack;
    std::array<Object, ObjectTableSize> m_objects;
    // Objects made while preparing, by the offset of the record that ends
    // them, so images are decoded once.
    std::unordered_map<size_t, Object> m_made;
    struct Continued {
        bool active = false;
        uint16_t flags = 0;
        uint32_t total = 0;
        std::vector<uint8_t> bytes;
    } m_continued;
};

} // namespace plus
} // namespace kelpora::mf
