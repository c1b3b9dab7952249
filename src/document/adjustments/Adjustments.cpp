/*
 * Computes the pixels of the image adjustments, from levels and curves to hue and saturation, on
 * 8-bit, 16-bit or float samples (hue and saturation on float only). An Apply method settles the
 * sample type, makes a kernel or a lookup table from its parameters and runs it over the dirty
 * regions, by channel or by rectangle. Source and destination may be one plane; with two, several
 * adjustments also copy across the channels they leave alone, such as Alpha. Levels, curves and
 * hue/saturation keep their tables in the buffer manager between calls and rebuild them once the
 * parameters no longer match. MakeOriginDataFormat names the channels, profile and sample type an
 * adjustment wants, and RegisterAdjustments ties the classes to their numbers.
 */
#include "document/adjustments/Adjustments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <limits>
#include <vector>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/PointProcessing.h"
#include "document/UserCommands.h"
#include "document/adjustments/HueSaturationRows.h"
#include "document/adjustments/PathOptions.h"
#include "document/adjustments/PointTables.h"

namespace Nemro::Document {

using namespace DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::tRegion;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Null when there is no profile manager or it has no profile name for the space.
// MakeRGBWorkingFormat hands that null on to its caller, while the threshold keeps the profile it
// had for RGB, Gray and Lab.
ProfilePtr registryProfile(ColorSpace space)
{
    CMM::cManagerCMM_Profile* m = CMM::ManagerCMM_Profile();
    if (!m) return ProfilePtr();
    const QString name = m->ProfileName(space);
    return name.isEmpty() ? ProfilePtr() : m->Get(name);
}

// A type that is neither of the two integer types counts as float, so a kernel must be
// instantiated for uint8_t, uint16_t or float only.
template <typename T>
constexpr int typeCode()
{
    if constexpr (std::is_same_v<T, uint8_t>) return TypeUInt8;
    else if constexpr (std::is_same_v<T, uint16_t>) return TypeUInt16;
    else return TypeFloat;
}

// White in T's own scale. The integer kernels limit to it and the float ones to 1, so the three
// types share one meaning of full range.
template <typename T>
constexpr double maxOf()
{
    if constexpr (std::is_same_v<T, uint8_t>) return 255.0;
    else if constexpr (std::is_same_v<T, uint16_t>) return 65535.0;
    else return 1.0;
}

// Integer samples: round half away from zero, then limit; float samples: limit to 0..1.
template <typename T>
inline T toSample(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : (v == v ? v : 0.0f));
    } else {
        if (!(v == v)) return T(0);
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        if (r <= 0.0f) return T(0);
        if (r >= float(maxOf<T>())) return T(maxOf<T>());
        return T(r);
    }
}

// Copies Alpha from source to destination over its dirty region when the planes differ.
void copyAlphaIfApart(const PixelPlane& src, PixelPlane& dst, const ChannelsDirty& dirty)
{
    // In place, Alpha already holds its values. The channel is looked for in the dirty set before
    // its region is read, and in both planes before it is opened.
    if (&src == &dst || !dirty.channels().contains(Alpha)) return;
    if (!src.hasChannel(Alpha) || !dst.hasChannel(Alpha)) return;
    const tRegion<int>& r = dirty[Alpha];
    if (r.isEmpty()) return;
    DataStorage::copy(*dst.channelReadWrite(Alpha), *src.channelReadOnly(Alpha), r, PointT<int>(0, 0));
}

// A rectangle wholly outside is not normalised: for a plane 100 wide, 120..140 comes back with
// left 120 and right 100. Callers ask isEmpty() before they use the result.
RectT<int> clipToPlane(RectT<int> r, const PixelPlane& p)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, p.width());
    r.bottom = std::min(r.bottom, p.height());
    return r;
}

// Runs one pixel kernel over every rectangle of a region, each a share of the progress by area.
template <typename K>
void runOverRegion(K& kernel, const tRegion<int>& region, const PixelPlane& bounds, ProgressData* progress)
{
    // The total is the area before clipping. A rectangle of 250 pixels in a region of 1000 gets
    // 0.25 of the progress; the parts outside the plane get none, so the shares can then add up to
    // less than 1.
    const double total = double(region.area());
    for (const RectT<int>& r0 : region) {
        const RectT<int> r = clipToPlane(r0, bounds);
        if (progress)
            progress->setSubRange(total > 0 && !r.isEmpty() ? double(r.width()) * r.height() / total : 0.0);
        if (!r.isEmpty()) kernel.processRectImpl(r, progress);
        if (progress && progress->isStopped()) return;
    }
}

// Hands `f` a zero sample whose type is all that matters; the callers take T from it with
// decltype. Another type code calls nothing, so an Apply that does its work inside `f` leaves the
// destination as it was.
template <typename F>
void dispatchType(int type, F&& f)
{
    if (type == TypeUInt8) f(uint8_t());
    else if (type == TypeUInt16) f(uint16_t());
    else if (type == TypeFloat) f(float());
}

// A block of samples (rows 64 apart) through a table of every sample value's result; a block of
// whole rows as one run.
template <typename T>
void tableBlock(T* d, const T* s, const Nemro::Detail::SizeT<int>& size, const T* table)
{
    // With a width of 64 no gap lies between the rows, so one loop covers the block. A narrower
    // block, 10 wide say, has to step over the 54 samples after each row, which belong to pixels
    // outside the request. The sample itself is the index, so `table` needs an entry for each
    // value of T: 256 or 65536.
    if (size.width == 64) {
        const int n = 64 * size.height;
        for (int i = 0; i < n; ++i) d[i] = table[s[i]];
        return;
    }
    for (int y = 0; y < size.height; ++y, d += 64, s += 64)
        for (int x = 0; x < size.width; ++x) d[x] = table[s[x]];
}

// ---------------------------------------------------------------------------------------------
// Brightness and contrast

template <typename T>
class ProcessingBrightnessContrast : public BaseDataProcessing {
public:
    // Takes the gain and offset in sample units, as GainOffset gives them, and turns them into
    // integers. An 8-bit gain of 1.2 with offset 0 becomes G = 2400 and O = 0 at S = 2000: sample
    // 100 gives 240000 / 2000 = 120, and 250 gives 300, limited to 255.
    ProcessingBrightnessContrast(float g, float o) : gain(g), offset(o)
    {
        // Fixed point: the scale 2000 for 8-bit samples; 16-bit samples use 2^20, so that the
        // gain's truncation costs less than a tenth of a code at the top of the range. Sums are
        // 64-bit and the scaled gain and offset are limited first, so parameters far outside
        // the panel's range (from a file) saturate instead of wrapping around.
        const double scale = std::is_same_v<T, uint8_t> ? 2000.0 : 1048576.0;
        // NaN becomes 0. The limit is applied while the value is still a double, because
        // converting a double outside the range of int64_t is undefined.
        auto fixed = [&](double v) -> int64_t {
            if (!(v == v)) return 0;
            const double lim = 1099511627776.0;  // 2^40: v x 65535 stays far inside 64 bits
            v = std::clamp(v * scale, -lim, lim);
            return int64_t(v);  // truncation toward zero
        };
        // G, O and S have to be set before the tables below are filled, since compute() reads
        // them.
        G = fixed(double(gain));
        O = fixed(double(offset));
        S = int64_t(scale);
        if constexpr (std::is_same_v<T, uint8_t>) {
            for (int v = 0; v < 256; ++v) lut[v] = compute(uint8_t(v));
            linearFits = PointTables::FitLinear8(lut, G, O, S, linear);
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            // Every 16-bit sample's result in a table (128 KiB, made in well under a millisecond):
            // one lookup a sample instead of the 64-bit product.
            lut16.resize(65536);
            for (unsigned v = 0; v < 65536; ++v) lut16[v] = compute(uint16_t(v));
        }
    }
    int argumentType(int i) const override { return i <= 1 ? typeCode<T>() : 0; }
    bool testEveryTile() const override { return true; }
    // The identity is tested first and wins over the other cases. With a gain near 0 the result is
    // the offset whatever the sample, so a single value stands for the whole tile. Apply calls
    // this with null to learn whether the samples pass through unchanged (1), and leaves such a
    // kernel to the engine instead of using its table.
    int shortcut(const void* p1) const override
    {
        if (std::fabs(gain - 1.0f) <= 1e-6f && std::fabs(offset) <= 1e-6f) return 1;
        if (p1) return ShortcutOneValue;
        if (std::fabs(gain) <= 1e-6f) return ShortcutOneValue;
        return ShortcutProcess;
    }
    T compute(T v) const
    {
        // A NaN fails both range tests and then r == r, which gives 0; the vector row below has to
        // agree with this case by case.
        if constexpr (std::is_same_v<T, float>) {
            const float r = gain * v + offset;
            return r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : (r == r ? r : 0.0f));
        } else {
            const int64_t t = int64_t(v) * G + O;
            // Negative sums leave before the shift, which would round them down where the 8-bit
            // division rounds toward zero. Positive quotients are cut off and not rounded: 1999 /
            // 2000 gives 0.
            if (t < 0) return T(0);
            // The 16-bit scale is 2^20 and t is not negative here: the quotient is a shift.
            const int64_t q = std::is_same_v<T, uint16_t> ? (t >> 20) : t / S;
            return q > int64_t(maxOf<T>()) ? T(maxOf<T>()) : T(q);
        }
    }
    void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int) const override
    {
        T* d = static_cast<T*>(result);
        const T* s = static_cast<const T*>(a1);
        if constexpr (std::is_same_v<T, uint8_t>) {
            tableBlock(d, s, size, lut);
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            tableBlock(d, s, size, lut16.data());
        } else {
            // Float samples have no table, so each row is computed; rows start 64 samples apart
            // whatever the width.
            for (int y = 0; y < size.height; ++y, d += 64, s += 64) computeRow(d, s, size.width);
        }
    }
    // compute() of n float samples, four at a time without branches: the same product and sum
    // (never fused), then below 0 -> 0, above 1 -> 1, NaN -> 0, everything else (-0 included)
    // as it is.
    void computeRow(float* d, const float* s, int n) const
    {
        int x = 0;
        const __m128 g = _mm_set1_ps(gain), o = _mm_set1_ps(offset), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
        for (; x + 4 <= n; x += 4) {
            const __m128 r = _mm_add_ps(_mm_mul_ps(g, _mm_loadu_ps(s + x)), o);
            // A NaN compares false in both `below` and `above`, so only the `number` mask clears
            // it to 0. The `below` mask is applied last, and since -0 is not less than 0 it comes
            // through.
            const __m128 below = _mm_cmplt_ps(r, zero), above = _mm_cmpgt_ps(r, one), number = _mm_cmpord_ps(r, r);
            __m128 v = _mm_and_ps(number, r);
            v = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, v));
            _mm_storeu_ps(d + x, _mm_andnot_ps(below, v));
        }
        // The one to three samples left over, two of them for a width of 10. compute() must give
        // the same bits as the lanes, or a pixel's result would depend on where its block begins
        // and ends.
        for (; x < n; ++x) d[x] = compute(s[x]);
    }

    // Filled for 8-bit samples only; in the other instantiations it is all zeros. Apply therefore
    // reaches it through a cast to the uint8_t kernel.
    const uint8_t* table() const { return lut; }
    // The table as a clamped linear function, when one gives every value.
    const PointTables::Linear8* linearForm() const { return linearFits ? &linear : nullptr; }

    float gain, offset;

