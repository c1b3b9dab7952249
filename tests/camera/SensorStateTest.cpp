/*
 * Checks the state of a CameraSensor and its mosaic description: colour code tables, defaults,
 * layout functors and the shift of the pattern by the margins. The functors take x, y and a plane
 * number and return the colour plane of that sample. Many patterns here hold their own index as
 * value, so a result shows directly which entry was read. MovingMosaic rewrites CFAPattern in the
 * sensor, and the functors are then used to compare the pattern before and after.
 */
#include <gtest/gtest.h>

#include "camera/CameraSensor.h"

using Nemro::Document::FileFormat::CameraSensor;
using namespace Nemro::Document::FileFormat;

namespace SensorStateTestLocal {
// Repeats the codes until size bytes are filled; the list must not be empty, since its length is
// the divisor.
QByteArray tiled(std::initializer_list<int> codes, int size)
{
    QByteArray b;
    const std::vector<int> v(codes);
    while (b.size() < size) b.append(char(v[size_t(b.size()) % v.size()]));
    return b;
}

TEST(SensorState, ColourCodeTables)
{
    const int rgb[] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(CameraSensor::CfaRgb(c), rgb[c]) << c;
    const int gcmy[] = {0, 0, 0, 1, 2, 3, 0, 0};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(CameraSensor::CfaGcmy(c), gcmy[c]) << c;
    // Only the low three bits count: 13 and -3 both end in 101, which is 5, and -1 ends in 111,
    // which is 7.
    EXPECT_EQ(CameraSensor::CfaGcmy(13), 3);
    EXPECT_EQ(CameraSensor::CfaRgb(-1), 1);  // any int is a valid index
    EXPECT_EQ(CameraSensor::CfaGcmy(-3), 3);
}

TEST(SensorState, Defaults)
{
    CameraSensor s;
    EXPECT_EQ(s.Orientation, 1);
    EXPECT_EQ(s.CFALayout, 1u);
    EXPECT_EQ(s.MosaicType, 0u);
    for (float w : s.WhiteBalance) EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(s.ImageWidth, 64u);
    EXPECT_EQ(s.ImageLength, 64u);
    EXPECT_EQ(s.Temperature1, 5000.0);
    EXPECT_EQ(s.ToneGamma, 2.22);
    EXPECT_EQ(s.Shadows, 5.0);
    EXPECT_EQ(s.AsShotWhiteXY.first, 0.3324);
    EXPECT_EQ(s.AsShotWhiteXY.second, 0.3474);
    EXPECT_EQ(s.ColorMatrix1.height(), 0);
    EXPECT_EQ(s.CameraToPCS.isEmpty(), true);
    EXPECT_TRUE(s.CFAPattern.isEmpty());
}

TEST(SensorState, LayoutFunctors)
{
    const QByteArray bayer = tiled({0, 1, 1, 2}, 16);
    SensorColor f(bayer);
    for (unsigned k = 0; k < 3; ++k)
        for (unsigned m = 0; m < 5; ++m) {
            EXPECT_EQ(f(2 * k, 2 * m, 0), 0);
            EXPECT_EQ(f(2 * k + 1, 2 * m, 0), 1);
            EXPECT_EQ(f(2 * k, 2 * m + 1, 0), 1);
            EXPECT_EQ(f(2 * k + 1, 2 * m + 1, 0), 2);
        }
    QByteArray p16;
    for (int i = 0; i < 16; ++i) p16.append(char(i));
    SensorColorEXR exr(p16);
    // Columns 0 and 1 share an entry, as do 2 and 3. The pair number picks one of two columns: x =
    // 2, y = 3 reads 3 * 2 + 1 = 7.
    EXPECT_EQ(exr(0, 3, 0), exr(1, 3, 0));
    EXPECT_EQ(exr(2, 3, 0), exr(3, 3, 0));
    EXPECT_EQ(exr(2, 3, 0), 7);
    SensorColor2 s2(p16);
    // A 4 x 4 period: 5 and 6 are reduced to 1 and 2, so entry 9 is read.
    EXPECT_EQ(s2(5, 6, 0), 2 * 4 + 1);
    QByteArray p36;
    for (int i = 0; i < 36; ++i) p36.append(char(i));
    SensorColor6x6 x6(p36);
    // A 6 x 6 period: 7 and 13 are both reduced to 1.
    EXPECT_EQ(x6(7, 13, 0), 1 * 6 + 1);
    SensorColor3 s3(bayer);
    EXPECT_EQ(s3(5, 9, 2), 2);
    SensorColor4 s4;
    EXPECT_EQ(s4(0, 0, 1), 2);
    EXPECT_EQ(s4(0, 0, 2), 1);
    // The functor keeps its own copy of the pattern.
    QByteArray changing = bayer;
    SensorColor g(changing);
    changing[0] = 2;
    EXPECT_EQ(g(0, 0, 0), 0);
    // A pattern shorter than the layout reads as plane 0 past its end.
    SensorColor6x6 shortOne(QByteArray(3, char(2)));
    // The position asks for entry 5 * 6 + 5 = 35 of a pattern of 3 bytes.
    EXPECT_EQ(shortOne(5, 5, 0), 0);
}

TEST(SensorState, MovingMosaic)
{
    struct Case {
        uint32_t left, top;
        bool six;
        uint32_t layout;
    };
    QByteArray p36;
    for (int i = 0; i < 36; ++i) p36.append(char(i));
    // The margins include none, odd ones and ones longer than the period, such as 7 and 13 for the
    // 6 x 6 layout, so they have to wrap.
    for (Case c : {Case{0, 0, false, 1}, Case{1, 0, false, 1}, Case{3, 5, false, 1}, Case{1, 1, true, 1},
                   Case{7, 13, true, 1}, Case{1, 2, false, 2}, Case{6, 3, false, 2}}) {
        CameraSensor s;
        s.CFAPattern = p36;
        s.MarginLeft = c.left;
        s.MarginTop = c.top;
        s.Mosaic6x6 = c.six;
        s.CFALayout = c.layout;
        s.MovingMosaic();
        ASSERT_EQ(s.CFAPattern.size(), 36);
        // The re-phased pattern at (x, y) is the old one at (x + left, y + top).
        for (unsigned y = 0; y < 12; ++y)
            for (unsigned x = 0; x < 12; ++x) {
                if (c.six)
                    EXPECT_EQ(SensorColor6x6(s.CFAPattern)(x, y, 0), SensorColor6x6(p36)(x + c.left, y + c.top, 0));
                else if (c.layout == 2)
                    EXPECT_EQ(SensorColor2(s.CFAPattern)(x, y, 0), SensorColor2(p36)(x + c.left, y + c.top, 0));
                else
                    EXPECT_EQ(SensorColor(s.CFAPattern)(x, y, 0), SensorColor(p36)(x + c.left, y + c.top, 0));
            }
        // The 6 x 6 layout fills all 36 entries, the others only 16. The rest has to be cleared,
        // so no old codes remain behind the new pattern.
        const int written = c.six ? 36 : 16;
        for (int i = written; i < 36; ++i) EXPECT_EQ(s.CFAPattern.at(i), char(0)) << i;
    }
    // Even margins leave a Bayer pattern as it was; an odd left margin swaps its columns.
    CameraSensor s;
    s.CFAPattern = tiled({0, 1, 1, 2}, 16);
    s.MarginLeft = 2;
    s.MarginTop = 4;
    s.MovingMosaic();
    EXPECT_EQ(s.CFAPattern, tiled({0, 1, 1, 2}, 16));
    // This call starts from the pattern the first one left, which is unchanged. Each row of two is
    // then read one column further: 0 1 becomes 1 0, and 1 2 becomes 2 1.
    s.MarginLeft = 1;
    s.MarginTop = 0;
    s.MovingMosaic();
    EXPECT_EQ(s.CFAPattern, tiled({1, 0, 2, 1}, 16));
}

}  // namespace SensorStateTestLocal
