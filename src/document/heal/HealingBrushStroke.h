// The stroke of the source brushes (history brush, clone stamp, healing brush): a mask-track
// stroke whose data plane holds content taken from a source instead of a colour.
//
// - History mode: the data plane is the history plane (the layer as it was), mixed back through
//   the track by interpolation.
// - Clone mode: the data plane is the source layer's plane, read at the offset reference -
//   source; mirrored or scaled clones are resampled into the data plane tile by tile.
// - Healing mode: a clone whose painted pixels are then solved as a Poisson problem over a
//   rectangle around the stroke, so that they keep the clone's texture and meet the
//   surroundings without a seam (after every stroke, or once over the area collected by a
//   series of strokes).
//
// The source of a stroke is resolved on the GUI thread when the stroke begins: the work thread
// only ever reads the copy-on-write snapshot taken then, never another document.
#pragma once

#include <atomic>
#include <functional>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/brushes/MaskBrushStroke.h"

namespace Nemro::DataStorage {
class ProgressData;
}

namespace Nemro::Document::Tool {

enum HealingDrawMode : int32_t { HealingHistory = 1, HealingClone = 2, HealingHeal = 3 };

// Keys of the source brushes' parameters in a stroke's parameter set.
enum SourceParamKey : int {
    KeyAligned = 14,
    KeyRestore = 15,
    KeyFlipMode = 16,
    KeyScale = 17,
    KeySourceWorkspace = 18,
    KeySourceLayer = 19,
    KeySourceLayerOffset = 20,
    KeySourcePoint = 21,
    KeyReferencePoint = 22,
};

// Task codes of task nodes (kind 6).
enum HealTask : int { HealTaskNone = 0, HealTaskStroke = 1, HealTaskSwitchOff = 2, HealTaskRun = 3 };

// Where a target rectangle R reads the source: Q in the source plane, for the source point S,
// the reference point D, the scale and the flips (bit 0 left-right, bit 1 top-bottom). With a
// scale of at most 1 the whole-factor box reduction k = floor(1 / scale) and the reduced size.
struct SourceMapping {
    RectT<int> source;
    int reduction = 1;
    SizeT<int> reducedSize;
};
SourceMapping mapSourceRect(const RectT<int>& R, const PointT<int>& S, const PointT<int>& D, float scale, int flips);

// Copies `srcRect` of every channel of `channels` that both planes hold into `dst` at
// `dstPoint`, mirrored by `flips`; clipped to both planes.
void tFlipCopy(DataStorage::PixelPlane& dst, const DataStorage::PixelPlane& src, const DataStorage::ChannelSet& channels,
               const RectT<int>& srcRect, const PointT<int>& dstPoint, int flips);

// Healing masks (8-bit, 0 to heal, 1 fixed) against a 16-bit mask track read at
// (x + offset.x, y + offset.y) for mask pixel (x, y): IncludeMask sets 0 where the track is not
// 0, ExcludeMask sets 1 there; elsewhere the mask keeps its value. Over `rect` of the mask.
void IncludeMask(DataStorage::DataChannel& mask, const DataStorage::DataChannel& track, const PointT<int>& offset,
                 const RectT<int>& rect);
void ExcludeMask(DataStorage::DataChannel& mask, const DataStorage::DataChannel& track, const PointT<int>& offset,
                 const RectT<int>& rect);

class HealingBrushStroke : public MaskBrushStroke {
public:
    // The settings of a source stroke.
    struct SourceSettings {
        bool aligned = false;
        bool restore = false;
        int flipMode = 0;
        float scale = 1.0f;
        const void* workspace = nullptr;  // identity only: resolved by the tool on the GUI thread
        unsigned layer = 0;
        PointT<int> layerOffset;
        PointT<int> sourcePoint{-1, -1};
        PointT<int> referencePoint;
    };

    // GUI thread: the raster plane of `layer` in `workspace` as it is now (a copy sharing its
    // tiles), and whether that is the current workspace's single active layer. False when the
    // workspace is gone or holds no such raster layer.
    using SourceResolver = std::function<bool(const void* workspace, unsigned layer, DataStorage::PixelPlane& plane,
                                              bool& currentActive)>;

    // The area collected by a series of strokes (artistic cloning): the healing mask of the
    // target plane's size and the painted region.
    struct CollectedArea {
        DataStorage::DataChannel mask;
        tRegion<int> painted;
    };

    explicit HealingBrushStroke(int drawMode);
    ~HealingBrushStroke() override;

    const int drawMode;
    // GUI thread: the settings of the next stroke.
    SourceSettings next;
    // Work thread: the stroke's copies (from DrawParams).
    SourceSettings strokeSource;
    SourceResolver resolveSource;
    // The content that the history mode and the restore mode paint back.
    DataStorage::PixelPlane historyPlane;
    // An artistic cloning group is open: strokes are not healed one by one (set on the GUI
    // thread, read by the work thread at a stroke's release).
    std::atomic<bool> groupOpen{false};
    // The record of the collected area, read by the tool before a collected heal begins.
    CollectedArea collected;
    // The job's progress record (stop flag and counts); may be null.
    DataStorage::ProgressData* progress = nullptr;

    // The rectangle and mask of the running heal (target coordinates / rectangle-sized).
    RectT<int> healingRect;
    DataStorage::DataChannel healingMask;

    // The source snapshot of the running stroke (taken at its start on the GUI thread).
    const DataStorage::PixelPlane& sourceSnapshot() const { return m_snapshot; }
    bool sourceAvailable() const { return m_sourceAvailable; }
    bool sourceIsTarget() const { return m_sourceIsTarget; }
    // Whether the last heal's begin succeeded (a refused begin skips the solve).
    bool healBegun() const { return m_healBegun; }

    void TransactionParams(const NodeInfo& node) override;
    void DrawParams(const NodeInfo& node) override;
    bool TransactionBegin(int mode, const NodeInfo* node) override;
    void makeData(const RectT<int>& rect, const DataStorage::PixelPlane& source, DataStorage::PixelPlane& data) override;
    void mixDataOnMask(const RectT<int>& rect, const DataStorage::DataChannel& mask, const DataStorage::PixelPlane& source,
                       const DataStorage::PixelPlane& data, DataStorage::PixelPlane& target) override;
    void DoTask(const NodeInfo& node) override;

    // GUI thread: the requests of the work thread; task nodes are the heals' own, every other
    // request goes to the mask brush.
    void handleHealRequest(int code, const void* data);

    // Work thread: heals the target plane over `rect` with `mask` (rect-sized, 0 to heal; it is
    // handed to the solver and left empty). Writes back only the solved pixels. False when the
    // progress record's stop flag ended it.
    bool SolveFMG(DataStorage::DataChannel& mask, const RectT<int>& rect);

private:
    void beginTaskOnGui(NodeInfo& node);
    void historyMix(const RectT<int>& rect, const DataStorage::DataChannel& mask, const DataStorage::PixelPlane& source,
                    const DataStorage::PixelPlane& data, DataStorage::PixelPlane& target);

    DataStorage::PixelPlane m_snapshot;
    bool m_sourceAvailable = false;
    bool m_sourceIsTarget = false;
    bool m_healBegun = false;
};

}  // namespace Nemro::Document::Tool