private:
    // The gain and offset multiplied by the scale S. Only the integer branch of compute() reads
    // them; float samples use `gain` and `offset` directly.
    int64_t G = 0, O = 0, S = 1;
    uint8_t lut[256] = {};
    // Empty unless T is uint16_t. It is on the heap, so the kernels of the other types do not
    // carry its 128 KiB.
    std::vector<uint16_t> lut16;
    PointTables::Linear8 linear;
    bool linearFits = false;
};

// ---------------------------------------------------------------------------------------------
// Threshold kernels

// The RGB threshold: Red = Green = Blue = white where the weighted sum of the three is above the
// limit, else black. 16-bit and float samples go through the simple driver's tiles pixel by
// pixel; 8-bit samples through the whole-tile loop of the weighted sums in vector lanes.
template <typename T>
class ProcessThresholdRGB : public SimplePointProcessingT<ProcessThresholdRGB<T>, ProgressIsolation> {
    using Base = SimplePointProcessingT<ProcessThresholdRGB<T>, ProgressIsolation>;

public:
    // Opens the three channels and, for 8-bit samples, finds out whether the whole-tile loop can
    // be used. `tiles8` is narrowed channel by channel: one that is missing or of another type in
    // either plane turns the loop off for all three, since they are summed together.
    ProcessThresholdRGB(const PixelPlane& src, PixelPlane& dst, int level)
        : t(Adjustment_Threshold::ComparisonValue(level, typeCode<T>()))
    {
        const Channel ch[3] = {Red, Green, Blue};
        for (int k = 0; k < 3; ++k) {
            if constexpr (std::is_same_v<T, uint8_t>)
                tiles8 = tiles8 && src.hasChannel(ch[k]) && dst.hasChannel(ch[k]) &&
                         src.channelType(ch[k]) == TypeUInt8 && dst.channelType(ch[k]) == TypeUInt8;
            w[k].setChannel(dst.channelReadWrite(ch[k]));
            // In place, the reader takes the very channel just opened for writing, so both sides
            // work on the same samples. The write channel therefore has to be set first.
            r[k].setChannel(&src == &dst ? w[k].channel() : src.channelReadOnly(ch[k]));
        }
    }
    // The walk over the rectangle's tiles (run by processRectImpl inside its progress range).
    void iterateByTiles(const RectT<int>& rect)
    {
        if constexpr (std::is_same_v<T, uint8_t>) {
            if (tiles8) {
                // Y > t for integer t: 299 R + 587 G + 114 B >= 1000 (t + 1).
                const DataChannel* in[3] = {r[0].channel(), r[1].channel(), r[2].channel()};
                DataChannel* out[3] = {w[0].channel(), w[1].channel(), w[2].channel()};
                // The cut-off turns a division and a compare into one integer compare. Level 50
                // gives t = 127 and a limit of 128000: grey 128 sums to exactly 128000 and turns
                // white, grey 127 to 127000 and turns black. At t = -1 the limit is 0 and
                // everything is white; at t = 255 it is 256000, above the largest sum of 255000,
                // and everything is black.
                PointTables::ThresholdRGB8(in, out, int32_t(1000.0 * (t + 1.0)), tRegion<int>(rect), this->m_progress);
                return;
            }
        }
        Base::iterateByTiles(rect);
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        // The write holder goes first, as in the neighbour kernel further down, so that in place
        // the reader sees the tile as opened for writing.
        for (int k = 0; k < 3; ++k) {
            w[k].prepare(tile);
            r[k].prepare(tile);
        }
    }
    void processPoint(unsigned i)
    {
        // All three samples are read out before the loop below writes, because in place the result
        // replaces them.
        const T R = r[0].template elementT<T>(i), G = r[1].template elementT<T>(i), B = r[2].template elementT<T>(i);
        bool white;
        if constexpr (std::is_same_v<T, float>) {
            white = double((299.0f * R + 587.0f * G + 114.0f * B) / 1000.0f) > t;
        } else {
            // The weights add up to 1000, so a grey pixel's sum gives back its own value. The
            // quotient is cut to a whole number, which fits a limit that ComparisonValue has cut
            // off in the same way.
            const int64_t Y = (299 * int64_t(R) + 587 * int64_t(G) + 114 * int64_t(B)) / 1000;
            white = double(Y) > t;
        }
        const T v = white ? T(maxOf<T>()) : T(0);
        for (int k = 0; k < 3; ++k) w[k].template elementT<T>(i) = v;
    }

private:
    // The limit on T's own scale, not the 0..100 level. A sample has to be above it, not equal to
    // it, to turn white.
    double t;
    bool tiles8 = std::is_same_v<T, uint8_t>;
    RODataChannelPositionHolder r[3];
    RWDataChannelPositionHolder w[3];
};

// The Lab threshold: L = white above the limit, else black; a = b = 0, at 128 of 255 (8-bit)
// and 32768 of 65535 (16-bit) in pixel storage. L runs through the whole-tile compare loop, a
// and b are filled.
template <typename T>
class ProcessThresholdLAB : public SimplePointProcessingT<ProcessThresholdLAB<T>, ProgressIsolation> {
public:
    // Expects L, A and B of type T in both planes and makes no test of its own; Apply picks this
    // kernel when the destination's colour space is Lab.
    ProcessThresholdLAB(const PixelPlane& src, PixelPlane& dst, int level)
        : t(Adjustment_Threshold::ComparisonValue(level, typeCode<T>()))
    {
        const Channel ch[3] = {L, A, B};
        for (int k = 0; k < 3; ++k) {
            w[k].setChannel(dst.channelReadWrite(ch[k]));
            r[k].setChannel(&src == &dst ? w[k].channel() : src.channelReadOnly(ch[k]));
        }
    }
    // The walk over the rectangle's tiles (run by processRectImpl inside its progress range).
    void iterateByTiles(const RectT<int>& rect)
    {
        // The result depends on L alone. The two colour channels are filled over the same
        // rectangle, which removes the colour of white and black pixels alike.
        PointTables::ThresholdChannel<T>(*r[0].channel(), *w[0].channel(), t, tRegion<int>(rect), this->m_progress);
        const T neutral = std::is_same_v<T, uint8_t> ? T(128) : (std::is_same_v<T, uint16_t> ? T(32768) : T(0.5f));
        w[1].channel()->fillRect(rect, &neutral);
        w[2].channel()->fillRect(rect, &neutral);
    }

private:
    double t;
    RODataChannelPositionHolder r[3];
    RWDataChannelPositionHolder w[3];
};

// The threshold of one channel: white above the limit, else black, by the whole-tile compare
// loop.
template <typename T>
class ProcessThresholdDC : public SimplePointProcessingT<ProcessThresholdDC<T>, ProgressIsolation> {
public:
    // Takes a finished limit instead of a level, so that Apply works it out once for all channels
    // and rectangles. Both channels must hold samples of type T; Apply skips a channel where that
    // is not so.
    ProcessThresholdDC(const DataChannel& src, DataChannel& dst, double limit) : t(limit)
    {
        w.setChannel(&dst);
        r.setChannel(&src);
    }
    // The walk over the rectangle's tiles (run by processRectImpl inside its progress range).
    void iterateByTiles(const RectT<int>& rect)
    {
        PointTables::ThresholdChannel<T>(*r.channel(), *w.channel(), t, tRegion<int>(rect), this->m_progress);
    }

private:
    double t;
    RODataChannelPositionHolder r;
    RWDataChannelPositionHolder w;
};

// ---------------------------------------------------------------------------------------------
// Posterize kernels

