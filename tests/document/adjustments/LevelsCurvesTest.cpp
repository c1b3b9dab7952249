// Levels and curves: the tables against double-precision references written from the table
// rules (every sample type, composite and per channel, CMYK inverted), the worked table values,
// the cache of tables per render node, the spline against SciPy's natural cubic spline, invalid
// control points and long free-hand curves, and the automatic levels from histograms.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/adjustments/Adjustments.h"
#include "support/Random.h"

namespace LevelsCurvesTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;

// Full scale of a sample type. The references below keep samples and integer table entries in the
// type's own units, held as doubles, so this is also the factor between a 0..1 level and a stored
// code.
double maxOf(int t) { return t == TypeUInt8 ? 255.0 : (t == TypeUInt16 ? 65535.0 : 1.0); }

// Reads a channel through a tightly packed byte buffer (stride w * es) and widens each sample to
// double. All three types fit a double exactly, so callers may compare the results with == as well
// as within a tolerance.
std::vector<double> readAll(const PixelPlane& p, Channel c)
{
    const DataChannel& ch = *p.channelReadOnly(c);
    const int w = p.width(), h = p.height(), es = ch.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    getData(ch, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * es));
    std::vector<double> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i) {
        const unsigned char* q = &buf[i * es];
        if (ch.type() == TypeUInt8) v[i] = q[0];
        else if (ch.type() == TypeUInt16) { uint16_t s; std::memcpy(&s, q, 2); v[i] = s; }
        else { float f; std::memcpy(&f, q, 4); v[i] = f; }
    }
    return v;
}

// The inverse of readAll. Integer samples are truncated, not rounded, and a value outside the
// type's range has no defined conversion, so callers pass whole codes within range. Float samples
// are narrowed, so a double that is no exact float reads back slightly changed.
void writeAll(PixelPlane& p, Channel c, const std::vector<double>& v)
{
    DataChannel& ch = *p.channelReadWrite(c);
    const int w = p.width(), h = p.height(), es = ch.elementSize();
    std::vector<unsigned char> buf(size_t(w) * h * es);
    for (size_t i = 0; i < v.size(); ++i) {
        unsigned char* q = &buf[i * es];
        if (ch.type() == TypeUInt8) q[0] = uint8_t(v[i]);
        else if (ch.type() == TypeUInt16) { uint16_t s = uint16_t(v[i]); std::memcpy(q, &s, 2); }
        else { float f = float(v[i]); std::memcpy(q, &f, 4); }
    }
    setData(ch, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * es));
}

// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. The lookups pass it
// signed differences, so a falling table step rounds as the mirror image of a rising one.
double rnd(double v) { return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5); }

// ---------------------------------------------------------------------------------------------
// Levels reference: the table rule in double precision, the lookup rule on it.

std::vector<double> refLevelsTable(const LevelsParam& p, bool cmyk, int type)
{
    // 8-bit tables have one entry per code and need no interpolation; the other types share 1024
    // entries, which refLevelsLookup interpolates between.
    const int N = type == TypeUInt8 ? 256 : 1024;
    const double M = N - 1, V = maxOf(type);
    std::vector<double> t(size_t(N), 0.0);
    // An identity gives a table of zeros, not a ramp, so callers must test IsIdentity first and
    // leave such a table unread.
    if (p.IsIdentity()) return t;
    for (int k = 0; k < N; ++k) {
        // For CMYK the rule acts on 1 - sample and the result is turned back below. With SrcDark
        // 0.2 and SrcLight 1, code 100 becomes x = 155 / 255 = 0.608, u = 0.51, v = 0.49 after the
        // turn, and so code 125.
        const double x = cmyk ? 1.0 - k / M : k / M;
        double v;
        // The dark test comes first. When SrcDark is at or above SrcLight, every x is caught by
        // one of these two tests, so the division below only runs with a positive divisor and u
        // strictly between 0 and 1.
        if (x <= p.SrcDark) v = p.DstDark;
        else if (x >= p.SrcLight) v = p.DstLight;
        else {
            double u = (x - p.SrcDark) / (double(p.SrcLight) - p.SrcDark);
            // The exponent is 1 / Gamma, so a gamma above 1 brightens: gamma 2 takes u = 0.25 to
            // 0.5.
            if (std::fabs(p.Gamma - 1.0) > 1e-6) u = std::pow(u, 1.0 / p.Gamma);
            v = std::clamp((double(p.DstLight) - p.DstDark) * u + p.DstDark, 0.0, 1.0);
        }
        if (cmyk) v = 1.0 - v;
        // Integer entries are rounded to whole codes here, before any interpolation, so a lookup
        // between two entries starts from rounded values. Float entries stay unrounded.
        t[size_t(k)] = type == TypeFloat ? v : std::clamp(rnd(v * V), 0.0, V);
    }
    return t;
}

// Expects a sample in the type's own units and a table of the size refLevelsTable gives that type:
// 256 entries for 8-bit, 1024 for the others.
double refLevelsLookup(const std::vector<double>& t, double s, int type)
{
    if (type == TypeUInt8) return t[size_t(s)];
    if (type == TypeUInt16) {
        // 32736 is 1023 * 32: the position is counted in 32nds of an entry, in whole numbers.
        // Sample 32768 gives P = 16368, which is entry 511 and f = 16, halfway to entry 512.
        const int64_t P = int64_t(s) * 32736 / 65535;
        const int64_t i = P / 32, f = P % 32;
        // Needed for more than speed: sample 65535 gives P = 32736, entry 1023 with f = 0, and
        // interpolating there would read entry 1024, past the end.
        if (f == 0) return t[size_t(i)];
        return t[size_t(i)] + rnd((t[size_t(i + 1)] - t[size_t(i)]) * double(f) / 32.0);
    }
    const double p = 1023.0 * s;
    // Written as a negated comparison so that NaN, for which every comparison is false, takes the
    // first entry along with zero and negative positions.
    if (!(p > 0)) return t[0];
    const int i = int(p);
    // The last entry has no right neighbour, so positions from 1023 on must return before i + 1 is
    // read.
    if (i >= 1023) return t[1023];
    return t[size_t(i)] + (t[size_t(i + 1)] - t[size_t(i)]) * (p - i);
}

struct LevelsMode {
    const char* name;
    LevelsParams params;
    bool cmyk;
};

