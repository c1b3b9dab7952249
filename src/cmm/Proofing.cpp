// Tables sampled from chains of one-off transforms: prelinearisation curves of a device link,
// the soft-proof table and the gamut-check table.
#include <cmath>
#include <cstdlib>

#include "cmm/ColorMath.h"
#include "cmm/GammaTable.h"
#include "cmm/InternalProcessing.h"
#include "cmm/LUT.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"

namespace Nemro::CMM {

namespace {

// In these format codes the bytes per sample sit in the lowest bits and the channel count is
// multiplied by 8: 0x1A is 3 * 8 + 2, three 16-bit channels, and 0x22 is 4 * 8 + 2, four.
constexpr unsigned kLab16 = 0x4001A;
constexpr unsigned kFour16 = 0x22;

// The chain a sampler runs every node through.
struct sProofChain {
    cProcessing const* input = nullptr;
    cProcessing const* forward = nullptr;
    cProcessing const* reverse = nullptr;
    float threshold = 0.0f;
};

// Round half away from zero in single precision, truncated towards zero.
inline int64_t RoundF(float x)
{
    return int64_t(x < 0.0f ? x - 0.5f : x + 0.5f);
}

// Rounded difference for the gamut table; differences beyond the 16-bit range saturate instead
// of wrapping round to a value that could read as "in gamut".
inline uint16_t GamutValue(float x)
{
    // The negated comparison also catches NaN, which thus reads as far out of gamut instead of 0.
    if (!(x < 65535.0f)) return 0xFFFF;
    if (!(x > 0.0f)) return 0;
    const int64_t r = RoundF(x);
    return r > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(r);
}

// Compares the curve with a straight ramp, skipping the first five entries and allowing 0x300
// (768) either way. With 4096 entries, entry 819 should be 13107, so 12339 to 13875 passes.
bool IsMostlyLinear(cGammaTable const& c)
{
    const size_t n = c.table.size();
    for (size_t k = 5; k < n; ++k) {
        const uint16_t ramp = uint16_t(RoundF(float(k) * 65535.0f / float(n - 1)));
        if (std::abs(int(c.table[k]) - int(ramp)) > 0x300) return false;
    }
    return true;
}

// Lab node to proof device and back to Lab; the result is the colour the device would show.
int SampleSoftProofNode(uint16_t const* in, uint16_t* out, void* cargo)
{
    auto* chain = static_cast<sProofChain*>(cargo);
    unsigned short device[kWorkingWords] = {};
    chain->forward->Process(in, device, 1);
    chain->reverse->Process(device, out, 1);
    return 1;
}

// Sends the colour to the gamut device and back twice. d1 is how far the first trip moves it; d2
// is how far the second trip moves that result again, which is the error of the round trip itself.
int SampleGamutNode(uint16_t const* in, uint16_t* out, void* cargo)
{
    auto* chain = static_cast<sProofChain*>(cargo);
    unsigned short l0[kWorkingWords] = {}, p1[kWorkingWords] = {}, c1[kWorkingWords] = {};
    unsigned short p2[kWorkingWords] = {}, c2[kWorkingWords] = {};
    if (chain->input) {
        chain->input->Process(in, l0, 1);
    } else {
        l0[0] = in[0];
        l0[1] = in[1];
        l0[2] = in[2];
    }
    chain->forward->Process(l0, p1, 1);
    chain->reverse->Process(p1, c1, 1);
    chain->forward->Process(c1, p2, 1);
    chain->reverse->Process(p2, c2, 1);
    if (c1[0] == 0xFFFF && c1[1] == 0xFFFF && c1[2] == 0xFFFF) {
        out[0] = 0xFF00;
        return 1;
    }
    sCIELab lab0, lab1, lab2;
    lab0.SetFromFixed(l0);
    lab1.SetFromFixed(c1);
    lab2.SetFromFixed(c2);
    const float d1 = lab0.DeltaE(lab1);
    const float d2 = lab1.DeltaE(lab2);
    const float t = chain->threshold;
    // Only d1 above the threshold can mark a node. With t = 5, d1 = 12 and d2 = 1 give 7. When d2
    // is large too, the ratio decides: 60 and 6 give 10 - 5 = 5, while 30 and 6 give 5, not above
    // t, hence 0.
    if (d1 < t && d2 < t) out[0] = 0;
    else if (d1 < t && d2 > t) out[0] = 0;
    else if (d1 > t && d2 < t) out[0] = GamutValue(d1 - t);
    else {
        // Avoids dividing by zero when d1 equals t exactly and d2 is 0.
        const float r = std::fabs(d2) <= 0.000001f ? d1 : d1 / d2;
        out[0] = r > t ? GamutValue(r - t) : 0;
    }
    return 1;
}

SamplerFlags SamplerFlagsOf(cLUT const& lut)
{
    return SamplerFlags(eSampler_Flags(lut.flags & (LUT_TL1 | LUT_TL2)));
}

}  // namespace

// Derives input curves by running a ramp through the whole chain. Every early return leaves this
// LUT as it was. `inputChannels` must already be set, since it decides how many curves are made.
void cLUT::ComputePrelinearizationTables(cProcessing const** chain, int count)
{
    if (count < 1 || !chain || !chain[0]) return;
    const icColorSpaceSignature entry = chain[0]->transform->inputSpace;
    const icColorSpaceSignature exit = chain[count - 1]->transform->outputSpace;
    if (entry != icSigGrayData && entry != icSigRgbData) {
        if (entry == icSigLabData && exit != icSigLabData) {
            cGammaTable lab[3];
            cGammaTable::CreateLabPrelinearization(lab);
            SetLinearTable(1, lab);
        }
        return;
    }
    if (exit != icSigGrayData && exit != icSigRgbData) return;
    const int n = inputChannels;
    // Each curve reads its own output word, so an RGB to gray chain, with one output for three
    // curves, stops here.
    if (n < 1 || n > kMaxChannels || ChannelsOf(exit) < n) return;

    cGammaTable curves[kMaxChannels];
    for (int c = 0; c < n; ++c) curves[c].table.assign(4096, 0);
    unsigned short in[kWorkingWords] = {}, out[kWorkingWords] = {};
    for (int i = 0; i < 4096; ++i) {
        const uint16_t v = uint16_t(RoundF(float(i) * 65535.0f / 4095.0f));
        // All channels carry the same value, so the chain is measured along equal device values
        // only.
        for (int c = 0; c < n; ++c) in[c] = v;
        chain[0]->Process(in, out, 1);
        // Later links read and overwrite `out`, so each link must accept the format the one before
        // it writes.
        for (int k = 1; k < count; ++k) chain[k]->Process(out, out, 1);
        for (int c = 0; c < n; ++c) curves[c].table[size_t(i)] = out[c];
    }
    for (int c = 0; c < n; ++c) {
        const cGammaTable& t = curves[c];
        // One unsuitable curve rejects the whole set. The size test matters because the linearity
        // check starts at entry 5.
        if (t.table.size() < 6 || IsMostlyLinear(t) || !t.IsMonotonic() || !t.HasProperEndpoints()) return;
    }
    for (int c = 0; c < n; ++c) curves[c].SlopeLimiting();
    SetLinearTable(1, curves);
}

void cLUT::ComputeSoftProof(cProfile const* proof, icRenderingIntent intent, cProfile const* lab)
{
    // Absolute colorimetric becomes relative on the way to the device; other intents pass
    // unchanged. The way back is relative in every case.
    const icRenderingIntent wayOut = intent == icAbsoluteColorimetric ? icRelativeColorimetric : intent;
    cXForm forward(lab, kLab16, proof, kFour16, wayOut, XForm_NoPrecalc, nullptr, icAbsoluteColorimetric);
    cXForm reverse(proof, kFour16, lab, kLab16, icRelativeColorimetric, XForm_NoPrecalc, nullptr,
                   icAbsoluteColorimetric);
    if (!forward.IsValid() || !reverse.IsValid()) {
        // On failure the previous table is dropped and this LUT ends up empty, so callers have to
        // check the result.
        cLUT empty;
        swap(empty);
        return;
    }
    // Filled locally and swapped in at the end, so the old contents stay until sampling is over.
    // The grid has 33 * 33 * 33 = 35937 nodes.
    cLUT table(33, 3, 3, false);
    cGammaTable curves[3];
    cGammaTable::CreateLabPrelinearization(curves);
    table.SetLinearTable(1, curves);
    cInternalProcessing fwd(&forward), rev(&reverse);
    sProofChain chain{nullptr, &fwd, &rev, 0.0f};
    table.Sample3DGrid(&SampleSoftProofNode, &chain, SamplerFlagsOf(table));
    swap(table);
}

void cLUT::ComputeGamutWithInput(cProfile const* input, cProfile const* gamut, icRenderingIntent intent,
                                 cProfile const* lab)
{
    const unsigned n = unsigned(ChannelsOf(gamut->colorSpace));
    const unsigned device = n * 8 + 2;
    // A table indexed by device values has the input profile's channels: a gamut profile with
    // another channel count (RGB input proofed on CMYK, or the reverse) must not decide them.
    const unsigned nIn = input ? unsigned(ChannelsOf(input->colorSpace)) : 3;
    const int points = input ? ReasonableGridpointsByColorspace(input->colorSpace, XForm_HighResPrecalc) : 53;

    // Declared outside the branch because the processor made from it below keeps using it during
    // sampling. Without an input profile it stays invalid and the nodes are taken as Lab.
    cXForm step;
    if (input) {
        cXForm built(input, nIn * 8 + 2, lab, kLab16, intent, XForm_NoPrecalc, nullptr, icAbsoluteColorimetric);
        step.swap(built);
    }
    cXForm forward(lab, kLab16, gamut, device, icRelativeColorimetric, XForm_NoPrecalc, nullptr,
                   icAbsoluteColorimetric);
    cXForm reverse(gamut, device, lab, kLab16, icRelativeColorimetric, XForm_NoPrecalc, nullptr,
                   icAbsoluteColorimetric);
    if (!forward.IsValid() || !reverse.IsValid()) {
        cLUT empty;
        swap(empty);
        return;
    }
    cLUT table(points, int(nIn), 1, false);
    // These curves are made for Lab axes, so a table indexed by device values goes without them.
    if (!input) {
        cGammaTable curves[3];
        cGammaTable::CreateLabPrelinearization(curves);
        table.SetLinearTable(1, curves);
    }
    cInternalProcessing fwd(&forward), rev(&reverse);
    cInternalProcessing in(&step);
    sProofChain chain{step.IsValid() ? &in : nullptr, &fwd, &rev, 1.0f};
    // A gamut profile that supports the intent in either direction gets the wider tolerance: a
    // node with d1 = 3 and d2 = 0.5 reads 2 at threshold 1 but 0 at 5.
    if (gamut->IsIntentSupported(intent, UsedAsInput) || gamut->IsIntentSupported(intent, UsedAsOutput))
        chain.threshold = 5.0f;
    table.Sample3DGrid(&SampleGamutNode, &chain, SamplerFlagsOf(table));
    swap(table);
}

}  // namespace Nemro::CMM
