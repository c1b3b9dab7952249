// The 8-bit row path of precalculated three-channel transforms (cXForm::Eval8 and the row
// processors that use it) against the per-pixel routine on the same samples, bit for bit: every
// layout of RGB with and without alpha, both channel orders, rows of 1, 63, 64, 65 and 4099
// pixels, the static and the generic processors, rows converted in place, every row kernel.
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "XFormTestSupport.h"
#include "cmm/ColorFormat.h"
#include "cmm/InternalProcessing.h"
#include "cmm/PathOptions.h"
#include "cmm/XForm.h"
#include "cmm/XFormProcessing.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

struct sProfiles {
    sFixtureProfile srgb{LcmsSRGBBytes()};
    sFixtureProfile adobe{LcmsAdobeBytes()};
    sFixtureProfile prophoto{LcmsProPhotoBytes()};
};

sProfiles& Profiles()
{
    static sProfiles p;
    return p;
}

// Stored index of working position i (the order bits of the row adapters).
int Stored(unsigned order, int i, int n)
{
    if (order == 0) return i;
    if (order == 0x400) return n - 1 - i;
    if (order == 0x800) return i < n - 1 ? i + 1 : 0;
    return i < n - 1 ? n - 2 - i : n - 1;
}

// What the per-pixel loop writes: working words s * 257 through the routine, (w + 127) / 257
// back; the input's extra channel, or full without one.
std::vector<unsigned char> Reference(cXForm const& x, std::vector<unsigned char> const& src, int count)
{
    const cColorFormat in(x.inputFormat), out(x.outputFormat);
    const int nIn = in.samples(), nOut = out.samples();
    std::vector<unsigned char> dst(size_t(nOut) * size_t(count));
    for (int p = 0; p < count; ++p) {
        unsigned short words[32] = {}, result[32] = {};
        for (int i = 0; i < 3; ++i) words[i] = static_cast<unsigned short>(src[size_t(p * nIn + Stored(in.orderBits(), i, nIn))] * 257u);
        x.Eval(words, result);
        for (int i = 0; i < 3; ++i)
            dst[size_t(p * nOut + Stored(out.orderBits(), i, nOut))] = static_cast<unsigned char>((result[i] + 127u) / 257u);
        if (out.extraChannels() > 0)
            dst[size_t(p * nOut + Stored(out.orderBits(), 3, nOut))] =
                in.extraChannels() > 0 ? src[size_t(p * nIn + Stored(in.orderBits(), 3, nIn))] : 255;
    }
    return dst;
}

std::vector<unsigned char> RandomRow(int samples, std::mt19937& rng)
{
    std::vector<unsigned char> row(static_cast<size_t>(samples));
    for (auto& v : row) {
        const unsigned r = rng();
        v = (r & 7) == 0 ? ((r >> 3) & 1 ? 255 : 0) : static_cast<unsigned char>(r >> 8);
    }
    return row;
}

struct sCase {
    const char* name;
    sFixtureProfile sProfiles::*from;
    sFixtureProfile sProfiles::*to;
    icRenderingIntent intent;
    QFlags<eXForm_Flags> flags;
};

const sCase kCases[] = {
    {"sRGB to Adobe RGB", &sProfiles::srgb, &sProfiles::adobe, icPerceptual, {}},
    {"Adobe RGB to sRGB", &sProfiles::adobe, &sProfiles::srgb, icPerceptual, {}},
    {"sRGB to Adobe RGB, relative", &sProfiles::srgb, &sProfiles::adobe, icRelativeColorimetric, {}},
    {"without prelinearization", &sProfiles::srgb, &sProfiles::adobe, icPerceptual, XForm_NoPrelinearization},
    {"low resolution table", &sProfiles::adobe, &sProfiles::srgb, icPerceptual, XForm_LowResPrecalc},
    {"sRGB to ProPhoto", &sProfiles::srgb, &sProfiles::prophoto, icPerceptual, {}},
    {"ProPhoto to Adobe RGB, relative", &sProfiles::prophoto, &sProfiles::adobe, icRelativeColorimetric, {}},
};

// Every row kernel (where the processor lacks one, the next narrower runs in its place).
const cIpol3D::eRow8Kernel kKernels[] = {cIpol3D::eRow8Kernel::AVX512, cIpol3D::eRow8Kernel::AVX2,
                                         cIpol3D::eRow8Kernel::SSE2, cIpol3D::eRow8Kernel::Plain};

