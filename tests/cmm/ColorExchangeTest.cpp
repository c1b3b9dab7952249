// Colour values: construction from pixels, writing into pixels, conversion between colour spaces
// (compared with lcms2 through the same default profiles), display colours and equality.
#include <cmath>
#include <cstring>
#include <vector>

#include <QVariant>
#include <gtest/gtest.h>

#include "XFormTestSupport.h"
#include "cmm/ColorMath.h"
#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/pixels/ColorExchange.h"

namespace Nemro::DataStorage {
namespace ColorExchangeTestLocal {

ProfilePtr Registered(const char* name) { return CMM::ManagerCMM_Profile()->Get(QString::fromLatin1(name)); }

// Colour channels come first and Alpha last, the order of ColorExchange::components, so a
// component array can be read as one pixel of this format.
PixelFormat FloatFormat(ColorSpace cs) { return PixelFormat(ChannelSet::standardChannels(cs, true), TypeFloat); }

ColorExchange Value(ColorSpace cs, std::vector<float> c, const ProfilePtr& profile = ProfilePtr())
{
    // The constructor may read up to five floats, for CMYK with alpha. Components the caller
    // leaves out are 0, alpha included.
    c.resize(5, 0.0f);
    return ColorExchange(FloatFormat(cs), profile, c.data());
}

TEST(ColorExchange, DefaultValueAndFormats)
{
    const ColorExchange v;
    EXPECT_EQ(v.colorSpace, ColorSpaceRGB);
    EXPECT_EQ(v.extra, ChannelNone);
    EXPECT_FALSE(v.profile);
    // Opaque black: component 3 is alpha in RGB, and the fifth is used only by CMYK, for its
    // alpha.
    EXPECT_EQ(std::vector<float>(v.components, v.components + 5), (std::vector<float>{0, 0, 0, 1, 0}));
    EXPECT_EQ(v.PF(), PixelFormat({Red, Green, Blue, Alpha}, TypeFloat));
    // An indexed value has no Alpha channel, even though FloatFormat asks for one.
    EXPECT_EQ(Value(ColorSpaceIndexed, {3}).PF(), PixelFormat({Indexed}, TypeFloat));
    // The type has to be registered under its fully qualified name, which is what a lookup by
    // string uses.
    EXPECT_TRUE(QMetaType::type("Nemro::DataStorage::ColorExchange") != QMetaType::UnknownType);
    const QVariant held = QVariant::fromValue(Value(ColorSpaceGray, {0.5f, 0.25f}));
    EXPECT_TRUE(held.value<ColorExchange>().IsEqual(Value(ColorSpaceGray, {0.5f, 0.25f})));
}

TEST(ColorExchange, FromLabAndQColor)
{
    const ColorExchange lab = ColorExchange::fromLab(50.0f, 0.0f, 0.0f);
    EXPECT_EQ(lab.colorSpace, ColorSpaceLab);
    // L is stored as L / 100. The stored a and b are (a + 128) / 255.99609375, so a neutral 0
    // becomes 128 / 255.99609375 = 0.5000076 and not exactly 0.5.
    EXPECT_FLOAT_EQ(lab.components[0], 0.5f);
    EXPECT_NEAR(lab.components[1], 0.5000076f, 1e-7);
    EXPECT_NEAR(lab.components[2], 0.5000076f, 1e-7);
    EXPECT_EQ(lab.components[3], 1.0f);
    ColorExchange q(QColor::fromRgbF(1.0, 0.5, 0.25, 0.75));
    EXPECT_EQ(q.colorSpace, ColorSpaceRGB);
    EXPECT_EQ(q.components[0], 1.0f);
    // QColor keeps 16-bit integers, so 0.5 comes back as about 0.500008; the tolerance covers that
    // rounding.
    EXPECT_NEAR(q.components[1], 0.5f, 1e-4);
    EXPECT_NEAR(q.components[3], 0.75f, 1e-4);
    // A profile is set first to show that assigning a QColor clears it.
    q.profile = Registered("*sRGB");
    q = QColor(Qt::black);
    EXPECT_FALSE(q.profile);
    EXPECT_EQ(q.components[3], 1.0f);
}

TEST(ColorExchange, FromEngineLabTriple)
{
    // The engine's Lab triple has to give the same encoding as fromLab; the last check of this
    // test compares the two directly.
    const ColorExchange lab(CMM::sCIELab(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(lab.colorSpace, ColorSpaceLab);
    EXPECT_EQ(lab.extra, ChannelNone);
    EXPECT_FALSE(lab.profile);
    EXPECT_FLOAT_EQ(lab.components[0], 0.5f);
    EXPECT_NEAR(lab.components[1], 0.5000076f, 1e-7);
    EXPECT_NEAR(lab.components[2], 0.5000076f, 1e-7);
    EXPECT_EQ(lab.components[3], 1.0f);
    // (a + 128) / (65535 / 256) for the extremes of a and b.
    const ColorExchange ends = CMM::sCIELab(100.0f, -128.0f, 127.0f);
    EXPECT_EQ(ends.components[0], 1.0f);
    EXPECT_EQ(ends.components[1], 0.0f);
    // The scale is slightly wider than 255, so b = 127 gives 0.99611 and stays below 1.
    EXPECT_FLOAT_EQ(ends.components[2], 255.0f / 255.99609375f);
    EXPECT_TRUE(ends.IsEqual(ColorExchange::fromLab(100.0f, -128.0f, 127.0f)));
}

TEST(ColorExchange, FromPixels)
{
    const unsigned char rg[2] = {255, 0};
    // Channels missing from the pixel are filled in: Blue becomes 0 and Alpha 1, so the result is
    // opaque red.
    const ColorExchange red(PixelFormat({Red, Green}, TypeUInt8), ProfilePtr(), rg);
    EXPECT_EQ(red.colorSpace, ColorSpaceRGB);
    EXPECT_EQ(std::vector<float>(red.components, red.components + 4), (std::vector<float>{1, 0, 0, 1}));

    const ProfilePtr srgb = Registered("*sRGB");
    const unsigned char full = 255;
    // A single non-colour channel has no use for a profile, so the one passed in is dropped.
    // Component 1 is set to 1.
    const ColorExchange mask(PixelFormat({Mask}, TypeUInt8), srgb, &full);
    EXPECT_EQ(mask.colorSpace, ColorSpaceNone);
    EXPECT_EQ(mask.extra, Mask);
    EXPECT_EQ(mask.components[0], 1.0f);
    EXPECT_EQ(mask.components[1], 1.0f);
    EXPECT_FALSE(mask.profile);

    // 16-bit BGRA, read by channel id.
    const uint16_t bgra[4] = {0, 65535, 32768, 16384};
    const ColorExchange c(PixelFormat({Blue, Green, Red, Alpha}, TypeUInt16), srgb, bgra);
    EXPECT_EQ(c.profile.get(), srgb.get());
    // The expected value is a multiplication by the reciprocal, because dividing 32768 by 65535
    // could differ in the last bit and this comparison is exact.
    EXPECT_EQ(c.components[0], 32768.0f * (1.0f / 65535.0f));
    EXPECT_EQ(c.components[1], 1.0f);
    EXPECT_EQ(c.components[2], 0.0f);
    EXPECT_EQ(c.components[3], 16384.0f * (1.0f / 65535.0f));

    // Entries of different sample types are each read by their own type.
    PixelFormat mixed;
    mixed.addChannel(Gray, TypeUInt8);
    mixed.addChannel(Alpha, TypeUInt16);
    unsigned char bytes[3] = {51, 0, 0};
    const uint16_t half = 32768;
    std::memcpy(bytes + 1, &half, 2);
    const ColorExchange g(mixed, ProfilePtr(), bytes);
    EXPECT_EQ(g.components[0], 51.0f * (1.0f / 255.0f));
    EXPECT_EQ(g.components[1], 32768.0f * (1.0f / 65535.0f));
}

// A null pixel gives the components (0, 0, 0, 1, 0) in every space: RGB and Lab are opaque
// zero, Gray is gray 0 with alpha 0, CMYK is black 1 with alpha 0.
TEST(ColorExchange, NullPixelGivesTheSameComponentsInEverySpace)
{
    // Only the leading entries of colour are listed; the rest are zero and are not compared, as
    // the loop below stops at alpha.
    const struct {
        ColorSpace cs;
        float colour[4];
        float alpha;
    } cases[] = {
        {ColorSpaceGray, {0.0f}, 0.0f},
        {ColorSpaceRGB, {0.0f, 0.0f, 0.0f}, 1.0f},
        {ColorSpaceCMYK, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f},
        {ColorSpaceLab, {0.0f, 0.0f, 0.0f}, 1.0f},
    };
    for (const auto& c : cases) {
        const ColorExchange v(FloatFormat(c.cs), ProfilePtr(), nullptr);
        EXPECT_EQ(v.colorSpace, c.cs);
        // Alpha follows the colours, at index 1 for Gray, 3 for RGB and Lab and 4 for CMYK. The 1
        // at index 3 is thus alpha in RGB and Lab, black in CMYK and without meaning in Gray.
        const int alpha = v.PF().position(Alpha);
        ASSERT_GE(alpha, 1);
        for (int i = 0; i < alpha; ++i) EXPECT_EQ(v.components[i], c.colour[i]) << c.cs << " component " << i;
        EXPECT_EQ(v.components[alpha], c.alpha) << c.cs;
        // Checks the raw array as well, so that components a space does not use are also fixed.
        const float expected[5] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(v.components[i], expected[i]) << c.cs << " component " << i;
    }
}

TEST(ColorExchange, WritesPixelsByChannel)
{
    const ColorExchange half = Value(ColorSpaceRGB, {0.5f, 1.0f, 0.0f, 0.5f});
    unsigned char p8[5] = {9, 9, 9, 9, 9};
    half.ConvertTo(PixelFormat({Blue, Green, Red, Alpha, Mask}, TypeUInt8), ProfilePtr(), p8);
    // Samples follow the order of the target format. 0.5 * 255 = 127.5 rounds up to 128, and Mask,
    // which the colour does not have, is written as full.
    EXPECT_EQ(std::vector<int>(p8, p8 + 5), (std::vector<int>{0, 255, 128, 128, 255}));
    uint16_t p16[3] = {};
    // A value without a profile counts as being in the default one, so *sRGB needs no colour
    // conversion and the numbers are only scaled: 0.5 * 65535 = 32767.5 becomes 32768.
    half.ConvertTo(PixelFormat({Red, Green, Blue}, TypeUInt16), Registered("*sRGB"), p16);
    EXPECT_EQ(std::vector<int>(p16, p16 + 3), (std::vector<int>{32768, 65535, 0}));
    // Out-of-range components saturate.
    const ColorExchange wild = Value(ColorSpaceRGB, {1.5f, -0.25f, NAN, 1.0f});
    unsigned char w[3] = {1, 1, 1};
    wild.ConvertTo(PixelFormat({Red, Green, Blue}, TypeUInt8), ProfilePtr(), w);
    // 1.5 is cut to 255, while -0.25 and NaN both become 0.
    EXPECT_EQ(std::vector<int>(w, w + 3), (std::vector<int>{255, 0, 0}));
    // Double targets are not written on the copying path.
    double d[4] = {7, 7, 7, 7};
    half.ConvertTo(PixelFormat({Red, Green, Blue, Alpha}, TypeDouble), ProfilePtr(), d);
    // The starting 7 is still there, so a caller must not rely on a double buffer having been
    // filled.
    EXPECT_EQ(d[0], 7.0);
}

TEST(ColorExchange, NonColourValues)
{
    ColorExchange mask = Value(ColorSpaceNone, {});
    const float v = 0.75f;
    mask = ColorExchange(PixelFormat({Mask}, TypeFloat), ProfilePtr(), &v);
    // Into channels 13..16 of a format without colour.
    unsigned char aux[3] = {};
    mask.ConvertTo(PixelFormat({Alpha, Selection, UserType0}, TypeUInt8), ProfilePtr(), aux);
    // 0.75 * 255 = 191.25 gives 191. Alpha and Selection both take the value although it came from
    // Mask, while UserType0 is set to 0.
    EXPECT_EQ(std::vector<int>(aux, aux + 3), (std::vector<int>{191, 191, 0}));
    // Into gray with alpha: the value as gray, alpha full.
    uint16_t ga[2] = {};
    mask.ConvertTo(PixelFormat({Gray, Alpha}, TypeUInt16), ProfilePtr(), ga);
    EXPECT_EQ(ga[0], 49151);
    EXPECT_EQ(ga[1], 65535);
    // Into RGB: converted as a gray of the default Gray profile; neutral.
    float rgb[3] = {};
    mask.ConvertTo(PixelFormat({Red, Green, Blue}, TypeFloat), ProfilePtr(), rgb);
    // The exact level depends on the curves of the two profiles, so only a loose lower bound is
    // checked, together with the three channels being equal.
    EXPECT_GT(rgb[0], 0.6f);
    EXPECT_NEAR(rgb[0], rgb[1], 2e-3);
    EXPECT_NEAR(rgb[1], rgb[2], 2e-3);

    // Between non-colour values: component 0 only, the target keeps its channel.
    const float sel = 0.25f;
    ColorExchange target(PixelFormat({Selection}, TypeFloat), ProfilePtr(), &sel);
    mask.ConvertTo(target);
    EXPECT_EQ(target.extra, Selection);
    EXPECT_EQ(target.components[0], 0.75f);

    // A colour into a non-colour value: Alpha takes the alpha, others full.
    const ColorExchange rgba = Value(ColorSpaceRGB, {0.1f, 0.2f, 0.3f, 0.25f});
    ColorExchange alphaTarget(PixelFormat({Alpha}, TypeFloat), ProfilePtr(), &sel);
    rgba.ConvertTo(alphaTarget);
    EXPECT_EQ(alphaTarget.components[0], 0.25f);
    // target still holds 0.75 from the mask above, so the 1 has to come from this call.
    rgba.ConvertTo(target);
    EXPECT_EQ(target.components[0], 1.0f);
}

TEST(ColorExchange, DisplayColours)
{
    const ColorExchange gray = Value(ColorSpaceGray, {0.5f, 0.25f});
    // Without a display profile the components go straight into the QColor, gray being repeated
    // for red, green and blue.
    const QColor g = gray.GetQColor();
    EXPECT_NEAR(g.redF(), 0.5, 1e-4);
    EXPECT_NEAR(g.blueF(), 0.5, 1e-4);
    EXPECT_NEAR(g.alphaF(), 0.25, 1e-4);
    const QColor rgb = Value(ColorSpaceRGB, {1.0f, 0.5f, 0.0f, 1.0f}).GetQColor();
    EXPECT_EQ(rgb, QColor::fromRgbF(1.0, 0.5, 0.0, 1.0));
    const float m = 0.4f;
    // A mask value is shown as an opaque gray of that level.
    const QColor maskColour = ColorExchange(PixelFormat({Mask}, TypeFloat), ProfilePtr(), &m).GetQColor();
    EXPECT_NEAR(maskColour.greenF(), 0.4, 1e-4);
    EXPECT_EQ(maskColour.alphaF(), 1.0);
    // Lab white on an sRGB display.
    const QColor white = ColorExchange::fromLab(100.0f, 0.0f, 0.0f).GetQColor(Registered("*sRGB"));
    ASSERT_TRUE(white.isValid());
    // The bound is 0.98 and not 1 because neutral Lab reaches the engine slightly off neutral; see
    // Tolerance below.
    EXPECT_GT(white.redF(), 0.98);
    EXPECT_GT(white.blueF(), 0.98);
    // Values outside 0..1 leave the toolkit colour invalid.
    EXPECT_FALSE(Value(ColorSpaceRGB, {1.5f, 0.0f, 0.0f, 1.0f}).GetQColor().isValid());
}

TEST(ColorExchange, Equality)
{
    const ColorExchange a = Value(ColorSpaceRGB, {0.1f, 0.2f, 0.3f, 1.0f});
    ColorExchange b = a;
    b.profile = Registered("*sRGB");
    // No profile and the default profile object mean the same thing, whichever side holds it.
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_TRUE(b.IsEqual(a));
    // The copy has the same contents but is another object. Profiles are compared by identity, so
    // it equals neither the default object nor a missing profile.
    const ProfilePtr copy = CMM::Test::LoadOurs(CMM::Test::SaveOurs(*b.profile));
    ASSERT_TRUE(copy);
    ColorExchange c = a;
    c.profile = copy;
    EXPECT_FALSE(a.IsEqual(c));
    EXPECT_FALSE(b.IsEqual(c));

    ColorExchange d = a;
    d.components[3] = 0.5f;
    EXPECT_FALSE(a.IsEqual(d));
    // The second argument leaves alpha out of the comparison.
    EXPECT_TRUE(a.IsEqual(d, true));
    d.components[4] = 9.0f;  // no meaning in RGB
    EXPECT_TRUE(a.IsEqual(d, true));
    d.components[2] = NAN;
    // NaN never compares equal, so a value containing it differs even from itself.
    EXPECT_FALSE(d.IsEqual(d, true));

    const float m1 = 0.5f;
    ColorExchange mask1(PixelFormat({Mask}, TypeFloat), ProfilePtr(), &m1);
    ColorExchange mask2 = mask1;
    // Only component 0 and the channel id count for a single-channel value.
    mask2.components[1] = 0.0f;
    EXPECT_TRUE(mask1.IsEqual(mask2));
    ColorExchange alpha(PixelFormat({Alpha}, TypeFloat), ProfilePtr(), &m1);
    EXPECT_FALSE(mask1.IsEqual(alpha));

    const ColorExchange idx = Value(ColorSpaceIndexed, {2});
    // Indexed values are never equal, not even to themselves, so IsEqual cannot be used to detect
    // an unchanged index.
    EXPECT_FALSE(idx.IsEqual(idx));
    EXPECT_FALSE(a.IsEqual(Value(ColorSpaceGray, {0.1f, 1.0f})));
}

// ---------------------------------------------------------------------------------------------
// Conversions between the four spaces against lcms2 with the same default profiles.

struct sSpaceInfo {
    // Ties a colour space to the profile used for it and to the pixel layout lcms2 needs. The
    // colors count excludes alpha, which makes it the index of alpha in components as well.
    ColorSpace space;
    const char* profile;
    cmsUInt32Number lcmsType;
    int colors;
};

// The names have to be the profiles a ColorExchange without a profile falls back to. Otherwise the
// two engines would be converting between different spaces.
const sSpaceInfo kSpaces[] = {
    {ColorSpaceRGB, "*sRGB", TYPE_RGB_DBL, 3},
    {ColorSpaceGray, "*Gray22", TYPE_GRAY_DBL, 1},
    {ColorSpaceCMYK, "*CMYK", TYPE_CMYK_DBL, 4},
    {ColorSpaceLab, "*Lab", TYPE_Lab_DBL, 3},
};

// Our components as lcms2's double units (device 0..1, CMYK 0..100, Lab in CIE units).
void ToLcms(ColorSpace cs, const float* c, double* out)
{
    switch (cs) {
    case ColorSpaceCMYK:
        for (int i = 0; i < 4; ++i) out[i] = double(c[i]) * 100.0;
        break;
    case ColorSpaceLab:
        out[0] = double(c[0]) * 100.0;
        // Undoes the storage scale: 0.5000076 * 255.99609375 - 128 is 0 again.
        out[1] = double(c[1]) * 255.99609375 - 128.0;
        out[2] = double(c[2]) * 255.99609375 - 128.0;
        break;
    case ColorSpaceGray: out[0] = c[0]; break;
    default:
        for (int i = 0; i < 3; ++i) out[i] = c[i];
    }
}

// Largest allowed difference per destination space, in our component units (Lab: a and b in
// CIE units, L in L / 100). Colour values scale a and b by 255.99609375 while the engine's float
// Lab pixels put a = b = 0 at 128/255, so values in Lab reach the engine about half a unit
// towards -a, -b; paths from Lab allow for that offset.
double Tolerance(ColorSpace src, ColorSpace dst, int component)
{
    // The offset follows from the two scales: a stored 128 / 255 reads back as 128.5 - 128 = 0.5,
    // so a neutral value differs by half a unit from what the engine takes as neutral.
    const bool fromLab = src == ColorSpaceLab;
    switch (dst) {
    // L is compared after division by 100, so 0.01 is one whole unit of L, while 1.2 is in units
    // of a and b.
    case ColorSpaceLab: return component == 0 ? 0.01 : 1.2;
    case ColorSpaceCMYK: return fromLab ? 0.03 : 0.02;
    default: return fromLab ? 0.012 : 0.006;
    }
}

// Colour components only; the test appends the alpha. The sets hold the ends of the range, where
// clipping shows, and some mixed colours from inside it.
std::vector<std::vector<float>> Samples(ColorSpace cs)
{
    switch (cs) {
    case ColorSpaceRGB:
        return {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0.5f, 0.5f}, {0.2f, 0.6f, 0.9f}, {0.8f, 0.3f, 0.1f}};
    case ColorSpaceGray: return {{0}, {0.25f}, {0.5f}, {0.8f}, {1}};
    case ColorSpaceCMYK:
        return {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0.3f, 0.2f, 0.1f, 0.05f}, {0.5f, 0.5f, 0.5f, 0.5f}};
    case ColorSpaceLab: {
        // Turns CIE units into stored components, the reverse of the Lab case in ToLcms.
        auto lab = [](float L, float a, float b) {
            return std::vector<float>{L / 100.0f, (a + 128.0f) / 255.99609375f, (b + 128.0f) / 255.99609375f};
        };
        return {lab(50, 0, 0), lab(100, 0, 0), lab(30, 20, -40), lab(70, -30, 50), lab(60, 40, 20)};
    }
    default: return {};
    }
}

TEST(ColorExchangeVsLcms, ConversionsBetweenSpaces)
{
    for (const sSpaceInfo& from : kSpaces)
        for (const sSpaceInfo& to : kSpaces) {
            // Within one space the components are simply copied, which leaves nothing to compare
            // with lcms2.
            if (from.space == to.space) continue;
            const ProfilePtr fromProfile = Registered(from.profile);
            const ProfilePtr toProfile = Registered(to.profile);
            ASSERT_TRUE(fromProfile && toProfile);
            // lcms2 opens the bytes our own code writes for each profile, so both sides work from
            // the same data.
            CMM::Test::sFixtureProfile a(CMM::Test::SaveOurs(*fromProfile));
            CMM::Test::sFixtureProfile b(CMM::Test::SaveOurs(*toProfile));
            ASSERT_TRUE(a.ok() && b.ok());
            // Without these flags lcms2 may replace the profile steps with a precomputed table,
            // and the reference itself would become less exact.
            cmsHTRANSFORM ref = cmsCreateTransform(a.lcms, from.lcmsType, b.lcms, to.lcmsType, INTENT_PERCEPTUAL,
                                                   cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
            ASSERT_NE(ref, nullptr) << from.profile << " -> " << to.profile;
            // Taken by value, because alpha is appended to the sample.
            for (std::vector<float> s : Samples(from.space)) {
                s.push_back(0.25f);  // alpha travels along
                const ColorExchange src = Value(from.space, s);
                // The null pixel only sets the space of the target. With no profile given, the
                // default one for that space is used.
                ColorExchange dst(FloatFormat(to.space), ProfilePtr(), nullptr);
                src.ConvertTo(dst);
                double in[4] = {}, expected[4] = {}, ours[4] = {};
                ToLcms(from.space, src.components, in);
                cmsDoTransform(ref, in, expected, 1);
                ToLcms(to.space, dst.components, ours);
                for (int i = 0; i < to.colors; ++i) {
                    // ToLcms multiplied CMYK and L by 100, so both sides are divided again to
                    // match Tolerance. For example, L of 50 against 50.5 is a difference of 0.005,
                    // within 0.01; a and b stay in CIE units.
                    double scale = to.space == ColorSpaceCMYK ? 100.0 : (to.space == ColorSpaceLab && i == 0 ? 100.0 : 1.0);
                    EXPECT_NEAR(ours[i] / scale, expected[i] / scale, Tolerance(from.space, to.space, i))
                        << from.profile << " -> " << to.profile << " sample " << s[0] << "," << s[1] << " component " << i;
                }
                // Alpha is rounded to 16 bits on the way: 0.25 * 65535 = 16383.75 becomes 16384,
                // which reads back as 0.2500038.
                EXPECT_NEAR(dst.components[to.colors], 0.25f, 1.0f / 65535.0f) << from.profile << " -> " << to.profile;
            }
            cmsDeleteTransform(ref);
        }
}


// Paper white of a CMYK profile (no ink) is the white of every RGB and Gray target, exactly, in
// every sample type: a current colour carried over from a CMYK image paints white as white.
TEST(ColorExchange, NoInkIsExactWhiteInEveryTarget)
{
    // The fifth component is alpha, so this is opaque paper with all four inks at 0.
    const ColorExchange noInk = Value(ColorSpaceCMYK, {0, 0, 0, 0, 1}, Registered("*CMYK"));
    for (const char* name : {"*sRGB", "*Gray22"}) {
        const ProfilePtr target = Registered(name);
        ASSERT_TRUE(target) << name;
        // The character after the asterisk tells the two names apart; another profile added to the
        // list would be treated as RGB unless it begins with G there.
        const bool gray = name[1] == 'G';
        const ChannelSet channels = gray ? ChannelSet{int(Gray)} : ChannelSet{int(Red), int(Green), int(Blue)};
        // The buffers start away from white, so a pixel left unwritten cannot pass.
        uint16_t wide[3] = {1, 1, 1};
        noInk.ConvertTo(PixelFormat(channels, TypeUInt16), target, wide);
        unsigned char narrow[3] = {1, 1, 1};
        noInk.ConvertTo(PixelFormat(channels, TypeUInt8), target, narrow);
        float real[3] = {0, 0, 0};
        noInk.ConvertTo(PixelFormat(channels, TypeFloat), target, real);
        for (int i = 0; i < channels.count(); ++i) {
            EXPECT_EQ(wide[i], 65535) << name << " component " << i;
            EXPECT_EQ(narrow[i], 255) << name << " component " << i;
            EXPECT_EQ(real[i], 1.0f) << name << " component " << i;
        }
        // Through a float value of the target space first, as the colour panels keep it.
        ColorExchange shown(FloatFormat(gray ? ColorSpaceGray : ColorSpaceRGB), target, nullptr);
        noInk.ConvertTo(shown);
        uint16_t again[3] = {1, 1, 1};
        shown.ConvertTo(PixelFormat(channels, TypeUInt16), target, again);
        for (int i = 0; i < channels.count(); ++i) EXPECT_EQ(again[i], 65535) << name << " via float " << i;
    }
}

}  // namespace ColorExchangeTestLocal
}  // namespace Nemro::DataStorage
