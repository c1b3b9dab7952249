// The area-weighted plane reduction (`rescaleSumming`) against its earlier per-sample form, kept
// here as the reference: bit for bit at edge sizes (1, 63, 64, 65 and larger), x0.7 and odd
// factors, 8-bit, 16-bit and float, planes with and without alpha, every row kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ChannelTestSupport.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "RescaleReference.h"
#include "support/Random.h"

namespace AreaSummingTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

using ChannelTest::sameSample;

// The earlier implementation, one sample at a time, reading a dense W x H channel instead of
// tiles: destination tiles of 64 x 64, each summing the source tiles its window reaches in tile
// order, every sample adding its four shares into the samples they land on.
template <typename T>
std::vector<T> referenceSumming(const std::vector<T>& src, int W, int H, int w, int h, bool clampResult)
{
    constexpr int kSide = 64;
    std::vector<T> result(size_t(w) * size_t(h));
    const float rx = float(w) / float(W), ry = float(h) / float(H);
    std::vector<int> colOf(static_cast<size_t>(W)), rowOf(static_cast<size_t>(H));
    std::vector<float> colShare(static_cast<size_t>(W)), rowShare(static_cast<size_t>(H));
    for (int i = 0; i < W; ++i) {
        const float p = float(i) * rx;
        colOf[size_t(i)] = int(p);
        colShare[size_t(i)] = std::min((float(colOf[size_t(i)] + 1) - p) / rx, 1.0f);
    }
    for (int i = 0; i < H; ++i) {
        const float p = float(i) * ry;
        rowOf[size_t(i)] = int(p);
        rowShare[size_t(i)] = std::min((float(rowOf[size_t(i)] + 1) - p) / ry, 1.0f);
    }
    std::vector<float> acc(size_t(kSide) * kSide);
    for (int y0 = 0; y0 < h; y0 += kSide)
        for (int x0 = 0; x0 < w; x0 += kSide) {
            const int x1 = std::min(x0 + kSide, w), y1 = std::min(y0 + kSide, h), tw = x1 - x0, th = y1 - y0;
            std::fill(acc.begin(), acc.end(), 0.0f);
            const int sx0 = int(std::max<int64_t>(0, int64_t(x0) * W / w - 1));
            const int sx1 = int(std::min<int64_t>(W, (int64_t(x1) * W + w - 1) / w + 1));
            const int sy0 = int(std::max<int64_t>(0, int64_t(y0) * H / h - 1));
            const int sy1 = int(std::min<int64_t>(H, (int64_t(y1) * H + h - 1) / h + 1));
            for (int sty = sy0 / kSide; sty * kSide < sy1; ++sty)
                for (int stx = sx0 / kSide; stx * kSide < sx1; ++stx) {
                    const int left = std::max(stx * kSide, sx0), right = std::min(stx * kSide + kSide, sx1);
                    const int topRow = std::max(sty * kSide, sy0), bottomRow = std::min(sty * kSide + kSide, sy1);
                    for (int sy = topRow; sy < bottomRow; ++sy) {
                        const int dy = rowOf[size_t(sy)] - y0;
                        const float fy = rowShare[size_t(sy)], gy = 1.0f - fy;
                        const bool top = dy >= 0 && dy < th, bottom = dy + 1 >= 0 && dy + 1 < th;
                        for (int sx = left; sx < right; ++sx) {
                            const int dx = colOf[size_t(sx)] - x0;
                            const float fx = colShare[size_t(sx)], gx = 1.0f - fx;
                            const float v = float(src[size_t(sy) * size_t(W) + size_t(sx)]);
                            const float vf = v * fx, vg = gx * v;
                            const bool l0 = dx >= 0 && dx < tw, l1 = dx + 1 >= 0 && dx + 1 < tw;
                            if (top) {
                                if (l0) acc[size_t(dy) * kSide + size_t(dx)] += vf * fy;
                                if (l1) acc[size_t(dy) * kSide + size_t(dx + 1)] += vg * fy;
                            }
                            if (bottom) {
                                if (l0) acc[size_t(dy + 1) * kSide + size_t(dx)] += vf * gy;
                                if (l1) acc[size_t(dy + 1) * kSide + size_t(dx + 1)] += vg * gy;
                            }
                        }
                    }
                }
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    result[size_t(y) * size_t(w) + size_t(x)] =
                        RescaleRef::storeResult<T>((acc[size_t(y - y0) * kSide + size_t(x - x0)] * rx) * ry, clampResult);
        }
    return result;
}

struct SummingCase {
    int W, H, w, h;
};

// x0.7 at and around the tile size, odd and strong factors, one-sample sides, a large plane.
const SummingCase kCases[] = {
    {1, 1, 1, 1},       {2, 1, 1, 1},       {63, 63, 44, 44},   {64, 64, 44, 44},    {65, 65, 45, 45},
    {64, 65, 63, 64},   {65, 64, 64, 63},   {130, 70, 91, 49},  {257, 129, 179, 90}, {200, 200, 67, 67},
    {199, 101, 13, 7},  {1000, 37, 999, 1}, {129, 300, 128, 1}, {300, 3, 1, 2},      {191, 191, 127, 127},
    {640, 480, 448, 336}, {1100, 900, 770, 630}};

