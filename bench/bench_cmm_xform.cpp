// Colour transforms over rows of pixels, in Mpixel/s, beside lcms2's cmsDoTransform on the same
// rows and profiles: 8-bit RGB to RGB between two matrix-shaper profiles (also with alpha, in
// calls of 64 pixels, and with the 8-bit row kernels held to AVX2 and to SSE2, the kernel before
// the vector ones), RGB to CMYK through the lookup tables of our CMYK press profile, and 16-bit
// and float rows. Our transforms run
// their routine per pixel through the engine's row adapters (cInternalProcessing). Last, the
// converting copy of a whole 4096 x 4096 RGB 8-bit plane into a CMYK 8-bit plane on one thread
// and on every processor, beside lcms2 converting the same pixel count (one thread).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "XFormTestSupport.h"
#include "cmm/ColorFormat.h"
#include "cmm/InternalProcessing.h"
#include "cmm/PathOptions.h"
#include "cmm/ColorTransfer.h"
#include "cmm/ProcessingCMM.h"
#include "cmm/XForm.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"

using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

constexpr int kPixels = 64 * 1024;

// RGB to RGB, RGB with alpha to RGB with alpha (the alpha copied), RGB to CMYK.
enum ePair { kRGBtoRGB, kRGBAtoRGBA, kRGBtoCMYK };

struct sProfiles {
    sFixtureProfile srgb{LcmsSRGBBytes()};
    sFixtureProfile adobe{LcmsAdobeBytes()};
    sFixtureProfile cmyk{BuiltInCmykBytes()};
};

sProfiles& Profiles()
{
    static sProfiles p;
    return p;
}

struct sCase {
    std::unique_ptr<cXForm> ours;
    cmsHTRANSFORM lcms = nullptr;
    std::vector<unsigned char> in, out;

    sCase(ePair pair, unsigned bytes, bool precalc)
    {
        sProfiles& p = Profiles();
        sFixtureProfile& dst = pair == kRGBtoCMYK ? p.cmyk : p.adobe;
        const int alpha = pair == kRGBAtoRGBA ? 1 : 0;
        const int nIn = 3 + alpha, nOut = pair == kRGBtoCMYK ? 4 : 3 + alpha;
        const unsigned inCode = PF_Make(PF_SpaceRGB, 3, unsigned(alpha), bytes);
        const unsigned outCode = pair == kRGBtoCMYK ? PF_Make(PF_SpaceCMYK, 4, 0, bytes) : PF_Make(PF_SpaceRGB, 3, unsigned(alpha), bytes);
        ours = std::make_unique<cXForm>(p.srgb.ours.get(), inCode, dst.ours.get(), outCode, icPerceptual,
                                        precalc ? QFlags<eXForm_Flags>() : QFlags<eXForm_Flags>(XForm_NoPrecalc));
        const cmsUInt32Number rgb = alpha ? (bytes == 1 ? TYPE_RGBA_8 : bytes == 2 ? TYPE_RGBA_16 : TYPE_RGBA_FLT)
                                          : (bytes == 1 ? TYPE_RGB_8 : bytes == 2 ? TYPE_RGB_16 : TYPE_RGB_FLT);
        const cmsUInt32Number outType = pair != kRGBtoCMYK ? rgb
                                                           : (bytes == 1 ? TYPE_CMYK_8 : bytes == 2 ? TYPE_CMYK_16 : TYPE_CMYK_FLT);
        lcms = cmsCreateTransform(p.srgb.lcms, rgb, dst.lcms, outType, INTENT_PERCEPTUAL,
                                  cmsFLAGS_NOCACHE | (alpha ? cmsFLAGS_COPY_ALPHA : 0) | (precalc ? 0 : cmsFLAGS_NOOPTIMIZE));
        const size_t size = bytes == 1 ? 1 : bytes == 2 ? 2 : 4;
        in.resize(size_t(kPixels) * size_t(nIn) * size);
        out.resize(size_t(kPixels) * size_t(nOut) * size);
        std::mt19937 rng(12345);
        for (size_t i = 0; i < size_t(kPixels) * size_t(nIn); ++i) {
            const uint32_t r = rng();
            if (bytes == 1) in[i] = uint8_t(r);
            else if (bytes == 2) reinterpret_cast<uint16_t*>(in.data())[i] = uint16_t(r);
            else reinterpret_cast<float*>(in.data())[i] = float(r & 0xFFFF) / 65535.0f;
        }
    }
    ~sCase()
    {
        if (lcms) cmsDeleteTransform(lcms);
    }
};