// The rounding of each sample to the nearest multiple of the step, as an operation of the
// pixel-processing engine (a tile that holds one value gives one computed value).
template <typename T>
class Posterize_Step1 : public BaseDataProcessing {
public:
    // The step and T's largest value are worked into one rounding object. The engine uses it
    // through process() and the band loop through rounding(), so both paths round alike.
    explicit Posterize_Step1(int step) : s(step, maxOf<T>()) {}
    const PointTables::PosterizeStep& rounding() const { return s; }
    int argumentType(int i) const override { return i <= 1 ? typeCode<T>() : 0; }
    void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int) const override
    {
        T* d = static_cast<T*>(result);
        const T* v = static_cast<const T*>(a1);
        for (int y = 0; y < size.height; ++y, d += 64, v += 64)
            for (int x = 0; x < size.width; ++x) d[x] = s.value(v[x]);
    }

private:
    PointTables::PosterizeStep s;
};

// One simplification pass as a kernel of the neighbour driver: a sample takes the value of the
// first of its opposite neighbour pairs (lower-left and upper-right, left and right, upper-left
// and lower-right, above and below) whose two samples are equal, else keeps its own; samples on
// the edge of the processed rectangle keep theirs. It reads `from` and writes `to`: on one
// channel the pass works in place (the write cursor opens each tile first, so the reads see what
// the pass changed); on two, each pass reads the whole result of the one before.
template <typename T>
class Posterize_Step2 : public PointProcessingWithNeighborsT<Posterize_Step2<T>, ProgressIsolation> {
public:
    // `apart` records whether the pass has two channels. Only then must a sample that keeps its
    // value be written, since in place it is already there.
    Posterize_Step2(const DataChannel* from, DataChannel* to) : r(from), w(to), apart(from != to) {}
    void prepareForProcessing(const PointT<int>& tile)
    {
        w.prepare(tile);
        r.prepare(tile);
    }
    template <bool Border>
    void processPoint(unsigned i, Flags<PositionOnBorder> f)
    {
        T& out = w.template elementT<T>(i);
        if constexpr (Border) {
            // A sample on the edge lacks some of its neighbours. With two channels it still has to
            // be carried over, or `to` would show what an earlier pass or another rectangle left
            // there.
            if (f.testAny(this->m_tileBorder)) {
                if (apart) out = r.template elementT<T>(i);
                return;
            }
        }
        // The first equal pair wins and the order is part of the result: with lower-left and
        // upper-right both 3, and left and right both 5, the sample becomes 3. A lone 7 among 4s
        // becomes 4 at the first test.
        const T ll = r.template elementSW_T<T, Border>(i, f), ur = r.template elementNE_T<T, Border>(i, f);
        if (ll == ur) { out = ll; return; }
        const T le = r.template elementW_T<T, Border>(i, f), ri = r.template elementE_T<T, Border>(i, f);
        if (le == ri) { out = le; return; }
        const T ul = r.template elementNW_T<T, Border>(i, f), lr = r.template elementSE_T<T, Border>(i, f);
        if (ul == lr) { out = ul; return; }
        const T ab = r.template elementN_T<T, Border>(i, f), be = r.template elementS_T<T, Border>(i, f);
        if (ab == be) { out = ab; return; }
        // No pair agreed, so the sample keeps its own value, which needs a write only when the
        // channels differ.
        if (apart) out = r.template elementT<T>(i);
    }

private:
    RODataChannelPosHolderWithNeighbors r;
    RWDataChannelPositionHolder w;
    bool apart;
};

// The rounding and the passes over one rectangle of a channel in one loop over bands of rows:
// each rectangle is computed over itself grown by the number of passes (inside the plane), since
// every result pixel depends on the source within that many pixels, and only the rectangle
// itself is written back. The same bits as the rounding by the engine followed by the passes of
// Posterize_Step2 over the grown rectangle, each reading the one before.
template <typename T>
class PosterizeBands {
public:
    // Keeps references to the channels and to the rounding object, so all three must outlive it.
    // Apply declares the rounding before its channel loop for that reason.
    PosterizeBands(const DataChannel& src, DataChannel& dst, const RectT<int>& bounds, int passes,
                   const Posterize_Step1<T>& first)
        : m_src(src), m_dst(dst), m_bounds(bounds), m_passes(passes), m_first(first)
    {
    }
    void processRect(const RectT<int>& rect) const
    {
        const int P = m_passes;
        // With two passes a rectangle spanning 64..128 is computed over 62..130. At the edge of
        // the plane the intersection cuts the margin, so a rectangle starting at 0 still starts at
        // 0.
        const RectT<int> g = RectT<int>(rect.left - P, rect.top - P, rect.right + P, rect.bottom + P) & m_bounds;
        PointTables::PosterizeRect<T>(m_src, m_dst, rect, g, P, m_first.rounding());
    }

private:
    const DataChannel& m_src;
    DataChannel& m_dst;
    RectT<int> m_bounds;
    int m_passes;
    const Posterize_Step1<T>& m_first;
};

// The path the band loop replaced: the engine's rounding over the rectangle grown by the passes
// into a scratch channel, then each pass of the neighbour kernel from one scratch channel into the
// other over the grown rectangle, and the rectangle copied out.
template <typename T>
void PosterizePassesOnDriver(const DataChannel& in, DataChannel& out, const RectT<int>& r,
                                          const RectT<int>& bounds, int P, const Posterize_Step1<T>& rounding,
                                          Scriptable::tBufferMgr<PixelPlane>& buffers)
{
    DataProcessingResult result;
    DataProcessingArgument arg;
    arg.channel = &in;
    // Without passes no margin and no scratch channel are needed, and the engine rounds straight
    // into the output.
    if (P == 0) {
        result.channel = &out;
        result.region = tRegion<int>(r);
        DataProcessing(rounding, result, arg, nullptr);
        return;
    }
    // One scratch plane as large as `bounds` serves both channels. Red and Green are only two
    // places for the passes to alternate between and say nothing about the channel being
    // processed.
    PixelPlane* scratch = buffers.Get(QStringLiteral("Posterize"), typeCode<T>(), Nemro::Detail::SizeT<int>(bounds.width(), bounds.height()),
                                      ChannelSet{int(Red), int(Green)}, false);
    DataChannel* from = scratch->channelReadWrite(Red);
    DataChannel* to = scratch->channelReadWrite(Green);
    const RectT<int> g = RectT<int>(r.left - P, r.top - P, r.right + P, r.bottom + P) & bounds;
    result.channel = from;
    result.region = tRegion<int>(g);
    DataProcessing(rounding, result, arg, nullptr);
    // Every pass reads the result of the one before, and the swap makes `from` the newest. With
    // three passes the rounding goes to Red, the passes to Green, Red and Green, and `from` ends
    // on Green. With the swap left out, each pass would start again from the rounded values.
    for (int pass = 0; pass < P; ++pass) {
        Posterize_Step2<T>(from, to).processRectImpl(g, nullptr);
        std::swap(from, to);
    }
    // Only the requested rectangle leaves the scratch channel. The margin was computed with
    // neighbours missing along its rim, and the error moves inward one pixel a pass, so it never
    // reaches `r` where the margin has its full width.
    Nemro::DataStorage::copy(out, *from, tRegion<int>(r), PointT<int>(0, 0));
}

// ---------------------------------------------------------------------------------------------
// Black and white kernel

// The grey (or tinted grey) of each pixel's R, G, B, 8 pixels at a time in float lanes by the
// whole-tile loop.
template <typename T>
class BlackAndWhiteProcessing : public SimplePointProcessingT<BlackAndWhiteProcessing<T>, ProgressIsolation> {
public:
    // Opens the three channels and gathers the weights and tint into one record for the tile loop.
    // Red, Green and Blue must exist with type T in both planes; Apply makes sure of that first.
    BlackAndWhiteProcessing(const PixelPlane& source, PixelPlane& destination, float tintHue, float tintSaturation,
                            const float* grayMix, float coloration, bool tint)
        : m_coloration(coloration)
    {
        const Channel ch[3] = {Red, Green, Blue};
        for (int k = 0; k < 3; ++k) {
            w[k].setChannel(destination.channelReadWrite(ch[k]));
            r[k].setChannel(&source == &destination ? w[k].channel() : source.channelReadOnly(ch[k]));
        }
        // The hue table [red, yellow, green, cyan, blue, magenta, red] from the weights' order.
        const int order[7] = {0, 5, 1, 3, 2, 4, 0};
        // The weights arrive as red, green, blue, cyan, magenta, yellow, so yellow (index 5) goes
        // to place 1 of the hue table and cyan (index 3) to place 3. Red is entered at both ends,
        // which closes the circle of hues. A change in the order of grayMix has to be matched
        // here.
        for (int k = 0; k < 7; ++k) m_mix.table[k] = grayMix[order[k]];
        m_mix.hue = tintHue;
        m_mix.saturation = tintSaturation;
        m_mix.tint = tint;
    }
    // The walk over the rectangle's tiles (run by processRectImpl inside its progress range).
    void iterateByTiles(const RectT<int>& rect)
    {
        const DataChannel* in[3] = {r[0].channel(), r[1].channel(), r[2].channel()};
        DataChannel* out[3] = {w[0].channel(), w[1].channel(), w[2].channel()};
        PointTables::BlackAndWhite<T>(in, out, m_mix, tRegion<int>(rect), this->m_progress);
    }
    float coloration() const { return m_coloration; }

private:
    RODataChannelPositionHolder r[3];
    RWDataChannelPositionHolder w[3];
    PointTables::GreyMix m_mix;  // the hue table, the tint's hue and saturation and its switch
    float m_coloration;
};

