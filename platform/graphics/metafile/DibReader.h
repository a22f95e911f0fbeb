#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelpora::mf {

// What a record's usage field says the colour table holds. Other values
// (DIB_PAL_INDICES among them) are read as colours.
enum DibUsage : uint32_t {
    DibRgbColors = 0, // colours
    DibPalColors = 1, // 16-bit indices into the selected logical palette
};

// Largest bitmap a record may carry, in pixels; beyond it the record is skipped.
constexpr int64_t MaxDibPixels = 16 * 1024 * 1024;

// Bytes taken by the info header, colour masks and colour table at the start of
// a packed device-independent bitmap, or 0 when the header is not one this
// player draws or its colour table runs past the n bytes.
size_t dibInfoSize(const uint8_t* p, size_t n, uint32_t usage = DibRgbColors);

// Decodes a device-independent bitmap held as info (header + table) and bits,
// as GDI draws it into a blit's destination: pixels that the bits do not give
// (short data, run-length gaps) are transparent, so the destination shows.
// Returns a null image for a header that is refused, a colour table that runs
// past the info, a picture of more than MaxDibPixels or a side of more than
// 65535. The result is Format_ARGB32; the
// alpha of 32-bit pixels is kept only when keepAlpha is set, else pixels are
// opaque.
// With DibPalColors the table's indices pick colours of palette (the logical
// palette selected where the bitmap is drawn).
QImage decodeDib(const uint8_t* info, size_t infoLen, const uint8_t* bits, size_t bitsLen, bool keepAlpha,
                 uint32_t usage = DibRgbColors, std::span<const uint32_t> palette = {});

} // namespace kelpora::mf
