// Modified Huffman coding, the one-dimensional fax code: each row is white
// and black runs in turn, starting with white (a row that starts black
// starts with a white run of 0). A run is zero or more make-up codes (a
// multiple of 64) and one terminating code (0 to 63). EOL, eleven zeros and
// a one, may stand before every row, after any number of fill zeros.
#include "codecs/ByteWindow.h"
#include "codecs/PixelRows.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelpora::codec::detail {

namespace {

struct Code {
    const char* bits;
    uint16_t run;
};

// Terminating codes, run lengths 0 to 63 in order.
constexpr const char* kWhiteTerminating[64] = {
    "00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111",
    "10011", "10100", "00111", "01000", "001000", "000011", "110100", "110101",
    "101010", "101011", "0100111", "0001100", "0001000", "0010111", "0000011", "0000100",
    "0101000", "0101011", "0010011", "0100100", "0011000", "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100",
};
constexpr const char* kBlackTerminating[64] = {
    "0000110111", "010", "11", "10", "011", "0011", "0010", "00011",
    "000101", "000100", "0000100", "0000101", "0000111", "00000100", "00000111", "000011000",
    "0000010111", "0000011000", "0000001000", "00001100111", "00001101000", "00001101100", "00000110111",
    "00000101000", "00000010111", "00000011000", "000011001010", "000011001011", "000011001100",
    "000011001101", "000001101000", "000001101001", "000001101010", "000001101011", "000011010010",
    "000011010011", "000011010100", "000011010101", "000011010110", "000011010111", "000001101100",
    "000001101101", "000011011010", "000011011011", "000001010100", "000001010101", "000001010110",
    "000001010111", "000001100100", "000001100101", "000001010010", "000001010011", "000000100100",
    "000000110111", "000000111000", "000000100111", "000000101000", "000001011000", "000001011001",
    "000000101011", "000000101100", "000001011010", "000001100110", "000001100111",
};
// Make-up codes, 64 to 1728 in steps of 64.
constexpr const char* kWhiteMakeUp[27] = {
    "11011", "10010", "010111", "0110111", "00110110", "00110111", "01100100", "01100101", "01101000",
    "01100111", "011001100", "011001101", "011010010", "011010011", "011010100", "011010101", "011010110",
    "011010111", "011011000", "011011001", "011011010", "011011011", "010011000", "010011001", "010011010",
    "011000", "010011011",
};
constexpr const char* kBlackMakeUp[27] = {
    "0000001111", "000011001000", "000011001001", "000001011011", "000000110011", "000000110100",
    "000000110101", "0000001101100", "0000001101101", "0000001001010", "0000001001011", "0000001001100",
    "0000001001101", "0000001110010", "0000001110011", "0000001110100", "0000001110101", "0000001110110",
    "0000001110111", "0000001010010", "0000001010011", "0000001010100", "0000001010101", "0000001011010",
    "0000001011011", "0000001100100", "0000001100101",
};
// Make-up codes both colours share, 1792 to 2560 in steps of 64.
constexpr const char* kSharedMakeUp[13] = {
    "00000001000", "00000001100", "00000001101", "000000010010", "000000010011", "000000010100",
    "000000010101", "000000010110", "000000010111", "000000011100", "000000011101", "000000011110",
    "000000011111",
};
constexpr const char* kEol = "000000000001";

constexpr unsigned kPeekBits = 13; // the longest code

enum class Kind : uint8_t { Invalid, Terminating, MakeUp, Eol, Fill };
struct Entry {
    uint16_t run = 0;
    uint8_t length = 0;
    Kind kind = Kind::Invalid;
};
using Table = std::array<Entry, 1u << kPeekBits>;

void add(Table& t, const char* bits, Kind kind, uint16_t run)
{
    const unsigned length = static_cast<unsigned>(std::strlen(bits));
    unsigned value = 0;
    for (unsigned i = 0; i < length; ++i)
        value = value << 1 | unsigned(bits[i] == '1');
    const unsigned first = value << (kPeekBits - length), count = 1u << (kPeekBits - length);
    for (unsigned i = 0; i < count; ++i)
        t[first + i] = Entry{run, static_cast<uint8_t>(length), kind};
}

// Every 13-bit window of the stream to the code it starts with.
Table makeTable(const char* const* terminating, const char* const* makeUp)
{
    Table t{};
    for (uint16_t i = 0; i < 64; ++i)
        add(t, terminating[i], Kind::Terminating, i);
    for (uint16_t i = 0; i < 27; ++i)
        add(t, makeUp[i], Kind::MakeUp, static_cast<uint16_t>(64 * (i + 1)));
    for (uint16_t i = 0; i < 13; ++i)
        add(t, kSharedMakeUp[i], Kind::MakeUp, static_cast<uint16_t>(1792 + 64 * i));
    add(t, kEol, Kind::Eol, 0);
    // Twelve zeros or more: fill before an EOL; one zero at a time.
    t[0] = Entry{0, 1, Kind::Fill};
    t[1] = Entry{0, 1, Kind::Fill};
    return t;
}

const Table& tableFor(bool black)
{
    static const Table white = makeTable(kWhiteTerminating, kWhiteMakeUp);
    static const Table blackTable = makeTable(kBlackTerminating, kBlackMakeUp);
    return black ? blackTable : white;
}

// Bits most significant first, read through the byte window.
class BitReader {
public:
    explicit BitReader(ByteWindow& in) : in_(in) {}
    // The next kPeekBits bits, zeros past the end of the data.
    unsigned peek()
    {
        while (count_ <= 56 && in_.ensure(1) == 1) {
            acc_ |= uint64_t(*in_.p++) << (56 - count_);
            count_ += 8;
        }
        return static_cast<unsigned>(acc_ >> (64 - kPeekBits));
    }
    unsigned count() const { return count_; }
    void skip(unsigned n)
    {
        acc_ <<= n;
        count_ -= n;
    }

private:
    ByteWindow& in_;
    uint64_t acc_ = 0;
    unsigned count_ = 0;
};

void setBits(uint8_t* row, int64_t from, int64_t n)
{
    for (int64_t x = from; x < from + n; ++x)
        row[x >> 3] |= uint8_t(0x80u >> (x & 7));
}

} // namespace

