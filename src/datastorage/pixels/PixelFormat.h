// The layout of one interleaved pixel: channel entries with sample types and byte offsets.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "datastorage/pixels/Channels.h"

namespace Nemro::DataStorage {

struct ChannelDescriptor {
    int32_t channel;  // Channel id; 0 marks a skipped entry, -1 ends a list
    ChannelType type;
    bool operator==(const ChannelDescriptor& o) const { return channel == o.channel && type == o.type; }
};

class PixelFormat {
public:
    static constexpr int MaxEntries = 16;

    PixelFormat() { clear(); }
    PixelFormat(const ChannelSet& set, ChannelType type);
    // Ids of a list ended by -1, all of `type`; a null list gives an empty format.
    PixelFormat(const Channel* ids, ChannelType type);
    PixelFormat(std::initializer_list<int> ids, ChannelType type);

    void clear();
    void addChannels(const ChannelDescriptor* list);
    void addChannel(Channel id, ChannelType type);
    void removeChannel(Channel id);
    void buildTables();

    PixelFormat skipped(const ChannelSet& set) const;
    PixelFormat withoutSkips() const;
    ChannelSet channels() const;

    bool operator==(const PixelFormat& o) const;
    bool operator!=(const PixelFormat& o) const { return !(*this == o); }

    static PixelFormat qrgbaFormat();

    int count() const { return m_count; }
    int pixelSize() const { return m_pixelSize; }
    ChannelType commonType() const { return m_commonType; }
    const ChannelDescriptor& entry(int i) const { return m_entries[i]; }
    int offset(int i) const { return m_offsets[i]; }
    // Index of the entry of `id`, -1 when absent (id 0: the first skipped entry).
    int position(Channel id) const { return id >= 0 && id < ChannelIdCount ? m_positions[id] : -1; }
    bool hasChannel(Channel id) const { return position(id) >= 0; }
    // Byte offset of the sample of `id`, -1 when absent.
    int channelOffset(Channel id) const { const int p = position(id); return p >= 0 ? m_offsets[p] : -1; }
    ChannelType channelType(Channel id) const { const int p = position(id); return p >= 0 ? m_entries[p].type : 0; }

private:
    ChannelDescriptor m_entries[MaxEntries] = {};
    int32_t m_offsets[MaxEntries] = {};
    int32_t m_positions[ChannelIdCount];
    int32_t m_count = 0;
    int32_t m_pixelSize = 0;
    ChannelType m_commonType = 0;
};

}  // namespace Nemro::DataStorage
