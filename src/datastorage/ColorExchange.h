// One colour value: a colour space, an optional profile and up to five float components (the
// standard channels of the space in id order, then alpha), or the value of one non-colour
// channel (colour space 0, the channel id in `extra`).
//
// This is the part of the colour value that pixel storage itself needs: construction, copying,
// the value's own float pixel format, and reading and writing one pixel of a pixel format.
// Writing copies the components by channel id; re-expressing a colour in another colour space
// or profile takes the colour-management row converters, which sit above pixel storage and are
// not wired in here: channels of another space are left at 0 (alpha and other channels 13 and
// above at their full value).
#pragma once

#include "datastorage/Channels.h"
#include "datastorage/ForeignHandles.h"
#include "datastorage/PixelFormat.h"

namespace Nemro::DataStorage {

class ColorExchange {
public:
    // RGB, extra 0, no profile, components (0, 0, 0, 1, 0): opaque black.
    ColorExchange();
    ColorExchange(const ColorExchange& other) = default;
    // RGB components and alpha; no profile.
    ColorExchange(float red, float green, float blue, float alpha);
    // The value of one pixel laid out by `format` in `profile` (null: the default profile of
    // the space); `pixel` may be null (components (0, 0, 0, 1, 0)).
    ColorExchange(const PixelFormat& format, const ProfilePtr& profile, const void* pixel);
    ColorExchange& operator=(const ColorExchange& other);
    ~ColorExchange() = default;

    void swap(ColorExchange& other);

    // The value's own float format: the standard channels of the space plus Alpha (Indexed:
    // the Indexed channel alone), or for colour space 0 the one channel `extra`.
    PixelFormat PF() const;
    // Writes the value as one pixel of `format` into `pixel`. Samples are stored in each
    // entry's own type: float and double as they are, 16-bit x 65535 and 8-bit x 255 rounded
    // half away from zero.
    void ConvertTo(const PixelFormat& format, const ProfilePtr& profile, void* pixel) const;

    ColorSpace colorSpace = ColorSpaceRGB;
    Channel extra = ChannelNone;
    ProfilePtr profile;
    float components[5] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
};

}  // namespace Nemro::DataStorage
