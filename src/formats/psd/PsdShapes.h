// What PSD records carry for shapes layers: the fill, gradient and stroke descriptors turned
// into the fill and pen parameters of a shapes data holder, and the subpaths of a vector mask
// turned into its paths.
#pragma once

#include <vector>

#include "datastorage/pixels/ColorExchange.h"
#include "formats/base/DataNode.h"
#include "formats/psd/PsdLayerStruct.h"
#include "document/layers/ShapesLayer.h"

namespace Nemro::Document::FileFormat {

// One knot of a vector mask subpath: the control point before, the anchor and the control
// point after, first as fractions of the document size, then in pixels.
struct BezierKnot {
    Detail::PointT<double> preceding;
    Detail::PointT<double> anchor;
    Detail::PointT<double> leaving;
};

struct ShapeKnots {
    std::vector<BezierKnot> knots;
    int createMode = 0;
    bool closed = false;
};

// The colour of a colour-valued key (the container that holds the colour's class container).
DataStorage::ColorExchange GetColor(PContainerNode container);
void GetSolidColor(ShapesLayer::sDataHolder& holder, PContainerNode solidColorData);
void GetGradient(ShapesLayer::sDataHolder& holder, PContainerNode gradientData);
void GetVectorStrokeData(ShapesLayer::sDataHolder& holder, PSDLayerStruct& record);

// One subpath as a path in pixels of a document of the given size; null without knots.
SharedPtr<Shape_Elements> CreateShape(ShapeKnots& knots, uint32_t documentWidth, uint32_t documentHeight);
// The subpaths into the holder's shapes, moved so that their box starts at (0, 0); `offset`
// becomes the box's corner when any path was made.
void BuildVectorShapes(ShapesLayer::sDataHolder& holder, std::vector<ShapeKnots>& paths, uint32_t documentWidth,
                       uint32_t documentHeight, Detail::PointT<int>& offset);

}  // namespace Nemro::Document::FileFormat
