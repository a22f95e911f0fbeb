/*
 * Random-access reading for the decoders. readAt is all-or-nothing: it fails when the bytes asked
 * for run past the source's size or the system gives fewer. readRows fills separate row buffers
 * from one contiguous run of bytes and stops where the source ends. It returns the count of bytes
 * read, or nullopt on failure. The file version gathers many rows into each preadv call instead of
 * reading one row at a time.
 */
#include "codecs/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace kelpora::codec {

namespace {
// The number of iovecs per preadv call is held at or below IOV_MAX, and at most 1024, which also
// bounds the array on the stack.
constexpr size_t kRowsPerCall = IOV_MAX < 1024 ? IOV_MAX : 1024;
}

bool MemorySource::readAt(uint64_t offset, void* dst, size_t n)
{
    // Written so the sum of offset and n can't overflow. A read of 0 bytes at the very end
    // succeeds.
    if (offset > size_ || size_ - offset < n)
        return false;
    if (n != 0)
        std::memcpy(dst, data_ + offset, n);
    return true;
}

FileSource::FileSource(int fd) : fd_(fd)
{
    struct stat st {};
    // size_ stays 0 when the descriptor is invalid, fstat fails or the size is not positive, so
    // every non-empty read then fails.
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size > 0)
        size_ = static_cast<uint64_t>(st.st_size);
}

bool FileSource::readAt(uint64_t offset, void* dst, size_t n)
{
    if (offset > size_ || size_ - offset < n)
        return false;
    auto* out = static_cast<uint8_t*>(dst);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means end of file before the bytes that size_ promised.
        if (got <= 0)
            return false; // error, or the file shrank under us
        out += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

std::optional<size_t> ByteSource::readRows(uint64_t offset, uint8_t* const* rows, size_t rowBytes, size_t count)
{
    const uint64_t total = size();
    size_t done = 0;
    // The last row read may be partial. Rows past the end are not touched, and the count tells how
    // far the source reached.
    for (size_t i = 0; i < count && offset < total; ++i) {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(rowBytes, total - offset));
        if (!readAt(offset, rows[i], take))
            return std::nullopt;
        offset += take;
        done += take;
    }
    return done;
}

std::optional<size_t> FileSource::readRows(uint64_t offset, uint8_t* const* rows, size_t rowBytes, size_t count)
{
    // Nothing to read counts as 0 bytes, not as a failure.
    if (offset >= size_ || rowBytes == 0)
        return 0;
    // As much as the file holds, cut at a row boundary or inside the last row.
    const uint64_t avail = size_ - offset;
    // For example, with rowBytes 100, count 5 and 250 bytes left, want is 250: rows 0 and 1 whole
    // and 50 bytes of row 2.
    uint64_t want = std::min<uint64_t>(avail, uint64_t(rowBytes) * count);
    size_t done = 0;
    iovec iov[kRowsPerCall];
    while (want > 0) {
        // The iovecs for the bytes from `done` on, at most kRowsPerCall rows.
        size_t row = done / rowBytes, within = done % rowBytes;
        int n = 0;
        uint64_t planned = 0;
        while (n < int(kRowsPerCall) && planned < want) {
            const size_t len = static_cast<size_t>(std::min<uint64_t>(rowBytes - within, want - planned));
            iov[n++] = {rows[row] + within, len};
            planned += len;
            ++row;
            within = 0;
        }
        const ssize_t got = ::preadv(fd_, iov, n, static_cast<off_t>(offset + done));
        // An interrupted call is retried with the same plan, since nothing was read.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt; // error, or the file shrank under us
        done += static_cast<size_t>(got);
        want -= static_cast<uint64_t>(got);
    }
    return done;
}

} // namespace kelpora::codec
