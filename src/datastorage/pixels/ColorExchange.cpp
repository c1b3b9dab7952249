#include "datastorage/pixels/ColorExchange.h"

#include <cstdint>
#include <cstring>
#include <utility>

// Only the three floats of the Lab triple are read here: a plain struct, nothing of the colour
// engine is linked.
#include "datastorage/pixels/ColorConversion.h"

namespace Nemro::DataStorage {

namespace {

const int s_registered = qRegisterMetaType<ColorExchange>("Nemro::DataStorage::ColorExchange");

constexpr float kLabScale = 255.99609375f;  // 65535 / 256

// Colour values are converted with the default intents (-1), pixel by pixel through the full
// transform (flag 0x40: no precalculated table).
constexpr int kDefaultIntent = -1;
constexpr unsigned kValueFlags = 0x40;

// The sample of one entry as a float: integers times the float nearest to 1/255 or 1/65535,
// double narrowed; other types read 0.
float ReadSample(const unsigned char* at, ChannelType type)
{
    switch (type) {
    case TypeUInt8: return float(*at) * (1.0f / 255.0f);
    case TypeUInt16: {
        uint16_t v;
        std::memcpy(&v, at, sizeof v);
        return float(v) * (1.0f / 65535.0f);
    }
    case TypeFloat: {
        float v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case TypeDouble: {
        double v;
        std::memcpy(&v, at, sizeof v);
        return float(v);
    }
    default: return 0.0f;
    }
}

// x * max rounded half away from zero, saturated to 0..max; NaN gives 0.
template <typename T>
T ScaleToInteger(float x, float max)
{
    const float p = x * max;
    if (!(p > 0.0f)) return 0;
    if (p >= max) return T(max);
    return T(p + 0.5f);
}

// Stores `x` into entry `k` of `format` by the format's common sample type; other common types
// (double, opaque, mixed) write nothing.
void StoreComponent(const PixelFormat& format, int k, float x, void* pixel)
{
    unsigned char* at = static_cast<unsigned char*>(pixel) + format.offset(k);
    switch (format.commonType()) {
    case TypeFloat: std::memcpy(at, &x, sizeof x); break;
    case TypeUInt16: {
        const uint16_t v = ScaleToInteger<uint16_t>(x, 65535.0f);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case TypeUInt8: *at = ScaleToInteger<uint8_t>(x, 255.0f); break;
    default: break;
    }
}

bool IsCopyableType(ChannelType t) { return t == TypeUInt8 || t == TypeUInt16 || t == TypeFloat; }

// Number of colour components of a space (Indexed: 1, none: 1).
int ColorComponents(ColorSpace cs)
{
    switch (cs) {
    case ColorSpaceRGB:
    case ColorSpaceLab: return 3;
    case ColorSpaceCMYK: return 4;
    default: return 1;
    }
}

// Converts the float pixel `components` laid out by `own` (the value's PF()) through
// `conversion` into one pixel of `format`; false when the converter's layouts do not fit, so
// the caller copies instead.
bool ConvertPixel(const sRowConversion& conversion, const PixelFormat& own, const float* components,
                  const PixelFormat& format, void* pixel)
{
    const PixelFormat& input = conversion.input;
    if (input.commonType() != TypeFloat || input.count() > 8) return false;
    if (conversion.outputPixelSize != format.pixelSize()) return false;
    // The converter reads its own layout; gather the components into it by channel id.
    float in[8] = {};
    for (int k = 0; k < input.count(); ++k) {
        const int id = input.entry(k).channel;
        const int p = own.position(Channel(id));
        in[k] = p >= 0 ? components[p] : (id >= Alpha ? 1.0f : 0.0f);
    }
    conversion.convert(in, pixel, 1);
    return true;
}

// Whether the colour components are the paper white of their space: full light in RGB and
// Gray, no ink in CMYK, L 100 with neutral a and b in Lab.
bool IsPaperWhite(ColorSpace cs, const float* c)
{
    switch (cs) {
    case ColorSpaceGray: return c[0] == 1.0f;
    case ColorSpaceRGB: return c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f;
    case ColorSpaceCMYK: return c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f && c[3] == 0.0f;
    case ColorSpaceLab: return c[0] == 1.0f && c[1] == 128.0f / kLabScale && c[2] == 128.0f / kLabScale;
    default: return false;
    }
}

// Writes the paper white of the device colour space of `format` (Gray, RGB or CMYK) into its
// colour entries; other spaces are left as they are.
void StorePaperWhite(const PixelFormat& format, void* pixel)
{
    const ColorSpace target = format.channels().filter(FilterColor).incompleteColorSpace();
    if (target != ColorSpaceGray && target != ColorSpaceRGB && target != ColorSpaceCMYK) return;
    for (int k = 0; k < format.count(); ++k) {
        const int id = format.entry(k).channel;
        if (!filterSelects(FilterColor, id)) continue;
        StoreComponent(format, k, target == ColorSpaceCMYK ? 0.0f : 1.0f, pixel);
    }
}

}  // namespace

ColorExchange::ColorExchange() : colorSpace(ColorSpaceRGB), extra(ChannelNone), components{0.0f, 0.0f, 0.0f, 1.0f, 0.0f}
{
}

ColorExchange::ColorExchange(const ColorExchange& other)
    : colorSpace(other.colorSpace), extra(other.extra), profile(other.profile)
{
    std::memcpy(components, other.components, sizeof components);
}

ColorExchange ColorExchange::fromLab(float L, float a, float b)
{
    ColorExchange lab;
    lab.colorSpace = ColorSpaceLab;
    lab.extra = ChannelNone;
    lab.components[0] = L / 100.0f;
    lab.components[1] = (a + 128.0f) / kLabScale;
    lab.components[2] = (b + 128.0f) / kLabScale;
    lab.components[3] = 1.0f;
    lab.components[4] = 0.0f;
    return lab;
}

ColorExchange::ColorExchange(const QColor& colour)
    : colorSpace(ColorSpaceRGB), extra(ChannelNone),
      components{float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()), 0.0f}
{
}

ColorExchange::ColorExchange(const PixelFormat& format, const ProfilePtr& profile_, const void* pixel)
    : colorSpace(format.channels().incompleteColorSpace()), extra(ChannelNone), profile(profile_),
      components{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}
{
    const unsigned char* bytes = static_cast<const unsigned char*>(pixel);
    if (colorSpace != ColorSpaceNone) {
        const PixelFormat own = PF();
        if (!bytes) {
            // The same five components in every space: RGB and Lab read as opaque zero, Gray as
            // transparent zero, CMYK as transparent full black.
            components[3] = 1.0f;
            return;
        }
        bool filled[PixelFormat::MaxEntries] = {};
        int count = 0;
        for (int k = 0; k < format.count(); ++k) {
            const int p = own.position(Channel(format.entry(k).channel));
            if (format.entry(k).channel == ChannelNone || p < 0 || filled[p]) continue;
            components[p] = ReadSample(bytes + format.offset(k), format.entry(k).type);
            filled[p] = true;
            ++count;
        }
        for (int p = 0; p < own.count() && count < own.count(); ++p) {
            if (filled[p]) continue;
            components[p] = own.entry(p).channel == Alpha ? 1.0f : 0.0f;
            ++count;
        }
        return;
    }
    // A non-colour value: the lowest of Alpha, Mask, Selection and Extra.
    const ChannelSet aux = format.channels().filter(FilterAuxiliary);
    if (!aux.isEmpty()) extra = aux.front();
    profile = ProfilePtr();
    components[1] = 1.0f;
    if (bytes && extra != ChannelNone) {
        const ChannelType type = format.commonType();
        if (type == TypeFloat || type == TypeUInt16 || type == TypeUInt8)
            components[0] = ReadSample(bytes + format.channelOffset(extra), type);
    }
}

ColorExchange::~ColorExchange() = default;

ColorExchange& ColorExchange::operator=(const ColorExchange& other)
{
    ColorExchange copy(other);
    swap(copy);
    return *this;
}

ColorExchange& ColorExchange::operator=(const QColor& colour)
{
    ColorExchange copy(colour);
    swap(copy);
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
    if (colorSpace == ColorSpaceNone) {
        PixelFormat f;
        f.addChannel(extra, TypeFloat);
        return f;
    }
    return PixelFormat(ChannelSet::standardChannels(colorSpace, true), TypeFloat);
}

void ColorExchange::ConvertTo(const PixelFormat& format, const ProfilePtr& target, void* pixel) const
{
    if (!pixel) return;
    if (colorSpace != ColorSpaceNone) {
        const PixelFormat own = PF();
        const sRowConversion conversion =
            findRowConversion(own, profile, format, target, kDefaultIntent, kDefaultIntent, kValueFlags);
        if (conversion && ConvertPixel(conversion, own, components, format, pixel)) {
            // The transform's arithmetic may leave white a step or two below full; white stays
            // white exactly, whatever the profiles.
            if (IsPaperWhite(colorSpace, components)) StorePaperWhite(format, pixel);
            return;
        }
        // Copy by channel id.
        for (int p = 0; p < own.count(); ++p) {
            const int k = format.position(Channel(own.entry(p).channel));
            if (k >= 0 && own.entry(p).channel != ChannelNone) StoreComponent(format, k, components[p], pixel);
        }
        for (int k = 0; k < format.count(); ++k) {
            const Channel id = Channel(format.entry(k).channel);
            if (id == ChannelNone || own.hasChannel(id)) continue;
            StoreComponent(format, k, id >= Alpha ? 1.0f : 0.0f, pixel);
        }
        return;
    }

    const ChannelSet channels = format.channels();
    const ChannelSet colour = channels.filter(FilterColor);
    if (colour.isEmpty()) {
        for (int k = 0; k < format.count(); ++k)
            if (filterSelects(FilterAuxiliary, format.entry(k).channel)) StoreComponent(format, k, components[0], pixel);
        return;
    }
    if (colour.colorSpace() == ColorSpaceGray && IsCopyableType(format.commonType())) {
        for (int k = 0; k < format.count(); ++k) {
            const int id = format.entry(k).channel;
            if (id == Gray) StoreComponent(format, k, components[0], pixel);
            else if (filterSelects(FilterAuxiliary, id)) StoreComponent(format, k, 1.0f, pixel);
        }
        return;
    }
    // As an opaque gray in the default Gray profile.
    ColorExchange gray;
    gray.colorSpace = ColorSpaceGray;
    gray.components[0] = components[0];
    gray.components[1] = 1.0f;
    gray.ConvertTo(format, target, pixel);
}

void ColorExchange::ConvertTo(ColorExchange& target) const
{
    if (colorSpace == ColorSpaceNone && target.colorSpace == ColorSpaceNone) {
        target.components[0] = components[0];
        return;
    }
    if (target.colorSpace == ColorSpaceNone) {
        PixelFormat f;
        f.addChannel(target.extra, TypeFloat);
        ConvertTo(f, target.profile, target.components);
        return;
    }
    ConvertTo(PixelFormat(ChannelSet::standardChannels(target.colorSpace, true), TypeFloat), target.profile,
              target.components);
}

QColor ColorExchange::GetQColor(const ProfilePtr& display) const
{
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (colorSpace == ColorSpaceGray && !profile && !display) {
        rgba[0] = rgba[1] = rgba[2] = components[0];
        rgba[3] = components[1];
    } else if (colorSpace == ColorSpaceNone) {
        rgba[0] = rgba[1] = rgba[2] = components[0];
    } else {
        ConvertTo(PixelFormat({Red, Green, Blue, Alpha}, TypeFloat), display, rgba);
    }
    // The toolkit refuses (with a warning) values outside 0..1; such a colour stays invalid.
    QColor colour;
    for (float v : rgba)
        if (!(v >= 0.0f && v <= 1.0f)) return colour;
    colour.setRgbF(rgba[0], rgba[1], rgba[2], rgba[3]);
    return colour;
}

bool ColorExchange::IsEqual(const ColorExchange& other, bool ignoreAlpha) const
{
    if (colorSpace != other.colorSpace || extra != other.extra) return false;
    if (colorSpace < ColorSpaceNone || colorSpace > ColorSpaceLab) return false;
    int n = ColorComponents(colorSpace);
    if (colorSpace != ColorSpaceNone && !ignoreAlpha) ++n;
    for (int i = 0; i < n; ++i)
        if (!(components[i] == other.components[i])) return false;
    if (profile.get() == other.profile.get()) return true;
    if (profile && other.profile) return false;
    // Exactly one side is null: it stands for the default profile of the space.
    const ProfilePtr fallback = findDefaultProfile(colorSpace);
    return (profile ? profile.get() : fallback.get()) == (other.profile ? other.profile.get() : fallback.get());
}

}  // namespace Nemro::DataStorage
