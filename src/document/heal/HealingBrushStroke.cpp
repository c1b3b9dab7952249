/*
 * Draws the healing brush's strokes and solves the heal that blends cloned pixels into their
 * surroundings. Settings travel from `next` through the stroke's parameters into strokeSource;
 * TransactionBegin then resolves the source, makeData builds scaled or mirrored content, and
 * mixDataOnMask blends it through the brush mask. In heal mode DoTask asks for a begin, which
 * prepares healingMask and healingRect, runs SolveFMG on them and sends a closing request. In the
 * masks 0 marks a pixel to heal and any other value a fixed one.
 */
#include "document/heal/HealingBrushStroke.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QPoint>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/heal/PoissonMultigrid.h"
#include "datastorage/heal/SolverPixelOps.h"
#include "datastorage/pixels/Bounds.h"
#include "datastorage/pyramid/ScaleData.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

constexpr int kSide = TileDescriptor::Side;

PointT<int> toPoint(const QVariant& v)
{
    const QPoint p = v.toPoint();
    return PointT<int>(p.x(), p.y());
}

QVariant fromPoint(const PointT<int>& p) { return QVariant(QPoint(p.x, p.y)); }

// Sets the mask to `value` where the track (read at mask position + offset) is not 0.
void markTrack(DataChannel& mask, const DataChannel& track, const PointT<int>& offset, const RectT<int>& rect,
               uint8_t value)
{
    const RectT<int> clip = rect & mask.bounds();
    // The loops below read the mask as bytes and the track as 16-bit samples, so other sample
    // sizes are turned away before anything is touched.
    if (clip.isEmpty() || mask.elementSize() != 1 || track.elementSize() != 2) return;
    std::vector<uint16_t> buffer(size_t(kSide) * kSide);
    // The right and bottom edges are exclusive, hence the -1: with a side of 256, a clip ending at
    // 256 stays in the first tile row.
    for (int ty = clip.top / kSide; ty <= (clip.bottom - 1) / kSide; ++ty)
        for (int tx = clip.left / kSide; tx <= (clip.right - 1) / kSide; ++tx) {
            const RectT<int> part = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & clip;
            const int n = ty * mask.tilesAcross() + tx;
            uint8_t flat = 0;
            if (mask.getTileMonotoneValue(n, &flat) && flat == value && part == (mask.tileRect(n) & mask.bounds()))
                continue;  // already `value` everywhere
            // With an offset of (100, 50), the mask pixel (10, 20) is decided by the track sample
            // at (110, 70).
            const RectT<int> read(part.left + offset.x, part.top + offset.y, part.right + offset.x,
                                  part.bottom + offset.y);
            // The buffer is reused from tile to tile. Clearing it makes samples that the read
            // leaves untouched, such as those beyond the track, count as unpainted.
            std::fill(buffer.begin(), buffer.end(), uint16_t(0));
            getData(track, read, buffer.data(), unsigned(kSide * sizeof(uint16_t)));
            // Looks for a painted sample first, so a tile that the stroke missed is not opened for
            // writing and can stay shared with other copies of the mask.
            bool any = false;
            for (int y = 0; y < part.height() && !any; ++y)
                for (int x = 0; x < part.width(); ++x)
                    if (buffer[size_t(y) * kSide + size_t(x)] != 0) {
                        any = true;
                        break;
                    }
            if (!any) continue;
            DataChannel::TileReadWrite writer(&mask, n);
            uint8_t* m = writer.dataT<uint8_t>();
            // The two arrays have different origins: the buffer starts at the corner of `part`,
            // the tile at its own corner, hence the remainder. With a side of 256 and part.left at
            // 300, x = 0 is column 44 of the tile.
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    if (buffer[size_t(y) * kSide + size_t(x)] != 0)
                        m[((part.top + y) % kSide) * kSide + (part.left + x) % kSide] = value;
        }
}

// Where the mask is not 0 (a fixed pixel) or the solution is NaN, the solution takes the
// original value back, so the write-back leaves every fixed pixel exactly as it was.
void keepFixed(DataChannel& solution, const DataChannel& original, const DataChannel& mask)
{
    // One tile index serves all three channels, which therefore must have the same size, as they
    // do in SolveFMG.
    for (int n = 0; n < solution.tileCount(); ++n) {
        uint8_t flat = 0;
        const bool maskFlat = mask.getTileMonotoneValue(n, &flat);
        // A tile that is fixed throughout is copied whole, without looking at its pixels.
        if (maskFlat && flat != 0) {
            solution.tileCopy(n, original, n);
            continue;
        }
        const RectT<int> part = solution.tileRect(n) & solution.bounds();
        DataChannel::TileReadWrite s(&solution, n);
        DataChannel::TileReadOnly o(&original, n), m(&mask, n);
        float* sp = s.dataT<float>();
        const float* op = o.dataT<float>();
        const uint8_t* mp = m.dataT<uint8_t>();
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const int i = y * kSide + x;
                // If the mask tile is flat at this point its value is 0, so its samples need not
                // be read; the NaN test still applies to each pixel.
                if ((!maskFlat && mp[i] != 0) || std::isnan(sp[i])) sp[i] = op[i];
            }
    }
}

