/*
 * Keeps image pyramids whose levels each pair a pixel plane with a record of stale areas, worked
 * in 64 x 64 tiles. An invalidation arrives in level-0 coordinates, is widened to tiles, clipped,
 * and scaled into the records of the levels above. In PyramidPP the marks wait for the owner, and
 * PackDirty keeps fragmented records short. In PyramidScaledPP, ValidateData turns marks into
 * pixels: plan walks down from the requested level listing tiles, runPlan builds them upwards, and
 * the requested level's own marks go last. Levels reach their neighbours through a back pointer to
 * the pyramid, which copying and swapping must renew.
 */
#include "datastorage/pyramid/PyramidPP.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/ScaleData.h"

#include "PyramidMeans.h"

namespace Nemro::DataStorage {

namespace {

// The code below also writes this side as the literals 64 and 63 (the AlignTo calls, the packing
// steps, the rounding in plan), so those have to agree with it.
constexpr int kSide = TileDescriptor::Side;

// The level count for a size and a minimum level side; a size without tiles becomes 64 x 64.
int levelCountFor(SizeT<int>& size, int minLevelSize)
{
    // The size is taken by reference because the fallback has to reach the caller too: initLevels
    // builds level 0 from the replaced size, not from the empty one.
    int L = CalcPyramidLevels(size);
    if (L < 1) {
        size = SizeT<int>(64, 64);
        L = 1;
    }
    if (minLevelSize >= 65) {
        const int M = std::max(1, CalcPyramidLevels(SizeT<int>(minLevelSize, minLevelSize)));
        // Drops the levels that would lie below the minimum side. With L = 6 for the image and M =
        // 3 for the minimum square, 6 + 1 - 3 = 4 levels remain; an image with no more levels than
        // that square keeps level 0 alone.
        L = L > M ? L + 1 - M : 1;
    }
    return L;
}

// Sizes the level list of `owner` for `size` and a minimum level side, each level half the one before.
template <typename Owner, typename Level>
void initLevels(Owner* owner, std::vector<Level>& levels, SizeT<int> size, const PixelFormat& format,
                const ProfilePtr& profile, int minLevelSize)
{
    const int L = levelCountFor(size, minLevelSize);
    // Elements that survive the resize still hold their old contents. The Init call on each of
    // them replaces the plane and the record, so a second initialisation carries nothing over from
    // the first.
    levels.resize(size_t(L));
    for (int i = 0; i < L; ++i) {
        levels[size_t(i)].Init(owner, i, size, format, profile);
        size = halvedLevelSize(size);
    }
}

// Rounded outward to multiples of 64 (non-negative coordinates after clipping).
RectT<int> alignOut(const RectT<int>& r)
{
    // Integer division truncates towards zero, so negative values need a branch of their own to
    // move outward: 70 goes down to 64 and up to 128, while -70 goes down to -128 and up to -64.
    auto down = [](int v) { return int(v >= 0 ? (v / kSide) * kSide : -(((-int64_t(v)) + kSide - 1) / kSide) * kSide); };
    auto up = [](int v) {
        // Computed in 64 bits because adding 63 to a coordinate near INT_MAX would overflow an
        // int; the result is capped before it is narrowed again.
        const int64_t u = v >= 0 ? ((int64_t(v) + kSide - 1) / kSide) * kSide : -((-int64_t(v)) / kSide) * kSide;
        return int(std::min<int64_t>(u, INT_MAX));
    };
    return RectT<int>(down(r.left), down(r.top), up(r.right), up(r.bottom));
}

// A level-0 rectangle in the coordinates of level i: left and top down, right and bottom up.
RectT<int> scaledDown(const RectT<int>& r, int i)
{
    // One sample of level i spans s = 2^i samples of level 0. At level 2, s is 4, so left 64
    // becomes 16 and right 150 becomes (150 + 3) / 4 = 38, which keeps the partly covered last
    // column. The cap on i keeps the shift inside 64 bits.
    const int64_t s = int64_t(1) << std::min(i, 40);
    return RectT<int>(int(r.left / s), int(r.top / s), int((r.right + s - 1) / s), int((r.bottom + s - 1) / s));
}


}  // namespace

// =============================================================================================
// PyramidLevelPP and PyramidPP

void PyramidLevelPP::Init(PyramidPP* owner, int idx, const SizeT<int>& size, const PixelFormat& format,
                          const ProfilePtr& profile)
{
    pyramid = owner;
    index = idx;
    PixelPlane fresh(format, size, profile);
    plane.swap(fresh);
    dirty.clear();
    // Has to follow the swap, since both the channels and the bounds are read from the new plane.
    dirty.Set(plane.channelSet(3), plane.bounds());
    std::fill(std::begin(packStep), std::end(packStep), 64);
}

void PyramidLevelPP::PackDirty()
{
    // The two arrays run in parallel: the colour region comes first here but its step is the last
    // entry of packStep. The four single-channel regions keep their order.
    tRegion<int>* regions[5] = {&dirty.m_colorRegion, &dirty.m_channelRegions[0], &dirty.m_channelRegions[1],
                                &dirty.m_channelRegions[2], &dirty.m_channelRegions[3]};
    int* steps[5] = {&packStep[4], &packStep[0], &packStep[1], &packStep[2], &packStep[3]};
    for (int k = 0; k < 5; ++k) {
        tRegion<int>& region = *regions[k];
        int& step = *steps[k];
        if (region.rectCount() >= 100) {
            // The step adapts from call to call. A region that still has 100 rectangles on the
            // next call goes from 64 to 128 and then to 256; once it is shorter, the step falls
            // back to 128 and then to 64. Doubling stops at 2^30, so the int cannot overflow.
            if (step <= (1 << 29)) step *= 2;
            region.AlignTo(step, true);
        } else if (step >= 65) {
            step = std::max(64, step / 2);
        }
    }
}

PyramidPP::PyramidPP(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile, int minLevelSize)
{
    Init(size, format, profile, minLevelSize);
}

PyramidPP::PyramidPP(const ChannelSet& channels, ChannelType type, const SizeT<int>& size, const ProfilePtr& profile,
                     int minLevelSize)
{
    Init(size, PixelFormat(channels, type), profile, minLevelSize);
}

PyramidPP::PyramidPP(const PyramidPP& other) : m_minLevelSize(other.m_minLevelSize), m_levels(other.m_levels)
{
    // The copied levels still point at the pyramid they came from, so each has to be redirected to
    // this one.
    for (PyramidLevelPP& l : m_levels) l.pyramid = this;
}

PyramidPP& PyramidPP::operator=(const PyramidPP& other)
{
    if (this != &other) {
        // The copy is complete before anything here changes, so an exception while copying leaves
        // this pyramid as it was. The old levels go away with the temporary.
        PyramidPP copy(other);
        swap(copy);
    }
    return *this;
}

void PyramidPP::swap(PyramidPP& other)
{
    std::swap(m_minLevelSize, other.m_minLevelSize);
    std::swap(m_levels, other.m_levels);
    // Swapping the vectors moves the levels but not their owners, so both sides need new back
    // pointers.
    for (PyramidLevelPP& l : m_levels) l.pyramid = this;
    for (PyramidLevelPP& l : other.m_levels) l.pyramid = &other;
}

void PyramidPP::Init(SizeT<int> size, const PixelFormat& format, const ProfilePtr& profile, int minLevelSize)
{
    m_minLevelSize = minLevelSize;
    initLevels(this, m_levels, size, format, profile, minLevelSize);
}

void PyramidPP::setProfile(const ProfilePtr& profile)
{
    if (m_levels.empty()) return;
    // Read once from level 0 and applied to all the levels, which therefore end up with the same
    // channels marked.
    const ChannelSet tracked = m_levels[0].plane.channelSet(3);
    for (PyramidLevelPP& l : m_levels) {
        l.plane.setProfile(profile);
        l.dirty.Set(tracked, l.bounds());
        std::fill(std::begin(l.packStep), std::end(l.packStep), 64);
    }
}

int PyramidPP::GetLevelForScale(double& scale) const { return levelForScale(int(m_levels.size()), scale); }

void PyramidPP::InvalidateData(const ChannelSet& channels)
{
    if (channels.isEmpty()) return;
    const bool colour = !channels.filter(FilterColor).isEmpty();
    for (PyramidLevelPP& l : m_levels) {
        // Included rather than set, so that channels outside `channels` keep their marks.
        l.dirty.Include(channels, l.bounds());
        // The colour region now covers the whole level, so coarsening learnt from its earlier
        // fragments no longer applies and the step starts again.
        if (colour) l.packStep[4] = 64;
        // Channels 13 to 16 are the ones with a region and a step of their own; subtracting 13
        // gives the index 0 to 3 in packStep.
        for (int c = 13; c <= 16; ++c)
            if (channels.contains(Channel(c))) l.packStep[c - 13] = 64;
    }
}

void PyramidPP::InvalidateData(const RectT<int>& rect, const ChannelSet& channels)
{
    if (rect.isEmpty() || channels.isEmpty()) return;
    // Alignment can push the rectangle past the image, hence the clipping afterwards. In an image
    // 150 wide and 100 high, (70, 10, 130, 60) widens to (64, 0, 192, 64) and is cut to (64, 0,
    // 150, 64); level 1 then receives (32, 0, 75, 32).
    RectT<int> r0 = alignOut(rect) & (m_levels.empty() ? RectT<int>() : m_levels[0].bounds());
    if (m_levels.empty() || r0.isEmpty()) return;
    for (size_t i = 0; i < m_levels.size(); ++i) {
        PyramidLevelPP& l = m_levels[i];
        if (l.dirty.Include(channels, i == 0 ? r0 : scaledDown(r0, int(i)))) l.PackDirty();
    }
}

void PyramidPP::InvalidateData(const tRegion<int>& region, const ChannelSet& channels)
{
    if (region.isEmpty() || channels.isEmpty() || m_levels.empty()) return;
    tRegion<int> r0 = region;
    r0.AlignTo(64, false);
    r0.ClipTo(m_levels[0].bounds());
    if (r0.isEmpty()) return;
    if (m_levels[0].dirty.Include(channels, r0)) m_levels[0].PackDirty();
    for (size_t i = 1; i < m_levels.size(); ++i) {
        PyramidLevelPP& l = m_levels[i];
        // Collected over all the rectangles so that PackDirty runs at most once per level. It
        // changes a step on each call, so running it per rectangle could double or relax the step
        // several times for a single invalidation.
        bool grew = false;
        for (const RectT<int>& r : r0)
            if (l.dirty.Include(channels, scaledDown(r, int(i)))) grew = true;
        if (grew) l.PackDirty();
    }
}

void PyramidPP::InvalidateData(const ChannelsDirty& d)
{
    if (d.channels().isEmpty() || m_levels.empty()) return;
    // Works on a copy because aligning and clipping change the record, while the caller's is
    // const. An area wholly outside the image is gone after the clipping, and the call ends there.
    ChannelsDirty d0(d);
    d0.AlignTo(64, false);
    d0.ClipTo(m_levels[0].bounds());
    if (d0.channels().isEmpty()) return;
    if (m_levels[0].dirty.Include(d0)) m_levels[0].PackDirty();
    // One flag serves all the upper levels: growth in any of them has every level above 0 packed
    // once at the end, after both the colour and the single-channel areas are in.
    bool grew = false;
    const ChannelSet colours = d.channels().filter(FilterColor);
    if (!colours.isEmpty() && !d0.colorRegion().isEmpty())
        for (size_t i = 1; i < m_levels.size(); ++i)
            for (const RectT<int>& r : d0.colorRegion())
                if (m_levels[i].dirty.Include(colours, scaledDown(r, int(i)))) grew = true;
    for (int c = 13; c <= 16; ++c) {
        if (!d.channels().contains(Channel(c))) continue;
        for (size_t i = 1; i < m_levels.size(); ++i)
            for (const RectT<int>& r : d0[Channel(c)])
                if (m_levels[i].dirty.Include(Channel(c), scaledDown(r, int(i)))) grew = true;
    }
    if (grew)
        for (size_t i = 1; i < m_levels.size(); ++i) m_levels[i].PackDirty();
}

void PyramidPP::ClearDirty()
{
    for (PyramidLevelPP& l : m_levels) l.dirty.clear();
}

void PyramidPP::addChannel(Channel c, int type)
{
    for (PyramidLevelPP& l : m_levels) {
        // A level that already has the channel keeps its samples and its marks; a level that gains
        // it starts with the channel stale all over.
        if (l.plane.hasChannel(c)) continue;
        l.plane.addChannel(c, type);
        l.dirty.Include(c, l.bounds());
    }
}

void PyramidPP::dropChannel(Channel c)
{
    for (PyramidLevelPP& l : m_levels) {
        if (!l.plane.hasChannel(c)) continue;
        l.plane.dropChannel(c);
        l.dirty.clear(c);
    }
}

// =============================================================================================
// PyramidLevelScaledPP and PyramidScaledPP

void PyramidLevelScaledPP::Init(PyramidScaledPP* owner, int idx, const SizeT<int>& size, const PixelFormat& format,
                                const ProfilePtr& profile)
{
    pyramid = owner;
    index = idx;
    PixelPlane fresh(format, size, profile);
    plane.swap(fresh);
    dirty.clear();
    dirty.Set(plane.channelSet(3), plane.bounds());
}

namespace {

// The destination rectangle of tile (tx, ty) of a level of size w x h, and its source rectangle
// in the level below.
void halvingRects(int tx, int ty, int w, int h, const RectT<int>& lowerBounds, RectT<int>& dst, RectT<int>& src)
{
    // Tiles on the right and bottom edges are cut to the level's size.
    dst = RectT<int>(tx * kSide, ty * kSide, std::min(tx * kSide + kSide, w), std::min(ty * kSide + kSide, h));
    src = RectT<int>(tx * 2 * kSide, ty * 2 * kSide, 2 * dst.right, 2 * dst.bottom);
    // Doubling can overshoot an odd-sized level by one sample. For tile (1, 0) of a level 75 wide
    // above one 149 wide, dst runs from 64 to 75 and src from 128 to 150, which is clipped to 149.
    if (!src.isEmpty()) src &= lowerBounds;
}

}  // namespace

void PyramidLevelScaledPP::plan(const RectT<int>& r, Channel c, bool release, RebuildPlan& tiles) const
{
    // Ends the recursion at level 0 and wherever the area is already up to date. A single stale
    // spot inside the rectangle is enough to go on, and then all the tiles the rectangle touches
    // are taken, not just the stale ones.
    if (index <= 0 || !pyramid || size_t(index) >= tiles.size() || !dirty[c].intersects(r)) return;
    const PyramidLevelScaledPP& lower = pyramid->m_levels[size_t(index - 1)];
    const int w = plane.width(), h = plane.height();
    // Turns samples into tile numbers, with the end exclusive: left 70 and right 130 give 70 / 64
    // = 1 and (130 + 63) / 64 = 3, so tiles 1 and 2.
    const int tx0 = std::max(0, r.left / kSide), ty0 = std::max(0, r.top / kSide);
    int tx1 = int((int64_t(r.right) + 63) / kSide), ty1 = int((int64_t(r.bottom) + 63) / kSide);
    if (tx1 == tx0) tx1 = tx0 + 1;
    if (ty1 == ty0) ty1 = ty0 + 1;
    tx1 = std::min(tx1, plane.tilesAcross());
    ty1 = std::min(ty1, plane.tilesDown());
    const bool both = plane.hasChannel(c) && lower.plane.hasChannel(c);
    std::vector<int>& mine = tiles[size_t(index)];
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            RectT<int> dst, src;
            halvingRects(tx, ty, w, h, lower.bounds(), dst, src);
            // What lower.ValidateData(src, c, release) does, without the rebuilding yet. The
            // source areas of different tiles are disjoint, so releasing one never changes what
            // another finds stale.
            lower.plan(src, c, release, tiles);
            // Must come after the recursive call, which tests these very marks: releasing them
            // first would make the lower level look up to date, and this tile would be built from
            // old samples.
            if (release) lower.dirty.Exclude(c, src);
            // Numbers run row by row; LevelRebuild recovers the position with n % across and n /
            // across. When either plane lacks the channel there is nothing to build, though the
            // marks below are still released.
            if (both) mine.push_back(ty * plane.tilesAcross() + tx);
        }
    }
}

