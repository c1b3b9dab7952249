/*
 * Builds 16-bit tone curves from parametric formulas or samples and derives other curves by
 * evaluating existing ones at evenly spaced inputs. A parametric curve is held twice: as type and
 * parameters, and as the table that evaluation uses. Build and the loaders store a checksum over
 * both, and IsPristine compares it with the present content. Where it matches, Reverse and
 * SaveToStream work from the formula, otherwise from the table. Methods that yield a sampled curve
 * set its type to 0, so parameters left over from earlier use are not consulted.
 */
#include "cmm/GammaTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QDataStream>
#include <QtGlobal>

#include "cmm/ColorMath.h"
#include "cmm/ICCTypes.h"

namespace Nemro::CMM {

namespace {

// LoadFromStream reads a tag of this type just like icSigCurveType; SaveToStream does not write
// it.
constexpr uint32_t kSigCurvAlias = 0x9478EE00;

// Rounds half away from zero and clamps to 0..65535; NaN gives 0.
uint16_t RoundTo16(float x)
{
    // NaN is the one value unequal to itself. It has to leave before the integer cast, which is
    // undefined for it.
    if (!(x == x))
        return 0;
    x = x < 0.0f ? x - 0.5f : x + 0.5f;
    if (x <= 0.0f)
        return 0;
    if (x >= 65535.0f)
        return 65535;
    return uint16_t(int(x));
}

// Rounds half away from zero to a signed 32-bit value, saturating.
int32_t RoundTo32(float x)
{
    if (!(x == x))
        return 0;
    x = x < 0.0f ? x - 0.5f : x + 0.5f;
    // 2147483520 is the largest float below 2^31; the next one up no longer fits int32_t.
    if (x >= 2147483520.0f)
        return INT32_MAX;
    if (x <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(x);
}

// The 16-bit input of entry i of a table of n entries: i * 65535 / (n - 1), rounded.
uint16_t NodeInput(int i, int n)
{
    // One node would divide by zero below, so it stands at input 0.
    if (n < 2)
        return 0;
    return RoundTo16(float(i) * 65535.0f / float(n - 1));
}

// Evaluates the curve at R, or its inverse when the type is negative. The inverses of types 3 to 5
// pick their branch by comparing R with the forward curve's value at the breakpoint. Results above
// 1 are possible; Build clamps them through RoundTo16.
float ParametricValue(int type, float R, float const* p)
{
    const float g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    switch (type) {
    case 1:
        return std::pow(R, g);
    case -1:
        return std::pow(R, 1.0f / g);
    case 2: {
        // With a positive a, the base a * R + b is negative below -b / a, and pow gives NaN for a
        // negative base with a fractional exponent.
        if (R < -b / a)
            return 0.0f;
        const float t = a * R + b;
        return t > 0.0f ? std::pow(t, g) : 0.0f;
    }
    case -2: {
        const float v = (std::pow(R, 1.0f / g) - b) / a;
        return v < 0.0f ? 0.0f : v;
    }
    case 3:
        if (R < -b / a)
            return c;
        return std::pow(a * R + b, g) + c;
    case -3: {
        // The forward curve has no output below c, so such inputs map to -b / a, where its flat
        // part ends.
        if (R < c)
            return -b / a;
        const float v = (std::pow(R - c, 1.0f / g) - b) / a;
        return v < 0.0f ? 0.0f : v;
    }
    case 4: {
        if (R < d)
            return c * R;
        const float t = a * R + b;
        return t > 0.0f ? std::pow(t, g) : 0.0f;
    }
    case -4:
        // The power branch of the forward curve starts at (a * d + b)^g; smaller outputs come from
        // the line c * R.
        if (R < std::pow(a * d + b, g))
            return R / c;
        return (std::pow(R, 1.0f / g) - b) / a;
    case 5:
        if (R < d)
            return c * R + f;
        return std::pow(a * R + b, g) + e;
    case -5:
        if (R < std::pow(a * d + b, g) + e)
            return (R - f) / c;
        return (std::pow(R - e, 1.0f / g) - b) / a;
    default:
        qFatal("Unsupported parametric curve type=%d\n", std::abs(type) - 1);
        return 0.0f;
    }
}

template <typename T>
void AppendLE(std::vector<uint8_t>& bytes, T value)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    // The machine is little-endian (x86-64, AArch64 Linux); the bytes are taken as stored.
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

} // namespace

// After copying a sampled curve the old parameters remain and still enter CalcCrc32. That has no
// effect on IsPristine, which demands a type of 1 to 5.
cGammaTable& cGammaTable::operator=(cGammaTable const& other)
{
    if (this == &other)
        return *this;
    checksum = other.checksum;
    type = other.type;
    table = other.table;
    if (other.type != 0)
        std::copy(std::begin(other.parameters), std::end(other.parameters), parameters);
    return *this;
}

int cGammaTable::ParameterCount(int t)
{
    static const int counts[6] = {0, 1, 3, 4, 5, 7};
    const int a = std::abs(t);
    return a <= 5 ? counts[a] : 0;
}

// Fills the table from the formula and makes the curve pristine if the type is positive. Unused
// parameters are zeroed because the checksum covers all ten. The count is cut to kMaxBuildEntries,
// and count 0 gives an empty table.
cGammaTable& cGammaTable::Build(unsigned long count, int t, float const* params)
{
    const unsigned long n = std::min(count, kMaxBuildEntries);
    type = t;
    if (t != 0) {
        const int k = ParameterCount(t);
        for (int i = 0; i < 10; ++i)
            parameters[i] = i < k ? params[i] : 0.0f;
    }
    if (n > 0 && (t == 0 || std::abs(t) > 5))
        qFatal("Unsupported parametric curve type=%d\n", std::abs(t) - 1);
    table.resize(n);
    for (unsigned long i = 0; i < n; ++i) {
        // With n = 257, i = 128 gives R = 0.5; type 1 with exponent 2 then yields 0.25 * 65535 =
        // 16383.75, stored as 16384.
        const float R = float(i) / float(n - 1);
        const float v = ParametricValue(t, R, parameters);
        table[i] = RoundTo16(v * 65535.0f);
    }
    checksum = CalcCrc32();
    return *this;
}

// Hashes type, the ten parameters, the entry count and the entries: 4 + 40 + 4 = 48 bytes plus two
// per entry.
uint32_t cGammaTable::CalcCrc32() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(48 + 2 * table.size());
    AppendLE(bytes, int32_t(type));
    for (float p : parameters)
        AppendLE(bytes, p);
    AppendLE(bytes, uint32_t(table.size()));
    for (uint16_t v : table)
        AppendLE(bytes, v);

