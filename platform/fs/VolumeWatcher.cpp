#include "fs/VolumeWatcher.h"
#include <QList>
#include <QPointer>
#include <QSocketNotifier>
#include <libmount.h>

namespace vcl::fs {

namespace {

// The watchers alive, all on the interface thread.
QList<VolumeWatcher*>& watchers()
{
    static QList<VolumeWatcher*> list;
    return list;
}

} // namespace

VolumeWatcher::VolumeWatcher(QObject* parent) : QObject(parent)
{
    watchers().append(this);
    m_monitor = mnt_new_monitor();
    if (!m_monitor)
        return;
    const bool kernel = mnt_monitor_enable_kernel(m_monitor, 1) == 0;
    // The user-space table only adds the options helpers record; without it
    // the kernel's still tells every mount.
    mnt_monitor_enable_userspace(m_monitor, 1, nullptr);
    const int fd = kernel ? mnt_monitor_get_fd(m_monitor) : -1;
    if (fd < 0) {
        mnt_unref_monitor(m_monitor);
        m_monitor = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &VolumeWatcher::drain);
}

VolumeWatcher::~VolumeWatcher()
{
    watchers().removeOne(this);
    delete m_notifier;
    if (m_monitor)
        mnt_unref_monitor(m_monitor);
}

// One signal for a burst: a mount helper touches both tables, and a
// mount of several volumes comes as several events.
void VolumeWatcher::drain()
{
    bool any = false;
    const char* file = nullptr;
    int type = 0;
    // Bounded: the events pending now, not ones that keep coming.
    for (int i = 0; i < 256 && mnt_monitor_next_change(m_monitor, &file, &type) == 0; ++i)
        any = true;
    if (any)
        emit changed();
    else
        mnt_monitor_event_cleanup(m_monitor); // woken with nothing to tell: clear it

}

void VolumeWatcher::announceChange()
{
    // A slot may delete a watcher, or make one.
    QList<QPointer<VolumeWatcher>> now;
    for (VolumeWatcher* w : watchers())
        now.append(w);
    for (const QPointer<VolumeWatcher>& w : now)
        if (w)
            emit w->changed();
}

} // namespace vcl::fs
