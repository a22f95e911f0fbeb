#include "codecs/ByteWindow.h"
#include "codecs/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace kelpora::codec::detail {

namespace {

struct Bgr {
    uint8_t b, g, r;
};

// Writes pixels of type Pixel in the file's order, bottom row first. The
// pixels the data skips must read as `gap`: fresh zero memory already does
// when the gap is zero bytes; anything else is filled with the gap (and the
// row padding with 0) before the runs are written over it, which for the
// small buffers that are not fresh memory costs less than keeping track
// of what was skipped.
template<class Pixel>
class RowWriter {
public:
    RowWriter(const RowTarget& t, Pixel gap, bool gapIsZero)
        : pixels_(t.pixels), stride_(t.stride), width_(t.width), height_(t.height)
    {
        if (t.zeroed && gapIsZero)
            return;
        const size_t used = static_cast<size_t>(width_) * sizeof(Pixel);
        for (int64_t y = 0; y < height_; ++y) {
            uint8_t* row = pixels_ + static_cast<size_t>(y) * stride_;
            std::fill_n(reinterpret_cast<Pixel*>(row), width_, gap);
            std::memset(row + used, 0, stride_ - used);
        }
    }

    // Row y, counted from the bottom; null past the top.
    Pixel* row(int64_t y) const
    {
        return y < height_ ? reinterpret_cast<Pixel*>(pixels_ + static_cast<size_t>(height_ - 1 - y) * stride_)
                           : nullptr;
    }
    int64_t width() const { return width_; }

private:
    uint8_t* pixels_;
    size_t stride_;
    int64_t width_, height_;
};

// `colour(bytes)` turns a stored pixel (an index byte, or 3 bytes B, G, R
// for Rle24) into an output pixel; for Rle4 it gets one 4-bit index.
// One value n times. Runs are short (at most 255 pixels, a few dozen in a
// typical file): bytes go out 16 at a time with the last store overlapping
// the one before, never past the run, since a call to memset, or the string
// store compilers put in its place, costs more to start than the run takes.
template<class Pixel>
inline void fillRun(Pixel* at, int64_t n, Pixel value)
{
    if constexpr (sizeof(Pixel) == 1) {
        const uint64_t eight = 0x0101010101010101ull * value;
        const uint64_t sixteen[2] = {eight, eight};
        uint8_t* p = at;
        uint8_t* const end = at + n;
        if (n >= 16) {
            for (; end - p > 16; p += 16)
                std::memcpy(p, sixteen, 16);
            std::memcpy(end - 16, sixteen, 16);
        } else if (n >= 8) {
            std::memcpy(p, &eight, 8);
            std::memcpy(end - 8, &eight, 8);
        } else if (n >= 4) {
            std::memcpy(p, &eight, 4);
            std::memcpy(end - 4, &eight, 4);
        } else {
            for (; p < end; ++p)
                *p = value;
        }
    } else {
        std::fill_n(at, n, value);
    }
}

template<RunCoding coding, class Pixel, class Colour>
bool decode(ByteSource& src, uint64_t offset, const RowTarget& target, Pixel gap, bool gapIsZero, Colour colour)
{
    ByteWindow in(src, offset);
    const RowWriter<Pixel> out(target, gap, gapIsZero);
    const int64_t width = target.width, height = target.height;
    // Positions beyond the image are kept at the edge: nothing lands there,
    // and the counters cannot grow without bound on a long hostile stream.
    int64_t x = 0, y = 0;
    Pixel* row = out.row(0);
    auto moveTo = [&](int64_t nx, int64_t ny) {
        x = std::min(nx, width);
        if (ny != y) {
            y = std::min(ny, height);
            row = out.row(y);
        }
    };
    // Writes n pixels from x on, cut at the row's end: runs never wrap.
    auto room = [&](int64_t n) { return std::min(n, width - x); };
    constexpr bool fourBit = coding == RunCoding::Rle4, triple = coding == RunCoding::Rle24;
    while (row) {
        if (in.ensure(2) < 2)
            break;
        const uint8_t count = in.p[0], value = in.p[1];
        if (count > 0) {
            const int64_t n = room(count);
            if constexpr (triple) {
                if (in.ensure(4) < 4)
                    break;
                std::fill_n(row + x, n, colour(in.p + 1));
                in.p += 4;
            } else if (fourBit && (value >> 4) != (value & 0x0F)) {
                const uint8_t hi = value >> 4, lo = value & 0x0F;
                const Pixel a = colour(&hi), b = colour(&lo);
                for (int64_t i = 0; i < n; ++i)
                    row[x + i] = (i & 1) ? b : a;
                in.p += 2;
            } else {
                const uint8_t index = fourBit ? value & 0x0F : value;
                fillRun(row + x, n, colour(&index));
                in.p += 2;
            }
            x = std::min<int64_t>(x + count, width);
            continue;
        }
        in.p += 2;
        if (value == 0) { // end of line
            moveTo(0, y + 1);
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta: move right and up
            if (in.ensure(2) < 2)
                break;
            moveTo(x + in.p[0], y + in.p[1]);
            in.p += 2;
        } else { // absolute run of `value` pixels, padded to a 16-bit boundary
            const size_t pixels = value;
            const size_t bytes = fourBit ? (pixels + 1) / 2 : triple ? 3 * pixels : pixels;
            const size_t padded = bytes + (bytes & 1);
            const size_t got = in.ensure(padded);
            const uint8_t* literal = in.p;
            const size_t given = fourBit ? std::min(pixels, std::min(got, bytes) * 2)
                               : triple  ? std::min(got, bytes) / 3
                                         : std::min(got, bytes);
            const int64_t n = room(static_cast<int64_t>(given));
            for (int64_t i = 0; i < n; ++i) {
                if constexpr (fourBit) {
                    const uint8_t index = (i & 1) ? (literal[i / 2] & 0x0F) : (literal[i / 2] >> 4);
                    row[x + i] = colour(&index);
                } else {
                    row[x + i] = colour(literal + (triple ? 3 * i : i));
                }
            }
            x = std::min<int64_t>(x + static_cast<int64_t>(given), width);
            in.p += got;
            if (got < padded)
                break;
        }
    }
    return !in.failed();
}

} // namespace

