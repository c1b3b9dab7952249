// The tile-walking drivers: run a pixel operation (BaseDataProcessing.h) over a region of a
// result channel, reading one to five argument channels placed anywhere relative to it.
//
// A driver clips the region to where the result and every argument have pixels, walks the
// result's 64 x 64 tiles in the region's rectangle order, cuts each tile into blocks that lie
// inside one tile of every argument, lets the operation's shortcut test decide each block from
// the single values of flat argument tiles (skip, fill with one value, copy an argument), and
// otherwise hands the block's sample pointers to the operation's block process. Flat or copied
// whole tiles become shared tiles. Progress counts one step per visited tile; the stop flag is
// tested before the run and after every tile, and a stopped run keeps what it has written.
//
// An argument may be the result channel itself. At offset (0, 0) it is read in place (each
// result sample depends only on the samples at its own position). At any other offset it is
// read from a copy of the channel taken before the walk (the copy shares the tiles, so it costs
// nothing until a tile is written), so that no block reads samples that an earlier block of
// the same run wrote: the result never depends on the order of the walk.
//
// Threads: the operation is only read during a walk (its shortcut notes live in the walk), so
// one operation may be walked by several threads at once. WalkMode::Parallel spreads the
// result tiles over the process's worker pool (WorkerPool.h) and the calling thread: each tile
// is done wholly by one thread, in the serial walk's order within it, so the result equals the
// serial walk's bit for bit. Progress gets the same steps (from the worker threads; progress
// records are thread-safe), the stop flag is tested after every tile, and a stopped run keeps
// what it has written. The result channel must not be touched by anyone else meanwhile.
#pragma once

#include <cstdint>

#include "datastorage/engine/BaseDataProcessing.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"

namespace Nemro::DataStorage {

class DataChannel;
class BaseProgressData;

// The result of a run: the channel written, the pixels to compute (result coordinates), and
// whether to fill the part of the region that the run cannot compute (outside the result or
// an argument) with `outsideValue`, an 8-bit sample converted to the result's type.
struct DataProcessingResult {
    DataChannel* channel = nullptr;
    Nemro::Detail::tRegion<int> region;
    bool fillOutside = false;
    uint8_t outsideValue = 0;
};

// One argument: the channel read, and where its pixel (0, 0) lies in result coordinates:
// result pixel (x, y) reads argument pixel (x - offset.x, y - offset.y).
struct DataProcessingArgument {
    const DataChannel* channel = nullptr;
    Nemro::Detail::PointT<int> offset;
};

enum class WalkMode { Serial, Parallel };

// A channel whose type differs from op.argumentType(i) ends the process with the fatal message
// "Different type of argument%d ( DataChannel: %d, Function: %d )\n" (i = 0 the result).
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    BaseProgressData* progress,
                    WalkMode mode = WalkMode::Serial);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, BaseProgressData* progress,
                    WalkMode mode = WalkMode::Serial);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3, BaseProgressData* progress,
                    WalkMode mode = WalkMode::Serial);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, BaseProgressData* progress,
                    WalkMode mode = WalkMode::Serial);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, const DataProcessingArgument& a5, BaseProgressData* progress,
                    WalkMode mode = WalkMode::Serial);

}  // namespace Nemro::DataStorage
