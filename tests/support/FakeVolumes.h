#pragma once
// Simulated drives over temporary folders: the real root as C:, a fixed
// drive D: over a folder, and whatever removable drives and network shares
// a test adds. Installed for the life of the object; the current folders
// start afresh and are reset again when it goes.
#include "fs/Paths.h"
#include "fs/Volumes.h"

namespace testsupport {

// A removable drive without its medium.
inline vcl::fs::VolumeInfo removableWithoutMedium(const QString& mountPoint)
{
    vcl::fs::VolumeInfo v;
    v.mountPoint = mountPoint;
    v.fsType = QStringLiteral("vfat");
    v.device = QStringLiteral("/dev/sdz1");
    v.removable = true;
    v.ready = false;
    return v;
}

// A network share, "//server/share" as the mount table writes its source.
inline vcl::fs::VolumeInfo networkShare(const QString& mountPoint, const QString& source)
{
    vcl::fs::VolumeInfo v;
    v.mountPoint = mountPoint;
    v.fsType = QStringLiteral("cifs");
    v.device = source;
    return v;
}

class FakeVolumes {
public:
    FakeVolumes(const QString& driveD, const QString& label, const QList<vcl::fs::VolumeInfo>& more = {})
        : m_volumes(vcl::fs::rootWithExtraVolume(driveD, label) + more)
    {
        vcl::fs::setVolumeProvider([this] { return m_volumes; });
        vcl::fs::resetCurrentFolders();
    }
    ~FakeVolumes()
    {
        vcl::fs::setVolumeProvider({});
        vcl::fs::resetCurrentFolders();
    }
    FakeVolumes(const FakeVolumes&) = delete;
    FakeVolumes& operator=(const FakeVolumes&) = delete;

    // Read afresh whenever the drive table is: volumes added before the
    // controls list their drives show up there.
    void add(const vcl::fs::VolumeInfo& v) { m_volumes << v; }

private:
    QList<vcl::fs::VolumeInfo> m_volumes;
};

} // namespace testsupport
