/*
 * Checks CameraSensor::Rotate against numpy and CameraSensor::AdjustToScale against fixed sizes
 * and refusals. For rotation, a plane and a numpy array are filled with the same ramp; numpyOrient
 * delivers the expected shape and pixels, and checkAllCodes compares them for each sample type.
 * The expected values come from a Python script run as a child process, so that test needs
 * /usr/bin/python3 with numpy. The scale test builds its own planes and covers rounding, channel
 * contents, refused factors and the size limit.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <tuple>
#include <sstream>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

namespace GeometryTestLocal {
// numpy's view of each orientation code of an image a[y, x].
const char* kNumpy[9] = {"a", "a", "np.fliplr(a)", "np.rot90(a, 2)", "np.flipud(a)", "a.T", "np.rot90(a, -1)",
                         "np.rot90(a, 2).T", "np.rot90(a, 1)"};

std::vector<double> numpyRun(int w, int h, int code);
// One numpy run per size and code, shared by the sample types.
std::vector<double> numpyOrient(int w, int h, int code)
{
    // The expected pixels do not depend on the sample type, so each size and code starts Python
    // once for the whole process. A failed run is cached too, as a short vector, which the size
    // check in checkAllCodes then reports.
    static std::map<std::tuple<int, int, int>, std::vector<double>> cache;
    auto key = std::make_tuple(w, h, code);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, numpyRun(w, h, code)).first;
    return it->second;
}

// Writes a script, runs it and parses what it prints: width, height, then the pixels row by row.
// For w = 3, h = 2 and code 6 the array 0 1 2 / 3 4 5 is turned clockwise and the result is 2 3 3
// 0 4 1 5 2, that is w * h + 2 numbers.
std::vector<double> numpyRun(int w, int h, int code)
{
    const std::string path = testing::TempDir() + "/orient_reference_" + std::to_string(getpid()) + ".py";  // one a process: ctest runs tests side by side
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "import numpy as np\na = np.arange(%d, dtype=np.float64).reshape(%d, %d) %% 251\nb = %s\n"
                    "print(b.shape[1], b.shape[0], *b.flatten())\n",
                 w * h, h, w, kNumpy[code]);
    std::fclose(f);
    std::vector<double> out;
    // When the shell cannot be started, p is null and the result stays empty; a Python error
    // likewise ends the parsing with too few numbers. Neither is reported here, so the caller has
    // to check the size.
    FILE* p = popen(("/usr/bin/python3 " + path).c_str(), "r");
    double v;
    while (p && std::fscanf(p, "%lf", &v) == 1) out.push_back(v);
    if (p) pclose(p);
    return out;
}

// Builds the counterpart of the numpy array: Green holds the running index modulo 251, Red is 7
// everywhere. The values stay below 251, so they are exact even in 8 bits. T has to be the sample
// type that the type code stands for, since the row stride is computed from sizeof(T).
template <typename T>
PixelPlane ramp(int w, int h, int type)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue, Alpha}, type, Detail::SizeT<int>(w, h));
    std::vector<T> v(size_t(w) * size_t(h));
    for (size_t i = 0; i < v.size(); ++i) v[i] = T(i % 251);
    setData(*plane.channelWriteOnly(Green), Detail::RectT<int>(0, 0, w, h), v.data(), unsigned(w * sizeof(T)));
    const T seven = T(7);
    plane.channelWriteOnly(Red)->fillRect(Detail::RectT<int>(0, 0, w, h), &seven);
    return plane;
}

// Takes the size from the plane at the time of the call, so it also fits a plane whose sides were
// swapped. Widening to double lets one numpy result serve all sample types.
template <typename T>
std::vector<double> read(const PixelPlane& plane, Channel id)
{
    std::vector<T> v(size_t(plane.width()) * size_t(plane.height()));
    getData(*plane.channelReadOnly(id), Detail::RectT<int>(0, 0, plane.width(), plane.height()), v.data(),
            unsigned(plane.width() * int(sizeof(T))));
    return std::vector<double>(v.begin(), v.end());
}

template <typename T>
void checkAllCodes(int type)
{
    // The sizes include a single pixel, sides just below, at and just above multiples of 64, and
    // no square larger than 1 x 1, so that swapped sides show up in the width and height checks.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{1, 1}, std::pair{64, 63}, std::pair{100, 70}, std::pair{65, 129}}) {
        for (int code = 1; code <= 8; ++code) {
            const auto ref = numpyOrient(w, h, code);
            // An ASSERT leaves only this helper. The remaining codes and sizes of this sample type
            // are skipped, while the calling test goes on with the next type.
            ASSERT_EQ(ref.size(), size_t(w) * size_t(h) + 2) << "numpy reference did not run";
            PixelPlane plane = ramp<T>(w, h, type);
            CameraSensor::Rotate(plane, static_cast<unsigned short>(code));
            ASSERT_EQ(plane.width(), int(ref[0])) << code;
            ASSERT_EQ(plane.height(), int(ref[1])) << code;
            // The first two reference numbers are the shape, hence the offset of 2 in the
            // comparison below.
            const auto got = read<T>(plane, Green);
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], ref[i + 2]) << "type " << type << " " << w << "x" << h << " code " << code << " at " << i;
            T one;
            // Red went in as a constant, so it has to come out as one in each orientation; this
            // covers a channel without any variation next to the ramp in Green.
            ASSERT_TRUE(plane.channelReadOnly(Red)->isMonotone(&one));
            EXPECT_EQ(one, T(7));
        }
    }
}

TEST(Orientation, EveryCodeAgainstNumpy)
{
    checkAllCodes<uint8_t>(-1);
    checkAllCodes<uint16_t>(-2);
    checkAllCodes<float>(-3);
    checkAllCodes<double>(-4);
}

TEST(Orientation, OtherCodesCopy)
{
    for (unsigned short code : {0, 9, 200}) {
        PixelPlane plane = ramp<float>(70, 5, -3);
        const auto before = read<float>(plane, Green);
        CameraSensor::Rotate(plane, code);
        EXPECT_EQ(plane.width(), 70);
        EXPECT_EQ(read<float>(plane, Green), before);
    }
    PixelPlane plane = ramp<float>(70, 5, -3);
    // The address is kept only for comparison. Code 1 has to leave the very same channel object in
    // the plane, which is stricter than equal pixels.
    const DataChannel* before = plane.channelReadOnly(Green);
    CameraSensor::Rotate(plane, 1);
    EXPECT_EQ(plane.channelReadOnly(Green), before);
}

TEST(Scale, SizesAndRefusedFactors)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue, Mask}, -3, Detail::SizeT<int>(1001, 500));
    const float v = 0.5f;
    plane.channelWriteOnly(Green)->fillRect(Detail::RectT<int>(0, 0, 1001, 500), &v);
    plane.channelWriteOnly(Mask)->fillRect(Detail::RectT<int>(0, 0, 1001, 500), &v);
    // 1001 * 1.5 = 1501.5 is expected as 1502, so halves go up. Green keeps its constant within
    // rounding, while Mask, filled with 0.5 before, has to read 0 in the result.
    CameraSensor::AdjustToScale(plane, 1.5f, 1.0f);
    EXPECT_EQ(plane.width(), 1502);
    EXPECT_EQ(plane.height(), 500);
    float got = 0;
    EXPECT_TRUE(plane.channelReadOnly(Green)->isMonotone(Detail::RectT<int>(0, 0, 1502, 500), &got));
    EXPECT_NEAR(got, 0.5f, 1e-6);
    EXPECT_TRUE(plane.channelReadOnly(Mask)->isMonotone(Detail::RectT<int>(0, 0, 1502, 500), &got));
    EXPECT_EQ(got, 0.0f);
    PixelPlane small(ChannelSet{Red, Green, Blue}, -2, Detail::SizeT<int>(3, 3));
    CameraSensor::AdjustToScale(small, 0.5f, 0.5f);
    EXPECT_EQ(small.width(), 2);
    EXPECT_EQ(small.height(), 2);
    // Zero, negative, not-a-number, too small, too large and infinite factors are tried on each
    // axis alone, with a valid 1.0 on the other, so each axis must be checked by itself.
    for (float bad : {0.0f, -1.0f, NAN, 0.05f, 10.5f, INFINITY}) {
        PixelPlane p(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(10, 10));
        EXPECT_THROW(CameraSensor::AdjustToScale(p, bad, 1.0f), FileFormatError) << bad;
        EXPECT_THROW(CameraSensor::AdjustToScale(p, 1.0f, bad), FileFormatError) << bad;
        EXPECT_EQ(p.width(), 10);
    }
    // Here the result is at fault: 1 * 0.2 leaves less than half a pixel of width.
    PixelPlane one(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(1, 1));
    EXPECT_THROW(CameraSensor::AdjustToScale(one, 0.2f, 1.0f), FileFormatError);
    // The scaled plane holds at most 2^28 colour samples, as the largest raw image does: refused
    // before the result is made, the plane unchanged.
    for (const auto& [w, h, s] : std::vector<std::tuple<int, int, float>>{{1000, 1000, 10.0f}, {16384, 16384, 1.5f}, {9500, 9500, 1.0001f}}) {
        // The limit is 268435456 samples. 1000 x 1000 by 10 gives 10000 * 10000 * 3 = 300000000,
        // and 9500 by 1.0001 gives 9501 * 9501 * 3 = 270807003, just above it.
        PixelPlane big(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
        // A try block in place of EXPECT_THROW, because the message is compared as well: it tells
        // this refusal from that of a bad factor.
        try {
            CameraSensor::AdjustToScale(big, s, s);
            ADD_FAILURE() << w << " x " << h << " by " << s << " was scaled";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message().toStdString(), "Image too large") << w << " by " << s;
        }
        EXPECT_EQ(big.width(), w);
    }
}

}  // namespace GeometryTestLocal
