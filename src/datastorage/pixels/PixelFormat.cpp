/*
 * Builds and edits the entry list of a pixel layout and derives offsets, pixel size, common type
 * and id lookup from it. Most edits end in buildTables, which recomputes all of these from the
 * entries; addChannel extends them in place instead. Entries beyond MaxEntries are dropped
 * silently.
 */
#include "datastorage/pixels/PixelFormat.h"

namespace Nemro::DataStorage {

PixelFormat::PixelFormat(const ChannelSet& set, ChannelType type)
{
    clear();
    for (Channel id : set) {
        if (m_count == MaxEntries) break;
        m_entries[m_count++] = {id, type};
    }
    buildTables();
}

PixelFormat::PixelFormat(const Channel* ids, ChannelType type)
{
    clear();
    if (ids)
        for (; *ids != -1 && m_count < MaxEntries; ++ids) m_entries[m_count++] = {*ids, type};
    buildTables();
}

PixelFormat::PixelFormat(std::initializer_list<int> ids, ChannelType type)
{
    clear();
    for (int id : ids) {
        if (id == -1 || m_count == MaxEntries) break;
        m_entries[m_count++] = {id, type};
    }
    buildTables();
}

void PixelFormat::clear()
{
    m_count = 0;
    m_pixelSize = 0;
    m_commonType = 0;
    // The positions have no initialiser in the class, so the constructors rely on this loop. Old
    // entries and offsets stay in their arrays; m_count alone says which are live.
    for (int32_t& p : m_positions) p = -1;
}

void PixelFormat::addChannels(const ChannelDescriptor* list)
{
    if (!list) return;
    // Appends to the entries already there. The end mark is read before the count is tested, so
    // even a list of 16 needs its -1.
    for (; list->channel != -1 && m_count < MaxEntries; ++list) m_entries[m_count++] = *list;
    buildTables();
}

void PixelFormat::addChannel(Channel id, ChannelType type)
{
    if (m_count >= MaxEntries) return;
    const int k = m_count++;
    m_entries[k] = {id, type};
    m_offsets[k] = m_pixelSize;
    m_pixelSize += channelTypeSize(type);
    if (id >= 0 && id < ChannelIdCount) m_positions[id] = k;
    // Once types differ the result stays 0: 8-bit, float, 8-bit gives -1, 0, 0.
    m_commonType = k == 0 ? type : (type != m_commonType ? 0 : m_commonType);
}

void PixelFormat::removeChannel(Channel id)
{
    const int p = position(id);
    if (p < 0) return;
    for (int k = p; k + 1 < m_count; ++k) m_entries[k] = m_entries[k + 1];
    --m_count;
    buildTables();
}

void PixelFormat::buildTables()
{
    for (int32_t& p : m_positions) p = -1;
    m_pixelSize = 0;
    m_commonType = m_count > 0 ? m_entries[0].type : 0;
    for (int k = 0; k < m_count; ++k) {
        const ChannelDescriptor& e = m_entries[k];
        m_offsets[k] = m_pixelSize;
        // The first entry of a repeated id keeps the position; an id out of range has an entry and
        // bytes but no position.
        if (e.channel >= 0 && e.channel < ChannelIdCount && m_positions[e.channel] == -1) m_positions[e.channel] = k;
        m_pixelSize += channelTypeSize(e.type);
        if (e.type != m_commonType) m_commonType = 0;
    }
}

PixelFormat PixelFormat::skipped(const ChannelSet& set) const
{
    PixelFormat f(*this);
    // Only the id changes, so the bytes stay reserved: four 8-bit entries with one skipped still
    // make 4-byte pixels, while withoutSkips closes the gap to 3.
    for (int k = 0; k < f.m_count; ++k)
        if (set.contains(Channel(f.m_entries[k].channel))) f.m_entries[k].channel = ChannelNone;
    f.buildTables();
    return f;
}

PixelFormat PixelFormat::withoutSkips() const
{
    PixelFormat f;
    for (int k = 0; k < m_count; ++k)
        if (m_entries[k].channel != ChannelNone) f.m_entries[f.m_count++] = m_entries[k];
    f.buildTables();
    return f;
}

ChannelSet PixelFormat::channels() const
{
    ChannelSet s;
    for (int k = 0; k < m_count; ++k) s.addChannel(Channel(m_entries[k].channel));
    return s;
}

bool PixelFormat::operator==(const PixelFormat& o) const
{
    if (m_count != o.m_count || m_pixelSize != o.m_pixelSize) return false;
    for (int k = 0; k < m_count; ++k)
        if (!(m_entries[k] == o.m_entries[k])) return false;
    return true;
}

PixelFormat PixelFormat::qrgbaFormat()
{
    // The byte order of a 0xAARRGGBB word in little-endian memory.
    return PixelFormat({Blue, Green, Red, Alpha}, TypeUInt8);
}

}  // namespace Nemro::DataStorage
