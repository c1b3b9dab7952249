// One free transform of a layer's contents, a mask or a selection: the transformed document
// rectangle, the pivot, scale, shear, rotation and the image position of the pivot, with the
// forward (contents to image) and inverse matrices derived from them.
#pragma once

#include <utility>

#include "datastorage/foundation/Geometry.h"

namespace Nemro::Document {

struct sDocXForm {
    Detail::RectT<int> contents{0, 0, -1, -1};
    Detail::PointT<double> pivot{0, 0};
    float angle = 0.f;  // degrees, from the x axis towards the y axis
    Detail::PointT<double> scale{1, 1};
    Detail::PointT<double> shear{0, 0};
    Detail::PointT<double> translation{0, 0};
    tAffineTransform<double> forward;
    tAffineTransform<double> inverse;

    sDocXForm() = default;

    void SetEmpty();
    // False when the contents have an area; otherwise true exactly when the right or bottom
    // edge is negative.
    bool IsEmpty() const;
    // False when the parameters describe a singular map (a scale or a shear that flattens the
    // contents) or hold values that are not finite; such a transform is refused by everything
    // that resamples through it.
    bool IsInvertible() const { return m_invertible; }
    // Compares the parameters with a tolerance; the matrices are not compared.
    bool operator==(const sDocXForm& o) const;
    bool operator!=(const sDocXForm& o) const { return !(*this == o); }

    void ContentsResize(const Detail::PointT<int>& position, const Detail::SizeT<int>& size);
    // Recomputes forward and inverse. A singular forward leaves the inverse the identity and
    // the transform not invertible; the result tells which.
    bool UpdateMatrices();
    void ChangePivot(const Detail::PointT<double>& pivot);
    Detail::PointT<double> PivotInImage() const;
    Detail::PointT<double> InImageOffsetLT() const;
    Detail::PointT<double> ContentsToImage(const Detail::PointT<double>& p) const;
    Detail::RectT<double> ContentsToImage(const Detail::RectT<double>& r) const;
    Detail::PointT<int> ImageToContents(const Detail::PointT<int>& p) const;
    std::pair<double, double> ShearToAngles() const;

    // The linear part (scale, shear, rotation) applied to a vector.
    Detail::PointT<double> MapLinear(const Detail::PointT<double>& v) const;

private:
    bool m_invertible = true;
};

// The general 3x3 inverse (adjugate over determinant); false, leaving `out` alone, when the
// determinant is 0 or the result is not finite.
bool InvertMatrix(const tAffineTransform<double>& m, tAffineTransform<double>& out);

}  // namespace Nemro::Document
