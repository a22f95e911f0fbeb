#include "LargeBitmaps.h"
#include "BitmapFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

namespace benchfiles {

namespace {

using testbuild::Bytes;
using testbuild::put16;
using testbuild::put32;

struct Layout {
    uint16_t bits;
    uint32_t compression;
    uint32_t headerSize;
    bool topDown;
    std::vector<uint32_t> masks; // after a 40-byte header, or inside a longer one
};

Bytes headerFor(const Layout& l, uint32_t dataBytes)
{
    testbuild::BmpShape s;
    s.width = kWidth;
    s.height = l.topDown ? -kHeight : kHeight;
    s.bits = l.bits;
    s.compression = l.compression;
    s.headerSize = l.headerSize;
    s.masks = l.masks;
    s.sizeImage = dataBytes;
    if (l.bits <= 8)
        for (uint32_t i = 0; i < (1u << l.bits); ++i)
            s.palette.push_back((i * 0x01030507u) & 0xFFFFFF);
    return testbuild::bmpHeaders(s, dataBytes);
}

// A photo-like pattern: smooth bands with runs of 8 to 40 equal pixels.
uint32_t sample(int x, int y) { return uint32_t(x / (8 + y % 33) + y / 16) * 2654435761u >> 8; }

// A 64-bit pixel: four s2.13 channels, colour in linear light.
void put64(Bytes& row, uint32_t v)
{
    for (int c = 0; c < 3; ++c)
        put16(row, ((v >> (8 * c)) & 0xFF) * 8192 / 255);
    put16(row, 8192 - (v >> 24) % 512);
}

Bytes rawRow(const Layout& l, int y)
{
    Bytes row;
    const size_t bytes = (size_t(kWidth) * l.bits + 31) / 32 * 4;
    row.reserve(bytes);
    if (l.bits < 8) {
        row.assign(bytes, 0);
        for (int x = 0; x < kWidth; ++x) {
            const size_t bit = size_t(x) * l.bits;
            row[bit / 8] |= uint8_t((sample(x, y) & ((1u << l.bits) - 1)) << (8 - l.bits - bit % 8));
        }
        return row;
    }
    for (int x = 0; x < kWidth; ++x) {
        if (l.bits == 64) {
            put64(row, sample(x, y));
            continue;
        }
        for (unsigned i = 0; i < l.bits / 8u; ++i)
            row.push_back(uint8_t(sample(x, y) >> (8 * i)));
    }
    row.resize(bytes, 0);
    return row;
}

// Run-length data: 4-bit, 8-bit, or 24-bit (a count, then B, G, R).
Bytes runLengthData(unsigned bits)
{
    const uint32_t mask = bits == 4 ? 0xF : bits == 8 ? 0xFF : 0xFFFFFF;
    Bytes out;
    for (int y = 0; y < kHeight; ++y) {
        int x = 0;
        while (x < kWidth) {
            const uint32_t v = sample(x, y) & mask;
            int n = 1;
            while (x + n < kWidth && n < 255 && (sample(x + n, y) & mask) == v)
                ++n;
            out.push_back(uint8_t(n));
            if (bits == 24) {
                out.push_back(uint8_t(v));
                out.push_back(uint8_t(v >> 8));
                out.push_back(uint8_t(v >> 16));
            } else {
                out.push_back(uint8_t(bits == 4 ? (v << 4 | v) : v));
            }
            x += n;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

void writeBitmap(const std::filesystem::path& p, const Layout& l)
{
    std::ofstream f(p, std::ios::binary);
    if (l.compression == 1 || l.compression == 2 || (l.compression == 4 && l.headerSize == 64)) {
        const Bytes data = runLengthData(l.bits);
        const Bytes head = headerFor(l, uint32_t(data.size()));
        f.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        return;
    }
    const size_t rowBytes = (size_t(kWidth) * l.bits + 31) / 32 * 4;
    const Bytes head = headerFor(l, uint32_t(rowBytes * kHeight));
    f.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    for (int y = 0; y < kHeight; ++y) {
        const Bytes row = rawRow(l, y);
        f.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
}

size_t decodedBytes(unsigned outBits) { return (size_t(kWidth) * outBits + 31) / 32 * 4 * kHeight; }

} // namespace

std::vector<LargeBitmap> makeLargeBitmaps(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir);
    struct Shape {
        const char* name;
        Layout layout;
        unsigned outBits;
    };
    const std::vector<Shape> shapes = {
        {"mono", {1, 0, 40, false, {}}, 1},
        {"pal2", {2, 0, 40, false, {}}, 8},
        {"pal4", {4, 0, 40, false, {}}, 8},
        {"pal8", {8, 0, 40, false, {}}, 8},
        {"rgb16", {16, 0, 40, false, {}}, 16},
        {"rgb16-565", {16, 3, 40, false, {0xF800, 0x07E0, 0x001F}}, 16},
        {"rgb24", {24, 0, 40, false, {}}, 24},
        {"rgb24-topdown", {24, 0, 40, true, {}}, 24},
        {"rgb32", {32, 0, 40, false, {}}, 32},
        {"rgb32-bitfields", {32, 3, 40, false, {0xFF0000, 0xFF00, 0xFF}}, 32},
        {"argb32-v5", {32, 3, 124, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, 32},
        {"rgb32-101010", {32, 3, 40, false, {0x3FF00000, 0x000FFC00, 0x000003FF}}, 32},
        {"rgba64", {64, 0, 40, false, {}}, 32},
        {"rle4", {4, 2, 40, false, {}}, 8},
        {"rle8", {8, 1, 40, false, {}}, 8},
        {"rle24", {24, 4, 64, false, {}}, 24},
    };
    std::vector<LargeBitmap> out;
    for (const auto& s : shapes) {
        const auto p = dir / (std::string(s.name) + ".bmp");
        if (!std::filesystem::exists(p))
            writeBitmap(p, s.layout);
        const uint32_t tableBytes = s.layout.bits <= 8 ? 4u << s.layout.bits : 0;
        const uint32_t maskBytes = s.layout.headerSize == 40 ? 4 * uint32_t(s.layout.masks.size()) : 0;
        out.push_back({s.name, p, decodedBytes(s.outBits), 14 + s.layout.headerSize + maskBytes + tableBytes,
                       s.layout.compression, s.layout.bits});
    }
    return out;
}

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

FreshBuffer::FreshBuffer(size_t bytes, bool hugePages) : huge_(hugePages)
{
    if (!huge_) {
        data = static_cast<uint8_t*>(std::malloc(bytes));
        return;
    }
    mapped_ = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    raw_ = static_cast<uint8_t*>(::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw_) + kHugePage - 1) / kHugePage * kHugePage);
    ::madvise(data, mapped_ - kHugePage, MADV_HUGEPAGE);
}

FreshBuffer::~FreshBuffer()
{
    if (huge_)
        ::munmap(raw_, mapped_);
    else
        std::free(data);
}

bool readPixelsIntoFreshMemory(const LargeBitmap& f, bool hugePages)
{
    const int fd = ::open(f.path.c_str(), O_RDONLY);
    const uint64_t size = uint64_t(::lseek(fd, 0, SEEK_END));
    FreshBuffer out(f.decodedBytes, hugePages);
    uint64_t at = f.pixelOffset;
    size_t pos = 0;
    constexpr size_t kChunk = size_t(4) << 20;
    bool ok = true;
    while (at < size && ok) {
        const size_t n = size_t(std::min<uint64_t>({kChunk, size - at, f.decodedBytes - pos}));
        ok = ::pread(fd, out.data + pos, n, off_t(at)) == ssize_t(n);
        at += n;
        pos = (pos + n) % f.decodedBytes;
    }
    const uint64_t dataBytes = size - f.pixelOffset;
    if (dataBytes < f.decodedBytes)
        std::memset(out.data + dataBytes, 0x55, f.decodedBytes - dataBytes);
    ::close(fd);
    volatile uint8_t sink = out.data[f.decodedBytes - 1];
    (void)sink;
    return ok;
}

std::vector<Run> runsOf(const LargeBitmap& f, unsigned& bytesPerPixel, size_t& stride)
{
    bytesPerPixel = f.bits == 24 ? 3 : 1;
    stride = (size_t(kWidth) * bytesPerPixel + 3) / 4 * 4;
    std::ifstream in(f.path, std::ios::binary);
    in.seekg(std::streamoff(f.pixelOffset));
    const Bytes data((std::istreambuf_iterator<char>(in)), {});
    std::vector<Run> runs;
    // The files hold only encoded runs and end-of-line, bottom row first.
    size_t i = 0, x = 0, y = 0;
    const size_t unit = f.bits == 24 ? 4 : 2;
    while (i + 1 < data.size()) {
        const uint8_t n = data[i];
        if (n == 0) {
            if (data[i + 1] == 1)
                break;
            x = 0;
            ++y;
            i += 2;
            continue;
        }
        uint32_t v = data[i + 1];
        if (f.bits == 24)
            v |= uint32_t(data[i + 2]) << 8 | uint32_t(data[i + 3]) << 16;
        else if (f.bits == 4)
            v &= 0xF;
        runs.push_back({(size_t(kHeight) - 1 - y) * stride + x * bytesPerPixel, n, v});
        x += n;
        i += unit;
    }
    return runs;
}

} // namespace benchfiles
