/*
 * Builds the tone table of a raw image and applies it to the colour channels, turning float
 * samples into 16-bit ones. BuildToneCurve makes one entry per raw level from the sensor's
 * exposure, shadow and gamma fields; SetToneCurve then looks colour samples up in a table its
 * caller passes. ProcessingToneCurve converts the entries to 16 bits once, in its constructor, so
 * that process only has to find an index per sample. The developed samples go to a second plane,
 * which replaces the first at the very end.
 */
#include "camera/ToneCurve.h"

#include <algorithm>
#include <cmath>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/pixels/DataChannel.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "camera/CameraSensor.h"
#include "camera/DefaultToneCurve.h"

namespace Nemro::Document::FileFormat {

namespace ToneCurveLocal {

// The 16-bit result of one table entry: entries from outside may hold values beyond 0..1 or
// not-a-number.
inline uint16_t entrySample(float e)
{
    e = std::isnan(e) ? 0.0f : std::clamp(e, 0.0f, 1.0f);
    // The product is cut, not rounded: 0.5 gives 32767.5 and so 32767, and only an entry of 1.0 or
    // more reaches 65535.
    return static_cast<uint16_t>(static_cast<double>(e) * 65535.0);
}

// The table position of a sample scaled by m (the last index): not-a-number and every sample
// at or below 0 read 0 (minus infinity would make the sums NaN, whose conversion to an index is
// undefined); the branch-free clamp to 0..1 loses its meaning for large values (from 2^23 the
// sums round to the same value and give 0, infinity gives NaN), so those are white.
inline float position(float v, float m)
{
    if (!(v > 0.0f)) v = 0;
    if (v >= 1.0f) v = 1.0f;
    const float t = v + std::fabs(v);
    // For v in 0..1 this returns v up to rounding: 0.25 gives t = 0.5 and (2.5 - 1.5) * 0.25 =
    // 0.25.
    const float c = (t + 2.0f - std::fabs(t - 2.0f)) * 0.25f;
    return c * m;
}

}  // namespace ToneCurveLocal

ProcessingToneCurve::ProcessingToneCurve(const std::vector<float>& table) : m_table(table), m_samples(table.size())
{
    for (size_t i = 0; i < table.size(); ++i) m_samples[i] = ToneCurveLocal::entrySample(table[i]);
}

uint16_t ProcessingToneCurve::map(float v) const
{
    // The nearest lower entry is taken, without interpolation: with five entries the scale is 4,
    // so 0.6 lands at 2.4 and reads entry 2.
    size_t index = static_cast<size_t>(ToneCurveLocal::position(v, static_cast<float>(m_table.size() - 1)));
    // Past 2^24 the float form of the last index can round up (16777219 becomes 16777220), so the
    // index is held to the last entry.
    index = std::min(index, m_table.size() - 1);
    return ToneCurveLocal::entrySample(m_table[index]);
}

void ProcessingToneCurve::process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<uint16_t*>(result);
    const auto* in = static_cast<const float*>(a1);
    const size_t last = m_samples.size() - 1;
    const float m = static_cast<float>(last);
    const uint16_t* samples = m_samples.data();
    // The position lies in 0..m; while m is an exact float below 2^24 a 32-bit conversion
    // truncates as the wide one does (and vectorises).
    const bool narrow = last < (size_t(1) << 24);
    for (int y = 0; y < size.height; ++y) {
        if (narrow) {
            for (int x = 0; x < size.width; ++x) {
                const uint32_t index = static_cast<uint32_t>(static_cast<int32_t>(ToneCurveLocal::position(in[x], m)));
                out[x] = samples[std::min<size_t>(index, last)];
            }
        } else {
            for (int x = 0; x < size.width; ++x)
                out[x] = samples[std::min(static_cast<size_t>(ToneCurveLocal::position(in[x], m)), last)];
        }
        // Rows of a tile lie 64 samples apart, even when size.width is smaller.
        out += 64;
        in += 64;
    }
}

