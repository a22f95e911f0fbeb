// Large-bitmap decoding against honest floors measured in the same run:
//  floorA: the pixel data read straight into a fresh malloc'd buffer of
//          the decoded size, rows in place, in one pass;
//  floorB: the same into fresh 2 MiB-aligned memory advised for huge pages;
//  floorC: for run-length data, the decoded output written run by run with
//          memset into huge-page memory, the compressed data already parsed;
// then decodeBmp over a file descriptor, gdk-pixbuf when present, and Qt's
// image reader. Files go to $KELPORA_BENCH_DIR or a temp folder.
#include "LargeBitmaps.h"
#include "codecs/BmpDecoder.h"

#include <QImage>
#include <QImageReader>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#ifdef KELPORA_HAVE_GDK_PIXBUF
#include <gdk-pixbuf/gdk-pixbuf.h>
#endif

namespace {

using benchfiles::LargeBitmap;

void readInPlace(benchmark::State& state, const LargeBitmap& f, bool huge)
{
    for (auto _ : state)
        if (!benchfiles::readPixelsIntoFreshMemory(f, huge))
            state.SkipWithError("short read");
}

void floorMalloc(benchmark::State& state, const LargeBitmap& f) { readInPlace(state, f, false); }
void floorHuge(benchmark::State& state, const LargeBitmap& f) { readInPlace(state, f, true); }

// The decoded rows of run-length data written run by run.
void floorRuns(benchmark::State& state, const LargeBitmap& f)
{
    unsigned bpp = 1;
    size_t stride = 0;
    const std::vector<benchfiles::Run> runs = benchfiles::runsOf(f, bpp, stride);
    for (auto _ : state) {
        benchfiles::FreshBuffer out(f.decodedBytes, true);
        if (bpp == 1) {
            for (const auto& r : runs)
                std::memset(out.data + r.at, int(r.value), r.pixels);
        } else {
            for (const auto& r : runs) {
                uint8_t* p = out.data + r.at;
                for (uint32_t i = 0; i < r.pixels; ++i, p += 3)
                    std::memcpy(p, &r.value, 3);
            }
        }
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
}

void decodeWithKelpora(benchmark::State& state, const LargeBitmap& f)
{
    for (auto _ : state) {
        const int fd = ::open(f.path.c_str(), O_RDONLY);
        kelpora::codec::FileSource src(fd);
        auto r = kelpora::codec::decodeBmp(src);
        ::close(fd);
        if (!std::holds_alternative<kelpora::codec::DecodedBitmap>(r))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(r);
    }
}

#ifdef KELPORA_HAVE_GDK_PIXBUF
void decodeWithGdkPixbuf(benchmark::State& state, const LargeBitmap& f)
{
    for (auto _ : state) {
        GError* error = nullptr;
        GdkPixbuf* pb = gdk_pixbuf_new_from_file(f.path.c_str(), &error);
        if (!pb) {
            state.SkipWithError(error ? error->message : "gdk-pixbuf failed");
            if (error)
                g_error_free(error);
            break;
        }
        benchmark::DoNotOptimize(gdk_pixbuf_get_pixels(pb));
        g_object_unref(pb);
    }
}
#endif

void decodeWithQt(benchmark::State& state, const LargeBitmap& f)
{
    QImageReader::setAllocationLimit(0);
    for (auto _ : state) {
        QImageReader reader(QString::fromStdString(f.path.string()));
        QImage img = reader.read();
        if (img.isNull()) {
            state.SkipWithError("Qt could not read it");
            break;
        }
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* dirEnv = std::getenv("KELPORA_BENCH_DIR");
    const std::filesystem::path dir = dirEnv ? dirEnv : std::filesystem::temp_directory_path() / "kelpora-bench";
    static const auto files = benchfiles::makeLargeBitmaps(dir);
    for (const auto& f : files) {
        auto reg = [&](const char* method, void (*fn)(benchmark::State&, const LargeBitmap&)) {
            benchmark::RegisterBenchmark((f.name + "/" + method).c_str(), fn, f)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(0.5);
        };
        reg("floorA", floorMalloc);
        reg("floorB", floorHuge);
        if (f.name.rfind("rle", 0) == 0)
            reg("floorC", floorRuns);
        reg("kelpora", decodeWithKelpora);
#ifdef KELPORA_HAVE_GDK_PIXBUF
        reg("gdkpixbuf", decodeWithGdkPixbuf);
#endif
        reg("qt", decodeWithQt);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
