/*
 * Checks the default tone curve, the lookup table a sensor's settings give, and the step that
 * takes pixel planes through such a table. BuildToneCurve fills a float vector with WhiteLevel + 1
 * entries; ProcessingToneCurve maps one sample with it and SetToneCurve converts a whole plane.
 * The single-sample map is first pinned to known numbers and then gives the expected values for
 * the plane pass. Rejected white levels, an empty table and a stop request must leave their target
 * as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"
#include "camera/DefaultToneCurve.h"
#include "camera/ToneCurve.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

TEST(ToneCurve, DefaultTableMatchesThePublishedRows)
{
    const float rows[] = {0.00000f, 0.00078f, 0.00160f, 0.00242f, 0.00314f, 0.00385f, 0.00460f, 0.00539f};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(kDefaultToneCurve[k], rows[k]);
    EXPECT_EQ(kDefaultToneCurve[64], 0.10433f);
    EXPECT_EQ(kDefaultToneCurve[128], 0.25961f);
    EXPECT_EQ(kDefaultToneCurve[256], 0.52069f);
    EXPECT_EQ(kDefaultToneCurve[512], 0.80486f);
    EXPECT_EQ(kDefaultToneCurve[768], 0.93986f);
    EXPECT_EQ(kDefaultToneCurve[1020], 0.99947f);
    EXPECT_EQ(kDefaultToneCurve[1024], 1.0f);
    // The strict rise over the 1025 entries also catches a wrong row between the spot checks,
    // unless it still lies between its neighbours.
    for (int k = 1; k < 1025; ++k) ASSERT_GT(kDefaultToneCurve[k], kDefaultToneCurve[k - 1]) << k;
}

TEST(ToneCurve, BuiltCurves)
{
    CameraSensor s;
    s.WhiteLevel = 65535;
    std::vector<float> t;
    s.BuildToneCurve(t);
    ASSERT_EQ(t.size(), 65536u);
    // Black ends between 163 / 65535 = 0.002487 and 164 / 65535 = 0.002502, so entry 164 is the
    // first above zero.
    for (int i = 0; i <= 163; ++i) ASSERT_EQ(t[size_t(i)], 0.0f) << i;
    EXPECT_NEAR(t[164], 6.424e-05, 5e-8);
    EXPECT_NEAR(t[32768], 0.905873, 5e-7);
    EXPECT_EQ(t[65535], 1.0f);

    // These settings leave a plain power of 1 / 2.22 with no black offset, so level 1 already
    // gives (1 / 255)^(1 / 2.22) = 0.0824.
    CameraSensor g;
    g.ColorimetricReference = 1;
    g.Shadows = 0;
    g.WhiteLevel = 255;
    g.BuildToneCurve(t);
    ASSERT_EQ(t.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(t[size_t(i)], std::pow(i / 255.0, 1 / 2.22), 1e-6) << i;
    EXPECT_NEAR(t[1], 0.08241, 5e-6);

    // With a gamma of 1 the exposure shows alone: +1 doubles the input, so level 250 of 1000 gives
    // 0.5 and levels from 500 up are held at 1.
    CameraSensor up;
    up.ColorimetricReference = 1;
    up.Shadows = 0;
    up.ToneGamma = 1;
    up.WhiteLevel = 1000;
    up.BaselineExposure = 1;
    up.BuildToneCurve(t);
    for (int i = 500; i <= 1000; ++i) ASSERT_EQ(t[size_t(i)], 1.0f) << i;
    EXPECT_NEAR(t[250], 0.5, 1e-6);

    CameraSensor down = up;
    down.BaselineExposure = -1;
    down.BuildToneCurve(t);
    EXPECT_NEAR(t[200], 0.1, 1e-6);  // halved up to 0.25
    // Above 0.25 a quadratic brings the halved line back to white. It leaves the line at 0.125
    // with the same slope of 0.5 and reaches 1 at input 1; at 0.6 it gives 0.4089.
    const double a = 0.888889, b = 0.055556, c = 0.055556;
    EXPECT_NEAR(t[600], (a * 0.6 + b) * 0.6 + c, 1e-5);
    EXPECT_EQ(t[1000], 1.0f);
}

TEST(ToneCurve, WhiteLevelIsValidated)
{
    std::vector<float> t(3, 0.5f);
    // 4294967295 plus one wraps to 0 in 32 bits, so a table size worked out before the range check
    // would look harmless. The throw has to come before the vector is resized.
    for (uint32_t level : {0u, 65536u, 4294967295u}) {
        CameraSensor s;
        s.WhiteLevel = level;
        EXPECT_THROW(s.BuildToneCurve(t), FileFormatError) << level;
        EXPECT_EQ(t.size(), 3u);
    }
}

TEST(ToneCurve, AppliedToPlanes)
{
    CameraSensor s;
    s.WhiteLevel = 65535;
    std::vector<float> t;
    s.BuildToneCurve(t);
    ProcessingToneCurve op(t);
    EXPECT_EQ(op.map(0.5f), 59366);
    EXPECT_EQ(op.map(1.0f), 65535);
    EXPECT_EQ(op.map(7.0f), 65535);
    EXPECT_EQ(op.map(-0.3f), 0);
    EXPECT_EQ(op.map(NAN), 0);
    EXPECT_EQ(op.map(INFINITY), 65535);
    EXPECT_EQ(op.map(-INFINITY), 0);  // below black, as every negative sample; no NaN position
    EXPECT_EQ(op.map(1e9f), 65535);  // far past white: the branch-free clamp alone gave black
    for (int size : {1, 63, 64, 65, 130}) {
        // Type -3 takes 4 bytes a sample (16 a pixel here) and -2 takes 2. The extra row shows up
        // a swap of width and height.
        PixelPlane plane(ChannelSet{Red, Green, Blue, Alpha}, -3, Detail::SizeT<int>(size, size + 1));
        std::vector<float> px(size_t(size) * size_t(size + 1) * 4);
        // On the larger planes the samples run from -0.1 to 1.1, so both ends of the clamp are
        // met.
        for (size_t i = 0; i < px.size(); ++i) px[i] = float(i % 97) / 80.0f - 0.1f;
        const PixelFormat f(ChannelSet{Red, Green, Blue, Alpha}, -3);
        setData(plane, Detail::RectT<int>(0, 0, size, size + 1), px.data(), unsigned(size) * 16u, f);
        CameraSensor::SetToneCurve(plane, t, nullptr);
        ASSERT_EQ(plane.channelType(Red), -2);
        ASSERT_TRUE(plane.hasChannel(Alpha));
        std::vector<uint16_t> out(px.size());
        const PixelFormat g(ChannelSet{Red, Green, Blue, Alpha}, -2);
        getData(plane, Detail::RectT<int>(0, 0, size, size + 1), out.data(), unsigned(size) * 8u, g);
        // Alpha does not go through the curve: it comes out opaque whatever its input was.
        for (size_t i = 0; i < px.size(); ++i)
            ASSERT_EQ(out[i], i % 4 == 3 ? 65535 : op.map(px[i])) << size << " " << i;
    }
}

TEST(ToneCurve, StopAndEmptyTableLeaveThePlane)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(70, 70));
    const float v = 0.25f;
    plane.channelReadWrite(Green)->fillRect(Detail::RectT<int>(0, 0, 70, 70), &v);
    // Both failures are provoked before the plane is looked at, so the checks below cover the two
    // together.
    EXPECT_THROW(CameraSensor::SetToneCurve(plane, {}, nullptr), FileFormatError);
    ProgressData progress;
    progress.setStop(true);
    std::vector<float> t(2, 1.0f);
    EXPECT_THROW(CameraSensor::SetToneCurve(plane, t, &progress), FileFormatError);
    EXPECT_EQ(plane.channelType(Green), -3);
    float back = 0;
    EXPECT_TRUE(plane.channelReadOnly(Green)->isMonotone(Detail::RectT<int>(0, 0, 70, 70), &back));
    EXPECT_EQ(back, 0.25f);
}