void CameraSensor::BuildToneCurve(std::vector<float>& table) const
{
    // A level of 0 would make the divisor n - 1 below zero; the upper bound keeps the table to
    // 65536 entries.
    if (WhiteLevel < 1 || WhiteLevel > 65535)
        throw FileFormatError(FormatText("The white level of the raw data is out of range"));
    // Dividing by minus ln 2 subtracts log2 of the gain: a gain of 2 takes one stop off the
    // baseline.
    const double exposure = BaselineExposure + std::log(ExposureGain) / -0.6931471805599453;
    // A positive exposure lowers the input that maps to full white: one stop gives 0.5, and
    // everything above it clips to 1. A negative one leaves white at 1 and is handled by the
    // compression below.
    const double white = 1.0 / std::pow(2.0, std::max(exposure, 0.0));
    // Black stays at or below 99 % of white, so the slope is finite and positive.
    const double black = std::min(0.99 * white, Shadows * ShadowScale * ExposureGain * 0.001);
    const double slope = 1.0 / (white - black);
    const double radius = std::min(0.0625 / slope, 0.5 * black);
    // With this factor the parabola around black meets both neighbours smoothly: it starts at 0
    // with slope 0, and at black + radius it reaches slope * radius with the slope of the straight
    // part. A radius of 0 leaves no room for the parabola, so q is then unused.
    const double q = radius > 0 ? slope / (4.0 * radius) : 0.0;
    double s = 1, a = 0, b = 0, c = 0;
    const bool compress = !(exposure >= 0);
    if (compress) {
        s = std::pow(2.0, exposure);
        // The coefficients make the parabola join the line v * s at 0.25 in value and slope and
        // pass through 1 at 1. For one stop down s is 0.5, so 0.25 becomes 0.125 while white stays
        // 1.
        a = (1.0 - s) * 1.7777777777777777;
        b = s - 0.5 * a;
        c = 1.0 - a - b;
    }
    const double g = 1.0 / ToneGamma;
    const uint32_t n = WhiteLevel + 1;
    table.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const double x = double(i) / double(n - 1);
        double v;
        if (x <= black - radius)
            v = 0;
        else if (x >= black + radius)
            v = std::min((x - black) * slope, 1.0);
        else
            v = q * (x - (black - radius)) * (x - (black - radius));
        if (compress) v = v <= 0.25 ? v * s : (a * v + b) * v + c;
        if (ColorimetricReference == 0) {
            const float y = static_cast<float>(v) * 1024.0f;
            // The clamp comes before the conversion because a float outside the int range has no
            // defined result. Holding k to 1023 keeps k + 1 within reach: v = 1 gives k = 1023 and
            // f = 1, which reads entry 1024 alone.
            int k = std::isnan(y) ? 0 : static_cast<int>(std::clamp(y, -1.0f, 1025.0f));
            k = std::clamp(k, 0, 1023);
            const float f = y - float(k);
            v = (1.0f - f) * kDefaultToneCurve[k] + f * kDefaultToneCurve[k + 1];
        }
        table[i] = static_cast<float>(std::pow(v, g));
    }
}

void CameraSensor::SetToneCurve(DataStorage::PixelPlane& plane, const std::vector<float>& table,
                                DataStorage::ProgressData* progress)
{
    using namespace DataStorage;
    // ProcessingToneCurve takes size() - 1 as its last index, which would wrap round for an empty
    // table.
    if (table.empty()) throw FileFormatError(FormatText("The tone curve is empty"));
    const ChannelSet all = plane.channelSet(ChannelFilter(7));
    const ChannelSet colours = plane.channelSet(ChannelFilter(1));
    PixelPlane result(all, -2, Detail::SizeT<int>(plane.width(), plane.height()));
    ProgressHelper helper(progress);
    const ProcessingToneCurve op(table);
    const int n = colours.count();
    const Detail::RectT<int> whole(0, 0, plane.width(), plane.height());
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        const Channel id = Channel(*it);
        helper.setComplexity(1.0 / n);
        DataProcessingArgument arg;
        arg.channel = plane.channelReadOnly(id);
        DataProcessingResult res;
        res.channel = result.channelWriteOnly(id);
        res.region.Include(whole);
        DataProcessing(op, res, arg, progress, WalkMode::Parallel);
        // Leaving here, before the swap, keeps the caller's plane as it was.
        if (progress && progress->isStopped()) throw FileFormatError(FormatText("Canceled by user"));
    }
    // Alpha is not carried over from the source: it is filled as fully opaque.
    if (result.hasChannel(Alpha)) {
        const uint16_t full = 65535;
        result.channelWriteOnly(Alpha)->fillRect(whole, &full);
    }
    plane.swap(result);
}

}  // namespace Nemro::Document::FileFormat