// The selection over the solve rectangle, as 0..1: every pixel it leaves out entirely becomes a
// fixed pixel of the mask. True when some pixel is selected only in part.
bool fixUnselected(DataChannel& mask, const DataChannel& selection)
{
    bool partial = false;
    for (int n = 0; n < mask.tileCount(); ++n) {
        float flat = 0.0f;
        if (selection.getTileMonotoneValue(n, &flat)) {
            // A flat tile is settled by its one value: fully selected changes nothing, partly
            // selected just raises the flag, and the rest falls through and is fixed as a whole.
            if (flat >= 1.0f) continue;
            if (flat > 0.0f) {
                partial = true;
                continue;
            }
            const uint8_t one = 1;
            mask.fillRect(mask.tileRect(n) & mask.bounds(), &one);
            continue;
        }
        const RectT<int> part = mask.tileRect(n) & mask.bounds();
        DataChannel::TileReadOnly k(&selection, n);
        DataChannel::TileReadWrite m(&mask, n);
        const float* kp = k.dataT<float>();
        uint8_t* mp = m.dataT<uint8_t>();
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const int i = y * kSide + x;
                // Written as a negation so that a NaN counts as unselected too.
                if (!(kp[i] > 0.0f)) mp[i] = 1;
                else if (kp[i] < 1.0f) partial = true;
            }
    }
    return partial;
}

// Where a solved pixel is selected only in part, the heal's change is scaled by the selection:
// solution = before + (solution - before) x selection, `before` being the content at the start.
void scaleBySelection(DataChannel& solution, const DataChannel& before, const DataChannel& selection,
                      const DataChannel& mask)
{
    for (int n = 0; n < solution.tileCount(); ++n) {
        float flat = 0.0f;
        // Fully selected tiles keep the whole change. Entirely unselected ones were made fixed by
        // fixUnselected, so they have no change to scale.
        if (selection.getTileMonotoneValue(n, &flat) && (flat >= 1.0f || !(flat > 0.0f))) continue;
        uint8_t fixed = 0;
        if (mask.getTileMonotoneValue(n, &fixed) && fixed != 0) continue;
        const RectT<int> part = solution.tileRect(n) & solution.bounds();
        DataChannel::TileReadWrite s(&solution, n);
        DataChannel::TileReadOnly b(&before, n), k(&selection, n), m(&mask, n);
        float* sp = s.dataT<float>();
        const float* bp = b.dataT<float>();
        const float* kp = k.dataT<float>();
        const uint8_t* mp = m.dataT<uint8_t>();
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const int i = y * kSide + x;
                // With 0.2 before, 0.6 solved and a selection of 0.25, the result is 0.2 + 0.4 x
                // 0.25 = 0.3. Fixed pixels are passed over, as keepFixed has already given them
                // their value.
                if (mp[i] == 0 && kp[i] < 1.0f) sp[i] = bp[i] + (sp[i] - bp[i]) * kp[i];
            }
    }
}

}  // namespace

