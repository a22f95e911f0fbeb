#pragma once
#include <cstddef>
#include <cstdint>

namespace kelpora::codec {

// Memory for decoded pixels. Buffers of kLargePixelBuffer bytes or more are
// fresh anonymous mappings, 2 MiB-aligned and advised for transparent huge
// pages: fewer page faults and TLB misses while a large picture is written
// and drawn, and every byte reads zero until written, so rows a short file
// never fills cost no memory until something reads them. Smaller buffers
// come from malloc and hold whatever was there before.
inline constexpr size_t kLargePixelBuffer = size_t(2) << 20;

struct PixelAllocation {
    uint8_t* data = nullptr; // null when out of memory
    bool zeroed = false;     // every byte is 0 until written
};

// At least `bytes` bytes (one when 0), aligned to 16 bytes or more.
PixelAllocation allocatePixelMemory(size_t bytes);

// Frees what allocatePixelMemory gave, whichever way it was made; null is
// ignored. A plain function, so that holders outside the decoders (a QImage's
// cleanup, a unique_ptr's deleter) can take it.
void freePixelMemory(void* data);

} // namespace kelpora::codec
