// Black and white, posterize and the one-channel (Gray, Lab) threshold against the per-pixel
// kernels they replaced, kept here as they were: every sample type, with and without alpha,
// sizes around the 64-pixel tile and a large one, flat tiles, random dirty regions, in place
// over shared tiles and into another plane; results equal bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PointProcessing.h"
#include "document/adjustments/Adjustments.h"
#include "document/adjustments/PathOptions.h"
#include "document/adjustments/PointTables.h"
#include "support/Random.h"

namespace PointKernelsTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;
using Nemro::Flags;

// Anything that is neither of the two integer types counts as float, so the kernels are meant for
// just the three types that dispatchType hands out.
template <typename T>
constexpr int typeCode()
{
    if constexpr (std::is_same_v<T, uint8_t>) return TypeUInt8;
    else if constexpr (std::is_same_v<T, uint16_t>) return TypeUInt16;
    else return TypeFloat;
}

// The value of full white: float samples run from 0 to 1, integer ones over their whole range. 255
// and 65535 are both exact in float, so the casts to float in toSample lose nothing.
template <typename T>
constexpr double maxOf()
{
    if constexpr (std::is_same_v<T, uint8_t>) return 255.0;
    else if constexpr (std::is_same_v<T, uint16_t>) return 65535.0;
    else return 1.0;
}

template <typename T>
inline T toSample(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        // Infinities end at 0 or 1 and not-a-number at 0. A negative zero is not below zero, so it
        // passes through with its sign bit, which a comparison of bytes can see.
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : (v == v ? v : 0.0f));
    } else {
        if (!(v == v)) return T(0);
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        // Both range checks come before the cast, since converting a float that does not fit the
        // integer type is undefined.
        if (r <= 0.0f) return T(0);
        if (r >= float(maxOf<T>())) return T(maxOf<T>());
        return T(r);
    }
}

// Carries alpha over for adjustments that compute only colour. In place there is nothing to copy;
// otherwise it needs alpha among the dirty channels and in both planes, and touches just alpha's
// own dirty region, at the same position.
void copyAlphaIfApart(const PixelPlane& src, PixelPlane& dst, const ChannelsDirty& dirty)
{
    if (&src == &dst || !dirty.channels().contains(Alpha)) return;
    if (!src.hasChannel(Alpha) || !dst.hasChannel(Alpha)) return;
    const tRegion<int>& r = dirty[Alpha];
    if (r.isEmpty()) return;
    Nemro::DataStorage::copy(*dst.channelReadWrite(Alpha), *src.channelReadOnly(Alpha), r, PointT<int>(0, 0));
}

// Dirty rectangles may hang over the plane's edges or lie wholly outside. In the latter case the
// result has its sides crossed or touching, so callers test isEmpty before they walk it.
RectT<int> clipToPlane(RectT<int> r, const PixelPlane& p)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, p.width());
    r.bottom = std::min(r.bottom, p.height());
    return r;
}

// Calls f with a zero of the sample type, whose value is of no use: the generic lambda reads the
// type back with decltype. For any other type code f is not called and the destination stays as it
// was.
template <typename F>
void dispatchType(int type, F&& f)
{
    if (type == TypeUInt8) f(uint8_t());
    else if (type == TypeUInt16) f(uint16_t());
    else if (type == TypeFloat) f(float());
}

// ---- the per-pixel black and white kernel