bool decodeHuffman1D(ByteSource& src, uint64_t offset, const RowTarget& out, const PixelOutput& pixel)
{
    const bool bits = pixel.kind == PixelOutput::Kind::Index;
    const uint32_t colours[2] = {pixel.palette ? pixel.palette[0] : 0, pixel.palette ? pixel.palette[1] : 0};
    // Everything starts as the gap (index 0, all zero bits for Mono1); the
    // runs then paint over it.
    if (bits) {
        if (!out.zeroed)
            std::memset(out.pixels, 0, out.stride * static_cast<size_t>(out.height));
    } else if (!(out.zeroed && pixel.gap == 0)) {
        for (int y = 0; y < out.height; ++y) {
            uint8_t* row = out.pixels + static_cast<size_t>(y) * out.stride;
            std::fill_n(reinterpret_cast<uint32_t*>(row), out.width, pixel.gap);
            std::memset(row + 4 * static_cast<size_t>(out.width), 0, out.stride - 4 * static_cast<size_t>(out.width));
        }
    }

    ByteWindow in(src, offset);
    BitReader reader(in);
    const int64_t width = out.width;
    int64_t x = 0, y = 0, pending = 0;
    bool black = false;
    auto nextRow = [&] {
        ++y;
        x = 0;
        pending = 0;
        black = false;
    };
    // Every step takes at least one bit, so a long stream of nonsense ends
    // with its data.
    while (y < out.height) {
        const unsigned window = reader.peek();
        const Entry e = tableFor(black)[window];
        if (e.kind == Kind::Invalid || e.length > reader.count())
            break; // a broken code, or the data ends inside one: the rest stays colour 0
        reader.skip(e.length);
        switch (e.kind) {
        case Kind::Fill:
        case Kind::Invalid:
            break;
        case Kind::Eol:
            if (x > 0 || pending > 0)
                nextRow(); // a row cut short: the rest of it stays colour 0
            break;
        case Kind::MakeUp:
            pending = std::min<int64_t>(pending + e.run, width);
            break;
        case Kind::Terminating: {
            const int64_t n = std::min<int64_t>(pending + e.run, width - x);
            uint8_t* row = out.pixels + static_cast<size_t>(out.height - 1 - y) * out.stride;
            if (bits) {
                if (black)
                    setBits(row, x, n);
            } else {
                std::fill_n(reinterpret_cast<uint32_t*>(row) + x, n, colours[black]);
            }
            x += n;
            pending = 0;
            black = !black;
            if (x >= width)
                nextRow();
            break;
        }
        }
    }
    return !in.failed();
}

} // namespace kelpora::codec::detail
