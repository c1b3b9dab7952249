/*
 * Scales a layer's alpha by how far the tone of its own pixels, and then of the backdrop's, lies
 * inside a range. LayerCombinerFilter::Apply picks the colour model and runs up to two passes;
 * applyRange picks the operation for that model and hands it to DataProcessing with the alpha as
 * both input and result. The operations differ only in how they derive the tested value, while
 * DP_BlendIf::weigh holds the ramp arithmetic they share. Each pass works in the alpha's sample
 * type, so the 8-bit limits are converted once, when the operation is built.
 */
#include "document/combiner/LayerCombinerFilter.h"

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/SampleArithmetic.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

namespace Detail {

using Samples::sample_t;

// The weighting of the working alpha by one range, over one tested channel: result = alpha
// times the weight of the tested value. Every argument and the result have the type T.
template <int T>
class DP_BlendIf : public BaseDataProcessing {
public:
    using S = sample_t<T>;

    explicit DP_BlendIf(const LayerCombinerFilter::sParam& p)
        : t0(scale(p.minFrom)), t1(scale(p.minTo)), t2(scale(p.maxFrom)), t3(scale(p.maxTo))
    {
    }
    ~DP_BlendIf() override = default;

    // Room for six places, which the widest case needs: CMYK has a result, an alpha and four
    // channels.
    int argumentType(int i) const override { return i >= 0 && i <= 5 ? T : 0; }

    int shortcut(const void* a, const void* v) const override { return decide(a, {v}); }
    void process(void* result, const void* a, const void* v, const SizeT<int>& size, int) const override
    {
        S* r = Kernels::out<T>(result);
        const S* pa = Kernels::in<T>(a);
        const S* pv = Kernels::in<T>(v);
        Kernels::forBlock(size, [&](std::ptrdiff_t i) { r[i] = weigh(pa[i], pv[i]); });
    }

    // The range value b (0..255) in T: b, b * 257, b times the float nearest 1/255.
    static S scale(uint8_t b)
    {
        // All types share one scale: 128 becomes 128, 32896 or about 0.502. The top value 255
        // becomes 255, 65535 or, after rounding, exactly 1.0f, so a full sample is not above a
        // limit of 255.
        if constexpr (T == -1) return b;
        else if constexpr (T == -2) return S(b * 257u);
        else return float(b) * Samples::kInv255;
    }

    // The alpha a weighted by the range at the tested value v.
    S weigh(S a, S v) const
    {
        // The limits themselves are inside. At v == t0 a ramp starts from weight 0, but with t0 ==
        // t1 there is no ramp and v == t0 keeps the whole alpha.
        if (v < t0 || v > t3) return S(0);
        if constexpr (T == -3) {
            // The inequality test prevents a division by zero and makes equal limits a hard edge.
            // If t0 > t1, a v that passed the test above cannot be <= t1, so the divisor is never
            // negative; the upper pair behaves likewise. Where the ramps overlap, the lower one
            // returns first and is the only one applied.
            if (t0 != t1 && v <= t1) return a * ((v - t0) / (t1 - t0));
            if (t2 != t3 && v >= t2) return a - a * ((v - t2) / (t3 - t2));
            return a;
        } else {
            // 64-bit: the 16-bit ramp (v - t0) * 65535 exceeds 32 signed bits.
            constexpr uint64_t M = Samples::maxOf<T>;
            if (t0 != t1 && v <= t1) {
                // The weight q is truncated, the product with the alpha is rounded to nearest. In
                // 8 bits with t0 = 50, t1 = 100, v = 75 and a = 200: q = 25 * 255 / 50 = 127, and
                // (127 * 200 + 127) / 255 = 100.
                const uint64_t q = uint64_t(v - t0) * M / uint64_t(t1 - t0);
                return S((q * a + (M - 1) / 2) / M);
            }
            if (t2 != t3 && v >= t2) {
                // Here q is the part taken away. In 8 bits with t2 = 200, t3 = 240, v = 210 and a
                // = 255: q = 10 * 255 / 40 = 63, so the weight is 192 and the result 192. At v ==
                // t3, q reaches M and the result is 0.
                const uint64_t q = uint64_t(v - t2) * M / uint64_t(t3 - t2);
                return S(((M - q) * a + (M - 1) / 2) / M);
            }
            return a;
        }
    }

protected:
    // A transparent alpha tile stays; uniform tiles give one computed pixel.
    static int decide(const void* a, std::initializer_list<const void*> tested)
    {
        // Tested first because zero times any weight is zero, so the tested channels need not be
        // uniform for this shortcut. A null pointer means no single value is at hand, and process
        // has to run.
        if (a && Samples::isZero<T>(Samples::load<T>(a))) return 1;
        if (!a) return ShortcutProcess;
        for (const void* p : tested)
            if (!p) return ShortcutProcess;
        return ShortcutOneValue;
    }

