// Transforms between real profiles compared with lcms2 on a grid of colours: every path in both
// directions that the editor uses (RGB, gray, Lab and CMYK), the four intents, with and without
// black-point compensation, precalculated and per pixel, on 8-bit, 16-bit and float rows.
//
// The reference is lcms2's transform of the same row in the same sample type and mode (optimised
// for our precalculated link, unoptimised for our per-pixel pipeline); Lab rows are handed to it
// as doubles. lcms2 runs with adaptation state 0, the state our engine uses for the absolute
// intent. Tolerances, per path and mode (the table below states each), on the colours inside
// the destination gamut (see `inside`), which must hold at least a tenth of the grid:
// - 8-bit outputs: at most `tol8` code values apart on every channel;
// - 16-bit and float outputs: both results are taken to Lab through the output profile (lcms2,
//   double precision) and may differ by at most `tolDE` (CIE 1976).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "XFormTestSupport.h"
#include "cmm/ColorFormat.h"
#include "cmm/InternalProcessing.h"
#include "cmm/XForm.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

enum eFixture { kSRGB, kAdobe, kProPhoto, kSRGBFile, kAdobeFile, kProPhotoFile, kGray, kLab, kCMYK, kFixtureCount };

sFixtureProfile& Fixture(eFixture id)
{
    static std::unique_ptr<sFixtureProfile> all[kFixtureCount];
    if (!all[id]) {
        QByteArray bytes;
        switch (id) {
        case kSRGB: bytes = LcmsSRGBBytes(); break;
        case kAdobe: bytes = LcmsAdobeBytes(); break;
        case kProPhoto: bytes = LcmsProPhotoBytes(); break;
        case kSRGBFile: bytes = FileBytes("/usr/share/color/icc/colord/sRGB.icc"); break;
        case kAdobeFile: bytes = FileBytes("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"); break;
        case kProPhotoFile: bytes = FileBytes("/usr/share/color/icc/colord/ProPhotoRGB.icc"); break;
        case kGray: bytes = LcmsGrayBytes(2.2); break;
        case kLab: bytes = LcmsLabBytes(); break;
        case kCMYK: bytes = BuiltInCmykBytes(); break;
        default: break;
        }
        all[id] = std::make_unique<sFixtureProfile>(bytes);
    }
    return *all[id];
}

// Sample type of a row: 1 8-bit, 2 16-bit, 0 float.
unsigned OurFormat(icColorSpaceSignature space, unsigned bytes)
{
    switch (uint32_t(space)) {
    case icSigRgbData: return PF_Make(PF_SpaceRGB, 3, 0, bytes);
    case icSigGrayData: return PF_Make(PF_SpaceGray, 1, 0, bytes);
    case icSigCmykData: return PF_Make(PF_SpaceCMYK, 4, 0, bytes);
    case icSigLabData: return PF_Make(PF_SpaceLab, 3, 0, bytes);
    default: return 0;
    }
}

// The reference works on doubles: device values 0..1 (CMYK in percent for lcms2), Lab in CIE units.
cmsUInt32Number DoubleType(icColorSpaceSignature space)
{
    switch (uint32_t(space)) {
    case icSigRgbData: return TYPE_RGB_DBL;
    case icSigGrayData: return TYPE_GRAY_DBL;
    case icSigCmykData: return TYPE_CMYK_DBL;
    default: return TYPE_Lab_DBL;
    }
}

// lcms2's type for a row of our sample type; Lab rows are handed over as doubles (lcms2's own
// 16-bit Lab rows take a lossy route between the two Lab encodings).
cmsUInt32Number RowType(icColorSpaceSignature space, unsigned bytes)
{
    switch (uint32_t(space)) {
    case icSigRgbData: return bytes == 1 ? TYPE_RGB_8 : bytes == 2 ? TYPE_RGB_16 : TYPE_RGB_FLT;
    case icSigGrayData: return bytes == 1 ? TYPE_GRAY_8 : bytes == 2 ? TYPE_GRAY_16 : TYPE_GRAY_FLT;
    case icSigCmykData: return bytes == 1 ? TYPE_CMYK_8 : bytes == 2 ? TYPE_CMYK_16 : TYPE_CMYK_FLT;
    default: return TYPE_Lab_DBL;
    }
}