struct KernelScope {
    explicit KernelScope(cIpol3D::eRow8Kernel k) { cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = k; }); }
    ~KernelScope() { cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = cIpol3D::eRow8Kernel::Best; }); }
};

// RGB, RGBA, BGR, BGRA.
const unsigned kCodes[] = {0x60019, 0x60099, 0x60419, 0x60C99};

TEST(XFormRow8, ProcessorsMatchThePerPixelRoutineExactly)
{
    sProfiles& p = Profiles();
    ASSERT_TRUE(p.srgb.ok() && p.adobe.ok() && p.prophoto.ok());
    std::mt19937 rng(20261217);
    for (const sCase& c : kCases) {
        for (unsigned inCode : kCodes) {
            for (unsigned outCode : kCodes) {
                // The storage processor holds a count on its transform.
                cXForm::ptr_t held(new cXForm((p.*c.from).ours.get(), inCode, (p.*c.to).ours.get(), outCode, c.intent,
                                              c.flags));
                cXForm const& x = *held;
                ASSERT_TRUE(x.IsValid()) << c.name;
                // The path is really taken for these transforms.
                const int pos[3] = {0, 1, 2};
                unsigned char probe[3] = {1, 2, 3};
                ASSERT_TRUE(x.Eval8(probe, 3, pos, probe, 3, pos, 1)) << c.name;
                const auto storage = CMM::GetXFormProcessing(&x);
                ASSERT_TRUE(storage);
                cInternalProcessing internal(&x);
                const int nIn = cColorFormat(inCode).samples(), nOut = cColorFormat(outCode).samples();
                for (int count : {1, 63, 64, 65, 4099}) {
                    const auto src = RandomRow(nIn * count, rng);
                    const auto want = Reference(x, src, count);
                    for (const cProcessing* proc : {static_cast<const cProcessing*>(storage.get()),
                                                    static_cast<const cProcessing*>(&internal)}) {
                        for (const auto kernel : kKernels) {
                            KernelScope scope(kernel);
                            std::vector<unsigned char> got(want.size(), 0x5A);
                            proc->Process(src.data(), got.data(), count);
                            ASSERT_EQ(got, want) << c.name << " " << std::hex << inCode << " to " << outCode << std::dec
                                                 << ", " << count << " pixels, kernel " << int(kernel);
                            if (nIn == nOut) {
                                std::vector<unsigned char> row = src;
                                proc->Process(row.data(), row.data(), count);
                                ASSERT_EQ(row, want) << c.name << " in place, " << std::hex << inCode << " to " << outCode
                                                     << std::dec << ", kernel " << int(kernel);
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(XFormRow8, EveryColourOfACubeMatches)
{
    // All 2^24 colours would be slow; every fourth level on each axis plus the top level covers
    // every grid cell and both ends of every axis.
    sProfiles& p = Profiles();
    cXForm x(p.srgb.ours.get(), 0x60019, p.adobe.ours.get(), 0x60019, icPerceptual, {});
    ASSERT_TRUE(x.IsValid());
    std::vector<unsigned char> src;
    for (int r = 0; r < 256; r = r == 252 ? 255 : r + 4)
        for (int g = 0; g < 256; g = g == 252 ? 255 : g + 4)
            for (int b = 0; b < 256; b = b == 252 ? 255 : b + 4) src.insert(src.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
    const int count = int(src.size() / 3);
    const auto want = Reference(x, src, count);
    for (const auto kernel : kKernels) {
        KernelScope scope(kernel);
        std::vector<unsigned char> got(want.size());
        cInternalProcessing(&x).Process(src.data(), got.data(), count);
        int wrong = 0;
        for (size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i];
        EXPECT_EQ(wrong, 0) << "kernel " << int(kernel);
    }
}

TEST(XFormRow8, OtherTransformsKeepThePerPixelRoutine)
{
    sProfiles& p = Profiles();
    const int pos[3] = {0, 1, 2};
    unsigned char row[3] = {10, 20, 30};
    // Without a precalculated table the matrix-shaper routine runs per pixel.
    cXForm direct(p.srgb.ours.get(), 0x60019, p.adobe.ours.get(), 0x60019, icPerceptual, XForm_NoPrecalc);
    ASSERT_TRUE(direct.IsValid());
    EXPECT_FALSE(direct.Eval8(row, 3, pos, row, 3, pos, 1));
    EXPECT_EQ(row[0], 10);
    // A transform that failed to build has no path either.
    cXForm none;
    EXPECT_FALSE(none.Eval8(row, 3, pos, row, 3, pos, 1));
}

}  // namespace
