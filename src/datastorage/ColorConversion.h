// The colour-conversion hook of pixel storage. Colour management supplies row converters
// between pixel layouts and profiles; until it installs its provider (setRowConversionProvider)
// no conversion is found, and the readers that would convert copy samples by plain sample-type
// conversion instead (the same path they take when source and target share colour space and
// profile).
#pragma once

#include <functional>

#include "datastorage/ForeignHandles.h"
#include "datastorage/PixelFormat.h"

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

}  // namespace Nemro::DataStorage
