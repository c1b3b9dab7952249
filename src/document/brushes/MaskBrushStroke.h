// Strokes painted through a coverage mask. Each spot lays the brush tip into the stroke's mask
// track (16-bit coverage of the target's size); overlapping spots combine in the track, so it
// holds the coverage of the whole stroke so far. Each application prepares, once per touched
// 64 x 64 tile, what the stroke paints (the data plane, makeData) and mixes it into the target
// plane through the track (mixDataOnMask), always from the unchanged source plane, so spots of
// one stroke never build up beyond the track's coverage.
//
// The pass over queued stroke nodes (evalJob) runs on the tool's work thread and reaches the GUI
// thread only through the job's blocking requests: -1 begin, -2 commit, -3 rollback, -4 show,
// 2 a message. All spot arithmetic is integer: weights in 1/10000, coverage in 1/65535.
#pragma once

#include <mutex>
#include <QString>
#include <cstdint>
#include <vector>

#include "document/brushes/BrushTip.h"
#include "document/brushes/RasterBrushTarget.h"
#include "document/brushes/StrokeParameters.h"
#include "document/brushes/StrokePass.h"
#include "document/brushes/TileMix.h"

namespace Nemro::Document::Tool {

// The owner side of the work thread as a stroke pass sees it: whether the job is still enabled,
// and the blocking request to the GUI thread (the handler has run when it returns).
class StrokeJob {
public:
    virtual ~StrokeJob() = default;
    virtual bool IsEnabledJobContext() const = 0;
    virtual void SendSignalToGUI(int code, const void* data) = 0;
};

// Keys of the mask brush's parameters in a stroke's parameter set.
enum MaskParamKey : int {
    KeyBlendMode = 8,
    KeyOpacity = 9,
    KeyFill = 10,
    KeyNoise = 11,
    KeyOpacityFade = 12,
    KeyFillFade = 13,
    // The node drawing method of the stroke, apart from the families' own keys (14 on).
    KeyNodeDrawingMethod = 64,
};

enum MaskDrawMode : int32_t { MaskPen = 0, MaskBrush = 1, MaskSpray = 2 };

class MaskBrushStroke : public RasterBrushTarget {
public:
    using TipBuilder = s_MaskBuild<uint16_t, MaskBrushStroke>;

    // The mask brush's own parameters, as the panel sets them.
    struct MaskParameters {
        int blendMode = 2;
        float opacity = 1.0f;
        float fill = 1.0f;
        int noise = 0;
        int opacityFade = 0;
        int fillFade = 0;
    };

    MaskBrushStroke();
    ~MaskBrushStroke() override;

    // Family choices.
    int32_t tipKind = MaskBrush;  // MaskDrawMode
    int32_t mixKind = 0;          // 0 copy, 1 interpolation, 2 blend
    int32_t combiningMode = 2;    // 1 maximum, 2 accumulation
    // 1 spot drawing, else per-pixel drawing: the method of the next stroke (GUI thread). The
    // work thread draws a stroke with the copy its parameter set carries (strokeDrawingMethod).
    int nodeDrawingMethod = 1;

    // The parameters of the next stroke.
    BrushParameters brush;
    MaskParameters mask;

    // The job the passes run in (not owned).
    void setJob(StrokeJob* job) { m_job = job; }

    // GUI thread, at a stroke's first node: records the stroke's parameter set.
    virtual void TransactionParams(const NodeInfo& node);
    // Work thread, before the first spot of a stroke: loads the stroke's parameter set.
    virtual void DrawParams(const NodeInfo& node);

    bool TransactionBegin(int mode, const NodeInfo* node) override;
    void TransactionCommit(const NodeInfo* node) override;
    void TransactionRollback(const NodeInfo* node) override;
    void clearData() override;
    // Releases the stroke buffers (the tool left the image window).
    virtual void releaseStrokeBuffers();

    // The GUI side of the work thread's requests: -1 begin (a line press's continuation node
    // takes the document's last point), -2 commit (storing the last point), -3 rollback,
    // -4 show. Other codes do nothing.
    void handleRequest(int code, const void* data);

    // Queues a node (GUI thread; the queue mutex guards both queues).
    void queueNode(const NodeInfo& node);
    // Work thread: moves queued nodes to the work queue; false when there were none.
    bool prepareJobData();
    // Work thread: renders the work queue (one pass).
    void evalJob();
    // GUI thread: drops every queued node (cancel, disconnect).
    void dropQueuedNodes();

    // One spot at the node; true when the track changed.
    bool step1_makeMaskTrack(const NodeInfo& node);
    // The segment from `previous` to `node`, spots placed by the spacing (spot drawing) or one
    // per pixel step; true when the track changed.
    bool step1_makeMaskTrack(const NodeInfo& previous, const NodeInfo& node, bool spotDrawing);
    // Prepares the data of newly touched tiles and mixes the changed tiles into the target.
    void step2_makeMaskApply();

