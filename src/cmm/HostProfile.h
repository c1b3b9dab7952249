// The colour profile of an image that a host application hands over as ICC bytes.
#pragma once

#include <cstddef>

#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::CMM {

// The document profile for the host's ICC bytes (`data` may be null when `size` is 0).
// `expected` is the colour space the host's image mode implies (none for modes without one),
// `planeSpace` the colour space of the pixels the profile goes with.
//
// - Bytes that do not load count as no profile.
// - RGB without a host profile: no profile (the RGB default).
// - Gray, CMYK and Lab without a host profile, or any expected space with a host profile of
//   another colour space: the registry's profile of the space ("*Gray22", "*sRGB", "*CMYK",
//   "*Lab").
// - The host's own copies of the program's built-in profiles, known by their description
//   ("Gray D50 virtual profile", "sRGB...", "CMYK virtual profile", "Lab D50 identity"), are
//   replaced by the registry's objects.
// - Without an expected space the host's profile is kept when it describes planeSpace;
//   otherwise there is no profile.
DataStorage::ProfilePtr HostDocumentProfile(const unsigned char* data, std::size_t size,
                                            DataStorage::ColorSpace expected,
                                            DataStorage::ColorSpace planeSpace);

}  // namespace Nemro::CMM
