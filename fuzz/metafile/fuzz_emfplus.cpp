// EMF+ records, as the fuzzer mutates them, put into the comment records of
// a valid enhanced metafile and played. The first byte chooses how: each
// record in a comment of its own (as its size field says), all of them in
// one comment, cut into comments without regard to the records, or each in
// its own comment behind a GDI drawing that a broken EMF+ part falls back on.
#include "EmfPlusFiles.h"
#include "FuzzPlay.h"
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    using namespace testbuild;
    const int mode = data[0] & 3;
    const Bytes records(data + 1, data + size);
    Emf file;
    if (mode == 3)
        file.solidBrush(1, rgb(0, 0, 255)).select(1).rectangle(0, 0, 50, 50);
    auto comment = [&](size_t at, size_t n) {
        Bytes body;
        put32(body, uint32_t(n + 4));
        put32(body, 0x2B464D45);
        body.insert(body.end(), records.begin() + long(at), records.begin() + long(at + n));
        file.raw(70, body);
    };
    for (size_t at = 0; at < records.size();) {
        size_t n = records.size() - at;
        if (mode == 0 || mode == 3) {
            const size_t declared = n >= 8 ? get32(records.data() + at + 4) : n;
            n = std::clamp<size_t>(declared, 1, n);
        } else if (mode == 2) {
            n = std::min<size_t>(n, 64);
        }
        comment(at, n);
        at += n;
    }
    const Bytes bytes = file.bytes();
    fuzzPlay(bytes.data(), bytes.size());
    return 0;
}
