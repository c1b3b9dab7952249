// The operations of one mix run tile by tile: every operation over a tile before the next tile,
// each tile of an argument channel opened once for all the operations that read it (a colour
// brush's mix reads the mask and the alpha once per colour channel, and a small spot's mix is
// mostly the opening of those tiles).
//
// Each operation sees a block exactly as the tile walk of DataProcessing.h would show it: the
// same flat arguments, the same shortcut answers and the same block process, so the samples are
// those of running the operations one after the other through DataProcessing. That holds when
// every channel has the same size and every argument lies at offset (0, 0) (each block is then
// one whole tile part), and when a result is read only by later operations, never by its own
// (which `supports` checks); the channel a step writes is opened for reading only after it.
// runEach runs the same steps one after the other through DataProcessing, at any offsets.
//
// Channels that nobody writes while the mixes of a stroke run (its source plane) may be kept:
// their tiles stay open from one run to the next, until releaseKept.
//
// The mask-track strokes mix through it (MaskBrushStroke::blendMix).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "datastorage/engine/BaseDataProcessing.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::Document::Tool {

class TileMix {
public:
    static constexpr int kMaxArguments = 5;

    // Clears the steps and the kept channels of the run (keeping the memory for the next mix);
    // the kept tiles stay open.
    void clear()
    {
        m_steps.clear();
        m_keep.clear();
    }
    // Declares `channel` unchanged until releaseKept: its tiles opened by this run and later
    // ones stay open for the next runs that keep it.
    void keep(const DataStorage::DataChannel* channel);
    // Closes the kept tiles (before any channel kept may change or go).
    void releaseKept();
    // Appends the operation writing `result` from 1 to 5 arguments (a null operation or
    // result: the step is left out, as a run that finds no operation does nothing).
    void add(DataStorage::DataProcessingPtr op, DataStorage::DataChannel* result,
             std::initializer_list<DataStorage::DataProcessingArgument> arguments);
    // Whether the steps added can run tile by tile with the same samples: every channel of
    // `size`, every argument at offset (0, 0), the sample types those the operations ask for,
    // and no step reading its own result.
    bool supports(const Nemro::Detail::SizeT<int>& size) const;
    // Runs every step over `rect` tile by tile (clipped to the channels); only where supports().
    void run(const Nemro::Detail::RectT<int>& rect);
    // Runs the steps one after the other, each through DataProcessing over `rect`.
    void runEach(const Nemro::Detail::RectT<int>& rect);

private:
    struct Step {
        DataStorage::DataProcessingPtr op;
        DataStorage::DataChannel* result = nullptr;
        DataStorage::DataProcessingArgument args[kMaxArguments] = {};
        int count = 0;
        bool everyTile = false;
    };
    // An argument tile opened in the tile in hand, or kept.
    struct Open {
        const DataStorage::DataChannel* channel = nullptr;
        std::optional<DataStorage::DataChannel::TileReadOnly> reader;
        bool single = false;
        int tile = -1;
    };
    // The kept tiles: two ways in each of 32 sets found from the channel and the tile number.
    static constexpr int kKeptSets = 32;

    // The argument tile `tile` of `channel`, opened now unless it is open.
    const Open& opened(const DataStorage::DataChannel* channel, int tile);
    // Closes the tile of `channel` (nothing when none is open).
    void forget(const DataStorage::DataChannel* channel);
    void forgetAll();
    void runStep(const Step& step, const Nemro::Detail::RectT<int>& block, int tile, int& note);

    std::vector<Step> m_steps;
    // The argument tiles open in the tile in hand: the first m_openCount entries (empty ones have
    // no channel).
    std::vector<Open> m_open;
    int m_openCount = 0;
    std::vector<const DataStorage::DataChannel*> m_keep;
    Open m_kept[kKeptSets][2];
    // The way of each set to replace next (the one not found last).
    uint8_t m_victim[kKeptSets] = {};
};

}  // namespace Nemro::Document::Tool