template <typename T>
class BlackAndWhiteProcessing : public SimplePointProcessingT<BlackAndWhiteProcessing<T>, ProgressIsolation> {
public:
    BlackAndWhiteProcessing(const PixelPlane& src, PixelPlane& dst, float tintHue, float tintSaturation,
                            const float* grayMix, bool tint)
        : m_hue(tintHue), m_sat(tintSaturation), m_tint(tint)
    {
        // Puts the weights in the order of the hue circle, one for each whole hue from 0 to 5:
        // red, yellow, green, cyan, blue, magenta. The seventh entry repeats the first, so that
        // sextant 5 blends back towards red and m_table[k + 1] stays inside the array.
        const int order[7] = {0, 5, 1, 3, 2, 4, 0};
        for (int k = 0; k < 7; ++k) m_table[k] = grayMix[order[k]];
        const Channel ch[3] = {Red, Green, Blue};
        for (int k = 0; k < 3; ++k) {
            w[k].setChannel(dst.channelReadWrite(ch[k]));
            // In place the reader is given the very channel the writer obtained, so both walk the
            // same tiles; only with two separate planes does it open the source for reading.
            r[k].setChannel(&src == &dst ? w[k].channel() : src.channelReadOnly(ch[k]));
        }
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        // processPoint indexes within the current tile, so all six holders must have been moved to
        // it first.
        for (int k = 0; k < 3; ++k) {
            w[k].prepare(tile);
            r[k].prepare(tile);
        }
    }
    // One channel of the HSL to RGB conversion, t being the hue in turns, shifted by a third for
    // red and blue. The hue is wrapped by one turn at most: for a tint hue of 2.7 the three values
    // of t end near 2.03, 1.7 and 1.37, past every branch, and all channels get p.
    static float component(float p, float q, float t)
    {
        if (t < 0.0f) t += 1.0f;
        if (t > 1.0f) t -= 1.0f;
        if (t < 0.16666667f) return p + (q - p) * 6.0f * t;
        if (t < 0.5f) return q;
        if (t < 0.6666667f) return p + (q - p) * (4.0f - 6.0f * t);
        return p;
    }
    void processPoint(unsigned i)
    {
        // All three samples are read before any is written, because in place the writes go to the
        // same elements.
        const float R = float(r[0].template elementT<T>(i)), G = float(r[1].template elementT<T>(i)),
                    B = float(r[2].template elementT<T>(i));
        // The order of the arguments matters for not-a-number: std::max and std::min return their
        // first argument when the comparison fails. A NaN in red therefore reaches mx and mn,
        // while one in green is dropped in favour of red.
        const float mx = std::max(R, std::max(G, B)), mn = std::min(R, std::min(G, B)), d = mx - mn;
        float h = 0.0f;
        // A neutral pixel, or a difference that is not a number, keeps hue 0. With d at 0 and
        // finite weights the grey below is just mn, so neutral pixels keep their value whatever
        // the mix.
        if (d > 0.0f) {
            // The hue in sextants, with ties going to red, then green. For (0.2, 0.7, 0.4), d is
            // 0.5 and green leads: (1 + 3) + 2 - (0.6 + 3) = 2.4. The two 3s cancel on paper but
            // take part in the float rounding, so dropping them could change the last bits of the
            // result.
            if (R == mx) h = ((mx - B) / d + 3.0f) - ((mx - G) / d + 3.0f);
            else if (G == mx) h = ((mx - R) / d + 3.0f) + 2.0f - ((mx - B) / d + 3.0f);
            else h = ((mx - G) / d + 3.0f) + 4.0f - ((mx - R) / d + 3.0f);
            // Only the red branch can go below 0, when blue exceeds green: (0.9, 0.2, 0.4) gives
            // about -0.29, which becomes 5.71.
            if (h < 0.0f) h += 6.0f;
            else if (h > 6.0f) h -= 6.0f;
        }
        // A hue that is not a number (infinite samples) takes the first sextant, as the conversion of
        // not-a-number gave on this processor; converting it is undefined.
        int k = std::isfinite(h) ? int(h) : 0;
        // A hue a hair below 0 rounds to exactly 6 when 6 is added. It is then held in sextant 5
        // with f = 1, which lands on the repeated first weight instead of reading past the table.
        if (k > 5) k = 5;
        if (k < 0) k = 0;
        const float f = h - float(k);
        // The weights of the two neighbouring hues each scale the pixel's spread above its
        // minimum, and f blends between them. At hue 2.4 that is 0.6 of entry 2 and 0.4 of entry
        // 3.
        const float lo = m_table[k] * d + mn, hi = m_table[k + 1] * d + mn;
        const float grey = lo + (hi - lo) * f;
        if (!m_tint) {
            const T v = toSample<T>(grey);
            for (int c = 0; c < 3; ++c) w[c].template elementT<T>(i) = v;
            return;
        }
        const float max = float(maxOf<T>());
        // The tint works on a lightness of 0 to 1, so integer greys are divided by their maximum
        // here and multiplied back on writing. The grey is not clamped in between; weights outside
        // 0..1 can push it past either end, and only toSample limits the outcome.
        const float Lf = std::is_same_v<T, float> ? grey : grey / max;
        const float S = m_sat, H = m_hue;
        // The upper and lower bounds of the HSL conversion. Lightness 0.5 with saturation 0.6
        // gives q = 0.8 and p = 0.2; at hue 0.3 the pixel then becomes about (0.32, 0.8, 0.2).
        const float q = Lf < 0.5f ? Lf * (1.0f + S) : Lf + S - S * Lf;
        const float p = 2.0f * Lf - q;
        const float out[3] = {component(p, q, H + 0.33333334f), component(p, q, H), component(p, q, H - 0.33333334f)};
        for (int c = 0; c < 3; ++c)
            w[c].template elementT<T>(i) = toSample<T>(std::is_same_v<T, float> ? out[c] : out[c] * max);
    }

private:
    float m_table[7];
    float m_hue, m_sat;
    bool m_tint;
    RODataChannelPositionHolder r[3];
    RWDataChannelPositionHolder w[3];
};

