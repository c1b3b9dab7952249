// Lookup-table tags: tables made by lcms2 read and evaluated like lcms2 evaluates them, our
// tables written so lcms2 evaluates them the same, and the reader's decisions and refusals.
#include <cmath>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "IccTestSupport.h"
#include "MessageCapture.h"
#include "cmm/LUT.h"
#include "cmm/LutTags.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

// A smooth, clearly non-linear device function for grid nodes.
int Sampler(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const int outputs = *static_cast<int*>(cargo);
    for (int o = 0; o < outputs; ++o) {
        double v = 0.1 + 0.05 * o;
        // Exponents differ by input and weights by output, so channels in the wrong order give
        // different numbers. The sum peaks at 0.95, for output 2 with four full inputs (0.2 + 0.21
        // + 0.15 + 0.18 + 0.21), so the clamp never creates a flat area that could hide errors.
        for (int i = 0; i < 4; ++i) v += (0.15 + 0.03 * ((i + o) % 3)) * std::pow(in[i] / 65535.0, 1.0 + 0.2 * i);
        out[o] = cmsUInt16Number(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
    }
    return 1;
}

// Tabulated curves of 256 entries (lut8 holds no other) or parametric gamma curves.
cmsToneCurve* Gamma(double g, bool tabulated)
{
    // Either way the curve belongs to the caller, who has to free it.
    if (!tabulated) return cmsBuildGamma(nullptr, g);
    cmsUInt16Number t[256];
    for (int j = 0; j < 256; ++j) t[j] = cmsUInt16Number(std::lround(65535.0 * std::pow(j / 255.0, g)));
    return cmsBuildTabulatedToneCurve16(nullptr, 256, t);
}

// Builds the stages in the order matrix, input curves, grid, output curves. The matrix is 3x3, so
// withMatrix needs three inputs. The caller frees the returned pipeline.
cmsPipeline* MakePipeline(int inputs, int outputs, int points, bool withMatrix, bool tabulated = false)
{
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, cmsUInt32Number(inputs), cmsUInt32Number(outputs));
    if (withMatrix) {
        // The rows each sum to 1, and there are no negative entries, so the matrix never leaves
        // the valid range and no clipping is involved in the comparison.
        const cmsFloat64Number m[9] = {0.9, 0.05, 0.05, 0.1, 0.8, 0.1, 0.02, 0.08, 0.9};
        cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, m, nullptr));
    }
    std::vector<cmsToneCurve*> in(static_cast<size_t>(inputs)), out(static_cast<size_t>(outputs));
    for (auto& c : in) c = Gamma(1.8, tabulated);
    for (auto& c : out) c = Gamma(0.8, tabulated);
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(inputs), in.data()));
    // The null table makes lcms2 allocate an empty grid, which the sampling call below fills. That
    // has to happen before the stage goes into the pipeline, which then owns it.
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(points), cmsUInt32Number(inputs),
                                            cmsUInt32Number(outputs), nullptr);
    int cargo = outputs;
    cmsStageSampleCLut16bit(grid, Sampler, &cargo, 0);
    cmsPipelineInsertStage(lut, cmsAT_END, grid);
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(outputs), out.data()));
    // lcms2 duplicated the curves when it made the stages, so these originals can be freed while
    // the pipeline lives on.
    for (auto* c : in) cmsFreeToneCurve(c);
    for (auto* c : out) cmsFreeToneCurve(c);
    return lut;
}

// One kind of table to test. The version and eightBit together decide what lcms2 writes: below
// version 4 a lut16 or, with eightBit, a lut8, and from version 4 on the lutAtoB and lutBtoA
// types.
struct Fixture {
    const char* name;
    double version;
    bool eightBit;
};

// A CMYK output profile with an XYZ connection space (no Lab re-encoding): A2B0 4->3, B2A0 3->4.
QByteArray MakeLutProfile(const Fixture& f)
{
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, f.version);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigXYZData);
    cmsPipeline* a2b = MakePipeline(4, 3, 5, false, f.eightBit);
    // Just this direction can have the matrix: it has three inputs, where A2B0 has four. It is
    // left out for version 4. Both grids have an odd number of points, which CompareTables relies
    // on for its node check.
    cmsPipeline* b2a = MakePipeline(3, 4, 9, f.version < 4, f.eightBit);
    if (f.eightBit) {
        cmsPipelineSetSaveAs8bitsFlag(a2b, TRUE);
        cmsPipelineSetSaveAs8bitsFlag(b2a, TRUE);
    }
    cmsWriteTag(h, cmsSigAToB0Tag, a2b);
    cmsWriteTag(h, cmsSigBToA0Tag, b2a);
    cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    // cmsWriteTag stores its own copy of a pipeline, so both can be freed before the profile is
    // turned into bytes.
    cmsPipelineFree(a2b);
    cmsPipelineFree(b2a);
    return TakeLcms(h);
}

