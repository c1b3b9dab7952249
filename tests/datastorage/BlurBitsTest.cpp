// The tiled blur's exact bits, recorded from the straightforward strip-by-strip implementation
// (one pass over the whole strip after another, per-sample conversions) before it was made
// faster: every faster path must reproduce them. Checksums (64-bit FNV-1a of the result
// samples) over a table of sizes around the tile size, every sample type, plain and
// alpha-weighted plane blurs, partial rectangles, flat tiles and the sigmas users pick most.
// The source data come from a fixed integer generator, so they do not depend on the standard
// library's distributions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "ChannelTestSupport.h"
#include "datastorage/filters/BlurPasses.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"

namespace BlurBitsTestLocal {

using namespace Nemro::DataStorage;

namespace {

using ChannelTest::typeCode;

struct Lcg {
    uint64_t s;
    uint32_t next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 33);
    }
};

// Noise, steps and flat tiles (so that one-value tiles are skipped somewhere).
template <typename T>
std::vector<T> image(int w, int h, uint64_t seed, int channel)
{
    Lcg g{seed * 977 + uint64_t(channel)};
    std::vector<T> v(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tx = x / 64, ty = y / 64;
            const uint32_t r = g.next();
            uint32_t level;  // 0..65535
            if ((tx + ty + channel) % 3 == 0)
                level = uint32_t((tx + 2 * ty + channel) % 4) * 21845u;
            else if ((tx + ty) % 3 == 1)
                level = ((x / 5 + y / 9) % 2) ? 65535u : (r & 0x3ff);
            else
                level = r & 0xffff;
            if constexpr (std::is_same_v<T, unsigned char>)
                v[std::size_t(y) * w + x] = T(level >> 8);
            else if constexpr (std::is_same_v<T, unsigned short>)
                v[std::size_t(y) * w + x] = T(level);
            else
                v[std::size_t(y) * w + x] = float(level) / 65535.0f + ((r >> 16) & 1 ? 0.0f : 1.0e-6f);
        }
    return v;
}