// Runs the kernel above over the clipped dirty rectangles, with the sample type taken from the
// destination's colour channels.
void referenceBlackAndWhite(const Adjustment_BlackAndWhite& adj, const PixelPlane& source, PixelPlane& destination,
                            const ChannelsDirty& dirty)
{
    const auto& params = adj.params;
    dispatchType(destination.colorChannelType(), [&](auto sample) {
        using T = decltype(sample);
        // Alpha goes first, ahead of the early returns, so it is carried over even when no colour
        // is dirty or the colour channels do not qualify.
        copyAlphaIfApart(source, destination, dirty);
        if (dirty.channels().filter(1).isEmpty()) return;
        // One missing channel, or one of another type, calls off the whole colour step, because
        // the grey needs all three together.
        for (Channel c : {Red, Green, Blue})
            if (!source.hasChannel(c) || !destination.hasChannel(c) || destination.channelType(c) != typeCode<T>() ||
                source.channelType(c) != typeCode<T>())
                return;
        // A saturation within 1e-6 of zero counts as no tint. A negative one does tint, as the
        // test is on its size.
        BlackAndWhiteProcessing<T> k(source, destination, params.tintHue, params.tintSaturation, params.grayMix,
                                     std::fabs(params.tintSaturation) > 1e-6f);
        for (const RectT<int>& r0 : dirty.TotalDirty()) {
            const RectT<int> r = clipToPlane(r0, source);
            if (!r.isEmpty()) k.processRectImpl(r, nullptr);
        }
    });
}

// ---- the per-pixel threshold kernels of Lab and one-channel sets

template <typename T>
class ProcessThresholdLAB : public SimplePointProcessingT<ProcessThresholdLAB<T>, ProgressIsolation> {
public:
    // The level is turned into a value on the scale of the sample type by the adjustment's own
    // function, once per kernel, and kept as double.
    ProcessThresholdLAB(const PixelPlane& src, PixelPlane& dst, int level)
        : t(Adjustment_Threshold::ComparisonValue(level, typeCode<T>()))
    {
        const Channel ch[3] = {L, A, B};
        for (int k = 0; k < 3; ++k) w[k].setChannel(dst.channelReadWrite(ch[k]));
        // Only L is read. In place it is the channel that w[0] writes.
        r.setChannel(&src == &dst ? w[0].channel() : src.channelReadOnly(L));
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        for (int k = 0; k < 3; ++k) w[k].prepare(tile);
        r.prepare(tile);
    }
    void processPoint(unsigned i)
    {
        // The middle of the range stands for no colour in A and B, so the result is pure black or
        // white.
        const T neutral = std::is_same_v<T, uint8_t> ? T(128) : (std::is_same_v<T, uint16_t> ? T(32768) : T(0.5f));
        // The comparison is strict: a sample equal to t turns black, and so does a NaN, for which
        // every ordered comparison is false. It is made in double, which holds every value of the
        // three sample types exactly.
        w[0].template elementT<T>(i) = double(r.template elementT<T>(i)) > t ? T(maxOf<T>()) : T(0);
        w[1].template elementT<T>(i) = neutral;
        w[2].template elementT<T>(i) = neutral;
    }

private:
    double t;
    RODataChannelPositionHolder r;
    RWDataChannelPositionHolder w[3];
};

// The same strict comparison as for Lab, but on a single channel that is both read and written;
// the caller makes one kernel per channel.
template <typename T>
class ProcessThresholdDC : public SimplePointProcessingT<ProcessThresholdDC<T>, ProgressIsolation> {
public:
    ProcessThresholdDC(const PixelPlane& src, PixelPlane& dst, Channel c, int level)
        : t(Adjustment_Threshold::ComparisonValue(level, typeCode<T>()))
    {
        w.setChannel(dst.channelReadWrite(c));
        r.setChannel(&src == &dst ? w.channel() : src.channelReadOnly(c));
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        w.prepare(tile);
        r.prepare(tile);
    }
    void processPoint(unsigned i)
    {
        w.template elementT<T>(i) = double(r.template elementT<T>(i)) > t ? T(maxOf<T>()) : T(0);
    }

private:
    double t;
    RODataChannelPositionHolder r;
    RWDataChannelPositionHolder w;
};

// The threshold's apply for Lab and one-channel sets as it was.
void referenceThreshold(int level, const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty)
{
    dispatchType(destination.colorChannelType(), [&](auto sample) {
        using T = decltype(sample);
        ChannelSet set = dirty.channels();
        // A lone channel that belongs to no colour space is kept as it is. Any other set is
        // trimmed first, and the count that decides about alpha is taken after trimming: when
        // exactly one channel is left, alpha is not copied.
        if (!(set.count() == 1 && set.incompleteColorSpace() == ColorSpaceNone)) {
            set -= set.filter(6);
            if (set.count() != 1) copyAlphaIfApart(source, destination, dirty);
        }
        const tRegion<int> region = dirty.TotalDirty();
        if (region.isEmpty()) return;
        // The destination's colour channels decide between the two kernels, not the dirty set, so
        // a Lab plane has all three channels rewritten even if only one of them is dirty.
        const ColorSpace space = destination.channelSet(FilterColor).colorSpace();
        for (const RectT<int>& r0 : region) {
            const RectT<int> r = clipToPlane(r0, destination);
            if (r.isEmpty()) continue;
            if (space == ColorSpaceLab) {
                ProcessThresholdLAB<T> k(source, destination, level);
                k.processRectImpl(r, nullptr);
            } else {
                for (Channel c : set) {
                    // Here an unsuitable channel is passed over and the rest still run, since each
                    // is computed on its own.
                    if (!destination.hasChannel(c) || !source.hasChannel(c)) continue;
                    if (destination.channelType(c) != typeCode<T>() || source.channelType(c) != typeCode<T>()) continue;
                    ProcessThresholdDC<T> k(source, destination, c, level);
                    k.processRectImpl(r, nullptr);
                }
            }
        }
    });
}

