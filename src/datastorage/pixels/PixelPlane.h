// An image raster: data channels keyed by channel id, one size, a colour profile and, for
// planes of an indexed image, a palette.
#pragma once

#include <atomic>
#include <cstdint>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/foundation/RefCounted.h"

namespace Nemro {
namespace DataStorage {


// Copying a plane shares its channel objects; a channel object is replaced by a private copy
// (which still shares its tiles) only when write access is asked for while another holder
// shares it. Every channel has the plane's size (callers keep this). Slot 0 "(None)" stays
// empty. A spin lock guards the slots, the channel count and the common sample type; sizes and
// the profile and palette handles are read without it.
class PixelPlane : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SmartPtr<PixelPlane>;
    using shared_ptr_t = SharedPtr<PixelPlane, CloneViaCopyConstructor<PixelPlane>>;

    // 0 x 0, no channels, common sample type 0.
    PixelPlane();
    // Zero channels of `type` for every id of the set (id 0 skipped); an empty set keeps `type`
    // as the common sample type.
    PixelPlane(const ChannelSet& channels, int type, const SizeT<int>& size, const ProfilePtr& profile = ProfilePtr());
    // A zero channel per entry of the format (entries with id 0 skipped), each of its own type.
    PixelPlane(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile = ProfilePtr());
    // Shares every channel object, the palette and the profile.
    PixelPlane(const PixelPlane& other);
    // One channel under `id` sharing the tiles of `channel`.
    PixelPlane(const DataChannel& channel, Channel id);
    // Shares the channel objects of `channels` (slot = channel id, null = absent), with the
    // palette and profile given; `commonType` and `channelCount` are taken as they come. The
    // pyramid layer views its levels as planes through it (`planeOf`).
    PixelPlane(const SizeT<int>& size, int commonType, int channelCount, const PalettePtr& palette,
               const ProfilePtr& profile, const DataChannel::ptr_t* channels, int slotCount);
    PixelPlane& operator=(const PixelPlane& other);
    // The channels only this plane holds release their tiles together
    // (DataChannel::releaseTogether) before their handles go.
    ~PixelPlane() override;

    void swap(PixelPlane& other);

    // Empty slot: a new zero channel. Same type: nothing. Another type: the channel is replaced
    // by a converted copy (flat tiles stay flat). Ids outside 1..24 are refused.
    void addChannel(Channel id, int type);
    // The slot receives a new channel object sharing `channel`'s tiles.
    void addChannel(Channel id, const DataChannel& channel);
    void dropChannel(Channel id);
    bool hasChannel(Channel id) const;
    // Id 0: the common sample type; otherwise the channel's type, 0 when absent.
    int channelType(Channel id) const;
    // The common sample type, or else the type that all colour channels share (0 if none).
    int colorChannelType() const;
    ChannelSet channelSet(ChannelFilter filter) const;
    PixelFormat pixelFormat(ChannelFilter filter) const;
    void setProfile(const ProfilePtr& profile);
    // Every channel gets the new size; with `keep` the content is kept where it still fits.
    void resize(const SizeT<int>& size, bool keep);
    // Exchanges the slot `id` of this plane with the slot `otherId` of `other` (which may be this
    // plane); channel counts and common sample types stay. `other` must not be in use by
    // another thread meanwhile.
    void swapChannel(Channel id, PixelPlane& other, Channel otherId);

    // The plane's own channel object (null when absent); the rectangle is not used.
    const DataChannel* channelReadOnly(Channel id) const;
    const DataChannel* channelReadOnly(const RectT<int>& rect, Channel id) const;
    // A channel object that only this plane holds (a sharing copy is made first when needed);
    // null when absent.
    DataChannel* channelReadWrite(Channel id);
    DataChannel* channelReadWrite(const RectT<int>& rect, Channel id);
    // Like channelReadWrite, but a shared channel is replaced by a zero channel of its size and
    // type instead of a copy; the caller writes every sample it later reads.
    DataChannel* channelWriteOnly(Channel id);
    // channelWriteOnly(id) when `rect` is exactly the plane; channelReadWrite(id) otherwise.
    DataChannel* channelWriteOnly(const RectT<int>& rect, Channel id);

    const SizeT<int>& size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    RectT<int> bounds() const { return RectT<int>(0, 0, m_size.width, m_size.height); }
    int tilesAcross() const { return m_tilesAcross; }
    int tilesDown() const { return m_tilesDown; }
    int channelCount() const;
    const ProfilePtr& profile() const { return m_profile; }
    const PalettePtr& palette() const { return m_palette; }

private:
    static bool validId(int id) { return id >= 0 && id < ChannelIdCount; }
    void setGeometry(const SizeT<int>& size);
    // With the lock held.
    void addChannelLocked(Channel id, int type);
    void updateCommonTypeLocked(int addedType);
    int deriveCommonTypeLocked() const;
    DataChannel* readWriteLocked(Channel id);

    SizeT<int> m_size;
    int32_t m_tilesAcross = 0;
    int32_t m_tilesDown = 0;
    int32_t m_channelCount = 0;
    int32_t m_commonType = 0;
    // Destroyed in reverse order: the channels (highest id first), then the profile, then the
    // palette.
    PalettePtr m_palette;
    ProfilePtr m_profile;
    DataChannel::ptr_t m_channels[ChannelIdCount];
    mutable std::atomic<uint32_t> m_lock{0};
};

}  // namespace DataStorage
}  // namespace Nemro