    // Fills `rect` of the data plane with what the stroke paints; the mask brush paints the
    // source itself.
    virtual void makeData(const RectT<int>& rect, const DataStorage::PixelPlane& source, DataStorage::PixelPlane& data);
    // Mixes the data into the target over `rect` through the mask.
    virtual void mixDataOnMask(const RectT<int>& rect, const DataStorage::DataChannel& mask,
                               const DataStorage::PixelPlane& source, const DataStorage::PixelPlane& data,
                               DataStorage::PixelPlane& target);
    // A family's task at the release node (nothing here).
    virtual void DoTask(const NodeInfo& node) { (void)node; }

    // Stroke state, readable for the families and tests.
    TipBuilder tip;
    DataStorage::DataChannel maskTrack;
    DataStorage::PixelPlane dataPlane;
    PointT<int> dataOffset;
    DataStorage::DataChannel combinedMask;
    DataStorage::DataChannel opaqueAlpha;
    std::vector<uint8_t> tileFlags;
    bool dataReady = false;
    tRegion<int> changedTiles;
    RectT<int> strokeBounds;
    int strokeNumber = 0;
    int opacityCountdown = 0;
    int fillCountdown = 0;
    SpotPlacement spots;
    DrawParameters draw;
    MaskParameters strokeMask;
    int strokeDrawingMethod = 1;
    NodeInfo carried;

protected:
    // At a transaction's begin: the data plane becomes the source, the mask track and the combined
    // mask are cleared to the source's size (16-bit) and, with no alpha in use, the opaque alpha
    // of the working type is made full. Returns the source's size.
    SizeT<int> resetWorkChannels();

    bool jobEnabled() const { return !m_job || m_job->IsEnabledJobContext(); }
    // Whether the data plane stays as the transaction's begin made it until the stroke ends
    // (makeData writes nothing into it): the mixes then keep its tiles open from one to the next.
    virtual bool dataPlaneFixed() const { return false; }
    void request(int code, const void* data);
    // The rectangle mixes run over: each blend mode's operation for the sample types.
    void blendMix(const RectT<int>& rect, const DataStorage::DataChannel& coverage, const DataStorage::PixelPlane& source,
                  const DataStorage::PixelPlane& data, DataStorage::PixelPlane& target);

    StrokeJob* m_job = nullptr;
    StrokeParameterSets m_params;

private:
    struct TrackWindow {
        RectT<int> rect;
        uint16_t* samples = nullptr;
        int stride = 0;  // samples per row
    };
    // What one spot lays: where the tip lies, its strength and the rectangle it covers.
    struct PreparedSpot {
        int ix = 0, iy = 0;
        int P = 0, O = 0;
        bool full = false, noisy = false;
        RectT<int> rect;
    };
    bool fadedOut() const;
    // The spot's placement at `node`, with the per-spot steps (the spray's tip, the fades):
    // false when its rectangle inside `clip` is empty.
    bool prepareSpot(const NodeInfo& node, const RectT<int>& clip, PreparedSpot& spot);
    // Combines the spot into the window's samples over `rect` (inside the spot's rectangle).
    void laySpotRows(const PreparedSpot& spot, const RectT<int>& rect, TrackWindow& window);
    // Records the spot's rectangle for the next application and the stroke's bounds.
    void noteSpot(const RectT<int>& rect);
    void layPreparedSpot(const NodeInfo& node, const RectT<int>& clip, TrackWindow& window);
    // Lays a spot without noise straight into the mask track's tiles, finishing each tile as
    // storeTrackWindow does (over the spot's part of it).
    void layDirectSpot(const PreparedSpot& spot);
    // Writes m_trackBuffer (the window `rect`, rows rect.width() samples apart) into the mask track.
    void storeTrackWindow(const RectT<int>& rect);
    void laySegment(const NodeInfo& previous, const NodeInfo& node, bool spotDrawing, bool& changed);
    uint16_t noiseStep(uint16_t v);
    void drawSegment(const NodeInfo& previous, const NodeInfo& node);

    // Runs the operations blendMix gathered over `rect`.
    void runMix(const RectT<int>& rect);
    // The mix's operation of `key` (what it is made from: its kind and sample types) at
    // `opacity`: made by `make` once a stroke and kept for its later mixes (operations are only
    // read while they run).
    template <class Make>
    DataStorage::DataProcessingPtr strokeOp(std::initializer_list<int> key, float opacity, const Make& make);
    struct StrokeOp {
        int key[8] = {};
        float opacity = 0.0f;
        DataStorage::DataProcessingPtr op;
    };

    StrokeNodeQueue m_queue;
    std::vector<uint16_t> m_trackBuffer;
    TileMix m_tileMix;
    // The source generation the tiles kept by m_tileMix and the operations of m_ops belong to.
    uint64_t m_keptGeneration = 0;
    std::vector<StrokeOp> m_ops;
    // The unaligned box of the spots laid since the last application.
    RectT<int> m_mixBox;
};

}  // namespace Nemro::Document::Tool