// ---- posterize's rounding and simplification passes as they were: the engine's rounding, then
// one walk of the neighbour kernel per pass, each pass reading the one before

void referencePosterize(const Adjustment_Posterize& adj, const PixelPlane& source, PixelPlane& destination,
                        const ChannelsDirty& dirty, BufferMgr& buffers)
{
    // The reference is the adjustment's own Apply with the banded passes switched off. The option
    // is shared state, so the saved set has to be put back afterwards, or the next call meant to
    // take the banded path would run the reference path as well.
    const AdjustmentPathOptions saved = adjustmentPathOptions();
    adjustmentPathOptions.change([](AdjustmentPathOptions& o) { o.posterizePassesInBands = false; });
    adj.Apply(source, destination, dirty, 0, nullptr, buffers);
    adjustmentPathOptions.set(saved);
}

// ---- planes, regions and the comparison

std::vector<uint8_t> bytesOf(const PixelPlane& p, Channel c)
{
    // The samples of the whole plane, packed without gaps between rows. Comparing them as bytes
    // tells -0 from 0 and lets equal NaN patterns match, neither of which a float comparison would
    // do.
    const int es = p.channelType(c) == TypeUInt8 ? 1 : (p.channelType(c) == TypeUInt16 ? 2 : 4);
    std::vector<uint8_t> v(size_t(p.width()) * p.height() * es);
    getData(*p.channelReadOnly(c), RectT<int>(0, 0, p.width(), p.height()), v.data(), unsigned(p.width() * es));
    return v;
}

// Random samples of the type; `levels` > 0 draws from that many values only (posterize's equal
// neighbours); now and then a flat tile; float samples also outside 0..1, -0, NaN, infinities.
PixelPlane randomPlane(ColorSpace space, bool alpha, int type, SizeT<int> size, Random& rng, int levels)
{
    PixelPlane p(ChannelSet::standardChannels(space, alpha), type, size);
    const int es = type == TypeUInt8 ? 1 : (type == TypeUInt16 ? 2 : 4);
    // Only planes with at least one full tile can get a flat one, in their top left corner. Its
    // value is the same for every channel, so with three colour channels its pixels are neutral
    // too.
    const bool flatTile = size.width >= 64 && size.height >= 64 && rng.chance(0.5);
    const bool flatSame = rng.chance(0.5);
    const double one = rng.uniformReal(0, 1);
    for (Channel c : p.channelSet(7)) {
        std::vector<uint8_t> v(size_t(size.width) * size.height * es);
        for (size_t i = 0; i < size_t(size.width) * size.height; ++i) {
            // With 5 levels x is one of 0, 0.25, 0.5, 0.75 and 1, which as 8-bit samples are 0,
            // 64, 128, 191 and 255. The max keeps a single level from dividing by zero.
            double x = levels > 0 ? double(rng.uniform(0, levels - 1)) / std::max(1, levels - 1) : rng.uniformReal(0, 1);
            if (flatTile && int(i % size.width) < 64 && int(i / size.width) < 64) x = flatSame ? one : 0.25;
            if (type == TypeFloat) {
                float f = float(x);
                // Odd values come only into planes with continuous samples, about one sample in
                // fifty.
                if (levels == 0 && rng.chance(0.02)) {
                    const float odd[] = {-0.0f, -0.25f, 1.5f, std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                         1e-30f, 0.99999994f};
                    f = odd[rng.uniform(0, 7)];
                }
                // Copying the bytes keeps the exact bit pattern, sign of zero and NaN included.
                std::memcpy(&v[i * 4], &f, 4);
            } else if (type == TypeUInt16) {
                const uint16_t s = uint16_t(std::lround(x * 65535.0));
                std::memcpy(&v[i * 2], &s, 2);
            } else {
                v[i] = uint8_t(std::lround(x * 255.0));
            }
        }
        setData(*p.channelReadWrite(c), RectT<int>(0, 0, size.width, size.height), v.data(),
                unsigned(size.width * es));
    }
    return p;
}

// Four times in ten the whole plane, otherwise one to four rectangles that may overlap, overhang
// any edge or, starting at -3, miss the plane altogether. Clipping and empty intersections are
// exercised that way.
tRegion<int> randomDirty(SizeT<int> size, Random& rng)
{
    if (rng.chance(0.4)) return tRegion<int>(RectT<int>(0, 0, size.width, size.height));
    tRegion<int> r;
    const int n = rng.uniform(1, 4);
    for (int k = 0; k < n; ++k) {
        const int x = rng.uniform(-3, size.width - 1), y = rng.uniform(-3, size.height - 1);
        r.Include(RectT<int>(x, y, x + rng.uniform(1, size.width + 4), y + rng.uniform(1, size.height + 4)));
    }
    return r;
}

