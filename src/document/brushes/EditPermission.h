// Whether a brush may edit the document's current target: the checks in their fixed order,
// each refusal with its text key (translated in the context "Brushes") and its English text.
#pragma once

#include "datastorage/pixels/Channels.h"

namespace Nemro::Document::Tool {

// The facts about the document that the check reads.
struct EditTargetState {
    bool viewHasImage = true;  // the master viewport shows an image with pixels
    DataStorage::ChannelSet working;
    bool selectionExists = false;
    bool selectionHasRaster = false;
    bool selectionLocked = false;
    int activeLayerCount = 0;
    unsigned activeLayerId = 0;
    int locks = 0;          // the layer's lock flags combined with its groups'
    int layerKind = 1;      // 0 group, 1 raster, 3 text, 4 adjustment, 5 shapes, 6 artistic
    bool layerVisible = true;  // the layer and all its groups
    int capabilities = 11;
    DataStorage::ChannelSet blendChannels;  // the layer's blend-channel flags
};

// What a brush family asks of its target.
struct BrushFamilyFlags {
    bool colorChannels = false;  // needs every colour channel, cannot edit a selection
    bool eraser = false;         // changes transparency, cannot edit a selection
    int requiredKind = 1;        // 1 raster, 6 artistic
};

struct EditPermission {
    bool enabled = false;
    // The refusal's untranslated key; null for an accepted target and for a refusal without a
    // message.
    const char* key = nullptr;
};

EditPermission CheckEditPermission(const EditTargetState& state, const BrushFamilyFlags& family);
// The English text of a refusal key (the key itself for an unknown one).
const char* EditRefusalEnglish(const char* key);

}  // namespace Nemro::Document::Tool
