/*
 * Converts between drive-form paths and real paths, and keeps the current folders for the whole
 * process. The name helpers work on the text alone. toRealPath and toDrivePath call currentDrives
 * on every use to map a drive letter or a UNC share to a mount root and back, passing each name
 * through the FileNames conversions. expandDrivePath makes typed text absolute from the current
 * folder of the drive it names, and setCurrentFolder stores the result only after enterableFolder
 * has opened it as a directory. The current folders live in one mutex-guarded FolderState, which
 * the first accessor to run fills from the real working directory.
 */
#include "fs/Paths.h"
#include "fs/FileNames.h"
#include "fs/Volumes.h"
#include <QDir>
#include <QHash>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace vcl::fs {

namespace {

// Both characters end a component, so "C:x" splits into "C:" and "x", just as "C:\x" does.
bool isSep(QChar c) { return c == u'\\' || c == u':'; }

bool isLetterDrive(const QString& s)
{
    // Only an ASCII letter followed by ":" counts, in either case; "é:" or "1:" is not a drive.
    return s.size() >= 2 && s[1] == u':' && s[0].unicode() < 0x80 && s[0].isLetter();
}

bool isUnc(const QString& s) { return s.startsWith(QLatin1String("\\\\")); }

// "\\server\share" from the front of a UNC path, or empty when the share is
// missing.
QString uncPrefix(const QString& s)
{
    // For "\\srv\share\x" the server ends at index 5 and the share at index 11, giving
    // "\\srv\share"; "\\srv" alone has no share and gives empty.
    const qsizetype server = s.indexOf(u'\\', 2);
    // Index 2 means an empty server name ("\\\x"); -1 means no "\" follows the server.
    if (server <= 2)
        return {};
    qsizetype share = s.indexOf(u'\\', server + 1);
    if (share < 0)
        share = s.size();
    // Two separators in a row ("\\srv\\x") leave the share name empty.
    if (share == server + 1)
        return {};
    return s.left(share);
}

QString joinComponents(const QString& prefix, const QStringList& parts)
{
    // The "\" after the prefix is always added, so an empty list gives the root, such as "C:\".
    return prefix + u'\\' + parts.join(u'\\');
}

// "." and ".." resolved; empty components dropped.
QStringList normalised(const QStringList& raw)
{
    QStringList out;
    for (const QString& p : raw) {
        if (p.isEmpty() || p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            // A ".." with nothing left to remove is dropped, which is how ".." stops at the root.
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(p);
    }
    return out;
}

// Every field is read or written only while lock is held; perDrive maps a drive letter to the last
// folder made current on that drive.
struct FolderState {
    std::mutex lock;
    bool initialised = false;
    QString start;
    QString current;
    QHash<QChar, QString> perDrive;
};

FolderState& state()
{
    static FolderState s;
    return s;
}

// The working directory as bytes: Qt's own reading would turn a name that
// is not UTF-8 into replacement characters, and the start folder with it.
QString workingDirectory()
{
    // The buffer starts at 4096 bytes and doubles on ERANGE up to 1 MiB; past that, or on any
    // other error, Qt's reading is used instead.
    std::vector<char> buf(4096);
    while (buf.size() <= (1u << 20)) {
        if (::getcwd(buf.data(), buf.size()))
            return decodeNativeName(QByteArrayView(buf.data(), qsizetype(std::strlen(buf.data()))));
        if (errno != ERANGE)
            break;
        buf.resize(buf.size() * 2);
    }
    return QDir::currentPath();
}

// Caller holds the lock.
void initialiseLocked(FolderState& s)
{
    if (s.initialised)
        return;
    s.initialised = true;
    // A working directory that maps to no drive makes the start folder "C:\".
    s.start = toDrivePath(workingDirectory()).value_or(QStringLiteral("C:\\"));
    s.current = s.start;
    if (isLetterDrive(s.start))
        s.perDrive[s.start[0].toUpper()] = s.start;
}

} // namespace

QString ExtractFilePath(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSep(path[i]))
            return path.left(i + 1);
    return {};
}

