/*
 * Points the panel factories of two layer kinds at functions that build their property widgets on
 * request.
 */
#include "document/LayerPropertyPanels.h"

#include "document/ArtisticLayerUI.h"
#include "document/ShapesLayerUI.h"

namespace Nemro::Document {

namespace {

QWidget* makeArtisticPanel(const ArtisticLayer* layer)
{
    return new ArtisticLayerUI(layer, nullptr);
}

// The widget has no parent, so whoever asks for it owns it.
QWidget* makeShapesPanel(const ShapesLayer* layer)
{
    return new ShapesLayerUI(layer);
}

}  // namespace

void RegisterLayerPropertyPanels()
{
    ArtisticLayer::PropertyUIFactory = &makeArtisticPanel;
    ShapesLayer::PropertyUIFactory = &makeShapesPanel;
}

}  // namespace Nemro::Document
