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
    // Soft Light through the one-pass rows (the reference path of its two-pass ones).
    SoftLightPlain,
};
constexpr int kFamilies = 15;

// The processor runs AVX2.
bool rowsAVX2();

// a2e = as where `full`, else mul8(as, q8).
int row8(Family family, uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs, const uint8_t* as, int n,
         uint8_t q8, bool full);

// The rows' quotients, for the tests that check them over their whole ranges. In 32-bit lanes
// (count a multiple of 8): `kind` 0 floor(n / d) (0 <= n < 2^18, 1 <= d <= 255: exact below 1024,
// at least 1023 above), 1 floor(n / 255) (0 <= n < 2^18), 2 floor(n / 65025) (0 <= n < 2^31). In
// 16-bit lanes (count a multiple of 16, 0 <= n < 2^16): 3 floor(n / 255), 4 floor(n / d)
// (1 <= d <= 255). Kind 5: floor(n / 65025) in single precision (0 <= n < 2^24, count a multiple of
// 8). d is read for kinds 0 and 4 only.
void rowQuotients(int kind, const int32_t* n, const int32_t* d, int32_t* q, int count);

}  // namespace Nemro::DataStorage::SeparableRows
