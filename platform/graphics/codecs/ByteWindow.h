#pragma once
#include "codecs/PixelRows.h"

#include <cstring>
#include <vector>

namespace kelpora::codec::detail {

// Sequential reader over compressed bytes through a 64 KiB window, so that
// the compressed data is never held whole. The decoders read straight from
// `p` after asking for the few bytes their next step needs; the end of the
// data ends the stream, and so does a failed read, which says so.
class ByteWindow {
public:
    ByteWindow(ByteSource& src, uint64_t offset) : src_(src), pos_(offset), buf_(kSize) {}

    const uint8_t* p = nullptr;
    const uint8_t* end = nullptr;

    size_t available() const { return static_cast<size_t>(end - p); }

    // At least n (at most kSize / 2) bytes from p on, unless the data ends
    // first; returns how many there are, up to n.
    size_t ensure(size_t n)
    {
        if (available() < n)
            refill();
        return available() < n ? available() : n;
    }
    bool failed() const { return failed_; }

    static constexpr size_t kSize = 64 * 1024;

private:
    void refill()
    {
        if (done_)
            return;
        const size_t kept = available();
        if (kept > 0)
            std::memmove(buf_.data(), p, kept);
        const auto got = readAvailable(src_, pos_, buf_.data() + kept, buf_.size() - kept);
        failed_ = !got;
        const size_t n = got.value_or(0);
        done_ = n == 0;
        pos_ += n;
        p = buf_.data();
        end = p + kept + n;
    }

    ByteSource& src_;
    uint64_t pos_;
    std::vector<uint8_t> buf_;
    bool failed_ = false, done_ = false;
};

} // namespace kelpora::codec::detail