    // The limits minFrom, minTo, maxFrom and maxTo in units of T, ready to compare with samples.
    S t0, t1, t2, t3;
};

// Tested value (r + g + b) / 3 from Red, Green and Blue.
template <int T>
class DP_BlendIf_RGB final : public DP_BlendIf<T> {
    using Base = DP_BlendIf<T>;
    using S = typename Base::S;

public:
    using Base::Base;
    ~DP_BlendIf_RGB() override = default;

    static S tested(S r, S g, S b)
    {
        // The sum is formed in 32 bits, since three 16-bit samples reach 196605. The integer mean
        // is truncated: 200, 100 and 50 give 116.
        if constexpr (T == -3) return (r + g + b) / 3.0f;
        else return S((uint32_t(r) + g + b) / 3u);
    }

    // Overrides the overload with four inputs, not the two-input one that DP_BlendIf implements,
    // so the call's argument count must match the operation.
    int shortcut(const void* a, const void* r, const void* g, const void* b) const override
    {
        return Base::decide(a, {r, g, b});
    }
    void process(void* result, const void* a, const void* r, const void* g, const void* b, const SizeT<int>& size,
                 int) const override
    {
        S* out = Kernels::out<T>(result);
        const S* pa = Kernels::in<T>(a);
        const S *pr = Kernels::in<T>(r), *pg = Kernels::in<T>(g), *pb = Kernels::in<T>(b);
        // The base class depends on T, so weigh is found only through this->.
        Kernels::forBlock(size, [&](std::ptrdiff_t i) { out[i] = this->weigh(pa[i], tested(pr[i], pg[i], pb[i])); });
    }
};

// Tested value k - (c + m + y) / 3, kept within 0..max, from Cyan, Magenta, Yellow and Black.
template <int T>
class DP_BlendIf_CMYK final : public DP_BlendIf<T> {
    using Base = DP_BlendIf<T>;
    using S = typename Base::S;

public:
    using Base::Base;
    ~DP_BlendIf_CMYK() override = default;

    static S tested(S c, S m, S y, S k)
    {
        if constexpr (T == -3) {
            const float v = k - (c + m + y) / 3.0f;
            // Float samples can lie outside 0..1, hence both bounds.
            return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        } else {
            // Signed, because the ink mean may exceed k. In 8 bits, inks 30, 60 and 90 average 60:
            // k = 100 gives 40, k = 40 gives -20 and so 0. No upper bound is needed, as nothing is
            // ever added to k.
            const int64_t v = int64_t(k) - int64_t((uint32_t(c) + m + y) / 3u);
            return v < 0 ? S(0) : S(v);
        }
    }

    int shortcut(const void* a, const void* c, const void* m, const void* y, const void* k) const override
    {
        return Base::decide(a, {c, m, y, k});
    }
    void process(void* result, const void* a, const void* c, const void* m, const void* y, const void* k,
                 const SizeT<int>& size, int) const override
    {
        S* out = Kernels::out<T>(result);
        const S* pa = Kernels::in<T>(a);
        const S *pc = Kernels::in<T>(c), *pm = Kernels::in<T>(m), *py = Kernels::in<T>(y), *pk = Kernels::in<T>(k);
        Kernels::forBlock(size, [&](std::ptrdiff_t i) {
            out[i] = this->weigh(pa[i], tested(pc[i], pm[i], py[i], pk[i]));
        });
    }
};

}  // namespace Detail