// Evaluates ours and lcms2's table at every node of a 5-point lattice and at seeded points.
void CompareTables(const cLUT& ours, const cmsPipeline* theirs, int nodeTolerance, int pointTolerance, const std::string& what)
{
    // ASSERT macros return from the function they are in, so this helper has to return void, and
    // its caller runs on after a failure.
    ASSERT_TRUE(ours.IsValid()) << what;
    const int in = ours.inputChannels, out = ours.outputChannels;
    ASSERT_EQ(in, int(cmsPipelineInputChannels(theirs))) << what;
    ASSERT_EQ(out, int(cmsPipelineOutputChannels(theirs))) << what;
    uint16_t a[16] = {}, b[16] = {};
    cmsUInt16Number c[16] = {}, d[16] = {};
    int worst = 0;
    // Returns false at the first output beyond the tolerance, and the loops below then stop, so a
    // broken table gives one readable failure and not hundreds.
    auto check = [&](int tolerance) {
        for (int k = 0; k < in; ++k) c[k] = a[k];
        ours.Eval(a, b);
        cmsPipelineEval16(c, d, theirs);
        for (int k = 0; k < out; ++k) {
            worst = std::max(worst, std::abs(int(b[k]) - int(d[k])));
            if (std::abs(int(b[k]) - int(d[k])) > tolerance) {
                ADD_FAILURE() << what << ": output " << k << " " << b[k] << " vs " << d[k] << " at " << a[0] << "," << a[1]
                              << "," << a[2] << "," << a[3];
                return false;
            }
        }
        return true;
    };
    // Nodes of a 3-point lattice lie on the nodes of any odd grid: both kernels are exact there.
    int total = 1;
    for (int k = 0; k < in; ++k) total *= 3;
    for (int n = 0; n < total; ++n) {
        int r = n;
        // The base-3 digits of n pick 0, 32768 or 65535 for each input. The added 0.5 rounds the
        // middle value up, and 65535.5 is cut back to 65535. In a grid of 5 or 9 points the middle
        // is node 2 or 4.
        for (int k = 0; k < in; ++k) { a[k] = uint16_t((r % 3) * 32767.5 + 0.5); r /= 3; }
        if (!check(nodeTolerance)) return;
    }
    // The fixed seed gives the same points on every run, so a reported mismatch can be repeated.
    std::mt19937 rng(7);
    for (int n = 0; n < 200; ++n) {
        for (int k = 0; k < in; ++k) a[k] = uint16_t(rng() & 0xFFFF);
        if (!check(pointTolerance)) return;
    }
}

class LutAgainstLcms : public ::testing::TestWithParam<Fixture> {};

