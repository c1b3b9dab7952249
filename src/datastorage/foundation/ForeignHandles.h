// Handles that pixel storage carries for objects of other parts of the program: the colour
// profile (colour management) and the palette of an indexed image (pyramids). Pixel storage
// only holds, shares and compares these handles, so it needs no more than a declaration.
//
// Both classes derive from Nemro::RefCounted<> as their only base and add no virtual function
// of their own (the base's destructor is their only one), so the count is reached through the
// base subobject at the start of the object. The headers that define the classes include this
// one, so every translation unit uses these same handle hooks.
#pragma once

#include "datastorage/foundation/RefCounted.h"

namespace Nemro {
namespace CMM {
class cProfile;
void intrusiveAddRef(const cProfile* p) noexcept;
void intrusiveRelease(const cProfile* p) noexcept;
}  // namespace CMM

namespace DataStorage {
class DataPalette;
void intrusiveAddRef(const DataPalette* p) noexcept;
void intrusiveRelease(const DataPalette* p) noexcept;

using ProfilePtr = SmartPtr<CMM::cProfile>;
using PalettePtr = SharedPtr<DataPalette, CloneViaCopyConstructor<DataPalette>>;
}  // namespace DataStorage
}  // namespace Nemro
