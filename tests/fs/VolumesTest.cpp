/*
 * Tests drivesFromVolumes, which turns a mount table of VolumeInfo entries into lettered Drive
 * entries, and remoteNameFromSource. In the tables shown, "/" becomes C, and pseudo, system, boot,
 * snap, unknown-FUSE and non-folder mounts are dropped. The rest take letters in mount-point
 * order, with a type from the file-system type and the removable flag. A DriveLetters record
 * passed across calls keeps each letter tied to its mount point.
 */
#include "fs/Volumes.h"
#include <gtest/gtest.h>

using namespace vcl::fs;

namespace {

// rootIsDirectory keeps its default; the hosts entry below overrides it.
VolumeInfo vol(const char* mp, const char* type, const char* dev, const char* label = "", bool removable = false)
{
    VolumeInfo v;
    v.mountPoint = QString::fromUtf8(mp);
    v.fsType = QString::fromUtf8(type);
    v.device = QString::fromUtf8(dev);
    v.label = QString::fromUtf8(label);
    v.removable = removable;
    return v;
}

TEST(Volumes, DriveTableFromMountTable)
{
    VolumeInfo hosts = vol("/etc/hosts", "ext4", "/dev/vda");
    hosts.rootIsDirectory = false;
    const QList<VolumeInfo> table = {
        vol("/", "overlay", "overlay", "root"),
        vol("/proc", "proc", "proc"),
        vol("/sys/fs/cgroup", "cgroup2", "cgroup2"),
        vol("/dev/shm", "tmpfs", "shm"),
        vol("/run", "tmpfs", "tmpfs"),
        vol("/tmp", "tmpfs", "tmpfs"),
        vol("/boot", "ext4", "/dev/sda1"),
        vol("/boot/efi", "vfat", "/dev/sda2"),
        vol("/snap/core/1", "squashfs", "/dev/loop0"),
        hosts,
        vol("/mnt/weird", "fuse.mystery", "mystery"),
        vol("/mnt/share", "cifs", "//Server/Share"),
        vol("/mnt/ram", "tmpfs", "tmpfs"),
        vol("/media/usb", "vfat", "/dev/sdc1", "STICK", true),
        vol("/data", "ext4", "/dev/sdb1", "Data"),
        vol("/media/cdrom", "iso9660", "/dev/sr0", "DISC"),
        vol("/mnt/nfs", "nfs4", "nas:/export/pics"),
    };
    // Of the seventeen entries, ten are dropped, including /tmp, yet the tmpfs at /mnt/ram is kept
    // as a Ram drive, leaving seven drives.
    const QList<Drive> drives = drivesFromVolumes(table);
    struct Want {
        char letter;
        const char* root;
        DriveType type;
        const char* label;
        const char* remote;
    };
    // After C, the letters follow mount-point order. Remote names use backslashes, so
    // "nas:/export/pics" becomes \\nas\export\pics.
    const Want want[] = {
        {'C', "/", DriveType::Fixed, "root", ""},
        {'D', "/data", DriveType::Fixed, "Data", ""},
        {'E', "/media/cdrom", DriveType::CDRom, "DISC", ""},
        {'F', "/media/usb", DriveType::Removable, "STICK", ""},
        {'G', "/mnt/nfs", DriveType::Network, "", "\\\\nas\\export\\pics"},
        {'H', "/mnt/ram", DriveType::Ram, "", ""},
        {'I', "/mnt/share", DriveType::Network, "", "\\\\Server\\Share"},
    };
    ASSERT_EQ(drives.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].letter);
        EXPECT_EQ(drives[i].letter, QChar(want[i].letter));
        EXPECT_EQ(drives[i].root, QString::fromUtf8(want[i].root));
        EXPECT_EQ(drives[i].type, want[i].type);
        EXPECT_EQ(drives[i].label, QString::fromUtf8(want[i].label));
        EXPECT_EQ(drives[i].remoteName, QString::fromUtf8(want[i].remote));
    }
}

