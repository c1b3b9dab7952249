/*
 * Checks that the vector forms the processor supports agree bit for bit with their reference
 * arithmetic, and computes the integer source bounds of a mapped rectangle.
 */
#include "datastorage/pyramid/AffineTransform.h"

#include "datastorage/pyramid/AffineBlocks.h"

namespace Nemro::DataStorage {

bool ns_affineTesting::quarterRowsMatchFloatRows()
{
    for (const bool wide : {true, false}) {
        // A form the processor lacks is skipped, as its instructions would fault; with neither
        // form the result is true.
        if (wide ? !cpuHasAVX512BWVL() : !cpuHasAVX2()) continue;
        if (!quarterRowsMatch<uint8_t>(wide) || !quarterRowsMatch<uint16_t>(wide)) return false;
    }
    return true;
}
bool ns_affineTesting::reciprocalAlphaWeightsExact()
{
    if (cpuHasAVX512BWVL() && !(reciprocalAlphaWeightsMatch<uint8_t>() && reciprocalAlphaWeightsMatch<uint16_t>())) return false;
    if (cpuHasAVX2FMA() && !(reciprocalAlphaWeightsMatchAVX2<uint8_t>() && reciprocalAlphaWeightsMatchAVX2<uint16_t>())) return false;
    return true;
}

RectT<int> nearestTransformBounds(const RectT<int>& r, const DAffine& m)
{
    PointT<double> a = m.map(double(r.left), double(r.top)), b = m.map(double(r.right), double(r.bottom));
    if (a.x == b.x) b.x += 1e-5;
    if (a.y == b.y) b.y += 1e-5;
    Nemro::Detail::RectT<double> d(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // Under rotation or shear these two corners can lie outside the box of the first two.
    d.contain(m.map(double(r.right), double(r.top)));
    d.contain(m.map(double(r.left), double(r.bottom)));
    for (double v : {d.left, d.top, d.right, d.bottom})
        if (!std::isfinite(v)) return RectT<int>();
    // Halving the int range leaves room for the + 1 below; clamp passes NaN through, so the finite
    // check must come first.
    auto t = [](double v) { return int(std::clamp(std::trunc(v), double(INT_MIN / 2), double(INT_MAX / 2))); };
    // A span from -0.5 to 3.0 becomes 0 to 4.
    return RectT<int>(t(d.left), t(d.top), t(d.right) + 1, t(d.bottom) + 1);
}

}  // namespace Nemro::DataStorage
