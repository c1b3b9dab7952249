// AVX2 rows of the Normal blend over 16-bit channels (result, backdrop colour and alpha, source
// colour and source alpha all 16-bit), each equal bit for bit to the plain block loop of
// NormalBlend.cpp whose cases it names. Internal to the blend library. A row takes n samples (in
// place: r may be cb) and returns how many it did (all of them). Call them only where
// NormalBlendRows::normalRowsAVX2() holds.
#pragma once

#include <cstdint>

namespace Nemro::DataStorage::NormalBlendRows16 {

// The source-over with the opacity-scaled source alpha a = mul16(sa, q) per sample (q = 65535:
// a = sa): cases General and GeneralFullOpacity.
int overRow(uint16_t* r, const uint16_t* cb, const uint16_t* ab, const uint16_t* cs, const uint16_t* as, int n,
            uint16_t q);
// The source-over with one source alpha a for the row: case UniformSourceAlpha.
int overRowUniform(uint16_t* r, const uint16_t* cb, const uint16_t* ab, const uint16_t* cs, int n, uint16_t a);
// The interpolation from cb to cs by t = mul16(sa, q) per sample (q = 65535: t = sa): cases
// OpaqueBackdropFullOpacity and OpaqueBackdrop.
int lerpRow(uint16_t* r, const uint16_t* cb, const uint16_t* cs, const uint16_t* as, int n, uint16_t q);
// The interpolation by one t for the row: case OpaqueBackdropUniformSourceAlpha.
int lerpRowUniform(uint16_t* r, const uint16_t* cb, const uint16_t* cs, int n, uint16_t t);

// The two exact steps of the rows on their own, for the tests' sweeps over their whole domains:
// the rounded product mul16(x, y) of every pair, and the source-over's quotient
// min(65535, floor(65535 num / ar)) for ar > 0.
void products(uint16_t* r, const uint16_t* x, const uint16_t* y, int n);
void quotients(uint16_t* r, const uint16_t* num, const uint16_t* ar, int n);

}  // namespace Nemro::DataStorage::NormalBlendRows16