namespace {

// One level's part of a rebuild: its channel, the one below and the kernel that halves it.
struct LevelRebuild {
    // Filled in by runPlan for levels that have tiles to rebuild. For the other levels the
    // pointers stay null and across stays 0, so code using an entry has to check that level's tile
    // list first.
    DataChannel* d = nullptr;
    const DataChannel* s = nullptr;
    PyramidMeans::MeanTileFn mean = nullptr;
    PyramidMeans::MeanTileAheadFn meanAhead = nullptr;
    bool pick = false;
    int across = 0, w = 0, h = 0;
    RectT<int> lowerBounds;

    // The source rectangle of tile n in the level below (empty for -1).
    RectT<int> sourceOf(int n) const
    {
        RectT<int> dst, src;
        if (n >= 0) halvingRects(n % across, n / across, w, h, lowerBounds, dst, src);
        return n >= 0 ? src : RectT<int>();
    }

    // Rebuilds tile n: writes only that destination tile, reads its source in the level below.
    // With `ahead` (streamed builds), the means also fetch the source tiles of tile `next` (-1:
    // none) meanwhile, through those accessors on the level below.
    void tile(int n, DataChannel::TileReadOnly& reader, DataChannel::TileReadOnly (*ahead)[4] = nullptr,
              int next = -1) const
    {
        RectT<int> dst, src;
        halvingRects(n % across, n / across, w, h, lowerBounds, dst, src);
        // The tile kernel is used just where the destination is exactly the source halved, with
        // odd ends rounded up: a source ending at 149 must give a destination ending at (149 + 1)
        // / 2 = 75. Any other geometry goes through the general scaling.
        const bool halves = !src.isEmpty() && dst.left == src.left / 2 && dst.top == src.top / 2 &&
                            dst.right == int((int64_t(src.right) + 1) / 2) &&
                            dst.bottom == int((int64_t(src.bottom) + 1) / 2);
        if (mean && halves) {
            // The old samples may be discarded only if all 64 x 64 are about to be written. A tile
            // cut off by the level's edge is written in part, so it asks for the samples to be
            // kept.
            const bool whole = dst.width() == kSide && dst.height() == kSide;
            DataChannel::TileReadWrite writer(d, n, DataChannel::TileReadWrite::LazyCheck,
                                              whole ? DataChannel::TileReadWrite::OverwriteAll
                                                    : DataChannel::TileReadWrite::KeepSamples);
            if (writer.data()) {
                if (ahead && meanAhead) meanAhead(writer.data(), reader, *ahead, s, src, sourceOf(next));
                else mean(writer.data(), reader, s, src);
            }
        } else if (pick) {
            scaleData<ScaleHalvePick>(d, s, dst, src);
        } else {
            scaleData<ScaleHalveMean>(d, s, dst, src);
        }
    }
};

}  // namespace