// Finds the source rectangle that lands on R when the source point S is laid on the reference
// point D, and the size of the box reduction to make before resampling. With S = (100, 100), D =
// (300, 200) and scale 1, R = (310, 210, 320, 220) reads (110, 110, 120, 120). The scale must not
// be 0; makeData refuses such values beforehand.
SourceMapping mapSourceRect(const RectT<int>& R, const PointT<int>& S, const PointT<int>& D, float scale, int flips)
{
    SourceMapping m;
    if (scale == 1.0f) {
        m.source = RectT<int>(R.left + S.x - D.x, R.top + S.y - D.y, R.right + S.x - D.x, R.bottom + S.y - D.y);
    } else {
        // Both edges go through the same floor, so neighbouring rectangles share their mapped
        // border without a gap or an overlap. At scale 2 the edges 310 and 320 of the example
        // above map to 105 and 110.
        auto map = [scale](int r, int d, int s) { return int(std::floor(float(r - d) / scale + float(s))); };
        m.source = RectT<int>(map(R.left, D.x, S.x), map(R.top, D.y, S.y), map(R.right, D.x, S.x),
                              map(R.bottom, D.y, S.y));
    }
    if (flips & 1) {
        // Mirrors about S.x, and swaps the edges so that left stays below right: with S.x = 100,
        // the span 110 to 120 becomes 80 to 90.
        const int l = 2 * S.x - m.source.right, r = 2 * S.x - m.source.left;
        m.source.left = l, m.source.right = r;
    }
    if (flips & 2) {
        const int t = 2 * S.y - m.source.bottom, b = 2 * S.y - m.source.top;
        m.source.top = t, m.source.bottom = b;
    }
    if (scale > 0.0f && scale <= 1.0f) {
        // The largest whole reduction that does not go below the wanted size. A scale of 0.375
        // gives 2, and a source width of 81 then reduces to 41, rounded up so the last samples
        // keep a box.
        m.reduction = std::max(1, int(std::floor(1.0f / scale)));
        m.reducedSize = SizeT<int>((m.source.width() + m.reduction - 1) / m.reduction,
                                   (m.source.height() + m.reduction - 1) / m.reduction);
    } else {
        m.reducedSize = m.source.size();
    }
    return m;
}

// Answers which samples of the reduced channel have at least one real source sample in their box,
// as a rectangle in reduced coordinates. It is empty when Q and the source do not meet.
static RectT<int> reducedBoxesInSource(const RectT<int>& Q, const SizeT<int>& reduced, const RectT<int>& source)
{
    if (Q.isEmpty() || reduced.width <= 0 || reduced.height <= 0) return {};
    // The box factors of the reduction (those of scaleData's box method for these sizes).
    const int64_t fx = (int64_t(Q.width()) + reduced.width - 1) / reduced.width;
    const int64_t fy = (int64_t(Q.height()) + reduced.height - 1) / reduced.height;
    // With Q starting at -10, a factor of 3 and a source from 0 to 50, `first` is 3, since box 3
    // covers -1 to 2, and `last` is 20, since box 19 covers 47 to 50. The end is exclusive, and
    // both are clamped to the n boxes there are.
    auto span = [](int64_t q0, int64_t f, int n, int64_t s0, int64_t s1, int& a, int& b) {
        // Box i covers [q0 + i f, q0 + (i + 1) f): the first box ending after s0 and the last
        // one starting before s1.
        const int64_t first = s0 > q0 ? (s0 - q0) / f : 0;
        const int64_t last = s1 > q0 ? (s1 - q0 + f - 1) / f : 0;
        a = int(std::clamp<int64_t>(first, 0, n));
        b = int(std::clamp<int64_t>(last, 0, n));
    };
    int x0, x1, y0, y1;
    span(Q.left, fx, reduced.width, source.left, source.right, x0, x1);
    span(Q.top, fy, reduced.height, source.top, source.bottom, y0, y1);
    if (x0 >= x1 || y0 >= y1) return {};
    return RectT<int>(x0, y0, x1, y1);
}

void tFlipCopy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& srcRect,
               const PointT<int>& dstPoint, int flips)
{
    const RectT<int> dstRect = RectT<int>(dstPoint, srcRect.size()) & dst.bounds();
    if (dstRect.isEmpty()) return;
    // Only what the copy fills is opened for writing: where srcRect reaches beyond the source,
    // the destination keeps its samples (a write-only open of the whole plane would give a
    // fresh channel there).
    auto filled = [](int64_t s0, int64_t s1, int64_t extent, int64_t d0, bool flip, int64_t& a, int64_t& b) {
        const int64_t low = std::max<int64_t>(0, -s0), high = std::max<int64_t>(0, s1 - extent);
        a = d0 + (flip ? high : low);
        b = d0 + (s1 - s0) - (flip ? low : high);
    };
    int64_t x0, x1, y0, y1;
    filled(srcRect.left, srcRect.right, src.width(), dstPoint.x, (flips & 1) != 0, x0, x1);
    filled(srcRect.top, srcRect.bottom, src.height(), dstPoint.y, (flips & 2) != 0, y0, y1);
    const RectT<int> bounds = dst.bounds();
    x0 = std::max<int64_t>(x0, bounds.left), x1 = std::min<int64_t>(x1, bounds.right);
    y0 = std::max<int64_t>(y0, bounds.top), y1 = std::min<int64_t>(y1, bounds.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const RectT<int> written{int(x0), int(y0), int(x1), int(y1)};
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        const Channel id = Channel(it.id());
        // A channel that either plane lacks is skipped, and the destination keeps what it has.
        if (!dst.hasChannel(id) || !src.hasChannel(id)) continue;
        const DataChannel* from = src.channelReadOnly(id);
        DataChannel* to = dst.channelWriteOnly(written, id);
        // The copy still gets the whole srcRect and dstPoint, because a mirrored copy pairs its
        // samples from the ends of the full rectangle.
        if (from && to) flipCopy(*to, *from, srcRect, dstPoint, FlipModes(flips & 3));
    }
}

