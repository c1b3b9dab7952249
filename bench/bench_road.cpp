// The whole pixel road: quorvane-host hands a 6000 x 4000 16-bit RGB image to the real plug-in,
// which starts the test editor; the editor inverts it through the emulated advanceState (whole
// image plane after plane, or 64 x 64 tiles) or through its host exchange into a pixel plane,
// and sends it back. Timed is the filter call as the host sees it (Parameters to Finish, the
// editor's start included), beside a memcpy of the image's bytes.

#include <benchmark/benchmark.h>

#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Width = 6000, Height = 4000;
constexpr std::size_t ImageBytes = std::size_t(Width) * Height * 3 * 2;

struct Folder {
    std::string path;
    Folder()
    {
        char name[] = "/tmp/nemro-bench-road-XXXXXX";
        if (!::mkdtemp(name))
            throw std::runtime_error("mkdtemp failed");
        path = name;
        writeInput(path + "/in.tif");
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }

    static void writeInput(const std::string& file)
    {
        TIFF* t = TIFFOpen(file.c_str(), "w");
        if (!t)
            throw std::runtime_error("cannot write the input image");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(Width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(Height));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(16));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
        std::vector<std::uint16_t> row(std::size_t(Width) * 3);
        std::mt19937 rng(5);
        for (int y = 0; y < Height; ++y) {
            for (auto& s : row)
                s = static_cast<std::uint16_t>(rng());
            TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
        }
        TIFFClose(t);
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

// Runs the host once; the seconds it reports for the filter call.
double runRoad(const char* walk)
{
    const std::string dir = folder().path;
    const std::string command = "env QT_QPA_PLATFORM=offscreen NEMRO_NO_DIALOGS=1 XDG_RUNTIME_DIR='" + dir +
                                "' XDG_DATA_HOME='" + dir + "/data' QUORVANE_EDITOR='" QUORVANE_TEST_EDITOR "' QUORVANE_TEST_FILTER=invert "
                                "QUORVANE_TEST_WALK=" + walk + " '" QUORVANE_HOST "' --timing '" QUORVANE_PLUGIN
                                "' '" + dir + "/in.tif' '" + dir + "/out.tif' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot start quorvane-host");
    double seconds = -1;
    int result = -1;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::sscanf(line, "filter seconds = %lf", &seconds);
        std::sscanf(line, "result = %d", &result);
    }
    ::pclose(pipe);
    if (seconds < 0 || result != 0)
        throw std::runtime_error("the road failed");
    return seconds;
}

void BM_Road(benchmark::State& state, const char* walk)
{
    for (auto _ : state) {
        double seconds = 0;
        try {
            seconds = runRoad(walk);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(ImageBytes));
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<char> a(ImageBytes, 1), b(ImageBytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), ImageBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(ImageBytes));
}

} // namespace

BENCHMARK_CAPTURE(BM_Road, whole, "whole")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Road, tiles_planes_inner, "tiles-planes-inner")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Road, tiles_planes_outer, "tiles-planes-outer")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Road, exchange, "exchange")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