double DeviceScale(icColorSpaceSignature space)
{
    return space == icSigCmykData ? 100.0 : 1.0;
}

// Reads sample i of a row as a double: device values as 0..1, Lab in CIE units (16-bit Lab rows
// carry the version 2 encoding, float Lab rows CIE units).
double Decode(std::vector<unsigned char> const& row, size_t i, unsigned bytes, bool lab, int channel)
{
    if (bytes == 0) return double(reinterpret_cast<const float*>(row.data())[i]);
    const double w = bytes == 1 ? double(row[i]) * 257.0 : double(reinterpret_cast<const uint16_t*>(row.data())[i]);
    if (!lab) return w / 65535.0;
    return channel == 0 ? w * 100.0 / 65280.0 : w / 256.0 - 128.0;
}

void Encode(std::vector<unsigned char>& row, size_t i, unsigned bytes, bool lab, int channel, double v)
{
    if (bytes == 0) {
        reinterpret_cast<float*>(row.data())[i] = float(v);
        return;
    }
    const double w = !lab ? v * 65535.0 : channel == 0 ? v * 65280.0 / 100.0 : (v + 128.0) * 256.0;
    const long r = std::lround(std::clamp(w, 0.0, 65535.0));
    if (bytes == 1) row[i] = uint8_t(std::lround(double(r) / 257.0));
    else reinterpret_cast<uint16_t*>(row.data())[i] = uint16_t(r);
}

// A grid of input pixels in the sample type. Lab inputs are real colours: the sRGB grid taken
// to Lab, so that none of them lies outside every device's reach.
std::vector<unsigned char> InputGrid(icColorSpaceSignature space, unsigned bytes, int& count)
{
    const bool lab = space == icSigLabData;
    const int channels = lab ? 3 : ChannelsOf(space);
    const int steps = channels == 4 ? 6 : channels == 1 ? 64 : 14;
    count = 1;
    for (int c = 0; c < channels; ++c) count *= steps;
    std::vector<double> values(size_t(count) * size_t(channels));
    for (int p = 0; p < count; ++p) {
        int rest = p;
        for (int c = channels - 1; c >= 0; --c) {
            values[size_t(p) * size_t(channels) + size_t(c)] = double(rest % steps) / double(steps - 1);
            rest /= steps;
        }
    }
    if (lab) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
        cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_DBL, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
        std::vector<double> labs(values.size());
        cmsDoTransform(t, values.data(), labs.data(), cmsUInt32Number(count));
        cmsDeleteTransform(t);
        cmsCloseProfile(labProfile);
        cmsCloseProfile(srgb);
        values.swap(labs);
    }
    const int size = bytes == 1 ? 1 : bytes == 2 ? 2 : 4;
    std::vector<unsigned char> row(values.size() * size_t(size));
    for (size_t i = 0; i < values.size(); ++i) Encode(row, i, bytes, lab, int(i % size_t(channels)), values[i]);
    return row;
}

// Margins of the destination range (0..1) that count as the gamut edge: per-pixel transforms
// clip exactly at the edge; a precalculated link is a 33-point grid whose cells reach about
// 1/32 across the input, and the steep start of the output curves widens that band.
constexpr double kPixelMargin = 0.02;
constexpr double kGridMargin = 0.1;

struct sPath {
    eFixture src, dst;
    int tol8;         // 8-bit code values, per pixel
    double tolDE;     // 16-bit and float rows, per pixel
    int tol8Pre;      // the same for the precalculated link
    double tolDEPre;
};

