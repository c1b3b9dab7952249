// The loads every camera raw benchmark measures on its format: the full development (LoadPlane)
// and the decoded, linearised raw data (LoadRawData), each from the file's bytes in memory, one
// load an iteration; and the peer, LibRaw, on the same bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <fstream>
#include <string>

#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/MetaData.h"

#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

namespace RawLoadBench {

// The memory a load takes at its peak: the resident set's high-water mark is reset (Linux's
// clear_refs 5) before the loads and read after them, less what was resident before; reported
// as the counter "peak_MB" (0 where /proc does not offer it). Run one row a process
// (--benchmark_filter) to compare them: memory an earlier row freed may stay resident and be
// reused without raising the mark.
class PeakMemory {
public:
    PeakMemory()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_before = field("VmRSS:");
    }
    void report(benchmark::State& state) const { state.counters["peak_MB"] = megabytes(); }
    // The peak so far over what was resident at the start, in MiB.
    double megabytes() const
    {
        const double peak = field("VmHWM:");
        return peak > m_before ? (peak - m_before) / 1024.0 : 0.0;
    }

private:
    // A field of /proc/self/status in KiB.
    static double field(const char* name)
    {
        std::ifstream status("/proc/self/status");
        std::string key;
        double value = 0;
        while (status >> key) {
            if (key == name) {
                status >> value;
                return value;
            }
            status.ignore(1 << 12, '\n');
        }
        return 0;
    }
    double m_before = 0;
};

template <class Format>
void developed(benchmark::State& state, const QByteArray& bytes)
{
    const Format format;
    const PeakMemory memory;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        Nemro::DataStorage::PixelPlane plane;
        Nemro::DataStorage::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta;
        if (!format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    memory.report(state);
    state.SetLabel("ours: developed");
}

template <class Format>
void rawData(benchmark::State& state, const QByteArray& bytes)
{
    const Format format;
    const PeakMemory memory;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        Nemro::DataStorage::PixelPlane plane;
        Nemro::DataStorage::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta;
        if (!format.LoadRawData(&buffer, plane, profile, meta, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    memory.report(state);
    state.SetLabel("ours: decoded and linearised");
}

#ifdef NEMRO_HAVE_LIBRAW
// The benchmark's argument is the quality: below 0 LibRaw's unpack only; otherwise its
// development at that interpolation quality (0 bilinear, 3 AHD) into 16-bit memory.
inline void libRaw(benchmark::State& state, const QByteArray& bytes)
{
    const int quality = int(state.range(0));
    const PeakMemory memory;
    for (auto _ : state) {
        LibRaw proc;
        proc.imgdata.params.output_bps = 16;
        proc.imgdata.params.user_qual = quality;
        proc.imgdata.params.use_camera_wb = 1;
        if (proc.open_buffer(const_cast<char*>(bytes.constData()), size_t(bytes.size())) != LIBRAW_SUCCESS ||
            proc.unpack() != LIBRAW_SUCCESS) {
            state.SkipWithError("LibRaw failed");
            break;
        }
        if (quality >= 0) {
            proc.dcraw_process();
            int err = 0;
            libraw_processed_image_t* image = proc.dcraw_make_mem_image(&err);
            benchmark::DoNotOptimize(image);
            LibRaw::dcraw_clear_mem(image);
        }
    }
    memory.report(state);
    state.SetLabel(quality < 0 ? "LibRaw: unpack" : quality == 0 ? "LibRaw: developed, bilinear" : "LibRaw: developed, AHD");
}
#endif

}  // namespace RawLoadBench
