// A raster with its reductions by powers of two. One level, the base level, holds the
// authoritative pixels; every other level is derived from it lazily, tile by tile and channel
// by channel, where something reads it (halving towards coarser levels, nearest-neighbour
// enlarging towards finer ones). Readers pick a level for a zoom or a size and read it through
// `channelReadOnly` or `getData`; producers install content by assignment, `FastUpdate`, or
// `copy`/`fill` followed by `NotifyChanges`, and consumers follow the change signals.
//
// Threads: a pyramid takes no lock. All its operations, the const reads included (they rebuild
// levels), run on one thread at a time. Channels shared with planes elsewhere are never written
// in place: a level replaces a shared channel object by a copy first (tiles copy on write).
#pragma once

#include <cstdint>
#include <vector>

#include <QObject>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/DataPalette.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/foundation/Region.h"

namespace Nemro::DataStorage {

class DataPyramid;
class PixelPlane;
struct sRowConversion;

// Number of levels for a raster of that size: 0 for no tile, 1 for one tile, else
// 1 + ceil(log2 t) for a larger side of t tiles (the coarsest level fits one tile).
int CalcPyramidLevels(const SizeT<int>& size);
// The level for a zoom among `levelCount` levels of halving size: the coarsest level whose
// scale 1 / 2^i is still at least `scale` (within 1e-6 taken in single precision), the last
// level below that, level 0 from scale 1 up. `scale` becomes the factor still to apply to that
// level. No levels: 0, the scale unchanged.
int levelForScale(int levelCount, double& scale);
// The size of the next coarser level: each side halved rounding up, never below 1.
SizeT<int> halvedLevelSize(const SizeT<int>& size);

// One level of a data pyramid. Ids 0..16 can be held (no user channels). Every level but the
// base level keeps one validity word per tile: bit c set = channel c of that tile is up to date
// with the base level.
class PyramidLevel {
public:
    static constexpr int SlotCount = 17;

    PyramidLevel() = default;
    // Every field is copied; each channel becomes a new channel object sharing the tiles.
    PyramidLevel(const PyramidLevel& other);
    PyramidLevel& operator=(const PyramidLevel& other);
    ~PyramidLevel();

    // Sets the level up: owner, index, size; a new zero channel per non-zero id of the format
    // unless `noChannels`; the whole level invalid.
    void Init(DataPyramid* owner, int index, const SizeT<int>& size, const PixelFormat& format, bool noChannels);

    // Brings channel c up to date over the tiles that the rectangle touches (rebuilding from the
    // neighbouring level towards the base, recursively). The rectangle lies inside the level.
    void ValidateData(const RectT<int>& rect, Channel c) const;
    // Marks a rectangle changed and spreads the invalidation away from the base level.
    void InvalidateData(const RectT<int>& rect, Channel c);

    // The channel (null when absent) after validating the rectangle clipped to the level.
    const DataChannel* channelReadOnly(const RectT<int>& rect, Channel c) const;
    // Invalidates the rectangle and returns the channel, made private to this level first.
    DataChannel* channelWriteOnly(const RectT<int>& rect, Channel c);

    PixelFormat pixelFormat(ChannelFilter filter) const;
    ChannelSet channelSet(ChannelFilter filter) const;
    // 0 when absent or id above 16; id 0: the type of the lowest-numbered channel.
    int channelType(Channel c) const;
    int channelCount() const;
    bool hasChannel(Channel c) const;
    const PalettePtr& palette() const;
    const ProfilePtr& profile() const;

    DataPyramid* pyramid() const { return m_pyramid; }
    int index() const { return m_index; }
    const SizeT<int>& size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    RectT<int> bounds() const { return RectT<int>(0, 0, m_size.width, m_size.height); }
    int tilesAcross() const { return m_tilesAcross; }
    int tilesDown() const { return m_tilesDown; }
    bool isBase() const;
    // Areas invalidated since they were last validated (tile-aligned, level coordinates).
    const tRegion<int>& invalidRegion() const { return m_invalidRegion; }
    // The validity word of tile n (the base level holds none: all bits set).
    uint32_t validWord(int n) const;
    // The channel object in slot c without validation (null when absent).
    const DataChannel* rawChannel(Channel c) const;

private:
    friend class DataPyramid;
    // Replaces a shared channel object by a private copy (tiles still shared).
    DataChannel* makePrivate(Channel c) const;
    void allInvalid();

