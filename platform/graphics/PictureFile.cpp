#include "graphics/PictureFile.h"
#include "base/Exceptions.h"
#include "fs/FileNames.h"
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

PictureFile::PictureFile(const QString& path)
{
    // By the name's bytes: Qt's own encoding would turn bytes that are not
    // UTF-8 into replacement characters and open another file, or none.
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const std::optional<QByteArray> native = fs::encodeNativeName(path);
    m_fd = native ? ::open(native->constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) : -1;
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (m_fd >= 0)
            ::close(m_fd);
        throw EFOpenError(path);
    }
    m_size = st.st_size;
}

PictureFile::~PictureFile() { ::close(m_fd); }

QByteArray PictureFile::read(qint64 offset, qint64 n) const
{
    if (offset >= m_size || n <= 0)
        return QByteArray();
    QByteArray bytes(qsizetype(std::min(n, m_size - offset)), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(m_fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw EReadError(); // an I/O error, or the file shrank under us
        done += got;
    }
    return bytes;
}

} // namespace vcl
