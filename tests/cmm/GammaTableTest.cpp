// Tone curves: parametric building, evaluation and inversion against lcms2, and the curve tags.
#include <cmath>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "cmm/ColorMath.h"
#include "cmm/GammaTable.h"
#include "cmm/ICCTypes.h"
#include "MessageCapture.h"

using namespace Nemro::CMM;
using Nemro::CMM::Test::MessageCapture;

namespace {

// Listed as g, a, b, c, d: (a R + b)^g from d upwards and c R below it. At R = 0.04045 the linear
// piece gives 0.04045 / 12.92, about 0.0031, and both pieces meet there.
const float kSRGBParameters[5] = {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f};

// Build and lcms2 get the parameters without a length, so params must hold as many values as its
// type reads: 1, 3, 4, 5 and 7 for types 1 to 5. The type is stored positive; a negative one asks
// for the inverse.
struct ParamCase {
    int type;
    std::vector<float> params;
};

const ParamCase kParamCases[] = {
    {1, {2.2f}},
    {1, {0.45f}},
    {2, {2.2f, 1.1f, -0.1f}},
    {3, {2.4f, 0.9f, 0.1f, 0.05f}},
    {4, {2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f}},
    // c is chosen so that both pieces meet at d (lcms2 splits the inverse at c d + f).
    {5, {2.2f, 0.9f, 0.1f, float((std::pow(0.9 * 0.05 + 0.1, 2.2) + 0.01 - 0.02) / 0.05), 0.05f, 0.01f, 0.02f}},
};

// Reference curve from the same parameters, widened from float to double so that both sides start
// from equal values. The caller frees the result with cmsFreeToneCurve.
cmsToneCurve* LcmsParametric(int type, std::vector<float> const& p)
{
    // The longest parameter set here has seven values; slots that a type does not use stay zero.
    double d[10] = {};
    for (size_t i = 0; i < p.size(); ++i)
        d[i] = p[i];
    return cmsBuildParametricToneCurve(nullptr, type, d);
}

// QDataStream writes big-endian by default, which is the byte order of ICC tags: the word 1
// becomes 00 00 00 01.
QByteArray Bytes(std::initializer_list<quint32> words32)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    for (quint32 w : words32)
        s << w;
    return b;
}

} // namespace

TEST(GammaTable, BuildLinearAndLimits)
{
    cGammaTable c;
    const float one[1] = {1.0f};
    c.Build(4096, 1, one);
    ASSERT_EQ(c.table.size(), 4096u);
    // Entry i samples the curve at R = i / 4095 and rounds to nearest. Entry 1 is 65535 / 4095 =
    // 16.004, stored as 16.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(c.table[i], int(float(i) / 4095.0f * 65535.0f + 0.5f)) << i;
    EXPECT_TRUE(c.HasProperEndpoints());
    EXPECT_TRUE(c.IsMonotonic());
    EXPECT_TRUE(c.IsPristine());
    // Only one float was passed in, so slots beyond those of the type have to be cleared, not read
    // from the caller's array.
    EXPECT_EQ(c.parameters[1], 0.0f);

    const float g[1] = {2.2f};
    c.Build(70000, 1, g);
    // Build cuts the request for 70000 entries down to 65530. The tag reader has its own limit,
    // 65535.
    EXPECT_EQ(c.table.size(), 65530u);
    c.Build(0, 1, g);
    EXPECT_TRUE(c.table.empty());
    // An empty table still gets a checksum that matches its contents.
    EXPECT_EQ(c.checksum, c.CalcCrc32());
    // Evaluating an empty or one-entry curve never reads past its table.
    EXPECT_EQ(c.Eval016(1234), 1234);
    c.table = {777};
    // With a single entry there is nothing to interpolate, so the input does not matter. The
    // reverse lookup below cannot search such a table and hands its input back.
    EXPECT_EQ(c.Eval016(1234), 777);
    EXPECT_EQ(c.EvalReverse016(1234), 1234);
}

