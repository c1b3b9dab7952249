/*
 * Checks the colour matrices of the working spaces and the conversions that apply them to float
 * pixel planes. Expected matrices come from a numpy script run as a child process, and expected
 * pixels from the same products worked out by hand or through the matrix class. The helpers fill a
 * plane with one repeated pixel, so a single pixel read back near a tile border stands for the
 * result there. The sensor's conversions are tested first, then the two matrix operations on their
 * own, then cancelling and the Lab round trip.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"
#include "camera/WorkingSpaces.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

namespace WorkingSpacesTestLocal {
// Runs the script with python3 and reads the numbers it prints. A missing interpreter or a script
// error gives a short or empty vector instead of a failure, so the caller has to check the size.
std::vector<double> numpyValues(const std::string& script)
{
    const std::string path = testing::TempDir() + "/working_space_reference_" + std::to_string(getpid()) + ".py";  // one a process: ctest runs tests side by side
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(("import numpy as np\n" + script).c_str(), f);
    // Closing flushes the script to disk; the interpreter started below could otherwise read a
    // partial one.
    std::fclose(f);
    std::vector<double> out;
    FILE* p = popen(("/usr/bin/python3 " + path).c_str(), "r");
    double v;
    while (p && std::fscanf(p, "%lf", &v) == 1) out.push_back(v);
    if (p) pclose(p);
    return out;
}
// A float plane with the same pixel everywhere. The pixel lists one value for each channel of the
// set, in the set's order, and the row stride is w * count * 4 bytes.
PixelPlane planeOf(const ChannelSet& set, int w, int h, const std::vector<float>& pixel)
{
    PixelPlane plane(set, -3, Detail::SizeT<int>(w, h));
    std::vector<float> buf;
    for (int i = 0; i < w * h; ++i) buf.insert(buf.end(), pixel.begin(), pixel.end());
    setData(plane, Detail::RectT<int>(0, 0, w, h), buf.data(), unsigned(w * set.count()) * 4u, PixelFormat(set, -3));
    return plane;
}
// The rectangle excludes its right and bottom edges, so x to x + 1 is one pixel. With a single row
// the stride of 64 bytes only has to be large enough.
std::vector<float> pixelAt(const PixelPlane& plane, const ChannelSet& set, int x, int y)
{
    std::vector<float> v(size_t(set.count()));
    getData(plane, Detail::RectT<int>(x, y, x + 1, y + 1), v.data(), 64, PixelFormat(set, -3));
    return v;
}
// Values are given row by row, while SizeT takes the width first, hence cols before rows. The copy
// goes by the length of v, so v must hold exactly rows * cols values.
MatrixDynamic<double> make(int rows, int cols, std::initializer_list<double> v)
{
    MatrixDynamic<double> m(Detail::SizeT<int>(cols, rows));
    std::copy(v.begin(), v.end(), m.data());
    return m;
}

TEST(WorkingSpaces, MatricesAgainstNumpy)
{
    // space() scales each row so that its sum is the connection space's white, which makes RGB (1,
    // 1, 1) land exactly on white. The first sRGB row adds up to 0.9643 and is scaled to 0.3457 /
    // 0.3585 = 0.964296. The output is four matrices of nine values.
    const auto ref = numpyValues(
        "pcs = np.array([0.3457 / 0.3585, 1.0, (1 - 0.3457 - 0.3585) / 0.3585])\n"
        "def space(P):\n    P = np.array(P)\n    return np.diag(pcs / (P @ np.ones(3))) @ P\n"
        "s = space([[0.4361, 0.3851, 0.1431], [0.2225, 0.7169, 0.0606], [0.0139, 0.0971, 0.7141]])\n"
        "p = space([[0.7977, 0.1352, 0.0313], [0.2880, 0.7119, 0.0001], [0.0, 0.0, 0.8249]])\n"
        "print(*s.flatten(), *np.linalg.inv(s).flatten(), *p.flatten(), *(np.linalg.inv(s) @ p).flatten())\n");
    // Stops here on a short list, because the loop below indexes up to entry 35.
    ASSERT_EQ(ref.size(), 36u) << "numpy reference did not run";
    const auto& s = WorkingSpaceSRGB();
    const auto& p = WorkingSpaceProPhoto();
    const auto t = s.MatrixFromPCS * p.MatrixToPCS;
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(s.MatrixToPCS.data()[i], ref[size_t(i)], 1e-14);
        // Inverses and products gather more rounding than the scaled rows, so their tolerance is
        // wider.
        EXPECT_NEAR(s.MatrixFromPCS.data()[i], ref[size_t(9 + i)], 1e-12);
        EXPECT_NEAR(p.MatrixToPCS.data()[i], ref[size_t(18 + i)], 1e-14);
        EXPECT_NEAR(t.data()[i], ref[size_t(27 + i)], 1e-12);
    }
    // The same product to six decimals, as a reference that does not depend on the script. Its
    // rows add up to 1 (2.034289 - 0.727308 - 0.306981 = 1), so neutral pixels keep their value.
    const double six[9] = {2.034289, -0.727308, -0.306981, -0.228925, 1.231717, -0.002792, -0.008469, -0.153326, 1.161795};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(t.data()[i], six[i], 5e-7);
}

TEST(WorkingSpaces, ThreeChannelConversion)
{
    const ChannelSet rgb{Red, Green, Blue};
    for (int size : {1, 64, 65}) {
        PixelPlane plane = planeOf(rgb, size, size, {0.5f, 0.5f, 0.5f});
        CameraSensor::ConvertFromProPhotoRGB(plane, nullptr);
        // Gray has to stay gray because the rows of the ProPhoto to sRGB matrix add up to 1. The
        // last pixel is read: at size 65 it lies alone in the corner tile.
        for (float v : pixelAt(plane, rgb, size - 1, size - 1)) EXPECT_NEAR(v, 0.5f, 2e-6);
    }
    // Inputs are capped at 1.0 (NaN too); negative inputs pass.
    const auto m = make(3, 3, {1, 0, 0, 0, 2, 0, 0.5, 0.5, 0.5});
    // ConvertToRGB multiplies by MatrixFromPCS itself; putting its inverse in front cancels that,
    // and the pixels see plain m.
    const auto toRgb = Invert(WorkingSpaceSRGB().MatrixFromPCS) * m;  // makes the product m
    PixelPlane plane = planeOf(rgb, 3, 2, {2.0f, -0.1f, NAN});
    CameraSensor::ConvertToRGB(plane, toRgb, nullptr);
    const auto out = pixelAt(plane, rgb, 2, 1);
    EXPECT_NEAR(out[0], 1.0, 1e-6);
    EXPECT_NEAR(out[1], -0.2, 1e-6);
    EXPECT_NEAR(out[2], 0.5 * (1.0 - 0.1 + 1.0), 1e-6);
}

TEST(WorkingSpaces, FourChannelPlanesAndTransform)
{
    const ChannelSet gcmy{Green, Cyan, Magenta, Yellow};
    // Maps the four camera channels, in the order green, cyan, magenta, yellow, to the connection
    // space; Transform then goes on to sRGB and replaces the plane's channels.
    const auto cam = make(3, 4, {0.2, 0.3, 0.1, 0.05, 0.4, 0.2, 0.1, 0.1, 0.05, 0.1, 0.4, 0.1});
    PixelPlane plane = planeOf(gcmy, 65, 3, {0.1f, 0.2f, 0.3f, 0.4f});
    CameraSensor::Transform(plane, cam);
    ASSERT_TRUE(plane.hasChannel(Red));
    ASSERT_FALSE(plane.hasChannel(Cyan));
    const ChannelSet rgba{Red, Green, Blue, Alpha};
    const auto out = pixelAt(plane, rgba, 64, 2);
    const auto t = WorkingSpaceSRGB().MatrixFromPCS * cam;
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(out[size_t(r)], t(r, 0) * 0.1 + t(r, 1) * 0.2 + t(r, 2) * 0.3 + t(r, 3) * 0.4, 1e-6);
    EXPECT_EQ(out[3], 1.0f);  // alpha is opaque, not 0

    // A three-channel plane with a 3 x 4 matrix goes through the luma / colour-difference expansion.
    const ChannelSet rgb{Red, Green, Blue};
    PixelPlane three = planeOf(rgb, 4, 4, {0.3f, 0.5f, 0.2f});
    CameraSensor::Transform(three, cam);
    // y turns RGB into luma and two colour differences, and e spreads those over four channels.
    // Luma enters the four with weight 1, so a gray input gives four equal values. For (0.3, 0.5,
    // 0.2) the luma is 0.406 and the first channel 0.406 + 0.0291 + 0.0189 = 0.454.
    const auto y = make(3, 3, {0.299, 0.587, 0.114, -0.16874, -0.33126, 0.5, 0.5, -0.41869, -0.081313});
    const auto e = make(4, 3, {1, -0.25, -0.25, 1, 0.25, -0.25, 1, 0.25, 0.25, 1, -0.25, 0.25});
    const auto full = (WorkingSpaceSRGB().MatrixFromPCS * ((cam * e) * y)) * std::vector<double>{0.3, 0.5, 0.2};
    const auto got = pixelAt(three, rgb, 3, 3);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[size_t(r)], full[size_t(r)], 1e-6);

    // Five colour channels pass unchanged; a matrix of 2 rows fails before any pixel changes.
    PixelPlane five = planeOf(ChannelSet{Red, Green, Blue, Cyan, Magenta}, 2, 2, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    CameraSensor::Transform(five, cam);
    // A tolerance of 0 asks for the exact value.
    EXPECT_NEAR(pixelAt(five, ChannelSet{Red, Green, Blue, Cyan, Magenta}, 1, 1)[4], 0.5f, 0);
    PixelPlane keep = planeOf(rgb, 2, 2, {0.3f, 0.5f, 0.2f});
    EXPECT_THROW(CameraSensor::Transform(keep, make(2, 3, {1, 0, 0, 0, 1, 0})), MatrixError);
    EXPECT_EQ(pixelAt(keep, rgb, 1, 1)[1], 0.5f);
}

TEST(WorkingSpaces, MatrixOperations)
{
    // The coefficients are taken row by row; an input of 2.0 enters as 1.0, NaN as 1.0, negatives pass.
    const ChannelSet rgb{Red, Green, Blue};
    const auto m3 = make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    PixelPlane plane = planeOf(rgb, 65, 66, {0.25f, 2.0f, -0.5f});
    ProcessingABC_RGB abc(plane, m3);
    const float in3[3] = {0.25f, 2.0f, -0.5f};
    float step3[3];
    abc.processPoint(in3, step3);
    // The 2.0 in the sum is the coefficient times the capped input 1.0. The row gives 0.75; an
    // uncapped input would give 2.75. These numbers are exact in binary, so equality can be asked
    // for.
    EXPECT_EQ(step3[0], float(0.25 + 2.0 - 1.5));
    EXPECT_EQ(step3[1], float(1.0 + 5.0 - 3.0));
    EXPECT_EQ(step3[2], float(1.75 + 8.0 - 4.5));
    const ChannelSet gcmy{Green, Cyan, Magenta, Yellow};
    const auto m4 = make(3, 4, {0.5, 1, 2, 4, -1, 0.25, 3, 1, 2, 2, -0.5, 0.125});
    PixelPlane source = planeOf(gcmy, 65, 2, {0.1f, NAN, 0.3f, -0.4f});
    PixelPlane destination(rgb, -3, Detail::SizeT<int>(65, 2));
    ProcessingABCD_RGB abcd(destination, source, m4);
    const float in4[4] = {0.1f, NAN, 0.3f, -0.4f};
    float step4[3];
    abcd.processPoint(in4, step4);
    // The second term is the bare coefficient because NaN enters as 1.0. Inputs are widened from
    // float, summed in double and rounded once at the end; another order or precision could differ
    // in the last bit.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(step4[r], float(m4(r, 0) * double(0.1f) + m4(r, 1) + m4(r, 2) * double(0.3f) + m4(r, 3) * double(-0.4f)));

    // Over a plane every pixel, at the tile borders too, is the pixel step's result.
    ProgressData progress;
    abc.process(&progress);
    abcd.process(nullptr);
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 63}, {64, 63}, {64, 65}})
        EXPECT_EQ(pixelAt(plane, rgb, x, y), std::vector<float>(step3, step3 + 3)) << x << "," << y;
    for (int x : {0, 63, 64}) EXPECT_EQ(pixelAt(destination, rgb, x, 1), std::vector<float>(step4, step4 + 3)) << x;

    // The input channels must be there.
    PixelPlane two = planeOf(ChannelSet{Red, Green}, 1, 1, {0.1f, 0.2f});
    // The first plane lacks blue; the second is RGB where the four-channel operation needs green,
    // cyan, magenta and yellow.
    EXPECT_THROW(ProcessingABC_RGB(two, m3), FileFormatError);
    EXPECT_THROW(ProcessingABCD_RGB(destination, plane, m4), FileFormatError);
}

TEST(WorkingSpaces, StopLeavesThePlane)
{
    const ChannelSet gcmy{Green, Cyan, Magenta, Yellow};
    PixelPlane plane = planeOf(gcmy, 130, 70, {0.1f, 0.2f, 0.3f, 0.4f});
    ProgressData progress;
    progress.setStop(true);
    const auto cam = make(3, 4, {0.2, 0.3, 0.1, 0.05, 0.4, 0.2, 0.1, 0.1, 0.05, 0.1, 0.4, 0.1});
    // A plain try block, because the message is checked as well as the type.
    try {
        CameraSensor::ConvertToRGB(plane, cam, &progress);
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QString("Canceled by user"));
    }
    EXPECT_TRUE(plane.hasChannel(Cyan));
    const ChannelSet rgb{Red, Green, Blue};
    PixelPlane three = planeOf(rgb, 130, 70, {0.3f, 0.5f, 0.2f});
    EXPECT_THROW(CameraSensor::ConvertFromProPhotoRGB(three, &progress), FileFormatError);
    EXPECT_EQ(pixelAt(three, rgb, 0, 0)[0], 0.3f);
}

TEST(WorkingSpaces, Lab)
{
    LabStruct<float> lab;
    CameraSensor::RGBtoLAB(lab, {65535, 65535, 65535});
    EXPECT_NEAR(lab.L, 100.0, 5e-4);
    // White is not perfectly neutral in this conversion: a and b keep a small remainder.
    EXPECT_NEAR(lab.a, 0.0052, 5e-5);
    EXPECT_NEAR(lab.b, -0.0104, 5e-5);
    CameraSensor::RGBtoLAB(lab, {0, 0, 0});
    EXPECT_NEAR(lab.L, 0, 1e-6);
    EXPECT_EQ(lab.a, 0);
    EXPECT_EQ(lab.b, 0);
    CameraSensor::RGBtoLAB(lab, {32768, 32768, 32768});
    // Dropping that remainder shifts the way back a little, which is why 32768 returns as 32770,
    // 32769 and 32764.
    lab.a = lab.b = 0;
    RGBstruct<unsigned short> rgb;
    CameraSensor::LABtoRGB(rgb, lab);
    EXPECT_EQ(rgb.R, 32770);
    EXPECT_EQ(rgb.G, 32769);
    EXPECT_EQ(rgb.B, 32764);
    // White comes back pinned to the 16-bit range.
    CameraSensor::RGBtoLAB(lab, {65535, 65535, 65535});
    lab.a = lab.b = 0;
    CameraSensor::LABtoRGB(rgb, lab);
    EXPECT_EQ(rgb.R, 65535);
    EXPECT_EQ(rgb.G, 65535);
    // Blue is the channel that falls when the tint is dropped, so it gets a lower bound where red
    // and green reach the top.
    EXPECT_GT(rgb.B, 65000);
}

}  // namespace WorkingSpacesTestLocal
