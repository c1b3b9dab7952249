/*
 * Walks the layer tree to find the layer under a point, to list a set of ids in tree order and to
 * find the largest id. The hit test shares state between its callbacks: the hit itself, the group
 * depth, and `stop`, which ends the walk or marks the current top-level group as given up. Points
 * arrive in image coordinates and are shifted by a layer's or mask's own offset before a pixel is
 * read. The end of a top-level group decides whether a hit inside it stands.
 */
#include "document/tools/move/MoveToolVisitors.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "document/layers/TextLayer.h"

namespace Nemro::Document::Tool {

namespace {

bool isLocked(const Layer* layer) { return (layer->Locks() & LayerLocks(LockPosition | LockAll)) != 0; }

// The 8-bit value of a channel at a pixel of its own coordinates (0 outside it).
uint8_t valueAt(const DataStorage::DataChannel& channel, int x, int y)
{
    if (x < 0 || y < 0 || x >= channel.width() || y >= channel.height()) return 0;
    uint8_t v[16] = {};
    // For a single pixel this uniformity check doubles as the read: the value lands in v in the
    // channel's own format.
    if (!channel.isMonotone(Detail::RectT<int>(x, y, x + 1, y + 1), v)) return 0;
    // Wider formats are brought to 0..255 so that one threshold serves them: 0x1A00 becomes 26, a
    // float 0.5 becomes 128.
    if (channel.type() == -2) return uint8_t(reinterpret_cast<const uint16_t*>(v)[0] >> 8);
    if (channel.type() == -3) {
        const float f = std::clamp(reinterpret_cast<const float*>(v)[0], 0.0f, 1.0f);
        return uint8_t(f * 255.0f + 0.5f);
    }
    return v[0];
}

}  // namespace

FnIsTouchLayer::FnIsTouchLayer(const Detail::PointT<int>& point, bool selectGroup)
    : m_point(point), m_selectGroup(selectGroup)
{
    groupsFirst = true;
    forward = true;
}

void FnIsTouchLayer::EnterLayerGroup(const LayerGroup* group)
{
    // The group with id 0 is not counted, so a top-level group has depth 1.
    if (group->Id() == 0) return;
    ++m_depth;
    if (!group->IsCommonVisible() || isLocked(group) || !MaskTest(group, m_point)) stop = true;
}

void FnIsTouchLayer::ExitLayerGroup(const LayerGroup* group)
{
    if (group->Id() == 0) return;
    --m_depth;
    // Leaving a nested group just lowers the depth; the result is settled when the depth is back
    // at 0.
    if (m_depth != 0) return;
    if (!found) {
        // Nothing was hit, so a stop raised inside this group ends with it and the walk can go on.
        stop = false;
    } else if (m_selectGroup) {
        // No stop since the hit confirms it and ends the walk. A stop means a later member failed
        // its test, so the hit is dropped and the search resumes after this group.
        if (!stop) {
            stop = true;
        } else {
            found = nullptr;
            stop = false;
        }
    }
}

void FnIsTouchLayer::VisitTextLayer(const TextLayer* layer) { visit(layer, true); }
void FnIsTouchLayer::VisitLayer(const Layer* layer) { visit(layer, false); }

void FnIsTouchLayer::visit(const Layer* layer, bool text)
{
    if (!found) {
        const bool touch =
            MaskTest(layer, m_point) &&
            (text ? IsTouch(static_cast<const TextLayer*>(layer), m_point) : IsTouch(layer, m_point));
        if (touch) {
            found = layer;
            if (!m_selectGroup) stop = true;
        }
    } else if (!layer->IsCommonVisible() || isLocked(layer)) {
        stop = true;
    }
}

bool FnIsTouchLayer::MaskTest(const Layer* layer, const Detail::PointT<int>& p)
{
    // A layer without a mask, or whose mask is switched off in its blend channels, is not hidden.
    if (!layer->HasMask() || !layer->BlendChannels().contains(DataStorage::Mask)) return true;
    const Detail::PointT<int> q(p.x - layer->MaskOffset().x, p.y - layer->MaskOffset().y);
    if (!layer->MaskOpacityBounds().contains(q)) return false;
    // Values up to 25 of 255 count as transparent: 25 misses, 26 hits.
    return valueAt(*layer->Mask(), q.x, q.y) > 25;
}

bool FnIsTouchLayer::IsTouch(const Layer* layer, const Detail::PointT<int>& p)
{
    const Detail::PointT<int> q(p.x - layer->Offset().x, p.y - layer->Offset().y);
    if (!layer->OpacityBounds().contains(q)) return false;
    if (!layer->IsCommonVisible() || isLocked(layer)) return false;
    const DataStorage::PixelPlane& plane = layer->RasterPlane();
    if (plane.width() < 1 || plane.height() < 1) return false;
    const DataStorage::DataChannel* alpha = plane.channelReadOnly(DataStorage::Alpha);
    // Without an alpha channel, a point inside the bounds counts as opaque.
    if (!alpha) return true;
    return valueAt(*alpha, q.x, q.y) > 25;
}

bool FnIsTouchLayer::IsTouch(const TextLayer* layer, const Detail::PointT<int>& p)
{
    // A text layer is hit on its characters (the layout's exact hit test in the text box), also
    // between the strokes of a glyph or on a space, where the rendered raster is empty.
    const Detail::PointT<int> q(p.x - layer->Offset().x, p.y - layer->Offset().y);
    if (!layer->OpacityBounds().contains(q)) return false;
    if (!layer->IsCommonVisible() || isLocked(layer)) return false;
    const TextLayer::HolderPtr& holder = layer->DataHolder();
    if (!holder || !holder->document) return false;
    const sDocXForm T = holder->GetXForm(Detail::PointT<int>(0, 0));
    const double eps = 9.999999974752427e-07;
    const bool identity = std::fabs(T.angle) < 1e-6 && std::fabs(T.scale.x - 1) < eps &&
                          std::fabs(T.scale.y - 1) < eps && std::fabs(T.shear.x) < eps && std::fabs(T.shear.y) < eps;
    // The layout works in contents coordinates; under an identity transform, within about 1e-6,
    // the shifted point already is one.
    const Detail::PointT<int> c = identity ? q : T.ImageToContents(q);
    const Detail::SizeT<int> size = holder->ContentSize();
    if (c.x < 0 || c.y < 0 || c.x >= size.width || c.y >= size.height) return false;
    QAbstractTextDocumentLayout* layout = holder->document->documentLayout();
    // ExactHit yields -1 when the point lies on no character, so empty space in the text box does
    // not count.
    return layout && layout->hitTest(QPointF(c.x, c.y), Qt::ExactHit) != -1;
}

void MakeSortedLayers::VisitLayer(const Layer* layer)
{
    if (layer->Id() == 0) return;
    const auto& ids = m_layers->layers;
    if (std::find(ids.begin(), ids.end(), layer->Id()) == ids.end()) return;
    m_out->push_back(layer->Id());
    // Once as many ids are out as were asked for, the walk can end. The count covers the whole
    // output vector, so it has to start empty.
    if (m_out->size() >= ids.size()) stop = true;
}

// The result stays 0 when nothing is visited.
void FnMaxLayerId::VisitLayer(const Layer* layer) { maxId = std::max(maxId, layer->Id()); }

}  // namespace Nemro::Document::Tool
