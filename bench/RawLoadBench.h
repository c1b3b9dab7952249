// The two loads every camera raw benchmark measures on its format: the full development
// (LoadPlane) and the decoded, linearised raw data (LoadRawData), each from the file's bytes in
// memory, one load an iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/MetaData.h"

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

}  // namespace RawLoadBench
