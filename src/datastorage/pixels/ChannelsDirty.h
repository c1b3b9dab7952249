// Dirty areas by channel: which areas of which channels of a raster are stale or changed. One
// region is shared by every colour channel (ids 1 to 12) and one region each belongs to Alpha,
// Mask, Selection and Extra (ids 13 to 16); id 0 and the user ids 17 to 24 can be in the set
// but never have an area. Because the colour channels share one region, an operation on one
// colour channel acts on the area of all of them, and whenever the shared region becomes empty
// every colour id leaves the set.
//
// The results are true when a region actually grew (Include) or lost area (Exclude); a change of
// the set alone does not count. A plain value type, used by one thread at a time.
#pragma once

#include "datastorage/pixels/Channels.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"

namespace Nemro::DataStorage {

class ChannelsDirty {
public:
    ChannelsDirty() = default;
    // The set's channels dirty over the region; an empty region gives an empty record.
    ChannelsDirty(const ChannelSet& channels, const Detail::tRegion<int>& region);

    void swap(ChannelsDirty& other);

    // An empty rectangle clears the set's channels; otherwise the set becomes `channels` and its
    // regions become the rectangle.
    void Set(const ChannelSet& channels, const Detail::RectT<int>& rect);

    bool Include(Channel c, const Detail::RectT<int>& rect);
    bool Include(Channel c, const Detail::tRegion<int>& region);
    bool Include(const ChannelSet& channels, const Detail::RectT<int>& rect);
    bool Include(const ChannelSet& channels, const Detail::tRegion<int>& region);
    bool Include(const ChannelsDirty& other);

    bool Exclude(Channel c, const Detail::RectT<int>& rect);
    bool Exclude(Channel c, const Detail::tRegion<int>& region);
    bool Exclude(const ChannelSet& channels, const Detail::RectT<int>& rect);
    bool Exclude(const ChannelSet& channels, const Detail::tRegion<int>& region);
    bool Exclude(const ChannelsDirty& other);

    void ClipTo(const Detail::RectT<int>& rect);
    void ClipTo(const ChannelsDirty& other);
    // Every non-empty region rounded outward to multiples of `grid` (a power of two); with
    // `clip` cut back to the bounding box it had before.
    void AlignTo(int grid, bool clip);

    // The union of all five regions, whatever the set holds.
    Detail::tRegion<int> TotalDirty() const;
    // The union of the regions of the channels in both the set and `channels`.
    Detail::tRegion<int> TotalDirty(const ChannelSet& channels) const;

    // The colour region for ids 1 to 12, the own region for 13 to 16, an empty region otherwise.
    const Detail::tRegion<int>& operator[](Channel c) const;

    void clear();
    // Colour ids: every colour id leaves the set and the colour region is emptied; 13 to 16: that
    // id and its region; other ids: nothing.
    void clear(Channel c);
    // Only the ids in both sets leave the set (colour ids outside `channels` stay with an empty
    // area); the regions concerned are emptied.
    void clear(const ChannelSet& channels);

    const ChannelSet& channels() const { return m_dirtySet; }
    const Detail::tRegion<int>& colorRegion() const { return m_colorRegion; }
    bool isEmpty() const { return m_dirtySet.isEmpty(); }

private:
    friend class PyramidLevelPP;
    Detail::tRegion<int>* regionOf(Channel c);
    void drop(Channel c);
    void dropColors();
    static bool hasColor(const ChannelSet& s);

    ChannelSet m_dirtySet;
    Detail::tRegion<int> m_colorRegion;
    Detail::tRegion<int> m_channelRegions[4];  // Alpha, Mask, Selection, Extra
};

}  // namespace Nemro::DataStorage
