/*
 * Turns the system mount table, or a volume list from a provider that replaces it, into drive
 * letters. systemVolumes reads the table through libmount, drops system mounts and probes each
 * local volume. drivesFromVolumes keeps the last mount at each mount point, makes "/" drive C:,
 * classifies the other volumes and gives them letters from D: upwards. currentDrives does this on
 * every call and keeps the letters in g_letters, so a volume seen before gets its old letter back.
 * setVolumeProvider swaps the source and forgets those letters.
 */
#include "fs/Volumes.h"
#include "fs/FileNames.h"
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <libmount.h>
#include <mutex>
#include <sys/stat.h>

namespace vcl::fs {

namespace {

bool isOneOf(const QString& s, std::initializer_list<const char*> list)
{
    for (const char* item : list)
        if (s == QLatin1String(item))
            return true;
    return false;
}

bool isAtOrUnder(const QString& path, const QString& dir)
{
    // The "/" separator stops "/devices" from counting as under "/dev".
    return path == dir || path.startsWith(dir + u'/');
}

bool isNetworkType(const QString& t)
{
    return isOneOf(t, {"cifs", "smb3", "smbfs", "nfs", "nfs4", "ncpfs", "sshfs", "fuse.sshfs",
                       "ceph", "glusterfs", "fuse.glusterfs", "afs", "davfs", "fuse.rclone"});
}

// Kernel interfaces, container plumbing and packaged read-only images: no
// user browses these as a disk.
bool isSystemType(const QString& t)
{
    return isOneOf(t, {"proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "mqueue",
                       "debugfs", "tracefs", "securityfs", "bpf", "autofs", "fusectl", "configfs",
                       "pstore", "efivarfs", "hugetlbfs", "binfmt_misc", "rpc_pipefs", "nsfs",
                       "selinuxfs", "overlay", "squashfs", "nfsd", "fuse.gvfsd-fuse", "fuse.portal",
                       "fuse.lxcfs"});
}

bool isSystemMountPoint(const QString& mp)
{
    // "/run/media" is checked first because the "/run" rule below would otherwise hide removable
    // media mounted there.
    if (isAtOrUnder(mp, QStringLiteral("/run/media")))
        return false;
    for (const char* dir : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/run", "/var/lock",
                            "/var/lib/docker", "/var/lib/containers", "/var/snap"})
        if (isAtOrUnder(mp, QLatin1String(dir)))
            return true;
    return false;
}

bool isUserMediaPlace(const QString& mp)
{
    return isAtOrUnder(mp, QStringLiteral("/mnt")) || isAtOrUnder(mp, QStringLiteral("/media"))
        || isAtOrUnder(mp, QStringLiteral("/run/media"));
}

// The drive type of a volume other than the root, or none when the volume
// is not one a user would browse.
std::optional<DriveType> classify(const VolumeInfo& v)
{
    // A volume whose root is not a directory, or that is a system type or sits at a system place,
    // never becomes a drive.
    if (!v.rootIsDirectory || isSystemType(v.fsType) || isSystemMountPoint(v.mountPoint))
        return std::nullopt;
    if (isNetworkType(v.fsType))
        return DriveType::Network;
    // An optical drive is recognised by its file system type or by its device name.
    if (v.fsType == QLatin1String("iso9660") || v.fsType == QLatin1String("udf")
        || v.device.startsWith(QLatin1String("/dev/sr")) || v.device.startsWith(QLatin1String("/dev/cdrom")))
        return DriveType::CDRom;
    // RAM file systems count only at the places where users mount media; elsewhere they serve the
    // system.
    if (v.fsType == QLatin1String("tmpfs") || v.fsType == QLatin1String("ramfs"))
        return isUserMediaPlace(v.mountPoint) ? std::optional(DriveType::Ram) : std::nullopt;
    // This branch is reached only by local types, because network and optical volumes returned
    // above.
    if (v.device.startsWith(QLatin1String("/dev/")))
        return v.removable ? DriveType::Removable : DriveType::Fixed;
    // Pooled file systems name a dataset, not a device.
    if (isOneOf(v.fsType, {"zfs", "btrfs", "bcachefs"}))
        return DriveType::Fixed;
    return std::nullopt; // a type we can't tell
}

Drive makeDrive(QChar letter, const VolumeInfo& v, DriveType type)
{
    Drive d;
    d.letter = letter;
    d.root = v.mountPoint;
    d.type = type;
    d.label = v.label;
    d.ready = v.ready;
    // Only a network drive gets a remote name, and only that name lets toRealPath find a UNC path.
    if (type == DriveType::Network)
        d.remoteName = remoteNameFromSource(v.device);
    return d;
}

// The lock guards both the provider and the remembered letters; the provider is copied out and
// called without it.
std::mutex g_providerLock;
VolumeProvider g_provider;
DriveLetters g_letters; // under g_providerLock

// Once more mappings than this are remembered, those of volumes not present are dropped.
constexpr qsizetype kRememberedMounts = 64;

// The letter for a volume seen for the first time: the first one neither
// present nor remembered, else the first one not present, taken from the
// volume gone that held it.
std::optional<QChar> freeLetter(const QList<Drive>& present, const DriveLetters& letters)
{
    const auto isPresent = [&](char16_t l) {
        return std::any_of(present.begin(), present.end(), [&](const Drive& d) { return d.letter == QChar(l); });
    };
    const auto isRemembered = [&](char16_t l) {
        return std::any_of(letters.given.begin(), letters.given.end(),
                           [&](const auto& g) { return g.second == QChar(l); });
    };
    // With D: and E: remembered and only D: present, a new volume gets F: and E: stays free for
    // the volume that held it.
    for (char16_t l = u'D'; l <= u'Z'; ++l)
        if (!isPresent(l) && !isRemembered(l))
            return QChar(l);
    // When all of D: to Z: are taken or remembered, the first letter not present is taken over
    // from a volume that is gone.
    for (char16_t l = u'D'; l <= u'Z'; ++l)
        if (!isPresent(l))
            return QChar(l);
    return std::nullopt;
}

void lettersInOrder(QList<Drive>& drives, const QList<std::pair<VolumeInfo, DriveType>>& others)
{
    // Letters are given in mount-point order, and at most 23 volumes get one (D: to Z:).
    char16_t letter = u'D';
    for (const auto& [v, type] : others) {
        if (letter > u'Z')
            break;
        drives.append(makeDrive(QChar(letter++), v, type));
    }
}

void lettersKept(QList<Drive>& drives, const QList<std::pair<VolumeInfo, DriveType>>& others, DriveLetters& letters)
{
    QList<Drive> placed;
    QList<std::pair<VolumeInfo, DriveType>> fresh;
    // A volume remembered by its mount point gets its old letter back, even if other volumes have
    // come or gone since.
    for (const auto& entry : others) {
        const auto known = std::find_if(letters.given.begin(), letters.given.end(),
                                        [&](const auto& g) { return g.first == entry.first.mountPoint; });
        if (known != letters.given.end())
            placed.append(makeDrive(known->second, entry.first, entry.second));
        else
            fresh.append(entry);
    }
    // New volumes are handled in mount-point order, and the rest are left without a letter once no
    // letter is free.
    for (const auto& [v, type] : fresh) {
        const std::optional<QChar> letter = freeLetter(placed, letters);
        if (!letter)
            break;
        // A letter taken over is first removed from the volume that held it, so each letter is
        // remembered for one mount point only.
        letters.given.removeIf([&](const auto& g) { return g.second == *letter; });
        letters.given.append({v.mountPoint, *letter});
        placed.append(makeDrive(*letter, v, type));
    }
    // Volumes gone long ago make way once the list is long.
    for (qsizetype i = 0; letters.given.size() > kRememberedMounts && i < letters.given.size();) {
        // The loop stops as soon as the list is back at 64; mappings for volumes present now are
        // never dropped.
        const QString& mp = letters.given[i].first;
        const bool present = std::any_of(placed.begin(), placed.end(), [&](const Drive& d) { return d.root == mp; });
        if (present)
            ++i;
        else
            letters.given.removeAt(i);
    }
    // Drives keep letter order after C:, whatever the mix of old and new ones.
    std::sort(placed.begin(), placed.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    drives += placed;
}

// The block device's own "removable" flag; a partition carries it on its
// parent device.
bool deviceIsRemovable(const QString& device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // A link such as a by-label name resolves to the real node, such as "sdb1", whose name the
    // sysfs entry uses.
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return false;
    QFileInfo sys(QStringLiteral("/sys/class/block/") + name);
    QString dir = sys.canonicalFilePath();
    if (dir.isEmpty())
        return false;
    // The device's own flag is tried first, then the flag of the device that holds it.
    for (const QString& candidate : {dir + QStringLiteral("/removable"), dir + QStringLiteral("/../removable")}) {
        QFile f(candidate);
        if (f.open(QIODevice::ReadOnly))
            return f.read(1) == "1";
    }
    return false;
}

} // namespace

QString remoteNameFromSource(const QString& device)
{
    QString s = device;
    // "//srv/share/" becomes "\\srv\share\" and then loses the trailing "\".
    if (s.startsWith(QLatin1String("//")) || s.startsWith(QLatin1String("\\\\"))) {
        s.replace(u'/', u'\\');
    } else {
        // server:/export/dir, or user@host:dir for sshfs
        const qsizetype colon = s.indexOf(u':');
        // No colon, or a colon at the front, leaves no host, so the source has no remote name.
        if (colon <= 0)
            return {};
        QString host = s.left(colon);
        const qsizetype at = host.lastIndexOf(u'@');
        if (at >= 0)
            host = host.mid(at + 1);
        QString path = s.mid(colon + 1);
        while (path.startsWith(u'/'))
            path.remove(0, 1);
        // "srv:/export/dir" gives "\\srv\export\dir"; "user@host:" gives "\\host".
        s = QStringLiteral("\\\\") + host + (path.isEmpty() ? QString() : QStringLiteral("\\") + path);
        s.replace(u'/', u'\\');
    }
    while (s.size() > 2 && s.endsWith(u'\\'))
        s.chop(1);
    // A name of only "\\" (an empty host) counts as none.
    return s.size() > 2 ? s : QString();
}

QList<Drive> drivesFromVolumes(const QList<VolumeInfo>& volumes, DriveLetters* letters)
{
    QList<Drive> drives;
    // A mount point mounted over again shows its last mount only.
    QList<VolumeInfo> unique;
    // A repeated mount point keeps its first position but takes the data of its last entry, which
    // is the mount on top.
    for (const VolumeInfo& v : volumes) {
        auto same = std::find_if(unique.begin(), unique.end(),
                                 [&](const VolumeInfo& u) { return u.mountPoint == v.mountPoint; });
        if (same != unique.end())
            *same = v;
        else
            unique.append(v);
    }

    // The pointer stays valid because unique no longer changes.
    const VolumeInfo* root = nullptr;
    QList<std::pair<VolumeInfo, DriveType>> others;
    for (const VolumeInfo& v : unique) {
        if (v.mountPoint == QLatin1String("/")) {
            root = &v;
            continue;
        }
        if (auto type = classify(v))
            others.append({v, *type});
    }
    // The root is C: whatever it is made of (an overlay in a container).
    VolumeInfo rootInfo;
    // Without an entry for "/" in the volume list, C: is still made, with "/" as its root and
    // nothing else known.
    rootInfo.mountPoint = QStringLiteral("/");
    if (root)
        rootInfo = *root;
    // C: is always marked ready, so paths under it always map.
    rootInfo.ready = true;
    drives.append(makeDrive(u'C', rootInfo, DriveType::Fixed));

    // Sorting by mount point makes the letters given out independent of the order of the table.
    std::sort(others.begin(), others.end(),
              [](const auto& a, const auto& b) { return a.first.mountPoint < b.first.mountPoint; });
    // With the remembered letters, volumes keep their letters; without them, letters follow
    // mount-point order every time.
    if (letters)
        lettersKept(drives, others, *letters);
    else
        lettersInOrder(drives, others);
    return drives;
}

QList<VolumeInfo> systemVolumes()
{
    QList<VolumeInfo> out;
    libmnt_table* table = mnt_new_table();
    if (!table)
        return out;
    // A table that cannot be parsed gives an empty list, and drivesFromVolumes still makes C: from
    // it.
    if (mnt_table_parse_mtab(table, nullptr) == 0) {
        libmnt_iter* it = mnt_new_iter(MNT_ITER_FORWARD);
        libmnt_fs* fs = nullptr;
        while (it && mnt_table_next_fs(table, it, &fs) == 0) {
            VolumeInfo v;
            const char* target = mnt_fs_get_target(fs);
            // The mount point is decoded losslessly, so a folder name that is not UTF-8 still maps
            // back to its bytes.
            v.mountPoint = target ? decodeNativeName(QByteArrayView(target, qsizetype(std::strlen(target)))) : QString();
            v.fsType = QString::fromUtf8(mnt_fs_get_fstype(fs));
            v.device = QString::fromUtf8(mnt_fs_get_source(fs));
            // System mounts are dropped here already, so they are never stat'ed or probed.
            if (v.mountPoint.isEmpty() || isSystemType(v.fsType) || isSystemMountPoint(v.mountPoint))
                continue;
            // A stalled network share must not hang the listing: nothing is
            // asked of a network volume here.
            if (!isNetworkType(v.fsType)) {
                struct stat st {};
                // The mount point is stat'ed by its bytes; one that cannot be encoded counts as
                // not a directory.
                const QByteArray mp = encodeNativeName(v.mountPoint).value_or(QByteArray());
                v.rootIsDirectory = !mp.isEmpty() && ::stat(mp.constData(), &st) == 0 && S_ISDIR(st.st_mode);
                v.removable = deviceIsRemovable(v.device);
                if (v.rootIsDirectory) {
                    // The label is read only for a mount point that is a directory.
                    QStorageInfo info(v.mountPoint);
                    v.label = info.isValid() ? info.name() : QString();
                }
            }
            out.append(v);
        }
        mnt_free_iter(it);
    }
    mnt_unref_table(table);
    return out;
}

VolumeProvider setVolumeProvider(VolumeProvider provider)
{
    std::lock_guard lock(g_providerLock);
    VolumeProvider old = std::move(g_provider);
    g_provider = std::move(provider);
    // Letters remembered for one source mean nothing for another, so they are forgotten with every
    // swap.
    g_letters = {};
    return old;
}

QList<Drive> currentDrives()
{
    // The provider is copied so that it runs, and the system table is read, without the lock held.
    VolumeProvider provider;
    {
        std::lock_guard lock(g_providerLock);
        provider = g_provider;
    }
    const QList<VolumeInfo> volumes = provider ? provider() : systemVolumes();
    // The letters are read and updated under the lock, so two callers cannot hand out the same
    // letter.
    std::lock_guard lock(g_providerLock);
    return drivesFromVolumes(volumes, &g_letters);
}

std::optional<Drive> driveByLetter(QChar letter)
{
    const QChar up = letter.toUpper();
    // The letter is matched in upper case, and every call reads the volumes anew.
    for (const Drive& d : currentDrives())
        if (d.letter == up)
            return d;
    return std::nullopt;
}

QList<VolumeInfo> rootWithExtraVolume(const QString& folder, const QString& label)
{
    // Builds a two-volume table for a provider: a root and one extra folder that looks like a
    // local disk.
    VolumeInfo root;
    root.mountPoint = QStringLiteral("/");
    root.fsType = QStringLiteral("ext4");
    root.device = QStringLiteral("/dev/root");
    VolumeInfo extra;
    // The folder is made absolute and cleaned, so it compares equal to the real paths that
    // toDrivePath checks.
    extra.mountPoint = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    extra.fsType = QStringLiteral("ext4");
    // A device under "/dev/" lets classify's device test apply to the extra volume.
    extra.device = QStringLiteral("/dev/simulated1");
    extra.label = label;
    return {root, extra};
}

} // namespace vcl::fs
