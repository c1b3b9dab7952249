// One colour value: a colour space, an optional profile and up to five float components, or the
// value of one non-colour channel (Alpha, Mask, Selection, Extra). Every conversion between
// profiles goes through pixel storage's colour-conversion hook (ColorConversion.h); without an
// installed colour engine values are copied by channel id.
#pragma once

#include <type_traits>

#include <QColor>
#include <QMetaType>

#include "datastorage/pixels/Channels.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/pixels/PixelFormat.h"

namespace Nemro::CMM {
struct sCIELab;
}  // namespace Nemro::CMM

namespace Nemro::DataStorage {

// Components follow the id order of the colour space's standard channels, then alpha, all in
// 0..1 (alpha 1 is opaque):
//   0 none: [0] the value of channel `extra`, [1] 1.0
//   1 Gray: gray, alpha        2 RGB: red, green, blue, alpha
//   3 CMYK: c, m, y, k, alpha  4 Lab: L / 100, (a + 128) / 255.99609375, (b + 128) / 255.99609375, alpha
//   5 Indexed: the index
// A null profile is the default profile of the colour space; a non-colour value never has a
// profile.
class ColorExchange {
public:
    // Opaque black in the default RGB profile.
    ColorExchange();
    ColorExchange(const ColorExchange& other);
    // A Lab value (L 0..100, a and b about -128..127).
    static ColorExchange fromLab(float L, float a, float b);
    // The same from the colour engine's Lab triple. A template only so that this header needs
    // no more than the triple's name: it is instantiated where the triple is a complete type.
    template <typename Lab, std::enable_if_t<std::is_same_v<Lab, CMM::sCIELab>, int> = 0>
    ColorExchange(const Lab& lab) : ColorExchange(fromLab(lab.L, lab.a, lab.b))
    {
    }
    // The toolkit colour's red, green, blue and alpha, taken as values in the default RGB profile.
    ColorExchange(const QColor& colour);
    // One pixel of `format` in `profile`. A colour format takes its colour space from its
    // colour channels (an incomplete set counts); each entry is read by its own sample type;
    // missing colour channels read 0 and a missing alpha 1. Without a pixel the components
    // are (0, 0, 0, 1, 0) whatever the space. A format without colour channels gives the value of its
    // lowest channel among Alpha..Extra.
    ColorExchange(const PixelFormat& format, const ProfilePtr& profile, const void* pixel);
    ~ColorExchange();

    ColorExchange& operator=(const ColorExchange& other);
    ColorExchange& operator=(const QColor& colour);
    void swap(ColorExchange& other);

    // The value's own float format: the colour space's standard channels plus Alpha (Indexed:
    // Indexed alone), or the single channel `extra` for a non-colour value.
    PixelFormat PF() const;

    // Writes the value as one pixel of `format` under `profile` (null: the default of the
    // format's colour space). Where no conversion is needed or possible the components are
    // copied by channel id in the format's common sample type (8-bit and 16-bit saturated, NaN
    // giving 0; double, opaque and mixed types write nothing); channels the value lacks get 0
    // (colour) or full (others).
    void ConvertTo(const PixelFormat& format, const ProfilePtr& profile, void* pixel) const;
    // Re-expresses the value in the colour space, profile and channel of `target`, writing
    // only its components.
    void ConvertTo(ColorExchange& target) const;
    // The toolkit colour that shows the value on a display of `profile` (null: default RGB);
    // invalid when the converted values fall outside 0..1.
    QColor GetQColor(const ProfilePtr& profile = ProfilePtr()) const;
    // Exact comparison of the meaningful components (alpha unless ignored) and of the profiles
    // by object, a null profile standing for its space's default. Indexed values never compare
    // equal.
    bool IsEqual(const ColorExchange& other, bool ignoreAlpha = false) const;

    ColorSpace colorSpace;
    Channel extra;
    ProfilePtr profile;
    float components[5];
};

}  // namespace Nemro::DataStorage

Q_DECLARE_METATYPE(Nemro::DataStorage::ColorExchange)
