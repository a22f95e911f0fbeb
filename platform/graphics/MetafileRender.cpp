/*
 * Plays metafiles on the global thread pool and keeps the result for a cache holder. image()
 * compares the request with the current job; when that job can't serve it, the job is retired
 * (cancelled and kept until it stops) and a new one starts. The worker plays into an image filled
 * with the colour beneath, then stores the image and sets done under the job's mutex. A completion
 * notice is queued to m_context, so OnReady runs on that object's thread and only when the job is
 * still current. The destructor waits for every retired job, because each worker holds `this`.
 */
#include "graphics/MetafileRender.h"
#include "graphics/Metafile.h"
#include "metafile/Metafile.h"
#include <QObject>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <QtMath>

namespace vcl {

// Shared by the cache and its worker. The fields up to pixelRatio are set before the worker starts
// and only read after that; done and image are guarded by mutex.
struct MetafileRenderCache::Job {
    std::shared_ptr<const kelpora::mf::MetafileData> data;
    QSize destSize;
    QRect covered;
    QColor beneath;
    qreal pixelRatio = 1;

    std::atomic<bool> cancel{false};
    mutable std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QImage image;

    bool serves(const kelpora::mf::MetafileData* d, QSize size, const QRect& area, QColor under, qreal ratio) const
    {
        return data.get() == d && destSize == size && beneath == under && pixelRatio == ratio
            && covered.contains(area);
    }
    bool isDone() const
    {
        std::lock_guard lock(mutex);
        return done;
    }
    bool waitDone(int ms)
    {
        std::unique_lock lock(mutex);
        // A negative wait counts as 0, so the call only checks.
        return finished.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return done; });
    }
};

namespace {

// The part of the destination to draw: all of it when it fits the budget,
// otherwise the wanted part grown by its own size on every side, as far as
// the budget allows.
QRect coveredArea(QSize destSize, const QRect& wanted, qreal ratio)
{
    const QRect dest(QPoint(0, 0), destSize);
    // The budget counts logical pixels. At ratio 2 the 16 Mi device-pixel budget allows 4 Mi
    // logical pixels.
    const double budget = double(MetafileRenderCache::MaxCachedPixels) / (ratio * ratio);
    if (double(destSize.width()) * destSize.height() <= budget)
        return dest;
    QRect part = wanted & dest;
    // The part grown by its own width and height on each side covers up to 3 x 3 of it, clipped to
    // the destination. For example, 100 x 100 at (500,500) grows to 300 x 300 at (400,400).
    const QRect grown = part.adjusted(-part.width(), -part.height(), part.width(), part.height()) & dest;
    if (double(grown.width()) * grown.height() <= budget)
        return grown;
    // When even the wanted part is over budget, its height is cut to what the budget allows, and
    // never to less than one row. For example, a budget of 4194304 with a part 10000 wide keeps
    // 419 rows.
    if (double(part.width()) * part.height() > budget)
        part.setHeight(std::max(1, int(budget / std::max(1, part.width()))));
    return part;
}

QImage render(const MetafileRenderCache::Job& job)
{
    if (job.cancel.load())
        return QImage();
    // Device pixels are rounded up. For example, covered 101 x 50 at ratio 1.5 gives 152 x 75.
    const QSize px(qCeil(job.covered.width() * job.pixelRatio), qCeil(job.covered.height() * job.pixelRatio));
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    // A failed allocation gives a null image, which callers read as nothing drawn.
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(job.pixelRatio);
    image.fill(job.beneath);
    QPainter p(&image);
    // The painter is shifted so that destination coordinates land in the covered part. The whole
    // destination is played, and the cancel flag lets play stop early.
    p.translate(-job.covered.topLeft());
    kelpora::mf::play(p, *job.data, QRect(0, 0, job.destSize.width() - 1, job.destSize.height() - 1), job.beneath,
                      &job.cancel);
    return image;
}

} // namespace

MetafileRenderCache::MetafileRenderCache() : m_context(std::make_unique<QObject>()) {}

MetafileRenderCache::~MetafileRenderCache()
{
    // Retiring first cancels the current job, so the waits below end as soon as the players
    // notice.
    retire();
    // Nothing of this holder may outlive it on another thread.
    for (const auto& job : m_retired)
        job->waitDone(std::numeric_limits<int>::max());
}

void MetafileRenderCache::retire()
{
    if (m_job) {
        m_job->cancel.store(true);
        {
            std::lock_guard lock(m_job->mutex);
            m_job->image = QImage();   // freed now, even if the job is still running
        }
        m_retired.push_back(std::move(m_job));
    }
    // Finished retired jobs are dropped. Unfinished ones stay so that the destructor can wait for
    // them.
    m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(), [](const auto& j) { return j->isDone(); }),
                    m_retired.end());
}

void MetafileRenderCache::clear() { retire(); }

bool MetafileRenderCache::drawing() const { return m_job && !m_job->isDone(); }

bool MetafileRenderCache::waitForDrawing(int ms) { return !m_job || m_job->waitDone(ms); }

MetafileRenderCache::Result MetafileRenderCache::image(const TMetafile& metafile, QSize destSize,
                                                       const QRect& wanted, QColor beneath, qreal pixelRatio,
                                                       int waitMs)
{
    const auto data = metafile.sharedData();
    if (!data || destSize.width() < 2 || destSize.height() < 2)
        return {};
    // `!(pixelRatio > 0)` also catches NaN. Any ratio outside (0, 16] is drawn at 1.
    if (!(pixelRatio > 0) || pixelRatio > 16)
        pixelRatio = 1;
    const QRect area = wanted & QRect(QPoint(0, 0), destSize);
    if (!m_job || !m_job->serves(data.get(), destSize, area, beneath, pixelRatio)) {
        retire();
        auto job = std::make_shared<Job>();
        job->data = data;
        job->destSize = destSize;
        // An empty wanted area, or one lying outside the destination, asks for the whole
        // destination.
        job->covered = coveredArea(destSize, area.isEmpty() ? QRect(QPoint(0, 0), destSize) : area, pixelRatio);
        job->beneath = beneath;
        job->pixelRatio = pixelRatio;
        m_job = job;
        QObject* context = m_context.get();
        // The notice holds only a weak pointer, so it does not keep a replaced job alive. The
        // worker's own shared pointer keeps the job alive while it plays.
        std::weak_ptr<Job> weak = job;
        QThreadPool::globalInstance()->start([job, context, this, weak] {
            QImage image = render(*job);
            // The notice is queued to the interface thread before the job
            // counts as done: the holder's destructor waits for that, so the
            // context still exists here, and it drops the notice if it is gone.
            if (!job->cancel.load()) {
                QMetaObject::invokeMethod(
                    context,
                    [this, weak] {
                        const auto j = weak.lock();
                        // A notice from a job that has since been retired or replaced finds j !=
                        // m_job and is dropped.
                        if (j && j == m_job && OnReady)
                            OnReady();
                    },
                    Qt::QueuedConnection);
            }
            std::lock_guard lock(job->mutex);
            // A job cancelled while it played keeps no image, so retire's freeing holds.
            if (!job->cancel.load())
                job->image = std::move(image);
            job->done = true;
            job->finished.notify_all();
        });
    }
    if (!m_job->waitDone(waitMs))
        return {};
    std::lock_guard lock(m_job->mutex);
    // The image is copied out under the lock, because the worker writes it under the same mutex.
    return {m_job->image, m_job->image.isNull() ? QRect() : m_job->covered};
}

} // namespace vcl