namespace {

// Runs one range of the model over `alpha`. The operations live on the stack.
template <int T>
void applyRange(const LayerCombinerFilter::sParam& range, ColorSpace model, DataChannel& alpha,
                const tRegion<int>& region, const PixelPlane& plane, const PointT<int>& offset)
{
    auto tested = [&](Channel id) { return DataProcessingArgument{plane.channelReadOnly(id), offset}; };
    // All channels of the model are checked before any is fetched; if one is missing, the range
    // leaves the alpha as it was.
    auto present = [&](std::initializer_list<Channel> ids) {
        for (Channel id : ids)
            if (!plane.hasChannel(id)) return false;
        return true;
    };
    DataProcessingResult result;
    result.channel = &alpha;
    result.region = region;
    // The alpha is input and result at once, so it is read at offset {0, 0}. This works because
    // each result pixel depends only on the alpha at the same place.
    const DataProcessingArgument self{&alpha, {0, 0}};
    switch (model) {
    case ColorSpaceGray:
    case ColorSpaceLab: {
        const Channel id = model == ColorSpaceGray ? Gray : L;
        if (!present({id})) return;
        const Detail::DP_BlendIf<T> op(range);
        DataProcessing(op, result, self, tested(id), nullptr);
        break;
    }
    case ColorSpaceRGB: {
        if (!present({Red, Green, Blue})) return;
        const Detail::DP_BlendIf_RGB<T> op(range);
        DataProcessing(op, result, self, tested(Red), tested(Green), tested(Blue), nullptr);
        break;
    }
    case ColorSpaceCMYK: {
        if (!present({Cyan, Magenta, Yellow, Black})) return;
        const Detail::DP_BlendIf_CMYK<T> op(range);
        DataProcessing(op, result, self, tested(Cyan), tested(Magenta), tested(Yellow), tested(Black), nullptr);
        break;
    }
    default: break;
    }
}

}  // namespace

// QObject cannot be copied, so both bases are built anew and only the ranges are taken over. A new
// setting must be added here and in IsEqualParameters.
LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter& other)
    : QObject(nullptr), RefCounted<MultiThreadedLocks>(), mThisLayer(other.mThisLayer), mUnderLayer(other.mUnderLayer)
{
}

bool LayerCombinerFilter::IsEqualParameters(const LayerCombinerFilter* other) const
{
    return other && mThisLayer == other->mThisLayer && mUnderLayer == other->mUnderLayer;
}

void LayerCombinerFilter::Apply(DataChannel& alpha, const tRegion<int>& region, const PixelPlane& thisPlane,
                                const PointT<int>& thisOffset, const PixelPlane& underPlane,
                                const PointT<int>& underOffset) const
{
    // The layer's own plane decides the model for both passes. A backdrop without those channels
    // is caught by the presence check in applyRange.
    const ColorSpace model = thisPlane.channelSet(FilterAll).colorSpace();
    if (model != ColorSpaceGray && model != ColorSpaceRGB && model != ColorSpaceCMYK && model != ColorSpaceLab) return;
    const struct {
        const sParam& range;
        const PixelPlane& plane;
        const PointT<int>& offset;
    } passes[] = {{mThisLayer, thisPlane, thisOffset}, {mUnderLayer, underPlane, underOffset}};
    // The second pass reads the alpha the first one wrote, so the weights multiply: one half and
    // one half leave a quarter.
    for (const auto& pass : passes) {
        if (pass.range.isNeutral()) continue;
        // The sample type becomes a template argument here; an alpha of another type is left
        // unchanged.
        switch (alpha.type()) {
        case -1: applyRange<-1>(pass.range, model, alpha, region, pass.plane, pass.offset); break;
        case -2: applyRange<-2>(pass.range, model, alpha, region, pass.plane, pass.offset); break;
        case -3: applyRange<-3>(pass.range, model, alpha, region, pass.plane, pass.offset); break;
        default: break;
        }
    }
}

}  // namespace Nemro::Document