// ---------------------------------------------------------------------------------------------
// Hue and saturation

// Both passes walk their rectangle tile by tile as the simple point driver does; with the lanes
// each run of a tile's pixels (a full-width tile's rows as one run) goes through the rows of
// HueSaturationRows.h, else each pixel through the pixel code.
template <typename Op>
void walkRuns(Op& op, const RectT<int>& rect)
{
    constexpr unsigned side = unsigned(TileDescriptor::Side);
    // `c` is the part of the rectangle inside one tile. A tile for which switchTileAndCheck
    // returns 0 is left out, and the holders point at the right tile only after that call, so it
    // has to come before processRun.
    op.template walkTiles<TileWalkOptions{}>(rect, [&](const PointT<int>& tile, const RectT<int>& c,
                                                       Flags<PositionOnBorder>) {
        if (op.switchTileAndCheck(tile) == 0 || c.isEmpty()) return;
        // The position inside the tile. With a side of 64, a part from (70, 130) to (100, 135) has
        // x0 = 6, y0 = 2, w = 30 and h = 5: five runs of 30 samples, the first at index 2 * 64 + 6
        // = 134 and the next at 198.
        const unsigned x0 = unsigned(c.left) % side, y0 = unsigned(c.top) % side;
        const unsigned w = unsigned(c.width()), h = unsigned(c.height());
        if (w == side) op.processRun(y0 * side, h * side);
        else
            for (unsigned y = y0; y < y0 + h; ++y) op.processRun(y * side + x0, w);
    });
}

// The first pass of hue and saturation. It stores hue (0..2pi), saturation and intensity (0..1) in
// the channels named Red, Green and Blue of a scratch plane, where HueSaturationProcessing expects
// them in that order. It runs pixel by pixel or in runs of samples, as `lanes` says.
class RGB2HSL : public SimplePointProcessingT<RGB2HSL, ProgressIsolation> {
public:
    RGB2HSL(const PixelPlane& src, PixelPlane& hsi, bool lanes) : m_lanes(lanes)
    {
        // The source is only read and `hsi` is a plane of its own, so there is no in-place case to
        // handle as in the other kernels.
        const Channel ch[3] = {Red, Green, Blue};
        for (int k = 0; k < 3; ++k) {
            r[k].setChannel(src.channelReadOnly(ch[k]));
            w[k].setChannel(hsi.channelReadWrite(ch[k]));
        }
    }
    void iterateByTiles(const RectT<int>& rect)
    {
        if (m_lanes) walkRuns(*this, rect);
        else SimplePointProcessingT::iterateByTiles(rect);
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        for (int k = 0; k < 3; ++k) {
            r[k].prepare(tile);
            w[k].prepare(tile);
        }
    }
    void processPoint(unsigned i)
    {
        float h, s, v;
        HueSaturationRGB2HSI(r[0].elementT<float>(i), r[1].elementT<float>(i), r[2].elementT<float>(i), h, s, v);
        w[0].elementT<float>(i) = h;
        w[1].elementT<float>(i) = s;
        w[2].elementT<float>(i) = v;
    }
    void processRun(unsigned b, unsigned n)
    {
        // The six pointers are addresses inside the current tile, good for `n` samples in a row. A
        // run must therefore never cross into another tile, which walkRuns ensures by cutting at
        // tile borders.
        HueSaturationRows::toHsi(&r[0].elementT<float>(b), &r[1].elementT<float>(b), &r[2].elementT<float>(b),
                                 &w[0].elementT<float>(b), &w[1].elementT<float>(b), &w[2].elementT<float>(b), n);
    }

private:
    RODataChannelPositionHolder r[3];
    RWDataChannelPositionHolder w[3];
    bool m_lanes;
};

// The second pass: looks up each pixel's change by its hue and writes the new colour. It needs the
// HSI values of the first pass and the original samples as well, because a pixel whose hue has no
// change gets its original back exactly. The table is held by reference and must outlive the
// kernel.
class HueSaturationProcessing : public SimplePointProcessingT<HueSaturationProcessing, ProgressIsolation> {
public:
    HueSaturationProcessing(const PixelPlane& src, const PixelPlane& hsi, PixelPlane& dst,
                        const Adjustment_HueSaturation::sPrecalcParams& table, bool lanes)
        : m_table(table), m_lanes(lanes), m_uniform(lanes && HueSaturationRows::uniformTable(table.deltas.data()))
    {
        const Channel ch[3] = {Red, Green, Blue};
        // In place, the originals are read through the channel being written. The HSI values come
        // from their own plane and are not disturbed by the writes.
        for (int k = 0; k < 3; ++k) {
            w[k].setChannel(dst.channelReadWrite(ch[k]));
            s[k].setChannel(&src == &dst ? w[k].channel() : src.channelReadOnly(ch[k]));
            h[k].setChannel(hsi.channelReadOnly(ch[k]));
        }
    }
    void iterateByTiles(const RectT<int>& rect)
    {
        if (m_lanes) walkRuns(*this, rect);
        else SimplePointProcessingT::iterateByTiles(rect);
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        for (int k = 0; k < 3; ++k) {
            w[k].prepare(tile);
            s[k].prepare(tile);
            h[k].prepare(tile);
        }
    }
    void processPoint(unsigned i)
    {
        // The original samples are passed by value and the results by reference. In place these
        // are the same memory, and the copies keep a write to red from changing the green or blue
        // still to be used.
        HueSaturationAdjustPixel(m_table.deltas.data(), h[0].elementT<float>(i), h[1].elementT<float>(i),
                                 h[2].elementT<float>(i), s[0].elementT<float>(i), s[1].elementT<float>(i),
                                 s[2].elementT<float>(i), w[0].elementT<float>(i), w[1].elementT<float>(i),
                                 w[2].elementT<float>(i));
    }
    void processRun(unsigned b, unsigned n)
    {
        HueSaturationRows::adjust(m_table.deltas.data(), m_uniform, &h[0].elementT<float>(b), &h[1].elementT<float>(b),
                                  &h[2].elementT<float>(b), &s[0].elementT<float>(b), &s[1].elementT<float>(b),
                                  &s[2].elementT<float>(b), &w[0].elementT<float>(b), &w[1].elementT<float>(b),
                                  &w[2].elementT<float>(b), n);
    }

private:
    const Adjustment_HueSaturation::sPrecalcParams& m_table;
    RODataChannelPositionHolder s[3], h[3];
    RWDataChannelPositionHolder w[3];
    bool m_lanes;
    // Worked out once in the constructor, and only when the lanes are in use, since only
    // processRun reads it. It holds when nothing but the master range changes the colours, for
    // example.
    bool m_uniform;  // every bin holds the same changes
};

// ---------------------------------------------------------------------------------------------
// Levels and curves: one table lookup per sample

template <typename T, typename LUT>
class TableProcessing : public BaseDataProcessing {
public:
    using Table = LUT;
    // `wide`: the area is large enough (at least as many samples as 16-bit values) for the
    // 16-bit results of every value to be worth computing first.
    TableProcessing(const LUT* table, bool wide) : lut(table)
    {
        // 8-bit samples: every table read as one direct array of the 256 results.
        if constexpr (std::is_same_v<T, uint8_t>)
            for (int v = 0; v < 256; ++v) direct[v] = table->Lookup(uint8_t(v));
        // 16-bit samples: the interpolated results of every value once (the same results),
        // so a sample costs one read instead of the division between table entries.
        if constexpr (std::is_same_v<T, uint16_t>) {
            // On a small area the 65536 lookups would cost more than they save. `direct16` then
            // stays empty, which is how process() knows to look up each sample by itself.
            if (!wide) return;
            direct16.resize(65536);
            for (uint32_t v = 0; v < 65536u; ++v) direct16[v] = table->Lookup(uint16_t(v));
        }
    }
    int argumentType(int i) const override { return i <= 1 ? typeCode<T>() : 0; }
    void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int) const override
    {
        T* d = static_cast<T*>(result);
        const T* s = static_cast<const T*>(a1);
        if constexpr (std::is_same_v<T, uint8_t>) {
            tableBlock(d, s, size, direct);
            return;
        }
        // 16-bit samples without the full table fall through to the lookups below, which give the
        // same results more slowly.
        if constexpr (std::is_same_v<T, uint16_t>) {
            if (!direct16.empty()) {
                tableBlock(d, s, size, direct16.data());
                return;
            }
        }
        // Reached by float samples and by 16-bit samples on small areas.
        const LUT& t = *lut;
        if (size.width == 64) {
            // Full-width blocks are contiguous.
            const int n = 64 * size.height;
            for (int i = 0; i < n; ++i) d[i] = t.Lookup(s[i]);
            return;
        }
        for (int y = 0; y < size.height; ++y, d += 64, s += 64)
            for (int x = 0; x < size.width; ++x) d[x] = t.Lookup(s[x]);
    }

private:
    // Not owned. It points into the cached tables, which the calling Apply keeps alive for as long
    // as the kernel runs.
    const LUT* lut;
    uint8_t direct[256] = {};
    std::vector<uint16_t> direct16;
};

// The one-argument operations of levels and curves: one table lookup per sample.
template <typename T>
using LevelsProcessing = TableProcessing<T, LevelsLUT<T>>;
template <typename T>
using CurvesProcessing = TableProcessing<T, CurvesLUT<T>>;