// An entry in the map matters even when it is an identity: it marks a channel the composite acts
// on. In "per channel" Green has no entry and stays as it is, while in "composite" the three
// identity entries let the composite reach every colour channel.
std::vector<LevelsMode> levelsModes()
{
    LevelsParam comp{0.1f, 0.85f, 1.7f, 0.05f, 0.97f};
    LevelsParam red{0.2f, 0.8f, 1.0f, 0.0f, 1.0f};
    LevelsParam blue{0.0f, 1.0f, 0.45f, 1.0f, 0.0f};  // inverted output with a gamma
    std::vector<LevelsMode> m;
    m.push_back({"composite", {{ChannelNone, comp}, {Red, {}}, {Green, {}}, {Blue, {}}}, false});
    m.push_back({"per channel", {{Red, red}, {Blue, blue}}, false});
    m.push_back({"composite and channels", {{ChannelNone, comp}, {Red, red}, {Green, {}}, {Blue, blue}}, false});
    m.push_back({"cmyk", {{ChannelNone, comp}, {Cyan, red}, {Magenta, {}}, {Yellow, blue}, {Black, red}}, true});
    return m;
}

// Runs each mode twice, into a second plane and in place, and compares both with the
// double-precision reference. The plane sizes include one below, one at and one above 64, and a
// single pixel.
TEST(LevelsTables, AdjustmentMatchesDoubleReferenceForEveryTypeAndChannelMode)
{
    Random rng(611);
    for (const LevelsMode& mode : levelsModes())
        for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
            for (int size : {1, 63, 64, 65, 130}) {
                SCOPED_TRACE(testing::Message() << mode.name << " type " << type << " size " << size);
                const ChannelSet set = ChannelSet::standardChannels(mode.cmyk ? ColorSpaceCMYK : ColorSpaceRGB, true);
                PixelPlane plane(set, type, SizeT<int>(size, size));
                std::map<Channel, std::vector<double>> in;
                for (Channel c : set) {
                    std::vector<double> v(size_t(size) * size);
                    for (size_t i = 0; i < v.size(); ++i) {
                        // Every 17th sample is an exact end of the range, 0 at even and 1 at odd
                        // positions (0, 17, 34, ...), since random values would hardly ever land
                        // there.
                        if (type == TypeFloat) v[i] = i % 17 == 0 ? (i % 2 ? 1.0 : 0.0) : double(float(rng.uniformReal(0, 1)));
                        else v[i] = type == TypeUInt8 ? double(i % 256) : rng.uniform(0, 65535);
                    }
                    writeAll(plane, c, v);
                    // The reference starts from what the plane really holds, not from the doubles
                    // written to it.
                    in[c] = readAll(plane, c);
                }
                Adjustment_Levels adj;
                adj.params = mode.params;
                BufferMgr buffers;
                const ChannelsDirty dirty(set, tRegion<int>(plane.bounds()));
                PixelPlane out(set, type, SizeT<int>(size, size));
                // This run must come before the one in place, which overwrites the input plane.
                // Both share the same buffers.
                adj.Apply(plane, out, dirty, 0, nullptr, buffers);
                adj.Apply(plane, plane, dirty, 0, nullptr, buffers);  // in place, cached tables
                const auto compIt = mode.params.find(ChannelNone);
                // An identity composite counts as absent, so its all-zero reference table is never
                // read.
                const bool hasComp = compIt != mode.params.end() && !compIt->second.IsIdentity();
                const std::vector<double> compT =
                    hasComp ? refLevelsTable(compIt->second, mode.cmyk, type) : std::vector<double>();
                for (Channel c : set) {
                    const auto it = mode.params.find(c);
                    const bool own = it != mode.params.end() && !it->second.IsIdentity();
                    // A channel changes if it has a curve of its own, or if an active composite
                    // finds an entry for it. Alpha is never touched.
                    const bool touched = c != Alpha && (own || (hasComp && it != mode.params.end()));
                    std::vector<double> t;
                    if (own) {
                        t = refLevelsTable(it->second, mode.cmyk, type);
                        // The channel's table comes first and the composite is applied to its
                        // output, entry by entry. Both tables map sample to sample, with the CMYK
                        // inversion already inside each, so no extra inversion is needed between
                        // them. Float entries are narrowed first because the tables under test
                        // hold floats.
                        if (hasComp)
                            for (double& e : t) e = refLevelsLookup(compT, type == TypeFloat ? double(float(e)) : e, type);
                    } else if (touched) {
                        // With an identity of its own, the channel reads the composite's table
                        // directly.
                        t = compT;
                    }
                    const std::vector<double> a = readAll(out, c), b = readAll(plane, c);
                    // Single against double precision: one code in a table entry; a channel's
                    // entry read through the composite carries that code times its slope.
                    const double tol = type == TypeFloat ? 2e-5 : (own && hasComp && type == TypeUInt16 ? 3.0 : 1.0);
                    // Stops after five bad samples per channel, so a broken table does not flood
                    // the log.
                    int bad = 0;
                    for (size_t i = 0; i < a.size() && bad < 5; ++i) {
                        const double want = touched ? refLevelsLookup(t, in[c][i], type) : in[c][i];
                        // The reference has a tolerance, but the two runs must agree exactly:
                        // writing in place or apart may not change a sample.
                        if (std::fabs(a[i] - want) > tol || a[i] != b[i]) {
                            ++bad;
                            ADD_FAILURE() << "channel " << c << " sample " << in[c][i] << " got " << a[i] << " / "
                                          << b[i] << " want " << want;
                        }
                    }
                }
            }
}

