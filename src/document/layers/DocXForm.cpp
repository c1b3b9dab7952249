/*
 * Turns a pivot, scale, shear, rotation and translation into a forward matrix and its inverse, and
 * maps points and rectangles through them. A contents point is moved so that the pivot is the
 * origin, then scaled, sheared, rotated and moved by the translation. MapLinear does the middle
 * steps without a matrix, and ChangePivot and PivotInImage rely on it agreeing with
 * UpdateMatrices. Code that sets the parameters directly has to call UpdateMatrices before it maps
 * points through the matrices.
 */
#include "document/layers/DocXForm.h"

#include <cstdint>
#include <cmath>

namespace Nemro::Document {

namespace {

constexpr double kTol = double(1e-6f);
constexpr double kDegToRad = 0.017453292519943295;

// A NaN fails this comparison and the two below, so it is not skipped as a neutral value but
// reaches the matrix, where finite() finds it.
bool noRotation(float a) { return std::fabs(double(a)) <= kTol; }
bool noShear(const Detail::PointT<double>& s) { return std::fabs(s.x) <= kTol && std::fabs(s.y) <= kTol; }
bool noScale(const Detail::PointT<double>& s) { return std::fabs(s.x - 1) <= kTol && std::fabs(s.y - 1) <= kTol; }

bool finite(const tAffineTransform<double>& m)
{
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m13) && std::isfinite(m.m21) &&
           std::isfinite(m.m22) && std::isfinite(m.m23) && std::isfinite(m.m31) && std::isfinite(m.m32) &&
           std::isfinite(m.m33);
}

}  // namespace

bool InvertMatrix(const tAffineTransform<double>& m, tAffineTransform<double>& out)
{
    const double c11 = m.m22 * m.m33 - m.m23 * m.m32;
    const double c12 = -(m.m21 * m.m33 - m.m23 * m.m31);
    const double c13 = m.m21 * m.m32 - m.m22 * m.m31;
    const double det = m.m11 * c11 + m.m12 * c12 + m.m13 * c13;
    // Only an exact 0 is refused here; a tiny determinant passes, and the finite() test below
    // catches quotients that overflow.
    if (det == 0 || !std::isfinite(det)) return false;
    tAffineTransform<double> r;
    r.m11 = c11 / det;
    r.m12 = -(m.m12 * m.m33 - m.m13 * m.m32) / det;
    r.m13 = (m.m12 * m.m23 - m.m13 * m.m22) / det;
    r.m21 = c12 / det;
    r.m22 = (m.m11 * m.m33 - m.m13 * m.m31) / det;
    r.m23 = -(m.m11 * m.m23 - m.m13 * m.m21) / det;
    r.m31 = c13 / det;
    r.m32 = -(m.m11 * m.m32 - m.m12 * m.m31) / det;
    r.m33 = (m.m11 * m.m22 - m.m12 * m.m21) / det;
    if (!finite(r)) return false;
    // Written only once r is complete, so `out` may be the same object as `m`.
    out = r;
    return true;
}

void sDocXForm::SetEmpty()
{
    *this = sDocXForm();
}

bool sDocXForm::IsEmpty() const
{
    if (contents.right > contents.left && contents.bottom > contents.top) return false;
    // The default rectangle 0, 0, -1, -1 is empty, while 0, 0, 0, 0 has no area and still counts
    // as not empty.
    return contents.right < 0 || contents.bottom < 0;
}

bool sDocXForm::operator==(const sDocXForm& o) const
{
    // Angles are compared as plain numbers, so 0 and 360 degrees differ.
    auto near = [](double a, double b) { return std::fabs(a - b) <= kTol; };
    return contents == o.contents && near(pivot.x, o.pivot.x) && near(pivot.y, o.pivot.y) && near(scale.x, o.scale.x) &&
           near(scale.y, o.scale.y) && near(shear.x, o.shear.x) && near(shear.y, o.shear.y) &&
           near(translation.x, o.translation.x) && near(translation.y, o.translation.y) &&
           std::fabs(angle - o.angle) <= 1e-6f;
}

Detail::PointT<double> sDocXForm::MapLinear(const Detail::PointT<double>& v) const
{
    double u = v.x, w = v.y;
    if (!noScale(scale)) {
        u *= scale.x;
        w *= scale.y;
    }
    if (!noShear(shear)) {
        // Both results need the old u and w: with shear (1, 0) the vector (2, 3) becomes (5, 3).
        const double su = u + shear.x * w, sw = shear.y * u + w;
        u = su;
        w = sw;
    }
    if (!noRotation(angle)) {
        const double a = double(angle) * kDegToRad, c = std::cos(a), s = std::sin(a);
        const double ru = u * c - w * s, rw = u * s + w * c;
        u = ru;
        w = rw;
    }
    return {u, w};
}