TEST(GammaTable, ParametricTypesMatchLcms)
{
    for (const ParamCase& pc : kParamCases) {
        for (int sign : {1, -1}) {
            const int type = pc.type * sign;
            cGammaTable c;
            c.Build(4096, type, pc.params.data());
            cmsToneCurve* ref = LcmsParametric(type, pc.params);
            ASSERT_NE(ref, nullptr);
            for (int i = 0; i < 4096; ++i) {
                const float R = float(i) / 4095.0f;
                // The float evaluation of lcms2 can leave 0..1, while the table holds 16-bit
                // values, so the reference is clamped before scaling. The tolerance of 2 is in
                // steps of 1/65535.
                const double v = std::clamp(double(cmsEvalToneCurveFloat(ref, R)), 0.0, 1.0) * 65535.0;
                ASSERT_NEAR(c.table[i], v, 2.0) << "type " << type << " entry " << i;
            }
            // 16-bit evaluation: both interpolate their 4096-entry tables.
            for (uint32_t v = 0; v < 65536; v += 31) {
                // Table nodes lie about 16 input steps apart. Stepping by 31 therefore hits varied
                // positions between nodes and tests the interpolation, not just the stored
                // entries.
                const int ours = c.Eval016(uint16_t(v));
                const int theirs = cmsEvalToneCurve16(ref, uint16_t(v));
                ASSERT_NEAR(ours, theirs, 3) << "type " << type << " input " << v;
            }
            cmsFreeToneCurve(ref);
        }
    }
}

TEST(GammaTable, NegativePowerBaseStoresZero)
{
    // Type 3 with a*R + b < 0 past -b/a cannot happen; force it with a negative a.
    const float p3[4] = {2.5f, -1.0f, 0.5f, 0.0f};
    cGammaTable c;
    // Entry 10 of 11 is R = 1, where a R + b = -1 + 0.5 = -0.5. Raised to 2.5 this is NaN, which
    // has to be caught before the conversion to an integer entry.
    c.Build(11, 3, p3);
    // R >= 0.5 gives (a R + b) <= 0: the power of a negative base is not a number.
    EXPECT_EQ(c.table[10], 0);
    // Order g, a, b, c, d, e, f. With d = 0 the power piece covers the whole range, so R = 1 meets
    // the same negative base in type 5.
    const float p5[7] = {2.5f, -1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f};
    c.Build(11, 5, p5);
    EXPECT_EQ(c.table[10], 0);
}

TEST(GammaTableDeathTest, BuildWithoutParametricTypeIsAProgrammingError)
{
    // The threadsafe style runs the test program again for the dying statement instead of going on
    // from a bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const float g[1] = {1.0f};
    // The message prints the type minus one, the numbering of ICC function types, so 0 is reported
    // as -1 and 7 as 6.
    EXPECT_DEATH(cGammaTable().Build(16, 0, g), "Unsupported parametric curve type=-1");
    EXPECT_DEATH(cGammaTable().Build(16, 7, g), "Unsupported parametric curve type=6");
}

TEST(GammaTable, CopyKeepsParametersOnlyOfParametricCurves)
{
    cGammaTable src;
    src.Build(16, 4, kSRGBParameters);
    cGammaTable dst;
    dst = src;
    EXPECT_EQ(dst.parameters[4], kSRGBParameters[4]);
    EXPECT_TRUE(dst.IsPristine());
    cGammaTable sampled;
    sampled.table = {0, 65535};
    dst = sampled;
    EXPECT_EQ(dst.type, 0);
    // Copying a sampled curve sets type to 0 but leaves the old parameters of the target in place.
    // Parameters therefore mean something only while type is not 0.
    EXPECT_EQ(dst.parameters[4], kSRGBParameters[4]);
}

TEST(GammaTable, ReverseOfPristineCurveIsTheInverseType)
{
    cGammaTable srgb;
    srgb.Build(1024, 4, kSRGBParameters);
    cGammaTable rev;
    // A size of 0 keeps the entry count of the source, here 1024. For a pristine curve the result
    // is built from the formula with the type negated, so the tables must be equal, not just
    // close.
    srgb.Reverse(rev, 0);
    cGammaTable expect;
    expect.Build(1024, -4, kSRGBParameters);
    EXPECT_EQ(rev.type, -4);
    EXPECT_EQ(rev.table, expect.table);
    // A nonzero type does not make a curve pristine: this inverse has the type and table of a
    // direct build and still does not count.
    EXPECT_FALSE(rev.IsPristine());

    // After slope limiting the curve is no longer pristine: the inverse is numerical.
    cGammaTable limited = srgb;
    // Limiting changes the table behind the stored parameters, so these may no longer be used to
    // invert it. The numerical result shows this by its type 0.
    limited.SlopeLimiting();
    EXPECT_FALSE(limited.IsPristine());
    cGammaTable numeric;
    limited.Reverse(numeric, 0);
    EXPECT_EQ(numeric.type, 0);
    EXPECT_EQ(numeric.table.size(), 1024u);

    cmsToneCurve* tab = cmsBuildTabulatedToneCurve16(nullptr, 1024, limited.table.data());
    cmsToneCurve* ref = cmsReverseToneCurveEx(1024, tab);
    for (int i = 0; i < 1024; ++i) {
        const uint16_t x = uint16_t(std::lround(i * 65535.0 / 1023));
        ASSERT_NEAR(numeric.table[i], cmsEvalToneCurve16(ref, x), 16) << i;
        // The limited curve still nearly follows the formula. Only about the first 20 of 1024
        // entries are rewritten, up to R = 0.02, and sRGB is a straight line through zero up to
        // 0.04045 anyway.
        ASSERT_NEAR(numeric.table[i], expect.table[i], 24) << i;
    }
    cmsFreeToneCurve(ref);
    cmsFreeToneCurve(tab);
}

