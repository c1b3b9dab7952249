#pragma once

// The main window's two walks over a document's layer tree, and the record of one tab of its
// tab widget.
//
// CollectLayers gathers the raster and the artistic layers (switching between the raster and
// the artistic tool set selects or creates a layer of the matching kind); EnumerateLayers
// counts the layers (writing the result back warns when several layers will be merged). Both
// walk with the stop flag clear, groups visited on entering and children front to back, so
// the lists follow the tree's front-to-back order, a group's children standing where the group
// stands.

#include <QString>

#include <vector>

#include "document/layers/LayerGroup.h"

class QWidget;

class CollectLayers : public Nemro::Document::LayerVisitor {
public:
    CollectLayers();

    void VisitRasterLayer(const Nemro::Document::RasterLayer* layer) override;
    void VisitArtisticLayer(const Nemro::Document::ArtisticLayer* layer) override;

    // In visiting order; the lists do not own the layers.
    std::vector<const Nemro::Document::ArtisticLayer*> artisticLayers;
    std::vector<const Nemro::Document::RasterLayer*> rasterLayers;
};

class EnumerateLayers : public Nemro::Document::LayerVisitor {
public:
    EnumerateLayers();

    // Groups are not counted.
    void VisitLayerGroup(const Nemro::Document::LayerGroup* group) override;
    void VisitRasterLayer(const Nemro::Document::RasterLayer* layer) override;
    // Every other kind (adjustment, artistic, shapes, text and any further kind) ends here.
    void VisitLayer(const Nemro::Document::Layer* layer) override;

    // All layers that are not groups, and of these the ones that are not raster layers.
    int layerCount = 0;
    int nonRasterCount = 0;
};

// One tab of the main window's tab widget, as its order is stored in the settings.
struct s_item {
    int position = 0;
    QWidget* page = nullptr;
    QString title;

    // True when a's position is smaller than b's: sorting with it puts the tabs in ascending
    // order of position (equal positions keep no defined order).
    static bool greater(const s_item& a, const s_item& b);
};