bool decodeRunLength(ByteSource& src, uint64_t offset, RunCoding coding, const RowTarget& out,
                     const PixelOutput& pixel)
{
    auto index = [](const uint8_t* i) { return *i; };
    auto colourOf = [palette = pixel.palette](const uint8_t* i) { return palette[*i]; };
    auto bgr = [](const uint8_t* c) { return Bgr{c[0], c[1], c[2]}; };
    auto bgr32 = [](const uint8_t* c) { return 0xFF000000u | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0]; };
    const bool colour32 = pixel.kind == PixelOutput::Kind::Colour32;
    const uint32_t gap = pixel.gap;
    switch (coding) {
    case RunCoding::Rle8:
        return colour32 ? decode<RunCoding::Rle8, uint32_t>(src, offset, out, gap, gap == 0, colourOf)
                        : decode<RunCoding::Rle8, uint8_t>(src, offset, out, 0, true, index);
    case RunCoding::Rle4:
        return colour32 ? decode<RunCoding::Rle4, uint32_t>(src, offset, out, gap, gap == 0, colourOf)
                        : decode<RunCoding::Rle4, uint8_t>(src, offset, out, 0, true, index);
    case RunCoding::Rle24:
        return colour32 ? decode<RunCoding::Rle24, uint32_t>(src, offset, out, gap, gap == 0, bgr32)
                        : decode<RunCoding::Rle24, Bgr>(src, offset, out, Bgr{0, 0, 0}, true, bgr);
    }
    return false;
}

} // namespace kelpora::codec::detail
