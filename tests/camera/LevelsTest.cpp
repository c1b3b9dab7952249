/*
 * Checks how CameraSensor turns raw counts into levels: table building and Linearize, the
 * histogram limits, and the white balance steps. The Linearize tests put a few chosen samples into
 * a one-row plane with single and read them back with redOf. BuildLinearizationTable has to run
 * before Linearize, which reads the table together with WhiteLevel and BlackLevel from the same
 * sensor object. The histogram and white balance functions are static and work only on what they
 * are given.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

namespace LevelsTestLocal {
// Makes a plane one row high with the samples in Red; Green and Blue are not written. T has to
// match the type code, as the stride is counted in bytes of T.
template <typename T>
PixelPlane single(int type, const std::vector<T>& samples)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue}, type, Detail::SizeT<int>(int(samples.size()), 1));
    setData(*plane.channelWriteOnly(Red), Detail::RectT<int>(0, 0, int(samples.size()), 1), samples.data(),
            unsigned(samples.size() * sizeof(T)));
    return plane;
}
// Reads one row as 4-byte floats. The callers use it after Linearize, when the channel type is -3.
std::vector<float> redOf(const PixelPlane& plane)
{
    std::vector<float> v(size_t(plane.width()));
    getData(*plane.channelReadOnly(Red), Detail::RectT<int>(0, 0, plane.width(), 1), v.data(),
            unsigned(plane.width()) * 4u);
    return v;
}

TEST(Levels, LinearizeCounts)
{
    CameraSensor s;
    s.WhiteLevel = 4095;
    s.BlackLevel = {256, 0, 0};
    s.BuildLinearizationTable();
    ASSERT_EQ(s.LinearizationTable.size(), 4096u);
    ASSERT_EQ(s.ToneCurve.size(), 4096u);
    // With white 4095 and black 256, the count 4095 and all counts above it end at 1 - 256 / 4095,
    // about 0.9375. The count 100 lies below black and 256 lies on it, so both give exactly 0.
    PixelPlane plane = single<uint16_t>(-2, {4095, 5000, 100, 256, 65535});
    s.Linearize(plane, nullptr);
    ASSERT_EQ(plane.channelType(Red), -3);
    const auto v = redOf(plane);
    const float sat = 1.0f - 256.0f / 4095.0f;
    EXPECT_NEAR(v[0], sat, 1e-6);
    EXPECT_NEAR(v[1], sat, 1e-6);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_EQ(v[3], 0.0f);
    EXPECT_NEAR(v[4], sat, 1e-6);

    CameraSensor f;
    f.WhiteLevel = 1023;
    f.BlackLevel = {0, 0, 0};
    f.BuildLinearizationTable();
    // Float samples are cut to a table index: 12.9 reads entry 12 and gives 12 / 1023. Negative
    // and not-a-number samples read entry 0, and those past the table read the last entry, 1.0.
    PixelPlane floats = single<float>(-3, {-3.0f, 12.9f, NAN, 1e30f, 2000.0f});
    f.Linearize(floats, nullptr);
    const auto w = redOf(floats);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[1], 12.0f / 1023.0f);
    EXPECT_EQ(w[2], 0.0f);
    EXPECT_EQ(w[3], 1.0f);
    EXPECT_EQ(w[4], 1.0f);

    // A table shorter than the counts reads its last entry; an 8-bit plane passes unchanged.
    f.LinearizationTable.resize(1024);
    PixelPlane beyond = single<uint16_t>(-2, {3000});
    f.Linearize(beyond, nullptr);
    EXPECT_EQ(redOf(beyond)[0], 1.0f);
    PixelPlane bytes(ChannelSet{Red, Green, Blue}, -1, Detail::SizeT<int>(2, 2));
    f.Linearize(bytes, nullptr);
    EXPECT_EQ(bytes.channelType(Red), -1);
}

TEST(Levels, ValidatesLevels)
{
    // The two values just outside the accepted range 1 to 65535. The throw has to come before
    // anything is stored, so the table is still empty.
    for (uint32_t level : {0u, 65536u}) {
        CameraSensor s;
        s.WhiteLevel = level;
        EXPECT_THROW(s.BuildLinearizationTable(), FileFormatError);
        EXPECT_TRUE(s.LinearizationTable.empty());
    }
    CameraSensor s;
    s.WhiteLevel = 255;
    // Built with a valid level first, so that the throws from Linearize below come from its own
    // checks and not from an absent table.
    s.BuildLinearizationTable();
    s.BlackLevel = {1, 2};  // fewer than the three colour channels
    PixelPlane plane = single<uint16_t>(-2, {7, 8});
    EXPECT_THROW(s.Linearize(plane, nullptr), FileFormatError);
    // The type is still -2, so the refusal comes before the plane is converted.
    EXPECT_EQ(plane.channelType(Red), -2);
    s.BlackLevel = {1, 2, 3};
    // The table from level 255 is still in place; Linearize has to check the level again, since
    // the field can change after the build.
    s.WhiteLevel = 70000;
    EXPECT_THROW(s.Linearize(plane, nullptr), FileFormatError);
    s.CameraToneCurve = {0, 0};
    // Back to a valid level, so that only the curve of zeros can cause the throw. The next curve
    // shows the scaling: 512 / 1024 = 0.5, with the top entry becoming 1.
    s.WhiteLevel = 255;
    EXPECT_THROW(s.BuildLinearizationTable(), FileFormatError);
    s.CameraToneCurve = {0, 512, 1024};
    s.BuildLinearizationTable();
    EXPECT_EQ(s.ToneCurve, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST(Levels, Histograms)
{
    std::vector<unsigned> h(65536, 0);
    EXPECT_EQ(CameraSensor::GetMinimum(h, 1000), 0u);
    // The minimum is the first bin where the running count times 256 reaches the total. At bin 10
    // that is 3 * 256 = 768, below 1000; at bin 11 it is 4 * 256 = 1024, so the answer is 11.
    h[10] = 3;
    h[11] = 1;
    EXPECT_EQ(CameraSensor::GetMinimum(h, 1000), 11u);
    EXPECT_EQ(CameraSensor::GetMinimum(h, 0), 0u);
    EXPECT_EQ(CameraSensor::GetMaximum({5, 5}, 10), 0u);
    std::vector<unsigned> low(65536, 0);
    low[0] = low[1] = 100;
    EXPECT_EQ(CameraSensor::GetMaximum(low, 200), 65535u);
    std::vector<unsigned> one(65536, 0);
    // A single count is just enough here: 1 * 256 reaches the total of 256.
    one[40000] = 1;
    EXPECT_EQ(CameraSensor::GetMaximum(one, 256), 40000u);
    // Running counts whose product with 256 leaves 32 bits.
    std::vector<unsigned> big(10, 0);
    // 20000000 * 256 = 5120000000 is above the total of 4000000000. Kept in 32 bits it would wrap
    // to 825032704 and bin 9 would no longer qualify.
    big[9] = 20000000;
    EXPECT_EQ(CameraSensor::GetMaximum(big, 4000000000u), 9u);
    EXPECT_EQ(CameraSensor::GetMinimum(big, 4000000000u), 9u);
}

TEST(WhiteBalance, Multipliers)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(65, 65));
    const float r = 0.75f, g = 0.5f, b = 0.4f;
    plane.channelWriteOnly(Red)->fillRect(Detail::RectT<int>(0, 0, 65, 65), &r);
    plane.channelWriteOnly(Green)->fillRect(Detail::RectT<int>(0, 0, 65, 65), &g);
    plane.channelWriteOnly(Blue)->fillRect(Detail::RectT<int>(0, 0, 65, 65), &b);
    // The balanced red is 0.75 * 2 = 1.5 and has to stay above 1: this step does not clip. Blue is
    // compared with a tolerance because 0.4 * 1.5 is rounded in float.
    const float f[4] = {2.0f, 1.0f, 1.5f, 1.0f};
    CameraSensor::SetWhiteBalance(plane, f, nullptr);
    float v = 0;
    ASSERT_TRUE(plane.channelReadOnly(Red)->isMonotone(&v));
    EXPECT_EQ(v, 1.5f);
    ASSERT_TRUE(plane.channelReadOnly(Green)->isMonotone(&v));
    EXPECT_EQ(v, 0.5f);
    ASSERT_TRUE(plane.channelReadOnly(Blue)->isMonotone(&v));
    EXPECT_FLOAT_EQ(v, 0.6f);
    // Five colour channels are more than the four factors, and the plane has to stay as it was:
    // red is still 0.75 although its factor is 2.
    PixelPlane five(ChannelSet{Red, Green, Blue, Cyan, Magenta}, -3, Detail::SizeT<int>(3, 3));
    five.channelWriteOnly(Red)->fillRect(Detail::RectT<int>(0, 0, 3, 3), &r);
    CameraSensor::SetWhiteBalance(five, f, nullptr);
    ASSERT_TRUE(five.channelReadOnly(Red)->isMonotone(&v));
    EXPECT_EQ(v, 0.75f);
}

TEST(WhiteBalance, AutoNeutral)
{
    std::vector<unsigned> a(65536, 0), b(65536, 0);
    // Each black level is taken off first: 3000 - 200 = 2800 and 1500 - 100 = 1400. Divided by the
    // larger one, this gives 1.0 and 0.5.
    a[3000] = 10;
    b[1500] = 10;
    auto n = CameraSensor::GetAutoWhiteBalance({a, b}, {200, 100});
    EXPECT_EQ(n, (std::vector<double>{1.0, 0.5}));
    n = CameraSensor::GetAutoWhiteBalance({a, a, a}, {0, 0, 0});
    EXPECT_EQ(n, (std::vector<double>{1.0, 1.0, 1.0}));
    // A black frame (all counts at the black level) and a flat frame at level 0 divide by no range.
    std::vector<unsigned> flat(65536, 0);
    flat[200] = 1000;
    n = CameraSensor::GetAutoWhiteBalance({flat, flat, flat}, {200, 200, 200});
    EXPECT_EQ(n, (std::vector<double>{1.0, 1.0, 1.0}));
    std::vector<unsigned> empty(65536, 0);
    n = CameraSensor::GetAutoWhiteBalance({empty, empty}, {0, 64});
    EXPECT_EQ(n, (std::vector<double>{1.0, 1.0}));
}

}  // namespace LevelsTestLocal