    // The tile range of one level that a validation looks at; its tiles not yet valid are built.
    struct Build {
        int tx0, ty0, tx1, ty1;
        const PyramidLevel* level = nullptr;
    };
    // Tile (tx, ty) clipped to the level (T) and its source rectangle in `source`.
    RectT<int> sourceOf(int tx, int ty, const PyramidLevel& source, bool enlarge, RectT<int>& T) const;
    // What validation does before it builds: the level's tile range, then (recursively) the
    // source area of its stale tiles on the levels towards the base. `chain` gets one entry per
    // level with tiles to build, the one nearest the base first.
    void plan(const RectT<int>& rect, Channel c, std::vector<Build>& chain) const;
    // Builds the stale tiles of the range from the source level, which is up to date there.
    void build(const Build& range, Channel c) const;
    // The same for 2x2 means of one sample type, streamed (PyramidMeans::setStreamedBuilds).
    void buildStreamed(const Build& range, Channel c) const;
    // Builds a chain of 2x2-mean levels block by block (PyramidMeans::blockLevel); false (nothing
    // done) when the chain does not qualify, which leaves it to `build` level by level.
    static bool buildInBlocks(const std::vector<Build>& chain, Channel c);

    DataPyramid* m_pyramid = nullptr;
    SizeT<int> m_size;
    int32_t m_tilesAcross = 0;
    int32_t m_tilesDown = 0;
    int32_t m_index = 0;
    mutable DataChannel::ptr_t m_channels[SlotCount];
    mutable tRegion<int> m_invalidRegion;
    mutable std::vector<uint32_t> m_validWords;
};

class DataPyramid : public QObject {
    Q_OBJECT

public:
    // Empty: no levels, no palette, no profile, base 0.
    DataPyramid();
    // Level 0 shares the plane's colour channels and channels 13..16 (no pixels copied).
    explicit DataPyramid(const PixelPlane& plane);
    // Indexed pyramid: one 8-bit Indexed channel and the palette; reduces by picking.
    DataPyramid(const PalettePtr& palette, const SizeT<int>& size, const ProfilePtr& profile);
    DataPyramid(const ChannelSet& channels, ChannelType type, const SizeT<int>& size, const ProfilePtr& profile);
    DataPyramid(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile);
    DataPyramid(const DataPyramid& other);
    ~DataPyramid() override;

    // Builds the levels. A format that breaks the rules (ids outside 1..16, an Indexed channel
    // without a palette or other channels with one, a type that is not a standard one or
    // differs between entries, a palette over other than 8-bit samples) ends the process: the
    // formats come from the program's own planes, never from a file.
    void Init(SizeT<int> size, const PixelFormat& format, const PalettePtr& palette, const ProfilePtr& profile,
              bool noBaseChannels);

    // Installs the plane as the new level-0 content: keeps the levels and updates the changed
    // areas when the layout is the same, else rebuilds and emits Recreated.
    DataPyramid& operator=(const PixelPlane& plane);
    DataPyramid& operator=(const DataPyramid& other);
    // Exchanges the contents; both pyramids then emit Recreated with one change number.
    void swap(DataPyramid& other);

    // Shares the plane's channels into the base level and invalidates the region (the caller
    // guarantees that nothing changed outside it); emits ProfileChanged, PaletteChanged or
    // Updated.
    DataPyramid& FastUpdate(const PixelPlane& plane, const tRegion<int>& region);
    DataPyramid& FastUpdate(const DataPyramid& other, const tRegion<int>& region);
    // One channel of the base level's size and type.
    DataPyramid& FastUpdate(Channel c, const DataChannel& channel, const tRegion<int>& region);

    // Makes another level authoritative; with `derive` it is first brought up to date from the
    // current base.
    void SetBaseLevel(int level, bool derive);
    // Emits Updated when changes are pending.
    void NotifyChanges();
    void setProfile(const ProfilePtr& profile);

