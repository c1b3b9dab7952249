// Channels and driver runs for the blend family tests: one pixel of interest placed among other
// values (a computed block) or in channels whose every tile holds one value (one computed pixel
// filling each block), at tile borders and in small and ragged channels.
#pragma once

#include <string>

#include "ChannelSamples.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"

namespace Nemro::BlendTest {

using Nemro::DataStorage::BlendFactory;
using Nemro::DataStorage::DataProcessingPtr;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;

inline double otherThan(int t, double v)
{
    if (t == -3) return v == 0.25 ? 0.75 : 0.25;
    return v == 1 ? 2 : 1;
}

inline DataChannel makeChannel(int t, const SizeT<int>& size, int gx, int gy, double v, bool uniform)
{
    DataChannel c(size, t);
    if (uniform) {
        fillAll(c, v);
    } else {
        fillAll(c, otherThan(t, v));
        setSample(c, gx, gy, v);
    }
    return c;
}

struct Layout {
    const char* name;
    SizeT<int> size;
    int gx, gy;
    bool uniform;  // every tile one value: the block is one computed pixel
};

inline const Layout kLayouts[] = {
    {"one tile", SizeT<int>(64, 64), 5, 9, false},
    {"inner tile of a larger channel", SizeT<int>(150, 100), 70, 66, false},
    {"last pixel of a ragged channel", SizeT<int>(65, 63), 64, 62, false},
    {"one pixel", SizeT<int>(1, 1), 0, 0, true},
    {"filled blocks", SizeT<int>(150, 100), 70, 66, true},
};

// Runs the operation over the whole of `out` with the four channels at offset 0, 0.
inline void runBlend(Nemro::DataStorage::BaseDataProcessing& op, DataChannel& out, const DataChannel& cb,
                     const DataChannel& ab, const DataChannel& cs, const DataChannel& as)
{
    using namespace Nemro::DataStorage;
    DataProcessingResult result;
    result.channel = &out;
    result.region = tRegion<int>(out.bounds());
    DataProcessing(op, result, DataProcessingArgument{&cb, PointT<int>(0, 0)},
                   DataProcessingArgument{&ab, PointT<int>(0, 0)}, DataProcessingArgument{&cs, PointT<int>(0, 0)},
                   DataProcessingArgument{&as, PointT<int>(0, 0)}, nullptr);
}

}  // namespace Nemro::BlendTest