using Apply = std::function<void(const PixelPlane&, PixelPlane&, const ChannelsDirty&)>;

// Runs `ours` and `theirs` over copies of one random plane, in place (on planes that share the
// source's tiles) and into another plane, and compares every channel's bytes; the source keeps
// its samples.
void compare(ColorSpace space, const Apply& ours, const Apply& theirs, uint64_t seed, int levels = 0,
             std::vector<SizeT<int>> sizes = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {130, 70}, {1, 97}, {300, 260}})
{
    // One generator feeds all types, alphas and sizes in turn, so a failure is repeated by its
    // seed only with the same list of sizes: adding one changes every plane drawn after it.
    Random rng(seed);
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
        for (bool alpha : {false, true})
            for (const SizeT<int>& size : sizes) {
                SCOPED_TRACE(testing::Message() << "type " << type << " alpha " << alpha << " size " << size.width << "x"
                                                << size.height << " seed " << seed);
                const PixelPlane source = randomPlane(space, alpha, type, size, rng, levels);
                const tRegion<int> dirty = randomDirty(size, rng);
                const ChannelsDirty cd(source.channelSet(7), dirty);
                // The separate destinations start from other random samples, the same for both
                // sides, so a stray write outside the dirty region or a skipped sample inside it
                // shows up as a difference.
                const PixelPlane other = randomPlane(space, alpha, type, size, rng, levels);
                // The source's bytes are taken before any run. As a and b are copies of it that
                // share its tiles, a write that failed to detach a tile would show up here.
                std::vector<std::vector<uint8_t>> before;
                for (Channel ch : source.channelSet(7)) before.push_back(bytesOf(source, ch));
                PixelPlane a = source, b = source, c = other, d = other;
                // The same object is passed twice on purpose: the kernels recognise work in place
                // by comparing addresses, so a mere copy of the source would take the other path.
                ours(a, a, cd);
                theirs(b, b, cd);
                ours(source, c, cd);
                theirs(source, d, cd);
                size_t n = 0;
                for (Channel ch : source.channelSet(7)) {
                    SCOPED_TRACE(testing::Message() << "channel " << int(ch));
                    EXPECT_EQ(bytesOf(a, ch), bytesOf(b, ch)) << "in place";
                    EXPECT_EQ(bytesOf(c, ch), bytesOf(d, ch)) << "into another plane";
                    // n advances along the same channel order in which the copies were taken.
                    EXPECT_EQ(bytesOf(source, ch), before[n++]) << "the source changed";
                }
                // Stops at the first failing combination, so that its trace is not buried under
                // those that follow.
                if (testing::Test::HasFailure()) return;
            }
}

// The tests stay inside the namespace (no using-directive at file scope), so that its helpers
// meet no other test file's in a unity build.

TEST(PointKernels, BlackAndWhiteEqualsThePerPixelKernel)
{
    struct Case {
        float mix[6];
        float hue, saturation;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Equal weights of 0.5 give the midpoint of the largest and smallest component. Further on
    // come weights outside 0..1, a saturation of 1e-7 that must still count as no tint, a negative
    // one, a hue of several turns, and infinite weights. Those last make most greys NaN and so 0,
    // but between magenta and red the grey goes to plus infinity and so to full white.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 0.0f, 0.0f},
        {{1.0f, 0.4f, 0.1f, 0.6f, 0.2f, 0.8f}, 0.0f, 0.0f},
        {{3.0f, -2.0f, 3.0f, -2.0f, 0.0f, 1.7f}, 0.0f, 0.0f},
        {{0.3f, 0.59f, 0.11f, 0.7f, 0.4f, 0.9f}, 0.0f, 1e-7f},
        {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 0.0f, 0.5f},
        {{0.2f, 0.9f, 0.4f, 0.5f, 0.1f, 0.6f}, 0.1f, 1.0f},
        {{0.2f, 0.9f, 0.4f, 0.5f, 0.1f, 0.6f}, 0.45f, 0.3f},
        {{0.2f, 0.9f, 0.4f, 0.5f, 0.1f, 0.6f}, 0.6f, -0.4f},
        {{0.2f, 0.9f, 0.4f, 0.5f, 0.1f, 0.6f}, 0.9f, 0.75f},
        {{0.2f, 0.9f, 0.4f, 0.5f, 0.1f, 0.6f}, 2.7f, 2.0f},
        {{inf, 0.5f, -inf, 0.5f, 0.5f, 0.5f}, 0.0f, 0.0f},
    };
    uint64_t seed = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mix " << c.mix[0] << " tint " << c.hue << " " << c.saturation);
        Adjustment_BlackAndWhite adj;
        std::copy(c.mix, c.mix + 6, adj.params.grayMix);
        adj.params.tintHue = c.hue;
        adj.params.tintSaturation = c.saturation;
        BufferMgr buffers;
        compare(
            ColorSpaceRGB, [&](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) { adj.Apply(s, d, cd, 0, nullptr, buffers); },
            [&](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) { referenceBlackAndWhite(adj, s, d, cd); },
            seed++);
    }
}

