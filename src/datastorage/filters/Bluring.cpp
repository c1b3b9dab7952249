#include "datastorage/filters/Bluring.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "datastorage/filters/BlurKernels.h"
#include "datastorage/filters/BlurPasses.h"
#include "datastorage/filters/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::DataStorage {

using namespace ns_cltBlur;

namespace {

template <typename T>
constexpr int kTypeCode = std::is_same_v<T, unsigned char> ? TypeUInt8
                          : std::is_same_v<T, unsigned short> ? TypeUInt16
                                                              : TypeFloat;

constexpr int kPasses = 3;

// Where one call reads and works.
struct BlurGeometry {
    RectT<int> read;      // E: the written rectangle grown by the reach of the passes
    RectT<int> tiles;     // the tile range of E
    RectT<int> covered;   // its pixels within the bounds: the working channel's extent
    PointT<int> offset;   // the working channel's origin relative to the bounds
};

int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

BlurGeometry blurGeometry(const RectT<int>& R, const RectT<int>& bounds, const TB_AlgData2D& alg)
{
    BlurGeometry g;
    const int64_t gx = int64_t(alg.x.passes) * alg.x.radius;
    const int64_t gy = int64_t(alg.y.passes) * alg.y.radius;
    g.read = RectT<int>(clampToInt(R.left - gx), clampToInt(R.top - gy), clampToInt(R.right + gx),
                        clampToInt(R.bottom + gy)) &
             bounds;
    const RectT<int>& E = g.read;
    g.tiles = RectT<int>(E.left / 64, E.top / 64, (E.right + 63) / 64, (E.bottom + 63) / 64);
    if (g.tiles.right <= g.tiles.left) g.tiles.right = g.tiles.left + 1;
    if (g.tiles.bottom <= g.tiles.top) g.tiles.bottom = g.tiles.top + 1;
    g.covered = RectT<int>(64 * g.tiles.left, 64 * g.tiles.top, 64 * g.tiles.right, 64 * g.tiles.bottom) & bounds;
    g.offset = PointT<int>(std::max(64 * g.tiles.left, bounds.left) - bounds.left,
                           std::max(64 * g.tiles.top, bounds.top) - bounds.top);
    return g;
}

// The strip buffers start at one tile: the passes work in windows of their own over long
// strips and grow the buffers to a short strip's length where they need them.
std::size_t cacheSize() { return std::size_t(64) * 64; }

// Both axes of one channel: vertically into the transposed working channel, then that one
// again into dst, which writes only R. `oneThread`: the bands of one thread (TB_BandedBlur).
template <typename T>
void TB_BlurChannel(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
                    DataChannel& working, const TB_AlgData2D& alg, TB_Cache<T>& cache, const RectT<int>& R,
                    const RectT<int>& bounds, ProgressData* progress, bool clamp, bool oneThread = false)
{
    ProgressDataIsolation isolation(progress);
    const BlurGeometry g = blurGeometry(R, bounds, alg);
    // Both axes band by band where the sweep applies: the working channel one band at a time.
    if (filterPathOptions().bandedBlur &&
        TB_BandedBlur<T>(src, dst, srcAlpha, dstAlpha, alg.y, alg.x, cache, g.read, bounds, g.offset, working.size(),
                         R, progress, clamp, oneThread))
        return;
    if (progress) {
        if (progress->isStopped()) return;
        progress->setSubRange(0.5);
    }
    TB_IOData<float> noSamples;
    TB_VPass<T, float>(src, working, srcAlpha, nullptr, alg.y, cache.work, cache.samples, noSamples, cache.aux, g.read,
                       working.bounds(), bounds, g.offset, progress, false, &cache.helpers);
    if (progress) {
        if (progress->isStopped()) return;
        progress->setSubRange(0.5);
    }
    TB_VPass<float, T>(working, dst, nullptr, dstAlpha, alg.x, cache.work, noSamples, cache.samples, cache.aux,
                       working.bounds(), R, working.bounds(), PointT<int>(-g.offset.y, -g.offset.x), progress, clamp,
                       &cache.helpers);
}

bool blurs(const PointT<float>& sigma) { return sigma.x > 0.0f || sigma.y > 0.0f; }

// dst.copy(src, rect, rect.topLeft()) one tile row at a time on the worker pool (the copies
// that convert the alpha to floats and back): every part writes only the tiles of its own row,
// and each tile comes out as the whole copy makes it.
void copyByTileRows(DataChannel& dst, const DataChannel& src, const RectT<int>& rect)
{
    if (rect.isEmpty()) return;
    const int top = rect.top / 64;
    const int bottom = (rect.bottom + 63) / 64;
    parallelFor(bottom - top, [&](int64_t i) {
        const int ty = top + int(i);
        const RectT<int> band = RectT<int>(rect.left, 64 * ty, rect.right, 64 * ty + 64) & rect;
        dst.copy(src, band, band.topLeft());
    });
}

}  // namespace