// Checks a table three ways: read from lcms2's bytes and compared, written by us and compared
// through lcms2, and read again from our own bytes. The in-memory table is the reference for the
// first two.
TEST_P(LutAgainstLcms, ReadWriteAndEvaluateLikeLcms)
{
    const Fixture f = GetParam();
    const QByteArray bytes = MakeLutProfile(f);
    cProfile::ptr_t p = LoadOurs(bytes);
    ASSERT_TRUE(p);
    cmsHPROFILE h = OpenLcms(bytes);
    // Zero means that the type depends on the direction, which the loop then works out from the
    // tag signature.
    const uint32_t wantType = f.eightBit ? uint32_t(icSigLut8Type) : f.version >= 4 ? 0u : uint32_t(icSigLut16Type);
    // 8-bit tables: lcms2 interpolates 3-input grids tetrahedrally, we trilinearly; nodes agree.
    const int nodeTol = f.eightBit ? 257 : 2, pointTol = 900;
    // Version 4 gamma curves are written back as 8.8 exponents ('curv' with one entry).
    const int writtenTol = f.version >= 4 ? 64 : nodeTol;
    for (icTagSignature sig : {icSigAToB0Tag, icSigBToA0Tag}) {
        const cLUT* lut = p->Tag<cLUT>(sig);
        ASSERT_NE(lut, nullptr);
        if (wantType) EXPECT_EQ(lut->tagType, wantType);
        else EXPECT_EQ(lut->tagType, sig == icSigAToB0Tag ? uint32_t(icSigLutAtoBType) : uint32_t(icSigLutBtoAType));
        // The pipeline from cmsReadTag belongs to the profile, so h has to stay open until the
        // loop is done with it.
        CompareTables(*lut, static_cast<const cmsPipeline*>(cmsReadTag(h, cmsTagSignature(sig))), nodeTol, pointTol,
                      std::string(f.name) + " read");
    }
    cmsCloseProfile(h);

    const QByteArray saved = SaveOurs(*p);
    cmsHPROFILE back = OpenLcms(saved);
    ASSERT_NE(back, nullptr);
    for (icTagSignature sig : {icSigAToB0Tag, icSigBToA0Tag}) {
        const auto* pipe = static_cast<const cmsPipeline*>(cmsReadTag(back, cmsTagSignature(sig)));
        ASSERT_NE(pipe, nullptr) << f.name;
        CompareTables(*p->Tag<cLUT>(sig), pipe, writtenTol, pointTol, std::string(f.name) + " written");
    }
    cmsCloseProfile(back);
    // Our own bytes read back to the same bytes.
    cProfile::ptr_t again = LoadOurs(saved);
    ASSERT_TRUE(again);
    // Compares our first and second output, not our output and lcms2's bytes. Whatever the first
    // save changes, such as rounded exponents, must not drift any further in the next one.
    EXPECT_EQ(SaveOurs(*again), saved);
}

// The last argument makes the test names. The fixture names can't serve for that, since gtest
// allows letters, digits and underscores there and one of them contains a slash.
INSTANTIATE_TEST_SUITE_P(Types, LutAgainstLcms,
                         ::testing::Values(Fixture{"lut16", 2.1, false}, Fixture{"lut8", 2.1, true},
                                           Fixture{"lutAtoB/BtoA", 4.3, false}),
                         [](const auto& info) { return std::string(info.param.eightBit ? "lut8" : info.param.version > 4 ? "v4" : "lut16"); });

// The defaults describe a version 2 RGB profile with a Lab connection space. Lab brings
// re-encoding of the values with it, so tests that want the plain numbers pass icSigXYZData.
cProfile::ptr_t LoadWith(icTagSignature sig, const QByteArray& tag, uint32_t version = 0x02100000,
                         uint32_t space = icSigRgbData, uint32_t pcs = icSigLabData)
{
    return LoadOurs(BuildProfile({{sig, tag}}, version, icSigOutputClass, space, pcs));
}

// lut8 bytes: i inputs, o outputs, g points, identity matrix unless given, ramps as tables.
QByteArray Lut8Tag(int i, int o, int g, std::function<uint8_t(int)> grid, std::function<uint8_t(int, int)> inTable = nullptr)
{
    // The header takes 48 bytes: two words, the four bytes for the counts and padding, and nine
    // matrix words. The input tables, the grid and the output tables follow without gaps.
    QByteArray b = Words({icSigLut8Type, 0});
    b.append(char(i));
    b.append(char(o));
    b.append(char(g));
    b.append('\0');
    b.append(Words({0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000}));
    for (int c = 0; c < i; ++c)
        for (int j = 0; j < 256; ++j) b.append(char(inTable ? inTable(c, j) : j));
    int nodes = 1;
    for (int k = 0; k < i; ++k) nodes *= g;
    // The callback gets a running index over nodes and outputs together, so output k of node n is
    // asked for as n * o + k.
    for (int n = 0; n < nodes * o; ++n) b.append(char(grid(n)));
    for (int c = 0; c < o; ++c)
        for (int j = 0; j < 256; ++j) b.append(char(j));
    return b;
}