// The eight-pixel steps against the pixel loop over runs of every length up to two steps and
// every sextant, including a hue a hair below 0 and the largest two components equal.
TEST(PointKernels, BlackAndWhiteRunsEqualThePixelLoopAtEveryLength)
{
    Nemro::Document::PointTables::GreyMix mix;
    // Already in hue order and with the first weight repeated at the end, since this fills the
    // kernel's table directly and not the adjustment's grayMix.
    const float w[7] = {0.9f, 0.1f, 0.7f, 0.3f, 1.3f, -0.4f, 0.9f};
    std::copy(w, w + 7, mix.table);
    const float px[][3] = {{1.0f, 0.5f, 0.50000006f}, {0.3f, 0.3f, 0.1f}, {0.2f, 0.7f, 0.7f}, {0.6f, 0.1f, 0.6f},
                           {0.0f, 0.0f, 0.0f},        {1.0f, 1.0f, 1.0f}, {0.9f, 0.2f, 0.4f}, {0.1f, 0.2f, 0.3f},
                           {0.5f, 0.9f, 0.1f},        {0.3f, 0.1f, 0.9f}, {0.7f, 0.6f, 0.5f}};
    for (bool tint : {false, true}) {
        mix.tint = tint;
        mix.saturation = 0.6f;
        mix.hue = 0.3f;
        // 0 is an empty run, 7 stays below one step, 8 and 16 are whole steps, and 17 leaves a
        // single pixel over.
        for (unsigned n = 0; n <= 17; ++n) {
            std::vector<float> s[3], d[3], e[3];
            for (int k = 0; k < 3; ++k) {
                s[k].resize(n);
                // Both outputs start at -1, so an element that only one of the two ways writes is
                // noticed.
                d[k].assign(n, -1.0f);
                e[k].assign(n, -1.0f);
                // 7 and 11 have no common factor, so any eleven pixels in a row visit the whole
                // list, and adding n moves each colour to another position within a step from one
                // length to the next.
                for (unsigned i = 0; i < n; ++i) s[k][i] = px[(i * 7 + n) % 11][k];
            }
            const float* sp[3] = {s[0].data(), s[1].data(), s[2].data()};
            float* dp[3] = {d[0].data(), d[1].data(), d[2].data()};
            Nemro::Document::PointTables::BlackAndWhiteRun<float>(dp, sp, n, mix);
            for (unsigned i = 0; i < n; ++i) {
                // One pixel at a time takes the scalar path.
                const float* s1[3] = {sp[0] + i, sp[1] + i, sp[2] + i};
                float* e1[3] = {e[0].data() + i, e[1].data() + i, e[2].data() + i};
                Nemro::Document::PointTables::BlackAndWhiteRun<float>(e1, s1, 1, mix);
            }
            for (int k = 0; k < 3; ++k)
                for (unsigned i = 0; i < n; ++i)
                    ASSERT_EQ(std::memcmp(&d[k][i], &e[k][i], 4), 0) << "n " << n << " i " << i << " k " << k;
        }
    }
}