TEST(Volumes, RemoteNamesFromMountSources)
{
    // Both "//host/path" and "host:/path" become \\host\path. A user@ prefix and a trailing slash
    // are dropped, and a source with neither form gives an empty string.
    EXPECT_EQ(remoteNameFromSource("//srv/pub"), "\\\\srv\\pub");
    EXPECT_EQ(remoteNameFromSource("//srv/pub/sub/"), "\\\\srv\\pub\\sub");
    EXPECT_EQ(remoteNameFromSource("srv:/export"), "\\\\srv\\export");
    EXPECT_EQ(remoteNameFromSource("me@host:/home/me"), "\\\\host\\home\\me");
    EXPECT_EQ(remoteNameFromSource("nodelimiter"), "");
}

TEST(Volumes, RemountedPointAndLetterOverflow)
{
    QList<VolumeInfo> table = {vol("/", "ext4", "/dev/vda")};
    // The last mount on a point hides the earlier one.
    table.append(vol("/data", "ext4", "/dev/sdb1", "old"));
    table.append(vol("/data", "ext4", "/dev/sdc1", "new"));
    // Thirty more volumes bring the total to 32, but only the 24 letters C to Z exist, so the rest
    // get no drive.
    for (int i = 0; i < 30; ++i)
        table.append(vol(qPrintable(QStringLiteral("/srv/d%1").arg(i, 2, 10, QChar(u'0'))), "ext4", "/dev/sdx"));
    const QList<Drive> drives = drivesFromVolumes(table);
    ASSERT_EQ(drives.size(), 24); // C..Z
    EXPECT_EQ(drives[1].label, "new");
    EXPECT_EQ(drives.back().letter, QChar(u'Z'));
}

// Letters stay with their mount point while the table changes, so a path
// shown as E:\x never comes to mean another volume.
TEST(Volumes, LettersStayWithTheirMountPoints)
{
    const auto lettersOf = [](const QList<Drive>& drives) {
        QString out;
        for (const Drive& d : drives)
            out += QString(d.letter) + "=" + d.root + " ";
        return out.trimmed();
    };
    const VolumeInfo root = vol("/", "ext4", "/dev/vda");
    const VolumeInfo b = vol("/media/b", "vfat", "/dev/sdb1", "", true);
    const VolumeInfo c = vol("/media/c", "vfat", "/dev/sdc1", "", true);
    const VolumeInfo a = vol("/media/a", "vfat", "/dev/sda1", "", true);
    // This record carries the letters from one call to the next.
    DriveLetters letters;
    // First reading: mount-point order.
    EXPECT_EQ(lettersOf(drivesFromVolumes({root, c, b}, &letters)), "C=/ D=/media/b E=/media/c");
    // "a" sorts first but takes the first free letter.
    EXPECT_EQ(lettersOf(drivesFromVolumes({root, c, b, a}, &letters)), "C=/ D=/media/b E=/media/c F=/media/a");
    // "b" goes: its letter is kept for it, a new volume gets the next free one.
    const VolumeInfo d = vol("/media/d", "vfat", "/dev/sdd1", "", true);
    EXPECT_EQ(lettersOf(drivesFromVolumes({root, c, a, d}, &letters)), "C=/ E=/media/c F=/media/a G=/media/d");
    EXPECT_EQ(lettersOf(drivesFromVolumes({root, c, a, d, b}, &letters)),
              "C=/ D=/media/b E=/media/c F=/media/a G=/media/d");
    // Once every letter has been given, the ones of volumes gone are reused.
    QList<VolumeInfo> many = {root};
    // C to G have been handed out so far. The 23 new volumes take the 19 free letters H to Z, then
    // reuse D to G, whose volumes are absent, for 24 drives in all.
    for (int i = 0; i < 23; ++i)
        many.append(vol(qPrintable(QStringLiteral("/srv/n%1").arg(i, 2, 10, QChar(u'0'))), "ext4", "/dev/sdx"));
    const QList<Drive> full = drivesFromVolumes(many, &letters);
    ASSERT_EQ(full.size(), 24);
    EXPECT_EQ(full.back().letter, QChar(u'Z'));
}

TEST(Volumes, ThisMachineHasARootDrive)
{
    // Reads the real mount table, whose "/" must become C.
    const QList<Drive> drives = drivesFromVolumes(systemVolumes());
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives[0].letter, QChar(u'C'));
    EXPECT_EQ(drives[0].root, "/");
}

} // namespace
