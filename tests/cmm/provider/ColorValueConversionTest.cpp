// A program that uses the profile registry and colour values and nothing else of the colour
// engine: the engine's conversion providers must still reach pixel storage, so colour values
// convert between spaces and compare a null profile with the registry's default.
#include <gtest/gtest.h>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/pixels/ColorConversion.h"
#include "datastorage/pixels/ColorExchange.h"

namespace Nemro::DataStorage {
namespace {

TEST(ColorValueProviders, InstalledWithTheRegistry)
{
    const ProfilePtr srgb = CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    ASSERT_TRUE(srgb);

    // Opaque red into CMYK: a plain copy by channel id would give (0, 0, 0, 0); the engine gives
    // a red ink mix (magenta and yellow high, cyan low).
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const ColorExchange rgb(PixelFormat({Red, Green, Blue, Alpha}, TypeFloat), ProfilePtr(), red);
    ColorExchange cmyk(PixelFormat(ChannelSet::standardChannels(ColorSpaceCMYK, true), TypeFloat), ProfilePtr(),
                       nullptr);
    rgb.ConvertTo(cmyk);
    EXPECT_LT(cmyk.components[0], 0.2f);
    EXPECT_GT(cmyk.components[1], 0.7f);
    EXPECT_GT(cmyk.components[2], 0.7f);
    EXPECT_EQ(cmyk.components[4], 1.0f);

    // Into an 8-bit Gray pixel: converted, not the copy's 0.
    unsigned char gray = 0;
    rgb.ConvertTo(PixelFormat({Gray}, TypeUInt8), ProfilePtr(), &gray);
    EXPECT_GT(gray, 60);
    EXPECT_LT(gray, 200);

    // A null profile stands for the registry's default profile object.
    ColorExchange withDefault = rgb;
    withDefault.profile = srgb;
    EXPECT_TRUE(rgb.IsEqual(withDefault));
    EXPECT_EQ(findDefaultProfile(ColorSpaceRGB).get(), srgb.get());
}

}  // namespace
}  // namespace Nemro::DataStorage
