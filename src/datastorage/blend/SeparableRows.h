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

// Every colour channel of a run of whole tile rows and the alpha union in one pass (n a multiple
// of 16): per pixel a2e, the union alpha ao of the frame, its reciprocal and the frame's choices
// once, then for each channel the family's composite and the frame's quotient, bit for bit the
// rows of row8 over each channel; `unite`, where not null, gets the alpha union of the engine's
// operation (in 16 bits, as GetDataProcessing_alpha_blend computes it) at the same opacity. The
// results may be the backdrop colours (in place) and `unite` the backdrop alpha; a result is not
// a source, and no result is another argument.
struct TileChannels {
    int channels = 0;  // 1 to 4
    uint8_t* r[4] = {};
    const uint8_t* cb[4] = {};
    const uint8_t* cs[4] = {};
    const uint8_t* ab = nullptr;
    const uint8_t* as = nullptr;
    uint8_t* unite = nullptr;
    uint8_t q8 = 255;  // the opacity in 8 bits (a2e = as where 255)
};
// Whether tileChannels takes the family (every family of row8 but the plain Soft Light rows).
bool tileFamily(Family family);
void tileChannels(Family family, const TileChannels& t, int n);

// The frame's quotient of that pass, for the test that checks it over every pair: q[i] =
// floor(255 min(co[i], ao[i]) / ao[i]) for 1 <= ao <= 255 and co below 2^16, from the reciprocal
// of ao that the pass forms once per pixel (count a multiple of 16).
void frameQuotients(const uint16_t* co, const uint16_t* ao, uint16_t* q, int count);

// The rows' quotients, for the tests that check them over their whole ranges. In 32-bit lanes
// (count a multiple of 8): `kind` 0 floor(n / d) (0 <= n < 2^18, 1 <= d <= 255: exact below 1024,
// at least 1023 above), 1 floor(n / 255) (0 <= n < 2^18), 2 floor(n / 65025) (0 <= n < 2^31). In
// 16-bit lanes (count a multiple of 16, 0 <= n < 2^16): 3 floor(n / 255), 4 floor(n / d)
// (1 <= d <= 255). Kind 5: floor(n / 65025) in single precision (0 <= n < 2^24, count a multiple of
// 8). d is read for kinds 0 and 4 only.
void rowQuotients(int kind, const int32_t* n, const int32_t* d, int32_t* q, int count);

}  // namespace Nemro::DataStorage::SeparableRows