TEST(LutTags, IdentityCurvesAreDroppedOthersKept)
{
    cProfile::ptr_t p = LoadWith(icSigAToB0Tag, Lut8Tag(3, 3, 2, [](int) { return 100; }), 0x02100000, icSigRgbData, icSigXYZData);
    ASSERT_TRUE(p);
    // The default ramp maps each byte to itself, so dropping both curve sets changes no result and
    // spares two stages.
    EXPECT_EQ(p->Tag<cLUT>(icSigAToB0Tag)->flags & (LUT_TL1 | LUT_TL2), 0u);
    // One entry off the ramp keeps the whole set.
    p = LoadWith(icSigAToB0Tag, Lut8Tag(3, 3, 2, [](int) { return 100; }, [](int c, int j) { return c == 1 && j == 10 ? 11 : j; }),
                 0x02100000, icSigRgbData, icSigXYZData);
    ASSERT_TRUE(p);
    // The pointer has to be fetched again, since p now holds another profile.
    const cLUT* lut = p->Tag<cLUT>(icSigAToB0Tag);
    EXPECT_TRUE(lut->flags & LUT_TL1);
    EXPECT_EQ(lut->ipolTL1.entries, 256);
    ASSERT_EQ(lut->curvesTL1[1].table.size(), 256u);
    // Bytes widen by 257, so that 255 becomes 65535. The changed entry is 11 * 257 = 2827, where
    // the ramp would have 2570.
    EXPECT_EQ(lut->curvesTL1[1].table[10], 11 * 257);
    // Curve 0 is still a plain ramp but is kept, because a set is stored whole or not at all.
    EXPECT_EQ(lut->curvesTL1[0].table.size(), 256u);
}

TEST(LutTags, Lut16ShortTablesAndIdentityMatrix)
{
    cProfile::ptr_t p = LoadWith(icSigAToB0Tag, Lut16Tag(3, 3, 2), 0x02100000, icSigRgbData, icSigXYZData);
    ASSERT_TRUE(p);
    const cLUT* lut = p->Tag<cLUT>(icSigAToB0Tag);
    // Both the short ramps and the matrix from Lut16Tag are recognised as identity, so the grid
    // remains as the sole stage and the plain grid evaluator is used.
    EXPECT_EQ(lut->flags, uint32_t(LUT_CLUT));
    EXPECT_EQ(lut->lutEval, &cLUT::EvalLUT_CLUT);
}

TEST(LutTags, Lut8LabEncoding)
{
    // A2B0 of an RGB profile with Lab connection space: grid byte 255 becomes 65280 and is
    // written back as 254.
    cProfile::ptr_t p = LoadWith(icSigAToB0Tag, Lut8Tag(3, 3, 2, [](int) { return 255; }));
    ASSERT_TRUE(p);
    const cLUT* lut = p->Tag<cLUT>(icSigAToB0Tag);
    // In this direction the grid holds Lab values, which widen by 256: 255 * 256 = 65280. The
    // encoding is settled in the samples, so no matrix is needed, as the next check shows.
    EXPECT_EQ(lut->gridData[0], 65280);
    EXPECT_FALSE(lut->flags & LUT_Matrix);
    const QByteArray saved = SaveOurs(*p);
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(saved, icSigAToB0Tag, offset, size));
    // The first grid byte follows the 48-byte header and three input tables of 256 bytes. It is
    // 254 because 65280 / 257 is 254.01.
    EXPECT_EQ(uint8_t(saved[int(offset + 48 + 3 * 256)]), 254);
    // B2A0 without a matrix gets the diagonal 257/256 and keeps b x 257.
    p = LoadWith(icSigBToA0Tag, Lut8Tag(3, 3, 2, [](int) { return 255; }));
    ASSERT_TRUE(p);
    lut = p->Tag<cLUT>(icSigBToA0Tag);
    EXPECT_TRUE(lut->flags & LUT_Matrix);
    // 65536 * 257 / 256 = 65792. Here Lab is on the input side, so the matrix does the re-encoding
    // and the grid, which holds device values, widens by 257 to 65535.
    EXPECT_EQ(lut->matrix.m[0], 65792);
    EXPECT_EQ(lut->matrix.m[1], 0);
    EXPECT_EQ(lut->gridData[0], 65535);
}