TEST(GammaTable, ReverseOfSampledCurvesMatchesLcms)
{
    for (const ParamCase& pc : kParamCases) {
        cGammaTable c;
        c.Build(4096, pc.type, pc.params.data());
        // The table and type stay as built, but the checksum no longer matches, so Reverse has to
        // search the table instead of negating the type.
        c.checksum = 0; // make it a sampled curve
        cGammaTable rev;
        c.Reverse(rev, 4096);
        cmsToneCurve* tab = cmsBuildTabulatedToneCurve16(nullptr, 4096, c.table.data());
        cmsToneCurve* ref = cmsReverseToneCurveEx(4096, tab);
        for (int i = 0; i < 4096; i += 3) {
            // Flat ends have no single inverse. In the type 2 case 1.1 R - 0.1 is not positive up
            // to R = 0.0909, so at least the first 373 entries are 0 and each of them is a valid
            // answer for 0.
            const uint16_t x = uint16_t(std::lround(i * 65535.0 / 4095));
            // Away from the flat ends both searches agree closely.
            if (x > 1000 && x < 64500) {
                ASSERT_NEAR(rev.table[i], cmsEvalToneCurve16(ref, x), 24) << pc.type << " " << i;
            }
        }
        cmsFreeToneCurve(ref);
        cmsFreeToneCurve(tab);
    }
}

TEST(GammaTable, NonMonotonicAndDegenerateCurvesInvertWithoutFailing)
{
    cGammaTable zig;
    // Values such as 30000 are crossed several times here, so no inverse is the right one. Only
    // the size of the result is checked.
    zig.table = {0, 60000, 100, 65535, 5, 40000};
    EXPECT_FALSE(zig.IsMonotonic());
    cGammaTable rev;
    zig.Reverse(rev, 256);
    EXPECT_EQ(rev.table.size(), 256u);
    cGammaTable empty;
    empty.Reverse(rev, 16);
    EXPECT_EQ(rev.table.size(), 16u);
    // An empty source still gives a usable table of the requested size that ends at full scale.
    EXPECT_EQ(rev.table[15], 65535);
    cGammaTable flat;
    flat.table.assign(100, 30000);
    flat.Reverse(rev, 0);
    EXPECT_EQ(rev.table.size(), 100u);
    cGammaTable joined;
    joined.Join(zig, flat);
    // The joined table has 256 entries whatever the sizes of its sources, here 6 and 100.
    EXPECT_EQ(joined.table.size(), 256u);
    cGammaTable self = zig;
    // Source and target are one object, so Reverse must not resize or overwrite the table while it
    // still reads from it.
    self.Reverse(self, 0); // in place
    EXPECT_EQ(self.table.size(), zig.table.size());
}

TEST(GammaTable, MonotonicAndEndpoints)
{
    cGammaTable c;
    // The only fall, from 5 to 3, is in the last pair, so a check that stops one pair early would
    // miss it.
    c.table = {0, 5, 5, 3};
    EXPECT_FALSE(c.IsMonotonic());
    c.table = {9};
    EXPECT_TRUE(c.IsMonotonic());
    EXPECT_FALSE(c.HasProperEndpoints());
    // Monotonic means rising: a curve that falls steadily does not count.
    c.table = {65535, 0};
    EXPECT_FALSE(c.IsMonotonic());
    c.table = {};
    EXPECT_FALSE(c.HasProperEndpoints());
}

