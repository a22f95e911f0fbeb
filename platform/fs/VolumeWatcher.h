#pragma once
// Tells when the mount table changes: libmount's monitor of the kernel's
// table (and of the user-space one, for mounts made by helpers), woken
// through its file descriptor. Nothing looks at the disks themselves.
#include <QObject>

class QSocketNotifier;
struct libmnt_monitor;

namespace vcl::fs {

class VolumeWatcher : public QObject {
    Q_OBJECT
public:
    explicit VolumeWatcher(QObject* parent = nullptr);
    ~VolumeWatcher() override;

    // False when the system offers no monitor; the drive table is then only
    // read when asked.
    bool isWatching() const { return m_notifier != nullptr; }

    // Every watcher signals, as after a change of the table. For a volume
    // provider that simulates mounts (tests).
    static void announceChange();

signals:
    void changed();

private:
    void drain();

    libmnt_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vcl::fs