void PrintTo(const sPath& p, std::ostream* os)
{
    *os << int(p.src) << "->" << int(p.dst);
}

// Paths and their stated tolerances (see the top of the file).
const sPath kPaths[] = {
    {kSRGB, kProPhoto, 1, 0.5, 2, 1.0},        // matrix-shaper to matrix-shaper (joined)
    // From ProPhoto the narrower destination's gamut boundary crosses much of the link's grid:
    // cells next to it interpolate across the clipping.
    {kProPhoto, kAdobe, 1, 0.5, 8, 1.5},
    {kAdobeFile, kSRGBFile, 1, 0.5, 2, 1.0},   // installed profile files
    {kProPhotoFile, kSRGB, 1, 0.5, 8, 1.5},
    {kSRGB, kGray, 1, 0.5, 2, 1.0},            // RGB to gray and back
    {kGray, kAdobe, 1, 0.5, 2, 1.0},
    {kSRGB, kLab, 1, 0.5, 1, 1.0},             // to and from the Lab connection space
    {kLab, kProPhoto, 1, 0.5, 1, 1.5},
    {kSRGB, kCMYK, 3, 1.0, 3, 2.0},            // matrix-shaper to lookup table
    {kAdobeFile, kCMYK, 3, 1.0, 3, 2.0},
    {kCMYK, kSRGB, 1, 0.5, 1, 1.0},            // lookup table to matrix-shaper
    {kCMYK, kGray, 1, 0.5, 1, 1.0},
    {kCMYK, kLab, 1, 0.5, 1, 1.0},             // lookup table to and from Lab
    {kLab, kCMYK, 1, 1.0, 1, 2.0},
};

class XFormCompare : public ::testing::TestWithParam<sPath> {
protected:
    static void SetUpTestSuite() { cmsSetAdaptationState(0.0); }
};

// Largest difference over the colours inside the destination gamut and over all colours.
struct sStats {
    double inside = 0.0;
    double all = 0.0;
    int compared = 0;  // colours inside the destination gamut
    int count = 0;     // colours of the grid
};