TEST(GammaTable, SlopeLimiting)
{
    cGammaTable small;
    small.table.assign(49, 1000);
    // The limit covers one fiftieth of the entries, rounded down. 49 entries give 0 and the table
    // stays as it is; 4096 / 50 = 81.92 gives the 81 entries checked below.
    small.SlopeLimiting();
    EXPECT_EQ(small.table[0], 1000);

    // A gamma below 1 is steepest at black, so replacing its start by a straight line makes a
    // clear difference.
    const float g[1] = {1.0f / 2.2f};
    cGammaTable c;
    c.Build(4096, 1, g);
    const std::vector<uint16_t> before = c.table;
    c.SlopeLimiting();
    // The line runs from zero through the old entry 81. It reaches that value exactly at 81, so
    // the limited part joins the untouched part without a jump.
    const float slope = float(before[81]) / 81.0f;
    for (int i = 0; i < 81; ++i)
        ASSERT_EQ(c.table[i], int(float(i) * slope + 0.5f)) << i;
    for (int i = 81; i < 4096; ++i)
        ASSERT_EQ(c.table[i], before[i]);
}

TEST(GammaTable, JoinOfCurveWithItselfIsNearIdentity)
{
    const float g[1] = {2.2f};
    cGammaTable c;
    c.Build(4096, 1, g);
    cGammaTable j;
    j.Join(c, c);
    ASSERT_EQ(j.table.size(), 256u);
    EXPECT_EQ(j.type, 0);
    // Identity at entry i is i * 257, since 255 * 257 = 65535. Near black gamma 2.2 squeezes
    // inputs together: entry 1 maps to about 0.33 and is stored as 0, which the inverse cannot
    // undo. Hence the wide tolerance for the first eight entries.
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(j.table[i], i * 257, i < 8 ? 600 : 40) << i;
}

TEST(GammaTable, Resample)
{
    const float g[1] = {2.2f};
    cGammaTable c;
    c.Build(256, 1, g);
    // Asking for the size it already has must leave the curve alone, so it stays parametric.
    c.Resample(256);
    EXPECT_EQ(c.type, 1);
    EXPECT_TRUE(c.IsPristine());
    // The expected values come from the old table, which the next call replaces.
    const cGammaTable before = c;
    c.Resample(1024);
    EXPECT_EQ(c.type, 0);
    EXPECT_EQ(c.checksum, 0u);
    ASSERT_EQ(c.table.size(), 1024u);
    for (int i = 0; i < 1024; ++i) {
        // The comparison is exact, so this has to round the input position in the same way as
        // Resample, in float arithmetic.
        const uint16_t x = uint16_t(int(float(i) * 65535.0f / 1023.0f + 0.5f));
        ASSERT_EQ(c.table[i], before.Eval016(x));
    }
    const cSampledCurve none(c, 0);
    EXPECT_TRUE(none.samples.empty());
}

TEST(GammaTable, FromLstarToXYZMatchesLcms)
{
    const float one[1] = {1.0f};
    cGammaTable lstar;
    lstar.Build(4096, 1, one);
    cGammaTable out[3];
    lstar.FromLstarToXYZ(out);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(out[k].table.size(), 4096u);
    for (int i = 0; i < 4096; i += 5) {
        // The source curve is the identity, so entry i stands for L* = i * 100 / 4095. With a and
        // b at 0, X, Y and Z become equal once divided by the D50 white: L* = 50 gives about 0.184
        // in each.
        cmsCIELab lab = {i * 100.0 / 4095, 0, 0};
        cmsCIEXYZ xyz;
        cmsLab2XYZ(nullptr, &xyz, &lab);
        // The L* curve itself is quantised to 16 bits; steep Y amplifies that by about 1.5.
        ASSERT_NEAR(out[1].table[i], xyz.Y * 65535, 4) << i;
        ASSERT_NEAR(out[0].table[i], xyz.X / 0.9642 * 65535, 4) << i;
        ASSERT_NEAR(out[2].table[i], xyz.Z / 0.8249 * 65535, 4) << i;
    }
    EXPECT_EQ(out[1].table[4095], 65535);
}