    // Message bits enter at the low end of the register and no 32 zero bits follow them, so the
    // result differs from that of a common CRC-32 routine, which cannot replace this loop.
    uint32_t reg = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (reg & 0x80000000u) != 0;
            reg = (reg << 1) | ((byte >> bit) & 1u);
            if (top)
                reg ^= 0x04C11DB7u;
        }
    }
    return ~reg;
}

// Inverse curves have negative types and so do not count as pristine: Reverse samples them and
// SaveToStream writes them as tables.
bool cGammaTable::IsPristine() const
{
    return type >= 1 && type <= 5 && checksum == CalcCrc32();
}

// Equal neighbours are accepted, and so are tables of fewer than two entries.
bool cGammaTable::IsMonotonic() const
{
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i - 1] > table[i])
            return false;
    return true;
}

bool cGammaTable::HasProperEndpoints() const
{
    return !table.empty() && table.front() == 0 && table.back() == 65535;
}

// Replaces the first fiftieth of the table by a straight line from 0 to entry n / 50, which itself
// stays; 4096 entries give 81. The checksum is not renewed, so a parametric curve altered here is
// no longer pristine and is saved as a table.
void cGammaTable::SlopeLimiting()
{
    const size_t n = table.size();
    if (n < 50)
        return;
    const size_t at = n / 50;
    const float slope = float(table[at]) / float(at);
    for (size_t i = 0; i < at; ++i)
        table[i] = uint16_t(int(float(i) * slope + 0.5f));
}