// Fills `v` with samples of the type: the whole range, and for float values outside 0..1,
// signed zeros, subnormals, infinities and NaN when `specials`.
template <typename T>
void fill(std::vector<T>& v, Random& rng, bool specials)
{
    for (T& e : v) {
        if constexpr (std::is_same_v<T, float>) {
            e = float(rng.uniformReal(-0.1, 1.1));
            if (specials && rng.chance(0.01)) {
                const float odd[] = {-0.0f, 0.0f, std::numeric_limits<float>::denorm_min(), 1e30f, -1e30f,
                                     std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
                e = odd[rng.uniform(0, 7)];
            }
        } else {
            e = T(rng.uniform(0, int(std::numeric_limits<T>::max())));
        }
    }
}

template <typename T>
void checkAgainstReference(int type, uint64_t seed, bool specials)
{
    Random rng(seed);
    for (const SummingCase& c : kCases) {
        for (bool alpha : {false, true}) {
            const bool clampResult = rng.chance(0.5);
            ChannelSet set{Red, Green};
            if (alpha) set = ChannelSet{Red, Green, Alpha};
            PixelPlane src(set, type, ISize(c.W, c.H));
            std::vector<std::vector<T>> in;
            for (Channel id : src.channelSet(FilterAll)) {
                std::vector<T> v(size_t(c.W) * size_t(c.H));
                fill(v, rng, specials);
                if (id == Alpha && c.W > 2) {
                    // A mask-like alpha: opaque with a transparent block.
                    for (int y = 0; y < c.H; ++y)
                        for (int x = 0; x < c.W; ++x)
                            v[size_t(y) * size_t(c.W) + size_t(x)] =
                                (x > c.W / 3 && y > c.H / 4) ? T(0) : (std::is_same_v<T, float> ? T(1) : std::numeric_limits<T>::max());
                }
                setData(*src.channelReadWrite(id), src.bounds(), v.data(), unsigned(c.W * int(sizeof(T))));
                in.push_back(std::move(v));
            }
            for (int form : {0, 1, -1}) {
                if (!setAreaSummingForm(form)) continue;  // not built here
                PixelPlane dst(set, type, ISize(c.w, c.h));
                rescaleSumming<T, PixelPlane, PixelPlane>(src, dst, nullptr, clampResult);
                size_t k = 0;
                for (Channel id : src.channelSet(FilterAll)) {
                    const std::vector<T>& v = in[k++];
                    // A channel of one value is filled with it as it is (not rounded or limited).
                    const bool one = std::all_of(v.begin(), v.end(), [&](T e) { return std::memcmp(&e, &v[0], sizeof(T)) == 0; });
                    const std::vector<T> want = one ? std::vector<T>(size_t(c.w) * size_t(c.h), v[0])
                                                    : referenceSumming<T>(v, c.W, c.H, c.w, c.h, clampResult);
                    std::vector<T> got(want.size());
                    getData(*dst.channelReadOnly(id), dst.bounds(), got.data(), unsigned(c.w * int(sizeof(T))));
                    for (size_t i = 0; i < want.size(); ++i)
                        ASSERT_TRUE(sameSample(got[i], want[i]))
                            << c.W << "x" << c.H << " -> " << c.w << "x" << c.h << " channel " << id << " form " << form
                            << " alpha " << alpha << " clamp " << clampResult << " at " << i % size_t(c.w) << ","
                            << i / size_t(c.w) << ": " << double(got[i]) << " vs " << double(want[i]);
                }
            }
            setAreaSummingForm(-1);
        }
    }
}

TEST(AreaSumming, EveryKernelGivesTheEarlierBits8Bit) { checkAgainstReference<uint8_t>(TypeUInt8, 71, false); }
TEST(AreaSumming, EveryKernelGivesTheEarlierBits16Bit) { checkAgainstReference<uint16_t>(TypeUInt16, 72, false); }
TEST(AreaSumming, EveryKernelGivesTheEarlierBitsFloat) { checkAgainstReference<float>(TypeFloat, 73, false); }
// Infinities and NaN: padding taps must not turn them into NaN where the earlier sums had none.
TEST(AreaSumming, EveryKernelGivesTheEarlierBitsFloatSpecials) { checkAgainstReference<float>(TypeFloat, 74, true); }

TEST(AreaSumming, UnknownKernelIsRefused)
{
    EXPECT_FALSE(setAreaSummingForm(7));
    EXPECT_FALSE(setAreaSummingForm(-2));
    EXPECT_TRUE(setAreaSummingForm(-1));
}

}  // namespace

}  // namespace AreaSummingTestLocal
