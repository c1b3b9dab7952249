// The outlines and anchor handles of the shapes being edited, shown on a GPU viewport as two
// overlays: the outline of every flattened subpath (contrast effect) and a square on every
// anchor of the selected paths (selected anchors inverted). The overlays are rebuilt only when
// the number of polylines or handles changes; otherwise their items are updated in place.
#pragma once

#include "document/layers/ShapeHandles.h"
#include "gpu/Decoration.h"

namespace Nemro::GPU {
class FastViewport;
}

namespace Nemro::Document {

class ShapesDecorationHolder : public ShapesOverlayModel {
public:
    ShapesDecorationHolder();
    // Disconnects from a viewport still connected, then destroys both overlays.
    ~ShapesDecorationHolder() override;
    ShapesDecorationHolder(const ShapesDecorationHolder&) = delete;
    ShapesDecorationHolder& operator=(const ShapesDecorationHolder&) = delete;

    // Connects both overlays after the viewport's decorations and redraws everything.
    void Connect(GPU::FastViewport* viewport);
    // Disconnects both overlays; nothing when not connected.
    void Disconnect();

    GPU::FastViewport* Viewport() const { return m_viewport; }
    const GPU::Decoration& OutlineDecoration() const { return m_outlineDeco; }
    const GPU::Decoration& HandlesDecoration() const { return m_handlesDeco; }
    GPU::Decoration& OutlineDecoration() { return m_outlineDeco; }
    GPU::Decoration& HandlesDecoration() { return m_handlesDeco; }
    // How often each overlay was constructed anew.
    int OutlineConstructions() const { return m_outlineConstructions; }
    int HandleConstructions() const { return m_handleConstructions; }

    // Draw effects and priority of the overlays.
    static constexpr int OutlineEffect = 9;  // contrast with what lies below
    static constexpr int HandlesEffect = 2;  // plain overlay
    static constexpr int Priority = 4;

protected:
    void OverlaysChanged(bool handlesOnly) override;

private:
    void showOutline();
    void showHandles();
    void reconnect(GPU::Decoration& deco);

    GPU::FastViewport* m_viewport = nullptr;
    GPU::Decoration m_outlineDeco;
    GPU::Decoration m_handlesDeco;
    int m_outlineItems = -1;  // polylines the outline overlay was built with; -1 never built
    int m_handleItems = -1;   // handles the handle overlay was built with
    int m_outlineConstructions = 0;
    int m_handleConstructions = 0;
};

}  // namespace Nemro::Document