TEST(LutTags, Version4LabReencodingFlags)
{
    // Writes the profile as 4.3 so that lcms2 picks the newer table types, then sets the wanted
    // version in the bytes. The same kind of table can so be read under either version.
    auto flagsOf = [](uint32_t version, icTagSignature sig, bool aToB) {
        cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
        cmsSetProfileVersion(h, 4.3);
        cmsSetDeviceClass(h, cmsSigOutputClass);
        cmsSetColorSpace(h, cmsSigRgbData);
        cmsSetPCS(h, cmsSigLabData);
        cmsPipeline* lut = MakePipeline(3, 3, 3, false);
        cmsWriteTag(h, cmsTagSignature(sig), lut);
        cmsPipelineFree(lut);
        QByteArray bytes = TakeLcms(h);
        // Byte 8 of an ICC header is where the profile version is stored.
        PutU32(bytes, 8, version);
        cProfile::ptr_t p = LoadOurs(bytes);
        EXPECT_TRUE(p);
        const cLUT* t = p ? p->Tag<cLUT>(sig) : nullptr;
        EXPECT_EQ(t ? t->tagType : 0u, aToB ? uint32_t(icSigLutAtoBType) : uint32_t(icSigLutBtoAType));
        // All bits set can't equal any of the expected masks, so a table that failed to load also
        // fails the comparison.
        return t ? t->flags & (LUT_V4ToV2Out | LUT_V2ToV4In) : 0xFFFFFFFFu;
    };
    EXPECT_EQ(flagsOf(0x04300000, icSigBToA0Tag, false), uint32_t(LUT_V4ToV2Out | LUT_V2ToV4In));
    EXPECT_EQ(flagsOf(0x04300000, icSigAToB0Tag, true), uint32_t(LUT_V4ToV2Out));
    EXPECT_EQ(flagsOf(0x02100000, icSigAToB0Tag, true), 0u);
}

// lutAtoB bytes: three inputs, three outputs, B curves only, each 'curv' with the given counts.
QByteArray AtoBCurves(std::initializer_list<int> counts)
{
    // The eight words make a 32-byte header. The third holds 3 inputs and 3 outputs in its top
    // bytes, the fourth is the offset of the B curves, which start right after the header, and the
    // zero offsets mark the other elements as absent.
    QByteArray b = Words({icSigLutAtoBType, 0, 0x03030000, 32, 0, 0, 0, 0});
    for (int n : counts) {
        b.append(Words({icSigCurveType, 0, uint32_t(n)}));
        for (int j = 0; j < n; ++j) {
            // Counts must be at least 2: the division by n - 1 needs it, and a 'curv' with one
            // entry would be read as an exponent and not as a table.
            const uint32_t v = uint32_t(std::lround(65535.0 * std::pow(j / double(n - 1), 1.5)));
            b.append(char(v >> 8));
            b.append(char(v & 0xFF));
        }
        while (b.size() % 4) b.append('\0');
    }
    return b;
}

TEST(LutTags, CurveSetsAreResampledToTheLargest)
{
    // The counts 256, 1024 and 2 make the largest curve the middle one, so taking the size from
    // the first or the last would fail.
    cProfile::ptr_t p = LoadWith(icSigAToB0Tag, AtoBCurves({256, 1024, 2}), 0x04200000, icSigRgbData, icSigXYZData);
    ASSERT_TRUE(p);
    const cLUT* lut = p->Tag<cLUT>(icSigAToB0Tag);
    // In this direction the B curves come last in the chain, so they land in the second curve set.
    EXPECT_TRUE(lut->flags & LUT_TL2);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(lut->curvesTL2[c].table.size(), 1024u);
    EXPECT_EQ(lut->ipolTL2.entries, 1024);
    // Written back without the other elements: their offsets are 0.
    const QByteArray saved = SaveOurs(*p);
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(saved, icSigAToB0Tag, offset, size));
    // The offsets start at byte 12 of the tag, and the B curves are again placed straight after
    // the 32-byte header.
    EXPECT_EQ(GetU32(saved, int(offset + 12)), 32u);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(GetU32(saved, int(offset + 12 + 4 * k)), 0u);
}

// Builds a tag whose one element is the grid, at offset 32. Its head has 16 bytes of point counts,
// the precision at byte 16 and three bytes of padding. Dimensions after the third keep a count of
// 0.
QByteArray AtoBGrid(int inputs, std::array<uint8_t, 3> points, int precision, int samples)
{
    QByteArray b = Words({icSigLutAtoBType, 0, uint32_t(inputs) << 24 | 0x030000u, 0, 0, 0, 32, 0});
    QByteArray head(20, '\0');
    for (int k = 0; k < 3; ++k) head[k] = char(points[size_t(k)]);
    head[16] = char(precision);
    b.append(head);
    // Every sample byte is 0x40, so a sample reads as 0x4040 at either precision: 0x40 * 257 for
    // one byte, and the two bytes themselves for two. With a precision of 0 the max still yields
    // some data.
    b.append(QByteArray(samples * std::max(precision, 1), '\x40'));
    return b;
}

