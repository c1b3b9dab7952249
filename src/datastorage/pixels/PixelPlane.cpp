/*
 * Keeps the channels of an image as counted handles in slots indexed by channel id and hands out
 * channel objects for reading or writing. Copies of a plane share these objects; the write
 * accessors check the reference count and put a new object into the slot when another holder still
 * has the old one. Helpers ending in Locked leave the locking to their caller. Assignment and
 * resize build a second plane and swap it in, so the replaced channels are released after the swap
 * has let go of the locks.
 */
#include "datastorage/pixels/PixelPlane.h"

#include <utility>

#include "datastorage/foundation/SpinLock.h"
#include "datastorage/pixels/PathOptions.h"

namespace Nemro {
namespace DataStorage {

PixelPlane::PixelPlane() = default;

PixelPlane::PixelPlane(const ChannelSet& channels, int type, const SizeT<int>& size, const ProfilePtr& profile)
    : m_commonType(type), m_profile(profile)
{
    // The size has to be set before the channels are added, since addChannelLocked creates them
    // with m_size.
    setGeometry(size);
    SpinLockGuard lock(m_lock);
    for (Channel id : channels)
        if (id != ChannelNone) addChannelLocked(id, type);
}

PixelPlane::PixelPlane(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile) : m_profile(profile)
{
    setGeometry(size);
    SpinLockGuard lock(m_lock);
    for (int i = 0; i < format.count(); ++i) {
        const ChannelDescriptor& e = format.entry(i);
        if (e.channel != ChannelNone) addChannelLocked(Channel(e.channel), e.type);
    }
}

PixelPlane::PixelPlane(const PixelPlane& other)
    : RefCounted<MultiThreadedLocks>(other), m_size(other.m_size), m_tilesAcross(other.m_tilesAcross),
      m_tilesDown(other.m_tilesDown), m_palette(other.m_palette), m_profile(other.m_profile)
{
    // Count, common type and slots are read in the body, under the other plane's lock, so that
    // they belong to the same state. The new plane starts with its own free lock.
    SpinLockGuard lock(other.m_lock);
    m_channelCount = other.m_channelCount;
    m_commonType = other.m_commonType;
    for (int id = 0; id < ChannelIdCount; ++id) m_channels[id] = other.m_channels[id];
}

PixelPlane::PixelPlane(const DataChannel& channel, Channel id) : m_commonType(channel.type())
{
    setGeometry(channel.size());
    addChannel(id, channel);
}

PixelPlane::PixelPlane(const SizeT<int>& size, int commonType, int channelCount, const PalettePtr& palette,
                       const ProfilePtr& profile, const DataChannel::ptr_t* channels, int slotCount)
    : m_channelCount(channelCount), m_commonType(commonType), m_palette(palette), m_profile(profile)
{
    setGeometry(size);
    // Slots past the end of a shorter array stay null, and surplus entries of a longer one are
    // ignored.
    for (int id = 0; id < slotCount && id < ChannelIdCount; ++id) m_channels[id] = channels[id];
}

PixelPlane& PixelPlane::operator=(const PixelPlane& other)
{
    if (this != &other) {
        // The copy takes its references before this plane gives anything up. After the swap it
        // owns the former channels and releases them when it goes out of scope.
        PixelPlane copy(other);
        swap(copy);
    }
    return *this;
}

PixelPlane::~PixelPlane()
{
    // The channels only this plane holds release their tiles together (one call of the worker
    // pool for all of them); their handles then drop channels without tiles.
    if (!pixelPathOptions().gatheredDrops) return;
    DataChannel* sole[ChannelIdCount];
    int n = 0;
    // A count of 1 means that no other plane or handle needs the channel any more. Channels with a
    // higher count just lose this plane's reference.
    for (const DataChannel::ptr_t& c : m_channels)
        if (c && c->refCount() == 1 && c->tileCount() > 0) sole[n++] = c.get();
    if (n > 1) DataChannel::releaseTogether(sole, n);
}

void PixelPlane::setGeometry(const SizeT<int>& size)
{
    // Negative sizes become 0, so the tile counts below are never negative.
    m_size = SizeT<int>(std::max(size.width, 0), std::max(size.height, 0));
    // Rounds up to whole tiles: 130 pixels give 193 / 64 = 3 tiles, 64 give 1 and 0 give 0. The
    // sum is 64-bit because a width near INT_MAX plus 63 would overflow an int.
    m_tilesAcross = int32_t((int64_t(m_size.width) + 63) / 64);
    m_tilesDown = int32_t((int64_t(m_size.height) + 63) / 64);
}

void PixelPlane::swap(PixelPlane& other)
{
    // Swapping a plane with itself would hand the pair guard the same lock twice.
    if (this == &other) return;
    SpinLockPairGuard lock(m_lock, other.m_lock);
    std::swap(m_size, other.m_size);
    std::swap(m_tilesAcross, other.m_tilesAcross);
    std::swap(m_tilesDown, other.m_tilesDown);
    std::swap(m_channelCount, other.m_channelCount);
    std::swap(m_commonType, other.m_commonType);
    std::swap(m_palette, other.m_palette);
    std::swap(m_profile, other.m_profile);
    for (int id = 0; id < ChannelIdCount; ++id) std::swap(m_channels[id], other.m_channels[id]);
}

// ---------------------------------------------------------------------------------------------
// Channels

void PixelPlane::updateCommonTypeLocked(int addedType)
{
    // A channel added or replaced with the shared type keeps it; any other change is read from
    // the channels, so that a plane whose channels all come to one type again has that type.
    if (m_channelCount > 1 && m_commonType != 0 && m_commonType == addedType) return;
    m_commonType = deriveCommonTypeLocked();
}

// Returns the type that all present channels have. 0 means that they differ or that there is no
// channel.
int PixelPlane::deriveCommonTypeLocked() const
{
    int type = 0;
    bool first = true;
    for (int id = 1; id < ChannelIdCount; ++id) {
        if (!m_channels[id]) continue;
        if (first) {
            type = m_channels[id]->type();
            first = false;
        } else if (m_channels[id]->type() != type) {
            return 0;
        }
    }
    return type;
}

void PixelPlane::addChannelLocked(Channel id, int type)
{
    if (id <= ChannelNone || id >= ChannelIdCount) return;
    DataChannel::ptr_t& slot = m_channels[id];
    if (!slot) {
        slot = new DataChannel(m_size, type);
        ++m_channelCount;
    } else if (slot->type() == type) {
        return;
    } else {
        // The converted channel is a new object, so planes sharing the old one keep their samples
        // and type. The slot was already filled, hence the channel count stays.
        slot = new DataChannel(*slot, type);
    }
    updateCommonTypeLocked(type);
}

void PixelPlane::addChannel(Channel id, int type)
{
    SpinLockGuard lock(m_lock);
    addChannelLocked(id, type);
}

void PixelPlane::addChannel(Channel id, const DataChannel& channel)
{
    if (id <= ChannelNone || id >= ChannelIdCount) return;
    // The new object is made before the lock is taken, which keeps the allocation out of the
    // locked section.
    DataChannel::ptr_t fresh(new DataChannel(channel));
    SpinLockGuard lock(m_lock);
    DataChannel::ptr_t& slot = m_channels[id];
    if (!slot) ++m_channelCount;
    slot = std::move(fresh);
    // A sole channel, whether newly added or replacing the previous sole one, sets the plane's
    // size and type. With more channels the plane's size stays as it is.
    if (m_channelCount == 1) {
        setGeometry(channel.size());
        m_commonType = channel.type();
    } else {
        updateCommonTypeLocked(channel.type());
    }
}

void PixelPlane::dropChannel(Channel id)
{
    if (!validId(id)) return;
    // Declared before the guard and therefore destroyed after it: if this was the last reference,
    // the channel is freed with the lock already released.
    DataChannel::ptr_t old;
    SpinLockGuard lock(m_lock);
    if (!m_channels[id]) return;
    old = std::move(m_channels[id]);
    --m_channelCount;
    // A nonzero common type still holds for the channels that remain. After a mix, the dropped
    // channel may have been the only odd one, so the type is derived again.
    if (m_channelCount == 0) m_commonType = 0;
    else if (m_commonType == 0) m_commonType = deriveCommonTypeLocked();
}

bool PixelPlane::hasChannel(Channel id) const
{
    if (!validId(id)) return false;
    SpinLockGuard lock(m_lock);
    return bool(m_channels[id]);
}

int PixelPlane::channelType(Channel id) const
{
    if (!validId(id)) return 0;
    SpinLockGuard lock(m_lock);
    if (id == ChannelNone) return m_commonType;
    return m_channels[id] ? m_channels[id]->type() : 0;
}

int PixelPlane::colorChannelType() const
{
    SpinLockGuard lock(m_lock);
    if (m_commonType != 0) return m_commonType;
    int type = 0;
    // Only ids 1 to 12 are compared. If these share one type and id 13 has another, the common
    // type is 0 but the shared colour type is still returned.
    for (int id = 1; id <= 12; ++id) {
        if (!m_channels[id]) continue;
        if (type == 0) type = m_channels[id]->type();
        else if (m_channels[id]->type() != type) return 0;
    }
    return type;
}

int PixelPlane::channelCount() const
{
    SpinLockGuard lock(m_lock);
    return m_channelCount;
}

ChannelSet PixelPlane::channelSet(ChannelFilter filter) const
{
    ChannelSet set;
    SpinLockGuard lock(m_lock);
    for (int id = 1; id < ChannelIdCount; ++id)
        if (m_channels[id] && filterSelects(filter, id)) set.addChannel(Channel(id));
    return set;
}

PixelFormat PixelPlane::pixelFormat(ChannelFilter filter) const
{
    PixelFormat format;
    SpinLockGuard lock(m_lock);
    // Entries are added in ascending channel id, which fixes their order in the format.
    for (int id = 1; id < ChannelIdCount; ++id)
        if (m_channels[id] && filterSelects(filter, id)) format.addChannel(Channel(id), m_channels[id]->type());
    return format;
}

void PixelPlane::setProfile(const ProfilePtr& profile)
{
    if (m_profile.get() != profile.get()) m_profile = profile;
}

void PixelPlane::resize(const SizeT<int>& size, bool keep)
{
    PixelPlane fresh;
    fresh.setGeometry(size);
    fresh.m_palette = m_palette;
    fresh.m_profile = m_profile;
    {
        SpinLockGuard lock(m_lock);
        fresh.m_channelCount = m_channelCount;
        fresh.m_commonType = m_commonType;
        for (int id = 0; id < ChannelIdCount; ++id) {
            const DataChannel::ptr_t& c = m_channels[id];
            if (!c) continue;
            // Compared with the clamped size of the new plane, not with the argument, which may be
            // negative. A channel that already fits stays shared.
            if (c->size() == fresh.m_size) {
                fresh.m_channels[id] = c;
            } else if (keep) {
                fresh.m_channels[id] = c;
                // Both planes hold the channel here, so its count is at least 2 and
                // readWriteLocked makes a private copy to resize; this plane's channel is
                // untouched until the swap. The new plane is local, so its own lock isn't needed.
                fresh.readWriteLocked(Channel(id))->resize(fresh.m_size, true);
            } else {
                fresh.m_channels[id] = new DataChannel(fresh.m_size, c->type());
            }
        }
    }
    // swap takes m_lock itself, so the guard's scope above has to end first.
    swap(fresh);
}

void PixelPlane::swapChannel(Channel id, PixelPlane& other, Channel otherId)
{
    if (!validId(id) || !validId(otherId)) return;
    SpinLockGuard lock(m_lock);
    std::swap(m_channels[id], other.m_channels[otherId]);
}

// ---------------------------------------------------------------------------------------------
// Access

const DataChannel* PixelPlane::channelReadOnly(Channel id) const
{
    if (!validId(id)) return nullptr;
    SpinLockGuard lock(m_lock);
    // The pointer carries no reference. A caller that may cause the slot to be replaced while
    // still reading has to hold a handle of its own, as copyRect does.
    return m_channels[id].get();
}

const DataChannel* PixelPlane::channelReadOnly(const RectT<int>&, Channel id) const { return channelReadOnly(id); }

DataChannel* PixelPlane::readWriteLocked(Channel id)
{
    DataChannel::ptr_t& slot = m_channels[id];
    if (slot && slot->refCount() >= 2) slot = new DataChannel(*slot);
    return slot.get();
}

DataChannel* PixelPlane::channelReadWrite(Channel id)
{
    if (!validId(id)) return nullptr;
    SpinLockGuard lock(m_lock);
    return readWriteLocked(id);
}

DataChannel* PixelPlane::channelReadWrite(const RectT<int>&, Channel id) { return channelReadWrite(id); }

DataChannel* PixelPlane::channelWriteOnly(Channel id)
{
    if (!validId(id)) return nullptr;
    SpinLockGuard lock(m_lock);
    DataChannel::ptr_t& slot = m_channels[id];
    // Other holders keep the old samples. An unshared channel is returned with its old content, so
    // the caller can't count on finding zeros.
    if (slot && slot->refCount() >= 2) slot = new DataChannel(slot->size(), slot->type());
    return slot.get();
}

DataChannel* PixelPlane::channelWriteOnly(const RectT<int>& rect, Channel id)
{
    // A smaller rectangle needs the copying access: replacing a shared channel by a zero one would
    // lose the pixels outside the rectangle.
    if (rect == RectT<int>(0, 0, m_size.width, m_size.height)) return channelWriteOnly(id);
    return channelReadWrite(id);
}

}  // namespace DataStorage
}  // namespace Nemro