template <typename T>
void Bluring_CLT(const DataChannel& src, DataChannel& dst, const PointT<float>& sigma, const RectT<int>& rect,
                 const RectT<int>& boundsIn, ProgressData* progress, bool clamp)
{
    if (src.type() != kTypeCode<T> || dst.type() != kTypeCode<T>) return;
    if (!blurs(sigma)) {
        if (&dst != &src) dst.copy(src, rect, rect.topLeft());
        return;
    }
    const RectT<int> bounds = boundsIn & src.bounds();
    const RectT<int> R = rect & bounds;
    if (R.isEmpty()) return;
    const TB_AlgData2D alg(sigma.x, sigma.y, kPasses);
    const BlurGeometry g = blurGeometry(R, bounds, alg);
    DataChannel working(SizeT<int>(g.covered.height(), g.covered.width()), TypeFloat);
    TB_Cache<T> cache(cacheSize(), g.tiles);
    TB_BlurChannel<T>(src, dst, nullptr, nullptr, working, alg, cache, R, bounds, progress, clamp);
}

template <typename T, typename S, typename D>
void Bluring_CLT(const S& src, D& dst, const PointT<float>& sigma, const RectT<int>& rect, const ChannelSet& channels,
                 const RectT<int>& boundsIn, ProgressData* progress, bool clamp, bool alphaWeighted)
{
    static_assert(std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>, "planes only");
    ProgressDataIsolation outer(progress);
    if (!blurs(sigma)) {
        if (&dst != &src) copy(dst, src, channels, rect, rect.topLeft());
        return;
    }
    const RectT<int> bounds = boundsIn & src.bounds();
    const RectT<int> R = rect & bounds;
    if (R.isEmpty()) return;
    ChannelSet set = channels;
    // Only channels of this member's sample type in both planes are blurred.
    for (Channel id : channels)
        if (src.channelType(id) != kTypeCode<T> || dst.channelType(id) != kTypeCode<T>) set.removeChannel(id);

    const TB_AlgData2D alg(sigma.x, sigma.y, kPasses);
    const BlurGeometry g = blurGeometry(R, bounds, alg);
    DataChannel working(SizeT<int>(g.covered.height(), g.covered.width()), TypeFloat);

    const bool hasAlpha = src.hasChannel(Alpha) && dst.hasChannel(Alpha);
    const DataChannel* srcAlphaChannel = hasAlpha ? src.channelReadOnly(Alpha) : nullptr;
    // Keeps the source alpha alive should dst replace its own (shared) alpha meanwhile.
    const DataChannel::ptr_t keepSrcAlpha = keepAlive(srcAlphaChannel);
    bool weighted = false;
    if (alphaWeighted && hasAlpha && set != ChannelSet{Alpha} && srcAlphaChannel->type() == kTypeCode<T>) {
        if (srcAlphaChannel->isMonotone(g.read, nullptr))
            set.removeChannel(Alpha);
        else
            weighted = true;
    }
    const int shares = set.count() + (weighted ? 1 : 0);
    const double share = shares > 0 ? 1.0 / shares : 1.0;

    DataChannel blurredAlpha;
    if (weighted) {
        DataChannel(src.size(), TypeFloat).swap(blurredAlpha);
        if (progress) {
            progress->setSubRange(share);
            if (progress->isStopped()) return;
        }
        copyByTileRows(blurredAlpha, *srcAlphaChannel, g.read);
        Bluring_CLT<float>(blurredAlpha, blurredAlpha, sigma, R, bounds, progress, clamp);
    }

    // Without a progress record, on several threads, where both axes take the sweep: the channels
    // side by side, one per pool item, each on the one-thread bands with its own buffers. A
    // channel's pipeline over every thread fills and drains at each of its ends, and on a few
    // tile columns keeps some threads waiting; side by side the channels' bands stay in their
    // cores' caches. The same bits (each channel's are those of its two passes).
    const TB_Kernel kernel = TB_BestKernel();
    if (!progress && filterPathOptions().concurrentChannels && filterPathOptions().bandedBlur && workThreadCount() > 1 &&
        TB_SweepApplies(alg.y, kernel) && TB_SweepApplies(alg.x, kernel)) {
        struct Job {
            DataChannel::ptr_t src;
            DataChannel* dst;
        };
        std::vector<Job> jobs;
        for (Channel id : set) {
            if (weighted && id == Alpha) continue;
            if (!src.hasChannel(id) || !dst.hasChannel(id)) continue;
            const DataChannel::ptr_t srcChannel(const_cast<DataChannel*>(src.channelReadOnly(g.read, id)));
            DataChannel* dstChannel = dst.channelReadWrite(R, id);
            if (!srcChannel || !dstChannel) continue;
            jobs.push_back({srcChannel, dstChannel});
        }
        if (jobs.size() > 1) {
            parallelFor(int64_t(jobs.size()), [&](int64_t i) {
                DataChannel own(working.size(), TypeFloat);
                TB_Cache<T> ownCache(cacheSize(), g.tiles);
                TB_BlurChannel<T>(*jobs[std::size_t(i)].src, *jobs[std::size_t(i)].dst, weighted ? srcAlphaChannel : nullptr,
                                  weighted ? &blurredAlpha : nullptr, own, alg, ownCache, R, bounds, nullptr, clamp, true);
            });
        } else if (jobs.size() == 1) {
            TB_Cache<T> cache(cacheSize(), g.tiles);
            TB_BlurChannel<T>(*jobs[0].src, *jobs[0].dst, weighted ? srcAlphaChannel : nullptr,
                              weighted ? &blurredAlpha : nullptr, working, alg, cache, R, bounds, nullptr, clamp);
        }
        if (weighted) {
            if (DataChannel* dstAlpha = dst.channelReadWrite(R, Alpha)) copyByTileRows(*dstAlpha, blurredAlpha, R);
        } else if (hasAlpha && &dst != &src && !set.contains(Alpha)) {
            if (DataChannel* dstAlpha = dst.channelReadWrite(R, Alpha)) dstAlpha->copy(*srcAlphaChannel, R, R.topLeft());
        }
        return;
    }

    TB_Cache<T> cache(cacheSize(), g.tiles);
    for (Channel id : set) {
        if (progress) {
            progress->setSubRange(share);
            if (progress->isStopped()) return;
        }
        // The blurred Alpha of a weighted blur is replaced by the blurred alpha below; blurring
        // it in place would also change the weights of the channels after it.
        if (weighted && id == Alpha) continue;
        if (!src.hasChannel(id) || !dst.hasChannel(id)) continue;
        const DataChannel::ptr_t srcChannel(const_cast<DataChannel*>(src.channelReadOnly(g.read, id)));
        DataChannel* dstChannel = dst.channelReadWrite(R, id);
        if (!srcChannel || !dstChannel) continue;
        TB_BlurChannel<T>(*srcChannel, *dstChannel, weighted ? srcAlphaChannel : nullptr,
                          weighted ? &blurredAlpha : nullptr, working, alg, cache, R, bounds, progress, clamp);
    }
    if (progress && progress->isStopped()) return;

    if (weighted) {
        if (DataChannel* dstAlpha = dst.channelReadWrite(R, Alpha)) copyByTileRows(*dstAlpha, blurredAlpha, R);
    } else if (hasAlpha && &dst != &src && !set.contains(Alpha)) {
        if (DataChannel* dstAlpha = dst.channelReadWrite(R, Alpha)) dstAlpha->copy(*srcAlphaChannel, R, R.topLeft());
    }
}

template void Bluring_CLT<unsigned char>(const DataChannel&, DataChannel&, const PointT<float>&, const RectT<int>&,
                                         const RectT<int>&, ProgressData*, bool);
template void Bluring_CLT<unsigned short>(const DataChannel&, DataChannel&, const PointT<float>&, const RectT<int>&,
                                          const RectT<int>&, ProgressData*, bool);
template void Bluring_CLT<float>(const DataChannel&, DataChannel&, const PointT<float>&, const RectT<int>&,
                                 const RectT<int>&, ProgressData*, bool);
template void Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const PointT<float>&,
                                                                 const RectT<int>&, const ChannelSet&,
                                                                 const RectT<int>&, ProgressData*, bool, bool);
template void Bluring_CLT<unsigned short, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const PointT<float>&,
                                                                  const RectT<int>&, const ChannelSet&,
                                                                  const RectT<int>&, ProgressData*, bool, bool);
template void Bluring_CLT<float, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const PointT<float>&,
                                                         const RectT<int>&, const ChannelSet&, const RectT<int>&,
                                                         ProgressData*, bool, bool);

}  // namespace Nemro::DataStorage