TEST(LutTags, GridElementChecks)
{
    {
        // The capture has to exist before the load to receive its messages, and the braces end it
        // before the next case.
        MessageCapture log;
        EXPECT_FALSE(LoadWith(icSigAToB0Tag, AtoBGrid(3, {2, 2, 2}, 3, 24), 0x04200000));
        EXPECT_TRUE(log.contains(QStringLiteral("Unknow CLUT precission of '3'\n")));
    }
    {
        // Only the first dimension's count is used.
        cProfile::ptr_t p = LoadWith(icSigAToB0Tag, AtoBGrid(3, {9, 17, 9}, 1, 9 * 9 * 9 * 3), 0x04200000, icSigRgbData, icSigXYZData);
        ASSERT_TRUE(p);
        // The tag carries 9 * 9 * 9 * 3 = 2187 bytes, which fits 9 points on every axis but not
        // the 17 given for the second.
        EXPECT_EQ(p->Tag<cLUT>(icSigAToB0Tag)->gridIpol.samples, 9);
        EXPECT_EQ(p->Tag<cLUT>(icSigAToB0Tag)->gridData[0], 0x4040);
        EXPECT_EQ(p->Tag<cLUT>(icSigAToB0Tag)->gridPrecision, 1);
    }
    {
        // Two-input grids have no kernel: refused as bad data, never an exit.
        MessageCapture log;
        EXPECT_FALSE(LoadWith(icSigAToB0Tag, AtoBGrid(2, {9, 9, 0}, 2, 9 * 9 * 3), 0x04200000));
        EXPECT_TRUE(log.contains(QStringLiteral("Invalid CLUT structure\n")));
    }
    {
        // A grid larger than its tag is refused before anything is allocated.
        MessageCapture log;
        // 255^8 is about 1.79e19 nodes, and with three outputs the count no longer fits in 64
        // bits. The limit has to be checked in a way that doesn't rely on the plain product, which
        // would wrap.
        EXPECT_FALSE(LoadWith(icSigAToB0Tag, AtoBGrid(8, {255, 255, 255}, 2, 10), 0x04200000));
        EXPECT_TRUE(log.contains(QStringLiteral("Invalid CLUT structure\n")));
    }
}

TEST(LutTags, TwoInputLut16IsRefused)
{
    MessageCapture log;
    // The two-colour space matches the table's two inputs, so the refusal concerns the grid and
    // not a mismatch with the header.
    EXPECT_FALSE(LoadWith(icSigAToB0Tag, Lut16Tag(2, 3, 5), 0x02100000, icSig2colorData, icSigXYZData));
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid CLUT structure\n")));
}

TEST(LutTags, TableTypesOnWriting)
{
    cProfile p;
    p.deviceClass = icSigAbstractClass;
    // No tagType is set, so the default of a new table, lut16, decides what is written.
    cLUT lut(3, 3, 3, false);
    p.SetTag(icSigAToB0Tag, lut);
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("t"));
    const QByteArray saved = SaveOurs(p);
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(saved, icSigAToB0Tag, offset, size));
    EXPECT_EQ(GetU32(saved, int(offset)), uint32_t(icSigLut16Type));

    // A lut8 whose output curves have 1024 entries cannot be written.
    cLUT eight(3, 3, 3, false);
    eight.tagType = icSigLut8Type;
    cGammaTable curves[3];
    const float g[1] = {2.0f};
    // 1024 entries are fine for evaluation and for other table types; the limit of 256 belongs to
    // the lut8 format, so it shows up when the table is written.
    for (auto& c : curves) c.Build(1024, 1, g);
    eight.SetLinearTable(2, curves);
    cProfile q;
    q.SetTag(icSigAToB0Tag, eight);
    MessageCapture log;
    // A tag that can't be written fails the whole save, which returns no bytes rather than a
    // profile with the tag left out.
    EXPECT_TRUE(SaveOurs(q).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("LUT8 needs 256 entries on postlinearization\n")));
}

}  // namespace