// The buffers converted by calls of `row` pixels (one call of all by default).
void Run(benchmark::State& state, ePair pair, unsigned bytes, bool precalc, bool reference, int row = kPixels)
{
    sCase c(pair, bytes, precalc);
    if (!c.ours->IsValid() || !c.lcms) {
        state.SkipWithError("transform not built");
        return;
    }
    cInternalProcessing proc(c.ours.get());
    const size_t inStep = c.in.size() / kPixels * size_t(row), outStep = c.out.size() / kPixels * size_t(row);
    for (auto _ : state) {
        for (int p = 0, k = 0; p < kPixels; p += row, ++k) {
            if (reference) cmsDoTransform(c.lcms, c.in.data() + k * inStep, c.out.data() + k * outStep, cmsUInt32Number(row));
            else proc.Process(c.in.data() + k * inStep, c.out.data() + k * outStep, row);
        }
        benchmark::DoNotOptimize(c.out.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kPixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Our transform with the 8-bit row kernels limited to `kernel` (the widest the processor has,
// at most AVX2, or the two-pixel SSE2 kernel the others are held to).
void RunKernel(benchmark::State& state, ePair pair, unsigned bytes, bool precalc, cIpol3D::eRow8Kernel kernel)
{
    cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = kernel; });
    const auto used = cIpol3D::Row8KernelInUse();
    state.SetLabel(used == cIpol3D::eRow8Kernel::AVX512 ? "AVX-512" : used == cIpol3D::eRow8Kernel::AVX2 ? "AVX2" : "SSE2");
    Run(state, pair, bytes, precalc, false);
    cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = cIpol3D::eRow8Kernel::Best; });
}

