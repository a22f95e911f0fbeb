#pragma once
// Little-endian fields written into and read back from byte buffers, for the
// files that tests, benchmarks and fuzz seed generators make.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testbuild {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void patch16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void patch32(Bytes& b, size_t at, uint32_t v)
{
    patch16(b, at, v & 0xFFFF);
    patch16(b, at + 2, v >> 16);
}
inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) { return uint32_t(get16(p)) | (uint32_t(get16(p + 2)) << 16); }

inline uint32_t floatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

} // namespace testbuild
