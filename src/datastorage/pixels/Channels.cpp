/*
 * Maps channel ids to names and back, and keeps a set of ids as one flag per id plus a count and
 * the lowest and highest id. Additions go through addChannel, which updates count and ends along
 * with the flag; removals clear flags first and rescan with set_front or set_back only when an end
 * was taken away. The colour space queries look at ids 1 to 12 only, so Alpha, Mask and user ids
 * have no effect on them.
 */
#include "datastorage/pixels/Channels.h"

#include <cstdarg>
#include <cstring>

namespace Nemro::DataStorage {

namespace {

// Indexed by Channel value, so the order must follow the enum; channelId tests characters of these
// same names, so a renamed entry needs its test there changed too.
const char* const kNames[ChannelIdCount] = {
    "(None)", "Gray", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Black",
    "L", "A", "B", "Indexed", "Alpha", "Mask", "Selection", "Extra",
    "(UserType0)", "(UserType1)", "(UserType2)", "(UserType3)",
    "(UserType4)", "(UserType5)", "(UserType6)", "(UserType7)",
};

bool anyOf(const uint8_t* flags, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (flags[id]) return true;
    return false;
}
bool allOf(const uint8_t* flags, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (!flags[id]) return false;
    return true;
}

// Colour ids of each space, indexed by ColorSpace 1..5.
const std::initializer_list<int> kSpaceIds[6] = {{}, {1}, {2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11}, {12}};

// Count of colour ids (1..12) present.
int colorIdCount(const uint8_t* flags)
{
    int n = 0;
    for (int id = 1; id <= 12; ++id) n += flags[id] ? 1 : 0;
    return n;
}

}  // namespace

const char* channelName(Channel id)
{
    if (id < 0 || id >= ChannelIdCount) return "(wrong channel id)";
    return kNames[id];
}

// Decides by the first character and, where names share it, by length or the third one: "Black"
// and "Blue" part at 'a' and 'u'. The rest is not compared, so any text starting with C gives
// Cyan. Null, empty and unmatched names give ChannelNone.
Channel channelId(const char* name)
{
    if (!name) return ChannelNone;
    const std::size_t len = std::strlen(name);
    if (len == 0) return ChannelNone;
    switch (name[0]) {
    case '(': {
        // The digit of "(UserType3)" stands at index 9, giving 17 + 3 = 20; "(None)" has only 6
        // characters, so it counts as having no digit.
        const char d = len > 9 ? name[9] : 0;
        return d >= '0' && d <= '7' ? Channel(17 + (d - '0')) : ChannelNone;
    }
    case 'A': return len == 1 ? A : Alpha;
    case 'B':
        if (len == 1) return B;
        if (len < 3) return ChannelNone;
        return name[2] == 'a' ? Black : Blue;
    case 'C': return Cyan;
    case 'E': return Extra;
    case 'I': return Indexed;
    case 'L': return L;
    case 'R': return Red;
    case 'S': return Selection;
    case 'Y': return Yellow;
    case 'G':
        if (len < 3) return ChannelNone;
        return name[2] == 'a' ? Gray : Green;
    case 'M':
        if (len < 3) return ChannelNone;
        return name[2] == 'g' ? Magenta : Mask;
    default: return ChannelNone;
    }
}

ChannelSet ChannelSet::fromList(int count, ...)
{
    ChannelSet s;
    va_list ap;
    va_start(ap, count);
    // Each argument is read as an int, so the caller must pass at least `count` ints or Channel
    // values.
    for (int i = 0; i < count; ++i) s.addChannel(Channel(va_arg(ap, int)));
    va_end(ap);
    return s;
}

void ChannelSet::addChannel(Channel id)
{
    if (id < 0 || id >= ChannelIdCount || m_flags[id]) return;
    m_flags[id] = 1;
    ++m_count;
    if (m_lowest == 0 || m_lowest > id) m_lowest = int8_t(id);
    if (m_highest == 0 || m_highest < id) m_highest = int8_t(id);
}

void ChannelSet::removeChannel(Channel id)
{
    if (id < 0 || id >= ChannelIdCount || !m_flags[id]) return;
    m_flags[id] = 0;
    --m_count;
    // The flag is already cleared, so the rescan cannot find the id that has just left.
    if (m_lowest == id) set_front();
    if (m_highest == id) set_back();
}

void ChannelSet::set_front()
{
    m_lowest = 0;
    for (int id = 0; id < ChannelIdCount; ++id)
        if (m_flags[id]) { m_lowest = int8_t(id); return; }
}

void ChannelSet::set_back()
{
    m_highest = 0;
    for (int id = ChannelIdCount - 1; id >= 0; --id)
        if (m_flags[id]) { m_highest = int8_t(id); return; }
}

ChannelSet ChannelSet::standardChannels(ColorSpace cs, bool alpha)
{
    ChannelSet s;
    if (cs < ColorSpaceGray || cs > ColorSpaceIndexed) return s;
    for (int id : kSpaceIds[cs]) s.addChannel(Channel(id));
    if (alpha && cs != ColorSpaceIndexed) s.addChannel(Alpha);
    return s;
}

// Needs every colour id of one space and no other: Red, Green, Blue and Alpha give RGB, Red and
// Green alone give none, and Gray added to RGB makes 4 colour ids against 3 and gives none.
ColorSpace ChannelSet::colorSpace() const
{
    const int n = colorIdCount(m_flags);
    for (int cs = 1; cs <= 5; ++cs)
        if (allOf(m_flags, kSpaceIds[cs]) && n == int(kSpaceIds[cs].size())) return ColorSpace(cs);
    return ColorSpaceNone;
}

ColorSpace ChannelSet::incompleteColorSpace() const
{
    ColorSpace found = ColorSpaceNone;
    for (int cs = 1; cs <= 5; ++cs) {
        if (!anyOf(m_flags, kSpaceIds[cs])) continue;
        if (found != ColorSpaceNone) return ColorSpaceNone;  // two spaces mix
        found = ColorSpace(cs);
    }
    return found;
}

ChannelSet& ChannelSet::operator|=(const ChannelSet& o)
{
    for (int id = 0; id < ChannelIdCount; ++id)
        if (o.m_flags[id]) addChannel(Channel(id));
    return *this;
}

ChannelSet& ChannelSet::operator&=(const ChannelSet& o)
{
    // Both ends keep their old values during the loop and are rescanned once after it: {2, 3, 4}
    // cut to {3, 4} loses id 2, so only set_front runs and finds 3.
    bool lowRemoved = false, highRemoved = false;
    for (int id = 0; id < ChannelIdCount; ++id) {
        if (m_flags[id] && !o.m_flags[id]) {
            m_flags[id] = 0;
            --m_count;
            lowRemoved |= id == m_lowest;
            highRemoved |= id == m_highest;
        }
    }
    if (lowRemoved) set_front();
    if (highRemoved) set_back();
    return *this;
}

ChannelSet& ChannelSet::operator-=(const ChannelSet& o)
{
    bool lowRemoved = false, highRemoved = false;
    for (int id = 0; id < ChannelIdCount; ++id) {
        if (m_flags[id] && o.m_flags[id]) {
            m_flags[id] = 0;
            --m_count;
            lowRemoved |= id == m_lowest;
            highRemoved |= id == m_highest;
        }
    }
    if (lowRemoved) set_front();
    if (highRemoved) set_back();
    return *this;
}

ChannelSet ChannelSet::filter(ChannelFilter f) const
{
    ChannelSet s;
    for (int id = 1; id < ChannelIdCount; ++id)
        if (m_flags[id] && filterSelects(f, id)) s.addChannel(Channel(id));
    return s;
}

bool ChannelSet::operator==(const ChannelSet& o) const
{
    return m_count == o.m_count && std::memcmp(m_flags, o.m_flags, sizeof m_flags) == 0;
}

}  // namespace Nemro::DataStorage