#define NEMRO_XFORM_BENCH(name, pair, bytes, precalc)                                                          \
    void BM_Ours_##name(benchmark::State& s) { Run(s, pair, bytes, precalc, false); }                           \
    void BM_Lcms2_##name(benchmark::State& s) { Run(s, pair, bytes, precalc, true); }                           \
    BENCHMARK(BM_Ours_##name);                                                                                  \
    BENCHMARK(BM_Lcms2_##name);

NEMRO_XFORM_BENCH(RGB8_MatrixShaperPair, kRGBtoRGB, 1, true)
void BM_OursAVX2_RGB8_MatrixShaperPair(benchmark::State& s) { RunKernel(s, kRGBtoRGB, 1, true, cIpol3D::eRow8Kernel::AVX2); }
void BM_OursSSE2_RGB8_MatrixShaperPair(benchmark::State& s) { RunKernel(s, kRGBtoRGB, 1, true, cIpol3D::eRow8Kernel::SSE2); }
BENCHMARK(BM_OursAVX2_RGB8_MatrixShaperPair);
BENCHMARK(BM_OursSSE2_RGB8_MatrixShaperPair);
// The same pixels in calls of 64 (a tile's row): what each call costs beside the pixels.
void BM_Ours_RGB8_MatrixShaperPair_Rows64(benchmark::State& s) { Run(s, kRGBtoRGB, 1, true, false, 64); }
void BM_Lcms2_RGB8_MatrixShaperPair_Rows64(benchmark::State& s) { Run(s, kRGBtoRGB, 1, true, true, 64); }
BENCHMARK(BM_Ours_RGB8_MatrixShaperPair_Rows64);
BENCHMARK(BM_Lcms2_RGB8_MatrixShaperPair_Rows64);
NEMRO_XFORM_BENCH(RGBA8_MatrixShaperPair, kRGBAtoRGBA, 1, true)
void BM_OursSSE2_RGBA8_MatrixShaperPair(benchmark::State& s) { RunKernel(s, kRGBAtoRGBA, 1, true, cIpol3D::eRow8Kernel::SSE2); }
BENCHMARK(BM_OursSSE2_RGBA8_MatrixShaperPair);
NEMRO_XFORM_BENCH(RGB8_MatrixShaperPair_PerPixel, kRGBtoRGB, 1, false)
NEMRO_XFORM_BENCH(RGB8_to_CMYK8_LUT, kRGBtoCMYK, 1, true)
NEMRO_XFORM_BENCH(RGB16_MatrixShaperPair, kRGBtoRGB, 2, true)
NEMRO_XFORM_BENCH(RGB16_to_CMYK16_LUT, kRGBtoCMYK, 2, true)
NEMRO_XFORM_BENCH(RGBFloat_MatrixShaperPair, kRGBtoRGB, 0, true)
NEMRO_XFORM_BENCH(RGBFloat_to_CMYKFloat_LUT, kRGBtoCMYK, 0, true)

constexpr int kPlaneSide = 4096;

// The RGB plane's pixels, interleaved: noise, so that no tile holds one value.
const std::vector<unsigned char>& PlanePixels()
{
    static const std::vector<unsigned char> v = [] {
        std::vector<unsigned char> p(size_t(kPlaneSide) * kPlaneSide * 3);
        std::mt19937 rng(99);
        for (auto& b : p) b = uint8_t(rng());
        return p;
    }();
    return v;
}

// Converting copy of a whole plane (argument: threads, 1 or 0 for every processor).
void BM_Ours_PlaneRGB8_to_CMYK8(benchmark::State& state)
{
    namespace DS = Nemro::DataStorage;
    const DS::PixelFormat in({DS::Red, DS::Green, DS::Blue}, DS::TypeUInt8);
    const DS::PixelFormat out({DS::Cyan, DS::Magenta, DS::Yellow, DS::Black}, DS::TypeUInt8);
    DS::PixelPlane src(in, Nemro::Detail::SizeT<int>(kPlaneSide, kPlaneSide));
    DS::setData(src, src.bounds(), PlanePixels().data(), unsigned(kPlaneSide * 3), in);
    const auto proc = Nemro::CMM::GetProcessingCMM(in, DS::ProfilePtr(), out, DS::ProfilePtr(), icRenderingIntent(0xFFFFFFFFu),
                                           icRenderingIntent(0xFFFFFFFFu), QFlags<eXForm_Flags>(eXForm_Flags(0xFFFFFFFFu)));
    if (!proc) {
        state.SkipWithError("no processor");
        return;
    }
    DS::setWorkThreadCount(state.range(0) == 1 ? 1 : 1 << 20);
    state.counters["threads"] = double(DS::workThreadCount());
    for (auto _ : state) {
        DS::PixelPlane dst(out, src.size());
        Nemro::CMM::copy(dst, src, proc.get(), src.bounds(), Nemro::Detail::PointT<int>(0, 0));
        benchmark::DoNotOptimize(&dst);
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(kPlaneSide) * kPlaneSide * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Ours_PlaneRGB8_to_CMYK8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Lcms2_PlaneRGB8_to_CMYK8(benchmark::State& state)
{
    sProfiles& p = Profiles();
    cmsHTRANSFORM t = cmsCreateTransform(p.srgb.lcms, TYPE_RGB_8, p.cmyk.lcms, TYPE_CMYK_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    std::vector<unsigned char> out(size_t(kPlaneSide) * kPlaneSide * 4);
    for (auto _ : state) {
        cmsDoTransform(t, PlanePixels().data(), out.data(), cmsUInt32Number(kPlaneSide) * kPlaneSide);
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(t);
    state.counters["Mpixel/s"] = benchmark::Counter(double(kPlaneSide) * kPlaneSide * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Lcms2_PlaneRGB8_to_CMYK8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