// Marks the painted pixels for healing; pixels the track did not touch keep their mark, so strokes
// add up.
void IncludeMask(DataChannel& mask, const DataChannel& track, const PointT<int>& offset, const RectT<int>& rect)
{
    markTrack(mask, track, offset, rect, 0);
}

// The reverse of IncludeMask: painted pixels become fixed again.
void ExcludeMask(DataChannel& mask, const DataChannel& track, const PointT<int>& offset, const RectT<int>& rect)
{
    markTrack(mask, track, offset, rect, 1);
}

HealingBrushStroke::HealingBrushStroke(int mode) : drawMode(mode)
{
    tipKind = mode == HealingHeal ? MaskPen : MaskBrush;
    mixKind = 2;
}

HealingBrushStroke::~HealingBrushStroke() = default;

void HealingBrushStroke::TransactionParams(const NodeInfo& node)
{
    MaskBrushStroke::TransactionParams(node);
    // The settings go into the stroke's stored parameters under the keys that DrawParams reads, so
    // drawing uses the values stored for the stroke and not later changes of `next`. A setting
    // added here needs its line there as well.
    ParameterSet s;
    s[KeyAligned] = next.aligned;
    s[KeyRestore] = next.restore;
    s[KeyFlipMode] = next.flipMode;
    s[KeyScale] = double(next.scale);
    // The workspace travels as a bare pointer that keeps nothing alive; it is handed to
    // resolveSource at the stroke's start.
    s[KeySourceWorkspace] = QVariant::fromValue(const_cast<void*>(next.workspace));
    s[KeySourceLayer] = next.layer;
    s[KeySourceLayerOffset] = fromPoint(next.layerOffset);
    s[KeySourcePoint] = fromPoint(next.sourcePoint);
    s[KeyReferencePoint] = fromPoint(next.referencePoint);
    m_params.merge(node.stroke, s);
}

// Loads what TransactionParams stored. The rest of the class reads its source settings from
// strokeSource, not from `next`.
void HealingBrushStroke::DrawParams(const NodeInfo& node)
{
    MaskBrushStroke::DrawParams(node);
    const ParameterSet s = m_params.load(node.stroke);
    strokeSource.aligned = paramBool(s, KeyAligned);
    strokeSource.restore = paramBool(s, KeyRestore);
    strokeSource.flipMode = paramInt(s, KeyFlipMode);
    strokeSource.scale = float(paramDouble(s, KeyScale));
    strokeSource.workspace = s.value(KeySourceWorkspace).value<void*>();
    strokeSource.layer = s.value(KeySourceLayer).toUInt();
    strokeSource.layerOffset = toPoint(s.value(KeySourceLayerOffset));
    strokeSource.sourcePoint = toPoint(s.value(KeySourcePoint));
    strokeSource.referencePoint = toPoint(s.value(KeyReferencePoint));
}

bool HealingBrushStroke::TransactionBegin(int mode, const NodeInfo* node)
{
    if (!MaskBrushStroke::TransactionBegin(mode, node)) return false;
    // Clears what an earlier stroke resolved, so that its source cannot be used when the lookup
    // below fails.
    m_snapshot = PixelPlane();
    m_sourceAvailable = false;
    m_sourceIsTarget = false;
    if (drawMode == HealingHistory || strokeSource.restore) {
        // History and restoring strokes paint from the target's own history plane, so no source
        // has to be found.
        dataPlane = historyPlane;
        return true;
    }
    // The source is resolved here, on the GUI thread: the work thread reads only the snapshot.
    PixelPlane plane;
    bool currentActive = false;
    // A source that cannot be resolved does not refuse the stroke: begin still answers true, and
    // m_sourceAvailable keeps makeData from reading one.
    if (resolveSource && resolveSource(strokeSource.workspace, strokeSource.layer, plane, currentActive)) {
        m_sourceAvailable = true;
        m_sourceIsTarget = currentActive;
        m_snapshot = plane;
        // An unmirrored source at scale 1 can be read in place, shifted by the offset that
        // mixDataOnMask sets. In the other cases dataPlane is left alone here and makeData fills
        // the working data.
        if (strokeSource.flipMode == 0 && strokeSource.scale == 1.0f) dataPlane = plane;
    }
    return true;
}