// A pristine curve is inverted by building the negated type, others by looking up each output in
// the table. Both ways finish a local result before writing to out, so out may be this curve. A
// count of 0 or less means the present table size.
cGammaTable& cGammaTable::Reverse(cGammaTable& out, int count) const
{
    int n = count > 0 ? count : int(table.size());
    n = std::min(n, kMaxEntries);
    if (IsPristine()) {
        cGammaTable built;
        built.Build((unsigned long)n, -type, parameters);
        out = built;
        return out;
    }
    std::vector<uint16_t> result(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        result[size_t(i)] = EvalReverse016(NodeInput(i, n));
    out.checksum = 0;
    out.type = 0;
    out.table.swap(result);
    return out;
}

// An equal size returns early and keeps a parametric curve parametric; otherwise the curve becomes
// a sampled one. Count 0 leaves an empty table, which Eval016 treats as the identity.
void cGammaTable::Resample(unsigned long count)
{
    if (table.size() == count)
        return;
    const int n = int(std::min<unsigned long>(count, (unsigned long)kMaxEntries));
    const cSampledCurve sampled(*this, n);
    std::vector<uint16_t> result(sampled.samples.size());
    for (size_t i = 0; i < result.size(); ++i) {
        const float s = sampled.samples[i];
        result[i] = s <= 0.0f ? 0 : s >= 65535.0f ? 65535 : uint16_t(int(s + 0.5f));
    }
    table.swap(result);
    checksum = 0;
    type = 0;
}

// Entry i is the input at which second gives what first gives at i * 257, and 255 * 257 = 65535
// reaches the end of the range. The local result lets this curve also be first or second.
cGammaTable& cGammaTable::Join(cGammaTable const& first, cGammaTable const& second)
{
    std::vector<uint16_t> result(256);
    for (int i = 0; i < 256; ++i)
        result[size_t(i)] = second.EvalReverse016(first.Eval016(uint16_t(i * 257)));
    checksum = 0;
    type = 0;
    table.swap(result);
    return *this;
}

// Fills three curves, for X, Y and Z, from the neutral colours (a = b = 0) whose lightness this
// curve gives. The factor 1.5259022e-5 is 1 / 65535, so L runs from 0 to 100. The results are
// stored after the last evaluation, so this curve may be among them.
void cGammaTable::FromLstarToXYZ(cGammaTable* out) const
{
    std::vector<uint16_t> t[3];
    for (auto& v : t)
        v.resize(4096);
    for (int i = 0; i < 4096; ++i) {
        const float L = float(Eval016(NodeInput(i, 4096))) * 100.0f * 1.5259022e-5f;
        sCIEXYZ xyz;
        xyz.Set(sCIELab(L, 0.0f, 0.0f));
        t[0][size_t(i)] = RoundTo16(xyz.X * 65535.0f / kD50_X);
        t[1][size_t(i)] = RoundTo16(xyz.Y * 65535.0f);
        t[2][size_t(i)] = RoundTo16(xyz.Z * 65535.0f / kD50_Z);
    }
    for (int k = 0; k < 3; ++k) {
        out[k].checksum = 0;
        out[k].type = 0;
        out[k].table.swap(t[k]);
    }
}

// Fills three curves. The first reaches 65535 already at entry 255, whose input is about 65279,
// and repeats it at entry 256; the other two are straight lines built with exponent 1.
void cGammaTable::CreateLabPrelinearization(cGammaTable* out)
{
    out[0].checksum = 0;
    out[0].type = 0;
    out[0].table.resize(257);
    for (int i = 0; i < 256; ++i)
        out[0].table[size_t(i)] = uint16_t(i * 257);
    out[0].table[256] = 65535;
    const float linear[1] = {1.0f};
    out[1].Build(257, 1, linear);
    out[2] = out[1];
}

// ---- tags ----------------------------------------------------------------------------------

bool cGammaTable::LoadFromStream(QDataStream& s)
{
    quint32 sig = 0, reserved = 0;
    s >> sig >> reserved;
    if (s.status() != QDataStream::Ok)
        return false;
    if (sig == 0) {
        s.setStatus(QDataStream::ReadCorruptData);
        qCritical("Bad icTagBase\n");
        return false;
    }
    if (sig == icSigParametricCurveType) {
        quint16 fn = 0, reserved16 = 0;
        s >> fn;
        if (s.status() != QDataStream::Ok)
            return false;
        if (fn >= 5) {
            s.setStatus(QDataStream::ReadCorruptData);
            qCritical("Unknown parametric curve type '%d' found.\n", int(fn));
            return false;
        }
        s >> reserved16;
        float params[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // The stored function number is one less than the type: number 0 is type 1 with one
        // parameter, number 4 is type 5 with seven.
        const int k = ParameterCount(fn + 1);
        for (int i = 0; i < k; ++i) {
            qint32 v = 0;
            s >> v;
            // The values are signed 16.16 fixed point, so 144179 becomes about 2.2.
            params[i] = float(v) / 65536.0f;
        }
        if (s.status() != QDataStream::Ok)
            return false;
        Build(4096, fn + 1, params);
        return s.status() == QDataStream::Ok;
    }
    if (sig == icSigCurveType || sig == kSigCurvAlias) {
        qint32 count = 0;
        s >> count;
        if (s.status() != QDataStream::Ok)
            return false;
        // The unsigned comparison also catches negative counts, before the table is resized.
        if (quint32(count) >= 65536u) {
            s.setStatus(QDataStream::ReadCorruptData);
            qCritical("Too large curve table: %d items.\n", int(count));
            return false;
        }
        if (count == 1) {
            quint16 gamma = 0;
            s >> gamma;
            if (s.status() != QDataStream::Ok)
                return false;
            // A lone entry is an exponent in 8.8 fixed point: 563 / 256 is about 2.199.
            const float g[1] = {float(gamma) / 256.0f};
            Build(4096, 1, g);
        } else if (count == 0) {
            checksum = 0;
            type = 0;
            // A tag without entries means the identity, held as a two-point line.
            table = {0, 65535};
        } else {
            checksum = 0;
            type = 0;
            table.resize(size_t(count));
            for (quint16& v : table)
                s >> v;
        }
        checksum = CalcCrc32();
        return s.status() == QDataStream::Ok;
    }
    s.setStatus(QDataStream::ReadCorruptData);
    qCritical("Bad tag signature %x found\n", unsigned(sig));
    return false;
}

// Picks the most compact form the curve allows. Type 1 becomes a one-entry 'curv' for old and new
// profiles alike; the other parametric types need version 4 and are written as tables before it.
bool cGammaTable::SaveToStream(QDataStream& s, uint32_t profileVersion) const
{
    const bool pristine = IsPristine();
    if (pristine && type == 1) {
        s << quint32(icSigCurveType) << quint32(0);
        if (s.status() != QDataStream::Ok)
            return false;
        // Rounding to 1/256 changes the exponent slightly: 2.2 * 256 = 563.2 is stored as 563.
        s << quint32(1) << quint16(RoundTo16(parameters[0] * 256.0f));
    } else if (pristine && profileVersion >= 0x04000000u) {
        s << quint32(icSigParametricCurveType) << quint32(0);
        if (s.status() != QDataStream::Ok)
            return false;
        s << quint16(type - 1) << quint16(0);
        const int k = ParameterCount(type);
        for (int i = 0; i < k; ++i)
            s << qint32(RoundTo32(parameters[i] * 65536.0f));
    } else {
        s << quint32(icSigCurveType) << quint32(0);
        if (s.status() != QDataStream::Ok)
            return false;
        s << quint32(table.size());
        for (quint16 v : table)
            s << v;
    }
    return s.status() == QDataStream::Ok;
}

// Multiplying by 257 spreads a byte over the full range, so 255 becomes 65535 and 128 becomes
// 32896. The type is left as it was and enters the checksum.
bool cGammaTable::LoadTable8_16(QDataStream& s, int count)
{
    if (count < 0 || count > kMaxEntries) {
        s.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    table.resize(size_t(count));
    for (quint16& v : table) {
        quint8 b = 0;
        s >> b;
        v = quint16(b * 257);
    }
    if (s.status() == QDataStream::Ok)
        checksum = CalcCrc32();
    return s.status() == QDataStream::Ok;
}

bool cGammaTable::LoadTable16_16(QDataStream& s, int count)
{
    if (count < 0 || count > kMaxEntries) {
        s.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    table.resize(size_t(count));
    for (quint16& v : table)
        s >> v;
    if (s.status() == QDataStream::Ok)
        checksum = CalcCrc32();
    return s.status() == QDataStream::Ok;
}

// ---- sampled curves ------------------------------------------------------------------------

cSampledCurve::cSampledCurve(cGammaTable const& curve, int count)
{
    // Counts below 1 leave samples empty, which Resample turns into an empty table.
    if (count < 1)
        return;
    samples.assign(size_t(count), 0.0f);
    for (int i = 0; i < count; ++i)
        samples[size_t(i)] = float(curve.Eval016(NodeInput(i, count)));
}

} // namespace Nemro::CMM
