// Pyramids of pixel planes whose levels record, channel by channel, which areas are stale.
//
// PyramidPP: the owner renders every level itself at that level's scale; the pyramid keeps the
// books (level sizes, spreading an invalidation of the full-size image to every level with the
// coordinates rounded outward, coarsening fragmented records, the level for a zoom).
//
// PyramidScaledPP: the owner writes level 0 only; every level above rebuilds itself on demand
// from the level below by halving (the 2x2 mean, or picking one sample of four when the planes
// have a palette), tile by tile and channel by channel, where its record says it is stale. A
// validation first collects the stale tiles of every level it reaches, then rebuilds them from
// the lowest level up, each level's tiles split over the worker pool (the same bits on any
// number of threads).
//
// Both are plain values (copying shares the channels copy-on-write) used by one thread at a
// time; validation of the scaled pyramid is const but writes the planes and records of the
// level and of the levels below.
#pragma once

#include <vector>

#include "datastorage/pixels/ChannelsDirty.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"

namespace Nemro::DataStorage {

class PyramidPP;
class PyramidScaledPP;

class PyramidLevelPP {
public:
    // Stores owner and index, swaps in a new plane of the format, size and profile, marks every
    // tracked channel stale over the whole level and resets the packing steps to 64.
    void Init(PyramidPP* owner, int index, const SizeT<int>& size, const PixelFormat& format, const ProfilePtr& profile);
    // Coarsens each region that has reached 100 rectangles by doubling its step and aligning it
    // within its bounding box; relaxes the step of a shorter region by one halving (not below 64).
    void PackDirty();

    SizeT<int> size() const { return plane.size(); }
    RectT<int> bounds() const { return plane.bounds(); }

    PyramidPP* pyramid = nullptr;
    int index = 0;
    PixelPlane plane;
    ChannelsDirty dirty;
    // Steps of Alpha, Mask, Selection, Extra, then of the colour region.
    int packStep[5] = {64, 64, 64, 64, 64};
};

class PyramidPP {
public:
    PyramidPP(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile, int minLevelSize);
    PyramidPP(const ChannelSet& channels, ChannelType type, const SizeT<int>& size, const ProfilePtr& profile,
              int minLevelSize);
    PyramidPP(const PyramidPP& other);
    PyramidPP& operator=(const PyramidPP& other);
    void swap(PyramidPP& other);

    // (Re)builds every level from scratch, all stale.
    void Init(SizeT<int> size, const PixelFormat& format, const ProfilePtr& profile, int minLevelSize);
    void SetEmpty() { m_levels.clear(); }
    // New profile for every level; everything becomes stale.
    void setProfile(const ProfilePtr& profile);
    int GetLevelForScale(double& scale) const;

    // The channels become stale over every whole level.
    void InvalidateData(const ChannelSet& channels);
    // An area of the full-size image, rounded outward to tiles, becomes stale in every level.
    void InvalidateData(const RectT<int>& rect, const ChannelSet& channels);
    void InvalidateData(const tRegion<int>& region, const ChannelSet& channels);
    void InvalidateData(const ChannelsDirty& dirty);
    void ClearDirty();
    void addChannel(Channel c, int type);
    void dropChannel(Channel c);

    int levelCount() const { return int(m_levels.size()); }
    PyramidLevelPP& level(int i) { return m_levels[size_t(i)]; }
    const PyramidLevelPP& level(int i) const { return m_levels[size_t(i)]; }
    int minLevelSize() const { return m_minLevelSize; }
    ProfilePtr profile() const { return m_levels.empty() ? ProfilePtr() : m_levels[0].plane.profile(); }

private:
    int m_minLevelSize = -1;
    std::vector<PyramidLevelPP> m_levels;
};

class PyramidLevelScaledPP {
public:
    void Init(PyramidScaledPP* owner, int index, const SizeT<int>& size, const PixelFormat& format,
              const ProfilePtr& profile);

    // Rebuilds, from the level below (recursively down to level 0), every tile that the
    // rectangle touches when the rectangle meets the channel's stale area; with `release` the
    // rectangle then leaves the channel's stale area. Level 0 is never rebuilt. Rectangles and
    // regions are in this level's coordinates, inside the level.
    const PixelPlane& ValidateData(const RectT<int>& rect, Channel c, bool release) const;
    const PixelPlane& ValidateData(const tRegion<int>& region, Channel c, bool release) const;
    // Colour channels first (the shared colour marks released after the highest one), then
    // Alpha, Mask, Selection and Extra.
    const PixelPlane& ValidateData(const RectT<int>& rect, const ChannelSet& channels) const;
    const PixelPlane& ValidateData(const tRegion<int>& region, const ChannelSet& channels) const;
    const PixelPlane& ValidateData(const ChannelsDirty& dirty) const;

    SizeT<int> size() const { return plane.size(); }
    RectT<int> bounds() const { return plane.bounds(); }

    PyramidScaledPP* pyramid = nullptr;
    int index = 0;
    mutable PixelPlane plane;
    mutable ChannelsDirty dirty;

private:
    // Per level, the numbers of the tiles to rebuild.
    using RebuildPlan = std::vector<std::vector<int>>;
    // Collects the tiles that rebuilding the rectangle takes, on this level and (recursively)
    // below, releasing the source areas of the levels below as it goes; nothing is rebuilt yet.
    void plan(const RectT<int>& rect, Channel c, bool release, RebuildPlan& tiles) const;
    // Rebuilds the collected tiles level by level from the lowest one up, each level's tiles
    // on the worker pool.
    void runPlan(RebuildPlan& tiles, Channel c) const;
};

class PyramidScaledPP {
public:
    PyramidScaledPP(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile, int minLevelSize);
    PyramidScaledPP(const PyramidScaledPP& other);
    PyramidScaledPP& operator=(const PyramidScaledPP& other);

    void Init(SizeT<int> size, const PixelFormat& format, const ProfilePtr& profile, int minLevelSize);
    void SetEmpty() { m_levels.clear(); }
    // Every level's plane takes the profile; nothing becomes stale.
    void setProfile(const ProfilePtr& profile);
    // An area of level 0 was written: level 0 (or, with `baseWritten`, nothing of level 0 any
    // more) and the area's image in every upper level become stale.
    void InvalidateData(const tRegion<int>& region, const ChannelSet& channels, bool baseWritten);
    void InvalidateData(const ChannelsDirty& dirty, bool baseWritten);

    int levelCount() const { return int(m_levels.size()); }
    PyramidLevelScaledPP& level(int i) { return m_levels[size_t(i)]; }
    const PyramidLevelScaledPP& level(int i) const { return m_levels[size_t(i)]; }
    int minLevelSize() const { return m_minLevelSize; }
    ProfilePtr profile() const { return m_levels.empty() ? ProfilePtr() : m_levels[0].plane.profile(); }

private:
    friend class PyramidLevelScaledPP;
    int m_minLevelSize = -1;
    std::vector<PyramidLevelScaledPP> m_levels;
};

}  // namespace Nemro::DataStorage
