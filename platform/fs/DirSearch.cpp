/*
 * Lists folders through the POSIX directory calls and gives every name back in drive form.
 * scanFolder opens the folder with DirHandle, skips "." and "..", checks the cancel flag between
 * entries and passes each entry to a lambda. kindOf sorts each entry into folder, file or other.
 * readFolder, listFiles and findSubfolders are all built on that loop, and findSubfolders filters
 * readFolder's result.
 */
#include "fs/DirSearch.h"
#include "fs/FileNames.h"
#include "fs/NameOrder.h"
#include "fs/Wildcard.h"
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl::fs {

namespace {

// Owns the DIR stream for one scope and closes it on every return path, including the early return
// scanFolder takes when cancelled; copying is deleted so the stream is closed only once.
class DirHandle {
public:
    explicit DirHandle(const QString& path)
    {
        // A path with no native byte form leaves the stream null, which callers see as a folder
        // that can't be opened.
        if (const std::optional<QByteArray> native = encodeNativeName(path))
            m_dir = ::opendir(native->constData());
    }
    ~DirHandle()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;
    DIR* get() const { return m_dir; }

private:
    DIR* m_dir = nullptr;
};

enum class Kind { Folder, File, Other };

Kind kindOf(DIR* dir, const dirent* e)
{
    switch (e->d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
    // The entry's own type can't tell what a link leads to, and some file systems report
    // DT_UNKNOWN, so both fall back to fstatat relative to the open folder's descriptor.
    case DT_UNKNOWN: {
        struct stat st {};
        // Follows the link; a dangling or looping one fails and is dropped.
        if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0)
            return Kind::Other;
        if (S_ISDIR(st.st_mode))
            return Kind::Folder;
        return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
    }
    default:
        return Kind::Other;
    }
}

// Calls take(entry, dir) for every entry but "." and ".."; false when the
// folder can't be opened or the reading was cancelled. A folder removed
// while it is read just ends the listing early.
template <typename Take>
bool scanFolder(const QString& realPath, const std::atomic<bool>* cancel, Take&& take)
{
    DirHandle dir(realPath);
    if (!dir.get())
        return false;
    while (const dirent* e = ::readdir(dir.get())) {
        // Relaxed order is enough, because the flag only stops the loop and guards no other data.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        take(e, dir.get());
    }
    return true;
}

QString nameOf(const dirent* e) { return decodeDriveName(QByteArrayView(e->d_name, std::strlen(e->d_name))); }

} // namespace

std::optional<std::vector<DirEntry>> readFolder(const QString& realPath)
{
    std::vector<DirEntry> out;
    const bool ok = scanFolder(realPath, nullptr, [&](const dirent* e, DIR* dir) {
        const Kind kind = kindOf(dir, e);
        if (kind != Kind::Other)
            out.push_back({nameOf(e), kind == Kind::Folder, e->d_name[0] == '.'});
    });
    if (!ok)
        return std::nullopt;
    return out;
}

// Hidden names are dropped before anything else is asked of them, folders
// as soon as the entry's type says so.
std::optional<FileListing> listFiles(const QString& realPath, const QString& mask, const std::atomic<bool>* cancel)
{
    const FileMask m(mask);
    QStringList names;
    std::vector<quint32> copies;
    const bool ok = scanFolder(realPath, cancel, [&](const dirent* e, DIR* dir) {
        // Hidden and non-file entries return before their name is decoded or matched.
        if (e->d_name[0] == '.' || kindOf(dir, e) != Kind::File)
            return;
        QString name = nameOf(e);
        // A zero count means no mask piece matched. A name matching two pieces gets a count of 2
        // but only one row.
        if (const quint32 count = m.matchCount(name)) {
            names.append(std::move(name));
            copies.push_back(count);
        }
    });
    if (!ok)
        return std::nullopt;
    FileListing out;
    out.names.reserve(names.size());
    out.copies.reserve(copies.size());
    // sortedOrder yields indices, so each name and its count move together and stay paired.
    for (qsizetype i : sortedOrder(names)) {
        out.names.append(std::move(names[i]));
        out.copies.push_back(copies[size_t(i)]);
    }
    // Checked again after sorting, so a cancellation that arrives once the scan has finished still
    // discards the result.
    if (cancel && cancel->load())
        return std::nullopt;
    return out;
}

bool isExistingFile(const QString& realPath)
{
    const std::optional<QByteArray> native = encodeNativeName(realPath);
    struct stat st {};
    return native && ::stat(native->constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<QStringList> findSubfolders(const QString& realPath)
{
    auto entries = readFolder(realPath);
    if (!entries)
        return std::nullopt;
    QStringList names;
    for (DirEntry& e : *entries)
        if (e.isFolder && !e.hidden)
            names.append(std::move(e.name));
    sortNames(names);
    return names;
}

} // namespace vcl::fs