TEST(LevelsTables, WorkedValues)
{
    LevelsLUT<uint8_t> t;
    // The source range 0.2 to 0.8 is codes 51 to 204, so the slope is 1 / 0.6. Code 52 gives 1 /
    // 0.6 = 1.67, rounded to 2; code 128 gives 77 / 0.6 = 128.3; code 203 gives 152 / 0.6 = 253.3.
    t.params = {0.2f, 0.8f, 1.0f, 0.0f, 1.0f};
    t.calcLUT();
    for (int k = 0; k <= 51; ++k) EXPECT_EQ(t.table[k], 0) << k;
    EXPECT_EQ(t.table[52], 2);
    EXPECT_EQ(t.table[128], 128);
    EXPECT_EQ(t.table[203], 253);
    for (int k = 204; k <= 255; ++k) EXPECT_EQ(t.table[k], 255) << k;

    // Gamma 2 is a square root: 255 * sqrt(64 / 255) = 127.7, rounded to 128. Gamma 0.5 is the
    // square: 255 * (128 / 255)^2 = 64.3, rounded to 64.
    t.params = {0.0f, 1.0f, 2.0f, 0.0f, 1.0f};
    t.calcLUT();
    EXPECT_EQ(t.table[64], 128);
    t.params.Gamma = 0.5f;
    t.calcLUT();
    EXPECT_EQ(t.table[128], 64);

    // Swapped output levels with a full source range invert the samples exactly.
    t.params = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    t.calcLUT();
    for (int k = 0; k < 256; ++k) EXPECT_EQ(t.table[k], 255 - k);

    // On inverted samples the dark level 0.2 clips the high codes: code 204 is x = 0.2 and gives
    // 255. Code 203 is x = 52 / 255, so u = 1 / 204 and the entry is 255 * (1 - 1 / 204) = 253.75,
    // rounded to 254.
    t.params = {0.2f, 1.0f, 1.0f, 0.0f, 1.0f};
    t.cmyk = true;
    t.calcLUT();
    EXPECT_EQ(t.table[0], 0);
    EXPECT_EQ(t.table[100], 125);
    EXPECT_EQ(t.table[203], 254);
    for (int k = 204; k <= 255; ++k) EXPECT_EQ(t.table[k], 255) << k;

    // A dark level at or above the light level is a hard threshold.
    t.cmyk = false;
    // The step lies at 0.6 * 255 = 153. Code 152 is below it and takes the dark output, 0.1 * 255
    // = 25.5, rounded to 26; code 154 is above it and takes the light one, 229.5, rounded to 230.
    t.params = {0.6f, 0.4f, 1.0f, 0.1f, 0.9f};
    t.calcLUT();
    EXPECT_EQ(t.table[152], 26);
    EXPECT_EQ(t.table[154], 230);

    LevelsLUT<uint16_t> w;
    w.params = {0.0f, 1.0f, 1.7f, 0.0f, 1.0f};
    w.calcLUT();
    EXPECT_EQ(w.Lookup(65535), w.table[1023]);
    // Sample 32768 falls on 16 of the 32 steps between entries 511 and 512, hence the factor 0.5.
    // lround rounds halves away from zero.
    EXPECT_EQ(w.Lookup(32768), uint16_t(w.table[511] + std::lround((w.table[512] - w.table[511]) * 0.5)));

    LevelsLUT<float> f;
    f.params = w.params;
    f.calcLUT();
    EXPECT_EQ(f.Lookup(1.5f), f.table[1023]);
    // 0.5 * 1023 is 511.5, the middle of two entries.
    EXPECT_FLOAT_EQ(f.Lookup(0.5f), (f.table[511] + f.table[512]) * 0.5f);
    // Negative and NaN samples read the first entry (never an index before the table).
    f.params = {0.0f, 1.0f, 1.0f, 0.25f, 1.0f};
    // The dark output of 0.25 makes the first entry differ from 0, so a lookup that simply
    // returned 0 for these samples would fail the checks.
    f.calcLUT();
    EXPECT_EQ(f.Lookup(-0.5f), f.table[0]);
    EXPECT_EQ(f.Lookup(-1e30f), f.table[0]);
    EXPECT_EQ(f.Lookup(std::numeric_limits<float>::quiet_NaN()), f.table[0]);
    EXPECT_EQ(f.Lookup(std::numeric_limits<float>::infinity()), f.table[1023]);
    EXPECT_FLOAT_EQ(f.table[0], 0.25f);
}

TEST(LevelsTables, CreateSharesTheCompositeAndNormalFormFillsOrPrunes)
{
    LevelsParam comp{0.1f, 0.9f, 1.0f, 0.0f, 1.0f}, red{0.2f, 0.8f, 1.0f, 0.0f, 1.0f};
    LevelsTables tables;
    // Green and Blue have identity entries beside an active composite. They get a pointer to the
    // composite's own table instead of a copy, which is why the pointers are compared below and
    // not the contents.
    Create<uint8_t>(tables, {{ChannelNone, comp}, {Red, red}, {Green, {}}, {Blue, {}}}, false);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[Green].get(), tables[ChannelNone].get());
    EXPECT_EQ(tables[Blue].get(), tables[ChannelNone].get());
    const auto* r = static_cast<const LevelsLUT<uint8_t>*>(tables[Red].get());
    const auto* c = static_cast<const LevelsLUT<uint8_t>*>(tables[ChannelNone].get());
    LevelsLUT<uint8_t> own;
    own.params = red;
    own.calcLUT();
    // The red table is already merged: its entry k is the composite read at the entry of red's own
    // table, so rendering needs one lookup per sample.
    for (int k = 0; k < 256; ++k) EXPECT_EQ(r->table[k], c->table[own.table[k]]);
    // Although the entries are merged, the table records the channel's own parameters.
    EXPECT_EQ(r->params, red);

    // Fills the same map again: the four earlier tables must go. Without an active composite, an
    // identity entry has nothing to apply and gets no table.
    Create<uint8_t>(tables, {{ChannelNone, {}}, {Red, red}, {Green, {}}}, false);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_TRUE(tables.count(Red));

    const ChannelSet rgb = ChannelSet::standardChannels(ColorSpaceRGB, false);
    // With an active composite, normalizing adds identity entries for the missing Green and Blue,
    // giving four in all. Without one, below, identity entries are dropped because they would
    // change nothing.
    LevelsParams p{{ChannelNone, comp}, {Red, {}}};
    NormalizeLevelsParams(rgb, p);
    EXPECT_EQ(p.size(), 4u);
    p = {{ChannelNone, {}}, {Red, {}}, {Green, red}};
    NormalizeLevelsParams(rgb, p);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(p.count(Green));
    // With no channels to work on, the map is left alone: even its identity entry stays.
    p = {{ChannelNone, {}}};
    NormalizeLevelsParams(ChannelSet(), p);
    EXPECT_EQ(p.size(), 1u);
}

