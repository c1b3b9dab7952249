// AVX2 rows of separable families over 8-bit channels (backdrop colour and alpha, source colour
// and alpha, result all 8-bit, so that the working type is 8-bit), each equal bit for bit to the
// plain per-pixel frame of SeparableBlend.h with its family's composite, for samples stored as
// they are (not inverted). Internal to the blend library. A row takes n samples (in place: r may
// be cb) and returns how many it did, a multiple of 8; the caller does the rest with the frame.
// Call them only where rowsAVX2() holds.
#pragma once

#include <cstdint>

namespace Nemro::DataStorage::SeparableRows {

enum class Family : int {
    Multiply,
    Screen,
    Difference,
    Exclusion,
    Darken,
    Lighten,
    Overlay,
    HardLight,
    Subtract,
    Plus,
    Divide,
    ColorBurn,
    ColorDodge,
    SoftLight,
};
constexpr int kFamilies = 14;

// The processor runs AVX2.
bool rowsAVX2();

// a2e = as where `full`, else mul8(as, q8).
int row8(Family family, uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs, const uint8_t* as, int n,
         uint8_t q8, bool full);

}  // namespace Nemro::DataStorage::SeparableRows
