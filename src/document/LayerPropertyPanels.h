// Installs the property panels of the layer kinds whose panels live in this library, so that
// the layers' MakePropertyUI answers with them. The program calls it once at start.
#pragma once

namespace Nemro::Document {

void RegisterLayerPropertyPanels();

}  // namespace Nemro::Document