TEST(GammaTable, LabPrelinearization)
{
    cGammaTable out[3];
    cGammaTable::CreateLabPrelinearization(out);
    EXPECT_EQ(out[0].table.size(), 257u);
    // 32896 is 128 * 257, the 8-bit value 128 widened to 16 bits, and not the halfway value 32768.
    // At that pace entry 256 would be 65792, so it is held at 65535.
    EXPECT_EQ(out[0].table[128], 32896);
    EXPECT_EQ(out[0].table[256], 65535);
    EXPECT_EQ(out[1].type, 1);
    EXPECT_EQ(out[2].table, out[1].table);
    EXPECT_EQ(out[1].table[256], 65535);
}

TEST(GammaTableTag, CurvRoundTrips)
{
    // Count 0: identity.
    {
        QByteArray b = Bytes({icSigCurveType, 0, 0});
        QDataStream s(b);
        cGammaTable c;
        ASSERT_TRUE(c.LoadFromStream(s));
        EXPECT_EQ(c.table, (std::vector<uint16_t>{0, 65535}));
    }
    // Count 1: a gamma.
    {
        QByteArray b = Bytes({icSigCurveType, 0, 1});
        // The gamma is a fixed-point number with eight fraction bits: 0x0233 = 563, and 563 / 256
        // = 2.19921875, which a float holds exactly.
        b.append(char(0x02)).append(char(0x33));
        QDataStream s(b);
        cGammaTable c;
        ASSERT_TRUE(c.LoadFromStream(s));
        EXPECT_EQ(c.type, 1);
        EXPECT_EQ(c.parameters[0], 2.19921875f);
        EXPECT_EQ(c.table.size(), 4096u);
        QByteArray out;
        QDataStream w(&out, QIODevice::WriteOnly);
        // The expanded table of 4096 entries must not be written: the curve goes back as the
        // single gamma value, giving the same 14 bytes.
        ASSERT_TRUE(c.SaveToStream(w, 0x02100000));
        EXPECT_EQ(out, b);
    }
    // A table, also under the alias signature.
    for (quint32 sig : {quint32(icSigCurveType), quint32(0x9478EE00)}) {
        QByteArray b = Bytes({sig, 0, 3});
        QDataStream tail(&b, QIODevice::Append);
        tail << quint16(0) << quint16(1000) << quint16(65535);
        QDataStream s(b);
        cGammaTable c;
        ASSERT_TRUE(c.LoadFromStream(s));
        EXPECT_EQ(c.type, 0);
        EXPECT_EQ(c.table, (std::vector<uint16_t>{0, 1000, 65535}));
        EXPECT_EQ(c.checksum, c.CalcCrc32());
        QByteArray out;
        QDataStream w(&out, QIODevice::WriteOnly);
        ASSERT_TRUE(c.SaveToStream(w, 0x04200000));
        // The signature is left out of the comparison, so a table read under the alias may be
        // saved under another one.
        EXPECT_EQ(out.mid(4), b.mid(4));
    }
}

TEST(GammaTableTag, ParaRoundTripsByVersion)
{
    QByteArray b = Bytes({icSigParametricCurveType, 0});
    {
        QDataStream s(&b, QIODevice::Append);
        // The function type in the file is one less than the curve type, so 3 loads as type 4. The
        // second word is reserved.
        s << quint16(3) << quint16(0);
        for (float p : kSRGBParameters)
            s << qint32(std::lround(p * 65536.0f));
    }
    QDataStream s(b);
    cGammaTable c;
    ASSERT_TRUE(c.LoadFromStream(s));
    EXPECT_EQ(c.type, 4);
    EXPECT_EQ(c.table.size(), 4096u);
    // The file keeps steps of 1/65536, about 0.000015, so the parameter comes back close but not
    // equal. Saving it rounds to the same step again, which is why the bytes below match exactly.
    EXPECT_NEAR(c.parameters[4], 0.04045f, 1e-4);

    QByteArray v4;
    QDataStream w4(&v4, QIODevice::WriteOnly);
    ASSERT_TRUE(c.SaveToStream(w4, 0x04000000));
    EXPECT_EQ(v4, b);

    QByteArray v2;
    QDataStream w2(&v2, QIODevice::WriteOnly);
    ASSERT_TRUE(c.SaveToStream(w2, 0x02100000));
    // Version 2 profiles have no parametric curve tag, so the sampled table is written: 12 bytes
    // of header and 2 for each entry.
    EXPECT_EQ(v2.size(), 12 + 2 * 4096);
    EXPECT_EQ(v2.left(12), Bytes({icSigCurveType, 0, 4096}));
}

