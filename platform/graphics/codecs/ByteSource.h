#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelpora::codec {

// Random-access input for the decoders. The decoders never ask for bytes
// past size(); readAt() fails rather than returning fewer bytes than asked.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    virtual bool readAt(uint64_t offset, void* dst, size_t n) = 0;
    // Scatters the bytes from `offset` on into `count` rows of `rowBytes`
    // each, rows[0] first, as far as the source holds them. Returns the
    // bytes read, or nothing when the source failed to give bytes it holds.
    virtual std::optional<size_t> readRows(uint64_t offset, uint8_t* const* rows, size_t rowBytes, size_t count);
};

// Bytes already in memory; the caller keeps them alive.
class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t n) : data_(data), size_(n) {}
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, void* dst, size_t n) override;

private:
    const uint8_t* data_;
    size_t size_;
};

// A file descriptor opened read-only by the caller, who also closes it.
// The size is taken once, when the source is made; pread leaves the file
// offset alone, so the descriptor may be shared.
class FileSource : public ByteSource {
public:
    explicit FileSource(int fd);
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, void* dst, size_t n) override;
    // One preadv per batch of rows: straight from the file into the rows.
    std::optional<size_t> readRows(uint64_t offset, uint8_t* const* rows, size_t rowBytes, size_t count) override;

private:
    int fd_;
    uint64_t size_ = 0;
};

} // namespace kelpora::codec