// One BufferMgr serves every render in this test, so each Apply finds the tables the previous one
// left behind and must notice when they were built for another sample type or colour sense.
TEST(LevelsCache, KeyedBySampleTypeAndColourSenseAndReusedWhenCurrent)
{
    Adjustment_Levels adj;
    adj.params = {{Red, {0.2f, 0.8f, 1.3f, 0.0f, 1.0f}}};
    BufferMgr buffers;
    const ChannelSet rgb = ChannelSet::standardChannels(ColorSpaceRGB, false);
    // 8-bit first, then 16-bit through the same node: the 16-bit render must build 16-bit
    // tables, not read the 256-entry ones at 16-bit positions.
    PixelPlane p8(rgb, TypeUInt8, SizeT<int>(70, 3));
    adj.Apply(p8, p8, ChannelsDirty(rgb, tRegion<int>(p8.bounds())), 0, nullptr, buffers);
    PixelPlane p16(rgb, TypeUInt16, SizeT<int>(70, 3));
    std::vector<double> ramp(70 * 3);
    // The largest value is 209 * 311 = 64999, below 65536, so this is a rising ramp without a
    // wrap, spread over nearly the whole 16-bit range.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = double(i * 311 % 65536);
    writeAll(p16, Red, ramp);
    adj.Apply(p16, p16, ChannelsDirty(rgb, tRegion<int>(p16.bounds())), 0, nullptr, buffers);
    const std::vector<double> t = refLevelsTable(adj.params[Red], false, TypeUInt16);
    const std::vector<double> got = readAll(p16, Red);
    for (size_t i = 0; i < ramp.size(); ++i) ASSERT_NEAR(got[i], refLevelsLookup(t, ramp[i], TypeUInt16), 1.0) << ramp[i];

    // The same parameters on a CMYK plane act on 1 - sample: the RGB tables are not reused.
    const ChannelSet cmyk = ChannelSet::standardChannels(ColorSpaceCMYK, false);
    adj.params = {{Cyan, {0.2f, 1.0f, 1.0f, 0.0f, 1.0f}}};
    PixelPlane c8(cmyk, TypeUInt8, SizeT<int>(256, 1));
    std::vector<double> all(256);
    for (int k = 0; k < 256; ++k) all[size_t(k)] = k;
    writeAll(c8, Cyan, all);
    adj.Apply(c8, c8, ChannelsDirty(cmyk, tRegion<int>(c8.bounds())), 0, nullptr, buffers);
    const std::vector<double> cy = readAll(c8, Cyan);
    // The same settings as the CMYK case in WorkedValues, now through a whole render. RGB tables
    // would give other codes: there the dark level clips the low end instead of the high one.
    EXPECT_EQ(cy[100], 125);
    EXPECT_EQ(cy[0], 0);
    EXPECT_EQ(cy[210], 255);

    // Unchanged parameters reuse the tables; a changed composite rebuilds them.
    Nemro::SmartPtr<Adjustment_Levels::sPrecalcParams> cached = buffers.Get<Adjustment_Levels::sPrecalcParams>("Levels");
    // The address of the table, not its contents, shows whether the next Apply keeps or replaces
    // it.
    const LevelsLUT_Base* before = cached->tables.at(Cyan).get();
    adj.Apply(c8, c8, ChannelsDirty(cmyk, tRegion<int>(c8.bounds())), 0, nullptr, buffers);
    EXPECT_EQ(cached->tables.at(Cyan).get(), before);
    // The cache now holds 8-bit CMYK tables. A change of either the sample type or the colour
    // sense alone must make them stale.
    EXPECT_TRUE(adj.IsStale(*cached, TypeUInt16, true));
    EXPECT_TRUE(adj.IsStale(*cached, TypeUInt8, false));
    EXPECT_FALSE(adj.IsStale(*cached, TypeUInt8, true));
}

TEST(LevelsAdjustment, EqualityCountsEntriesAndEmptyMapsCopy)
{
    Adjustment_Levels a, b;
    a.params = {{Red, {0.1f, 1.0f, 1.0f, 0.0f, 1.0f}}};
    b.params = a.params;
    EXPECT_TRUE(a.IsEqualParameters(&b));
    // The added entry is an identity, yet the sets now differ, because entries are counted
    // whatever they do. The difference of 5e-7 further down is within the tolerance and still
    // counts as equal.
    b.params[Green] = LevelsParam();
    EXPECT_FALSE(a.IsEqualParameters(&b));
    b.params = {{Red, {0.1f + 5e-7f, 1.0f, 1.0f, 0.0f, 1.0f}}};
    EXPECT_TRUE(a.IsEqualParameters(&b));

    const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, true);
    PixelPlane src(set, TypeUInt8, SizeT<int>(65, 2)), dst(set, TypeUInt8, SizeT<int>(65, 2));
    std::vector<double> v(130);
    for (size_t i = 0; i < v.size(); ++i) v[i] = double(i);
    for (Channel c : set) writeAll(src, c, v);
    Adjustment_Levels empty;
    BufferMgr buffers;
    // With nothing to adjust, the destination must still receive the source, Alpha included;
    // otherwise it would keep its old contents.
    empty.Apply(src, dst, ChannelsDirty(set, tRegion<int>(src.bounds())), 0, nullptr, buffers);
    for (Channel c : set) EXPECT_EQ(readAll(dst, c), v) << c;
}

// ---------------------------------------------------------------------------------------------
// Curves

// SciPy's natural cubic spline through the points at the inputs k / M, k = 0 .. M, clamped to
// 0..1; empty when SciPy cannot run.
std::vector<double> scipySpline(const std::vector<PointT<float>>& pts, int M)
{
    // 17 significant digits carry a double through text unchanged, so SciPy works on exactly the
    // float coordinates the tables use.
    QString xs, ys;
    for (const PointT<float>& p : pts) {
        xs += QString::number(double(p.x), 'g', 17) + ",";
        ys += QString::number(double(p.y), 'g', 17) + ",";
    }
    // Inputs outside the first and last point are filtered out, because CubicSpline would
    // extrapolate there while the curve tables stay flat. The script prints the remaining inputs
    // on one line and their values on the next.
    const QString script = QStringLiteral(
                               "import numpy as np\n"
                               "from scipy.interpolate import CubicSpline\n"
                               "x=np.array([%1]);y=np.array([%2])\n"
                               "s=CubicSpline(x,y,bc_type='natural')\n"
                               "t=np.arange(%3+1)/%3\n"
                               "t=t[(t>=x[0])&(t<=x[-1])]\n"
                               "print(' '.join(repr(float(v)) for v in t))\n"
                               "print(' '.join(repr(float(v)) for v in np.clip(s(t),0,1)))\n")
                               .arg(xs, ys)
                               .arg(M);
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    // A missing interpreter, a timeout after 60 seconds or a script error all end as an empty
    // result, which the caller reports as a failed test.
    if (!py.waitForFinished(60000) || py.exitCode() != 0) return {};
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split('\n');
    if (lines.size() < 2) return {};
    const QStringList ts = lines[0].split(' ', Qt::SkipEmptyParts), vs = lines[1].split(' ', Qt::SkipEmptyParts);
    // NaN marks the inputs SciPy gave no value for. Callers recognise them with x == x, which is
    // false only for NaN.
    std::vector<double> out(size_t(M + 1), std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i < ts.size() && i < vs.size(); ++i) {
        // The index is recovered by rounding: k / M times M can come out just below k, and
        // truncating would then store the value one place too low.
        const int k = int(std::lround(ts[i].toDouble() * M));
        out[size_t(k)] = vs[i].toDouble();
    }
    return out;
}

// In each set x rises strictly, which CubicSpline requires. The fourth starts at 0.1 and ends at
// 0.8, so part of its table lies outside the spline; several others have close, jumping points
// that push the spline beyond 0..1.
std::vector<std::vector<PointT<float>>> splineCases()
{
    return {
        {{0.0f, 0.0f}, {0.5f, 0.7f}, {1.0f, 1.0f}},
        {{0.0f, 0.0f}, {0.25f, 0.4f}, {0.5f, 0.45f}, {0.75f, 0.9f}, {1.0f, 1.0f}},
        {{0.0f, 0.1f}, {0.1f, 0.5f}, {0.15f, 0.2f}, {0.6f, 0.65f}, {0.62f, 0.3f}, {0.9f, 0.95f}, {1.0f, 0.8f}},
        {{0.1f, 0.9f}, {0.3f, 0.2f}, {0.55f, 0.6f}, {0.8f, 0.05f}},
        {{0.0f, 0.0f}, {0.05f, 0.3f}, {0.1f, 0.1f}, {0.15f, 0.5f}, {0.2f, 0.2f}, {0.4f, 0.7f}, {1.0f, 1.0f}},
    };
}

