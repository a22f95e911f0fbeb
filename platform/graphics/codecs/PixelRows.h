#pragma once
#include "codecs/ByteSource.h"
#include "codecs/DecodedBitmap.h"

#include <cstdint>
#include <optional>

namespace kelpora::codec::detail {

// Bytes per row of `width` pixels of `bits` each, padded to 4 bytes.
inline uint64_t paddedRowBytes(uint64_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

// Reads as much of [offset, offset + n) as the source holds into dst and
// returns the byte count read (0 when the offset is past the end), or
// nothing when the source failed to give bytes it holds: a read error is
// not short data.
inline std::optional<size_t> readAvailable(ByteSource& src, uint64_t offset, uint8_t* dst, size_t n)
{
    const uint64_t size = src.size();
    if (offset >= size)
        return 0;
    const size_t take = static_cast<size_t>(n < size - offset ? n : size - offset);
    if (!src.readAt(offset, dst, take))
        return std::nullopt;
    return take;
}

// Output rows, top-down. `zeroed`: every byte is still 0, so pixels whose
// value is all zero bytes need not be written at all.
struct RowTarget {
    uint8_t* pixels = nullptr;
    size_t stride = 0;
    int width = 0, height = 0;
    bool zeroed = false;
};

// What a decoded pixel becomes.
struct PixelOutput {
    enum class Kind {
        Index,    // the index itself: one byte (run-length), or one bit (Huffman)
        Bgr24,    // 24-bit run-length colour as stored
        Colour32, // 32-bit: an index through `palette`, or a 24-bit colour made opaque
    } kind = Kind::Index;
    const uint32_t* palette = nullptr; // all 2^bits entries, for indices to Colour32
    uint32_t gap = 0;                  // Colour32: what skipped pixels become (else 0 bytes)
};

enum class RunCoding { Rle8, Rle4, Rle24 };

// Run-length data at `offset`, stored bottom-up. Every byte of the output is
// written (skipped pixels as index 0, black or `gap`, padding as 0), except
// where the target is still zero and the value is zero bytes. False on a
// read error.
bool decodeRunLength(ByteSource& src, uint64_t offset, RunCoding coding, const RowTarget& out,
                     const PixelOutput& pixel);

// Modified Huffman (one-dimensional fax) data at `offset`, bottom-up: white
// runs are index 0, black runs index 1; rows the data does not reach stay
// index 0 (or `gap`). The output is Mono1 rows for Kind::Index, else
// Colour32. False on a read error.
bool decodeHuffman1D(ByteSource& src, uint64_t offset, const RowTarget& out, const PixelOutput& pixel);

} // namespace kelpora::codec::detail