uint64_t fnv(uint64_t h, const void* data, std::size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

struct BlurCase {
    int type;  // 1, 2 or 4 bytes
    int w, h;
    float sx, sy;
    int mode;  // 0 channel, 1 channel and partial rect, 2 RGBA plane, 3 RGBA plane alpha-weighted
    uint64_t sum;
};

template <typename T>
uint64_t run(const BlurCase& c)
{
    const Channel ids[4] = {Red, Green, Blue, Alpha};
    const RectT<int> all(0, 0, c.w, c.h);
    uint64_t h = 14695981039346656037ull;
    if (c.mode <= 1) {
        DataChannel src(SizeT<int>(c.w, c.h), typeCode<T>());
        const std::vector<T> v = image<T>(c.w, c.h, uint64_t(c.w * 31 + c.h), 0);
        setData(src, all, v.data(), unsigned(c.w * sizeof(T)));
        DataChannel dst(SizeT<int>(c.w, c.h), typeCode<T>());
        const RectT<int> rect = c.mode == 0 ? all : RectT<int>(c.w / 3, c.h / 4, c.w - c.w / 5, c.h - c.h / 6 + 1) & all;
        Bluring_CLT<T>(src, dst, PointT<float>(c.sx, c.sy), rect, all, nullptr, c.w % 2 == 0);
        std::vector<T> out(v.size());
        getData(dst, all, out.data(), unsigned(c.w * sizeof(T)));
        return fnv(h, out.data(), out.size() * sizeof(T));
    }
    PixelPlane src(ChannelSet{Red, Green, Blue, Alpha}, typeCode<T>(), SizeT<int>(c.w, c.h));
    for (int k = 0; k < 4; ++k) {
        const std::vector<T> v = image<T>(c.w, c.h, uint64_t(c.w * 31 + c.h), k);
        setData(*src.channelReadWrite(ids[k]), all, v.data(), unsigned(c.w * sizeof(T)));
    }
    PixelPlane dst(ChannelSet{Red, Green, Blue, Alpha}, typeCode<T>(), SizeT<int>(c.w, c.h));
    Bluring_CLT<T, PixelPlane, PixelPlane>(src, dst, PointT<float>(c.sx, c.sy), all,
                                           c.mode == 3 ? ChannelSet{Red, Green, Blue} : ChannelSet{Red, Green, Blue, Alpha},
                                           all, nullptr, true, c.mode == 3);
    std::vector<T> out(std::size_t(c.w) * c.h);
    for (Channel id : ids) {
        getData(*dst.channelReadOnly(id), all, out.data(), unsigned(c.w * sizeof(T)));
        h = fnv(h, out.data(), out.size() * sizeof(T));
    }
    return h;
}

uint64_t runCase(const BlurCase& c)
{
    return c.type == 1 ? run<unsigned char>(c) : c.type == 2 ? run<unsigned short>(c) : run<float>(c);
}

// Filled from the recorded implementation (print with NEMRO_BLUR_PRINT_SUMS set).
const BlurCase kBlurCases[] = {
#include "BlurBitsSums.inc"
};

TEST(BlurBits, SameBitsAsTheRecordedImplementation)
{
    const bool print = std::getenv("NEMRO_BLUR_PRINT_SUMS") != nullptr;
    const int saved = workThreadCount();
    for (int threads : {1, 3}) {
        setWorkThreadCount(threads);
        for (const BlurCase& c : kBlurCases) {
            const uint64_t sum = runCase(c);
            if (print && threads == 1)
                std::printf("    {%d, %d, %d, %#.9gf, %#.9gf, %d, 0x%016llxull},\n", c.type, c.w, c.h, double(c.sx), double(c.sy),
                            c.mode, (unsigned long long)sum);
            else
                EXPECT_EQ(sum, c.sum) << "type " << c.type << " size " << c.w << "x" << c.h << " sigma " << c.sx << ","
                                      << c.sy << " mode " << c.mode << " threads " << threads;
        }
    }
    setWorkThreadCount(saved);
}

// Every pass kernel the processor runs gives the recorded bits (the large cases aside).
TEST(BlurBits, EveryPassKernelGivesTheRecordedBits)
{
    if (std::getenv("NEMRO_BLUR_PRINT_SUMS")) GTEST_SKIP();
    const int saved = workThreadCount();
    setWorkThreadCount(1);
    for (ns_cltBlur::TB_Kernel k : {ns_cltBlur::TB_Kernel::Scalar, ns_cltBlur::TB_Kernel::SSE, ns_cltBlur::TB_Kernel::AVX2,
                                    ns_cltBlur::TB_Kernel::AVX512}) {
        if (!ns_cltBlur::TB_ForceKernel(k)) continue;
        for (const BlurCase& c : kBlurCases) {
            if (c.w > 300) continue;
            EXPECT_EQ(runCase(c), c.sum) << "kernel " << int(k) << " type " << c.type << " size " << c.w << "x" << c.h
                                         << " sigma " << c.sx << "," << c.sy << " mode " << c.mode;
        }
    }
    ns_cltBlur::TB_ResetKernel();
    setWorkThreadCount(saved);
}

// Every pass kernel against the plain one over widths and heights around the tile size (and
// the 4-, 8- and 16-lane column groups), sigmas from a third of a pixel to 50, every sample
// type, channel and plane blurs with and without alpha weighting and partial rectangles.
TEST(BlurBits, EveryPassKernelMatchesThePlainOneAroundTheTileSize)
{
    using ns_cltBlur::TB_Kernel;
    const int saved = workThreadCount();
    setWorkThreadCount(1);
    std::vector<TB_Kernel> kernels;
    for (TB_Kernel k : {TB_Kernel::SSE, TB_Kernel::AVX2, TB_Kernel::AVX512})
        if (ns_cltBlur::TB_ForceKernel(k)) kernels.push_back(k);
    ns_cltBlur::TB_ResetKernel();
    if (kernels.empty()) GTEST_SKIP() << "no vector kernel on this processor";
    for (int type : {1, 2, 4})
        for (int w : {1, 2, 63, 64, 65, 130, 257})
            for (int h : {1, 63, 65, 130})
                for (float sigma : {0.5f, 1.0f, 2.0f, 3.0f, 5.0f, 50.0f})
                    for (int mode : {0, 1, 2, 3}) {
                        const BlurCase c{type, w, h, sigma, mode == 1 ? sigma * 0.7f : sigma, mode, 0};
                        ASSERT_TRUE(ns_cltBlur::TB_ForceKernel(TB_Kernel::Scalar));
                        const uint64_t want = runCase(c);
                        for (TB_Kernel k : kernels) {
                            ASSERT_TRUE(ns_cltBlur::TB_ForceKernel(k));
                            ASSERT_EQ(runCase(c), want) << "kernel " << int(k) << " type " << type << " size " << w
                                                        << "x" << h << " sigma " << sigma << " mode " << mode;
                        }
                    }
    ns_cltBlur::TB_ResetKernel();
    setWorkThreadCount(saved);
}

}  // namespace

}  // namespace BlurBitsTestLocal
