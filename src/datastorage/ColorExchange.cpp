/*
 * Reads one pixel into float components and writes such a value back as a pixel of any layout. The
 * value's own format, from PF(), ties the two directions together: a channel's position there is
 * its index in the component array, so pixels are matched by channel id and not by storage order.
 * A value without a colour space takes a separate path in both directions and uses component 0
 * alone.
 */
#include "datastorage/ColorExchange.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Nemro::DataStorage {

namespace {

// One sample of a standard type as a float (8-bit and 16-bit scaled to 0..1).
float readSample(const unsigned char* p, int type)
{
    switch (type) {
    case TypeUInt8: return float(*p) * 0.003921569f;
    // memcpy lets the sample sit at an address that is not aligned for its type.
    case TypeUInt16: { uint16_t v; std::memcpy(&v, p, 2); return float(v) * 1.5259022e-5f; }
    case TypeFloat: { float v; std::memcpy(&v, p, 4); return v; }
    case TypeDouble: { double v; std::memcpy(&v, p, 8); return float(v); }
    default: return 0.0f;
    }
}

// The cast truncates toward zero, so half is added away from zero first: 127.5 becomes 128 and
// -2.5 becomes -3.
int64_t roundHalfAway(double v) { return v >= 0.0 ? int64_t(v + 0.5) : int64_t(v - 0.5); }

void writeSample(unsigned char* p, int type, float x)
{
    switch (type) {
    case TypeUInt8: *p = (unsigned char)roundHalfAway(double(x * 255.0f)); break;
    case TypeUInt16: { const uint16_t v = (uint16_t)roundHalfAway(double(x * 65535.0f)); std::memcpy(p, &v, 2); break; }
    case TypeFloat: std::memcpy(p, &x, 4); break;
    case TypeDouble: { const double v = x; std::memcpy(p, &v, 8); break; }
    default: break;
    }
}

// The integer maxima are stored directly; float and double get 1.0, and an unknown type leaves the
// bytes as they are.
void writeFull(unsigned char* p, int type)
{
    switch (type) {
    case TypeUInt8: *p = 255; break;
    case TypeUInt16: { const uint16_t v = 65535; std::memcpy(p, &v, 2); break; }
    default: writeSample(p, type, 1.0f); break;
    }
}

}  // namespace

ColorExchange::ColorExchange() = default;

ColorExchange::ColorExchange(float red, float green, float blue, float alpha)
{
    components[0] = red;
    components[1] = green;
    components[2] = blue;
    components[3] = alpha;
}

ColorExchange::ColorExchange(const PixelFormat& format, const ProfilePtr& prof, const void* pixel)
{
    const ChannelSet set = format.channels();
    colorSpace = set.incompleteColorSpace();
    const auto* bytes = static_cast<const unsigned char*>(pixel);
    if (colorSpace != ColorSpaceNone) {
        extra = ChannelNone;
        profile = prof;
        // Without a pixel the components keep their member defaults.
        if (!bytes) return;
        // PF() reads colorSpace, so that member must be set before this call.
        const PixelFormat own = PF();
        bool filled[5] = {};
        for (int i = 0; i < format.count(); ++i) {
            const int pos = own.position(Channel(format.entry(i).channel));
            // A channel that the value's own format lacks has no component and is dropped.
            if (pos < 0 || pos >= 5) continue;
            components[pos] = readSample(bytes + format.offset(i), format.entry(i).type);
            filled[pos] = true;
        }
        // Channels that the pixel did not supply get a default: an RGB pixel without alpha reads
        // as alpha 1, and a missing colour channel as 0.
        for (int pos = 0; pos < own.count() && pos < 5; ++pos)
            if (!filled[pos]) components[pos] = own.entry(pos).channel >= Alpha ? 1.0f : 0.0f;
        return;
    }
    // With no colour space, only the first auxiliary channel is kept; its value goes to component
    // 0, which stays 0 if there is no pixel or no such channel.
    const ChannelSet aux = set.filter(FilterAuxiliary);
    extra = aux.isEmpty() ? ChannelNone : aux.front();
    components[0] = 0.0f;
    components[1] = 1.0f;
    components[2] = components[3] = components[4] = 0.0f;
    if (bytes && extra != ChannelNone) {
        const int pos = format.position(extra);
        components[0] = readSample(bytes + format.offset(pos), format.entry(pos).type);
    }
}

ColorExchange& ColorExchange::operator=(const ColorExchange& other)
{
    // The copy is complete before this object changes, so self-assignment keeps the value and an
    // exception while copying leaves the target untouched.
    ColorExchange tmp(other);
    swap(tmp);
    return *this;
}

void ColorExchange::swap(ColorExchange& other)
{
    std::swap(colorSpace, other.colorSpace);
    std::swap(extra, other.extra);
    std::swap(profile, other.profile);
    for (int i = 0; i < 5; ++i) std::swap(components[i], other.components[i]);
}

PixelFormat ColorExchange::PF() const
{
    // With neither a colour space nor an extra channel, the format returned is empty.
    if (colorSpace == ColorSpaceNone) {
        PixelFormat f;
        if (extra != ChannelNone) f.addChannel(extra, TypeFloat);
        return f;
    }
    return PixelFormat(ChannelSet::standardChannels(colorSpace, true), TypeFloat);
}

void ColorExchange::ConvertTo(const PixelFormat& format, const ProfilePtr&, void* pixel) const
{
    auto* bytes = static_cast<unsigned char*>(pixel);
    if (!bytes) return;
    if (colorSpace == ColorSpaceNone) {
        const ChannelSet colour = format.channels().filter(FilterColor);
        for (int i = 0; i < format.count(); ++i) {
            const int id = format.entry(i).channel;
            unsigned char* p = bytes + format.offset(i);
            if (id >= Alpha && id <= Extra) {
                // The single value reaches the auxiliary channels only in a format without colour
                // channels; next to colour they are written as full.
                if (colour.isEmpty())
                    writeSample(p, format.entry(i).type, components[0]);
                else
                    writeFull(p, format.entry(i).type);
            } else if (id >= Gray && id <= Indexed) {
                // Of the colour channels only Gray takes the value; the others are cleared.
                writeSample(p, format.entry(i).type, id == Gray ? components[0] : 0.0f);
            }
        }
        return;
    }
    const PixelFormat own = PF();
    for (int i = 0; i < format.count(); ++i) {
        const int id = format.entry(i).channel;
        // Such an entry is skipped and its bytes in the pixel stay as they were.
        if (id <= ChannelNone) continue;
        unsigned char* p = bytes + format.offset(i);
        // A gray value written to an RGBA pixel finds no match for red, green and blue, which
        // become 0, while alpha is copied from its component.
        const int pos = own.position(Channel(id));
        if (pos >= 0 && pos < 5)
            writeSample(p, format.entry(i).type, components[pos]);
        else if (id >= Alpha)
            writeFull(p, format.entry(i).type);
        else
            writeSample(p, format.entry(i).type, 0.0f);
    }
}

}  // namespace Nemro::DataStorage
