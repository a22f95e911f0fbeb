#pragma once
#include "codecs/ByteSource.h"
#include "codecs/DecodedBitmap.h"
#include "codecs/BitFields.h"
#include "codecs/DibHeader.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kelpora::codec {

// The one decoder of device-independent bitmaps: the pixels of .bmp files,
// of icon images and of bitmaps inside metafile records. What differs
// between those callers is chosen here; the defaults are a .bmp file's.
struct DibOptions {
    // What a pixel the data does not give becomes: the pixels past the end
    // of short pixel data, and those a run-length stream skips with a delta,
    // an end of line or an early end of bitmap.
    enum class Gaps {
        Colour0,   // colour 0: index 0, or opaque black for direct colour
                   // (transparent black, the value 0, where the pixels carry
                   // alpha and the options are a file's or alpha is the
                   // fourth byte)
        Untouched, // transparent, so that what lies beneath shows, as GDI
                   // leaves such pixels of a blit's destination alone
    };
    // Which bits of a pixel say how opaque it is.
    enum class Alpha {
        Ignored,    // none: every pixel is opaque
        FromHeader, // an alpha mask of a V4/V5 or 56-byte header, or alpha bit-fields
        FourthByte, // the alpha mask of bit-fields, else the fourth byte of 32-bit pixels
    };
    enum class Output {
        FileDepth, // the file's own depth where a PixelFormat matches it
        Colour32,  // Xrgb32, or Argb32 when a pixel may be transparent
    };

    Gaps gaps = Gaps::Colour0;
    Alpha alpha = Alpha::FromHeader;
    // An alpha channel that is 0 everywhere would make the picture
    // invisible; its writer left the channel unused, so it reads opaque.
    // Not with Gaps::Untouched, whose gaps must stay clear.
    bool zeroAlphaIsOpaque = true;
    Output output = Output::FileDepth;
    // What follows the header before the pixels.
    enum class ColourTable {
        Colours,        // colours, 4 bytes each (3 after an OS/2 1.x header)
        PaletteIndices, // 16-bit indices into the logical palette selected
                        // where the bitmap is drawn
    };
    ColourTable colourTable = ColourTable::Colours;
    // The logical palette's colours (0xFFRRGGBB) for PaletteIndices. Without
    // one, pixel value i shows grey level i (1-bit pictures black and white).
    std::span<const uint32_t> logicalPalette;
};

namespace detail {
// How the stored rows become output rows.
enum class RowConversion {
    Copy,       // same bytes: 1, 8, 24 bits, 16-bit 555/565, 32-bit with alpha in the top byte
    CopyOpaque, // 32-bit with an unused top byte: copy, then set it to 0xFF
    Expand2,    // 2-bit indices to one byte each
    Expand4,    // 4-bit indices to one byte each
    Lookup,     // 1, 4 or 8-bit indices to their 32-bit colours
    Bgr24To32,  // 24-bit colour to 32 bits
    Masks16,    // 16-bit pixels with masks to 32-bit
    Masks32,    // 32-bit pixels with other masks
    Linear64,   // 16-bit B, G, R, A in linear light (s2.13 fixed point) to 8-bit sRGB and alpha
    Decoder,    // no rows as such: run-length or Huffman data
};
enum class Coding { Rows, Rle8, Rle4, Rle24, Huffman1D };
struct DibPlan {
    RowConversion conversion = RowConversion::Copy;
    BitFieldConverter masks;
    Coding coding = Coding::Rows;
    bool pixelAlpha = false;   // the pixels carry alpha of their own
};
} // namespace detail

// A header and its colour table, read and checked against the options.
struct DibInfo {
    detail::DibHeader header;
    std::vector<uint32_t> palette;        // 0xFFRRGGBB per pixel index (1 to 8 bits), padded with black
    std::vector<uint16_t> paletteIndices; // the table as stored, with ColourTable::PaletteIndices
    uint64_t infoBytes = 0;               // header, masks and colour table as stored
    int width = 0, height = 0;            // height positive whatever the row order
    PixelFormat format = PixelFormat::Empty;
    unsigned outBits = 0;
    detail::DibPlan plan;
};

// Reads the header at `offset` and the colour table after it. The table
// holds the header's count of entries (all 2^bits when 0), at most 256, and
// stops at `tableLimit` when that lies past the header (a file's pixel data
// may begin before the count says; a record's header block may end there).
// Errors: Truncated, ReadError, Malformed (unknown header size or depth,
// planes other than 1, negative width, top-down run-length or Huffman
// data), Unsupported (embedded JPEG/PNG, which the decoders here leave to
// their callers; CMYK).
Result<DibInfo> readDibInfo(ByteSource& src, uint64_t offset, uint64_t tableLimit, const DibOptions& options);

// Decodes the pixels stored at `offset` of `src` for a header read with the
// same options. A 0-size picture comes out Empty. Errors: TooLarge (see
// SizeLimits.h; for anything but a file's own rules also measured against
// the size of `src`, the file or record the pixels come from), checked
// before anything is allocated; ReadError; OutOfMemory.
Result<DecodedBitmap> decodeDibPixels(const DibInfo& info, ByteSource& src, uint64_t offset,
                                      const DibOptions& options);

// Header block (header, masks, colour table) and pixel bytes held apart,
// as metafile records keep them.
Result<DecodedBitmap> decodeDib(ByteSource& header, ByteSource& pixels, const DibOptions& options);

} // namespace kelpora::codec
