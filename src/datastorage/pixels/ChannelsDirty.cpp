/*
 * Pairs a set of channel ids with areas and updates the two together. Calls that take a set or
 * another record handle the shared colour region first, then loop over ids 13 to 16, whose region
 * sits at index id - 13. includeRegion and excludeRegion carry the region-to-region work rectangle
 * by rectangle and report whether area changed. After an exclusion or a clip, a region that has
 * become empty takes its ids out of the set, through drop, dropColors or removeChannel; user ids
 * have no region and skip that step.
 */
#include "datastorage/pixels/ChannelsDirty.h"

#include <utility>

namespace Nemro::DataStorage {

using Detail::RectT;
using Detail::tRegion;

namespace {

// Merges `area` into `region`: a copy when the region is empty, rectangle by rectangle
// otherwise. True when the region grew.
bool includeRegion(tRegion<int>& region, const tRegion<int>& area)
{
    // Adding to a region while walking it would change what the loop reads, so a region merged
    // into itself stops here; it could not grow anyway.
    if (&area == &region || area.isEmpty()) return false;
    if (region.isEmpty()) {
        region = area;
        return true;
    }
    bool grew = false;
    for (const RectT<int>& r : area)
        if (region.Include(r)) grew = true;
    return grew;
}

// Removes `area` from `region` (the region itself: emptied). True when area was removed.
bool excludeRegion(tRegion<int>& region, const tRegion<int>& area)
{
    if (region.isEmpty() || area.isEmpty()) return false;
    // The loop below would walk the very region it is cutting, so this case is settled by emptying
    // it.
    if (&area == &region) {
        region.clear();
        return true;
    }
    bool removed = false;
    for (const RectT<int>& r : area)
        if (region.Exclude(r)) removed = true;
    return removed;
}

}  // namespace

bool ChannelsDirty::hasColor(const ChannelSet& s) { return !s.filter(FilterColor).isEmpty(); }

// Null for id 0 and the user ids, which is how the single-channel calls refuse them. Selection, id
// 15, maps to index 2.
tRegion<int>* ChannelsDirty::regionOf(Channel c)
{
    if (c >= 1 && c <= 12) return &m_colorRegion;
    if (c >= 13 && c <= 16) return &m_channelRegions[c - 13];
    return nullptr;
}

// Takes the colour ids out of the set but leaves m_colorRegion alone; callers use it when that
// region is already empty or empty it right after.
void ChannelsDirty::dropColors()
{
    for (int c = 1; c <= 12; ++c) m_dirtySet.removeChannel(Channel(c));
}

void ChannelsDirty::drop(Channel c)
{
    if (c >= 1 && c <= 12) dropColors();
    else m_dirtySet.removeChannel(c);
}

ChannelsDirty::ChannelsDirty(const ChannelSet& channels, const tRegion<int>& region)
{
    // Returning before the set is copied keeps channels without area out of the record.
    if (region.isEmpty()) return;
    m_dirtySet = channels;
    if (hasColor(channels)) m_colorRegion = region;
    for (int c = 13; c <= 16; ++c)
        if (channels.contains(Channel(c))) m_channelRegions[c - 13] = region;
}

void ChannelsDirty::swap(ChannelsDirty& other)
{
    std::swap(m_dirtySet, other.m_dirtySet);
    std::swap(m_colorRegion, other.m_colorRegion);
    for (int i = 0; i < 4; ++i) std::swap(m_channelRegions[i], other.m_channelRegions[i]);
}

void ChannelsDirty::Set(const ChannelSet& channels, const RectT<int>& rect)
{
    if (rect.isEmpty()) {
        clear(channels);
        return;
    }
    m_dirtySet = channels;
    if (hasColor(channels)) m_colorRegion = rect;
    for (int c = 13; c <= 16; ++c)
        if (channels.contains(Channel(c))) m_channelRegions[c - 13] = rect;
}

bool ChannelsDirty::Include(Channel c, const RectT<int>& rect)
{
    tRegion<int>* region = regionOf(c);
    if (rect.isEmpty() || !region) return false;
    // The id joins even when the area is already covered: with Red dirty over a rectangle, adding
    // Green over the same one returns false, yet Green is now in the set.
    m_dirtySet.addChannel(c);
    return region->Include(rect);
}

bool ChannelsDirty::Include(Channel c, const tRegion<int>& area)
{
    if (area.isEmpty()) return false;
    tRegion<int>* region = regionOf(c);
    if (!region) return false;
    m_dirtySet.addChannel(c);
    return includeRegion(*region, area);
}

bool ChannelsDirty::Include(const ChannelSet& channels, const RectT<int>& rect)
{
    if (rect.isEmpty() || channels.isEmpty()) return false;
    // Takes in id 0 and user ids as well, though they get no area; the single-channel overloads
    // turn those ids away.
    m_dirtySet |= channels;
    bool grew = false;
    if (hasColor(channels) && m_colorRegion.Include(rect)) grew = true;
    for (int c = 13; c <= 16; ++c)
        if (channels.contains(Channel(c)) && m_channelRegions[c - 13].Include(rect)) grew = true;
    return grew;
}

bool ChannelsDirty::Include(const ChannelSet& channels, const tRegion<int>& area)
{
    if (area.isEmpty() || channels.isEmpty()) return false;
    m_dirtySet |= channels;
    bool grew = false;
    if (hasColor(channels) && includeRegion(m_colorRegion, area)) grew = true;
    for (int c = 13; c <= 16; ++c)
        if (channels.contains(Channel(c)) && includeRegion(m_channelRegions[c - 13], area)) grew = true;
    return grew;
}

bool ChannelsDirty::Include(const ChannelsDirty& other)
{
    m_dirtySet |= other.m_dirtySet;
    if (&other == this) return false;
    // The regions are merged without asking the other record's set which of them are in use; empty
    // ones add nothing.
    bool grew = includeRegion(m_colorRegion, other.m_colorRegion);
    for (int i = 0; i < 4; ++i)
        if (includeRegion(m_channelRegions[i], other.m_channelRegions[i])) grew = true;
    return grew;
}

bool ChannelsDirty::Exclude(Channel c, const RectT<int>& rect)
{
    if (rect.isEmpty() || !m_dirtySet.contains(c)) return false;
    tRegion<int>* region = regionOf(c);
    if (!region) return false;
    const bool removed = region->Exclude(rect);
    // The colour area is shared, so if excluding a rectangle for Red leaves nothing, Green and
    // Blue leave the set too.
    if (region->isEmpty()) drop(c);
    return removed;
}

bool ChannelsDirty::Exclude(Channel c, const tRegion<int>& area)
{
    if (area.isEmpty() || !m_dirtySet.contains(c)) return false;
    tRegion<int>* region = regionOf(c);
    if (!region) return false;
    // An id can be in the set without area, for example a colour id left behind by clear(const
    // ChannelSet&). It is dropped here, and the result is false because no area was lost.
    if (region->isEmpty()) {
        drop(c);
        return false;
    }
    const bool removed = excludeRegion(*region, area);
    if (region->isEmpty()) drop(c);
    return removed;
}

bool ChannelsDirty::Exclude(const ChannelSet& channels, const RectT<int>& rect)
{
    // Only ids in both sets count: with just Red dirty, excluding Green leaves the colour region
    // as it is. User ids in the result are passed over and stay in the set.
    const ChannelSet x = m_dirtySet & channels;
    if (x.isEmpty() || rect.isEmpty()) return false;
    bool removed = false;
    if (hasColor(x)) {
        if (m_colorRegion.Exclude(rect)) removed = true;
        if (m_colorRegion.isEmpty()) dropColors();
    }
    for (int c = 13; c <= 16; ++c) {
        if (!x.contains(Channel(c))) continue;
        if (m_channelRegions[c - 13].Exclude(rect)) removed = true;
        if (m_channelRegions[c - 13].isEmpty()) m_dirtySet.removeChannel(Channel(c));
    }
    return removed;
}

bool ChannelsDirty::Exclude(const ChannelSet& channels, const tRegion<int>& area)
{
    const ChannelSet x = m_dirtySet & channels;
    if (x.isEmpty() || area.isEmpty()) return false;
    bool removed = false;
    if (hasColor(x)) {
        if (excludeRegion(m_colorRegion, area)) removed = true;
        if (m_colorRegion.isEmpty()) dropColors();
    }
    for (int c = 13; c <= 16; ++c) {
        if (!x.contains(Channel(c))) continue;
        if (excludeRegion(m_channelRegions[c - 13], area)) removed = true;
        if (m_channelRegions[c - 13].isEmpty()) m_dirtySet.removeChannel(Channel(c));
    }
    return removed;
}

bool ChannelsDirty::Exclude(const ChannelsDirty& other)
{
    // Each region loses only the other record's region of the same kind; a Mask area there takes
    // nothing from Alpha here.
    const ChannelSet x = m_dirtySet & other.m_dirtySet;
    if (x.isEmpty()) return false;
    bool removed = false;
    if (hasColor(x)) {
        if (excludeRegion(m_colorRegion, other.m_colorRegion)) removed = true;
        if (m_colorRegion.isEmpty()) dropColors();
    }
    for (int c = 13; c <= 16; ++c) {
        if (!x.contains(Channel(c))) continue;
        if (excludeRegion(m_channelRegions[c - 13], other.m_channelRegions[c - 13])) removed = true;
        if (m_channelRegions[c - 13].isEmpty()) m_dirtySet.removeChannel(Channel(c));
    }
    return removed;
}

void ChannelsDirty::ClipTo(const RectT<int>& rect)
{
    if (m_dirtySet.isEmpty()) return;
    // An empty rectangle empties everything, including the user ids, which the steps below would
    // leave in the set.
    if (rect.isEmpty()) {
        clear();
        return;
    }
    if (!m_colorRegion.isEmpty()) {
        m_colorRegion.ClipTo(rect);
        if (m_colorRegion.isEmpty()) dropColors();
    }
    for (int c = 13; c <= 16; ++c) {
        if (!m_dirtySet.contains(Channel(c))) continue;
        m_channelRegions[c - 13].ClipTo(rect);
        if (m_channelRegions[c - 13].isEmpty()) m_dirtySet.removeChannel(Channel(c));
    }
}

void ChannelsDirty::ClipTo(const ChannelsDirty& other)
{
    if (m_dirtySet.isEmpty() || &other == this) return;
    if (other.m_dirtySet.isEmpty()) {
        clear();
        return;
    }
    m_dirtySet &= other.m_dirtySet;
    if (hasColor(m_dirtySet)) {
        m_colorRegion.ClipTo(other.m_colorRegion);
        if (m_colorRegion.isEmpty()) dropColors();
    } else {
        // No colour id is left in the set, yet TotalDirty() joins the regions without looking at
        // the set, so a leftover area would still be reported.
        m_colorRegion.clear();
    }
    for (int c = 13; c <= 16; ++c) {
        tRegion<int>& region = m_channelRegions[c - 13];
        if (m_dirtySet.contains(Channel(c))) {
            region.ClipTo(other.m_channelRegions[c - 13]);
            if (region.isEmpty()) m_dirtySet.removeChannel(Channel(c));
        } else {
            region.clear();
        }
    }
}

void ChannelsDirty::AlignTo(int grid, bool clip)
{
    // The set is not touched: rounding outward cannot empty a region, so no id loses its area.
    if (!m_colorRegion.isEmpty()) m_colorRegion.AlignTo(grid, clip);
    for (tRegion<int>& r : m_channelRegions)
        if (!r.isEmpty()) r.AlignTo(grid, clip);
}

tRegion<int> ChannelsDirty::TotalDirty() const
{
    tRegion<int> total = m_colorRegion;
    for (const tRegion<int>& r : m_channelRegions) includeRegion(total, r);
    return total;
}

tRegion<int> ChannelsDirty::TotalDirty(const ChannelSet& channels) const
{
    const ChannelSet x = m_dirtySet & channels;
    tRegion<int> total;
    if (x.isEmpty()) return total;
    // One colour id in common brings in the area shared by all of them.
    if (hasColor(x)) total = m_colorRegion;
    for (int c = 13; c <= 16; ++c)
        if (x.contains(Channel(c))) includeRegion(total, m_channelRegions[c - 13]);
    return total;
}

const tRegion<int>& ChannelsDirty::operator[](Channel c) const
{
    // Static, since the returned reference must outlive the call.
    static const tRegion<int> empty;
    if (c >= 1 && c <= 12) return m_colorRegion;
    if (c >= 13 && c <= 16) return m_channelRegions[c - 13];
    return empty;
}

void ChannelsDirty::clear()
{
    m_dirtySet.clear();
    m_colorRegion.clear();
    for (tRegion<int>& r : m_channelRegions) r.clear();
}

void ChannelsDirty::clear(Channel c)
{
    if (c >= 1 && c <= 12) {
        dropColors();
        m_colorRegion.clear();
    } else if (c >= 13 && c <= 16) {
        m_dirtySet.removeChannel(c);
        m_channelRegions[c - 13].clear();
    }
}

void ChannelsDirty::clear(const ChannelSet& channels)
{
    const ChannelSet x = m_dirtySet & channels;
    if (x.isEmpty()) return;
    if (hasColor(x)) {
        // Removes the ids one by one instead of through dropColors: from {Red, Green}, clearing
        // {Red} keeps Green in the set, while the shared region is emptied.
        for (int c = 1; c <= 12; ++c)
            if (x.contains(Channel(c))) m_dirtySet.removeChannel(Channel(c));
        m_colorRegion.clear();
    }
    for (int c = 13; c <= 16; ++c)
        if (x.contains(Channel(c))) {
            m_dirtySet.removeChannel(Channel(c));
            m_channelRegions[c - 13].clear();
        }
}

}  // namespace Nemro::DataStorage
