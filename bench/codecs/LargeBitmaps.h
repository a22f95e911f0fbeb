#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace benchfiles {

struct LargeBitmap {
    std::string name;
    std::filesystem::path path;
    size_t decodedBytes;  // what a decoder keeping the file's depth produces
    uint64_t pixelOffset; // where the pixel data starts in the file
    uint32_t compression; // as the header says (OS/2 headers: 4 is 24-bit run-length)
    unsigned bits;
};

inline constexpr int kWidth = 8000, kHeight = 6000;

// Writes the 8000 x 6000 test bitmaps into `dir` (once; existing files are
// kept) and lists them: every depth, bit-fields, and run-length data.
std::vector<LargeBitmap> makeLargeBitmaps(const std::filesystem::path& dir);

// Fresh memory of `bytes`, either from malloc or 2 MiB-aligned and advised
// for huge pages: the floors' own, independent of the decoder's.
class FreshBuffer {
public:
    FreshBuffer(size_t bytes, bool hugePages);
    ~FreshBuffer();
    FreshBuffer(const FreshBuffer&) = delete;
    FreshBuffer& operator=(const FreshBuffer&) = delete;
    uint8_t* data = nullptr;

private:
    bool huge_;
    uint8_t* raw_ = nullptr;
    size_t mapped_ = 0;
};

// The floor of a decoder: reads the file's pixel data into a fresh buffer
// of the decoded size in place, in one pass. Data larger than the buffer
// (64-bit pixels) wraps round; a buffer larger than the data (expanded
// depths) has its rest written with memset. Every input byte is read once,
// every output byte written at least once. False on a short read.
bool readPixelsIntoFreshMemory(const LargeBitmap& f, bool hugePages);

// A run of one value in the decoded rows of a run-length file: where it
// starts (bytes from the top-left), its length in pixels, and the pixel
// (an index, or B | G << 8 | R << 16 for 24-bit runs).
struct Run {
    size_t at;
    uint32_t pixels;
    uint32_t value;
};

// The runs of a run-length bitmap written by makeLargeBitmaps, in file
// order, with the output's bytes per pixel and row stride.
std::vector<Run> runsOf(const LargeBitmap& f, unsigned& bytesPerPixel, size_t& stride);

} // namespace benchfiles
