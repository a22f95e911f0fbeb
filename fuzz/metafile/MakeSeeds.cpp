// Writes the seed inputs of the metafile fuzzers: DIR/emf, DIR/wmf and
// DIR/emfplus (EMF+ records alone, behind the byte that says how the fuzzer
// wraps them).
#include "EmfPlusSamples.h"
#include "SampleMetafiles.h"
#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_metafile_seeds DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    auto write = [&](const std::string& folder, const std::string& name, const testbuild::Bytes& bytes) {
        std::filesystem::create_directories(dir / folder);
        std::ofstream(dir / folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    for (const auto& [name, bytes] : testbuild::sampleMetafiles())
        write(name.ends_with(".wmf") ? "wmf" : "emf", name, bytes);
    for (const auto& [name, bytes] : testbuild::sampleEmfPlusFiles()) {
        write("emf", name, bytes);
        const testbuild::Bytes records = testbuild::emfPlusRecordsOf(bytes);
        for (uint8_t mode = 0; mode < 4; ++mode) {
            testbuild::Bytes seed{mode};
            seed.insert(seed.end(), records.begin(), records.end());
            write("emfplus", std::to_string(mode) + "-" + name, seed);
        }
    }
    return 0;
}
