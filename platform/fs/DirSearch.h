#pragma once
// Directory search with the attributes the file controls go by. Entry types
// come from the directory entry itself; only links and file systems that
// don't report a type cost a stat. Folders are given in real form and names
// come back in drive form (fs/FileNames.h), so every name is listed, whatever
// its bytes.
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

namespace vcl::fs {

struct DirEntry {
    QString name;
    bool isFolder = false;
    bool hidden = false; // the name begins with "."
};

// Every entry of a real folder except "." and "..", unsorted. Left out
// silently: dangling or looping links, and devices, pipes and sockets (the
// nearest thing to system files here). None when the folder can't be opened.
std::optional<std::vector<DirEntry>> readFolder(const QString& realPath);

// The visible files matching a mask, each name once with the number of mask
// pieces it matches: a name matching two pieces is listed twice, and the
// copies cost a count, not a row each.
struct FileListing {
    QStringList names;           // sorted by name without regard to case
    std::vector<quint32> copies; // per name, at least 1
};

// None when the folder can't be read, or when `cancel` was set while it was
// (checked between entries: a new reading makes this one moot).
std::optional<FileListing> listFiles(const QString& realPath, const QString& mask,
                                     const std::atomic<bool>* cancel = nullptr);

// The visible subfolders, sorted by name without regard to case.
std::optional<QStringList> findSubfolders(const QString& realPath);

// True when the real path names a regular file (links followed).
bool isExistingFile(const QString& realPath);

} // namespace vcl::fs
