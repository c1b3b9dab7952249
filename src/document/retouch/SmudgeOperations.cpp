/*
 * Moves paint between an image buffer and a small square that travels with the tip.
 * CarriedSquare::reset sizes that square, pickUp loads it from a plane, and processShape trades
 * paint at one integer point; walkLine supplies such points in order through a callback. Both
 * sides change at each point, and neighbouring tip positions overlap, so the result depends on the
 * order of visits. dabAlpha and paintDabChannel are separate from that state and composite a flat
 * colour by coverage. Integer samples are computed in 64 bits and truncated, float samples are not
 * rounded.
 */
#include "document/retouch/SmudgeOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace Nemro::Document::Retouch {

namespace {

// Largest sample value of an integer type; any type other than uint8_t gets 65535, so only the
// integer branches may use it.
template <typename T>
constexpr int64_t fullScaleInt()
{
    if constexpr (std::is_same_v<T, uint8_t>) return 255;
    else return 65535;
}

}  // namespace

// Negative sizes become 0, which leaves empty vectors that pickUp and processShape turn away.
// assign also overwrites paint left from earlier use.
template <typename T>
void CarriedSquare<T>::reset(int d, int n)
{
    diameter = std::max(d, 0);
    samples = std::max(n, 0);
    const std::size_t count = std::size_t(diameter) * std::size_t(diameter);
    pixels.assign(count * std::size_t(samples), T(0));
    valid.assign(count, 0);
}

// Sets flags but never clears one, so call reset first or cells outside the bounds keep older
// paint as valid.
template <typename T>
bool pickUp(const T* plane, const IRect& bounds, int left, int top, CarriedSquare<T>& carried)
{
    const int d = carried.diameter;
    const int n = carried.samples;
    if (!plane || d <= 0 || n <= 0 || bounds.isEmpty()) return false;
    // The copy below writes by computed index, so both vectors must match d and n exactly.
    if (carried.pixels.size() != std::size_t(d) * std::size_t(d) * std::size_t(n) ||
        carried.valid.size() != std::size_t(d) * std::size_t(d))
        return false;
    // The rectangle in 64 bits: a pick-up far outside the plane must not wrap around.
    const int64_t l = std::max<int64_t>(left, bounds.left), t = std::max<int64_t>(top, bounds.top);
    const int64_t r = std::min<int64_t>(int64_t(left) + d, bounds.right);
    const int64_t b = std::min<int64_t>(int64_t(top) + d, bounds.bottom);
    if (r <= l || b <= t) return false;
    const int64_t stride = int64_t(bounds.width()) * n;
    for (int64_t Y = t; Y < b; ++Y) {
        const T* from = plane + (Y - bounds.top) * stride + (l - bounds.left) * n;
        // Cell index within the square, not the plane: with left = -1 and bounds.left = 0, copying
        // starts at column 1 and column 0 stays invalid.
        const int64_t k = (Y - top) * d + (l - left);
        std::copy(from, from + (r - l) * n, carried.pixels.begin() + std::ptrdiff_t(k * n));
        std::fill(carried.valid.begin() + std::ptrdiff_t(k), carried.valid.begin() + std::ptrdiff_t(k + (r - l)),
                  uint8_t(1));
    }
    return true;
}

// Expects a square sized by reset. At strength 1 valid carried paint stays unchanged; at 0 the
// image stays unchanged while the carried cell takes the image's value.
template <typename T>
void processShape(T* buffer, const IRect& R, IPoint p, const SmudgeTipMask& tip, float strength,
                  CarriedSquare<T>& carried)
{
    const int d = carried.diameter;
    const int n = carried.samples;
    if (!buffer || d <= 0 || n <= 0 || R.isEmpty()) return;
    const int64_t left = int64_t(p.x) - d / 2, top = int64_t(p.y) - d / 2;
    const int64_t l = std::max<int64_t>(left, R.left), t = std::max<int64_t>(top, R.top);
    const int64_t r = std::min<int64_t>(left + d, R.right), b = std::min<int64_t>(top + d, R.bottom);
    if (r <= l || b <= t) return;
    // std::clamp passes NaN through, and rounding NaN to an integer gives no usable value, so it
    // counts as 0.
    const float clamped = std::isnan(strength) ? 0.0f : std::clamp(strength, 0.0f, 1.0f);
    const int s = int(std::lround(double(clamped) * 100.0));
    const int64_t rw = R.width();
    for (int64_t Y = t; Y < b; ++Y) {
        const int64_t v = Y - top;
        for (int64_t X = l; X < r; ++X) {
            const int64_t u = X - left;
            // The mask's middle cell (width / 2, height / 2) falls on square cell (ix, iy), so a
            // larger ix shifts the tip to the right.
            const uint16_t m = tip.at(u - tip.ix + tip.width / 2, v - tip.iy + tip.height / 2);
            if (m == 0) continue;
            const int64_t k = v * d + u;
            T* q = buffer + ((Y - R.top) * rw + (X - R.left)) * n;
            T* c = carried.pixels.data() + k * n;
            // A cell that was off the image at pick-up takes its paint here and leaves the image
            // alone; it starts to exchange at the next point that covers it.
            if (!carried.valid[std::size_t(k)]) {
                carried.valid[std::size_t(k)] = 1;
                std::copy(q, q + n, c);
                continue;
            }
            for (int i = 0; i < n; ++i) {
                if constexpr (std::is_floating_point_v<T>) {
                    const T ci = (q[i] * T(100 - s) + c[i] * T(s)) / T(100.0);
                    c[i] = ci;
                    q[i] = (q[i] * (T(65535.0) - T(m)) + ci * T(m)) / T(65535.0);
                } else {
                    // 64 bits: a 16-bit sample times 65535 overflows a signed 32-bit sum.
                    const int64_t qi = q[i];
                    // The carried cell is mixed first, and the image then moves towards that new
                    // value by the coverage. With q = 1000, c = 3000, s = 50 and m = 32768, ci is
                    // 2000 and q becomes 1500. Coverage does not weigh the carried side.
                    const int64_t ci = (qi * (100 - s) + int64_t(c[i]) * s) / 100;
                    c[i] = T(ci);
                    q[i] = T((qi * (65535 - int64_t(m)) + ci * int64_t(m)) / 65535);
                }
            }
        }
    }
}