TEST(CurvesSpline, TablesAndEditorFollowScipyNaturalCubicSpline)
{
    for (const auto& pts : splineCases()) {
        SCOPED_TRACE(testing::Message() << pts.size() << " points, first x " << pts[0].x);
        // Float and 16-bit spline tables have 4096 entries, entry k at x = k / 4095, so the
        // reference is taken on that grid. The 8-bit table and the editor use other grids and get
        // references of their own.
        const std::vector<double> ref = scipySpline(pts, 4095);
        ASSERT_FALSE(ref.empty()) << "python3 with numpy and scipy is needed (scripts/deps.sh)";
        CurvesParam p;
        p.points = pts;
        CurvesLUT<float> f(p);
        CurvesLUT<uint16_t> w(p);
        ASSERT_EQ(f.table.size(), 4096u);
        int compared = 0;
        for (int k = 0; k < 4096; ++k) {
            if (!(ref[size_t(k)] == ref[size_t(k)])) continue;
            ++compared;
            ASSERT_NEAR(f.table[size_t(k)], ref[size_t(k)], 2e-5) << k;
            // The float tolerance of 2e-5 is about 1.3 codes of 65535; with rounding on both
            // sides, two codes are allowed here.
            ASSERT_NEAR(w.table[size_t(k)], rnd(ref[size_t(k)] * 65535), 2.0) << k;
        }
        // Guards against a hollow pass: if nearly all reference values were NaN, the loop would
        // skip them and compare nothing.
        EXPECT_GT(compared, 100);
        const std::vector<double> ref8 = scipySpline(pts, 255);
        CurvesLUT<uint8_t> b(p);
        for (int k = 0; k < 256; ++k)
            if (ref8[size_t(k)] == ref8[size_t(k)]) {
                ASSERT_NEAR(b.table[size_t(k)], rnd(ref8[size_t(k)] * 255), 1.0) << k;
            }
        // The editor's drawing: the same spline on a 300 x 300 grid.
        const std::vector<double> refW = scipySpline(pts, 299);
        std::vector<int> out;
        Nemro::GUI::SplineFunc(pts, out, 300, 300);
        ASSERT_EQ(out.size(), 300u);
        // Columns closer to a spline end than 0.004, a little over one column of 299, are left
        // out, as are the first and last columns.
        for (int k = 1; k < 299; ++k)
            if (refW[size_t(k)] == refW[size_t(k)] && k / 299.0 > pts.front().x + 0.004 && k / 299.0 < pts.back().x - 0.004) {
                // Heights are scaled by 300 but the last row is 299, so a curve value of 1 is
                // capped there.
                ASSERT_NEAR(out[size_t(k)], std::min(rnd(refW[size_t(k)] * 300), 299.0), 1.0) << k;
            }
    }
}

TEST(CurvesSpline, WorkedTablesAndEnds)
{
    CurvesParam p;
    // Two points on the diagonal are the identity, and for that no table is built at all: an empty
    // table means the curve has nothing to do.
    p.points = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    EXPECT_TRUE(p.IsIdentity());
    EXPECT_TRUE(CurvesLUT<uint8_t>(p).table.empty());
    p.points = {{0.0f, 0.2f}, {1.0f, 0.8f}};
    CurvesLUT<uint8_t> ramp(p);
    ASSERT_EQ(ramp.table.size(), 256u);
    EXPECT_EQ(ramp.table[0], 51);
    EXPECT_EQ(ramp.table[255], 204);
    for (int k = 1; k < 256; ++k) EXPECT_GE(ramp.table[size_t(k)], ramp.table[size_t(k - 1)]);

    // The points cover only 0.25 to 0.75; outside them the table repeats the nearest end point.
    // Codes up to 62 (0.243) and from 192 (0.753) lie there. 0.3 * 255 is 76.5, on a rounding
    // edge, so the expected codes are computed in float, not written as literals.
    p.points = {{0.25f, 0.3f}, {0.5f, 0.6f}, {0.75f, 0.7f}};
    CurvesLUT<uint8_t> flat(p);
    for (int k = 0; k <= 62; ++k) EXPECT_EQ(flat.table[size_t(k)], uint8_t(0.3f * 255.0f + 0.5f)) << k;
    for (int k = 192; k <= 255; ++k) EXPECT_EQ(flat.table[size_t(k)], uint8_t(0.7f * 255.0f + 0.5f)) << k;

    // The identity test looks at the points, not the shape of the curve: a third point on the
    // diagonal makes it a real curve, whose table still maps each code to itself.
    p.points = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
    EXPECT_FALSE(p.IsIdentity());
    CurvesLUT<uint8_t> diag(p);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(diag.table[size_t(k)], k);

    // Overshoot is clamped.
    p.points = {{0.0f, 0.0f}, {0.1f, 1.0f}, {0.2f, 0.0f}, {1.0f, 1.0f}};
    CurvesLUT<uint16_t> over(p);
    for (uint16_t v : over.table) ASSERT_LE(v, 65535);
    CurvesLUT<float> overF(p);
    for (float v : overF.table) ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
    // Samples outside 0..1 take the nearest end of the table, and NaN takes the first entry, as in
    // the levels lookup.
    EXPECT_EQ(overF.Lookup(2.0f), overF.table.back());
    EXPECT_EQ(overF.Lookup(-3.0f), overF.table.front());
    EXPECT_EQ(overF.Lookup(std::numeric_limits<float>::quiet_NaN()), overF.table.front());
}