// Device values (0..1) or Lab of a row of doubles to Lab, through the destination profile.
std::vector<cmsCIELab> ToLab(sFixtureProfile& dst, std::vector<double> const& values, int count)
{
    const icColorSpaceSignature space = dst.ours->colorSpace;
    std::vector<cmsCIELab> lab(static_cast<size_t>(count));
    if (space == icSigLabData) {
        for (int i = 0; i < count; ++i) lab[size_t(i)] = {values[size_t(i) * 3], values[size_t(i) * 3 + 1], values[size_t(i) * 3 + 2]};
        return lab;
    }
    std::vector<double> scaled(values);
    for (double& v : scaled) v *= DeviceScale(space);
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(dst.lcms, DoubleType(space), labProfile, TYPE_Lab_DBL,
                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    cmsDoTransform(t, scaled.data(), lab.data(), cmsUInt32Number(count));
    cmsDeleteTransform(t);
    cmsCloseProfile(labProfile);
    return lab;
}

// Runs one configuration through our transform and through lcms2 in double precision (the
// reference, unoptimised) and measures the difference.
sStats Compare(const sPath& path, icRenderingIntent intent, bool bpc, bool precalc, unsigned bytes)
{
    sFixtureProfile& src = Fixture(path.src);
    sFixtureProfile& dst = Fixture(path.dst);
    const icColorSpaceSignature sIn = src.ours->colorSpace, sOut = dst.ours->colorSpace;
    QFlags<eXForm_Flags> flags;
    if (bpc) flags |= XForm_BlackPointCompensation;
    if (!precalc) flags |= XForm_NoPrecalc;
    cXForm ours(src.ours.get(), OurFormat(sIn, bytes), dst.ours.get(), OurFormat(sOut, bytes), intent, flags, nullptr,
                icAbsoluteColorimetric);
    EXPECT_TRUE(ours.IsValid());
    if (!ours.IsValid()) return {};
    const cmsUInt32Number mode = cmsFLAGS_NOCACHE | (bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
    cmsHTRANSFORM ref = cmsCreateTransform(src.lcms, RowType(sIn, bytes), dst.lcms, RowType(sOut, bytes), intent,
                                           mode | (precalc ? 0 : cmsFLAGS_NOOPTIMIZE));
    cmsHTRANSFORM exact = cmsCreateTransform(src.lcms, DoubleType(sIn), dst.lcms, DoubleType(sOut), intent,
                                             mode | cmsFLAGS_NOOPTIMIZE);
    EXPECT_NE(ref, nullptr);
    EXPECT_NE(exact, nullptr);
    if (!ref || !exact) return {};

    int count = 0;
    const std::vector<unsigned char> pixels = InputGrid(sIn, bytes, count);
    const int nIn = ChannelsOf(sIn), nOut = ChannelsOf(sOut);
    const int size = bytes == 1 ? 1 : bytes == 2 ? 2 : 4;
    std::vector<unsigned char> result(size_t(count) * size_t(nOut) * size_t(size));
    cInternalProcessing(&ours).Process(pixels.data(), result.data(), count);

    // The same row through lcms2: device rows in our sample type, Lab rows as doubles.
    std::vector<double> refIn(size_t(count) * size_t(nIn)), exactOut(size_t(count) * size_t(nOut));
    for (size_t i = 0; i < refIn.size(); ++i)
        refIn[i] = Decode(pixels, i, bytes, sIn == icSigLabData, int(i % size_t(nIn))) * DeviceScale(sIn);
    std::vector<unsigned char> refRow = pixels;
    if (sIn == icSigLabData) refRow.assign(reinterpret_cast<unsigned char*>(refIn.data()),
                                           reinterpret_cast<unsigned char*>(refIn.data() + refIn.size()));
    else if (bytes == 0)
        for (size_t i = 0; i < refIn.size(); ++i) reinterpret_cast<float*>(refRow.data())[i] = float(refIn[i]);
    std::vector<unsigned char> refResult(size_t(count) * size_t(nOut) * (sOut == icSigLabData ? 8 : size_t(size)));
    cmsDoTransform(ref, refRow.data(), refResult.data(), cmsUInt32Number(count));
    cmsDoTransform(exact, refIn.data(), exactOut.data(), cmsUInt32Number(count));
    cmsDeleteTransform(ref);
    cmsDeleteTransform(exact);

    // Colours near or beyond the edge of an RGB or gray destination are clipped, and a sampled
    // grid cannot follow the clipping's kink in the cells it crosses; colours whose exact
    // connection-space value has a negative XYZ component (black-point compensation can move
    // the deepest colours there) are clipped by the 16-bit connection space.
    std::vector<char> inside(size_t(count), 1);
    if (sOut == icSigLabData)
        for (int i = 0; i < count; ++i) {
            // X, Y or Z at or below zero: f(X/Xn) = L/116 + 16/116 + a/500 at or below 4/29, and so on.
            const double fy = (exactOut[size_t(i) * 3] + 16.0) / 116.0;
            const double fx = fy + exactOut[size_t(i) * 3 + 1] / 500.0, fz = fy - exactOut[size_t(i) * 3 + 2] / 200.0;
            if (fx <= 4.0 / 29.0 || fy <= 4.0 / 29.0 || fz <= 4.0 / 29.0) inside[size_t(i)] = 0;
        }
    std::vector<double> ourOut(exactOut.size()), refOut(exactOut.size());
    for (size_t i = 0; i < exactOut.size(); ++i) {
        const double v = exactOut[i] / (sOut == icSigLabData ? 1.0 : DeviceScale(sOut));
        const double margin = precalc ? kGridMargin : kPixelMargin;
        if ((sOut == icSigRgbData || sOut == icSigGrayData) && !(v >= margin && v <= 1.0 - margin))
            inside[i / size_t(nOut)] = 0;
        const int channel = int(i % size_t(nOut));
        ourOut[i] = Decode(result, i, bytes, sOut == icSigLabData, channel);
        if (sOut == icSigLabData) refOut[i] = reinterpret_cast<const double*>(refResult.data())[i];
        else if (bytes == 0) refOut[i] = std::clamp(double(reinterpret_cast<const float*>(refResult.data())[i]) / DeviceScale(sOut), 0.0, 1.0);
        else refOut[i] = Decode(refResult, i, bytes, false, channel);
    }

    sStats s;
    s.count = count;
    for (int i = 0; i < count; ++i) s.compared += inside[size_t(i)] ? 1 : 0;
    auto note = [&s, &inside](size_t pixel, double d) {
        s.all = std::max(s.all, d);
        if (inside[pixel]) s.inside = std::max(s.inside, d);
    };
    if (bytes == 1) {
        for (size_t i = 0; i < refOut.size(); ++i)
            note(i / size_t(nOut), std::fabs(double(result[i]) - double(refResult[i])));
        return s;
    }
    const std::vector<cmsCIELab> la = ToLab(dst, ourOut, count), lb = ToLab(dst, refOut, count);
    for (int i = 0; i < count; ++i) {
        const double d = cmsDeltaE(&la[size_t(i)], &lb[size_t(i)]);
        if (getenv("NEMRO_XFORM_WORST") && inside[size_t(i)] && d > atof(getenv("NEMRO_XFORM_WORST"))) {
            printf("  pixel");
            for (int c = 0; c < nIn; ++c) printf(" %g", refIn[size_t(i * nIn + c)]);
            printf(" -> ours");
            for (int c = 0; c < nOut; ++c) printf(" %g", ourOut[size_t(i * nOut + c)]);
            printf(" ref");
            for (int c = 0; c < nOut; ++c) printf(" %g", refOut[size_t(i * nOut + c)]);
            printf(" dE %.2f\n", d);
        }
        note(size_t(i), d);
    }
    return s;
}

TEST_P(XFormCompare, MatchesLcms2)
{
    const sPath& path = GetParam();
    ASSERT_TRUE(Fixture(path.src).ok());
    ASSERT_TRUE(Fixture(path.dst).ok());
    for (int intent = 0; intent < 4; ++intent) {
        for (bool bpc : {false, true}) {
            for (bool precalc : {true, false}) {
                for (unsigned bytes : {1u, 2u, 0u}) {
                    // Lab rows are compared in 16-bit and float only (their 8-bit form is no interchange form).
                    if (bytes == 1 && (Fixture(path.src).ours->colorSpace == icSigLabData
                                       || Fixture(path.dst).ours->colorSpace == icSigLabData))
                        continue;
                    const sStats s = Compare(path, icRenderingIntent(intent), bpc, precalc, bytes);
                    const auto where = ::testing::Message() << "intent " << intent << " bpc " << bpc << " precalc "
                                                            << precalc << " bytes " << bytes;
                    const double tol = bytes == 1 ? double(precalc ? path.tol8Pre : path.tol8)
                                                  : precalc ? path.tolDEPre : path.tolDE;
                    EXPECT_LE(s.inside, tol) << where;
                    // The bound says something only over enough colours: at least a tenth of
                    // the grid lies inside the destination gamut on every path (about 12 %
                    // from the widest source into the narrowest destination).
                    EXPECT_GE(s.compared, s.count / 10) << where << ": " << s.compared << " of " << s.count;
                    EXPECT_GT(s.count, 0) << where;
                    if (getenv("NEMRO_XFORM_REPORT"))
                        printf("%d->%d %s: %.3f %.3f\n", path.src, path.dst, ::testing::PrintToString(where).c_str(),
                               s.inside, s.all);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, XFormCompare, ::testing::ValuesIn(kPaths));

}  // namespace
