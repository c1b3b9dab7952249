/*
 * Changes a buffer of samples in place by one dodge, burn or sponge step. makeBuffer() picks the
 * operation from the settings: dodge and burn take one curve by mode and range and run it over the
 * samples, the sponge scales the chroma of each pixel's first three. Both ways end in store(),
 * which turns NaN into 0, rounds for integer types and clamps to the type's range, so a curve may
 * leave 0..1 without harm.
 */
#include "document/retouch/ToneCurves.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace Nemro::Document::Retouch {

namespace {

template <typename T>
constexpr double toneFullScale()
{
    if constexpr (std::is_same_v<T, uint8_t>) return 255.0;
    else if constexpr (std::is_same_v<T, uint16_t>) return 65535.0;
    else return 1.0;
}

// Stores a value in 0..1 scale (already multiplied by full scale for integers).
template <typename T>
T store(double scaled)
{
    constexpr double M = toneFullScale<T>();
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(scaled)) return T(0);
        return T(std::clamp(scaled, 0.0, 1.0));
    } else {
        if (std::isnan(scaled)) return T(0);
        const double r = std::round(scaled);  // halves away from zero
        return T(std::clamp(r, 0.0, M));
    }
}

// The curve y(k) of one tone range, k and y in 0..1 scale.
using Curve = double (*)(double k, double s);

double dodgeShadows(double k, double s) { return k * (1.0 - s / 3.0) + s / 3.0; }
// A float sample below 0 makes pow() return NaN here and in burnMidtones; store() turns that into
// 0.
double dodgeMidtones(double k, double s) { return std::pow(k, 1.0 / (1.0 + s)); }
double dodgeHighlights(double k, double s) { return k * (1.0 + s / 3.0); }
// Maps s/3 to 0 and keeps 1 at 1. With s = 0.3, k = 0.05 gives (0.05 - 0.1) / 0.9, about -0.056,
// which store() clamps to 0.
double burnShadows(double k, double s) { return (k - s / 3.0) / (1.0 - s / 3.0); }
double burnMidtones(double k, double s) { return std::pow(k, 1.0 + s / 3.0); }
double burnHighlights(double k, double s) { return k * (1.0 - s / 3.0); }

Curve curveFor(RepaintMode mode, int range)
{
    if (mode == RepaintMode::Dodge) {
        switch (range) {
        case Shadows: return dodgeShadows;
        case Midtones: return dodgeMidtones;
        case Highlights: return dodgeHighlights;
        default: return nullptr;
        }
    }
    if (mode == RepaintMode::Burn) {
        switch (range) {
        case Shadows: return burnShadows;
        case Midtones: return burnMidtones;
        case Highlights: return burnHighlights;
        default: return nullptr;
        }
    }
    return nullptr;
}

template <typename T>
void toneCurve(T* buffer, int64_t count, Curve curve, double s, bool cmyk)
{
    constexpr double M = toneFullScale<T>();
    const auto one = [&](T x) {
        // Ink counts darkness, so the curve runs on its complement: 8-bit ink 255 gives k = 0, the
        // darkest tone, and the result is turned back below.
        const double k = cmyk ? (M - double(x)) / M : double(x) / M;
        const T v = store<T>(curve(k, s) * M);
        return cmyk ? T(int(M) - int(v)) : v;
    };
    if constexpr (!std::is_floating_point_v<T>) {
        // A table pays only when there are at least as many samples as values (256 or 65536). Both
        // ways go through one(), so the buffer's length never alters a result.
        if (count < int64_t(M) + 1) {
            for (int64_t i = 0; i < count; ++i) buffer[i] = one(buffer[i]);
            return;
        }
        // Large buffers: one table entry per possible sample value.
        const int64_t levels = int64_t(M) + 1;
        std::vector<T> table(static_cast<std::size_t>(levels));
        for (int64_t x = 0; x < levels; ++x) table[std::size_t(x)] = one(T(x));
        for (int64_t i = 0; i < count; ++i) buffer[i] = table[buffer[i]];
    } else {
        for (int64_t i = 0; i < count; ++i) {
            const double x = double(buffer[i]);
            const double k = cmyk ? 1.0 - x : x;
            const T v = store<T>(curve(k, s));
            buffer[i] = cmyk ? T(1.0 - double(v)) : v;
        }
    }
}

template <typename T>
void sponge(T* buffer, int64_t pixels, int spp, double g)
{
    for (int64_t p = 0; p < pixels; ++p) {
        T* px = buffer + p * spp;
        const double R = double(px[0]), G = double(px[1]), B = double(px[2]);
        const double Y = 0.299 * R + 0.587 * G + 0.114 * B;
        // The weights of each chroma sum to 0, so gray pixels stay as they are whatever g is. With
        // g = 0 only Y remains: 200, 100, 100 gives Y = 129.9 and is stored as 130, 130, 130.
        const double Cr = (0.5 * R - 0.41869 * G - 0.08131 * B) * g;
        const double Cb = (-0.16874 * R - 0.33126 * G + 0.5 * B) * g;
        px[0] = store<T>(Y + 1.402 * Cr);
        px[1] = store<T>(Y - 0.34414 * Cb - 0.71414 * Cr);
        px[2] = store<T>(Y + 1.772 * Cb);
    }
}

}  // namespace

template <typename T>
void makeBuffer(T* buffer, int64_t pixels, int samplesPerPixel, const RepaintSettings& settings)
{
    if (!buffer || pixels <= 0 || samplesPerPixel <= 0) return;
    const double s = double(settings.strength);
    if (settings.mode == RepaintMode::Sponge) {
        if (samplesPerPixel < 3) return;
        double g;
        if (settings.spongeMode == Saturate) g = 1.0 + s;
        else if (settings.spongeMode == Desaturate) g = 1.0 - s;
        else return;
        sponge(buffer, pixels, samplesPerPixel, g);
        return;
    }
    const Curve curve = curveFor(settings.mode, settings.toneRange);
    if (!curve) return;
    toneCurve(buffer, pixels * samplesPerPixel, curve, s, settings.cmyk);
}

// These match the extern declarations in the header; another sample type needs a line in both
// places, or its callers do not link.
template void makeBuffer<uint8_t>(uint8_t*, int64_t, int, const RepaintSettings&);
template void makeBuffer<uint16_t>(uint16_t*, int64_t, int, const RepaintSettings&);
template void makeBuffer<float>(float*, int64_t, int, const RepaintSettings&);

}  // namespace Nemro::Document::Retouch