TEST(CurvesSpline, InvalidPointsAreValidatedNotDividedByZero)
{
    // Equal x, x outside 0..1 and unsorted points: no NaN, no write outside the table.
    CurvesParam p;
    p.points = {{0.5f, 0.2f}, {0.5f, 0.9f}, {0.0f, 0.0f}, {1.7f, 1.0f}, {-0.5f, 0.3f}, {0.75f, 2.0f}};
    CurvesLUT<float> f(p);
    ASSERT_EQ(f.table.size(), 4096u);
    for (float v : f.table) ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    CurvesLUT<uint8_t> b(p);
    ASSERT_EQ(b.table.size(), 256u);
    // The valid form: (0, 0.3) first of the two at x 0 after clamping, (0.5, 0.2), (0.75, 1), (1, 1).
    const std::vector<PointT<float>> v = Nemro::GUI::ValidSplinePoints(p.points);
    // Six points become four: x and y are limited to 0..1, the points are sorted, and of two with
    // equal x the earlier in the list stays. So (0, 0) stays before (-0.5, 0.3), which moves to x
    // = 0, and (0.5, 0.2) before (0.5, 0.9).
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], PointT<float>(0.0f, 0.0f));
    EXPECT_EQ(v[1], PointT<float>(0.5f, 0.2f));
    EXPECT_EQ(v[2], PointT<float>(0.75f, 1.0f));
    EXPECT_EQ(v[3], PointT<float>(1.0f, 1.0f));
    std::vector<int> out;
    Nemro::GUI::SplineFunc(p.points, out, 256, 256);
    for (int y : out) ASSERT_TRUE(y >= 0 && y <= 255);
    // The point with a NaN x is dropped and the equal pair becomes one, so a single point remains.
    // It gives a constant curve: 0.3 * 65535 = 19660.5, rounded to 19661.
    p.points = {{std::numeric_limits<float>::quiet_NaN(), 0.5f}, {0.3f, 0.3f}, {0.3f, 0.3f}};
    CurvesLUT<uint16_t> single(p);
    for (uint16_t s : single.table) ASSERT_EQ(s, 19661);
}

TEST(CurvesTables, FreeHandCurvesAndLongOnes)
{
    CurvesParam p;
    p.splineMode = false;
    for (int k = 0; k < 300; ++k) p.curve.push_back(float(k) / 299.0f);
    CurvesLUT<uint8_t> b(p);
    // A free-hand table keeps the curve's own length, so an 8-bit lookup cannot use the sample as
    // an index. With 300 entries, sample 128 reads entry 299 * 128 / 255 = 150, rounded down.
    ASSERT_EQ(b.table.size(), 300u);
    EXPECT_EQ(b.Lookup(255), b.table[299]);
    EXPECT_EQ(b.Lookup(128), b.table[size_t(299 * 128 / 255)]);
    p.curve.resize(100);
    CurvesLUT<uint8_t> b100(p);
    EXPECT_EQ(b100.Lookup(128), b100.table[size_t(99 * 128 / 255)]);  // S = 1: no interpolation
    // Beyond 32768 samples the 16-bit lookup has no fraction steps: the nearest lower entry,
    // never a division by zero or a read past the table.
    p.curve.assign(40000, 0.0f);
    for (size_t k = 0; k < p.curve.size(); ++k) p.curve[k] = float(k) / 39999.0f;
    CurvesLUT<uint16_t> w(p);
    ASSERT_EQ(w.table.size(), 40000u);
    EXPECT_EQ(w.Lookup(65535), w.table.back());
    EXPECT_EQ(w.Lookup(0), w.table.front());
    EXPECT_EQ(w.Lookup(32768), w.table[size_t(uint64_t(39999) * 32768 / 65535)]);
    // 4096 entries read with 8 fraction steps.
    p.curve.assign(4096, 0.0f);
    // A saw-tooth from 0 to 1 that drops back every seven entries, so the steps between neighbours
    // are large and some of them fall.
    for (size_t k = 0; k < p.curve.size(); ++k) p.curve[k] = float(k % 7) / 6.0f;
    CurvesLUT<uint16_t> w4(p);
    for (int s : {0, 1, 15, 16, 17, 32768, 65534, 65535}) {
        // Sample 15 gives P = 7, seven eighths of the way from entry 0 to entry 1; sample 17 gives
        // P = 8, exactly entry 1. Sample 65535 gives 32760, entry 4095 with f = 0, so entry 4096
        // is not read.
        const uint64_t P = uint64_t(4095) * uint64_t(s) * 8 / 65535;
        const size_t i = size_t(P / 8), f = size_t(P % 8);
        const double want = f == 0 ? w4.table[i] : w4.table[i] + rnd((double(w4.table[i + 1]) - w4.table[i]) * f / 8.0);
        EXPECT_EQ(w4.Lookup(uint16_t(s)), want) << s;
    }
}

// The lookup rule of a curve table in double precision.
double refCurvesLookup(const std::vector<double>& t, double s, int type)
{
    const size_t L = t.size();
    if (type == TypeFloat) {
        // The product is formed in float on purpose: its rounding decides both the entry and the
        // fraction, and a double product could pick another entry near a boundary.
        const double f = double(float(L - 1) * float(s));
        if (!(f > 0)) return t[0];
        const size_t i = size_t(f);
        if (i >= L - 1) return t[L - 1];
        return double(float(t[i]) + float(t[i + 1] - t[i]) * float(f - double(i)));
    }
    const double MAX = maxOf(type);
    if (type == TypeUInt8 && L == 256) return t[size_t(s)];
    // S is the number of fraction steps between two entries, and it shrinks as the table grows:
    // 4096 entries give 65536 / 8192 = 8 steps for 16-bit samples, while 300 entries give 0 for
    // 8-bit ones. At 0 the lookup takes the nearest lower entry, which also avoids dividing by S
    // below.
    const uint64_t S = uint64_t(type == TypeUInt8 ? 256 : 65536) / (2 * L);
    if (S == 0) return t[size_t(double(L - 1) * s / MAX)];
    const uint64_t p = uint64_t((L - 1) * uint64_t(s) * S / uint64_t(MAX));
    const size_t i = size_t(p / S), f = size_t(p % S);
    // As with levels, the last sample lands on the last entry with f = 0 and must return here,
    // before entry i + 1 is read.
    if (f == 0) return t[i];
    return t[i] + rnd((t[i + 1] - t[i]) * double(f) / double(S));
}