    // The base level's channel after validating the whole base level.
    const DataChannel* channelReadOnly(Channel c) const;
    // Level index for a zoom; the scale is rewritten to the scale at which that level is drawn.
    int GetLevelForScale(double& scale) const;
    // The coarsest level whose larger side is at least `size` (0 when none).
    int GetLevelForSize(int size) const;

    int levelCount() const { return int(m_levels.size()); }
    const PyramidLevel& level(int i) const { return m_levels[size_t(i)]; }
    PyramidLevel& level(int i) { return m_levels[size_t(i)]; }
    int baseLevelIndex() const { return m_baseLevel; }
    const PyramidLevel& baseLevel() const { return m_levels[size_t(m_baseLevel)]; }
    PyramidLevel& baseLevel() { return m_levels[size_t(m_baseLevel)]; }
    const PalettePtr& palette() const { return m_palette; }
    const ProfilePtr& profile() const { return m_profile; }
    // Areas of the base level changed since the last change signal, in level-0 coordinates.
    const tRegion<int>& updatedRegion() const { return m_updatedRegion; }
    bool averageLevels() const { return m_averageLevels != 0; }
    // The same word as the views read it, their display flags: any non-zero value lets them
    // minify smoothly, bit 1 asks for smooth magnification.
    int32_t averageLevelsWord() const { return m_averageLevels; }

    // The next change number of the process-wide counter (never 0).
    static uint32_t nextChangeNumber();
    // Sets the process-wide counter (for tests of the wrap-around).
    static void setChangeCounter(uint32_t value);

signals:
    void Recreated(int change);
    void Updated(int change);
    void PaletteChanged(int change);
    void ProfileChanged(int change);

private:
    friend class PyramidLevel;
    // Emits Updated when changes are pending (after the profile and palette tests).
    DataPyramid& finishUpdate(const ProfilePtr& profile, const PalettePtr& palette);
    // Makes `b` the base level; when it changes, every other level becomes wholly stale.
    void moveBase(int b);
    bool sameLayout(const PyramidLevel& level0, const SizeT<int>& size, int type, const ChannelSet& set,
                    bool hasPalette) const;

    tRegion<int> m_updatedRegion;
    int32_t m_baseLevel = 0;
    std::vector<PyramidLevel> m_levels;
    PalettePtr m_palette;
    ProfilePtr m_profile;
    int32_t m_averageLevels = 1;
};

// The listed channels of a rectangle of a pyramid level (brought up to date first) to a point.
// When the whole level goes onto a compatible plane of its size, the destination becomes
// planeOf(level), sharing the level's channel objects.
void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& channels, const RectT<int>& srcRect,
          const PointT<int>& dstPoint);

// A plane sharing the channel objects of a level (after bringing the whole level up to date),
// with the palette and profile of its pyramid.
PixelPlane planeOf(const PyramidLevel& level);
// The same from the pyramid's level 0; a pyramid without levels gives the empty plane.
PixelPlane planeOf(const DataPyramid& pyramid);

// Copies the chosen channels of a rectangle of the plane to a point of the base level.
void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& srcRect,
          const PointT<int>& dstPoint);
// Copies one channel over a region of the base level; `origin` is where the channel's pixel
// (0, 0) lies in the pyramid.
void copy(DataPyramid& dst, const tRegion<int>& region, const DataChannel& src, Channel c, const PointT<int>& origin);
// Fills a region of the base level with one pixel laid out by the format (null: zeros).
void fill(DataPyramid& dst, const tRegion<int>& region, const void* pixel, const PixelFormat& format);

// Reads a rectangle of the base level (or of one level) into an interleaved buffer laid out by
// the format: pixel (x, y) at (y - rect.top) * rowStride + (x - rect.left) * pixelSize. Only the
// part inside the level is written; entries of absent channels keep their bytes, except an
// absent Alpha, which reads as opaque.
void getData(const DataPyramid& pyramid, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const PixelFormat& format);
void getData(const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const PixelFormat& format);
// Reads through a row colour conversion (see ColorConversion.h): the level must hold every
// channel of the conversion's input layout.
void getData(const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const sRowConversion& conversion);
// Expands the Indexed channel through the palette into 32-bit 0xAARRGGBB words. An index at or
// beyond the palette's count reads as opaque black.
void getData(const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const DataPalette& palette);

}  // namespace Nemro::DataStorage
