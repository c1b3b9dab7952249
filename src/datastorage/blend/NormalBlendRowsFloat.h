// AVX2 rows of the Normal blend over float channels (result, backdrop colour and alpha and source
// colour float; the source alpha float, 16-bit or 8-bit), each equal bit for bit to the plain
// block loop of NormalBlend.cpp whose cases it names: the same single-precision operations in
// the same order (no fused multiply-add, the quotient a division), the samples unclamped, so
// NaNs, infinities and values outside 0..1 give what the plain loop gives (the payload of a NaN
// made from two NaNs of different payloads aside: NormalBlendRowsFloat.cpp). Internal to the blend
// library. A row takes n samples (in place: r may be cb) and returns how many it did (all of
// them). Call them only where NormalBlendRows::normalRowsAVX2() holds.
#pragma once

#include <cstdint>

namespace Nemro::DataStorage::NormalBlendRowsFloat {

// The source-over with the source alpha a = sa (scaled false) or a = sa q (+0) per sample, sa
// the source alpha converted to float: cases GeneralFullOpacity and General.
int overRow(float* r, const float* cb, const float* ab, const float* cs, const float* as, int n, float q, bool scaled);
int overRow(float* r, const float* cb, const float* ab, const float* cs, const uint16_t* as, int n, float q,
            bool scaled);
int overRow(float* r, const float* cb, const float* ab, const float* cs, const uint8_t* as, int n, float q,
            bool scaled);
// The source-over with one source alpha a for the row: case UniformSourceAlpha.
int overRowUniform(float* r, const float* cb, const float* ab, const float* cs, int n, float a);
// The interpolation (cs - cb) t (+0) + cb with t = sa (scaled false) or t = sa q (+0) per sample:
// cases OpaqueBackdropFullOpacity and OpaqueBackdrop.
int lerpRow(float* r, const float* cb, const float* cs, const float* as, int n, float q, bool scaled);
int lerpRow(float* r, const float* cb, const float* cs, const uint16_t* as, int n, float q, bool scaled);
int lerpRow(float* r, const float* cb, const float* cs, const uint8_t* as, int n, float q, bool scaled);
// The interpolation by one t for the row: case OpaqueBackdropUniformSourceAlpha.
int lerpRowUniform(float* r, const float* cb, const float* cs, int n, float t);

}  // namespace Nemro::DataStorage::NormalBlendRowsFloat