TEST(CurvesAdjustment, CompositeAfterChannelForEveryType)
{
    CurvesParam comp, red;
    comp.points = {{0.0f, 0.1f}, {0.4f, 0.55f}, {1.0f, 0.9f}};
    red.points = {{0.0f, 0.0f}, {0.3f, 0.6f}, {0.7f, 0.8f}, {1.0f, 1.0f}};
    Random rng(612);
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
        for (int size : {1, 63, 64, 65}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " size " << size);
            const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, true);
            PixelPlane plane(set, type, SizeT<int>(size, size));
            std::map<Channel, std::vector<double>> in;
            for (Channel c : set) {
                std::vector<double> v(size_t(size) * size);
                for (double& x : v) x = type == TypeFloat ? double(float(rng.uniformReal(0, 1))) : rng.uniform(0, int(maxOf(type)));
                writeAll(plane, c, v);
                in[c] = readAll(plane, c);
            }
            Adjustment_Curves adj;
            // Covers the three cases in one render: Red has a curve of its own and the composite,
            // Green only the composite through its identity entry, and Blue has no entry and must
            // stay unchanged, like Alpha.
            adj.params = {{ChannelNone, comp}, {Red, red}, {Green, {}}};
            BufferMgr buffers;
            adj.Apply(plane, plane, ChannelsDirty(set, tRegion<int>(plane.bounds())), 0, nullptr, buffers);
            // A generic lambda whose argument only carries the sample type; its value is not used.
            auto check = [&](auto sample) {
                using T = decltype(sample);
                const CurvesLUT<T> c(comp), r(red);
                const std::vector<double> ct(c.table.begin(), c.table.end());
                // The red table: each entry of its own curve through the composite.
                std::vector<double> rt;
                // The composite is applied to the table entries, not to each finished sample. With
                // interpolation the two orders can differ by a code, and the exact comparison
                // below would show it.
                for (T e : r.table) rt.push_back(refCurvesLookup(ct, double(e), type));
                for (Channel ch : {Red, Green, Blue, Alpha}) {
                    const std::vector<double> got = readAll(plane, ch);
                    for (size_t i = 0; i < got.size(); ++i) {
                        double want = in[ch][i];
                        if (ch == Red) want = refCurvesLookup(rt, in[ch][i], type);
                        else if (ch == Green) want = refCurvesLookup(ct, in[ch][i], type);
                        // Integer samples must match exactly. That is possible because the
                        // reference starts from the entries of CurvesLUT itself, so this test
                        // covers merging and lookup; the entries are checked against SciPy in the
                        // spline test.
                        ASSERT_NEAR(got[i], want, type == TypeFloat ? 1e-6 : 0.0)
                            << "channel " << ch << " sample " << in[ch][i];
                    }
                }
            };
            if (type == TypeUInt8) check(uint8_t());
            else if (type == TypeUInt16) check(uint16_t());
            else check(float());
        }
}

TEST(CurvesAdjustment, StaleTestNormalFormAndTypeKey)
{
    CurvesParam c;
    c.points = {{0.0f, 0.2f}, {1.0f, 1.0f}};
    Adjustment_Curves adj;
    adj.params = {{ChannelNone, c}, {Red, {}}, {Green, {}}, {Blue, {}}};
    Adjustment_Curves::sPrecalcParams cached;
    // The cache is filled by hand, tables and type together, because IsStale looks at both.
    Create<uint8_t>(cached.tables, adj.params);
    cached.type = TypeUInt8;
    EXPECT_FALSE(adj.IsStale(cached, TypeUInt8));
    EXPECT_TRUE(adj.IsStale(cached, TypeFloat));
    adj.params[ChannelNone].points[0].y = 0.3f;
    EXPECT_TRUE(adj.IsStale(cached, TypeUInt8));

    CurvesParams p{{ChannelNone, {}}, {Red, {}}, {Green, c}};
    NormalizeCurvesParams(ChannelSet::standardChannels(ColorSpaceRGB, false), p);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(p.count(Green));
    CurvesParam free;
    // A free-hand curve without any samples is an identity.
    free.splineMode = false;
    EXPECT_TRUE(free.IsIdentity());
    CurvesParam a = c, b = c;
    // The added sample list has no effect in spline mode, but the parameters must still compare as
    // different.
    b.curve = {0.5f};
    EXPECT_FALSE(a == b);  // both lists are compared in either mode
}

TEST(TableKernels, WideSixteenBitAreasGiveTheLookupsBits)
{
    // At least 65536 samples: the kernel reads precomputed results of every 16-bit value; they
    // must be the table's own lookups, bit for bit, for levels and curves alike.
    const ChannelSet rgb = ChannelSet::standardChannels(ColorSpaceRGB, false);
    // 300 * 260 is 78000 samples, enough to pass the 65536 limit.
    PixelPlane plane(rgb, TypeUInt16, SizeT<int>(300, 260));
    std::vector<double> v(size_t(300) * 260);
    // 7919 is odd and so shares no factor with 65536: the first 65536 samples take every 16-bit
    // value exactly once, in scattered order.
    for (size_t i = 0; i < v.size(); ++i) v[i] = double((i * 7919u) % 65536u);
    for (Channel c : rgb) writeAll(plane, c, v);
    Adjustment_Levels levels;
    levels.params = {{ChannelNone, {0.1f, 0.9f, 1.4f, 0.05f, 0.95f}}, {Red, {0.2f, 1.0f, 0.7f, 0.0f, 1.0f}}, {Green, {}},
                     {Blue, {}}};
    Adjustment_Curves curves;
    CurvesParam c;
    c.points = {{0.0f, 0.1f}, {0.3f, 0.5f}, {1.0f, 0.9f}};
    curves.params = {{Green, c}};
    PixelPlane a = plane, b = plane;
    BufferMgr buffers;
    levels.Apply(a, a, ChannelsDirty(rgb, tRegion<int>(a.bounds())), 0, nullptr, buffers);
    curves.Apply(b, b, ChannelsDirty(rgb, tRegion<int>(b.bounds())), 0, nullptr, buffers);
    LevelsTables lt;
    // Builds the same tables directly, outside the render. Their one-sample Lookup is the
    // reference for the wide kernel, and no tolerance is allowed.
    Create<uint16_t>(lt, levels.params, false);
    CurvesLUT<uint16_t> ct(c);
    for (Channel ch : rgb) {
        const auto* t = static_cast<const LevelsLUT<uint16_t>*>(lt.at(ch).get());
        const std::vector<double> got = readAll(a, ch);
        for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(got[i], t->Lookup(uint16_t(v[i]))) << ch << " " << v[i];
    }
    const std::vector<double> g = readAll(b, Green);
    for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(g[i], ct.Lookup(uint16_t(v[i]))) << v[i];
    // Red has no entry in the curve parameters, so it must come through unchanged.
    EXPECT_EQ(readAll(b, Red), v);
}

// ---------------------------------------------------------------------------------------------
// Automatic levels

HistogramData::Statistic stat(Channel id, std::vector<int32_t> bins)
{
    HistogramData::Statistic s;
    s.id = id;
    s.bins = std::move(bins);
    return s;
}

