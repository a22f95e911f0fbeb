#pragma once
// Metafiles played off the interface thread. A holder (the preview, the
// view window) keeps one cache: the picture is played once per destination
// size into an image filled with what lies beneath it, and every repaint,
// scroll or exposure draws from that image. A picture still being played
// draws nothing, so what lies beneath shows; a new request cancels the
// drawing before it at once.
#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace vcl {

class TMetafile;

class MetafileRenderCache {
public:
    MetafileRenderCache();
    // Cancels every drawing it started and waits for them to stop.
    ~MetafileRenderCache();
    MetafileRenderCache(const MetafileRenderCache&) = delete;
    MetafileRenderCache& operator=(const MetafileRenderCache&) = delete;

    struct Result {
        QImage image;     // null while drawing, or when nothing could be drawn
        QRect covered;    // the part of the destination the image shows
    };
    // The metafile played into a destination of destSize (the picture
    // fills it less one pixel at right and bottom) over `beneath`, at
    // `pixelRatio` device pixels per pixel. `wanted` is the part of the
    // destination about to be painted: destinations above the memory
    // budget are drawn only around it. When the image is not drawn yet, a
    // drawing starts (or goes on) and the call waits up to waitMs for it.
    Result image(const TMetafile& metafile, QSize destSize, const QRect& wanted, QColor beneath, qreal pixelRatio,
                 int waitMs);
    // Forgets the image and cancels any drawing (the picture changed).
    void clear();
    // True while a drawing for the current request runs.
    bool drawing() const;
    // Waits up to ms for the current drawing; true when none is left.
    bool waitForDrawing(int ms);

    // Called on the interface thread when a drawing has finished.
    std::function<void()> OnReady;

    // Destinations up to this many pixels are kept whole.
    static constexpr qint64 MaxCachedPixels = 16LL << 20;

    struct Job;

private:
    void retire();
    std::shared_ptr<Job> m_job;                 // the current request
    std::vector<std::shared_ptr<Job>> m_retired; // cancelled, maybe still running
    std::unique_ptr<QObject> m_context;         // completion notices are queued to it
};

} // namespace vcl