QString ExtractFileDir(const QString& path)
{
    const QString p = ExtractFilePath(path);
    // "C:\a\b.txt" gives "C:\a\" and then "C:\a"; "C:\b.txt" keeps "C:\" as a root; "a\\b" keeps
    // "a\\", whose "\" follows another separator.
    if (p.size() > 1 && p.endsWith(u'\\') && !isSep(p[p.size() - 2]) && !isDriveRoot(p))
        return p.left(p.size() - 1);
    return p;
}

QString ExtractFileName(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSep(path[i]))
            return path.mid(i + 1);
    return path;
}

QString ExtractFileExt(const QString& path)
{
    // The scan runs backwards and stops at the first separator, so "C:\a.b\c" has no extension and
    // "x.tar.gz" gives ".gz".
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path[i] == u'.')
            return path.mid(i);
        if (isSep(path[i]))
            return {};
    }
    return {};
}

QString ExtractFileDrive(const QString& path)
{
    if (isLetterDrive(path))
        return path.left(2);
    if (isUnc(path))
        return uncPrefix(path);
    return {};
}

QString IncludeTrailingBackslash(const QString& path)
{
    return path.endsWith(u'\\') ? path : path + u'\\';
}

QString ExcludeTrailingBackslash(const QString& path)
{
    // "C:\", "\\srv\share\" and a lone "\" keep their final "\" because each one names a root.
    if (!path.endsWith(u'\\') || isDriveRoot(path) || path == QLatin1String("\\"))
        return path;
    return path.left(path.size() - 1);
}

QString joinDrivePath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'\\') ? folder + name : folder + u'\\' + name;
}

bool isDriveRoot(const QString& path)
{
    // Only "C:" and "C:\" are roots; "C:x" is relative to that drive's current folder.
    if (isLetterDrive(path))
        return path.size() == 2 || (path.size() == 3 && path[2] == u'\\');
    if (isUnc(path)) {
        const QString prefix = uncPrefix(path);
        // The path must be exactly the share prefix, with or without one more "\".
        return !prefix.isEmpty() && (path.size() == prefix.size() || (path.size() == prefix.size() + 1 && path.endsWith(u'\\')));
    }
    return false;
}

QString expandDrivePath(const QString& text)
{
    QString t = text;
    t.replace(u'/', u'\\');
    QString prefix;
    QString rest;
    if (isUnc(t)) {
        prefix = uncPrefix(t);
        if (prefix.isEmpty())
            return {};
        rest = t.mid(prefix.size());
    } else if (isLetterDrive(t)) {
        // With "D:\home" current on C:, "c:docs\..\pics" takes "C:", joins "docs\..\pics" after
        // "C:\home" and keeps "\home\docs\..\pics" once the drive is cut off.
        prefix = t.left(2).toUpper();
        rest = t.mid(2);
        if (!rest.startsWith(u'\\'))
            rest = joinDrivePath(driveCurrentFolder(prefix[0]), rest).mid(2);
    } else {
        const QString cur = currentFolder();
        prefix = ExtractFileDrive(cur);
        // A UNC current folder gives a UNC prefix here, so "\rel" is read from that share's root.
        rest = t.startsWith(u'\\') ? t : cur.mid(prefix.size()) + u'\\' + t;
    }
    // The example above normalises to "home", "pics", giving "C:\home\pics"; text that is only a
    // drive, such as "C:\..", gives "C:\".
    return joinComponents(prefix, normalised(rest.split(u'\\')));
}

std::optional<QString> toRealPath(const QString& drivePath)
{
    // The system's calls stop at a NUL: such a path would name another file.
    if (drivePath.contains(QChar(0)))
        return std::nullopt;
    // A path without a drive or share prefix is relative and maps to nothing.
    QString prefix = ExtractFileDrive(drivePath);
    if (prefix.isEmpty())
        return std::nullopt;
    QString rest = drivePath.mid(prefix.size());
    std::optional<Drive> drive;
    if (isLetterDrive(prefix)) {
        drive = driveByLetter(prefix[0]);
    } else {
        // The longest remote name that starts the path names the share.
        qsizetype best = -1;
        // Of the remote names "\\srv" and "\\srv\share", the path "\\srv\share\x" takes the
        // second, which is longer; "\\srv\shared" cannot match it, because the character after the
        // match must be "\" or the end.
        for (const Drive& d : currentDrives()) {
            const QString& r = d.remoteName;
            if (d.type != DriveType::Network || r.isEmpty() || r.size() <= best)
                continue;
            if (drivePath.startsWith(r, Qt::CaseInsensitive)
                && (drivePath.size() == r.size() || drivePath[r.size()] == u'\\')) {
                best = r.size();
                drive = d;
            }
        }
        if (drive)
            rest = drivePath.mid(best);
    }
    // Both the letter lookup and the share lookup read the drive table anew, so a drive unmounted
    // since the path was made is refused.
    if (!drive || !drive->ready)
        return std::nullopt;
    const QStringList parts = normalised(rest.split(u'\\'));
    QString real = drive->root;
    for (const QString& p : parts) {
        // Inside a component, "/" would split the real name and ":" is a drive-form separator; a
        // carried ":" has already become U+DC3A.
        if (p.contains(u'/') || p.contains(u':'))
            return std::nullopt;
        // This keeps a root of "/" from gaining a second slash.
        if (!real.endsWith(u'/'))
            real += u'/';
        real += realNameFromDrive(p);
    }
    return real;
}