// Runs the channels' tables over their dirty regions; channels without a table are copied
// when source and destination differ.
template <typename T, typename Processing, typename Tables>
void applyTables(const Tables& tables, const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
                 ProgressData* progress)
{
    const bool apart = &source != &destination;
    // The channels that really need a table. The one stored under ChannelNone is the composite and
    // not a channel of the plane; an identity table would change nothing; and a sample type other
    // than T could not be read by these tables.
    ChannelSet processed;
    for (const auto& [c, table] : tables)
        if (c != ChannelNone && table && !table->params.IsIdentity() && dirty.channels().contains(c) &&
            source.hasChannel(c) && destination.hasChannel(c) && source.channelType(c) == typeCode<T>() &&
            destination.channelType(c) == typeCode<T>())
            processed.addChannel(c);
    // With two planes, the channels left out still have to reach the destination: Alpha, for
    // instance, or a colour channel whose curve is the identity. Each is copied over its own dirty
    // region.
    if (apart)
        for (Channel c : dirty.channels())
            if (!processed.contains(c) && source.hasChannel(c) && destination.hasChannel(c) && !dirty[c].isEmpty())
                DataStorage::copy(*destination.channelReadWrite(c), *source.channelReadOnly(c), dirty[c],
                                  PointT<int>(0, 0));
    if (processed.isEmpty()) return;
    const double share = 1.0 / processed.count();
    for (Channel c : processed) {
        if (progress) progress->setSubRange(share);
        DataProcessingResult result;
        result.channel = destination.channelReadWrite(c);
        result.region = dirty[c];
        result.region.ClipTo(destination.bounds());
        // A dirty region can lie wholly outside the plane. The channel is then done without
        // opening its source or making a table.
        if (result.region.isEmpty()) continue;
        using LUT = typename Processing::Table;
        // The cast is unchecked. It holds because IsStale compares the sample type, so a set of
        // tables made for another type is rebuilt before it gets here.
        const LUT* lut = static_cast<const LUT*>(tables.at(c).get());
        const DataChannel* in = apart ? source.channelReadOnly(c) : result.channel;
        if constexpr (std::is_same_v<T, uint8_t>) {
            // 8-bit samples go round the Processing class: all 256 results are worked out once and
            // applied by the whole-tile loop, however small the region is.
            uint8_t direct[256];
            for (int v = 0; v < 256; ++v) direct[v] = lut->Lookup(uint8_t(v));
            PointTables::ApplyTable8(direct, *in, *result.channel, result.region, progress);
        } else {
            // `wide` from 65536 pixels on, an area of 256 x 256: from there the full table is no
            // longer than the region it serves.
            Processing op(lut, result.region.area() >= 65536);
            DataProcessingArgument arg;
            arg.channel = in;
            DataProcessing(op, result, arg, progress);
        }
        // A stop leaves the remaining channels unprocessed, so the destination is then only partly
        // adjusted.
        if (progress && progress->isStopped()) return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void MakeRGBWorkingFormat(ChannelSet& channels, ProfilePtr& profile)
{
    // An RGB set is kept as it is, with the channels it has. Another space is replaced by the
    // standard RGB channels, and Alpha stays if it was there.
    if (channels.colorSpace() != ColorSpaceRGB)
        channels = ChannelSet::standardChannels(ColorSpaceRGB, channels.contains(Alpha));
    // The profile is replaced even when the channels were RGB already, and becomes null when the
    // registry has none.
    profile = registryProfile(ColorSpaceRGB);
}

// ---------------------------------------------------------------------------------------------
// Levels

bool Adjustment_Levels::IsEqualParameters(const Adjustment* other) const
{
    // The cast gives null for a null argument and for another kind of adjustment, so both compare
    // as unequal.
    const auto* o = dynamic_cast<const Adjustment_Levels*>(other);
    return o && EqualLevelsParams(params, o->params);
}

bool Adjustment_Levels::IsStale(const sPrecalcParams& cached, int type, bool cmyk) const
{
    // Sample type and CMYK form the key of the whole set. The parameters need no separate copy,
    // because each table carries those it was made from.
    if (cached.type != type || cached.cmyk != cmyk) return true;
    const LevelsTables& tables = cached.tables;
    // Equal sizes together with a lookup of every parameter's channel below show that both maps
    // have the same channels, with none added or removed.
    if (tables.size() != params.size()) return true;
    const LevelsLUT_Base* composite = nullptr;
    for (const auto& [c, p] : params) {
        const auto it = tables.find(c);
        if (it == tables.end() || !it->second) return true;
        if (c == ChannelNone) {
            composite = it->second.get();
            if (composite->params != p) return true;
            continue;
        }
        // An identity channel may share the composite's table object. That table carries the
        // composite's parameters, not the channel's, so the comparison below would wrongly call it
        // stale.
        if (composite && p.IsIdentity() && it->second.get() == composite) continue;
        if (it->second->params != p) return true;
    }
    return false;
}

void Adjustment_Levels::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int,
                              ProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    ProgressDataIsolation isolation(progress);
    const int type = destination.colorChannelType();
    dispatchType(type, [&](auto sample) {
        using T = decltype(sample);
        // The buffer manager keeps this record under its name from one call to the next, so
        // repeated renders with the same settings skip the building of the tables.
        SmartPtr<sPrecalcParams> cached = buffers.Get<sPrecalcParams>(QStringLiteral("Levels"));
        const bool cmyk = source.channelSet(7).incompleteColorSpace() == ColorSpaceCMYK;
        if (IsStale(*cached, type, cmyk)) {
            Create<T>(cached->tables, params, cmyk);
            // Recorded together with the new tables. If either were forgotten, IsStale would
            // compare the next call with an old key, and rebuild for nothing or accept tables of
            // the wrong type.
            cached->type = type;
            cached->cmyk = cmyk;
        }
        applyTables<T, LevelsProcessing<T>>(cached->tables, source, destination, dirty, progress);
    });
}

// ---------------------------------------------------------------------------------------------
// Curves

bool Adjustment_Curves::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = dynamic_cast<const Adjustment_Curves*>(other);
    return o && EqualCurvesParams(params, o->params);
}

bool Adjustment_Curves::IsStale(const sPrecalcParams& cached, int type) const
{
    if (cached.type != type) return true;
    const CurvesTables& tables = cached.tables;
    if (tables.size() != params.size()) return true;
    // No parameters and no tables match each other, so there is nothing to rebuild.
    if (params.empty()) return false;
    const CurvesLUT_Base* composite = nullptr;
    const bool hasComposite = params.count(ChannelNone) != 0;
    for (const auto& [c, p] : params) {
        const auto it = tables.find(c);
        if (it == tables.end() || !it->second) return true;
        if (c == ChannelNone) {
            composite = it->second.get();
            if (composite->params != p) return true;
            continue;
        }
        // As in levels, a channel with an identity curve may point at the composite's own table
        // and is then current.
        if (hasComposite && p.IsIdentity() && it->second.get() == composite) continue;
        if (it->second->params != p) return true;
    }
    return false;
}

void Adjustment_Curves::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int,
                              ProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    ProgressDataIsolation isolation(progress);
    const int type = destination.colorChannelType();
    dispatchType(type, [&](auto sample) {
        using T = decltype(sample);
        SmartPtr<sPrecalcParams> cached = buffers.Get<sPrecalcParams>(QStringLiteral("Curves"));
        // Unlike levels, the key is the sample type alone; whether the source is CMYK plays no
        // part in building the curves.
        if (IsStale(*cached, type)) {
            Create<T>(cached->tables, params);
            cached->type = type;
        }
        applyTables<T, CurvesProcessing<T>>(cached->tables, source, destination, dirty, progress);
    });
}

// ---------------------------------------------------------------------------------------------
// Invert

