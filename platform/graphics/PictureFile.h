#pragma once
// Picture files as the loaders open them: for reading only, never waiting
// (a FIFO or a device named like a picture is refused at once rather than
// blocking the interface thread), regular files only, read a part at a time.
#include <QByteArray>
#include <QString>

namespace vcl {

class PictureFile {
public:
    // Throws EFOpenError(path) when the file can't be opened for reading or
    // is not a regular file.
    explicit PictureFile(const QString& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }

    // Up to n bytes from offset, fewer where the file ends; EReadError when
    // the system fails to give bytes the file holds.
    QByteArray read(qint64 offset, qint64 n) const;

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

} // namespace vcl
