/*
 * Keeps two viewport overlays in step with the shape data the base model supplies. A change notice
 * refreshes the outline unless only the handles changed, then the handles, then the visibility of
 * both. Each overlay is either updated in place, item by item, or taken off the viewport, built
 * anew and connected again; the item count remembered from the last build decides which. With no
 * viewport set, the overlays are still built and wait for Connect.
 */
#include "document/ShapesDecorationHolder.h"

#include "gpu/FastViewport.h"

namespace Nemro::Document {

ShapesDecorationHolder::ShapesDecorationHolder()
{
    m_outlineDeco.SetVisible(false);
    m_handlesDeco.SetVisible(false);
}

ShapesDecorationHolder::~ShapesDecorationHolder()
{
    // The viewport was given pointers to the two member overlays, so they must leave it before
    // they are destroyed.
    Disconnect();
}

void ShapesDecorationHolder::Connect(GPU::FastViewport* viewport)
{
    // The same viewport again only needs a redraw; the overlays are not connected a second time.
    if (viewport == m_viewport) {
        UpdateDecorations(false);
        return;
    }
    Disconnect();
    m_viewport = viewport;
    if (m_viewport) {
        m_viewport->Connect(&m_outlineDeco, GPU::InsertAbove, nullptr);
        m_viewport->Connect(&m_handlesDeco, GPU::InsertAbove, nullptr);
    }
    UpdateDecorations(false);
}

void ShapesDecorationHolder::Disconnect()
{
    if (!m_viewport) return;
    m_viewport->Disconnect(&m_outlineDeco);
    m_viewport->Disconnect(&m_handlesDeco);
    m_viewport = nullptr;
}

void ShapesDecorationHolder::reconnect(GPU::Decoration& deco)
{
    if (m_viewport) m_viewport->Connect(&deco, GPU::InsertAbove, nullptr);
}

void ShapesDecorationHolder::OverlaysChanged(bool handlesOnly)
{
    // Without shapes there is nothing to draw from, so the old items stay as they are and are only
    // hidden.
    if (!ShapesCopy()) {
        m_outlineDeco.SetVisible(false);
        m_handlesDeco.SetVisible(false);
        return;
    }
    if (!handlesOnly) showOutline();
    // The outline follows the transform; its points stay in shape coordinates.
    if (!(m_outlineDeco.Transform() == Transform())) m_outlineDeco.SetTransform(Transform());
    showHandles();
    m_outlineDeco.SetVisible(OutlineVisible());
    m_handlesDeco.SetVisible(HandlesShown());
}

void ShapesDecorationHolder::showOutline()
{
    const auto& lines = Outline();
    // The count starts at -1, so even an empty outline is constructed once; after that 0 equals 0
    // and the update loop has nothing to do. A polyline may change its number of points without a
    // rebuild.
    if (int(lines.size()) == m_outlineItems) {
        m_outlineDeco.BeginUpdate();
        for (size_t i = 0; i < lines.size(); ++i)
            m_outlineDeco.UpdatePolyline(int(i) + 1, lines[i].data(), lines[i].size());
        m_outlineDeco.EndUpdate();
        return;
    }
    if (m_viewport) m_viewport->Disconnect(&m_outlineDeco);
    m_outlineDeco.BeginConstruct(OutlineEffect, 1.0f, OutlineVisible(), Priority);
    for (size_t i = 0; i < lines.size(); ++i)
        m_outlineDeco.DrawPolyline(lines[i].data(), lines[i].size(), true, int(i) + 1);
    m_outlineDeco.EndConstruct();
    m_outlineDeco.SetTransform(Transform());
    reconnect(m_outlineDeco);
    m_outlineItems = int(lines.size());
    ++m_outlineConstructions;
}

void ShapesDecorationHolder::showHandles()
{
    const auto& handles = Handles();
    if (int(handles.size()) == m_handleItems) {
        m_handlesDeco.BeginUpdate();
        for (size_t k = 0; k < handles.size(); ++k) {
            const Handle& h = handles[k];
            // Each handle owns two ids, the inner square first: index 3 gets 7 and 8. The build
            // loop below must number them the same way.
            const int id = 2 * int(k) + 1;
            m_handlesDeco.UpdateArea(id, h.inner.left, h.inner.top, h.inner.right, h.inner.bottom, true);
            m_handlesDeco.UpdateLineColor(id, h.fill);
            m_handlesDeco.UpdateArea(id + 1, h.outer.left, h.outer.top, h.outer.right, h.outer.bottom, false);
            m_handlesDeco.UpdateLineColor(id + 1, h.frame);
        }
        m_handlesDeco.EndUpdate();
        return;
    }
    if (m_viewport) m_viewport->Disconnect(&m_handlesDeco);
    m_handlesDeco.BeginConstruct(HandlesEffect, 1.0f, HandlesShown(), Priority);
    for (size_t k = 0; k < handles.size(); ++k) {
        const Handle& h = handles[k];
        const int id = 2 * int(k) + 1;
        m_handlesDeco.SetLineColor(h.fill);
        m_handlesDeco.DrawArea(h.inner.left, h.inner.top, h.inner.right, h.inner.bottom, true, true, id);
        m_handlesDeco.SetLineColor(h.frame);
        m_handlesDeco.DrawArea(h.outer.left, h.outer.top, h.outer.right, h.outer.bottom, false, true, id + 1);
    }
    m_handlesDeco.EndConstruct();
    reconnect(m_handlesDeco);
    m_handleItems = int(handles.size());
    ++m_handleConstructions;
}

}  // namespace Nemro::Document