void PyramidLevelScaledPP::runPlan(RebuildPlan& tiles, Channel c) const
{
    if (!pyramid) return;
    // Slot 0 of the plan stays empty, because plan returns at level 0 before adding anything; the
    // work therefore starts at level 1.
    const size_t last = std::min(tiles.size() - 1, size_t(index));
    std::vector<LevelRebuild> levels(last + 1);
    const bool streamed = pyramidPathOptions().streamedBuilds;
    size_t top = 0;
    for (size_t k = 1; k <= last; ++k) {
        std::vector<int>& list = tiles[k];
        if (list.empty()) continue;
        // A tile asked for twice is rebuilt once (never by two threads at once).
        std::sort(list.begin(), list.end());
        // Duplicates arise when two rectangles of one region touch the same tile, as plan then
        // lists it once for each. The sorted order is also what later lets the next entry serve as
        // the tile to fetch ahead.
        list.erase(std::unique(list.begin(), list.end()), list.end());
        const PyramidLevelScaledPP& level = pyramid->m_levels[k];
        const PyramidLevelScaledPP& lower = pyramid->m_levels[k - 1];
        LevelRebuild& r = levels[k];
        r.d = level.plane.channelReadWrite(c);
        r.s = lower.plane.channelReadOnly(c);
        if (!r.d || !r.s) {
            // An empty list is the sign for everything below that this level has no usable entry
            // in `levels`, so a level with a missing channel must have its list emptied as well.
            list.clear();
            continue;
        }
        // Palette samples are indices, so their mean has no meaning: halfway between entries 2 and
        // 8 lies entry 5, which may be an unrelated colour. One of the samples is picked instead.
        r.pick = bool(level.plane.palette());
        r.across = level.plane.tilesAcross();
        r.w = level.plane.width();
        r.h = level.plane.height();
        r.lowerBounds = lower.bounds();
        // The means of whole tiles of one sample type take the pyramid's own tile kernel (the same
        // bits as the channel halving).
        r.mean = !r.pick && r.d->type() == r.s->type() ? PyramidMeans::meanTileFor(r.s->type()) : nullptr;
        if (r.mean && streamed) r.meanAhead = PyramidMeans::meanTileAheadFor(r.s->type());
        // Ends as the highest level with work. It stays 0 when nothing has to be rebuilt, and the
        // loop over the levels at the end then does not run.
        top = k;
    }
    // Streamed: level 0 (which nothing writes during the call) read under a read scope when the
    // call reads most of it, the replaced tiles given back in batches, and, for sources larger
    // than the caches, the source tiles of each part's next tile fetched while it builds the one
    // before. The levels above level 1 read tiles just written, whose single-value checks are
    // still pending: a scope of theirs would run those checks on this thread alone.
    const DataChannel* base = levels.size() > 1 && !tiles[1].empty() ? levels[1].s : nullptr;
    // Being a local of the whole call, the scope spans both the block pass and the level-by-level
    // pass.
    const DataChannel::ReadScope reading(
        streamed && base && PyramidMeans::readsMostOf(*base, int64_t(tiles[1].size())) ? base : nullptr);
    auto fetchesFor = [&](size_t k) {
        // The order of the tests matters: meanAhead is set only after s was found to be non-null,
        // so the source is not dereferenced for a level without work.
        return k < levels.size() && levels[k].meanAhead && BoxHalving::fetchesAhead(*levels[k].s);
    };
    // Levels 1 to `block` go block by block: a block is one tile of level `block` with the tiles
    // of the levels below that it is built from, whose tiles each part rebuilds level after level
    // while their samples are still in its caches (a tile's source lies in its own block, or was
    // up to date already). The levels above run one after the other.
    const int block = PyramidMeans::blockLevel(int(top), [&](int k) {
        const PixelPlane& p = pyramid->m_levels[size_t(k)].plane;
        return int64_t(p.tilesAcross()) * p.tilesDown();
    });
    size_t next = 1;
    if (block >= 2) {
        const int blockAcross = pyramid->m_levels[size_t(block)].plane.tilesAcross();
        const int blockDown = pyramid->m_levels[size_t(block)].plane.tilesDown();
        // Per block, the tiles of each level in increasing order: offsets into `members`.
        std::vector<int> counts(size_t(blockAcross) * blockDown * size_t(block) + 1, 0);
        // Slots are grouped by block and, within a block, by level from 1 upwards. With block = 2,
        // two blocks across and level 1 four tiles across, tile 6 sits at column 2, row 1, hence
        // in block 1 and slot 1 * 2 + 0 = 2; level 2's tile 1 takes slot 3 and so is built after
        // it.
        auto slotOf = [&](int k, int n) {
            const int across = levels[size_t(k)].across, shift = block - k;
            return (size_t((n / across) >> shift) * blockAcross + size_t((n % across) >> shift)) * size_t(block) +
                   size_t(k - 1);
        };
        // A counting sort. Counts are stored one slot further on, so that after the running sum
        // counts[slot] is where the slot's tiles begin and counts[slot + 1] where they end.
        for (int k = 1; k <= block; ++k)
            for (int n : tiles[size_t(k)]) ++counts[slotOf(k, n) + 1];
        for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
        std::vector<int> members(size_t(counts.back()));
        // Write positions are a separate copy, because the workers still need the untouched
        // offsets in `counts`. As the lists are sorted, each slot is filled in increasing tile
        // order.
        std::vector<int> fill(counts.begin(), counts.end() - 1);
        for (int k = 1; k <= block; ++k)
            for (int n : tiles[size_t(k)]) members[size_t(fill[slotOf(k, n)]++)] = n;
        const int64_t blocks = int64_t(blockAcross) * blockDown;
        const bool fetchFirst = fetchesFor(1);
        parallelRanges(blocks, 1, blocks, [&](int64_t a, int64_t b) {
            std::optional<DataChannel::ReleaseBatch> batch;
            if (streamed) batch.emplace();
            // One accessor for each level of the block, private to this part and carried from tile
            // to tile. The array fits blocks of up to 3 levels, so blockLevel must not return more
            // than that.
            DataChannel::TileReadOnly reader[3];
            for (int k = 1; k <= block; ++k) reader[k - 1] = DataChannel::TileReadOnly(levels[size_t(k)].s, -1);
            DataChannel::TileReadOnly ahead[4] = {{levels[1].s, -1}, {levels[1].s, -1}, {levels[1].s, -1}, {levels[1].s, -1}};
            for (int64_t i = a; i < b; ++i)
                for (int k = 1; k <= block; ++k) {
                    const size_t slot = size_t(i) * size_t(block) + size_t(k - 1);
                    for (int m = counts[slot]; m < counts[slot + 1]; ++m) {
                        if (k == 1 && levels[1].meanAhead) {
                            // This `next` is a tile number and hides the outer `next`, which is a
                            // level index. Looking ahead stops at the end of the block's level-1
                            // tiles, where -1 means that nothing is fetched.
                            const int next = fetchFirst && m + 1 < counts[slot + 1] ? members[size_t(m + 1)] : -1;
                            levels[1].tile(members[size_t(m)], reader[0], &ahead, next);
                        } else {
                            levels[size_t(k)].tile(members[size_t(m)], reader[k - 1]);
                        }
                    }
                }
        });
        // The block pass has finished levels 1 to `block`; without it the loop below starts at
        // level 1.
        next = size_t(block) + 1;
    }
    // Level k + 1 reads what level k writes, so all parts of one level have to be finished before
    // the next level starts.
    for (size_t k = next; k <= top; ++k) {
        const std::vector<int>& list = tiles[k];
        if (list.empty()) continue;
        const LevelRebuild& r = levels[k];
        // Every tile writes only its own destination tile and reads the complete level below.
        const bool fetch = fetchesFor(k);
        parallelRanges(int64_t(list.size()), 16, 256, [&](int64_t a, int64_t b) {
            std::optional<DataChannel::ReleaseBatch> batch;
            if (streamed) batch.emplace();
            DataChannel::TileReadOnly reader(r.s, -1);
            DataChannel::TileReadOnly ahead[4] = {{r.s, -1}, {r.s, -1}, {r.s, -1}, {r.s, -1}};
            for (int64_t i = a; i < b; ++i) {
                // The tile to fetch is the following one in this part's own range; the one at b
                // belongs to another part.
                if (r.meanAhead) r.tile(list[size_t(i)], reader, &ahead, fetch && i + 1 < b ? list[size_t(i + 1)] : -1);
                else r.tile(list[size_t(i)], reader);
            }
        });
    }
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const RectT<int>& rect, Channel c, bool release) const
{
    if (index > 0 && pyramid) {
        // One list per level from 0 to this one, which is also how plan recognises the levels it
        // may fill.
        RebuildPlan tiles(size_t(index) + 1);
        plan(rect, c, release, tiles);
        runPlan(tiles, c);
    }
    // This level's marks go last, because plan looks at them to decide whether there is work. On
    // level 0 nothing is built, but a release still removes the marks.
    if (release) dirty.Exclude(c, rect);
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const tRegion<int>& region, Channel c, bool release) const
{
    if (index > 0 && pyramid) {
        RebuildPlan tiles(size_t(index) + 1);
        // The rectangles are all planned before anything is built, so tiles they share, here or in
        // the levels below, are rebuilt once.
        for (const RectT<int>& r : region) plan(r, c, release, tiles);
        runPlan(tiles, c);
    }
    if (release) dirty.Exclude(c, region);
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const RectT<int>& rect, const ChannelSet& channels) const
{
    const Channel lastColour = channels.filter(FilterColor).back();
    // The colours share one stale region, so it has to survive until the last of them is built.
    // With three colours the first two calls pass false and the third true; releasing earlier
    // would leave the remaining colours looking up to date.
    for (Channel c : channels.filter(FilterColor)) ValidateData(rect, c, c == lastColour);
    // Each of these channels has a region of its own and can release it straight away.
    for (int c = 13; c <= 16; ++c)
        if (channels.contains(Channel(c))) ValidateData(rect, Channel(c), true);
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const tRegion<int>& region, const ChannelSet& channels) const
{
    // The last colour's call removes the area from the record. Through a reference to that same
    // record the area would shrink along with it, and the calls that follow would see less than
    // was asked for.
    const tRegion<int> area(region);  // the caller may pass this level's own record
    const Channel lastColour = channels.filter(FilterColor).back();
    for (Channel c : channels.filter(FilterColor)) ValidateData(area, c, c == lastColour);
    for (int c = 13; c <= 16; ++c)
        if (channels.contains(Channel(c))) ValidateData(area, Channel(c), true);
    return plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const ChannelsDirty& d) const
{
    const ChannelsDirty copy(d);  // the caller may pass this level's own record
    const ChannelSet colours = copy.channels().filter(FilterColor);
    for (Channel c : colours) ValidateData(copy.colorRegion(), c, c == colours.back());
    for (int c = 13; c <= 16; ++c)
        if (copy.channels().contains(Channel(c))) ValidateData(copy[Channel(c)], Channel(c), true);
    return plane;
}

