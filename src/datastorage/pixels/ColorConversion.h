// The colour-conversion hook of pixel storage. Colour management supplies row converters
// between pixel layouts and profiles, and the default profile of each colour space; until it
// installs its providers (setRowConversionProvider, setDefaultProfileProvider) no conversion
// and no default profile is found, and the readers that would convert copy samples by plain sample-type
// conversion instead (the same path they take when source and target share colour space and
// profile).
#pragma once

#include <functional>

#include "datastorage/pixels/Channels.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/pixels/PixelFormat.h"

namespace Nemro::DataStorage {

// One row converter: the layout that it reads, the size of one pixel that it writes, and the
// conversion of `count` pixels from `src` to `dst` (which may be the same row).
struct sRowConversion {
    PixelFormat input;
    int outputPixelSize = 0;
    std::function<void(const void* src, void* dst, int count)> convert;

    explicit operator bool() const { return bool(convert) && input.count() > 0 && outputPixelSize > 0; }
};

// Finds a converter from the first layout and profile to the second (an empty profile stands
// for the default profile of the layout's colour space); an empty result when none is needed
// or none can be built. `flags` are the colour transform flags.
using RowConversionProvider = sRowConversion (*)(const PixelFormat& srcFormat, const ProfilePtr& srcProfile,
                                                 const PixelFormat& dstFormat, const ProfilePtr& dstProfile,
                                                 int intent, int proofIntent, unsigned flags);

// Installs (or, with null, removes) the provider; returns the previous one.
RowConversionProvider setRowConversionProvider(RowConversionProvider provider);
// Asks the installed provider; empty without one.
sRowConversion findRowConversion(const PixelFormat& srcFormat, const ProfilePtr& srcProfile,
                                 const PixelFormat& dstFormat, const ProfilePtr& dstProfile, int intent = -1,
                                 int proofIntent = -1, unsigned flags = 0x40);

// Gives the default profile of a colour space, the profile that an empty profile stands for
// (null for colour space 0).
using DefaultProfileProvider = ProfilePtr (*)(ColorSpace space);

// Installs (or, with null, removes) the provider; returns the previous one.
DefaultProfileProvider setDefaultProfileProvider(DefaultProfileProvider provider);
// Asks the installed provider; null without one.
ProfilePtr findDefaultProfile(ColorSpace space);

}  // namespace Nemro::DataStorage
