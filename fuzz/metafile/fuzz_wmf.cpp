#include "FuzzPlay.h"
#include "MetafileFiles.h"
#include <vector>

// The placeable header's key and checksum are set here so that mutations
// reach the records instead of dying at the checksum.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> in(data, data + size);
    if (in.size() >= 22) {
        in[0] = 0xD7, in[1] = 0xCD, in[2] = 0xC6, in[3] = 0x9A;
        testbuild::patch16(in, 20, testbuild::placeableChecksum(in.data()));
    }
    fuzzPlay(in.data(), in.size());
    return 0;
}