// Fills `data` over R with the mirrored or rescaled source. It returns early for strokes that need
// no such content: history, restoring and plain shifted clones.
void HealingBrushStroke::makeData(const RectT<int>& R, const PixelPlane& source, PixelPlane& data)
{
    const SourceSettings& s = strokeSource;
    if (drawMode == HealingHistory || s.restore) return;
    if ((s.flipMode & 3) == 0 && s.scale == 1.0f) return;
    if (R.isEmpty() || !(s.scale > 0.0f) || !std::isfinite(s.scale)) return;
    // A source that was gone at the stroke's start leaves the copy of the target's own content.
    if (!m_sourceAvailable) return;
    // When the source is the layer being painted, the `source` plane passed in is read; otherwise
    // the snapshot taken at the stroke's start.
    const PixelPlane& from = m_sourceIsTarget ? source : m_snapshot;
    const SourceMapping m = mapSourceRect(R, s.sourcePoint, s.referencePoint, s.scale, s.flipMode);
    const RectT<int>& Q = m.source;
    if ((Q & from.bounds()).isEmpty()) return;
    // Mirroring without a change of scale needs no resampling; samples are copied one to one.
    if (s.scale == 1.0f) {
        tFlipCopy(data, from, workingChannels(), Q, R.topLeft(), s.flipMode);
        return;
    }
    const ChannelSet channels = workingChannels();
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        const Channel id = Channel(it.id());
        const DataChannel* src = from.channelReadOnly(id);
        DataChannel* dst = data.hasChannel(id) ? data.channelReadWrite(R, id) : nullptr;
        if (!src || !dst) continue;
        const int type = dst->type();
        DataChannel converted;
        if (src->type() != type) {
            // Rescaling keeps the sample type: bring the part read into the data's type.
            const RectT<int> need = RectT<int>(Q.left - 2, Q.top - 2, Q.right + 2, Q.bottom + 2) & src->bounds();
            // The converted channel has the source's full size, so coordinates in Q stay valid,
            // but just the needed part is copied. The two extra samples on each side are for the
            // bicubic step, which reads beyond Q's edge.
            converted = DataChannel(src->size(), type);
            converted.copy(*src, need, need.topLeft());
            src = &converted;
        }
        // The resampling writes only the samples whose source lies in the source; the others keep
        // the target's content. A mirrored clone resamples into a temporary that starts as the
        // target's samples mirrored, so that mirroring it back leaves those samples as they were.
        DataChannel temporary;
        DataChannel* target = dst;
        RectT<int> targetRect = R;
        const FlipModes flips = FlipModes(s.flipMode & 3);
        if (flips) {
            temporary = DataChannel(R.size(), type);
            flipCopy(temporary, *dst, R, PointT<int>(0, 0), flips);
            target = &temporary;
            targetRect = temporary.bounds();
        }
        // Bicubic resampling alone would skip samples in strong reductions, so from half size down
        // the source is averaged in boxes first. At 0.25 a target 40 wide reads 160, and the boxes
        // give exactly 40. At 0.375 a target 30 wide reads 80, the boxes give 40, and a bicubic
        // step goes from 40 to 30.
        if (s.scale > 0.5f) {
            scaleData<ScaleBicubic>(target, src, targetRect, Q);
        } else if (m.reducedSize == targetRect.size()) {
            scaleData<ScaleBoxed>(target, src, targetRect, Q);
        } else if (m.reducedSize.width > 0 && m.reducedSize.height > 0) {
            DataChannel reduced(m.reducedSize, type);
            scaleData<ScaleBoxed>(&reduced, src, reduced.bounds(), Q);
            // Only the boxes that hold source samples are resampled: the reduced channel is cut to
            // them and the bicubic step reads it at their place in Q, so destination samples
            // beyond them are not reached.
            const RectT<int> held = reducedBoxesInSource(Q, m.reducedSize, src->bounds());
            if (held == reduced.bounds()) {
                scaleData<ScaleBicubic>(target, &reduced, targetRect, reduced.bounds());
            } else if (!held.isEmpty()) {
                DataChannel cut(held.size(), type);
                cut.copy(reduced, held, PointT<int>(0, 0));
                // The full reduced rectangle as seen from the cut's corner: if 40 samples are
                // reduced and the held part starts at 5, the span is -5 to 35. The scale and
                // position thus stay those of the uncut channel.
                const RectT<int> placed(-held.left, -held.top, m.reducedSize.width - held.left,
                                        m.reducedSize.height - held.top);
                scaleData<ScaleBicubic>(target, &cut, targetRect, placed);
            }
        }
        if (flips) flipCopy(*dst, temporary, temporary.bounds(), R.topLeft(), flips);
    }
}

