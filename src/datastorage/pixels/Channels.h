// Channel ids, sample types, colour spaces, channel-group filters and channel sets.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Nemro::DataStorage {

enum Channel : int32_t {
    ChannelNone = 0,
    Gray = 1,
    Red = 2,
    Green = 3,
    Blue = 4,
    Cyan = 5,
    Magenta = 6,
    Yellow = 7,
    Black = 8,
    L = 9,
    A = 10,
    B = 11,
    Indexed = 12,
    Alpha = 13,
    Mask = 14,
    Selection = 15,
    Extra = 16,
    UserType0 = 17,
    UserType1 = 18,
    UserType2 = 19,
    UserType3 = 20,
    UserType4 = 21,
    UserType5 = 22,
    UserType6 = 23,
    UserType7 = 24,
};

constexpr int ChannelIdCount = 25;

// Sample type code: -1 uint8, -2 uint16, -3 float, -4 double; n > 0 an opaque element of n bytes.
using ChannelType = int32_t;
constexpr ChannelType TypeUInt8 = -1;
constexpr ChannelType TypeUInt16 = -2;
constexpr ChannelType TypeFloat = -3;
constexpr ChannelType TypeDouble = -4;

// Bytes per element of a sample type (0 for the invalid code 0 and for codes below -4).
constexpr int channelTypeSize(ChannelType t)
{
    return t > 0 ? t : (t < 0 && t >= -4 ? 1 << (-t - 1) : 0);
}
constexpr bool isStandardType(ChannelType t) { return t <= -1 && t >= -4; }

enum ColorSpace : int32_t {
    ColorSpaceNone = 0,
    ColorSpaceGray = 1,
    ColorSpaceRGB = 2,
    ColorSpaceCMYK = 3,
    ColorSpaceLab = 4,
    ColorSpaceIndexed = 5,
};

// Channel-group filter bits: 1 colour ids 1..12, 2 ids 13..16, 4 user ids 17..24.
using ChannelFilter = int32_t;
constexpr ChannelFilter FilterColor = 1;
constexpr ChannelFilter FilterAuxiliary = 2;
constexpr ChannelFilter FilterUser = 4;
constexpr ChannelFilter FilterAll = 7;

constexpr bool isColorChannel(Channel c) { return c >= 1 && c <= 12; }
// True when `filter` selects the id (never for id 0 or ids outside 1..24).
constexpr bool filterSelects(ChannelFilter filter, int id)
{
    return (id >= 1 && id <= 12 && (filter & 1)) || (id >= 13 && id <= 16 && (filter & 2)) ||
           (id >= 17 && id <= 24 && (filter & 4));
}

// Display name of a channel id; "(wrong channel id)" outside 0..24.
const char* channelName(Channel id);
// The id of a display name, recognised by as few characters as tell the names apart.
Channel channelId(const char* name);

// A set of channel ids: 25 presence flags, the count, and the lowest and highest id present.
class ChannelSet {
public:
    class const_iterator {
    public:
        const_iterator(const ChannelSet& set, int start) : m_set(&set), m_id(start) { skip(); }
        Channel operator*() const { return Channel(m_id); }
        const_iterator& operator++() { ++m_id; skip(); return *this; }
        const_iterator operator++(int) { const_iterator r = *this; ++*this; return r; }
        bool operator==(const const_iterator& o) const { return m_id == o.m_id; }
        bool operator!=(const const_iterator& o) const { return m_id != o.m_id; }
        // Moves to the first present id at or after the current one (25 when none).
        void skip() {
            if (m_id < 0) m_id = 0;
            while (m_id < ChannelIdCount && !m_set->m_flags[m_id]) ++m_id;
            if (m_id > ChannelIdCount) m_id = ChannelIdCount;
        }
        int id() const { return m_id; }

    private:
        const ChannelSet* m_set;
        int m_id;
    };

    ChannelSet() = default;
    ChannelSet(std::initializer_list<int> ids) { for (int id : ids) addChannel(Channel(id)); }
    // A count followed by that many ids.
    static ChannelSet fromList(int count, ...);

    void clear() { *this = ChannelSet(); }
    void addChannel(Channel id);
    void removeChannel(Channel id);
    void set_front();
    void set_back();

    bool contains(Channel id) const { return id >= 0 && id < ChannelIdCount && m_flags[id]; }
    bool hasChannel(Channel id) const { return contains(id); }
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    Channel front() const { return Channel(m_lowest); }
    Channel back() const { return Channel(m_highest); }

    static ChannelSet standardChannels(ColorSpace cs, bool alpha);
    ColorSpace colorSpace() const;
    ColorSpace incompleteColorSpace() const;

    ChannelSet& operator|=(const ChannelSet& o);
    ChannelSet& operator&=(const ChannelSet& o);
    ChannelSet& operator-=(const ChannelSet& o);
    ChannelSet operator|(const ChannelSet& o) const { ChannelSet r(*this); r |= o; return r; }
    ChannelSet operator&(const ChannelSet& o) const { ChannelSet r(*this); r &= o; return r; }
    ChannelSet operator-(const ChannelSet& o) const { ChannelSet r(*this); r -= o; return r; }
    ChannelSet filter(ChannelFilter f) const;

    bool operator==(const ChannelSet& o) const;
    bool operator!=(const ChannelSet& o) const { return !(*this == o); }

    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, ChannelIdCount); }

private:
    uint8_t m_flags[ChannelIdCount] = {};
    uint8_t m_count = 0;
    int8_t m_lowest = 0;
    int8_t m_highest = 0;
};

}  // namespace Nemro::DataStorage
