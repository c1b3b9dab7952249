// Editing aids for the vector shapes of a shapes layer: the anchor numbering of a path, the
// bounds of a selection of paths or points, the re-normalisation of a layer after its shapes
// moved, and the overlay content of the outlines and anchor handles (built here as geometry;
// ShapesDecorationHolder of the document library shows it on a GPU viewport).
#pragma once

#include <map>
#include <set>
#include <vector>

#include <QColor>

#include "document/layers/ShapesLayer.h"

namespace Nemro::Document {

using ShapeSelection = std::map<int, std::set<int>>;

// The on-curve points of a path in element order: move-to and line-to elements, and the end of
// every cubic.
std::vector<int> ElementPointsIds(const Shape_Elements* path);

// The box of the selected paths (paths mode) or of every segment touching a selected anchor
// (points mode); (0, 0, 0, 0) when empty or of no width or height.
Detail::RectT<double> SlectionBoundsBox(const ShapeSelection* selection, const Shapes* shapes, bool points,
                                        BufferMgr& buffers);

// Moves the paths so that their box starts at the stroke margin and sets the layer offset to
// where `xf` maps the padded box.
void UpdateShapeLayerOffset(ShapesLayer::sDataHolder* holder, Layer* layer, const sDocXForm& xf, BufferMgr& buffers);

// The overlay content of the shapes being edited: one polyline per flattened subpath and two
// squares per anchor of the selected paths, rebuilt only when their number changes.
class ShapesOverlayModel {
public:
    struct Handle {
        Detail::RectT<double> outer;  // drawn as a frame
        Detail::RectT<double> inner;  // drawn filled
        QColor frame;
        QColor fill;
    };

    ShapesOverlayModel() = default;
    virtual ~ShapesOverlayModel() = default;

    void UpdateShapes(const Shapes* shapes);
    void UpdateTransform(const tAffineTransform<double>& transform);
    void UpdateSelection(const ShapeSelection& selection);
    void SetHandlesScale(double scale);
    void SetHandlesVisible(bool visible);
    // The selected paths of `source` mapped by `m` into the holder's own copy.
    void TransformShapes(const Shapes* source, const tAffineTransform<double>& m);
    // Only the selected anchors with their neighbouring control points.
    void TransformPoints(const Shapes* source, const tAffineTransform<double>& m);
    void UpdateDecorations(bool handlesOnly);

    // What the overlays show.
    const std::vector<std::vector<Detail::PointT<double>>>& Outline() const { return m_outline; }
    const std::vector<Handle>& Handles() const { return m_handles; }
    bool OutlineVisible() const { return m_outlineVisible; }
    bool HandlesShown() const { return m_handlesShown; }
    // How often each overlay was built anew (rather than updated in place).
    int OutlineRebuilds() const { return m_outlineRebuilds; }
    int HandleRebuilds() const { return m_handleRebuilds; }
    const Shapes* ShapesCopy() const { return m_shapes.data(); }
    const tAffineTransform<double>& Transform() const { return m_transform; }
    const ShapeSelection& Selection() const { return m_selection; }
    bool HandlesVisible() const { return m_handlesVisible; }
    double HandlesScale() const { return m_handleScale; }

protected:
    // Called at the end of every UpdateDecorations with its argument, once the content above
    // is current.
    virtual void OverlaysChanged(bool handlesOnly) { (void)handlesOnly; }

private:
    tAffineTransform<double> m_transform;
    ShapeSelection m_selection;
    SharedPtr<Shapes> m_shapes;
    bool m_handlesVisible = true;
    int m_outlineCount = 0;
    int m_handleCount = 0;
    double m_handleSize = 7.0;
    double m_handleScale = 1.0;

    std::vector<std::vector<Detail::PointT<double>>> m_outline;
    std::vector<Handle> m_handles;
    bool m_outlineVisible = false;
    bool m_handlesShown = false;
    int m_outlineRebuilds = 0;
    int m_handleRebuilds = 0;
};

}  // namespace Nemro::Document
