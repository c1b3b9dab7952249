/*
 * Defines the matrix arithmetic declared in the header and instantiates it for double at the end.
 * Inversion goes through Invert, which reduces a non-square matrix to a square product, then picks
 * the closed 3x3 formula or Gauss-Jordan elimination. Results are built in new matrices, and sizes
 * that do not fit or a pivot or determinant too close to zero end in MatrixError.
 */
#include "datastorage/foundation/Matrix.h"

#include <cmath>

namespace Nemro {

// Defined out of line so that the vtable has one home, this translation unit.
MatrixError::~MatrixError() = default;

namespace {
using ISize = Detail::SizeT<int>;
}

template <typename T>
MatrixDynamic<T> operator*(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b)
{
    if (a.width() != b.height()) throw MatrixError("Matrix operator* error");
    // ISize takes the width first: a 2-row, 3-column `a` times a 3-row, 4-column `b` gives
    // ISize(4, 2), that is 2 rows of 4.
    MatrixDynamic<T> p(ISize(b.width(), a.height()));
    for (int r = 0; r < a.height(); ++r)
        for (int c = 0; c < b.width(); ++c) {
            T sum = T(0.0);
            for (int k = 0; k < a.width(); ++k) sum = sum + a(r, k) * b(k, c);
            p(r, c) = sum;
        }
    return p;
}

template <typename T>
std::vector<T> operator*(const MatrixDynamic<T>& a, const std::vector<T>& v)
{
    // Compared in 64 bits, so a very long vector is not cut down to a matching int.
    if (int64_t(a.width()) != int64_t(v.size())) throw MatrixError("Matrix operator* error");
    std::vector<T> out(size_t(a.height()));
    for (int r = 0; r < a.height(); ++r) {
        T sum = T(0.0);
        for (int k = 0; k < a.width(); ++k) sum = sum + a(r, k) * v[size_t(k)];
        out[size_t(r)] = sum;
    }
    return out;
}

template <typename T>
Detail::PointT<T> operator*(const MatrixDynamic<T>& a, const Detail::PointT<T>& p)
{
    // Two rows are read as well as two columns.
    if (a.width() != 2 || a.height() < 2) throw MatrixError("Matrix operator* error");
    return {a(0, 0) * p.x + a(0, 1) * p.y, a(1, 0) * p.x + a(1, 1) * p.y};
}

template <typename T>
MatrixDynamic<T> operator*(T s, const MatrixDynamic<T>& a)
{
    MatrixDynamic<T> m(a);
    T* d = m.data();
    // The element count is formed in 64 bits, since width times height can exceed int.
    for (int64_t i = 0, n = int64_t(m.width()) * m.height(); i < n; ++i) d[i] = d[i] * s;
    return m;
}

template <typename T>
MatrixDynamic<T> operator+(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b)
{
    // Both dimensions must agree, not just the element count: 2x3 and 3x2 both hold six elements,
    // but the flat loop below would pair the wrong ones.
    if (a.width() != b.width() || a.height() != b.height()) throw MatrixError("Matrix operator+ error");
    MatrixDynamic<T> m(a);
    T* d = m.data();
    const T* e = b.data();
    for (int64_t i = 0, n = int64_t(m.width()) * m.height(); i < n; ++i) d[i] = d[i] + e[i];
    return m;
}

template <typename T>
MatrixDynamic<T> Invert(const MatrixDynamic<T>& a)
{
    const int h = a.height(), w = a.width();
    // Refuses empty matrices and also single rows, single columns and 1x1.
    if (h < 2 || w < 2) throw MatrixError("Matrix Invert error");
    if (h != w) {
        const MatrixDynamic<T> t = a.Transpose();
        // For 4 rows by 3 columns, t * a is 3x3, so the inner call takes the closed formula, and
        // the result has 3 rows by 4 columns. The recursion is one level deep because the product
        // is square.
        return Invert(t * a) * t;
    }
    if (h == 3) return Invert3by3(a);
    return InvertNbyN(a);
}

template <typename T>
MatrixDynamic<T> Invert(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b)
{
    // The size test makes b * a square, with a's column count on each side. A `b` that does not
    // fit is ignored without an error.
    if (a.height() != a.width() && b.height() == a.width() && b.width() == a.height()) return Invert(b * a) * b;
    return Invert(a);
}

template <typename T>
MatrixDynamic<T> Invert3by3(const MatrixDynamic<T>& a)
{
    if (a.width() != 3 || a.height() != 3) throw MatrixError("Matrix Invert3by3 error");
    const T a00 = a(0, 0), a01 = a(0, 1), a02 = a(0, 2);
    const T a10 = a(1, 0), a11 = a(1, 1), a12 = a(1, 2);
    const T a20 = a(2, 0), a21 = a(2, 1), a22 = a(2, 2);
    // Cofactors of the first row, used twice: for the determinant and, divided by it, as the first
    // column of the inverse.
    const T m0 = a11 * a22 - a12 * a21;
    const T m1 = a12 * a20 - a10 * a22;
    const T m2 = a10 * a21 - a11 * a20;
    const T d = (a00 * m0 + a01 * m1) + a02 * m2;
    // The limit is absolute: 1e-6 times the unit matrix has determinant 1e-18 and throws.
    if (std::abs(d) < T(1e-16)) throw MatrixError("Matrix Invert3by3 error");
    MatrixDynamic<T> r(ISize(3, 3));
    r(0, 0) = m0 / d;
    r(0, 1) = (a02 * a21 - a01 * a22) / d;
    r(0, 2) = (a01 * a12 - a02 * a11) / d;
    r(1, 0) = m1 / d;
    r(1, 1) = (a00 * a22 - a02 * a20) / d;
    r(1, 2) = (a02 * a10 - a00 * a12) / d;
    r(2, 0) = m2 / d;
    r(2, 1) = (a01 * a20 - a00 * a21) / d;
    r(2, 2) = (a00 * a11 - a01 * a10) / d;
    return r;
}

// Each column's pivot is the element of largest magnitude at or below the diagonal, so that a
// zero on the diagonal of an invertible matrix (a permutation, say) does not stop the
// elimination; only a column without any usable pivot makes the matrix singular.
template <typename T>
MatrixDynamic<T> InvertNbyN(const MatrixDynamic<T>& a)
{
    const int n = a.height();
    if (a.width() != n) throw MatrixError("Matrix InvertNbyN error");
    const int w = 2 * n;
    // Holds `a` on the left and the unit matrix on the right. Only the ones are written, because
    // Resize leaves new elements zero.
    MatrixDynamic<T> m(ISize(w, n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) m(r, c) = a(r, c);
        m(r, n + r) = T(1.0);
    }
    for (int i = 0; i < n; ++i) {
        int best = i;
        for (int r = i + 1; r < n; ++r)
            if (std::abs(m(r, i)) > std::abs(m(best, i))) best = r;
        if (!(std::abs(m(best, i)) >= T(1e-16))) throw MatrixError("Matrix InvertNbyN error");  // also NaN
        // Whole rows are swapped, right half included, so no permutation has to be undone at the
        // end.
        if (best != i)
            for (int j = 0; j < w; ++j) std::swap(m(i, j), m(best, j));
        // Copied first, because the loop overwrites m(i, i) with 1 on its way through the row; `f`
        // below is copied for the same reason.
        const T p = m(i, i);
        for (int j = 0; j < w; ++j) m(i, j) = m(i, j) / p;
        // Clears the column above the pivot as well as below, so no back substitution follows.
        for (int r = 0; r < n; ++r) {
            if (r == i) continue;
            const T f = m(r, i);
            for (int j = 0; j < w; ++j) m(r, j) = m(r, j) - m(i, j) * f;
        }
    }
    MatrixDynamic<T> out(ISize(n, n));
    // The left half is now the unit matrix and the right half the inverse. Rows (0, 2) and (4, 0)
    // are swapped, divided by 4 and 2, and leave (0, 0.25) and (0.5, 0).
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) out(r, c) = m(r, n + c);
    return out;
}

// The header declares these as extern templates and the bodies exist only here, so another element
// type needs its own instantiations in this list to link.
template MatrixDynamic<double> operator*(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
template std::vector<double> operator*(const MatrixDynamic<double>&, const std::vector<double>&);
template Detail::PointT<double> operator*(const MatrixDynamic<double>&, const Detail::PointT<double>&);
template MatrixDynamic<double> operator*(double, const MatrixDynamic<double>&);
template MatrixDynamic<double> operator+(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
template MatrixDynamic<double> Invert(const MatrixDynamic<double>&);
template MatrixDynamic<double> Invert(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
template MatrixDynamic<double> Invert3by3(const MatrixDynamic<double>&);
template MatrixDynamic<double> InvertNbyN(const MatrixDynamic<double>&);

}  // namespace Nemro