void HealingBrushStroke::mixDataOnMask(const RectT<int>& rect, const DataChannel& mask, const PixelPlane& source,
                                       const PixelPlane& data, PixelPlane& target)
{
    if (drawMode != HealingHistory && !strokeSource.restore) {
        const SourceSettings& s = strokeSource;
        // A clone read in place needs the shift from source to target: with the source point at
        // 100 and the reference point at 300 the offset is 200, and target pixel 310 takes source
        // pixel 110. Content built by makeData already lies at target positions, so its offset is
        // 0.
        dataOffset = (s.flipMode & 3) == 0 && s.scale == 1.0f
                         ? PointT<int>(s.referencePoint.x - s.sourcePoint.x, s.referencePoint.y - s.sourcePoint.y)
                         : PointT<int>(0, 0);
        MaskBrushStroke::mixDataOnMask(rect, mask, source, data, target);
        return;
    }
    historyMix(rect, mask, source, data, target);
}

// Blends the history content over the source by mask and opacity, colours first and alpha after.
// All planes share target coordinates, so each offset is zero.
void HealingBrushStroke::historyMix(const RectT<int>& rect, const DataChannel& mask, const PixelPlane& source,
                                    const PixelPlane& data, PixelPlane& target)
{
    const PointT<int> zero(0, 0);
    DataProcessingResult result;
    result.region = tRegion<int>(rect);
    // A missing alpha is replaced by opaqueAlpha, which lets one operation serve layers with and
    // without transparency.
    const DataChannel* A = alphaInUse() ? source.channelReadOnly(Alpha) : &opaqueAlpha;
    const DataChannel* dataAlpha = data.hasChannel(Alpha) ? data.channelReadOnly(Alpha) : &opaqueAlpha;
    if (!A || !dataAlpha) return;
    const DataChannel* M = &mask;
    // The selection is multiplied into the brush mask, so the stroke fades with it. When the
    // selection channel is itself being painted, it must not limit its own change.
    if (selectionMaskInUse() && !workingChannels().contains(DataStorage::Selection)) {
        DataProcessingPtr op = GetDataProcessing_mul(TypeUInt16, mask.type(), selectionMask().type());
        if (op) {
            result.channel = &combinedMask;
            DataProcessing(*op, result, {&mask, zero}, {&selectionMask(), zero}, nullptr);
            M = &combinedMask;
        }
    }
    const float opacity = strokeMask.opacity;
    const ChannelSet colours = data.channelSet(FilterColor);
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        const Channel id = Channel(it.id());
        const DataChannel* s = source.channelReadOnly(id);
        const DataChannel* d = data.channelReadOnly(id);
        DataChannel* t = target.hasChannel(id) ? target.channelReadWrite(rect, id) : nullptr;
        // The operation is chosen by the types of the colours alone, so each colour must have the
        // same type as its alpha; a channel where this fails is left unpainted.
        if (!s || !d || !t || s->type() != A->type() || d->type() != dataAlpha->type()) continue;
        DataProcessingPtr op = GetDataProcessing_ipol5(t->type(), s->type(), d->type(), M->type());
        if (!op) continue;
        op->setOpacity(opacity);
        result.channel = t;
        DataProcessing(*op, result, {s, zero}, {A, zero}, {d, zero}, {dataAlpha, zero}, {M, zero}, nullptr);
    }
    // Alpha is blended from the source plane's alpha, not the target's, so the colour step above
    // does not influence it. With transparency locked it stays as it is.
    if (alphaInUse() && !(targetLocks() & LockTransparency) && data.hasChannel(Alpha)) {
        DataChannel* t = target.channelReadWrite(rect, Alpha);
        DataProcessingPtr op = t ? GetDataProcessing_ipol3(t->type(), A->type(), dataAlpha->type(), M->type()) : nullptr;
        if (op) {
            op->setOpacity(opacity);
            result.channel = t;
            DataProcessing(*op, result, {A, zero}, {dataAlpha, zero}, {M, zero}, nullptr);
        }
    }
}