bool sDocXForm::UpdateMatrices()
{
    // The factors act from left to right, so the pivot reaches the origin before the linear steps.
    // Steps and tolerances match MapLinear; a change to one has to be made in both.
    tAffineTransform<double> m = tAffineTransform<double>::translation(-pivot.x, -pivot.y);
    if (!noScale(scale)) m = m * tAffineTransform<double>::scaling(scale.x, scale.y);
    if (!noShear(shear)) m = m * tAffineTransform<double>(1, shear.y, shear.x, 1, 0, 0);
    if (!noRotation(angle)) {
        const double a = double(angle) * kDegToRad, c = std::cos(a), s = std::sin(a);
        m = m * tAffineTransform<double>(c, s, -s, c, 0, 0);
    }
    m = m * tAffineTransform<double>::translation(translation.x, translation.y);
    forward = m;
    m_invertible = finite(forward) && InvertMatrix(forward, inverse);
    if (!m_invertible) inverse = tAffineTransform<double>();
    return m_invertible;
}

void sDocXForm::ContentsResize(const Detail::PointT<int>& position, const Detail::SizeT<int>& size)
{
    contents = Detail::RectT<int>(position.x, position.y, position.x + size.width, position.y + size.height);
    pivot = {size.width * 0.5, size.height * 0.5};
    // Needs the new contents and pivot. Scale, shear and angle are kept, and adding this distance
    // puts the top left of the transformed box at `position`: plain 100 x 50 contents at (10, 20)
    // get the translation (60, 45).
    const Detail::PointT<double> p = PivotInImage();
    translation = {position.x + p.x, position.y + p.y};
    UpdateMatrices();
}

void sDocXForm::ChangePivot(const Detail::PointT<double>& p)
{
    if (std::fabs(p.x - pivot.x) <= kTol && std::fabs(p.y - pivot.y) <= kTol) return;
    // Keeps the image where it is while the pivot moves. With scale (2, 2), going from (0, 0) to
    // (10, 0) adds (20, 0). The old pivot is needed here, so it is replaced afterwards.
    translation += MapLinear(p - pivot);
    pivot = p;
    UpdateMatrices();
}

Detail::PointT<double> sDocXForm::PivotInImage() const
{
    if (IsEmpty()) return {0, 0};
    if (noRotation(angle) && noShear(shear) && noScale(scale)) return pivot;
    const double w = contents.width(), h = contents.height();
    const Detail::PointT<double> corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    double minX = 0, minY = 0;
    for (int i = 0; i < 4; ++i) {
        // Measured from the pivot, the negated minimum is the pivot's distance from the left and
        // top of the turned box. For 100 x 50 contents with a centred pivot, 90 degrees gives
        // minima of -25 and -50, hence (25, 50).
        const Detail::PointT<double> q = MapLinear(corners[i] - pivot);
        if (i == 0 || q.x < minX) minX = q.x;
        if (i == 0 || q.y < minY) minY = q.y;
    }
    return {-minX, -minY};
}

Detail::PointT<double> sDocXForm::InImageOffsetLT() const
{
    return translation - PivotInImage();
}

Detail::PointT<double> sDocXForm::ContentsToImage(const Detail::PointT<double>& p) const
{
    return forward.map(p);
}

Detail::RectT<double> sDocXForm::ContentsToImage(const Detail::RectT<double>& r) const
{
    const Detail::PointT<double> c[4] = {forward.map(r.left, r.top), forward.map(r.right, r.top),
                                         forward.map(r.right, r.bottom), forward.map(r.left, r.bottom)};
    // Starts from a mapped corner, not from 0, so that a box away from the origin is not stretched
    // to it.
    Detail::RectT<double> out(c[0].x, c[0].y, c[0].x, c[0].y);
    for (const auto& p : c) {
        out.left = std::min(out.left, p.x);
        out.top = std::min(out.top, p.y);
        out.right = std::max(out.right, p.x);
        out.bottom = std::max(out.bottom, p.y);
    }
    return out;
}

Detail::PointT<int> sDocXForm::ImageToContents(const Detail::PointT<int>& p) const
{
    if (!m_invertible) return {0, 0};
    const Detail::PointT<double> q = inverse.map(Detail::PointT<double>(p.x, p.y));
    auto toInt = [](double v) {
        // The negated tests also catch NaN, and they keep the cast below within the range of int.
        // The cast drops the fraction: 3.7 gives 3 and -0.5 gives 0.
        if (!(v > -2147483648.0)) return INT32_MIN;
        if (!(v < 2147483647.0)) return INT32_MAX;
        return int(v);
    };
    return {toInt(q.x), toInt(q.y)};
}

std::pair<double, double> sDocXForm::ShearToAngles() const
{
    const double w = contents.width(), h = contents.height();
    if (w == 0 || h == 0) return {0, 0};
    constexpr double k = 57.29577951308232;
    // The height cancels out, leaving shear.x times |scale.y / scale.x|: equal scales and shear.x
    // = 1 give 45 degrees. The absolute value keeps a mirroring scale from turning the sign.
    const double a = std::atan(std::fabs(scale.y * h / scale.x) * shear.x / h) * k;
    const double b = std::atan(std::fabs(scale.x * w / scale.y) * shear.y / w) * k;
    return {std::isfinite(a) ? a : 0.0, std::isfinite(b) ? b : 0.0};
}

}  // namespace Nemro::Document