void Adjustment_Invert::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int,
                              ProgressData* progress, tBufferMgr<PixelPlane>&) const
{
    ChannelSet set = dirty.channels();
    // A single channel that belongs to no colour space is inverted itself. From other sets the
    // channels that filter(6) picks are taken out first.
    if (!(set.count() == 1 && set.incompleteColorSpace() == ColorSpaceNone)) set -= set.filter(6);
    // The nested range is opened and closed also when nothing is to be inverted, so that the
    // caller's part counts as done.
    ProgressDataIsolation isolation(progress);
    if (set.isEmpty()) return;
    const int t = destination.colorChannelType();
    // One operation from and to the same sample type serves every channel. A type without an
    // inversion gives null and the destination stays untouched.
    DataProcessingPtr op = GetDataProcessing_invert(t, t);
    if (!op) return;
    const double share = 1.0 / set.count();
    for (Channel c : set) {
        if (progress) {
            progress->setSubRange(share);
            // Each channel counts as a single step. done() is called also for a channel that was
            // skipped for its type or an empty region, so the shares still add up to the whole
            // unless the user stops.
            progress->setEstimate(1);
        }
        if (destination.hasChannel(c) && destination.channelType(c) == t) {
            DataProcessingResult result;
            result.channel = destination.channelReadWrite(c);
            result.region = dirty[c];
            DataProcessingArgument arg;
            arg.channel = &source == &destination ? result.channel : source.channelReadOnly(c);
            // The operation was made for type t, so a source channel of another type must not
            // reach it.
            if (!result.region.isEmpty() && arg.channel && arg.channel->type() == t)
                DataProcessing(*op, result, arg, nullptr);
        }
        if (progress) {
            if (progress->isStopped()) break;
            progress->done();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Brightness and contrast

bool Adjustment_BrightnessContrast::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = dynamic_cast<const Adjustment_BrightnessContrast*>(other);
    // Exact comparison, so even the smallest change of a value counts as a difference.
    return o && o->brightness == brightness && o->contrast == contrast;
}

bool Adjustment_BrightnessContrast::MakeOriginDataFormat(ChannelSet& channels, ChannelType&, ProfilePtr& profile) const
{
    MakeRGBWorkingFormat(channels, profile);
    return false;
}

void Adjustment_BrightnessContrast::GainOffset(double brightness, double contrast, int type, bool cmyk, float& gain,
                                               float& offset)
{
    // Brightness scales and contrast turns around the middle M. In 8 bits, brightness 0 and
    // contrast 100 give kB = 1, kC = 1.5, a gain of 1.5 and an offset of 127.5 - 191.25 = -63.75:
    // the middle 127.5 stays where it is, 0 and 255 run out of range and are limited later.
    float b = float(brightness), c = float(contrast);
    // Doubling the positive side makes the two ends reciprocal: brightness 100 gives kB = 2, and
    // -100 gives kB = 0.5.
    if (b > 0) b = b + b;
    const float kB = float(double(b) / 200.0 + 1.0), kC = float(double(c) / 200.0 + 1.0);
    gain = kC * kB;
    const float M = type == TypeUInt8 ? 127.5f : (type == TypeUInt16 ? 32767.5f : 0.5f);
    const float max = type == TypeUInt8 ? 255.0f : (type == TypeUInt16 ? 65535.0f : 1.0f);
    offset = kB * M - gain * M;
    // Ink runs the other way: this offset equals inverting the sample, applying gain and offset,
    // and inverting back. With a gain of 1.2 and offset 0 in 8 bits it becomes -51: full ink 255
    // stays 306 - 51 = 255, while 51 falls to about 10, so less ink makes the picture brighter.
    if (cmyk) offset = (1.0f - gain) * max - offset;
}

void Adjustment_BrightnessContrast::Apply(const PixelPlane& source, PixelPlane& destination,
                                          const ChannelsDirty& dirty, int, ProgressData* progress,
                                          tBufferMgr<PixelPlane>&) const
{
    ProgressDataIsolation isolation(progress);
    const ColorSpace space = source.channelSet(7).colorSpace();
    const int t = source.colorChannelType();
    float gain = 1, offset = 0;
    GainOffset(brightness, contrast, t, space == ColorSpaceCMYK, gain, offset);
    DataProcessingPtr op;
    if (t == TypeUInt8) op = DataProcessingPtr(new ProcessingBrightnessContrast<uint8_t>(gain, offset));
    else if (t == TypeUInt16) op = DataProcessingPtr(new ProcessingBrightnessContrast<uint16_t>(gain, offset));
    else if (t == TypeFloat) op = DataProcessingPtr(new ProcessingBrightnessContrast<float>(gain, offset));
    else return;
    ChannelSet processed = dirty.channels().filter(1);
    // Channels that keep their values. In Lab only L carries brightness, so A and B are passed on
    // with Alpha instead of going through the gain.
    ChannelSet pass;
    if (space == ColorSpaceLab) {
        pass.addChannel(A);
        pass.addChannel(B);
    }
    if (dirty.channels().contains(Alpha)) pass.addChannel(Alpha);
    processed -= pass;
    if (&source != &destination)
        for (Channel c : pass)
            if (dirty.channels().contains(c) && source.hasChannel(c) && destination.hasChannel(c))
                DataStorage::copy(*destination.channelReadWrite(c), *source.channelReadOnly(c), dirty[c],
                                  PointT<int>(0, 0));
    // One region for all processed channels, whereas the copies above used each channel's own. The
    // copies come first, so they are made even when this region is empty.
    const tRegion<int> region = dirty.TotalDirty();
    if (region.isEmpty()) return;
    // 8-bit samples through the kernel's table, unless the kernel passes the samples through.
    const auto* table8 = dynamic_cast<const ProcessingBrightnessContrast<uint8_t>*>(op.get());
    // The identity kernel is left to the engine, whose shortcut covers it; a table pass would
    // touch each sample for nothing. For 16-bit and float kernels the cast is null and this is
    // false.
    const bool tabled = table8 && table8->shortcut(nullptr) != 1;
    for (Channel c : processed) {
        if (!destination.hasChannel(c) || !source.hasChannel(c)) continue;
        if (progress) progress->setSubRange(1.0 / processed.count());
        // The table has 256 entries and writes bytes, so both channels are checked and not only
        // the type the kernel was chosen by.
        if (tabled && destination.channelType(c) == TypeUInt8 && source.channelType(c) == TypeUInt8) {
            const DataChannel* in =
                &source == &destination ? destination.channelReadWrite(c) : source.channelReadOnly(c);
            // The linear form is null when no clamped linear function gives all 256 values; the
            // table alone then decides.
            PointTables::ApplyTable8(table8->table(), *in, *destination.channelReadWrite(c), region, progress,
                                     table8->linearForm());
            continue;
        }
        DataProcessingResult result;
        result.channel = destination.channelReadWrite(c);
        result.region = region;
        DataProcessingArgument arg;
        arg.channel = &source == &destination ? result.channel : source.channelReadOnly(c);
        DataProcessing(*op, result, arg, progress);
    }
}

// ---------------------------------------------------------------------------------------------
// Threshold

bool Adjustment_Threshold::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = dynamic_cast<const Adjustment_Threshold*>(other);
    return o && o->level == level;
}

// Turns a level in percent into the limit a sample must exceed. Level 50 gives 127 in 8 bits,
// 32767 in 16 bits and 0.5 in float; level 100 gives the maximum, which no sample in range
// exceeds, so all turns black. In 8 bits, level -1 gives -2.55, raised to -1, and all turns white;
// level 120 gives 306, lowered to 255.
double Adjustment_Threshold::ComparisonValue(int level, int type)
{
    const float max = type == TypeUInt8 ? 255.0f : (type == TypeUInt16 ? 65535.0f : 1.0f);
    float t = type == TypeFloat ? float(level) / 100.0f : float(level) * max / 100.0f;
    // Float limits are not restricted: -0.01 or 1.2 already lies outside the range 0..1 and gives
    // all white or all black by itself.
    if (type == TypeFloat) return double(t);
    // Levels outside 0..100 (from a file) keep their meaning: everything white or black.
    if (!(t > -1.0f)) return -1.0;
    if (t > max) return double(max);
    return double(std::trunc(t));
}

bool Adjustment_Threshold::MakeOriginDataFormat(ChannelSet& channels, ChannelType&, ProfilePtr& profile) const
{
    const ColorSpace space = channels.colorSpace();
    // CMYK is moved to RGB, where the weighted sum of the three channels can be formed. The other
    // spaces keep their channels.
    if (space == ColorSpaceCMYK) {
        channels = ChannelSet::standardChannels(ColorSpaceRGB, channels.contains(Alpha));
        profile = registryProfile(ColorSpaceRGB);
        return false;
    }
    // A lone channel that filter(1) does not pick has no colours to convert, so it goes without a
    // profile.
    if (channels.count() == 1 && channels.filter(1).isEmpty()) {
        profile = ProfilePtr();
        return false;
    }
    // Each space keeps a profile of its own kind: Gray and Lab data under an RGB profile
    // would be converted into a plane whose profile does not match its channels.
    if (space == ColorSpaceRGB || space == ColorSpaceGray || space == ColorSpaceLab) {
        const ProfilePtr p = registryProfile(space);
        // Without a registry profile for the space, the one passed in stays.
        if (p) profile = p;
    }
    return false;
}

void Adjustment_Threshold::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int,
                                 ProgressData* progress, tBufferMgr<PixelPlane>&) const
{
    ProgressDataIsolation isolation(progress);
    dispatchType(destination.colorChannelType(), [&](auto sample) {
        using T = decltype(sample);
        ChannelSet set = dirty.channels();
        if (!(set.count() == 1 && set.incompleteColorSpace() == ColorSpaceNone)) {
            set -= set.filter(6);
            if (set.count() != 1) copyAlphaIfApart(source, destination, dirty);
        }
        const tRegion<int> region = dirty.TotalDirty();
        if (region.isEmpty()) return;
        // Each rectangle gets the same share of the progress whatever its area: a quarter each for
        // four.
        const int n = int(region.rects().size());
        const ColorSpace space = destination.channelSet(FilterColor).colorSpace();
        const double limitT = Adjustment_Threshold::ComparisonValue(level, typeCode<T>());
        for (const RectT<int>& r0 : region) {
            if (progress) progress->setSubRange(1.0 / n);
            const RectT<int> r = clipToPlane(r0, destination);
            if (!r.isEmpty()) {
                // The RGB and Lab kernels write all three channels even when just one is dirty. In
                // RGB each result depends on all three samples, and in Lab the two colour channels
                // have to become neutral together with L.
                if (space == ColorSpaceRGB) {
                    ProcessThresholdRGB<T> k(source, destination, level);
                    k.processRectImpl(r, progress);
                } else if (space == ColorSpaceLab) {
                    ProcessThresholdLAB<T> k(source, destination, level);
                    k.processRectImpl(r, progress);
                } else {
                    // In the remaining spaces, Gray among them, each channel is compared with the
                    // limit by itself. One that is missing or of another type in either plane is
                    // skipped.
                    for (Channel c : set) {
                        if (!destination.hasChannel(c) || !source.hasChannel(c)) continue;
                        if (destination.channelType(c) != typeCode<T>() || source.channelType(c) != typeCode<T>())
                            continue;
                        DataChannel* out1 = destination.channelReadWrite(c);
                        const DataChannel* in1 = &source == &destination ? out1 : source.channelReadOnly(c);
                        ProcessThresholdDC<T> k(*in1, *out1, limitT);
                        k.processRectImpl(r, progress);
                    }
                }
            }
            if (progress && progress->isStopped()) return;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Posterize

bool Adjustment_Posterize::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = dynamic_cast<const Adjustment_Posterize*>(other);
    return o && o->sampleStep == sampleStep && o->simplePasses == simplePasses;
}

void Adjustment_Posterize::SetParams(int32_t step, int32_t passes)
{
    sampleStep = std::max(step, 1);
    // Every pass reaches one pixel further into the surroundings, so the upper limit also bounds
    // the margin that Apply has to compute around a rectangle.
    simplePasses = std::clamp(passes, 0, 8);
}

bool Adjustment_Posterize::MakeOriginDataFormat(ChannelSet& channels, ChannelType&, ProfilePtr& profile) const
{
    MakeRGBWorkingFormat(channels, profile);
    return false;
}

void Adjustment_Posterize::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int,
                                 ProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    ProgressDataIsolation isolation(progress);
    const int P = Passes();
    const int step = Step();
    // Chooses between two paths meant to give the same bits: bands of rows, or one pass after
    // another through scratch channels.
    const bool bands = adjustmentPathOptions().posterizePassesInBands;
    dispatchType(destination.colorChannelType(), [&](auto sample) {
        using T = decltype(sample);
        // Before the tests for colours and region, so that a change of Alpha alone still reaches
        // the destination.
        copyAlphaIfApart(source, destination, dirty);
        const ChannelSet colours = dirty.channels().filter(1);
        const tRegion<int> region = dirty.TotalDirty();
        if (colours.isEmpty() || region.isEmpty()) return;
        const int n = colours.count();
        const double area = double(region.area());
        const Posterize_Step1<T> rounding(step);
        const RectT<int> bounds = destination.bounds();
        for (Channel c : colours) {
            if (!destination.hasChannel(c) || !source.hasChannel(c)) continue;
            if (destination.channelType(c) != typeCode<T>() || source.channelType(c) != typeCode<T>()) continue;
            const DataChannel* in = &source == &destination ? destination.channelReadOnly(c) : source.channelReadOnly(c);
            DataChannel* out = destination.channelReadWrite(c);
            // The outer edge of the plane keeps the rounded values.
            const PosterizeBands<T> banded(*in, *out, bounds, P, rounding);
            for (const RectT<int>& r0 : region) {
                const RectT<int> r = clipToPlane(r0, destination);
                if (r.isEmpty()) continue;
                // By area and channel: with three channels, a rectangle of half the region gets
                // 0.5 / 3, a sixth. `area` is taken before clipping and cannot be 0 here, because
                // an empty region has returned already.
                if (progress) progress->setSubRange(double(r.width()) * r.height() / (area * n));
                if (bands) banded.processRect(r);
                else PosterizePassesOnDriver<T>(*in, *out, r, bounds, P, rounding, buffers);
                if (progress && progress->isStopped()) return;
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Black and white

Adjustment_BlackAndWhite::sParams::sParams()
{
    // Six equal weights and a tint saturation of 0, which Apply reads as no tint.
    for (float& w : grayMix) w = 0.5f;
    tintHue = 0;
    tintSaturation = 0;
    coloration = 0;
}

bool Adjustment_BlackAndWhite::sParams::operator==(const sParams& o) const
{
    // Compared exactly. A NaN is unequal even to itself, so parameters that hold one never equal
    // their own copy.
    for (int i = 0; i < 6; ++i)
        if (!(grayMix[i] == o.grayMix[i])) return false;
    return tintHue == o.tintHue && tintSaturation == o.tintSaturation && coloration == o.coloration;
}

bool Adjustment_BlackAndWhite::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = dynamic_cast<const Adjustment_BlackAndWhite*>(other);
    return o && o->params == params;
}

bool Adjustment_BlackAndWhite::MakeOriginDataFormat(ChannelSet& channels, ChannelType&, ProfilePtr& profile) const
{
    MakeRGBWorkingFormat(channels, profile);
    return false;
}

void Adjustment_BlackAndWhite::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
                                     int, ProgressData* progress, tBufferMgr<PixelPlane>&) const
{
    ProgressDataIsolation isolation(progress);
    dispatchType(destination.colorChannelType(), [&](auto sample) {
        using T = decltype(sample);
        copyAlphaIfApart(source, destination, dirty);
        // One dirty colour channel is enough to process all three, since the grey is made from
        // Red, Green and Blue together.
        if (dirty.channels().filter(1).isEmpty()) return;
        for (Channel c : {Red, Green, Blue})
            if (!source.hasChannel(c) || !destination.hasChannel(c) || destination.channelType(c) != typeCode<T>() ||
                source.channelType(c) != typeCode<T>())
                return;
        const tRegion<int> region = dirty.TotalDirty();
        // One kernel for all rectangles. The tint is switched on only by a saturation away from 0
        // (more than 1e-6 either way); otherwise the hue has no effect.
        BlackAndWhiteProcessing<T> k(source, destination, params.tintHue, params.tintSaturation, params.grayMix,
                                     params.coloration, std::fabs(params.tintSaturation) > 1e-6f);
        const double total = double(region.area());
        for (const RectT<int>& r0 : region) {
            const RectT<int> r = clipToPlane(r0, source);
            if (progress)
                progress->setSubRange(total > 0 && !r.isEmpty() ? double(r.width()) * r.height() / total : 0.0);
            if (!r.isEmpty()) k.processRectImpl(r, progress);
            if (progress && progress->isStopped()) return;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Hue and saturation

Adjustment_HueSaturation::sParams::sParams()
{
    // Each row holds the start of the rise, the start and end of full effect, and the end of the
    // fall, in degrees. Row 0 is the master, the others are centred on 0, 60, 120, 180, 240 and
    // 300. Neighbouring rows overlap by 30 degrees, where one falls as the next rises.
    const double deg[7][4] = {{0, 15, 45, 60},     {315, 345, 15, 45},  {15, 45, 75, 105},  {75, 105, 135, 165},
                              {135, 165, 195, 225}, {195, 225, 255, 285}, {255, 285, 315, 345}};
    for (int r = 0; r < 7; ++r) {
        ranges[r].hue = ranges[r].saturation = ranges[r].lightness = 0;
        // Stored in radians less pi, so hue 0 is at -pi. The first range, 315 to 45 degrees,
        // becomes 135, 165, -165 and -135: no longer ascending, which Create has to undo.
        for (int k = 0; k < 4; ++k) ranges[r].positions[k] = float(deg[r][k] * kPi / 180.0 - kPi);
    }
    // The master's positions are stored, never used: 0, pi/12, pi/4, pi/3.
    ranges[0].positions[0] = 0.0f;
    ranges[0].positions[1] = float(kPi / 12);
    ranges[0].positions[2] = float(kPi / 4);
    ranges[0].positions[3] = float(kPi / 3);
}

bool Adjustment_HueSaturation::sParams::operator==(const sParams& o) const
{
    // Differences up to 1e-6 count as equal, so such a change does not make Apply rebuild its
    // table. A NaN is never near anything; with one in the parameters the table is rebuilt on each
    // call.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f; };
    for (int r = 0; r < 7; ++r) {
        const sRange &a = ranges[r], &b = o.ranges[r];
        if (!near(a.hue, b.hue) || !near(a.saturation, b.saturation) || !near(a.lightness, b.lightness)) return false;
        for (int k = 0; k < 4; ++k)
            if (!near(a.positions[k], b.positions[k])) return false;
    }
    return true;
}

bool Adjustment_HueSaturation::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = dynamic_cast<const Adjustment_HueSaturation*>(other);
    return o && o->params == params;
}

bool Adjustment_HueSaturation::MakeOriginDataFormat(ChannelSet& channels, ChannelType& type, ProfilePtr& profile) const
{
    // Float is required here and not just preferred: Apply returns without touching a destination
    // of another type.
    type = TypeFloat;
    MakeRGBWorkingFormat(channels, profile);
    return false;
}

// Fills the 1025 bins of changes by hue from table.params, which must be set before the call. The
// master goes into each bin and replaces what was there; the six ranges then add their share on
// top, so where two overlap both contribute.
void Create(Adjustment_HueSaturation::sPrecalcParams& table)
{
    const Adjustment_HueSaturation::sParams& p = table.params;
    const Adjustment_HueSaturation::sRange& m = p.ranges[0];
    for (auto& d : table.deltas) d = {m.hue, m.saturation, m.lightness};
    const double twoPi = 2.0 * kPi;
    for (int r = 1; r <= 6; ++r) {
        const Adjustment_HueSaturation::sRange& g = p.ranges[r];
        if (std::fabs(g.hue) <= 1e-6f && std::fabs(g.saturation) <= 1e-6f && std::fabs(g.lightness) <= 1e-6f) continue;
        const float p0 = g.positions[0];
        float p1 = g.positions[1];
        // Positions that wrapped past pi are moved up a turn until the four ascend. The first
        // range's 135, 165, -165, -135 degrees become 135, 165, 195, 225. As a result p1 - p0 and
        // p3 - p2 are never 0 in the divisions below for positions within one turn.
        if (!(p1 > p0)) p1 = float(p1 + twoPi);
        float p2 = g.positions[2];
        if (!(p2 > p1)) p2 = float(p2 + twoPi);
        float p3 = g.positions[3];
        if (!(p3 > p2)) p3 = float(p3 + twoPi);
        for (int i = 0; i <= 1024; ++i) {
            const float a = float(i * twoPi / 1024.0 - kPi);
            // The bin's angle joins the unwrapped range. For hue 30 degrees the angle is -150,
            // moved to 210 for the first range: the weight is 1 - (210 - 195) / 30 = 0.5. The
            // second range gives it 0.5 as well, so a hue midway between them gets half of each.
            const float a2 = a < p0 ? float(a + twoPi) : a;
            float w;
            if (p0 < a2 && a2 < p1) w = 1.0f - (p1 - a2) / (p1 - p0);
            else if (p1 <= a2 && a2 <= p2) w = 1.0f;
            else if (p2 < a2 && a2 < p3) w = 1.0f - (a2 - p2) / (p3 - p2);
            else continue;
            Adjustment_HueSaturation::sDelta& d = table.deltas[size_t(i)];
            d.dHue += w * g.hue;
            d.dSaturation += w * g.saturation;
            d.dLightness += w * g.lightness;
            // Keeps the shifted angle within one turn, so that the single correction made for each
            // pixel later is enough. An angle of 170 degrees with a shift of 30 would reach 200,
            // so the shift is stored as -330.
            if (a + d.dHue > float(kPi)) d.dHue -= float(twoPi);
            if (a + d.dHue < -float(kPi)) d.dHue += float(twoPi);
        }
    }
}

// The mean is the intensity, the saturation is how far the smallest sample lies below it, and the
// hue is an angle from red. R = 1, G = 0.5, B = 0 gives I = 0.5, S = 1 and a cosine of 1.5 /
// sqrt(3) = 0.866, so H is 30 degrees.
void HueSaturationRGB2HSI(float R, float G, float B, float& H, float& S, float& I)
{
    I = ((R + B) + G) / 3.0f;
    const float m = std::min(R, std::min(G, B)), mx = std::max(R, std::max(G, B));
    // A grey pixel (black included) has no saturation.
    if (mx == m) S = 0.0f;
    else if (m > 0.0f) S = 1.0f - m / I;
    else S = 1.0f;
    const double dd = double(2.0f * ((R - G) * (R - G) + (R - B) * (R - B) + (G - B) * (G - B)));
    // Three equal samples have no hue; 0 is taken, and the division by the root of 0 is avoided.
    if (dd == 0.0) {
        H = 0.0f;
    } else {
        // Rounding can carry the quotient just past 1 or -1, where acos gives NaN, hence the
        // limits that follow.
        double c = double(2.0f * R - G - B) / std::sqrt(dd);
        if (c < -1.0) c = -1.0;
        else if (c > 1.0) c = 1.0;
        else c = double(float(c));
        const float theta = float(std::acos(c));
        // acos covers only half the circle; more blue than green means the other half. Pure blue
        // has a cosine of -0.5 and theta = 120 degrees, so the hue is 360 - 120 = 240.
        H = G >= B ? theta : float(2.0 * kPi) - theta;
    }
    H = std::clamp(H, 0.0f, float(2.0 * kPi));
    S = std::clamp(S, 0.0f, 1.0f);
    I = std::clamp(I, 0.0f, 1.0f);
}

// The way back, in three sectors of 120 degrees. In each, one channel is the smallest, I * (1 -
// S), one follows from the cosines and the third is what is left of 3 * I. For 30 degrees, S = 1
// and I = 0.5 that gives R = 1, B = 0 and G = 1.5 - 1 = 0.5.
void HueSaturationHSI2RGB(float H, float S, float I, float& R, float& G, float& B)
{
    auto xy = [&](float h, float& x, float& y) {
        // `h` is at most 120 degrees, so the divisor's angle stays within 60 either way and its
        // cosine does not fall below 0.5. The result can pass 1: h = 0, S = 1 and I = 0.5 give
        // 1.5, which the caller has to limit.
        x = float(double(I) * (1.0 + double(S) * std::cos(double(h)) / std::cos(kPi / 3.0 - double(h))));
        y = I * (1.0f - S);
    };
    const float third = float(2.0 * kPi / 3.0), twoThirds = float(4.0 * kPi / 3.0);
    float x, y;
    if (H <= third) {
        xy(H, x, y);
        B = y;
        R = x;
        G = 3.0f * I - R - B;
    } else if (H <= twoThirds) {
        xy(H - third, x, y);
        R = y;
        G = x;
        B = 3.0f * I - R - G;
    } else {
        xy(H - twoThirds, x, y);
        G = y;
        B = x;
        R = 3.0f * I - G - B;
    }
}

void HueSaturationAdjustPixel(const Adjustment_HueSaturation::sDelta* table, float H, float S, float I, float sr,
                              float sg, float sb, float& r, float& g, float& b)
{
    // The bin: a hue outside [0, 2pi] (NaN included) takes bin 0, as the conversion's
    // out-of-range result limited to 0..1024 gives it on x86.
    const double kd = double(H) / (2.0 * kPi) * 1024.0;
    // The upper test guards the conversion to int, and the min keeps a full turn in the last bin.
    // A hue of 30 degrees gives 85.33 and bin 85. Bin 0 stands for hue 0 here and for the angle
    // -pi in Create, which is the same colour.
    const int k = kd >= 0.0 && kd < 2147483648.0 ? std::min(int(kd), 1024) : 0;
    const Adjustment_HueSaturation::sDelta& d = table[k];
    // Without a change in this bin the original samples are returned bit for bit; the trip through
    // HSI and back would alter them by rounding.
    if (std::fabs(d.dHue) <= 1e-6f && std::fabs(d.dSaturation) <= 1e-6f && std::fabs(d.dLightness) <= 1e-6f) {
        r = sr;
        g = sg;
        b = sb;
        return;
    }
    const float twoPi = float(2.0 * kPi);
    // One correction each way suffices as long as the change is no larger than a full turn.
    // HueSaturationHSI2RGB relies on a hue within 0..2pi.
    float h2 = H + d.dHue;
    if (h2 > twoPi) h2 -= twoPi;
    if (h2 < 0.0f) h2 += twoPi;
    // The root makes a grey pixel immune: at S = 0 the change vanishes and no false colour
    // appears. At S = 0.25 a change of 0.4 adds 0.2. S must not be negative, which the first pass
    // ensures by limiting it.
    const float s2 = std::clamp(S + d.dSaturation * std::sqrt(S), 0.0f, 1.0f);
    const float i2 = std::clamp(I + d.dLightness, 0.0f, 1.0f);
    float R, G, B;
    HueSaturationHSI2RGB(h2, s2, i2, R, G, B);
    r = std::clamp(R, 0.0f, 1.0f);
    g = std::clamp(G, 0.0f, 1.0f);
    b = std::clamp(B, 0.0f, 1.0f);
}

void Adjustment_HueSaturation::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
                                     int, ProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    ProgressDataIsolation isolation(progress);
    if (destination.colorChannelType() != TypeFloat) return;
    for (Channel c : {Red, Green, Blue})
        if (!source.hasChannel(c) || !destination.hasChannel(c) || source.channelType(c) != TypeFloat ||
            destination.channelType(c) != TypeFloat)
            return;
    SmartPtr<sPrecalcParams> table = buffers.Get<sPrecalcParams>(QStringLiteral("HueSaturation"));
    if (table->params != params) {
        // Create reads the parameters from the table itself, so they are stored before the call;
        // they also serve as the key for the next one.
        table->params = params;
        Create(*table);
    }
    copyAlphaIfApart(source, destination, dirty);
    tRegion<int> region = dirty.TotalDirty();
    // Clipped before the bounding box is taken, since the first pass walks that box without a
    // check of its own.
    region.ClipTo(source.bounds());
    if (region.isEmpty()) return;
    PixelPlane* hsi = buffers.Get(QStringLiteral("HSL_Data"), TypeFloat, source.size(),
                                  ChannelSet{int(Red), int(Green), int(Blue)}, true);
    // Both conditions count: the option asks for the vector rows and the machine must be able to
    // run them. Otherwise both passes go pixel by pixel.
    const bool lanes = adjustmentPathOptions().hueSaturationRowsInLanes && HueSaturationRows::lanesAvailable();
    {
        RGB2HSL k(source, *hsi, lanes);
        // The whole bounding box is converted, gaps between the rectangles included, so each pixel
        // the second pass visits has its HSI value; outside the box the scratch plane holds
        // nothing usable. This pass reports no progress, and only the second one moves the bar.
        k.processRectImpl(region.BoundsBox(), nullptr);
    }
    HueSaturationProcessing k(source, *hsi, destination, *table, lanes);
    runOverRegion(k, region, source, progress);
}

// ---------------------------------------------------------------------------------------------

void RegisterAdjustments()
{
    // The numbers are keys and not positions: 4 is not used here, and closing the gap would tie
    // existing numbers to other classes. Each factory returns a new object with its default
    // parameters.
    UserCommands::RegisterAdjustment(0, []() -> Adjustment* { return new Adjustment_Levels; });
    UserCommands::RegisterAdjustment(1, []() -> Adjustment* { return new Adjustment_Curves; });
    UserCommands::RegisterAdjustment(2, []() -> Adjustment* { return new Adjustment_BrightnessContrast; });
    UserCommands::RegisterAdjustment(3, []() -> Adjustment* { return new Adjustment_HueSaturation; });
    UserCommands::RegisterAdjustment(5, []() -> Adjustment* { return new Adjustment_Invert; });
    UserCommands::RegisterAdjustment(6, []() -> Adjustment* { return new Adjustment_Threshold; });
    UserCommands::RegisterAdjustment(7, []() -> Adjustment* { return new Adjustment_Posterize; });
    UserCommands::RegisterAdjustment(8, []() -> Adjustment* { return new Adjustment_BlackAndWhite; });
}

}  // namespace Nemro::Document