void HealingBrushStroke::DoTask(const NodeInfo& node)
{
    if (drawMode != HealingHeal) return;
    // Works on a copy, as the node's kind and task are changed below.
    NodeInfo task = node;
    if (node.task == HealTaskNone) {
        // An ordinary node starts a heal just when the stroke is released, and not while a group
        // is open.
        if (node.kind != NodeInfo::Release || groupOpen) return;
        NodeInfo shown = node;
        // The clone is shown before the solve starts, since the solve may take a while; the node
        // then becomes a heal task for this stroke.
        request(StrokeRequestShow, &shown);
        task.kind = NodeInfo::Task;
        task.task = HealTaskStroke;
    }
    // The begin request reports back through this flag, which beginTaskOnGui sets, so the request
    // must have been handled when the next line reads it.
    m_healBegun = false;
    request(StrokeRequestBegin, &task);
    // A refused begin leaves nothing to heal into: the solve is skipped and the heal ends as
    // stopped, so the caller keeps its mode as it was.
    const bool healed = m_healBegun && SolveFMG(healingMask, healingRect);
    request(jobEnabled() && healed ? -2 : -3, &task);
}

// Nodes without a heal task go to the base class. For heal tasks, begin, commit and rollback are
// handled here and other codes are ignored.
void HealingBrushStroke::handleHealRequest(int code, const void* data)
{
    const NodeInfo* node = static_cast<const NodeInfo*>(data);
    if (!node || node->task == HealTaskNone) {
        handleRequest(code, data);
        return;
    }
    NodeInfo* n = const_cast<NodeInfo*>(node);
    switch (code) {
    case StrokeRequestBegin: beginTaskOnGui(*n); break;
    case StrokeRequestCommit:
        // A heal of the current stroke runs inside that stroke's own transaction and must not end
        // it. The other tasks opened one in beginTaskOnGui, which is closed here.
        if (n->task != HealTaskStroke) MaskBrushStroke::TransactionCommit(n);
        break;
    case StrokeRequestRollback:
        if (n->task != HealTaskStroke) MaskBrushStroke::TransactionRollback(n);
        break;
    default: break;
    }
}

// Prepares healingRect and healingMask for SolveFMG, from the stroke just drawn or from the
// collected record. Each early return leaves m_healBegun false, which makes DoTask skip the solve.
void HealingBrushStroke::beginTaskOnGui(NodeInfo& node)
{
    m_healBegun = false;
    if (node.task == HealTaskStroke) {
        // Inside the stroke's own transaction: the rectangle around the stroke, its pixels to heal.
        if (!inTransaction()) return;
        // Two pixels are added on every side, so the solver has fixed surroundings to blend from:
        // bounds of (10, 10, 20, 20) become (8, 8, 22, 22). At the edge of the track the margin is
        // cut off.
        RectT<int> r(strokeBounds.left - 2, strokeBounds.top - 2, strokeBounds.right + 2, strokeBounds.bottom + 2);
        r &= maskTrack.bounds();
        healingRect = r;
        if (r.isEmpty()) return;
        healingMask = DataChannel(r.size(), TypeUInt8);
        // The mask starts out fixed everywhere, and IncludeMask then opens the pixels that the
        // stroke painted. The offset is the corner of `r` because the mask begins at (0, 0) and
        // the track at the plane's origin.
        const uint8_t one = 1;
        healingMask.fillRect(healingMask.bounds(), &one);
        IncludeMask(healingMask, maskTrack, r.topLeft(), healingMask.bounds());
        tRegion<int> changed(strokeBounds);
        changed.AlignTo(64, true);
        for (const RectT<int>& c : changed) addChanged(c);
        m_healBegun = true;
        return;
    }
    // The collected area: a transaction of its own.
    if (!RasterBrushTarget::TransactionBegin(9, &node)) return;
    resetWorkChannels();
    // Emptied first, so that a return below leaves no rectangle or mask of an earlier heal behind.
    healingRect = RectT<int>();
    healingMask = DataChannel();
    if (collected.painted.isEmpty() || collected.mask.elementSize() != 1) return;
    const RectT<int> box = collected.painted.BoundsBox();
    RectT<int> r(box.left - 2, box.top - 2, box.right + 2, box.bottom + 2);
    r &= collected.mask.bounds();
    if (r.isEmpty()) return;
    healingRect = r;
    healingMask = DataChannel(r.size(), TypeUInt8);
    // A copy of the collected mask is taken, because SolveFMG empties the mask it is given and may
    // fix more pixels in it.
    healingMask.copy(collected.mask, r, PointT<int>(0, 0));
    tRegion<int> changed = collected.painted;
    changed.AlignTo(64, true);
    for (const RectT<int>& c : changed) addChanged(c);
    m_healBegun = true;
}