TEST(GammaTableTag, BadTagsAreRefused)
{
    struct Case {
        QByteArray data;
        const char* message;
    };
    QByteArray para5 = Bytes({icSigParametricCurveType, 0});
    // The tag ends right after the function type, so type 5 has to be refused before the reserved
    // word or parameters are read.
    para5.append(char(0)).append(char(5));
    const Case cases[] = {
        {Bytes({0, 0}), "Bad icTagBase\n"},
        {para5, "Unknown parametric curve type '5' found.\n"},
        {Bytes({icSigCurveType, 0, 65536}), "Too large curve table: 65536 items.\n"},
        {Bytes({icSigCurveType, 0, 0xFFFFFFFF}), "Too large curve table: -1 items.\n"},
        {Bytes({IccSig('s', 'f', '3', '2'), 0}), "Bad tag signature 73663332 found\n"},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        QDataStream s(c.data);
        cGammaTable curve;
        EXPECT_FALSE(curve.LoadFromStream(s)) << c.message;
        // QDataStream keeps the first error it is given. Reading past the end before the refusal
        // would leave ReadPastEnd here, so the checks must come before further reads.
        EXPECT_EQ(s.status(), QDataStream::ReadCorruptData) << c.message;
        EXPECT_TRUE(capture.contains(c.message)) << c.message;
    }
    // 65535 entries are accepted.
    QByteArray big = Bytes({icSigCurveType, 0, 65535});
    // 65535 is the largest count accepted, and the loaded table is not cut to the 65530 entries
    // that Build allows.
    big.append(QByteArray(2 * 65535, '\x10'));
    QDataStream s(big);
    cGammaTable curve;
    EXPECT_TRUE(curve.LoadFromStream(s));
    EXPECT_EQ(curve.table.size(), 65535u);
}

TEST(GammaTableTag, ShortStreamsFailQuietly)
{
    // Data ends after the signature, after a count of 100, before the function type, and after
    // function type 4 without its parameters. Truncation is told only by the return value, without
    // a message.
    const QByteArray shorts[] = {
        Bytes({icSigCurveType}),
        Bytes({icSigCurveType, 0, 100}),
        Bytes({icSigParametricCurveType, 0}),
        Bytes({icSigParametricCurveType, 0, 0x00040000}),
    };
    for (const QByteArray& b : shorts) {
        MessageCapture capture;
        QDataStream s(b);
        cGammaTable c;
        EXPECT_FALSE(c.LoadFromStream(s));
        EXPECT_TRUE(capture.messages().isEmpty());
    }
}

TEST(GammaTableTag, LutTableBodies)
{
    QByteArray b;
    {
        QDataStream w(&b, QIODevice::WriteOnly);
        w << quint8(0) << quint8(128) << quint8(255);
    }
    QDataStream s(b);
    cGammaTable c;
    ASSERT_TRUE(c.LoadTable8_16(s, 3));
    // Bytes are widened by 257, so that 255 reaches 65535 exactly; 128 becomes 32896.
    EXPECT_EQ(c.table, (std::vector<uint16_t>{0, 32896, 65535}));
    EXPECT_EQ(c.checksum, c.CalcCrc32());

    QByteArray b16 = Bytes({0x00010002});
    QDataStream s16(b16);
    ASSERT_TRUE(c.LoadTable16_16(s16, 2));
    EXPECT_EQ(c.table, (std::vector<uint16_t>{1, 2}));

    // Absurd counts are refused before anything is allocated; short data fails.
    for (int count : {-1, 65536, INT32_MAX}) {
        // Each try needs a new stream, because an error status sticks to the stream.
        QDataStream bad(b16);
        EXPECT_FALSE(c.LoadTable16_16(bad, count));
        EXPECT_EQ(bad.status(), QDataStream::ReadCorruptData);
        QDataStream bad8(b16);
        EXPECT_FALSE(c.LoadTable8_16(bad8, count));
    }
    QDataStream shortStream(b16);
    // Four bytes hold two entries, one fewer than requested.
    EXPECT_FALSE(c.LoadTable16_16(shortStream, 3));
}

TEST(GammaTableTag, SaveFailsOnAFailingStream)
{
    QByteArray full;
    QBuffer buffer(&full);
    buffer.open(QIODevice::ReadOnly); // writes fail
    QDataStream w(&buffer);
    cGammaTable c;
    // Type stays 0, so the table itself has to be written, and the failed writes must show in the
    // return value.
    c.table = {0, 65535};
    EXPECT_FALSE(c.SaveToStream(w, 0x04000000));
}