PyramidScaledPP::PyramidScaledPP(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile,
                                 int minLevelSize)
{
    Init(size, format, profile, minLevelSize);
}

PyramidScaledPP::PyramidScaledPP(const PyramidScaledPP& other)
    : m_minLevelSize(other.m_minLevelSize), m_levels(other.m_levels)
{
    // plan and runPlan find the levels through this pointer. Left as copied, a validation here
    // would read and rebuild the other pyramid's levels.
    for (PyramidLevelScaledPP& l : m_levels) l.pyramid = this;
}

PyramidScaledPP& PyramidScaledPP::operator=(const PyramidScaledPP& other)
{
    if (this != &other) {
        PyramidScaledPP copy(other);
        std::swap(m_minLevelSize, copy.m_minLevelSize);
        std::swap(m_levels, copy.m_levels);
        // Only this side needs new pointers, as the temporary is destroyed right after with the
        // old levels.
        for (PyramidLevelScaledPP& l : m_levels) l.pyramid = this;
    }
    return *this;
}

void PyramidScaledPP::Init(SizeT<int> size, const PixelFormat& format, const ProfilePtr& profile, int minLevelSize)
{
    m_minLevelSize = minLevelSize;
    initLevels(this, m_levels, size, format, profile, minLevelSize);
}

