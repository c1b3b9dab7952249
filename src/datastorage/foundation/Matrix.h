// Matrices of run-time size. Over double they carry colour-matrix arithmetic (products, sums,
// scaled copies, inverses); over other element types they are plain two-dimensional arrays.
// Size mismatches and failed inversions throw MatrixError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QtGlobal>

#include "datastorage/foundation/Geometry.h"

namespace Nemro {

class MatrixError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~MatrixError() override;
};

template <typename T>
class MatrixBase {
public:
    virtual ~MatrixBase() = default;
};

// h rows by w columns, stored row by row: element (r, c) is data()[r * width + c].
template <typename T>
class MatrixDynamic : public MatrixBase<T> {
public:
    MatrixDynamic() = default;
    explicit MatrixDynamic(const Detail::SizeT<int>& size) { Resize(size); }
    MatrixDynamic(const MatrixDynamic&) = default;
    MatrixDynamic(MatrixDynamic&& o) noexcept : m_size(std::exchange(o.m_size, {})), m_storage(std::move(o.m_storage)) {}
    MatrixDynamic& operator=(const MatrixDynamic&) = default;
    MatrixDynamic& operator=(MatrixDynamic&& o) noexcept
    {
        m_size = std::exchange(o.m_size, {});
        m_storage = std::move(o.m_storage);
        return *this;
    }
    ~MatrixDynamic() override = default;

    // width = number of columns, height = number of rows.
    const Detail::SizeT<int>& size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    bool isEmpty() const { return m_storage.empty(); }

    T* data() { return m_storage.data(); }
    const T* data() const { return m_storage.data(); }
    T& operator()(int r, int c) { return m_storage[size_t(r) * size_t(m_size.width) + size_t(c)]; }
    const T& operator()(int r, int c) const { return m_storage[size_t(r) * size_t(m_size.width) + size_t(c)]; }

    // New size; elements keep their storage positions (they are not rearranged into the new
    // rows), surplus elements are destroyed last one first, new ones are default-constructed.
    void Resize(const Detail::SizeT<int>& size)
    {
        if (size.width < 0 || size.height < 0)
            qFatal("MatrixDynamic::Resize: negative size %d x %d", size.width, size.height);
        const size_t count = size_t(int64_t(size.width) * int64_t(size.height));
        while (m_storage.size() > count) m_storage.pop_back();
        m_storage.resize(count);
        m_size = size;
    }

    // The unit matrix of a square size; a size that is not square changes nothing.
    void MakeUnit(const Detail::SizeT<int>& size)
    {
        if (size.width != size.height) return;
        m_storage.clear();
        Resize(size);
        for (T& v : m_storage) v = T(0.0);
        for (int i = 0; i < size.width; ++i) (*this)(i, i) = T(1.0);
    }

    static MatrixDynamic<double> AsDiagonal(const std::vector<double>& values)
    {
        const int n = int(values.size());
        MatrixDynamic<double> m(Detail::SizeT<int>(n, n));
        for (int i = 0; i < n; ++i) m(i, i) = values[size_t(i)];
        return m;
    }

    MatrixDynamic Transpose() const
    {
        MatrixDynamic t(Detail::SizeT<int>(m_size.height, m_size.width));
        for (int r = 0; r < m_size.height; ++r)
            for (int c = 0; c < m_size.width; ++c) t(c, r) = (*this)(r, c);
        return t;
    }

    // Replaces this matrix by this x b; when the sizes do not fit it stays unchanged.
    MatrixDynamic& operator*=(const MatrixDynamic& b)
    {
        if (m_size.width != b.m_size.height) return *this;
        MatrixDynamic p(Detail::SizeT<int>(b.m_size.width, m_size.height));
        for (int r = 0; r < m_size.height; ++r)
            for (int c = 0; c < b.m_size.width; ++c) {
                T sum = T(0.0);
                for (int k = 0; k < m_size.width; ++k) sum = sum + (*this)(r, k) * b(k, c);
                p(r, c) = sum;
            }
        *this = std::move(p);
        return *this;
    }

private:
    Detail::SizeT<int> m_size;
    std::vector<T> m_storage;
};

// Arithmetic on matrices of doubles; every function leaves its arguments unchanged and throws
// MatrixError with a fixed message on a size mismatch or a failed inversion.
template <typename T>
MatrixDynamic<T> operator*(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b);
template <typename T>
std::vector<T> operator*(const MatrixDynamic<T>& a, const std::vector<T>& v);
// Uses the first two rows: (a00 x + a01 y, a10 x + a11 y).
template <typename T>
Detail::PointT<T> operator*(const MatrixDynamic<T>& a, const Detail::PointT<T>& p);
template <typename T>
MatrixDynamic<T> operator*(T s, const MatrixDynamic<T>& a);
template <typename T>
MatrixDynamic<T> operator+(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b);

// Inverse of a square matrix; for a matrix with more rows than columns the left pseudo-inverse
// inv(At A) At.
template <typename T>
MatrixDynamic<T> Invert(const MatrixDynamic<T>& a);
// inv(B A) B for a non-square A and a B of the transposed size; otherwise Invert(a).
template <typename T>
MatrixDynamic<T> Invert(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b);
template <typename T>
MatrixDynamic<T> Invert3by3(const MatrixDynamic<T>& a);
// Gauss-Jordan elimination with partial pivoting.
template <typename T>
MatrixDynamic<T> InvertNbyN(const MatrixDynamic<T>& a);

extern template MatrixDynamic<double> operator*(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
extern template std::vector<double> operator*(const MatrixDynamic<double>&, const std::vector<double>&);
extern template Detail::PointT<double> operator*(const MatrixDynamic<double>&, const Detail::PointT<double>&);
extern template MatrixDynamic<double> operator*(double, const MatrixDynamic<double>&);
extern template MatrixDynamic<double> operator+(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
extern template MatrixDynamic<double> Invert(const MatrixDynamic<double>&);
extern template MatrixDynamic<double> Invert(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
extern template MatrixDynamic<double> Invert3by3(const MatrixDynamic<double>&);
extern template MatrixDynamic<double> InvertNbyN(const MatrixDynamic<double>&);

}  // namespace Nemro
