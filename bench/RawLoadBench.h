// The loads every camera raw benchmark measures on its format: the full development (LoadPlane)
// and the decoded, linearised raw data (LoadRawData), each from the file's bytes in memory, one
// load an iteration; and the peer, LibRaw, on the same bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/MetaData.h"

#ifdef NEMRO_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif

namespace RawLoadBench {

template <class Format>
void developed(benchmark::State& state, const QByteArray& bytes)
{
    const Format format;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        Nemro::DataStorage::PixelPlane plane;
        Nemro::DataStorage::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta;
        if (!format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetLabel("ours: developed");
}

template <class Format>
void rawData(benchmark::State& state, const QByteArray& bytes)
{
    const Format format;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        Nemro::DataStorage::PixelPlane plane;
        Nemro::DataStorage::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta;
        if (!format.LoadRawData(&buffer, plane, profile, meta, nullptr)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetLabel("ours: decoded and linearised");
}

#ifdef NEMRO_HAVE_LIBRAW
// The benchmark's argument is the quality: below 0 LibRaw's unpack only; otherwise its
// development at that interpolation quality (0 bilinear, 3 AHD) into 16-bit memory.
inline void libRaw(benchmark::State& state, const QByteArray& bytes)
{
    const int quality = int(state.range(0));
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
    state.SetLabel(quality < 0 ? "LibRaw: unpack" : quality == 0 ? "LibRaw: developed, bilinear" : "LibRaw: developed, AHD");
}
#endif

}  // namespace RawLoadBench
