#include "codecs/DibDecoder.h"
#include "codecs/LittleEndian.h"
#include "codecs/PixelRows.h"
#include "codecs/SizeLimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace kelpora::codec {

using namespace detail;

namespace {

constexpr uint32_t kMask555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr uint32_t kMask565[3] = {0xF800, 0x07E0, 0x001F};
constexpr uint32_t kMask888[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

bool masksEqual(const uint32_t* a, const uint32_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool wantsColour32(const DibOptions& o)
{
    // Untouched gaps need a transparent value, which only 32-bit output has.
    return o.output == DibOptions::Output::Colour32 || o.gaps == DibOptions::Gaps::Untouched;
}

// The masks of 16- and 32-bit pixels and whether alpha counts.
void planMasks(const DibHeader& h, const DibOptions& o, uint32_t masks[4], bool& useAlpha)
{
    const uint32_t c = h.compression;
    const bool bitFields = c == kBitFields || c == kAlphaBitFields;
    std::copy(h.masks, h.masks + 4, masks);
    if (!bitFields) {
        const uint32_t* plain = h.bitCount == 16 ? kMask555 : kMask888;
        std::copy(plain, plain + 3, masks);
    }
    switch (o.alpha) {
    case DibOptions::Alpha::Ignored:
        useAlpha = false;
        break;
    case DibOptions::Alpha::FromHeader:
        useAlpha = h.hasAlphaMask && masks[3] != 0;
        // An alpha mask in a V4/V5 header counts even without bit-fields, as
        // long as it stays clear of the colour channels.
        if (!bitFields)
            useAlpha = useAlpha && h.bitCount == 32 && h.headerSize >= 108
                && (masks[3] & (masks[0] | masks[1] | masks[2])) == 0;
        break;
    case DibOptions::Alpha::FourthByte:
        useAlpha = bitFields && h.hasAlphaMask && masks[3] != 0;
        if (!useAlpha && h.bitCount == 32) {
            masks[3] = 0xFF000000u;
            useAlpha = true;
        }
        break;
    }
}

// Chooses the output layout and the row conversion, refusing what cannot
// be decoded.
std::optional<DecodeError> plan(const DibHeader& h, const DibOptions& o, DibInfo& info)
{
    DibPlan& p = info.plan;
    const uint32_t c = h.compression;
    if (c == kJpeg || c == kPng)
        return DecodeError::Unsupported; // a whole PNG or JPEG file: the callers' business
    if (c > kAlphaBitFields && c != kHuffman1D && c != kRle24)
        return DecodeError::Unsupported; // CMYK and the like
    const bool colour32 = wantsColour32(o);
    switch (h.bitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
        if (c == kRle8 && h.bitCount == 8)
            p.coding = Coding::Rle8;
        else if (c == kRle4 && h.bitCount == 4)
            p.coding = Coding::Rle4;
        else if (c == kHuffman1D && h.bitCount == 1)
            p.coding = Coding::Huffman1D;
        else if (c != kRgb)
            return DecodeError::Malformed;
        if (colour32) {
            info.format = PixelFormat::Xrgb32;
            info.outBits = 32;
            p.conversion = RowConversion::Lookup;
        } else {
            info.format = h.bitCount == 1 ? PixelFormat::Mono1 : PixelFormat::Indexed8;
            info.outBits = h.bitCount == 1 ? 1 : 8;
            p.conversion = c != kRgb            ? RowConversion::Copy
                         : h.bitCount == 4      ? RowConversion::Expand4
                         : h.bitCount == 2      ? RowConversion::Expand2
                                                : RowConversion::Copy;
        }
        break;
    case 24:
        if (c == kRle24)
            p.coding = Coding::Rle24;
        else if (c != kRgb)
            return DecodeError::Malformed;
        info.format = colour32 ? PixelFormat::Xrgb32 : PixelFormat::Bgr24;
        info.outBits = colour32 ? 32 : 24;
        p.conversion = colour32 ? RowConversion::Bgr24To32 : RowConversion::Copy;
        break;
    case 16:
    case 32: {
        if (!(c == kRgb || c == kBitFields || c == kAlphaBitFields))
            return DecodeError::Malformed;
        uint32_t masks[4];
        bool useAlpha = false;
        planMasks(h, o, masks, useAlpha);
        info.outBits = 32;
        if (h.bitCount == 16 && !colour32 && !useAlpha && masksEqual(masks, kMask555)) {
            info.format = PixelFormat::Rgb555;
            info.outBits = 16;
        } else if (h.bitCount == 16 && !colour32 && !useAlpha && masksEqual(masks, kMask565)) {
            info.format = PixelFormat::Rgb565;
            info.outBits = 16;
        } else if (h.bitCount == 32 && masksEqual(masks, kMask888) && (!useAlpha || masks[3] == 0xFF000000u)) {
            info.format = useAlpha ? PixelFormat::Argb32 : PixelFormat::Xrgb32;
            p.conversion = useAlpha ? RowConversion::Copy : RowConversion::CopyOpaque;
        } else {
            p.conversion = h.bitCount == 16 ? RowConversion::Masks16 : RowConversion::Masks32;
            p.masks = BitFieldConverter(masks, useAlpha, h.bitCount);
            info.format = p.masks.hasAlpha() ? PixelFormat::Argb32 : PixelFormat::Xrgb32;
        }
        break;
    }
    case 64:
        // Four 16-bit channels; the fourth is alpha, not premultiplied.
        if (c != kRgb)
            return DecodeError::Malformed;
        info.outBits = 32;
        p.conversion = RowConversion::Linear64;
        info.format = o.alpha == DibOptions::Alpha::Ignored ? PixelFormat::Xrgb32 : PixelFormat::Argb32;
        break;
    default:
        return DecodeError::Malformed;
    }
    if (p.coding != Coding::Rows) {
        if (h.height < 0)
            return DecodeError::Malformed; // run-length and Huffman data are always stored bottom-up
        p.conversion = RowConversion::Decoder;
    }
    p.pixelAlpha = info.format == PixelFormat::Argb32;
    if (o.gaps == DibOptions::Gaps::Untouched)
        info.format = PixelFormat::Argb32;
    return std::nullopt;
}

// Colours for pixel values that stand for logical palette indices through
// `table`. With a logical palette each shows its entry (an index past the
// table or the palette shows black); without one, pixel value i shows grey
// level i, 1-bit pictures black and white.
std::vector<uint32_t> coloursOfIndices(const std::vector<uint16_t>& table, unsigned bitCount,
                                       std::span<const uint32_t> logical)
{
    const uint32_t n = 1u << bitCount;
    std::vector<uint32_t> colours(n, kOpaqueBlack);
    for (uint32_t i = 0; i < n; ++i) {
        if (logical.empty()) {
            const uint32_t level = bitCount == 1 ? (i ? 0xFF : 0) : i;
            colours[i] = kOpaqueBlack | level << 16 | level << 8 | level;
        } else if (i < table.size() && table[i] < logical.size()) {
            colours[i] = logical[table[i]] | kOpaqueBlack;
        }
    }
    return colours;
}

inline void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// 64-bit pixels hold signed fixed-point channels with 13 fraction bits
// (8192 is 1.0), colour in linear light. Out of range values are clamped;
// colour is encoded to sRGB, alpha scaled as it is.
struct LinearTables {
    static constexpr int kOne = 8192;
    uint8_t srgb[kOne + 1];
    uint8_t alpha[kOne + 1];
    static size_t index(uint16_t stored)
    {
        const int v = static_cast<int16_t>(stored);
        return static_cast<size_t>(std::clamp(v, 0, kOne));
    }
};

const LinearTables& linearTables()
{
    static const LinearTables tables = [] {
        LinearTables t{};
        for (int i = 0; i <= LinearTables::kOne; ++i) {
            const double v = double(i) / LinearTables::kOne;
            const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            t.srgb[i] = static_cast<uint8_t>(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
            t.alpha[i] = static_cast<uint8_t>(std::lround(v * 255.0));
        }
        return t;
    }();
    return tables;
}

// Writes `have` pixels from the file's row `in` to the output row, then
// fills pixels [have, width) with `gap` and clears the row's padding.
void convertRow(uint8_t* __restrict row, const uint8_t* __restrict in, const DibInfo& info, size_t have,
                size_t width, size_t stride, uint32_t gap)
{
    const DibPlan& p = info.plan;
    const size_t usedBytes = (width * info.outBits + 7) / 8;
    const size_t haveBytes = std::min(usedBytes, (have * info.outBits + 7) / 8);
    switch (p.conversion) {
    case RowConversion::Copy:
        std::memcpy(row, in, haveBytes);
        break;
    case RowConversion::CopyOpaque:
        for (size_t i = 0; i < have; ++i) {
            uint32_t v;
            std::memcpy(&v, in + 4 * i, 4);
            v |= 0xFF000000u; // little-endian: the fourth byte
            std::memcpy(row + 4 * i, &v, 4);
        }
        break;
    case RowConversion::Expand2: {
        // One table look-up and one 32-bit store per input byte.
        static const auto quads = [] {
            std::array<uint32_t, 256> t{};
            for (unsigned b = 0; b < 256; ++b)
                t[b] = (b >> 6) | ((b >> 4) & 3) << 8 | ((b >> 2) & 3) << 16 | (b & 3) << 24; // first pixel lowest
            return t;
        }();
        for (size_t j = 0; j < have / 4; ++j)
            std::memcpy(row + 4 * j, &quads[in[j]], 4);
        for (size_t i = have / 4 * 4; i < have; ++i)
            row[i] = (in[i >> 2] >> (6 - 2 * (i & 3))) & 3;
        break;
    }
    case RowConversion::Expand4: {
        // One table look-up and one 16-bit store per input byte.
        static const auto pairs = [] {
            std::array<uint16_t, 256> t{};
            for (unsigned b = 0; b < 256; ++b)
                t[b] = static_cast<uint16_t>((b >> 4) | ((b & 0x0F) << 8)); // little-endian: high nibble first
            return t;
        }();
        for (size_t j = 0; j < have / 2; ++j)
            std::memcpy(row + 2 * j, &pairs[in[j]], 2);
        if (have & 1)
            row[have - 1] = in[have / 2] >> 4;
        break;
    }
    case RowConversion::Lookup: {
        const uint32_t* pal = info.palette.data();
        switch (info.header.bitCount) {
        case 1:
            for (size_t i = 0; i < have; ++i)
                put32(row + 4 * i, pal[(in[i >> 3] >> (7 - (i & 7))) & 1]);
            break;
        case 2:
            for (size_t i = 0; i < have; ++i)
                put32(row + 4 * i, pal[(in[i >> 2] >> (6 - 2 * (i & 3))) & 3]);
            break;
        case 4:
            for (size_t i = 0; i < have; ++i)
                put32(row + 4 * i, pal[(in[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0F]);
            break;
        default:
            for (size_t i = 0; i < have; ++i)
                put32(row + 4 * i, pal[in[i]]);
            break;
        }
        break;
    }
    case RowConversion::Bgr24To32:
        for (size_t i = 0; i < have; ++i) {
            row[4 * i] = in[3 * i];
            row[4 * i + 1] = in[3 * i + 1];
            row[4 * i + 2] = in[3 * i + 2];
            row[4 * i + 3] = 0xFF;
        }
        break;
    case RowConversion::Masks16:
        p.masks.convertRow<2>(in, row, have);
        break;
    case RowConversion::Masks32:
        p.masks.convertRow<4>(in, row, have);
        break;
    case RowConversion::Linear64: {
        const LinearTables& t = linearTables();
        const bool alpha = p.pixelAlpha;
        for (size_t i = 0; i < have; ++i) {
            const uint8_t* px = in + 8 * i;
            const uint32_t a = alpha ? t.alpha[t.index(le16(px + 6))] : 0xFF;
            put32(row + 4 * i, a << 24 | uint32_t(t.srgb[t.index(le16(px + 4))]) << 16
                                   | uint32_t(t.srgb[t.index(le16(px + 2))]) << 8 | t.srgb[t.index(le16(px))]);
        }
        break;
    }
    case RowConversion::Decoder:
        break;
    }
    if (info.outBits == 32) {
        for (size_t i = have; i < width; ++i)
            put32(row + 4 * i, gap);
    } else {
        std::memset(row + haveBytes, 0, usedBytes - haveBytes);
    }
    std::memset(row + usedBytes, 0, stride - usedBytes);
}

// Fills a row the data never reached: colour 0 (or `gap` for 32-bit
// output), padding 0.
void writeMissingRow(uint8_t* row, const DibInfo& info, size_t width, size_t stride, uint32_t gap)
{
    if (info.outBits == 32) {
        for (size_t i = 0; i < width; ++i)
            put32(row + 4 * i, gap);
        std::memset(row + 4 * width, 0, stride - 4 * width);
    } else {
        std::memset(row, 0, stride);
    }
}

// Rows whose stored bytes are the output bytes are read straight into
// place; the 32-bit ones with an unused fourth byte then get it set while
// they are still in the cache. Pixels the read did not give become `gap`.
void finishRowInPlace(uint8_t* row, const DibInfo& info, size_t have, size_t width, size_t stride, uint32_t gap)
{
    if (info.plan.conversion == RowConversion::CopyOpaque)
        for (size_t i = 0; i < have; ++i)
            row[4 * i + 3] = 0xFF;
    const size_t usedBytes = (width * info.outBits + 7) / 8;
    if (info.outBits == 32) {
        for (size_t i = have; i < width; ++i)
            put32(row + 4 * i, gap);
    } else {
        const size_t haveBytes = std::min(usedBytes, (have * info.outBits + 7) / 8);
        std::memset(row + haveBytes, 0, usedBytes - haveBytes);
    }
    std::memset(row + usedBytes, 0, stride - usedBytes);
}

// Uncompressed rows, a batch at a time. Where the stored rows differ from
// the output, a batch comes into a small buffer with one read and is
// converted to its place from there while still in the cache; where they
// are the same, one scattered read puts every row of the batch in place.
// Rows past the end of the data are colour 0, left unwritten when
// `skipMissing` (the memory is still zero, and so is the gap). When no pixel
// shows any alpha the picture becomes Xrgb32, its fourth bytes set to 0xFF
// unless `fourthByteUnread`. False on a read error.
bool readRawRows(ByteSource& src, uint64_t pixelOffset, const DibInfo& info, bool checkZeroAlpha, uint32_t gap,
                 bool skipMissing, bool fourthByteUnread, DecodedBitmap& out)
{
    const unsigned bits = info.header.bitCount;
    const size_t rowBytes = static_cast<size_t>(paddedRowBytes(static_cast<uint64_t>(out.width), bits));
    const size_t width = static_cast<size_t>(out.width);
    const bool topDown = info.header.height < 0;
    const RowConversion conversion = info.plan.conversion;
    const bool inPlace = (conversion == RowConversion::Copy || conversion == RowConversion::CopyOpaque)
        && rowBytes == out.stride;
    const int batchRows = static_cast<int>(std::clamp<size_t>((256 * 1024) / rowBytes, 1, 1024));
    std::vector<uint8_t> batch(inPlace ? 0 : rowBytes * static_cast<size_t>(batchRows));
    std::vector<uint8_t*> rows(static_cast<size_t>(batchRows));
    auto rowAt = [&](int r) {
        return out.pixels.get() + static_cast<size_t>(topDown ? r : out.height - 1 - r) * out.stride;
    };
    uint8_t alphaSeen = 0;
    int reached = 0; // rows given in full or in part
    for (int first = 0; first < out.height; first += batchRows) {
        const int n = std::min(batchRows, out.height - first);
        const uint64_t at = pixelOffset + static_cast<uint64_t>(first) * rowBytes;
        const size_t want = rowBytes * static_cast<size_t>(n);
        for (int i = 0; i < n; ++i)
            rows[static_cast<size_t>(i)] = rowAt(first + i);
        const auto got = inPlace ? src.readRows(at, rows.data(), rowBytes, static_cast<size_t>(n))
                                 : readAvailable(src, at, batch.data(), want);
        if (!got)
            return false;
        for (int i = 0; i < n; ++i) {
            const size_t start = static_cast<size_t>(i) * rowBytes;
            if (*got <= start)
                break;
            uint8_t* row = rows[static_cast<size_t>(i)];
            const size_t inRow = std::min(rowBytes, *got - start);
            const size_t have = std::min(width, inRow * 8 / bits);
            if (inPlace)
                finishRowInPlace(row, info, have, width, out.stride, gap);
            else
                convertRow(row, batch.data() + start, info, have, width, out.stride, gap);
            // Until one pixel shows some alpha: in a picture that has
            // alpha, the first rows almost always settle it.
            if (checkZeroAlpha && alphaSeen == 0)
                for (size_t x = 0; x < have; ++x)
                    alphaSeen |= row[4 * x + 3];
            reached = first + i + 1;
        }
        if (*got < want)
            break; // the data ends here
    }
    if (!skipMissing)
        for (int r = reached; r < out.height; ++r)
            writeMissingRow(rowAt(r), info, width, out.stride, gap);
    if (checkZeroAlpha && alphaSeen == 0) {
        out.format = PixelFormat::Xrgb32;
        if (fourthByteUnread)
            return true; // nothing to rewrite: a file's Xrgb32 leaves it unread
        for (int r = 0; r < out.height; ++r)
            for (int i = 0; i < out.width; ++i)
                out.pixels.get()[static_cast<size_t>(r) * out.stride + 4 * static_cast<size_t>(i) + 3] = 0xFF;
    }
    return true;
}

} // namespace

Result<DibInfo> readDibInfo(ByteSource& src, uint64_t offset, uint64_t tableLimit, const DibOptions& options)
{
    auto parsed = readDibHeader(src, offset);
    if (auto* e = std::get_if<DecodeError>(&parsed))
        return *e;
    DibInfo info;
    info.header = std::get<DibHeader>(parsed);
    const DibHeader& h = info.header;
    if (h.planes != 1 || h.width < 0 || h.height == INT32_MIN)
        return DecodeError::Malformed;
    if (auto e = plan(h, options, info))
        return *e;
    info.width = static_cast<int>(h.width);
    info.height = static_cast<int>(h.height < 0 ? -h.height : h.height);

    // The colour table follows the header. Its length is the header's count
    // (all 2^bits entries when 0), never above 256 even when a header asks
    // for more, and never running past the limit when that leaves less room
    // (old OS/2 files size the table by where their pixel data begins).
    using Table = DibOptions::ColourTable;
    const unsigned entrySize = options.colourTable == Table::PaletteIndices ? 2 : (h.os2v1 ? 3 : 4);
    uint32_t entries = h.colorsUsed != 0 ? std::min<uint32_t>(h.colorsUsed, 256)
                                         : (h.bitCount <= 8 ? 1u << h.bitCount : 0);
    if (tableLimit > h.afterHeader)
        entries = static_cast<uint32_t>(std::min<uint64_t>(entries, (tableLimit - h.afterHeader) / entrySize));
    info.infoBytes = h.afterHeader - offset + uint64_t(entries) * entrySize;
    if (h.bitCount <= 8) {
        const uint32_t indices = 1u << h.bitCount;
        const uint32_t used = std::min(entries, indices);
        bool read;
        if (options.colourTable == Table::PaletteIndices) {
            read = readPaletteIndices(src, h.afterHeader, used, info.paletteIndices);
            info.palette = coloursOfIndices(info.paletteIndices, h.bitCount, options.logicalPalette);
        } else {
            read = readPalette(src, h.afterHeader, used, entrySize, indices, info.palette);
        }
        if (!read)
            return DecodeError::ReadError;
    }
    return info;
}

Result<DecodedBitmap> decodeDibPixels(const DibInfo& info, ByteSource& src, uint64_t offset,
                                      const DibOptions& options)
{
    DecodedBitmap out;
    out.width = info.width;
    out.height = info.height;
    const uint64_t stride = paddedRowBytes(static_cast<uint64_t>(out.width), info.outBits);
    const Coding coding = info.plan.coding;
    // A file's own rules leave what its data does not reach as fresh zero
    // pages; other callers paint those pixels, so their source bounds them.
    const bool filesRules = options.output == DibOptions::Output::FileDepth
        && options.gaps == DibOptions::Gaps::Colour0;
    if (!withinDisplayLimits(static_cast<uint64_t>(out.width), static_cast<uint64_t>(out.height), stride))
        return DecodeError::TooLarge;
    if (!filesRules
        && !withinSourceBudget(stride, static_cast<uint64_t>(out.height), src.size(), coding != Coding::Rows))
        return DecodeError::TooLarge;
    if (info.format == PixelFormat::Mono1 || info.format == PixelFormat::Indexed8)
        out.palette = info.palette;
    if (out.width == 0 || out.height == 0)
        return out; // a 0-size picture: no pixels, format Empty

    out.stride = static_cast<size_t>(stride);
    const PixelAllocation memory = allocatePixelMemory(out.stride * static_cast<size_t>(out.height));
    out.pixels.reset(memory.data);
    if (!out.pixels)
        return DecodeError::OutOfMemory;
    out.format = info.format;

    // Colour 0 is the pixel value 0: index 0, or black for direct colour,
    // transparent where the pixels carry alpha of their own. Callers that
    // paint over a destination may instead want direct colour's gaps opaque
    // (Alpha::FromHeader without a file's rules, as before), or untouched.
    const bool untouched = options.gaps == DibOptions::Gaps::Untouched;
    const bool indexed = info.header.bitCount <= 8;
    const bool valueZero = filesRules || (info.plan.pixelAlpha && options.alpha == DibOptions::Alpha::FourthByte);
    const uint32_t gap = untouched ? 0 : indexed ? info.palette[0] : (valueZero && info.plan.pixelAlpha) ? 0 : kOpaqueBlack;
    // Gaps that are zero bytes need no writing on fresh memory: below 32
    // bits colour 0 is always zero bytes, and a file's Xrgb32 rows leave
    // their fourth byte unread.
    const bool gapIsZeroBytes = gap == 0 || info.outBits != 32 || (filesRules && out.format == PixelFormat::Xrgb32);

    const RowTarget target{out.pixels.get(), out.stride, out.width, out.height, memory.zeroed};
    PixelOutput pixel;
    if (info.outBits == 32) {
        pixel.kind = PixelOutput::Kind::Colour32;
        pixel.palette = indexed ? info.palette.data() : nullptr;
        pixel.gap = gap;
    } else if (coding == Coding::Rle24) {
        pixel.kind = PixelOutput::Kind::Bgr24;
    }
    bool read = false;
    switch (coding) {
    case Coding::Rows:
        read = readRawRows(src, offset, info, info.plan.pixelAlpha && options.zeroAlphaIsOpaque && !untouched, gap,
                           memory.zeroed && gapIsZeroBytes, filesRules, out);
        break;
    case Coding::Rle8:
    case Coding::Rle4:
    case Coding::Rle24: {
        const RunCoding c = coding == Coding::Rle8 ? RunCoding::Rle8
                          : coding == Coding::Rle4 ? RunCoding::Rle4
                                                   : RunCoding::Rle24;
        read = decodeRunLength(src, offset, c, target, pixel);
        break;
    }
    case Coding::Huffman1D:
        read = decodeHuffman1D(src, offset, target, pixel);
        break;
    }
    if (!read)
        return DecodeError::ReadError;
    return out;
}

Result<DecodedBitmap> decodeDib(ByteSource& header, ByteSource& pixels, const DibOptions& options)
{
    auto info = readDibInfo(header, 0, header.size(), options);
    if (auto* e = std::get_if<DecodeError>(&info))
        return *e;
    return decodeDibPixels(std::get<DibInfo>(info), pixels, 0, options);
}

const char* errorName(DecodeError e)
{
    switch (e) {
    case DecodeError::Truncated: return "Truncated";
    case DecodeError::Malformed: return "Malformed";
    case DecodeError::Unsupported: return "Unsupported";
    case DecodeError::TooLarge: return "TooLarge";
    case DecodeError::OutOfMemory: return "OutOfMemory";
    case DecodeError::ReadError: return "ReadError";
    }
    return "?";
}

} // namespace kelpora::codec
