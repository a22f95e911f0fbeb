#include "codecs/PixelMemory.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace kelpora::codec {

namespace {

// Every buffer carries a small record just before its first byte, saying how
// it was made and, for a mapping, where the mapping starts and how long it
// is: what munmap needs back from a bare pointer.
struct Record {
    uint64_t kind;
    uint64_t mappedBytes;
    uint8_t* mappingStart;
    uint64_t reserved;
};
static_assert(sizeof(Record) == 32);

constexpr uint64_t kFromMalloc = 0x6B6C702D6D616C6Cull; // arbitrary tags, unlikely as stray bytes
constexpr uint64_t kMapped = 0x6B6C702D6D6D6170ull;
constexpr size_t kHugePage = size_t(2) << 20;

Record* recordOf(void* data) { return static_cast<Record*>(data) - 1; }

PixelAllocation fromMalloc(size_t bytes)
{
    auto* block = static_cast<uint8_t*>(std::malloc(sizeof(Record) + bytes));
    if (!block)
        return {};
    auto* r = reinterpret_cast<Record*>(block);
    *r = Record{kFromMalloc, 0, nullptr, 0};
    return {block + sizeof(Record), false};
}

// One small page for the record, then the pixels from a 2 MiB boundary on,
// rounded up to whole huge pages so that the last one can be huge too.
PixelAllocation fromMapping(size_t bytes)
{
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t body = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (body < bytes || body > SIZE_MAX - kHugePage - page)
        return {};
    const size_t reserve = page + body + kHugePage; // room to slide the body onto a boundary
    void* raw = ::mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return {};
    auto* start = static_cast<uint8_t*>(raw);
    const uintptr_t afterRecordPage = reinterpret_cast<uintptr_t>(start) + page;
    auto* pixels = reinterpret_cast<uint8_t*>((afterRecordPage + kHugePage - 1) / kHugePage * kHugePage);
    uint8_t* keepFrom = pixels - page;
    uint8_t* keepTo = pixels + body;
    if (keepFrom > start)
        ::munmap(start, static_cast<size_t>(keepFrom - start));
    if (start + reserve > keepTo)
        ::munmap(keepTo, static_cast<size_t>(start + reserve - keepTo));
    // Where huge pages are off or unavailable the advice changes nothing.
    ::madvise(pixels, body, MADV_HUGEPAGE);
    Record* r = recordOf(pixels);
    *r = Record{kMapped, static_cast<uint64_t>(keepTo - keepFrom), keepFrom, 0};
    return {pixels, true};
}

} // namespace

PixelAllocation allocatePixelMemory(size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    if (bytes >= kLargePixelBuffer)
        return fromMapping(bytes);
    if (bytes > SIZE_MAX - sizeof(Record))
        return {};
    return fromMalloc(bytes);
}

void freePixelMemory(void* data)
{
    if (!data)
        return;
    Record* r = recordOf(data);
    if (r->kind == kMapped)
        ::munmap(r->mappingStart, static_cast<size_t>(r->mappedBytes));
    else
        std::free(r);
}

} // namespace kelpora::codec