void PyramidScaledPP::setProfile(const ProfilePtr& profile)
{
    for (PyramidLevelScaledPP& l : m_levels) l.plane.setProfile(profile);
}

void PyramidScaledPP::InvalidateData(const tRegion<int>& region, const ChannelSet& channels, bool baseWritten)
{
    if (region.isEmpty() || channels.isEmpty() || m_levels.empty()) return;
    tRegion<int> r0 = region;
    r0.AlignTo(64, false);
    r0.ClipTo(m_levels[0].bounds());
    if (r0.isEmpty()) return;
    // With `baseWritten` the whole record of level 0 is dropped, for all channels, and the upper
    // levels are marked regardless. Otherwise the call ends when level 0's record does not grow:
    // the area was marked before, and so were its images above. This relies on plan clearing the
    // marks of level 0 under the tiles it releases, so that a later write counts as new again.
    if (baseWritten) m_levels[0].dirty.clear();
    else if (!m_levels[0].dirty.Include(channels, r0)) return;
    for (size_t i = 1; i < m_levels.size(); ++i)
        for (const RectT<int>& r : r0) m_levels[i].dirty.Include(channels, scaledDown(r, int(i)));
}

void PyramidScaledPP::InvalidateData(const ChannelsDirty& d, bool baseWritten)
{
    if (d.channels().isEmpty() || m_levels.empty()) return;
    ChannelsDirty d0(d);
    d0.AlignTo(64, false);
    d0.ClipTo(m_levels[0].bounds());
    if (d0.channels().isEmpty()) return;
    // Same rule as for a region: without `baseWritten`, a record that adds nothing to level 0 does
    // not reach the levels above.
    if (baseWritten) m_levels[0].dirty.clear();
    else if (!m_levels[0].dirty.Include(d0)) return;
    const ChannelSet colours = d.channels().filter(FilterColor);
    if (!colours.isEmpty() && !d0.colorRegion().isEmpty())
        for (size_t i = 1; i < m_levels.size(); ++i)
            for (const RectT<int>& r : d0.colorRegion()) m_levels[i].dirty.Include(colours, scaledDown(r, int(i)));
    // Each single channel spreads its own area, which may differ from the colour area and from
    // those of the other channels.
    for (int c = 13; c <= 16; ++c) {
        if (!d.channels().contains(Channel(c))) continue;
        for (size_t i = 1; i < m_levels.size(); ++i)
            for (const RectT<int>& r : d0[Channel(c)]) m_levels[i].dirty.Include(Channel(c), scaledDown(r, int(i)));
    }
}

}  // namespace Nemro::DataStorage