TEST(AutoLevels, FullRangeWithoutClipIsUnchangedAndWorkedValues)
{
    const ChannelSet rgb = ChannelSet::standardChannels(ColorSpaceRGB, false);
    std::vector<HistogramData::Statistic> stats;
    // Every bin holds samples, so without clipping the range found is 0 to 255, which is the
    // identity.
    for (Channel c : {Red, Green, Blue}) stats.push_back(stat(c, std::vector<int32_t>(256, 40)));
    for (int alg : {1, 2}) {
        AutoLevelsParam a;
        a.algorithm = alg;
        a.shadowsClip = a.highlightsClip = 0.0f;
        LevelsParams levels;
        a.ToParams(rgb, stats, levels);
        for (Channel c : {Red, Green, Blue}) EXPECT_TRUE(levels[c].IsIdentity()) << alg << " " << c;
        // The tables of such levels leave every sample as it was.
        Adjustment_Levels adj;
        adj.params = levels;
        PixelPlane p(rgb, TypeUInt8, SizeT<int>(256, 1));
        std::vector<double> v(256);
        for (int k = 0; k < 256; ++k) v[size_t(k)] = k;
        for (Channel c : rgb) writeAll(p, c, v);
        BufferMgr buffers;
        adj.Apply(p, p, ChannelsDirty(rgb, tRegion<int>(p.bounds())), 0, nullptr, buffers);
        for (Channel c : rgb) EXPECT_EQ(readAll(p, c), v);
    }
    // 10,000 samples in the bins 10 to 200, default clips: thresholds of 10 at each end.
    std::vector<int32_t> bins(256, 0);
    bins[10] = 20;
    bins[200] = 20;
    for (int k = 11; k < 200; ++k) bins[size_t(k)] = 0;
    // The remaining 9960 samples fill bins 11 to 176 with 60 each. The end bins hold 20 samples,
    // more than the threshold of 10, so the search stops right at 10 and at 200.
    int rest = 10000 - 40;
    for (int k = 11; k < 200 && rest > 0; ++k) {
        const int take = std::min(rest, 60);
        bins[size_t(k)] = take;
        rest -= take;
    }
    stats = {stat(Red, bins), stat(Green, bins), stat(Blue, bins)};
    AutoLevelsParam a;
    a.algorithm = 2;
    // A composite entry is put in beforehand to show that ToParams writes the channels' entries
    // and leaves others alone.
    LevelsParams levels{{ChannelNone, {0.1f, 1.0f, 1.0f, 0.0f, 1.0f}}};
    a.ToParams(rgb, stats, levels);
    EXPECT_FLOAT_EQ(levels[Red].SrcDark, 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(levels[Red].SrcLight, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(levels[ChannelNone].SrcDark, 0.1f);  // other entries stay
}

TEST(AutoLevels, MonochromaticWeightsCmykSwapsClipsLabStretchesLOnlyAndClipsAreLimited)
{
    // Two bins of 500 samples each. At 0.1 % the threshold is a single sample, so the ends found
    // are the two spikes themselves.
    auto spike = [](int lo, int hi) {
        std::vector<int32_t> b(256, 0);
        b[size_t(lo)] = 500;
        b[size_t(hi)] = 500;
        return b;
    };
    const ChannelSet rgb = ChannelSet::standardChannels(ColorSpaceRGB, false);
    std::vector<HistogramData::Statistic> stats{stat(Red, spike(51, 204)), stat(Green, spike(0, 255)),
                                                stat(Blue, spike(102, 153))};
    AutoLevelsParam a;  // monochromatic, 0.1 %: one sample of the 1,000 clipped at each end
    LevelsParams levels;
    a.ToParams(rgb, stats, levels);
    // The channels' ends are weighted 0.3, 0.59 and 0.11: dark is 0.06 + 0 + 0.044 = 0.104 and
    // light is 0.24 + 0.59 + 0.066 = 0.896. All three channels receive this one range, unlike the
    // separate ranges of the other cases.
    const float dark = 0.3f * 0.2f + 0.59f * 0.0f + 0.11f * 0.4f, light = 0.3f * 0.8f + 0.59f * 1.0f + 0.11f * 0.6f;
    for (Channel c : {Red, Green, Blue}) {
        EXPECT_NEAR(levels[c].SrcDark, dark, 1e-6) << c;
        EXPECT_NEAR(levels[c].SrcLight, light, 1e-6) << c;
    }

    // CMYK: the dark end of an ink channel is clipped by the highlights percentage; Black stays.
    const ChannelSet cmyk = ChannelSet::standardChannels(ColorSpaceCMYK, false);
    std::vector<int32_t> b(256, 0);
    for (int k = 0; k < 256; ++k) b[size_t(k)] = 100;  // 25,600 samples: 1 % is 256 = 2.56 bins
    stats = {stat(Cyan, b), stat(Magenta, b), stat(Yellow, b), stat(Black, b)};
    a.algorithm = 2;
    a.shadowsClip = 0.0f;
    a.highlightsClip = 1.0f;
    levels = {{Black, {0.3f, 1.0f, 1.0f, 0.0f, 1.0f}}};
    a.ToParams(cmyk, stats, levels);
    // Bins 0 and 1 hold 200 samples, below the 256 to be clipped, and bin 2 takes the sum to 300,
    // so the dark end is 2. The shadows clip of 0 leaves the light end at 1, which shows that the
    // two percentages change places for ink.
    EXPECT_FLOAT_EQ(levels[Cyan].SrcDark, 2.0f / 255.0f);
    EXPECT_FLOAT_EQ(levels[Cyan].SrcLight, 1.0f);
    EXPECT_FLOAT_EQ(levels[Black].SrcDark, 0.3f);

    // Clips above 9.99 % (from edited settings) are limited: the searches end inside.
    a.shadowsClip = a.highlightsClip = 500.0f;
    levels.clear();
    a.ToParams(rgb, {stat(Red, b), stat(Green, b), stat(Blue, b)}, levels);
    // 9.99 % of 25600 samples is 2557. Twenty-five bins hold 2500 and the next passes the limit,
    // so the dark end is bin 25 and, counted from the top, the light end is 255 - 25 = 230.
    EXPECT_NEAR(levels[Red].SrcDark, 25.0f / 255.0f, 1e-6);
    EXPECT_NEAR(levels[Red].SrcLight, 230.0f / 255.0f, 1e-6);
    EXPECT_EQ(AutoLevelsParam::ClampClip(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_FLOAT_EQ(AutoLevelsParam::ClampClip(12.0f), 9.99f);

    const ChannelSet lab = ChannelSet::standardChannels(ColorSpaceLab, false);
    a = AutoLevelsParam();
    levels.clear();
    // All three channels get the same spikes, so the different results come from the channel
    // alone: L takes the new range while the other two keep the full one.
    a.ToParams(lab, {stat(L, spike(51, 204)), stat(A, spike(51, 204)), stat(B, spike(51, 204))}, levels);
    EXPECT_NEAR(levels[L].SrcDark, 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(levels[A].SrcDark, 0.0f);
    EXPECT_FLOAT_EQ(levels[B].SrcLight, 1.0f);
    // An empty histogram gives the full range.
    levels.clear();
    a.ToParams(ChannelSet::standardChannels(ColorSpaceGray, false), {stat(Gray, std::vector<int32_t>(256, 0))}, levels);
    EXPECT_TRUE(levels[Gray].IsIdentity());
}

}  // namespace LevelsCurvesTestLocal
