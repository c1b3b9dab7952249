/*
 * Numbers the anchors of vector paths and uses that numbering to measure a selection, move
 * selected points and lay out the anchor squares. A selection maps a path index to a set of
 * element indices, so an id stays meaningful as long as the element layout does. The overlay model
 * holds its own copy of the shapes, a transform and a selection. A changed input ends in
 * UpdateDecorations, which renews the handles and, unless told handlesOnly, the outline, and then
 * calls OverlaysChanged. Dragging maps coordinates from a separate source into the model's copy.
 */
#include "document/layers/ShapeHandles.h"

#include <cmath>

namespace Nemro::Document {

using Detail::PointT;
using Detail::RectT;

std::vector<int> ElementPointsIds(const Shape_Elements* path)
{
    std::vector<int> ids;
    if (!path) return ids;
    const auto& e = path->Elements();
    // Kind 0 is a move-to, 1 a line-to and 2 the first control point of a cubic, followed by two
    // elements of kind 3: the second control point and the end. Kinds 0, 2, 3, 3, 1 thus give the
    // ids 0, 3, 4. For a cubic, i + 2 is not compared with the size, so callers must check ids of
    // a path that may end inside one.
    for (int i = 0; i < int(e.size()); ++i) {
        if (e[size_t(i)].kind == 0 || e[size_t(i)].kind == 1) ids.push_back(i);
        else if (e[size_t(i)].kind == 2) ids.push_back(i + 2);
    }
    return ids;
}

namespace {

void widen(RectT<double>& box, double x, double y)
{
    box.left = std::min(box.left, x);
    box.top = std::min(box.top, y);
    box.right = std::max(box.right, x);
    box.bottom = std::max(box.bottom, y);
}

// A box whose first widening sets it (so points outside the shapes' own bounds count too).
struct Box {
    RectT<double> r;
    bool set = false;
};

void widen(Box& box, double x, double y)
{
    // Widening the initial zero box would pull the origin into the result, so the first point
    // replaces it.
    if (!box.set) {
        box.r = RectT<double>(x, y, x, y);
        box.set = true;
        return;
    }
    widen(box.r, x, y);
}

// The bounds of the segment that starts at point i.
void widenBySegment(Box& box, const std::vector<Shape_Elements::Element>& e, int i)
{
    const int n = int(e.size());
    if (i < 0 || i >= n) return;
    const auto& p = e[size_t(i)];
    // No segment starts here: the point is the last one or the next element lies inside a cubic.
    // The point alone counts.
    if (i == n - 1 || e[size_t(i + 1)].kind == 3) {
        widen(box, p.x, p.y);
        return;
    }
    if (e[size_t(i + 1)].kind == 2 && i + 3 < n) {
        // The curve is measured from coordinates rounded to single precision, so its box can miss
        // the start by a rounding step. The start is therefore added once more in full precision.
        auto f = [](double v) { return double(float(v)); };
        const QRectF r = qt_painterpath_bezier_extrema(
            QBezier::fromPoints(QPointF(f(p.x), f(p.y)), QPointF(f(e[size_t(i + 1)].x), f(e[size_t(i + 1)].y)),
                                QPointF(f(e[size_t(i + 2)].x), f(e[size_t(i + 2)].y)),
                                QPointF(f(e[size_t(i + 3)].x), f(e[size_t(i + 3)].y))));
        widen(box, r.left(), r.top());
        widen(box, r.right(), r.bottom());
        widen(box, p.x, p.y);
        return;
    }
    widen(box, p.x, p.y);
    widen(box, e[size_t(i + 1)].x, e[size_t(i + 1)].y);
}

}  // namespace

RectT<double> SlectionBoundsBox(const ShapeSelection* selection, const Shapes* shapes, bool points, BufferMgr& buffers)
{
    if (!selection || selection->empty() || !shapes) return RectT<double>();
    const auto& paths = shapes->Paths();
    RectT<double> box;
    if (!points) {
        bool any = false;
        for (const auto& [index, ids] : *selection) {
            if (index < 0 || index >= int(paths.size()) || !paths[size_t(index)]) continue;
            const RectT<double> b = paths[size_t(index)]->BoundsBox();
            // Both extents must be zero for a skip. A horizontal line from (0, 5) to (10, 5) still
            // widens the box of other selected paths, though alone it ends as the empty box below.
            if (b.right <= b.left && b.bottom <= b.top) continue;  // no extent at all
            if (!any) box = b;
            else {
                widen(box, b.left, b.top);
                widen(box, b.right, b.bottom);
            }
            any = true;
        }
        if (!any) return RectT<double>();
    } else {
        (void)buffers;
        Box points;
        for (const auto& [index, ids] : *selection) {
            if (index < 0 || index >= int(paths.size()) || !paths[size_t(index)]) continue;
            const Shape_Elements& path = *paths[size_t(index)];
            const std::vector<int> anchors = ElementPointsIds(&path);
            for (size_t k = 0; k < anchors.size(); ++k) {
                // A segment is found through the anchor it starts from, so the one arriving at a
                // selected anchor is caught by looking one ahead. With anchors 0, 3, 4 and just 4
                // selected, anchor 3 contributes the segment from 3 to 4.
                const bool next = k + 1 < anchors.size() && ids.count(anchors[k + 1]);
                if (ids.count(anchors[k]) || next) widenBySegment(points, path.Elements(), anchors[k]);
            }
        }
        if (!points.set) return RectT<double>();
        box = points.r;
    }
    if (std::fabs(box.right - box.left) <= 1e-6 || std::fabs(box.bottom - box.top) <= 1e-6) return RectT<double>();
    return box;
}

void UpdateShapeLayerOffset(ShapesLayer::sDataHolder* holder, Layer* layer, const sDocXForm& xf, BufferMgr& buffers)
{
    if (!holder || !layer || !holder->shapes) return;
    const int e = holder->ExtraBounds();
    const RectT<int> B = holder->shapes->BoundsBox(buffers);
    // With a margin of 2 and a box starting at (10, 20) the paths move by (-8, -18), so the box
    // starts at (2, 2). An identity xf then gives the offset (8, 18), and the shapes stay in
    // place: 2 + 8 = 10 and 2 + 18 = 20.
    if (B.left != e || B.top != e)
        holder->shapes.exclusiveData()->ApplyTransform(tAffineTransform<double>::translation(e - B.left, e - B.top));
    double minX = 0, minY = 0;
    bool first = true;
    for (const PointT<double> c : {PointT<double>(B.left - e, B.top - e), PointT<double>(B.right + e, B.top - e),
                                   PointT<double>(B.right + e, B.bottom + e), PointT<double>(B.left - e, B.bottom + e)}) {
        // B still holds the box from before the move, so xf receives the coordinates the paths had
        // then. All four corners are mapped because a rotation or mirroring can make a different
        // one leftmost or topmost.
        const PointT<double> q = xf.forward.map(c);
        if (first || q.x < minX) minX = q.x;
        if (first || q.y < minY) minY = q.y;
        first = false;
    }
    // Converting a non-finite or too large double to int is undefined, so the layer keeps its
    // offset in that case.
    if (!std::isfinite(minX) || !std::isfinite(minY) || std::fabs(minX) > double(1 << 30) || std::fabs(minY) > double(1 << 30))
        return;
    // Halves go away from zero on either side: 2.5 becomes 3 and -2.5 becomes -3.
    auto roundAway = [](double v) { return int(v < 0 ? v - 0.5 : v + 0.5); };
    const PointT<int> offset(roundAway(minX), roundAway(minY));
    if (offset != layer->Offset()) layer->SetOffset(offset);
}

// ---- overlays --------------------------------------------------------------------------------

void ShapesOverlayModel::UpdateShapes(const Shapes* shapes)
{
    m_shapes = shapes ? SharedPtr<Shapes>(new Shapes(*shapes)) : SharedPtr<Shapes>();
    UpdateDecorations(false);
}

void ShapesOverlayModel::UpdateTransform(const tAffineTransform<double>& transform)
{
    m_transform = transform;
    // The transform is applied to the handles alone; the outline stays in shape coordinates and
    // need not be flattened again.
    UpdateDecorations(true);
}

void ShapesOverlayModel::UpdateSelection(const ShapeSelection& selection)
{
    m_selection = selection;
    UpdateDecorations(true);
}

void ShapesOverlayModel::SetHandlesScale(double scale)
{
    if (scale == m_handleScale) return;
    m_handleScale = scale;
    UpdateDecorations(true);
}

void ShapesOverlayModel::SetHandlesVisible(bool visible)
{
    m_handlesVisible = visible;
    UpdateDecorations(true);
}

// Coordinates are read from source and written to the model's copy, so a drag can call this
// repeatedly with its total matrix: each result replaces the last instead of adding to it.
void ShapesOverlayModel::TransformShapes(const Shapes* source, const tAffineTransform<double>& m)
{
    if (!m_shapes || !source) return;
    Shapes* mine = m_shapes.exclusiveData();
    for (const auto& [index, ids] : m_selection) {
        if (index < 0 || index >= int(source->Paths().size()) || index >= int(mine->Paths().size())) continue;
        const Shape_Elements& from = *source->Paths()[size_t(index)];
        Shape_Elements* to = mine->rwPaths()[size_t(index)].exclusiveData();
        auto& dst = to->rwElements();
        const auto& src = from.Elements();
        for (size_t i = 0; i < src.size() && i < dst.size(); ++i) {
            dst[i].x = m.m11 * src[i].x + m.m21 * src[i].y + m.m31;
            dst[i].y = m.m12 * src[i].x + m.m22 * src[i].y + m.m32;
        }
        // Takes a new stamp once the coordinates are written, so neither the bounds nor a path
        // cached under the old stamp is used for the new points.
        to->SetDirtyBoundsBox(true);
    }
    UpdateDecorations(false);
}

void ShapesOverlayModel::TransformPoints(const Shapes* source, const tAffineTransform<double>& m)
{
    if (!m_shapes || !source) return;
    Shapes* mine = m_shapes.exclusiveData();
    for (const auto& [index, ids] : m_selection) {
        if (ids.empty() || index < 0 || index >= int(source->Paths().size()) || index >= int(mine->Paths().size())) continue;
        const auto& src = source->Paths()[size_t(index)]->Elements();
        Shape_Elements* to = mine->rwPaths()[size_t(index)].exclusiveData();
        auto& dst = to->rwElements();
        const int n = int(std::min(src.size(), dst.size()));
        auto move = [&](int i) {
            if (i < 0 || i >= n) return;
            dst[size_t(i)].x = m.m11 * src[size_t(i)].x + m.m21 * src[size_t(i)].y + m.m31;
            dst[size_t(i)].y = m.m12 * src[size_t(i)].x + m.m22 * src[size_t(i)].y + m.m32;
        };
        // Each element moves with the anchor that owns it. For kinds 0, 2, 3, 3 the owners are 0,
        // 0, 3, 3: selecting anchor 0 moves elements 0 and 1, selecting anchor 3 moves 2 and 3.
        // Elements with an unselected owner keep what the copy holds.
        for (int i = 0; i < n; ++i) {
            const int kind = src[size_t(i)].kind;
            int owner = -1;
            if (kind == 0 || kind == 1) owner = i;
            else if (kind == 2) owner = i - 1;  // first control point belongs to the anchor before it
            else if (kind == 3 && i > 0 && src[size_t(i - 1)].kind == 2) owner = i + 1;  // second control point: the anchor after
            else if (kind == 3) owner = i;  // the end point of a cubic is an anchor
            if (owner >= 0 && ids.count(owner)) move(i);
        }
        to->SetDirtyBoundsBox(true);
    }
    UpdateDecorations(false);
}

void ShapesOverlayModel::UpdateDecorations(bool handlesOnly)
{
    // The outline and handle lists keep their last content here, so readers must check the two
    // visibility flags first.
    if (!m_shapes) {
        m_outlineVisible = false;
        m_handlesShown = false;
        OverlaysChanged(handlesOnly);
        return;
    }
    if (!handlesOnly) {
        // Counts the subpaths with at least one line or cubic. Get can return fewer, for instance
        // when the only cubic of a subpath has an end point that is not finite; the resize below
        // then fills up with empty polylines.
        int count = 0;
        for (const auto& p : m_shapes->Paths()) {
            if (!p) continue;
            bool segment = false;
            for (const auto& e : p->Elements()) {
                if (e.kind == 0) {
                    if (segment) ++count;
                    segment = false;
                } else if (e.kind == 1 || e.kind == 2) {
                    segment = true;
                }
            }
            if (segment) ++count;
        }
        std::vector<std::vector<PointT<double>>> lines;
        for (const auto& p : m_shapes->Paths()) {
            if (!p) continue;
            std::vector<std::vector<PointT<double>>> part;
            p->Get(part);
            for (auto& l : part) lines.push_back(std::move(l));
        }
        if (count != m_outlineCount) {
            ++m_outlineRebuilds;
            m_outlineCount = count;
        }
        lines.resize(size_t(m_outlineCount));  // items beyond those filled are emptied
        m_outline = std::move(lines);
    }

    std::vector<Handle> handles;
    if (m_handlesVisible) {
        // At size 7 and scale 1, an anchor mapped to (10, 10) gets an outer box from 6.5 to 12.5
        // and an inner one from 7.5 to 11.5. The size is applied after the transform, so zooming
        // through m_transform does not change it.
        const double s = m_handleSize * m_handleScale, half = s / 2;
        for (const auto& [index, ids] : m_selection) {
            if (index < 0 || index >= int(m_shapes->Paths().size()) || !m_shapes->Paths()[size_t(index)]) continue;
            const Shape_Elements& path = *m_shapes->Paths()[size_t(index)];
            for (int id : ElementPointsIds(&path)) {
                // Guards against the id past the end that a cubic cut short produces.
                if (id >= int(path.Elements().size())) continue;
                const auto& e = path.Elements()[size_t(id)];
                const PointT<double> q = m_transform.map(PointT<double>(e.x, e.y));
                Handle h;
                h.outer = RectT<double>(q.x - half, q.y - half, q.x - half + s - 1, q.y - half + s - 1);
                h.inner = RectT<double>(h.outer.left + 1, h.outer.top + 1, h.outer.right - 1, h.outer.bottom - 1);
                const bool selected = ids.count(id) > 0;
                h.fill = selected ? QColor(Qt::black) : QColor(Qt::white);
                h.frame = selected ? QColor(Qt::white) : QColor(Qt::black);
                handles.push_back(h);
            }
        }
    }
    // The counter follows the number of handles, while their content is replaced on every pass.
    if (int(handles.size()) != m_handleCount) {
        ++m_handleRebuilds;
        m_handleCount = int(handles.size());
    }
    m_handles = std::move(handles);
    m_outlineVisible = true;
    m_handlesShown = m_handlesVisible;
    OverlaysChanged(handlesOnly);
}

}  // namespace Nemro::Document
