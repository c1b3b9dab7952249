// Sample packers: the per-sample conversion the image writers apply to the samples of a row or
// tile, fetched from a pixel plane in the plane's sample type, before handing them to a row codec.
// Each is a stateless template argument of a writer's pixel loop: Value(sample, channel) returns
// the value to store, `channel` being the sample's position within the pixel (0 first).
#pragma once

namespace Nemro::Document::FileFormat {

struct SaveArray8 {
    using Type = unsigned char;
    static constexpr int kChannelType = -1;
    static Type Value(Type v, unsigned int /*channel*/) { return v; }
};

struct SaveArray16 {
    using Type = unsigned short;
    static constexpr int kChannelType = -2;
    static Type Value(Type v, unsigned int /*channel*/) { return v; }
};

// CIELab a and b (channels 1 and 2) are stored with zero at 128; the file wants them signed.
struct SaveArray8Lab {
    using Type = unsigned char;
    static constexpr int kChannelType = -1;
    static Type Value(Type v, unsigned int channel)
    {
        return channel == 1 || channel == 2 ? static_cast<Type>(v ^ 0x80) : v;
    }
};

struct SaveArray16Lab {
    using Type = unsigned short;
    static constexpr int kChannelType = -2;
    static Type Value(Type v, unsigned int channel)
    {
        return channel == 1 || channel == 2 ? static_cast<Type>(v ^ 0x8000) : v;
    }
};

// Stored as they are: values outside 0..1, the infinities and NaN included (the file's type is a
// float type as well).
struct SaveArrayFloat {
    using Type = float;
    static constexpr int kChannelType = -3;
    static Type Value(Type v, unsigned int /*channel*/) { return v; }
};

// The first four channels complemented, alpha (channel 4 and above) unchanged.
struct SaveArray8Inv {
    using Type = unsigned char;
    static constexpr int kChannelType = -1;
    static Type Value(Type v, unsigned int channel) { return channel < 4 ? static_cast<Type>(255 - v) : v; }
};

struct SaveArray16Inv {
    using Type = unsigned short;
    static constexpr int kChannelType = -2;
    static Type Value(Type v, unsigned int channel) { return channel < 4 ? static_cast<Type>(65535 - v) : v; }
};

}  // namespace Nemro::Document::FileFormat