// The 8-bit steps of 32 pixels against the pixel loop over every 8-bit pixel (every sextant,
// every pair of quotient and divisor), with and without tint and with weights outside 0..1.
TEST(PointKernels, BlackAndWhite8BitRunsEqualThePixelLoopOverEveryPixel)
{
    struct Case {
        float w[7];
        bool tint;
        float hue, saturation;
    };
    // Each table ends with its first weight again, as the blend in the last sextant needs. The
    // tint flag is set directly here and not derived from the saturation.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, false, 0.0f, 0.0f},
        {{0.9f, 0.1f, 0.7f, 0.3f, 1.3f, -0.4f, 0.9f}, false, 0.0f, 0.0f},
        {{3.0f, -2.0f, 0.33f, 2.1f, 0.123f, 1.7f, 3.0f}, false, 0.0f, 0.0f},
        {{0.9f, 0.1f, 0.7f, 0.3f, 1.3f, -0.4f, 0.9f}, true, 0.3f, 0.6f},
        {{0.2f, 0.9f, 0.4f, 0.5f, 0.1f, 0.6f, 0.2f}, true, 0.9f, -0.75f},
    };
    std::vector<uint8_t> s[3], d[3];
    for (int k = 0; k < 3; ++k) {
        // 65565 pixels are 2048 steps of 32 and 29 more. In those 29 the index has wrapped, so
        // they repeat green 0 with blue 0 to 28.
        s[k].resize(65536 + 29);
        d[k].resize(65536 + 29);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weights " << c.w[0] << " " << c.w[1] << " tint " << c.tint);
        Nemro::Document::PointTables::GreyMix mix;
        std::copy(c.w, c.w + 7, mix.table);
        mix.tint = c.tint;
        mix.hue = c.hue;
        mix.saturation = c.saturation;
        // With all 65536 pairs for each of the 256 reds, the loop covers 16777216 colours per
        // case.
        for (int r = 0; r < 256; ++r) {
            // The 65536 (g, b) pairs of one r, then a few pixels more so that the run ends in the
            // shorter steps.
            for (unsigned i = 0; i < s[0].size(); ++i) {
                s[0][i] = uint8_t(r);
                s[1][i] = uint8_t(i >> 8);
                s[2][i] = uint8_t(i);
            }
            const uint8_t* sp[3] = {s[0].data(), s[1].data(), s[2].data()};
            uint8_t* dp[3] = {d[0].data(), d[1].data(), d[2].data()};
            Nemro::Document::PointTables::BlackAndWhiteRun<uint8_t>(dp, sp, unsigned(s[0].size()), mix);
            for (unsigned i = 0; i < s[0].size(); ++i) {
                const uint8_t* s1[3] = {sp[0] + i, sp[1] + i, sp[2] + i};
                uint8_t e[3];
                uint8_t* e1[3] = {e, e + 1, e + 2};
                Nemro::Document::PointTables::BlackAndWhiteRun<uint8_t>(e1, s1, 1, mix);
                for (int k = 0; k < 3; ++k)
                    if (d[k][i] != e[k]) {
                        // Reports the first difference and leaves, as one wrong step could
                        // otherwise produce millions of messages.
                        ADD_FAILURE() << "pixel " << r << " " << int(s[1][i]) << " " << int(s[2][i]) << " channel " << k
                                      << ": " << int(d[k][i]) << " against " << int(e[k]);
                        return;
                    }
            }
        }
    }
}

// Sets the banded passes against the plain ones for fine and coarse steps, one of them beyond the
// 8-bit range, and from no pass to eight. Steps below 30 get planes of five levels, so that many
// neighbours are equal; the others get continuous samples with the odd floats among them. Each
// side has its own buffers.
TEST(PointKernels, PosterizeEqualsThePerPixelPasses)
{
    uint64_t seed = 201;
    for (int step : {4, 1, 2, 37, 255, 1000})
        for (int passes : {2, 0, 1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << "step " << step << " passes " << passes);
            Adjustment_Posterize adj;
            adj.SetParams(step, passes);
            BufferMgr ours, theirs;
            compare(
                ColorSpaceRGB,
                [&](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) { adj.Apply(s, d, cd, 0, nullptr, ours); },
                [&](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) { referencePosterize(adj, s, d, cd, theirs); },
                seed++, step < 30 ? 5 : 0);
        }
}

// Rows wider than the strips the passes run over (1024 8-bit samples, 256 floats), with the
// strips' seams at every tile column.
TEST(PointKernels, PosterizeOfWideRowsEqualsThePerPixelPasses)
{
    // 1025 is one sample past a strip of 1024, and 2113 is 33 tiles and one sample, so the last
    // strip and the last tile column are both cut short.
    uint64_t seed = 977;
    for (int passes : {2, 1, 5}) {
        SCOPED_TRACE(testing::Message() << "passes " << passes);
        Adjustment_Posterize adj;
        adj.SetParams(37, passes);
        BufferMgr ours, theirs;
        compare(
            ColorSpaceRGB,
            [&](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) { adj.Apply(s, d, cd, 0, nullptr, ours); },
            [&](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) { referencePosterize(adj, s, d, cd, theirs); },
            seed++, 5, {{1100, 70}, {2113, 66}, {1025, 1}});
    }
}

// Posterize with the passes eight rows a step and the 8-bit rounding at steps that are powers of
// two in byte lanes against the paths before them (two rows a step, the multiply-high): rows of
// 1 to 2113 samples, bands and strips cut at tile seams, every pass count, steps that keep the
// samples, halve them, the default and two levels; in place and into another plane.
TEST(PointKernels, PosterizeTallStepsAndByteRoundingEqualThePathsBefore)
{
    // The destructor puts the options back on every way out, including the early return below, so
    // the choice of path does not leak into other tests.
    struct Restore {
        AdjustmentPathOptions saved = adjustmentPathOptions();
        ~Restore() { adjustmentPathOptions.set(saved); }
    } restore;
    // Makes an Apply that picks its path on each call, since compare alternates between the two
    // sides and the options are shared. It holds adj by reference, so adj has to outlive the call
    // of compare.
    auto with = [](bool tall, const Adjustment_Posterize& adj) {
        return [tall, &adj](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) {
            adjustmentPathOptions.change([&](AdjustmentPathOptions& o) {
                o.posterizeTallSteps = tall;
                o.posterizeRoundingInBytes = tall;
            });
            BufferMgr buffers;
            adj.Apply(s, d, cd, 0, nullptr, buffers);
        };
    };
    uint64_t seed = 4001;
    // The heights straddle whole steps of eight rows: 9 and 17 leave one row over, 64 none, and 67
    // and 77 three and five.
    const std::vector<SizeT<int>> sizes = {{1, 1},    {2, 9},     {33, 17},  {63, 63},  {64, 64},  {65, 65},
                                           {1, 130},  {130, 70},  {520, 3},  {515, 77}, {2113, 67}, {300, 260}};
    for (int step : {32, 1, 2, 255})
        for (int passes = 0; passes <= 8; ++passes) {
            SCOPED_TRACE(testing::Message() << "step " << step << " passes " << passes);
            Adjustment_Posterize adj;
            adj.SetParams(step, passes);
            // Steps 1 and 2 draw from three levels; above that, odd pass counts get continuous
            // samples and even ones nine levels.
            compare(ColorSpaceRGB, with(true, adj), with(false, adj), seed++, step <= 2 ? 3 : (passes % 2 ? 0 : 9), sizes);
            if (testing::Test::HasFailure()) return;
        }
}