// Heals the pixels marked 0 in `mask` over `rect` of the target plane, one colour channel at a
// time. It answers false when stopped or when a solve fails. The mask is taken over by the call
// and comes back empty.
bool HealingBrushStroke::SolveFMG(DataChannel& mask, const RectT<int>& rect)
{
    ProgressDataIsolation isolation(progress);
    auto stopped = [this] { return progress != nullptr && progress->isStopped(); };
    PixelPlane& target = targetPlane();
    const RectT<int> R = rect & target.bounds();
    // Nothing to solve counts as done, unless a stop is pending. The mask must match the rectangle
    // exactly, and the rectangle must lie wholly in the target.
    if (R.isEmpty() || mask.size() != rect.size() || R != rect || mask.elementSize() != 1) return !stopped();
    const int w = R.width(), h = R.height();
    DataChannel M;
    M.swap(mask);

    const ChannelSet channels = workingChannels().filter(FilterColor);
    const RectT<int> local(0, 0, w, h);

    // The selection limits the heal as it limits the clone: unselected pixels stay fixed, and
    // partly selected ones take the heal's change in part.
    DataChannel K;
    bool partial = false;
    if (selectionMaskInUse()) {
        const DataChannel& selection = selectionMask();
        K = DataChannel(R.size(), TypeFloat);
        K.copy(selection, R, PointT<int>(0, 0));
        // Runs before the solves start, because it adds fixed pixels to M, which they share and do
        // not write.
        partial = fixUnselected(M, K);
    }

    DataChannel A, B;
    const DataChannel* alpha = target.hasChannel(Alpha) ? target.channelReadOnly(Alpha) : nullptr;
    // Weighting by alpha matters where transparency varies inside the rectangle. With locked or
    // uniform alpha the plain values are solved.
    const bool weighted = !(targetLocks() & LockTransparency) && alphaInUse() && alpha != nullptr &&
                          !alpha->isMonotone(R, nullptr);
    // With the longer side as its radius, the box around any pixel reaches across the whole
    // rectangle.
    const int radius = std::max(w, h);
    if (weighted) {
        A = DataChannel(R.size(), TypeFloat);
        A.copy(*alpha, R, PointT<int>(0, 0));
        B = DataChannel(R.size(), TypeFloat);
        Box_Filter(B, A, radius, tRegion<int>(local), nullptr);
        if (stopped()) return false;
    }
    // The channels are taken for writing here, on this thread; each solve then writes only its own.
    std::vector<DataChannel*> outputs;
    // `starts` is filled in step with `outputs`, so one index names the same channel in both. An
    // entry can be null, which is tested before use.
    std::vector<const DataChannel*> starts;
    for (auto it = channels.begin(); it != channels.end(); ++it)
        if (DataChannel* channel = target.channelReadWrite(R, Channel(it.id()))) {
            outputs.push_back(channel);
            starts.push_back(sourcePlane().channelReadOnly(Channel(it.id())));
        }
    return PoissonMultigrid::solveEach(R.size(), int(outputs.size()), progress, [&](int i, PoissonMultigrid& solver) {
        DataChannel* channel = outputs[size_t(i)];
        solver.levels[0].mask = M;
        DataChannel& X = solver.levels[0].values;
        X.fillRect(X.bounds(), nullptr);
        X.copy(*channel, R, PointT<int>(0, 0));
        // Taken before X is altered by the weighting and the solve; keepFixed needs these values
        // to put the fixed pixels back.
        const DataChannel original(X);
        if (stopped()) return false;
        if (weighted) {
            // Colour times alpha is averaged into D with the same radius that gave B from alpha,
            // so transparent pixels have little weight in the averaged colour. divZero_PP then
            // forms the solver's starting values from A, D and B.
            DataChannel C(X);
            mul_PP(C, A, local);
            DataChannel D(R.size(), TypeFloat);
            Box_Filter(D, C, radius, tRegion<int>(local), nullptr);
            divZero_PP(X, A, D, B, local);
            if (stopped()) return false;
        }
        if (!solver.solveFMG(nullptr)) return false;
        // The solution can overshoot the 0 to 1 range, so it is clamped. Fixed pixels are restored
        // after that, which also keeps those whose own value lies outside the range.
        Clamp_PP(X, 0.0f, 1.0f, local);
        keepFixed(X, original, M);
        if (partial && starts[size_t(i)]) {
            // `before` comes from the source plane, while `original` already holds the stroke's
            // clone. In partly selected pixels the clone and the heal are thus scaled back
            // together toward the earlier content.
            DataChannel before(R.size(), TypeFloat);
            before.copy(*starts[size_t(i)], R, PointT<int>(0, 0));
            scaleBySelection(X, before, K, M);
        }
        // The whole rectangle is written back from local to plane coordinates, which relies on X
        // holding the original values at the fixed pixels by now.
        channel->copy(X, local, R.topLeft());
        return !stopped();
    });
}

}  // namespace Nemro::Document::Tool