std::optional<QString> toDrivePath(const QString& realPath)
{
    // After cleaning, only an absolute path can lie under a mount root.
    const QString clean = QDir::cleanPath(realPath);
    if (!clean.startsWith(u'/'))
        return std::nullopt;
    const Drive* best = nullptr;
    const QList<Drive> drives = currentDrives();
    for (const Drive& d : drives) {
        // A root of "/" holds every path, so C: matches whenever it is present, and any longer
        // matching root wins.
        const bool under = d.root == QLatin1String("/")
            || clean == d.root || clean.startsWith(d.root + u'/');
        if (under && (!best || d.root.size() > best->root.size()))
            best = &d;
    }
    if (!best)
        return std::nullopt;
    // "/media/usb/a" under root "/media/usb" gives "a"; the path "/media/usb" itself gives "" and
    // so the drive root.
    const QString rel = best->root == QLatin1String("/") ? clean.mid(1) : clean.mid(best->root.size() + 1);
    QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    for (QString& p : parts)
        p = driveNameFromReal(p);
    return QString(best->letter) + QStringLiteral(":\\") + parts.join(u'\\');
}

QString startFolder()
{
    FolderState& s = state();
    std::lock_guard lock(s.lock);
    initialiseLocked(s);
    return s.start;
}

QString currentFolder()
{
    FolderState& s = state();
    std::lock_guard lock(s.lock);
    initialiseLocked(s);
    return s.current;
}

QString driveCurrentFolder(QChar letter)
{
    const QChar up = letter.toUpper();
    FolderState& s = state();
    std::lock_guard lock(s.lock);
    initialiseLocked(s);
    // A drive never made current reports its root, such as "D:\".
    return s.perDrive.value(up, QString(up) + QStringLiteral(":\\"));
}

std::optional<QString> enterableFolder(const QString& drivePath)
{
    const std::optional<QString> real = toRealPath(drivePath);
    if (!real)
        return std::nullopt;
    const std::optional<QByteArray> native = encodeNativeName(*real);
    // A path that cannot be encoded, or a folder that cannot be opened for listing, counts as not
    // enterable.
    DIR* dir = native ? ::opendir(native->constData()) : nullptr;
    if (!dir)
        return std::nullopt;
    ::closedir(dir);
    return real;
}

bool setCurrentFolder(const QString& drivePath)
{
    // This runs before the lock is taken: expandDrivePath locks through currentFolder and
    // driveCurrentFolder, and std::mutex is not recursive.
    const QString full = expandDrivePath(drivePath);
    if (full.isEmpty() || !enterableFolder(full))
        return false;
    FolderState& s = state();
    std::lock_guard lock(s.lock);
    initialiseLocked(s);
    s.current = full;
    // The drive's own entry moves with the current folder, so a later "D:rel" starts from here.
    if (isLetterDrive(full))
        s.perDrive[full[0]] = full;
    return true;
}

void resetCurrentFolders()
{
    FolderState& s = state();
    std::lock_guard lock(s.lock);
    initialiseLocked(s);
    // The per-drive map is cleared, so every drive but the start folder's reports its root again.
    s.current = s.start;
    s.perDrive.clear();
    if (isLetterDrive(s.start))
        s.perDrive[s.start[0]] = s.start;
}

} // namespace vcl::fs
