/*
 * Models pixel operations on u8, u16 and f32 samples in plain scalar arithmetic, and builds the
 * engine's own operation for the same OpSpec so that both can be given equal input. Samples travel
 * as doubles holding values of their type, and the type codes -1, -2 and -3 select range and
 * rounding throughout. evaluateBlock first asks shortcutRT whether constant arguments or the
 * opacity settle the block. Otherwise it runs pixelRT per sample, passing on the recorded case rc,
 * because that case decides in which type the rounding happens. The rest enumerates type
 * combinations, draws test samples, and stores and compares typed values.
 */
#include "EngineReference.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "datastorage/engine/PixelOperations.h"

namespace EngineRef {

using namespace Nemro::DataStorage;

// Full scale of a type: 255, 65535 or 1.0. Any code other than -1 and -2 is treated as float.
double maxRT(int t) { return t == -1 ? 255.0 : t == -2 ? 65535.0 : 1.0; }
// Wider types have smaller codes, so the wider of two is their minimum: u8 (-1) with f32 (-3)
// gives -3.
int widerRT(int a, int b) { return a < b ? a : b; }
int sizeRT(int t) { return t == -1 ? 1 : t == -2 ? 2 : 4; }
const char* typeName(int t) { return t == -1 ? "u8" : t == -2 ? "u16" : t == -3 ? "f32" : "?"; }

// Rounds to single precision, so that an intermediate result keeps no more digits than a float
// would.
static double f32(double v) { return double(float(v)); }

// Converts a sample between types by full scale, so 255, 65535 and 1.0 correspond. Equal types
// return v untouched, which also means a float outside 0..1 is not clamped here.
double convRT(double v, int from, int to)
{
    if (from == to) return v;
    if (from == -1 && to == -2) return v * 257.0;
    // The bias of 127 makes this round to nearest: 129 gives 0, 130 gives 1 and 65535 gives 255.
    if (from == -2 && to == -1) return std::floor((v + 127.0) / 257.0);
    if (to == -3) {
        const float k = from == -1 ? float(1.0 / 255.0) : float(1.0 / 65535.0);
        return double(float(v) * k);
    }
    // float to an integer type
    const float scale = to == -1 ? 255.0f : 65535.0f;
    // The scaling stays in float, since doing it in double could round differently. NaN has to be
    // caught before the clamp, whose comparisons would both be false and let it through.
    float x = float(v) * scale;
    if (std::isnan(x)) return 0.0;
    // Rounds halves away from zero and clamps afterwards: 0.5 to u8 is 127.5, then 128, while
    // negative input ends at 0 and infinity at full scale.
    x = x < 0.0f ? x - 0.5f : x + 0.5f;
    const double t = std::trunc(double(x));
    return t < 0.0 ? 0.0 : (t > maxRT(to) ? maxRT(to) : t);
}

// Product of two samples of the same type t, scaled back to that type. For u8, 200 and 128 give
// floor(25727 / 255) = 100. Both operands must already be converted to t.
double mulRT(double x, double y, int t)
{
    if (t == -1) return std::floor((x * y + 127.0) / 255.0);
    if (t == -2) return std::floor((x * y + 32767.0) / 65535.0);
    return double(float(x) * float(y));
}

double quantRT(float o, int t)
{
    // Written as a negated comparison so that NaN also becomes 0. Above 1 the opacity saturates,
    // and in between an integer type rounds to nearest: 0.5 in u8 becomes 128.
    if (!(o > 0.0f)) return 0.0;
    if (o > 1.0f) return maxRT(t);
    if (t == -3) return o;
    float x = o * float(maxRT(t));
    x = x + 0.5f;
    return std::trunc(double(x));
}

const char* opName(Op op)
{
    switch (op) {
    case Op::Invert: return "invert";
    case Op::Dissolve: return "dissolve";
    case Op::Min: return "min";
    case Op::Mul: return "mul";
    case Op::InvertMul: return "invert_mul";
    case Op::AlphaBlend: return "alpha_blend";
    case Op::CopyNotZero: return "copy_not_zero";
    case Op::Mul3: return "mul3";
    case Op::Ipol3: return "ipol3";
    case Op::Ipol5: return "ipol5";
    }
    return "?";
}

int arity(Op op)
{
    switch (op) {
    case Op::Invert:
    case Op::Dissolve: return 1;
    case Op::Min:
    case Op::Mul:
    case Op::InvertMul:
    case Op::AlphaBlend:
    case Op::CopyNotZero: return 2;
    case Op::Mul3:
    case Op::Ipol3: return 3;
    case Op::Ipol5: return 5;
    }
    return 0;
}

// Number of type codes in use, with the result type first. Ipol5 has five arguments but only four
// codes, because its first two arguments share one code and the next two share another.
int codeCount(Op op) { return op == Op::Ipol5 ? 4 : arity(op) + 1; }

// k counts arguments from 1, matching codes[0] being the result type.
int OpSpec::argType(int k) const
{
    if (op == Op::Ipol5) return k <= 2 ? codes[1] : k <= 4 ? codes[2] : codes[3];
    return codes[k];
}

std::string OpSpec::describe() const
{
    std::ostringstream os;
    os << opName(op) << "<";
    for (int i = 0; i < codeCount(op); ++i) os << (i ? "," : "") << typeName(codes[i]);
    os << ">";
    if (setOpacity) os << " opacity " << opacity;
    if (op == Op::Dissolve) os << " seed " << seed;
    return os.str();
}

DataProcessingPtr makeOp(const OpSpec& s)
{
    const int* c = s.codes;
    DataProcessingPtr p;
    switch (s.op) {
    case Op::Invert: p = GetDataProcessing_invert(c[0], c[1]); break;
    case Op::Dissolve: p = GetDataProcessing_alpha_dissolve(c[0], c[1], s.seed); break;
    case Op::Min: p = GetDataProcessing_min(c[0], c[1], c[2]); break;
    case Op::Mul: p = GetDataProcessing_mul(c[0], c[1], c[2]); break;
    case Op::InvertMul: p = GetDataProcessing_invert_mul(c[0], c[1], c[2]); break;
    case Op::AlphaBlend: p = GetDataProcessing_alpha_blend(c[0], c[1], c[2]); break;
    case Op::CopyNotZero: p = GetDataProcessing_copy_not_zero(c[0], c[1], c[2]); break;
    case Op::Mul3: p = GetDataProcessing_mul(c[0], c[1], c[2], c[3]); break;
    case Op::Ipol3: p = GetDataProcessing_ipol3(c[0], c[1], c[2], c[3]); break;
    case Op::Ipol5: p = GetDataProcessing_ipol5(c[0], c[1], c[2], c[3]); break;
    }
    // The opacity is set only on request, so the operation otherwise keeps its own default. The
    // factory result is tested first, so a null pointer is returned as it is.
    if (p && s.setOpacity) p->setOpacity(s.opacity);
    return p;
}

// Lists 3^n specs by reading k as base-3 digits, lowest digit first. With n = 3, k = 5 has digits
// 2, 1, 0 and yields codes -3, -2, -1. Codes beyond n stay at -1.
std::vector<OpSpec> allCombinations(Op op)
{
    std::vector<OpSpec> out;
    const int n = codeCount(op);
    int total = 1;
    for (int i = 0; i < n; ++i) total *= 3;
    for (int k = 0; k < total; ++k) {
        OpSpec s{op, {-1, -1, -1, -1}};
        int v = k;
        for (int i = 0; i < n; ++i) {
            s.codes[i] = -1 - v % 3;
            v /= 3;
        }
        out.push_back(s);
    }
    return out;
}

namespace {

// Keeps the low 32 bits as a signed value. Callers form products in 64 bits and reduce them here,
// which gives 32-bit wraparound without signed overflow.
int32_t wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Pseudo-random threshold in 0..65535, fully determined by seed, tile t and position. The order of
// the wraps is part of the result, so the expressions cannot be regrouped freely.
uint32_t dissolveT(int32_t seed, int t, int x, int r)
{
    const int32_t s = wrap32(int64_t(seed) * (23 * int64_t(t) + 23));
    const int64_t p = ((x + r) % 67) + 1, q = x + 1;
    const int32_t P = wrap32(int64_t(wrap32(int64_t(wrap32(p * 214013 + s + 2531011)) * q)) * 16807);
    const int32_t Q = wrap32(int64_t(wrap32(int64_t(wrap32(q * 69069 + s + 5)) * p)) * 16807);
    const int64_t prod = int64_t(wrap32(int64_t(Q) + P)) * ((Q % 13) + (P % 31));
    // The remainders above can be negative, so the product can be too. Adding 65536 before the
    // second modulo brings it into range.
    return uint32_t(((prod % 65536) + 65536) % 65536);
}

// Moves from a to b by weight w, all in type t. For u8, a = 100, b = 200 and w = 128 give
// floor(38427 / 255) = 150.
double lerpRT(double a, double b, double w, int t)
{
    if (t == -1) return std::floor((255.0 * a + (b - a) * w + 127.0) / 255.0);
    if (t == -2) {
        // u16 rounds the size of the step and then adds or subtracts it, so floor is applied to a
        // non-negative number in both directions.
        if (b > a) return a + std::floor(((b - a) * w + 32767.0) / 65535.0);
        return a - std::floor(((a - b) * w + 32767.0) / 65535.0);
    }
    const float d = float(b) - float(a);
    const float pr = d * float(w);
    return double(pr + float(a));
}

double complementRT(double v, int t) { return t == -3 ? f32(1.0f - float(v)) : maxRT(t) - v; }

// Quantised opacity of the operations that keep one, in their own type.
double typedK(const OpSpec& s)
{
    // Without an explicit opacity, Dissolve counts as 0 and the others as 1. Ipol5 is absent from
    // the switch because it works with the unquantised float.
    const float o = s.setOpacity ? s.opacity : (s.op == Op::Dissolve ? 0.0f : 1.0f);
    switch (s.op) {
    case Op::Dissolve: return quantRT(o, s.codes[1]);
    case Op::AlphaBlend: return quantRT(o, widerRT(s.codes[1], s.codes[2]));
    case Op::Ipol3: return quantRT(o, widerRT(widerRT(s.codes[1], s.codes[2]), s.codes[3]));
    default: return 0.0;
    }
}

// Tells whether the opacity alone can settle the case, so that shortcutRT must be consulted even
// when no argument is constant.
bool everyTile(const OpSpec& s)
{
    const double k = typedK(s);
    switch (s.op) {
    case Op::Dissolve: return k == 0.0;
    case Op::AlphaBlend: return k == 0.0 || k == maxRT(widerRT(s.codes[1], s.codes[2]));
    case Op::Ipol3: return k == 0.0 || k == maxRT(widerRT(widerRT(s.codes[1], s.codes[2]), s.codes[3]));
    default: return false;
    }
}

// Shortcut answer; `rc` receives the recorded case where the operation keeps one.
int shortcutRT(const OpSpec& s, const std::vector<const double*>& sv, int& rc)
{
    // Return values: 0 computes every sample, 1 to n copies that argument converted to the result
    // type, -1 fills the block with one computed sample, and -2 leaves the result as it was. A
    // null entry in sv marks an argument that is not constant. The tests run in order, and the
    // first match wins.
    const int n = arity(s.op);
    const int R = s.codes[0];
    auto given = [&](int k) { return sv[k - 1] != nullptr; };
    auto val = [&](int k) { return *sv[k - 1]; };
    auto allGiven = [&] {
        for (int k = 1; k <= n; ++k)
            if (!given(k)) return false;
        return true;
    };
    const double K = typedK(s);
    switch (s.op) {
    case Op::Invert: return allGiven() ? -1 : 0;
    case Op::Dissolve: {
        const int A = s.codes[1];
        if (given(1) && val(1) == 0.0) return 1;
        if (given(1) && val(1) == maxRT(A) && K == maxRT(A)) return 1;
        // With zero opacity every sample is 0, so one value fills the block. Otherwise even a
        // constant argument needs the per-sample path, since the threshold depends on position.
        return K == 0.0 ? -1 : 0;
    }
    case Op::Min:
    case Op::Mul:
        if (given(1) && val(1) == 0.0) return 1;
        if (given(2) && val(2) == 0.0) return 2;
        return allGiven() ? -1 : 0;
    case Op::InvertMul:
        if (given(1) && val(1) == 0.0) return 1;
        if (given(2) && val(2) == 0.0) return 1;
        // The complement of a full second argument is zero, so one sample stands for the block
        // although argument 1 may vary.
        if (given(2) && val(2) == maxRT(s.codes[2])) return -1;
        return allGiven() ? -1 : 0;
    case Op::CopyNotZero:
        if (given(2)) return val(2) == 0.0 ? -2 : 1;
        return 0;
    case Op::AlphaBlend: {
        const int A = s.codes[1], B = s.codes[2], W = widerRT(A, B);
        if (K == 0.0) return 1;
        if (given(1) && val(1) == maxRT(A)) return 1;
        if (given(1) && val(1) == 0.0) {
            if (!given(2)) { rc = 4; return 0; }
            // Argument 2 may be copied only if scaling by the opacity gives its value back. In u8,
            // 100 with K = 255 stays 100 and is copied; with K = 128 it becomes 50, so case 3
            // fills the block with the scaled value.
            if (convRT(mulRT(convRT(val(2), B, W), K, W), W, B) == val(2)) return 2;
            rc = 3;
            return -1;
        }
        if (given(2) && val(2) == 0.0) return 1;
        if (given(2) && val(2) == maxRT(B) && K == maxRT(W)) return 2;
        if (given(2)) { rc = 1; return given(1) ? -1 : 0; }
        rc = K == maxRT(W) ? 2 : 0;
        return 0;
    }
    case Op::Mul3:
        for (int k = 1; k <= 3; ++k)
            if (given(k) && val(k) == 0.0) return k;
        return allGiven() ? -1 : 0;
    case Op::Ipol3: {
        const int C = s.codes[3], KT = widerRT(widerRT(s.codes[1], s.codes[2]), C);
        if (K == 0.0) return 1;
        if (given(3)) {
            if (val(3) == 0.0) return 1;
            if (val(3) == maxRT(C) && K == maxRT(KT)) return 2;
            rc = 2;
            return given(1) && given(2) ? -1 : 0;
        }
        rc = K == maxRT(KT) ? 1 : 0;
        return 0;
    }
    case Op::Ipol5: {
        const int A = s.codes[1], B = s.codes[2], M = s.codes[3];
        const float o = s.setOpacity ? s.opacity : 1.0f;
        // The weight is tested before the alphas, as in pixelRT. With both alphas zero, argument 1
        // wins because argument 4 is looked at first.
        if (given(5) && val(5) == 0.0) return 1;
        if (given(5) && val(5) == maxRT(M) && o == 1.0f) return 3;
        if (given(4) && val(4) == 0.0) return 1;
        if (given(2) && val(2) == 0.0) return 3;
        if (given(1) && given(3) && sameSample(convRT(val(1), A, R), convRT(val(3), B, R), R)) return 1;
        return allGiven() ? -1 : 0;
    }
    }
    (void)R;
    return 0;
}

// One result sample from the argument samples v[0..n-1]; first[k] is the block's first sample
// of argument k (for the per-block constants); x and r the dissolve position (the sample's index
// in its tile and 1).
double pixelRT(const OpSpec& s, int rc, const double* v, const double* first, double prior, int x, int r,
               int tile)
{
    const int R = s.codes[0];
    const double K = typedK(s);
    switch (s.op) {
    case Op::Invert: return convRT(complementRT(v[0], s.codes[1]), s.codes[1], R);
    case Op::Dissolve: {
        const int A = s.codes[1];
        const double a = v[0];
        double sv;
        // Brings the scaled alpha to the 0..65535 range of the threshold, whatever its own type
        // is.
        if (A == -1) sv = (K == 255.0 ? a : std::floor((K * a + 127.0) / 255.0)) * 257.0;
        else if (A == -2) sv = K == 65535.0 ? a : std::floor((K * a + 32767.0) / 65535.0);
        else sv = convRT(K == 1.0 ? a : f32(float(a) * float(K)), -3, -2);
        // Needed because the threshold itself can be 0, and the comparison below would then turn a
        // zero sample fully on.
        if (sv == 0.0) return 0.0;
        // Seed 0 gives the same pattern as seed 1.
        const int32_t seed = s.seed != 0 ? s.seed : 1;
        return sv >= dissolveT(seed, tile, x, r) ? maxRT(R) : 0.0;
    }
    case Op::Min: {
        const int W = widerRT(s.codes[1], s.codes[2]);
        const double a = convRT(v[0], s.codes[1], W), b = convRT(v[1], s.codes[2], W);
        return convRT(b < a ? b : a, W, R);
    }
    case Op::Mul: {
        const int W = widerRT(s.codes[1], s.codes[2]);
        return convRT(mulRT(convRT(v[0], s.codes[1], W), convRT(v[1], s.codes[2], W), W), W, R);
    }
    case Op::InvertMul: {
        const int A = s.codes[1], B = s.codes[2], W = widerRT(A, B);
        // The complement is taken in B's own type, before widening.
        return convRT(mulRT(convRT(complementRT(v[1], B), B, W), convRT(v[0], A, W), W), W, R);
    }
    case Op::CopyNotZero: return v[1] != 0.0 ? convRT(v[0], s.codes[1], R) : prior;
    case Op::AlphaBlend: {
        // The union x + y - xy is computed in u16 even when both alphas are u8, and in float as
        // soon as one of them is.
        const int A = s.codes[1], B = s.codes[2], W = widerRT(A, B), P = W == -3 ? -3 : -2;
        auto unite = [&](double x, double y) {
            if (P == -3) {
                const float sum = float(x) + float(y), pr = float(x) * float(y);
                return double(sum - pr);
            }
            return std::fmod(x + y - mulRT(x, y, -2) + 65536.0, 65536.0);
        };
        const double aP = convRT(v[0], A, P);
        switch (rc) {
        // The cases differ in where the opacity is applied, and so in rounding. For u8 value 100
        // and K = 128, this one scales in u8 to 50 and widens to 12850, while the default widens
        // first and gets 12900.
        case 1: return convRT(unite(aP, convRT(mulRT(convRT(first[1], B, W), K, W), W, P)), P, R);
        case 2: return convRT(unite(aP, convRT(v[1], B, P)), P, R);
        case 3: return convRT(mulRT(convRT(first[1], B, W), K, W), W, R);
        case 4: return convRT(mulRT(convRT(v[1], B, W), K, W), W, R);
        default: return convRT(unite(aP, mulRT(convRT(v[1], B, P), convRT(K, W, P), P)), P, R);
        }
    }
    case Op::Mul3: {
        const int W = widerRT(widerRT(s.codes[1], s.codes[2]), s.codes[3]);
        const double x = convRT(v[0], s.codes[1], W), y = convRT(v[1], s.codes[2], W), z = convRT(v[2], s.codes[3], W);
        double m;
        // u8 divides the triple product once by 255 * 255, whereas u16 rounds after each of two
        // multiplications.
        if (W == -1) m = std::floor((x * y * z + 32258.0) / 65025.0);
        else if (W == -2) m = mulRT(mulRT(x, y, -2), z, -2);
        else {
            const float xy = float(x) * float(y);
            m = double(xy * float(z));
        }
        return convRT(m, W, R);
    }
    case Op::Ipol3: {
        const int A = s.codes[1], B = s.codes[2], C = s.codes[3];
        const int KT = widerRT(widerRT(A, B), C), T = widerRT(A, B);
        // At full opacity the weight goes straight to T, the wider type of the two interpolated
        // arguments. The general path at the end works in KT, which also takes in the weight's
        // type, so the two can round differently.
        if (rc == 1) return convRT(lerpRT(convRT(v[0], A, T), convRT(v[1], B, T), convRT(v[2], C, T), T), T, R);
        if (rc == 2) {
            const double w = convRT(mulRT(convRT(first[2], C, KT), K, KT), KT, T);
            return convRT(lerpRT(convRT(v[0], A, T), convRT(v[1], B, T), w, T), T, R);
        }
        const double w = mulRT(convRT(v[2], C, KT), K, KT);
        return convRT(lerpRT(convRT(v[0], A, KT), convRT(v[1], B, KT), w, KT), KT, R);
    }
    case Op::Ipol5: {
        const int A = s.codes[1], B = s.codes[2], M = s.codes[3];
        // Works in float if any of the four types is float, the result type included, and
        // otherwise in u16, even when all are u8.
        const int W = (R == -3 || A == -3 || B == -3 || M == -3) ? -3 : -2, L = widerRT(A, B);
        const float o = s.setOpacity ? s.opacity : 1.0f;
        const double cA = v[0], aA = v[1], cB = v[2], aB = v[3], m = v[4];
        // These early returns hand over an unblended colour. In the integer path the two alpha
        // tests also keep the later divisor above zero: both alphas are then at least 1, and so is
        // any interpolation between them.
        if (m == 0.0) return convRT(cA, A, R);
        double w;
        if (W == -2) w = std::floor((convRT(m, M, -2) * convRT(o, -3, -2) + 32767.0) / 65535.0);
        else w = f32(float(convRT(m, M, -3)) * o);
        if (w == maxRT(W)) return convRT(cB, B, R);
        if (aB == 0.0) return convRT(cA, A, R);
        if (aA == 0.0) return convRT(cB, B, R);
        // Each colour is multiplied by its alpha in its own type and only then widened. The
        // products are interpolated, and dividing by the interpolated alpha afterwards undoes the
        // multiplication.
        const double pA = convRT(mulRT(cA, aA, A), A, W), pB = convRT(mulRT(cB, aB, B), B, W);
        const double p = lerpRT(pA, pB, w, W == -2 ? -2 : -3);
        const double xl = convRT(aA, A, L), yl = convRT(aB, B, L);
        double a;
        if (L == -1) {
            const double t = convRT(w, W, -1);
            // Alpha is interpolated in the wider alpha type L, so for u8 the weight is reduced
            // first: 255 and 55 with t = 128 give floor(39552 / 255) = 155.
            a = std::floor((xl * 255.0 + t * (yl - xl) + 127.0) / 255.0);
        } else if (L == -2) {
            a = lerpRT(xl, yl, convRT(w, W, -2), -2);
        } else {
            a = lerpRT(xl, yl, w, -3);
        }
        const double aW = convRT(a, L, W);
        double c;
        if (W == -2) {
            // Adding half the divisor rounds to nearest. Separate rounding of colour and alpha can
            // push the quotient past full scale, hence the clamp.
            c = std::floor((p * 65535.0 + std::floor(aW / 2.0)) / aW);
            if (c > 65535.0) c = 65535.0;
        } else {
            c = f32(float(p) / float(aW));
            if (c > 1.0) c = 1.0;
        }
        return convRT(c, W, R);
    }
    }
    return 0.0;
}

}  // namespace

// Each args[k] must hold w * h samples and at least one, even when single[k] marks it as constant,
// because the loops index it in full. result must come in with its former contents, which
// CopyNotZero keeps where its second argument is zero.
void evaluateBlock(const OpSpec& s, int w, int h, const std::vector<std::vector<double>>& args,
                   const std::vector<bool>& single, std::vector<double>& result, int tile, int place)
{
    const int n = arity(s.op);
    const int R = s.codes[0];
    std::vector<const double*> sv(n, nullptr);
    bool anySingle = false;
    for (int k = 0; k < n; ++k)
        if (single[k]) {
            sv[k] = &args[k][0];
            anySingle = true;
        }
    int rc = 0;
    int answer = 0;
    // If the shortcut is not consulted, rc stays 0, which is also what it would record for a
    // partial opacity with no constant argument.
    if (anySingle || everyTile(s)) answer = shortcutRT(s, sv, rc);

    std::vector<double> first(n), v(n);
    for (int k = 0; k < n; ++k) first[k] = args[k][0];
    if (answer == -2) return;
    if (answer == -1) {
        // Position 0 is good enough here, since Dissolve takes this path only at zero opacity,
        // where the threshold is not reached.
        const double one = pixelRT(s, rc, first.data(), first.data(), result[0], 0, 1, tile);
        for (double& r : result) r = one;
        return;
    }
    if (answer >= 1 && answer <= n) {
        for (int i = 0; i < w * h; ++i) result[i] = convRT(args[answer - 1][i], s.argType(answer), R);
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            for (int k = 0; k < n; ++k) v[k] = args[k][i];
            // The dissolve's place: the sample's index in its tile, as in a one-row block.
            const int xi = place + y * 64 + x;
            // Rows lie 64 apart in that index whatever w is: with w = 10 and place = 0, x = 3 and
            // y = 2 read sample 23 but use position 131.
            result[i] = pixelRT(s, rc, v.data(), first.data(), result[i], xi, 1, tile);
        }
}

double randomSample(int t, uint64_t& state)
{
    // Xorshift step. The state must not be zero, because zero maps to itself and every sample
    // would then be 0.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const uint64_t r = state;
    // The low three bits choose the kind of sample and higher bits its value. Zero and full scale
    // each get one draw in eight, so the shortcut and saturation cases come up often.
    const int pick = int(r % 8);
    const double u = double((r >> 16) & 0xFFFFFF) / double(0xFFFFFF);
    if (pick == 0) return 0.0;
    if (pick == 1) return maxRT(t);
    if (t == -1) return std::floor(u * 255.999);
    // One pick yields multiples of 257, the u16 values that correspond exactly to a u8 level. The
    // float branch below does likewise with converted u8 levels.
    if (t == -2) return pick == 2 ? std::floor(u * 255.999) * 257.0 : std::floor(u * 65535.999);
    if (pick <= 3) return convRT(std::floor(u * 255.999), -1, -3);
    return f32(u);
}

double TypedBlock::get(int i) const
{
    switch (type) {
    case -1: return bytes[size_t(i)];
    // memcpy reads the value without requiring the storage to be aligned for its type.
    case -2: { uint16_t v; std::memcpy(&v, at(i), 2); return v; }
    default: { float v; std::memcpy(&v, at(i), 4); return v; }
    }
}

// Integer types drop the fraction and do not clamp, so v must already lie in the type's range, as
// convRT delivers it for integer targets.
void TypedBlock::set(int i, double v)
{
    switch (type) {
    case -1: bytes[size_t(i)] = uint8_t(v); break;
    case -2: { const uint16_t u = uint16_t(v); std::memcpy(at(i), &u, 2); break; }
    default: { const float f = float(v); std::memcpy(at(i), &f, 4); break; }
    }
}

bool sameSample(double a, double b, int type)
{
    if (type != -3) return a == b;
    const float fa = float(a), fb = float(b);
    // Floats must match bit for bit, so 0.0 and -0.0 differ, but any two NaNs count as equal
    // whatever their bits.
    return std::memcmp(&fa, &fb, 4) == 0 || (std::isnan(fa) && std::isnan(fb));
}

}  // namespace EngineRef