void walkLine(IPoint start, IPoint end, const std::function<void(IPoint)>& visit)
{
    // Needed for termination: equal points would enter the second loop, which steps y before it
    // tests and would move past end.y.
    if (start.x == end.x && start.y == end.y) return;
    const int64_t dx = int64_t(end.x) - start.x, dy = int64_t(end.y) - start.y;
    const int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    int x = start.x, y = start.y;
    // Steps along the longer axis, and err says when the other axis follows. From (0,0) to (4,2)
    // the visits are (1,1), (2,1), (3,2), (4,2). Equal lengths take the second branch and move
    // both axes each step.
    if (2 * ady < 2 * adx) {
        int64_t err = -adx;
        do {
            err += 2 * ady;
            if (err >= 0) {
                y += sy;
                err -= 2 * adx;
            }
            x += sx;
            visit({x, y});
        } while (x != end.x);
    } else {
        int64_t err = -ady;
        do {
            err += 2 * adx;
            if (err >= 0) {
                x += sx;
                err -= 2 * ady;
            }
            y += sy;
            visit({x, y});
        } while (y != end.y);
    }
}

template <typename T>
T dabAlpha(T a, uint16_t m)
{
    if constexpr (std::is_floating_point_v<T>) {
        const T mf = T(m) / T(65535.0);
        return mf + a - mf * a;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        // Maps 0..65535 onto 0..255, since 65535 / 257 = 255. For a = 128 and m = 32896, m8 is 128
        // and the result is 128 + 128 - 64 = 192.
        const int64_t m8 = m / 257;
        return T(int64_t(a) + m8 - int64_t(a) * m8 / 255);
    } else {
        return T(int64_t(a) + m - int64_t(a) * m / 65535);
    }
}

// Colour channels have to be painted before the alpha plane is replaced, because the new alpha is
// worked out again here from the old one.
template <typename T>
void paintDabChannel(T* channel, const T* alpha, const uint16_t* dab, int64_t count, T col)
{
    if (!channel || !dab || count <= 0) return;
    for (int64_t i = 0; i < count; ++i) {
        const uint16_t m = dab[i];
        T& C = channel[i];
        if constexpr (std::is_floating_point_v<T>) {
            const T mf = T(m) / T(65535.0);
            if (alpha) {
                const T a = alpha[i];
                const T na = dabAlpha<T>(a, m);
                // The division by the new alpha keeps colour unpremultiplied; the threshold avoids
                // dividing by almost nothing.
                if (mf > T(0) && na > T(0.000001)) C = (a * (T(1) - mf) * C + col * mf) / na;
            } else {
                C = (T(1) - mf) * C + col * mf;
            }
        } else {
            constexpr int64_t M = fullScaleInt<T>();
            // Coverage in the sample's own scale: 8-bit works in 255 steps.
            const int64_t mm = std::is_same_v<T, uint8_t> ? int64_t(m) / 257 : int64_t(m);
            if (alpha) {
                const int64_t a = alpha[i];
                const int64_t na = dabAlpha<T>(alpha[i], m);
                // 8-bit coverage below 257 scales to 0 steps, so such pixels are skipped.
                const bool covered = std::is_same_v<T, uint8_t> ? m >= 257 : m != 0;
                if (covered && na > 0) {
                    // 64 bits: a x (65535 - m) x C reaches about 2.8e14 for 16-bit samples.
                    const int64_t v = (a * (M - mm) * int64_t(C) / M + mm * int64_t(col)) / na;
                    // With a = 128, C = 100, mm = 128 and col = 200, v is (6374 + 25600) / 192 =
                    // 166, against 150 without alpha. Where a is 0 the pixel takes col outright,
                    // however thin the coverage.
                    C = T(std::clamp<int64_t>(v, 0, M));
                }
            } else {
                C = T((int64_t(C) * (M - mm) + mm * int64_t(col)) / M);
            }
        }
    }
}

#define NEMRO_RETOUCH_SMUDGE_INSTANCE(T)                                                                    \
    template struct CarriedSquare<T>;                                                                       \
    template bool pickUp<T>(const T*, const IRect&, int, int, CarriedSquare<T>&);                           \
    template void processShape<T>(T*, const IRect&, IPoint, const SmudgeTipMask&, float, CarriedSquare<T>&); \
    template T dabAlpha<T>(T, uint16_t);                                                                    \
    template void paintDabChannel<T>(T*, const T*, const uint16_t*, int64_t, T);
// The header declares these instances extern, so their definitions must be emitted here; a further
// sample type needs an entry in both lists.
NEMRO_RETOUCH_SMUDGE_INSTANCE(uint8_t)
NEMRO_RETOUCH_SMUDGE_INSTANCE(uint16_t)
NEMRO_RETOUCH_SMUDGE_INSTANCE(float)
#undef NEMRO_RETOUCH_SMUDGE_INSTANCE

}  // namespace Nemro::Document::Retouch
