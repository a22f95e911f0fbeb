/*
 * Reads a device-independent bitmap header into one DibHeader shape, whether it is the OS/2 1.x,
 * OS/2 2.x or Windows kind, and reads the colour tables and 16-bit index tables that may follow
 * it. readDibHeader sets afterHeader just past the header and any masks stored behind it. Each
 * read is bounded by the source's size first. The table readers take at most 256 entries and stop
 * quietly where the data ends, while the header reader reports Truncated.
 */
#include "codecs/DibHeader.h"
#include "codecs/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace kelpora::codec::detail {

namespace {

bool isKnownHeaderSize(uint32_t size)
{
    // 12: OS/2 1.x; 16..64: OS/2 2.x, which may stop after any field, and the
    // Windows 40/52/56-byte headers; 108 and 124: the two later Windows ones.
    return size == 12 || (size >= 16 && size <= 64) || size == 108 || size == 124;
}

} // namespace

Result<DibHeader> readDibHeader(ByteSource& src, uint64_t offset)
{
    const uint64_t fileSize = src.size();
    uint8_t sizeField[4];
    // This compares the bytes that are left instead of adding 4 to offset, so an offset near the
    // 64-bit limit cannot wrap past the check.
    if (offset > fileSize || fileSize - offset < 4)
        return DecodeError::Truncated;
    if (!src.readAt(offset, sizeField, 4))
        return DecodeError::ReadError;
    DibHeader h;
    h.headerSize = le32(sizeField);
    if (!isKnownHeaderSize(h.headerSize))
        return DecodeError::Malformed;
    if (fileSize - offset < h.headerSize)
        return DecodeError::Truncated;

    // The buffer is sized for the largest accepted header, 124 bytes, so reading headerSize bytes
    // into it always fits once the size check has passed.
    uint8_t b[124] = {};
    if (!src.readAt(offset, b, h.headerSize))
        return DecodeError::ReadError;
    h.afterHeader = offset + h.headerSize;

    if (h.headerSize == 12) {
        h.os2v1 = true;
        h.width = le16(b + 4);
        h.height = le16(b + 6);
        h.planes = le16(b + 8);
        h.bitCount = le16(b + 10);
        return h;
    }
    // Fields a short OS/2 2.x header leaves out read as zero.
    h.width = les32(b + 4);
    h.height = les32(b + 8);
    h.planes = le16(b + 12);
    h.bitCount = le16(b + 14);
    h.compression = le32(b + 16);
    h.sizeImage = le32(b + 20);
    h.colorsUsed = le32(b + 32);

    const bool windowsHeader = h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56
        || h.headerSize >= 108;
    // Sizes from 16 to 64 other than 40, 52 and 56 count as OS/2 2.x. For example, a 64-byte
    // header with compression 3 becomes kHuffman1D and returns here without masks.
    if (!windowsHeader && (h.compression == 3 || h.compression == 4)) {
        // In OS/2 2.x headers 3 is Huffman 1D and 4 is 24-bit RLE.
        h.compression = h.compression == 3 ? kHuffman1D : kRle24;
        return h;
    }

    // From 52 bytes on, the masks sit inside the header at bytes 40 to 51, and the alpha mask at
    // 52 comes in from 56. A 52-byte header leaves hasAlphaMask false.
    if (h.headerSize >= 52) {
        h.masks[0] = le32(b + 40);
        h.masks[1] = le32(b + 44);
        h.masks[2] = le32(b + 48);
        h.masksInHeader = true;
        if (h.headerSize >= 56) {
            h.masks[3] = le32(b + 52);
            h.hasAlphaMask = true;
        }
    } else if (h.headerSize == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields)) {
        const unsigned n = h.compression == kAlphaBitFields ? 4 : 3;
        uint8_t m[16] = {};
        // The header-size check keeps afterHeader within the file, so this subtraction cannot
        // wrap. For example, compression 6 needs 16 bytes after the header and moves afterHeader
        // by 16.
        if (fileSize - h.afterHeader < n * 4)
            return DecodeError::Truncated;
        if (!src.readAt(h.afterHeader, m, n * 4))
            return DecodeError::ReadError;
        for (unsigned i = 0; i < n; ++i)
            h.masks[i] = le32(m + 4 * i);
        h.hasAlphaMask = n == 4;
        h.afterHeader += n * 4;
    }
    return h;
}

bool readPalette(ByteSource& src, uint64_t offset, uint32_t count, unsigned entrySize, uint32_t padTo,
                 std::vector<uint32_t>& palette)
{
    palette.clear();
    palette.reserve(std::max(count, padTo));
    const uint64_t fileSize = src.size();
    const uint64_t present = offset >= fileSize ? 0 : (fileSize - offset) / entrySize;
    // Only whole entries count, and at most 256 fit raw's four-byte slots. With count 300 and
    // padTo 256 the result holds 256 entries, or fewer read from the file plus black padding if
    // the file ends early.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>({count, present, 256}));
    uint8_t raw[256 * 4];
    if (n > 0 && !src.readAt(offset, raw, n * entrySize))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = raw + i * entrySize;
        // An entry stores blue, green and red in that order. A fourth byte is ignored and alpha is
        // set to opaque, so bytes 10 20 30 become 0xFF302010.
        palette.push_back(0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0]);
    }
    while (palette.size() < padTo)
        palette.push_back(0xFF000000u);
    return true;
}

bool readPaletteIndices(ByteSource& src, uint64_t offset, uint32_t count, std::vector<uint16_t>& indices)
{
    const uint64_t fileSize = src.size();
    const uint64_t present = offset >= fileSize ? 0 : (fileSize - offset) / 2;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>({count, present, 256}));
    uint8_t raw[256 * 2];
    if (n > 0 && !src.readAt(offset, raw, n * 2))
        return false;
    // The vector is cleared only after the read succeeds, so a failed read leaves its earlier
    // contents in place.
    indices.clear();
    for (uint32_t i = 0; i < n; ++i)
        indices.push_back(le16(raw + 2 * i));
    return true;
}

} // namespace kelpora::codec::detail
