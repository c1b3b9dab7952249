// AVX2 rows of the Normal blend over 8-bit channels (backdrop colour and alpha, source colour and
// result 8-bit; the source alpha 8-bit or 16-bit), each equal bit for bit to the plain block loop of NormalBlend.cpp
// whose case it names. Internal to the blend library. A row takes n samples (in place: r may be
// cb) and returns how many it did (all of them; a caller does any rest with the plain loop).
// Call them only where normalRowsAVX2() holds.
#pragma once

#include <cstdint>

namespace Nemro::DataStorage::NormalBlendRows {

// The processor runs AVX2.
bool normalRowsAVX2();

// The source-over in 16 bits with the opacity-scaled source alpha a = mul16(sa * 257, q16) per
// sample (q16 = 65535: a = sa * 257): cases General and GeneralFullOpacity.
int overRow(uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs, const uint8_t* as, int n,
            uint16_t q16);
// The source-over in 16 bits with one source alpha a16 for the row: case UniformSourceAlpha.
int overRowUniform(uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs, int n, uint16_t a16);
// overRow with a 16-bit source alpha: a = mul16(sa, q16) (q16 = 65535: a = sa).
int overRowAlpha16(uint8_t* r, const uint8_t* cb, const uint8_t* ab, const uint8_t* cs, const uint16_t* as, int n,
                   uint16_t q16);
// The interpolation from cb to cs by the 16-bit source alpha converted to 8 bits, t = (sa + 127) /
// 257: case OpaqueBackdropFullOpacity with a 16-bit source alpha.
int lerpRowAlpha16(uint8_t* r, const uint8_t* cb, const uint8_t* cs, const uint16_t* as, int n);
// The interpolation from cb to cs by t = mul8(sa, q8) per sample (q8 = 255: t = sa): cases
// OpaqueBackdropFullOpacity and OpaqueBackdrop.
int lerpRow(uint8_t* r, const uint8_t* cb, const uint8_t* cs, const uint8_t* as, int n, uint8_t q8);
// The interpolation by one t for the row: case OpaqueBackdropUniformSourceAlpha.
int lerpRowUniform(uint8_t* r, const uint8_t* cb, const uint8_t* cs, int n, uint8_t t);

// The source-over of up to four colour channels that share their alphas, over n samples (n a
// multiple of 16): channel c reads cb[c] and cs[c] and writes r[c] (in place: r[c] may be cb[c]),
// as overRow (as8) or overRowAlpha16 (as16) would, with the per-pixel alpha terms computed once
// for all channels. `unite`, when not null, receives the alpha union ab + a - ab a in 8 bits (the
// union alpha operation's result at the same opacity); it may be ab itself.
struct OverChannels {
    int channels = 0;
    uint8_t* r[4] = {};
    const uint8_t* cb[4] = {};
    const uint8_t* cs[4] = {};
    const uint8_t* ab = nullptr;
    const uint8_t* as8 = nullptr;    // the 8-bit source alpha, or null
    const uint16_t* as16 = nullptr;  // the 16-bit source alpha, or null
    uint8_t* unite = nullptr;
    uint16_t q16 = 65535;
    // Whether the rows may use the EVEX encodings of the same instructions where the processor
    // has them (normalRowsEVEX); the same bits either way.
    bool wide = true;
    // Whether the AVX2 rows are the compact ones (the same bits in fewer instructions, where the
    // processor has FMA) or the ones before them.
    bool compact = true;
    // Whether the compact rows find the quotient in 16-bit lanes (a normalised 16-bit reciprocal
    // of the union alpha per pixel, an exact test of the estimate) or in 32-bit ones (a
    // single-precision estimate, a 32-bit correction). The same bits.
    bool narrow = true;
    // Whether the compact rows find the carries of their roundings directly: the products by
    // 65535 - a (and by the opacity) in the seven-instruction form of mul<-2>
    // (NormalBlendLanes::mul16Direct), the narrow quotient's exact test from the halved sum of the
    // numerator and the low half of its product; or as the rows before. The same bits.
    bool direct = true;
};
void overChannels(const OverChannels& job, int n);
// The interpolation over an opaque backdrop (lerpRow with q8 = q16 / 257, q16 a multiple of 257)
// of up to four colour channels that share the 8-bit source alpha as8, over n samples (n a
// multiple of 16), the weight computed once for all channels; ab and unite are not used.
void lerpChannels(const OverChannels& job, int n);
// The quotient of the compact rows (OverChannels::narrow) alone, for n samples (n a multiple of
// 16): k[i] = min(255, floor((65535 num[i] + 127 ar[i]) / (257 ar[i]))) for ar[i] >= 1 (the
// source-over's 8-bit result for its numerator num and union alpha ar), with the exact test of
// the rows' direct form (OverChannels::direct) or the one before. Where normalRowsFMA().
void narrowQuotients(uint8_t* k, const uint16_t* num, const uint16_t* ar, int n, bool direct = true);
// mul<-2> of n pairs of 16-bit values (n a multiple of 16) as the compact rows compute it: the
// seven-instruction form (direct) or the one before; r[i] = (t + (t >> 16)) >> 16 with t = x[i]
// y[i] + 32768 either way. Where normalRowsFMA().
void products16(uint16_t* r, const uint16_t* x, const uint16_t* y, int n, bool direct);
// The processor has AVX-512 F, VL and BW.
bool normalRowsEVEX();
// The processor has AVX2 and FMA.
bool normalRowsFMA();

}  // namespace Nemro::DataStorage::NormalBlendRows
