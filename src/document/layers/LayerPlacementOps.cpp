/*
 * Renders a transformed raster in three stages: PlanTransform decides size, offset, destination,
 * map and kernel; a receiving raster is reused or created; the samples are then written into the
 * destination rectangle. TransformChannel and TransformPlane do this in one call and hand over a
 * new raster only after resampling has finished. PlanPlaneParts and TransformPlanePart split the
 * same work, with the plan and the reuse decision carried between them in sPlaneParts, so planning
 * must come first. A reused raster still holds old samples, which is why the area around the
 * destination is cleared in it.
 */
#include "document/layers/LayerPlacementOps.h"

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::Document::PlacementOps {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

bool TransformChannel(const DataChannel& source, const RectT<int>& sourceBounds, const sDocXForm& frame,
                      const sDocXForm& xf, const SizeT<int>& doc, XFormStrategies strategy, ProgressData* progress,
                      DataChannel::shared_ptr_t& own, PointT<int>& offset, bool* ownWritten)
{
    if (ownWritten) *ownWritten = false;
    const sTransformPlan plan = PlanTransform(sourceBounds, frame, xf, doc, strategy);
    if (!plan.ok) return false;
    // Writing in place needs the exact planned size, no other holder who would see the change, and
    // a raster other than the source, which would otherwise be overwritten while it is being read.
    const bool reuse = own && own->size() == plan.placement.size && own->refCount() == 1 && own.data() != &source;
    // Reported before resampling starts, so the caller learns of a partly written raster even when
    // the call then returns false.
    if (ownWritten) *ownWritten = reuse;
    // A reused raster is written through the owner's own handle (its count stays 1).
    DataChannel::shared_ptr_t fresh;
    if (!reuse) fresh = DataChannel::shared_ptr_t(new DataChannel(plan.placement.size, TypeUInt8));
    DataChannel* dst = reuse ? own.exclusiveData() : fresh.exclusiveData();
    if (reuse)
        for (const RectT<int>& r : ClearedAround(plan.placement.size, plan.destination)) dst->fillRect(r, nullptr);
    if (!ResampleChannel(source, *dst, plan.destination, plan.map, plan.kernel, progress)) return false;
    // Assigned only after a complete render: a stop before this point drops the new raster and
    // leaves the owner with its old one.
    if (!reuse) own = fresh;
    offset = plan.placement.offset;
    return true;
}

bool ResamplePlane(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const tAffineTransform<double>& map,
                   eResampleKernel kernel, ProgressData* progress)
{
    if (!progress) {
        // The channels' parts in one call of the worker pool: the threads go from one channel's
        // tiles to the next's instead of waiting at the end of each channel for its last part
        // (the same parts, the same bits).
        std::vector<std::pair<const DataChannel*, DataChannel*>> pairs;
        for (Channel c : src.channelSet(FilterAll)) {
            const DataChannel* s = src.channelReadOnly(c);
            // A channel that the destination lacks is skipped and does not count as a failure.
            DataChannel* d = dst.hasChannel(c) ? dst.channelReadWrite(c) : nullptr;
            if (s && d) pairs.emplace_back(s, d);
        }
        // The nearest kernel first tries one pass over all pairs together. When that call returns
        // false, the general path below handles the same pairs.
        if (kernel == KernelNearest && !rect.isEmpty() && ResampleNearestChannels(pairs, rect, map)) return true;
        gatherRanges(int(pairs.size()), [&](int i) {
            ResampleChannel(*pairs[size_t(i)].first, *pairs[size_t(i)].second, rect, map, kernel, nullptr);
        });
        return true;
    }
    // With a progress object the channels run one after another, so a stop can end the loop
    // between them. Channels finished before the stop keep their new samples.
    for (Channel c : src.channelSet(FilterAll)) {
        const DataChannel* s = src.channelReadOnly(c);
        DataChannel* d = dst.hasChannel(c) ? dst.channelReadWrite(c) : nullptr;
        if (!s || !d) continue;
        if (!ResampleChannel(*s, *d, rect, map, kernel, progress)) return false;
    }
    return true;
}

bool TransformPlane(const PixelPlane& source, const RectT<int>& sourceBounds, const sDocXForm& frame,
                    const sDocXForm& xf, const SizeT<int>& doc, XFormStrategies strategy, ProgressData* progress,
                    PixelPlane::shared_ptr_t& own, PointT<int>& offset, bool* ownWritten)
{
    if (ownWritten) *ownWritten = false;
    const sTransformPlan plan = PlanTransform(sourceBounds, frame, xf, doc, strategy);
    if (!plan.ok) return false;
    // The same conditions as in TransformChannel; PlanPlaneParts repeats them and must stay in
    // step, or whole and partial renders would pick different planes.
    const bool reuse = own && own->size() == plan.placement.size && own->refCount() == 1 && own.data() != &source;
    if (ownWritten) *ownWritten = reuse;
    PixelPlane::shared_ptr_t fresh;
    // The new plane takes the source's pixel format and profile, so every source channel should
    // find its counterpart in ResamplePlane.
    if (!reuse) fresh = PixelPlane::shared_ptr_t(new PixelPlane(source.pixelFormat(FilterAll), plan.placement.size, source.profile()));
    PixelPlane* dst = reuse ? own.exclusiveData() : fresh.exclusiveData();
    if (reuse) {
        // Colour values outside the destination are invisible once Alpha is 0 there: a preview
        // clears Alpha alone. A full render clears every channel, so that its result is a new
        // plane's whatever previews wrote into the plane before.
        const tRegion<int> around = ClearedAround(plan.placement.size, plan.destination);
        for (Channel c : dst->channelSet(FilterAll)) {
            if (c != Alpha && strategy.testFlag(XFormPreview)) continue;
            if (DataChannel* ch = dst->channelReadWrite(c))
                for (const RectT<int>& r : around) ch->fillRect(r, nullptr);
        }
    }
    if (!ResamplePlane(source, *dst, plan.destination, plan.map, plan.kernel, progress)) return false;
    if (!reuse) own = fresh;
    offset = plan.placement.offset;
    return true;
}

bool PlanPlaneParts(const PixelPlane& source, const RectT<int>& sourceBounds, const sDocXForm& frame,
                    const sDocXForm& xf, const SizeT<int>& doc, XFormStrategies strategy,
                    const PixelPlane::shared_ptr_t& own, sPlaneParts& parts, PixelPlane::shared_ptr_t& fresh)
{
    parts = sPlaneParts();
    // Both outputs are reset first, so a failed plan leaves no plane or flags from an earlier
    // call.
    fresh = PixelPlane::shared_ptr_t();
    parts.plan = PlanTransform(sourceBounds, frame, xf, doc, strategy);
    if (!parts.plan.ok) return false;
    // TransformPlane's rule for reusing the receiving plane.
    parts.reused = own && own->size() == parts.plan.placement.size && own->refCount() == 1 && own.data() != &source;
    parts.clearsColours = !strategy.testFlag(XFormPreview);
    if (!parts.reused)
        fresh = PixelPlane::shared_ptr_t(new PixelPlane(source.pixelFormat(FilterAll), parts.plan.placement.size, source.profile()));
    return true;
}

void TransformPlanePart(const PixelPlane& source, const sPlaneParts& parts, PixelPlane& dst, const tRegion<int>& area)
{
    const sTransformPlan& plan = parts.plan;
    tRegion<int> part = area;
    // An area may reach beyond the raster; what lies outside is cut off here, and an area wholly
    // outside does nothing.
    part.ClipTo(RectT<int>(0, 0, plan.placement.size.width, plan.placement.size.height));
    if (part.isEmpty()) return;
    if (parts.reused) {
        tRegion<int> cleared = ClearedAround(plan.placement.size, plan.destination);
        // Clearing is limited to this part, so areas not yet rendered keep their old samples until
        // their turn. In a reused plane 200 wide with a full-height destination from x 50 to 150,
        // an area from 0 to 128 clears 0 to 50 and resamples 50 to 128.
        cleared.ClipTo(part);
        for (Channel c : dst.channelSet(FilterAll)) {
            if (c != Alpha && !parts.clearsColours) continue;
            if (DataChannel* ch = dst.channelReadWrite(c))
                for (const RectT<int>& r : cleared) ch->fillRect(r, nullptr);
        }
    }
    // Tested after the clearing, because a reused plane must lose its old content even when
    // nothing lands inside the raster.
    if (plan.destination.isEmpty()) return;
    tRegion<int> written = part;
    written.ClipTo(plan.destination);
    // The map is that of the whole plan, not shifted per rectangle, so neighbouring parts sample
    // the source consistently. Without a progress object a part runs to its end once begun.
    for (const RectT<int>& r : written) ResamplePlane(source, dst, r, plan.map, plan.kernel, nullptr);
}

}  // namespace Nemro::Document::PlacementOps
