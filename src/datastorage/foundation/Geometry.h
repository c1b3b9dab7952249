// Value types for positions, extents, rectangles and 2-D affine maps.
#pragma once

#include <algorithm>
#include <cmath>

namespace Nemro {
namespace Detail {

template <typename T>
struct PointT {
    T x{}, y{};
    constexpr PointT() = default;
    constexpr PointT(T x_, T y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(const PointT& a, const PointT& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(const PointT& a, const PointT& b) { return !(a == b); }
    constexpr PointT operator+(const PointT& o) const { return {T(x + o.x), T(y + o.y)}; }
    constexpr PointT operator-(const PointT& o) const { return {T(x - o.x), T(y - o.y)}; }
    constexpr PointT operator-() const { return {T(-x), T(-y)}; }
    constexpr PointT& operator+=(const PointT& o) { x += o.x; y += o.y; return *this; }
    constexpr PointT& operator-=(const PointT& o) { x -= o.x; y -= o.y; return *this; }
    constexpr PointT operator*(T k) const { return {T(x * k), T(y * k)}; }
};

template <typename T>
struct SizeT {
    T width{}, height{};
    constexpr SizeT() = default;
    constexpr SizeT(T w, T h) : width(w), height(h) {}
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(const SizeT& a, const SizeT& b) { return a.width == b.width && a.height == b.height; }
    friend constexpr bool operator!=(const SizeT& a, const SizeT& b) { return !(a == b); }
};

// left/top inclusive, right/bottom exclusive. Empty when right <= left or bottom <= top;
// an empty rectangle keeps its coordinates (there is no normalised form).
template <typename T>
struct RectT {
    T left{}, top{}, right{}, bottom{};
    constexpr RectT() = default;
    constexpr RectT(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    constexpr RectT(const PointT<T>& p, const SizeT<T>& s)
        : left(p.x), top(p.y), right(p.x + s.width), bottom(p.y + s.height) {}
    constexpr explicit RectT(const SizeT<T>& s) : left(0), top(0), right(s.width), bottom(s.height) {}

    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr T width() const { return right - left; }
    constexpr T height() const { return bottom - top; }
    constexpr SizeT<T> size() const { return {width(), height()}; }
    constexpr PointT<T> topLeft() const { return {left, top}; }
    constexpr bool contains(T x, T y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr bool contains(const PointT<T>& p) const { return contains(p.x, p.y); }
    // True when `o` is non-empty and lies completely inside this rectangle.
    constexpr bool contains(const RectT& o) const {
        return !o.isEmpty() && o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
    }
    constexpr bool intersects(const RectT& o) const {
        return !isEmpty() && !o.isEmpty() && std::max(left, o.left) < std::min(right, o.right) &&
               std::max(top, o.top) < std::min(bottom, o.bottom);
    }

    // Intersection in place; an empty rectangle stays as it is. The result may be empty.
    constexpr RectT& operator&=(const RectT& o) {
        if (!isEmpty()) {
            left = std::max(left, o.left);
            top = std::max(top, o.top);
            right = std::min(right, o.right);
            bottom = std::min(bottom, o.bottom);
        }
        return *this;
    }
    constexpr RectT operator&(const RectT& o) const { RectT r(*this); r &= o; return r; }

    // Union in place with a rectangle of any number type.
    template <typename U>
    RectT& operator|=(const RectT<U>& o) {
        if (o.isEmpty()) return *this;
        if (isEmpty()) {
            *this = RectT(T(o.left), T(o.top), T(o.right), T(o.bottom));
            return *this;
        }
        left = std::min(left, T(o.left));
        top = std::min(top, T(o.top));
        right = std::max(right, T(o.right));
        bottom = std::max(bottom, T(o.bottom));
        return *this;
    }
    template <typename U>
    RectT operator|(const RectT<U>& o) const { RectT r(*this); r |= o; return r; }

    constexpr RectT translated(T dx, T dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr RectT translated(const PointT<T>& d) const { return translated(d.x, d.y); }

    // Grows the rectangle to contain a point; the epsilon keeps a rectangle grown from
    // points non-empty under the exclusive right and bottom edges.
    template <typename U>
    RectT& contain(const PointT<U>& p) {
        constexpr T eps = T(1e-5);
        if (isEmpty()) {
            left = T(p.x); top = T(p.y); right = T(p.x) + eps; bottom = T(p.y) + eps;
        } else {
            left = std::min(left, T(p.x));
            top = std::min(top, T(p.y));
            right = std::max(right, T(p.x) + eps);
            bottom = std::max(bottom, T(p.y) + eps);
        }
        return *this;
    }

    // Writes the parts of this rectangle outside `other` into out[0..3] (top band, left,
    // right, bottom band) and returns their number. An empty `other` takes nothing away, so
    // the result is this rectangle itself.
    int subtract(const RectT& other, RectT* out) const {
        if (isEmpty()) return 0;
        if (other.isEmpty()) { out[0] = *this; return 1; }
        if (*this == other) return 0;
        RectT i = *this;
        i &= other;
        if (i.isEmpty()) { out[0] = *this; return 1; }
        int n = 0;
        if (top != i.top) out[n++] = RectT(left, top, right, i.top);
        if (left != i.left) out[n++] = RectT(left, i.top, i.left, i.bottom);
        if (right != i.right) out[n++] = RectT(i.right, i.top, right, i.bottom);
        if (bottom != i.bottom) out[n++] = RectT(left, i.bottom, right, bottom);
        return n;
    }

    friend constexpr bool operator==(const RectT& a, const RectT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend constexpr bool operator!=(const RectT& a, const RectT& b) { return !(a == b); }
};

}  // namespace Detail

// Row-vector affine map held as a row-major 3x3 matrix:
// x' = m11*x + m21*y + m31, y' = m12*x + m22*y + m32. Maps built here keep m13 = m23 = 0, m33 = 1.
template <typename T>
struct tAffineTransform {
    T m11 = 1, m12 = 0, m13 = 0;
    T m21 = 0, m22 = 1, m23 = 0;
    T m31 = 0, m32 = 0, m33 = 1;

    tAffineTransform() = default;
    tAffineTransform(T a11, T a12, T a21, T a22, T dx, T dy)
        : m11(a11), m12(a12), m21(a21), m22(a22), m31(dx), m32(dy) {}

    static tAffineTransform translation(T tx, T ty) { return {1, 0, 0, 1, tx, ty}; }
    static tAffineTransform scaling(T sx, T sy) { return {sx, 0, 0, sy, 0, 0}; }
    static tAffineTransform rotation(T radians) {
        const T c = std::cos(radians), s = std::sin(radians);
        return {c, s, -s, c, 0, 0};
    }

    bool isIdentity() const {
        return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && m31 == 0 && m32 == 0;
    }
    T dx() const { return m31; }
    T dy() const { return m32; }
    T determinant() const { return m11 * m22 - m12 * m21; }

    Detail::PointT<T> map(const Detail::PointT<T>& p) const {
        return {m11 * p.x + m21 * p.y + m31, m12 * p.x + m22 * p.y + m32};
    }
    template <typename U>
    Detail::PointT<T> map(U x, U y) const { return map(Detail::PointT<T>(T(x), T(y))); }

    // Bounding box of the four mapped corners, grown point by point as RectT::contain does.
    Detail::RectT<T> mapRect(const Detail::RectT<T>& r) const {
        Detail::RectT<T> out;
        out.contain(map(r.left, r.top));
        out.contain(map(r.right, r.top));
        out.contain(map(r.left, r.bottom));
        out.contain(map(r.right, r.bottom));
        return out;
    }

    // this applied first, then `o`.
    tAffineTransform operator*(const tAffineTransform& o) const {
        tAffineTransform r;
        r.m11 = m11 * o.m11 + m12 * o.m21 + m13 * o.m31;
        r.m12 = m11 * o.m12 + m12 * o.m22 + m13 * o.m32;
        r.m13 = m11 * o.m13 + m12 * o.m23 + m13 * o.m33;
        r.m21 = m21 * o.m11 + m22 * o.m21 + m23 * o.m31;
        r.m22 = m21 * o.m12 + m22 * o.m22 + m23 * o.m32;
        r.m23 = m21 * o.m13 + m22 * o.m23 + m23 * o.m33;
        r.m31 = m31 * o.m11 + m32 * o.m21 + m33 * o.m31;
        r.m32 = m31 * o.m12 + m32 * o.m22 + m33 * o.m32;
        r.m33 = m31 * o.m13 + m32 * o.m23 + m33 * o.m33;
        return r;
    }

    // Inverse of the affine part; `ok` is false (and the identity returned) when singular.
    tAffineTransform inverted(bool* ok = nullptr) const {
        const T det = determinant();
        if (det == 0) {
            if (ok) *ok = false;
            return {};
        }
        if (ok) *ok = true;
        const T i11 = m22 / det, i12 = -m12 / det, i21 = -m21 / det, i22 = m11 / det;
        return {i11, i12, i21, i22, -(m31 * i11 + m32 * i21), -(m31 * i12 + m32 * i22)};
    }

    // Decomposition into scale, shear, rotation (radians) and translation such that
    // this == scale(sx, sy) * shear(sh) * rotate(angle) * translate(dx, dy) in row-vector order.
    struct Parts { T sx, sy, shear, angle, dx, dy; };
    Parts decompose() const {
        Parts p{};
        p.dx = m31; p.dy = m32;
        // The second row is sy*(-sin, cos); the first is sx*(cos, sin) + sx*shear*(-sin, cos).
        const T r2len = std::hypot(m21, m22);
        p.sy = r2len;
        p.angle = r2len != 0 ? std::atan2(-m21, m22) : T(0);
        const T c = std::cos(p.angle), s = std::sin(p.angle);
        const T a = m11 * c + m12 * s;      // sx
        const T b = -m11 * s + m12 * c;     // sx*sh
        p.sx = a;
        p.shear = a != 0 ? b / a : T(0);
        return p;
    }

    friend bool operator==(const tAffineTransform& a, const tAffineTransform& b) {
        return a.m11 == b.m11 && a.m12 == b.m12 && a.m13 == b.m13 && a.m21 == b.m21 && a.m22 == b.m22 &&
               a.m23 == b.m23 && a.m31 == b.m31 && a.m32 == b.m32 && a.m33 == b.m33;
    }
};

using IPoint = Detail::PointT<int>;
using DPoint = Detail::PointT<double>;
using ISize = Detail::SizeT<int>;
using IRect = Detail::RectT<int>;
using DRect = Detail::RectT<double>;
using DAffineTransform = tAffineTransform<double>;

}  // namespace Nemro