// The rounding alone (no passes) of every 16-bit value (a 256 x 256 plane, large enough for the
// level numbers; a few values more at the right edge of a 300 x 256 plane) at every sample step,
// against the rounding of one sample; and the same for every 8-bit value.
TEST(PointKernels, PosterizeRoundsEveryValueAtEveryStep)
{
    for (int type : {int(TypeUInt16), int(TypeUInt8)}) {
        // In 16 bits, 256 rows of 256 columns hold each value from 0 to 65535 once. In 8 bits,
        // each of the 64 rows holds all 256 values.
        const int W = 300, H = type == TypeUInt16 ? 256 : 64;
        PixelPlane source(ChannelSet::standardChannels(ColorSpaceRGB, false), type, SizeT<int>(W, H));
        std::vector<uint16_t> v16(size_t(W) * H);
        std::vector<uint8_t> v8(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int i = y * W + x;
                // The 44 columns on the right get scattered values, so the end of a row does not
                // simply continue the ramp. The product stays near 608 million at most, within
                // int.
                const int value = x < 256 ? (type == TypeUInt16 ? y * 256 + x : x) : (i * 7919) % 65536;
                v16[size_t(i)] = uint16_t(value);
                v8[size_t(i)] = uint8_t(value);
            }
        for (Channel c : {Red, Green, Blue})
            setData(*source.channelReadWrite(c), RectT<int>(0, 0, W, H),
                    type == TypeUInt16 ? static_cast<const void*>(v16.data()) : static_cast<const void*>(v8.data()),
                    unsigned(W * (type == TypeUInt16 ? 2 : 1)));
        for (int step = 1; step <= 255; ++step) {
            SCOPED_TRACE(testing::Message() << "type " << type << " step " << step);
            Adjustment_Posterize adj;
            adj.SetParams(step, 0);
            const Nemro::Document::PointTables::PosterizeStep rounding(step, type == TypeUInt16 ? 65535.0 : 255.0);
            // A fresh copy for each step, because Apply works in place and the next step must
            // start from the original values.
            PixelPlane p = source;
            BufferMgr buffers;
            adj.Apply(p, p, ChannelsDirty(p.channelSet(7), tRegion<int>(p.bounds())), 0, nullptr, buffers);
            // All three channels were filled with the same samples, so one of them is enough to
            // check.
            const std::vector<uint8_t> out = bytesOf(p, Green);
            for (size_t i = 0; i < size_t(W) * H; ++i) {
                if (type == TypeUInt16) {
                    uint16_t o;
                    std::memcpy(&o, &out[i * 2], 2);
                    ASSERT_EQ(o, rounding.value(v16[i])) << "value " << v16[i];
                } else {
                    ASSERT_EQ(out[i], rounding.value(v8[i])) << "value " << int(v8[i]);
                }
            }
        }
    }
}

// Gray goes through the one-channel kernel and Lab through the three-channel one, whose neutral A
// and B are compared too. The levels include both ends of 0 to 100 and values beyond them; both
// sides get the same raw level, so they must also agree on how such values are treated.
TEST(PointKernels, GrayAndLabThresholdEqualThePerPixelKernels)
{
    uint64_t seed = 301;
    for (ColorSpace space : {ColorSpaceGray, ColorSpaceLab})
        for (int level : {50, 0, 1, 37, 99, 100, -5, 250}) {
            SCOPED_TRACE(testing::Message() << "space " << int(space) << " level " << level);
            Adjustment_Threshold adj;
            adj.level = level;
            BufferMgr buffers;
            compare(
                space, [&](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) { adj.Apply(s, d, cd, 0, nullptr, buffers); },
                [&](const PixelPlane& s, PixelPlane& d, const ChannelsDirty& cd) { referenceThreshold(level, s, d, cd); },
                seed++);
        }
}

}  // namespace PointKernelsTestLocal
