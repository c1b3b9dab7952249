// Text layers from the type tool data of PSD records.
#include "document/fileformat/psd/PsdFileStruct.h"

namespace Nemro::Document::FileFormat {

bool PsdFileStruct::GetTextLayer(DocumentData&, const PSDLayerStruct&, ActiveLayers&, unsigned) { return false; }

}  // namespace Nemro::Document::FileFormat
