#include "codecs/ByteWindow.h"
#include "codecs/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace kelpora::codec::detail {

namespace {

struct Bgr {
    uint8_t b, g, r;
};

// Writes pixels of type Pixel in the file's order, bottom row first, and
// fills every pixel the data skips with `gap` and every padding byte with 0,
// so the output needs no clearing beforehand. On zeroed memory with a gap of
// zero bytes nothing needs filling at all.
template<class Pixel>
class RowWriter {
public:
    RowWriter(const RowTarget& t, Pixel gap, bool gapIsZero)
        : pixels_(t.pixels), stride_(t.stride), width_(t.width), height_(t.height), gap_(gap),
          fillGaps_(!(t.zeroed && gapIsZero)) {}

    // Pixels from x on in row y; `pixel(i)` gives the i-th. Clipped at the
    // row's end: the runs never wrap to the next row.
    template<class PixelAt>
    void put(int64_t x, int64_t y, int64_t n, PixelAt pixel)
    {
        if (y >= height_ || x >= width_)
            return;
        const int64_t count = std::min<int64_t>(n, width_ - x);
        fillTo(y, x);
        Pixel* row = rowAt(y) + x;
        for (int64_t i = 0; i < count; ++i)
            row[i] = pixel(i);
        filledX_ = x + count;
    }

    // A run of one value.
    void fill(int64_t x, int64_t y, int64_t n, Pixel value)
    {
        if (y >= height_ || x >= width_)
            return;
        const int64_t count = std::min<int64_t>(n, width_ - x);
        fillTo(y, x);
        std::fill_n(rowAt(y) + x, count, value);
        filledX_ = x + count;
    }

    void finish() { fillTo(height_, 0); }

private:
    Pixel* rowAt(int64_t y)
    {
        return reinterpret_cast<Pixel*>(pixels_ + static_cast<size_t>(height_ - 1 - y) * stride_);
    }
    void fillTo(int64_t y, int64_t x)
    {
        if (!fillGaps_)
            return;
        while (filledY_ < y && filledY_ < height_) {
            Pixel* row = rowAt(filledY_);
            std::fill(row + filledX_, row + width_, gap_);
            const size_t used = static_cast<size_t>(width_) * sizeof(Pixel);
            std::memset(reinterpret_cast<uint8_t*>(row) + used, 0, stride_ - used);
            ++filledY_;
            filledX_ = 0;
        }
        if (filledY_ == y && y < height_ && x > filledX_) {
            std::fill(rowAt(y) + filledX_, rowAt(y) + x, gap_);
            filledX_ = x;
        }
    }

    uint8_t* pixels_;
    size_t stride_;
    int64_t width_, height_;
    Pixel gap_;
    bool fillGaps_;
    int64_t filledY_ = 0, filledX_ = 0;
};

// `colour(bytes)` turns a stored pixel (an index byte, or 3 bytes B, G, R
// for Rle24) into an output pixel; for Rle4 it gets one 4-bit index.
template<RunCoding coding, class Pixel, class Colour>
bool decode(ByteSource& src, uint64_t offset, const RowTarget& target, Pixel gap, bool gapIsZero, Colour colour)
{
    ByteWindow in(src, offset);
    RowWriter<Pixel> out(target, gap, gapIsZero);
    const int64_t width = target.width, height = target.height;
    int64_t x = 0, y = 0;
    // Positions beyond the image are kept at the edge: nothing lands there,
    // and the counters cannot grow without bound on a long hostile stream.
    auto advance = [&](int64_t dx, int64_t dy) {
        x = std::min<int64_t>(x + dx, width);
        y = std::min<int64_t>(y + dy, height);
    };
    constexpr bool fourBit = coding == RunCoding::Rle4, triple = coding == RunCoding::Rle24;
    while (y < height) {
        if (in.ensure(2) < 2)
            break;
        const uint8_t count = in.p[0], value = in.p[1];
        if (count > 0) {
            if constexpr (triple) {
                if (in.ensure(4) < 4)
                    break;
                out.fill(x, y, count, colour(in.p + 1));
                in.p += 4;
            } else if (fourBit && (value >> 4) != (value & 0x0F)) {
                const uint8_t hi = value >> 4, lo = value & 0x0F;
                const Pixel a = colour(&hi), b = colour(&lo);
                out.put(x, y, count, [&](int64_t i) { return (i & 1) ? b : a; });
                in.p += 2;
            } else {
                const uint8_t index = fourBit ? value & 0x0F : value;
                out.fill(x, y, count, colour(&index));
                in.p += 2;
            }
            advance(count, 0);
            continue;
        }
        in.p += 2;
        if (value == 0) { // end of line
            x = 0;
            advance(0, 1);
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta: move right and up
            if (in.ensure(2) < 2)
                break;
            advance(in.p[0], in.p[1]);
            in.p += 2;
        } else { // absolute run of `value` pixels, padded to a 16-bit boundary
            const size_t n = value;
            const size_t bytes = fourBit ? (n + 1) / 2 : triple ? 3 * n : n;
            const size_t padded = bytes + (bytes & 1);
            const size_t got = in.ensure(padded);
            const uint8_t* literal = in.p;
            const size_t pixelsRead = fourBit ? std::min(n, std::min(got, bytes) * 2)
                                     : triple ? std::min(got, bytes) / 3
                                              : std::min(got, bytes);
            if constexpr (fourBit)
                out.put(x, y, static_cast<int64_t>(pixelsRead), [&](int64_t i) {
                    const uint8_t b = literal[i / 2];
                    const uint8_t index = (i & 1) ? (b & 0x0F) : (b >> 4);
                    return colour(&index);
                });
            else
                out.put(x, y, static_cast<int64_t>(pixelsRead),
                        [&](int64_t i) { return colour(literal + (triple ? 3 * i : i)); });
            advance(static_cast<int64_t>(pixelsRead), 0);
            in.p += got;
            if (got < padded)
                break;
        }
    }
    out.finish();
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
