// The compositing routines of the layer combiner: a source plane laid over a destination plane
// in place, inside a region. For each selected colour channel the blend operation of the mode
// runs with the four-argument driver (result and backdrop colour = the destination's channel,
// backdrop alpha = the destination's Alpha read before any change, source colour = the
// source's channel at `sourceOffset`, source alpha = `sourceAlpha`); then, when `channels`
// holds Alpha, the destination's Alpha becomes the union b + s k - b s k.
//
// Arguments: the destination (must have an Alpha channel), the region (destination
// coordinates), the source, the source's offset against the destination, the channels to
// composite (colour ids; Alpha for the union), the source alpha (placed at `sourceOffset` when
// `alphaAtSourceOffset`, else at 0, 0) and the opacity 0..1.
//
// Over a CMYK destination (its colour channels some of C, M, Y, K and nothing else) the
// darkening and lightening modes swap (Multiply runs the screen operation, Color Burn the
// colour dodge one, ...) and Linear Dodge, Difference, Exclusion, Subtract and Divide run with
// the operation's inverted flag. A mode whose blend family is not part of the program is
// refused: a critical message, and the destination stays as it was. So do sample types for
// which no operation exists.
#pragma once

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"

namespace Nemro::Document {

using CombinerFunction = void (*)(DataStorage::PixelPlane& destination, const Nemro::Detail::tRegion<int>& region,
                                  const DataStorage::PixelPlane& source,
                                  const Nemro::Detail::PointT<int>& sourceOffset,
                                  const DataStorage::ChannelSet& channels, const DataStorage::DataChannel* sourceAlpha,
                                  bool alphaAtSourceOffset, float opacity);

#define NEMRO_COMBINER_FUNCTION(name)                                                                                 \
    void name(DataStorage::PixelPlane& destination, const Nemro::Detail::tRegion<int>& region,                        \
              const DataStorage::PixelPlane& source, const Nemro::Detail::PointT<int>& sourceOffset,                  \
              const DataStorage::ChannelSet& channels, const DataStorage::DataChannel* sourceAlpha,                   \
              bool alphaAtSourceOffset, float opacity)

NEMRO_COMBINER_FUNCTION(CombineNormal);
// The masked copy: the source colour wherever the source alpha is not 0, then the alpha union
// at opacity 1 (the opacity is not used; the caller turns the source alpha into the dissolve
// pattern first).
NEMRO_COMBINER_FUNCTION(CombineDissolve);
NEMRO_COMBINER_FUNCTION(CombineDarken);
NEMRO_COMBINER_FUNCTION(CombineMultiply);
NEMRO_COMBINER_FUNCTION(CombineColorBurn);
NEMRO_COMBINER_FUNCTION(CombineLighten);
NEMRO_COMBINER_FUNCTION(CombineScreen);
NEMRO_COMBINER_FUNCTION(CombineColorDodge);
NEMRO_COMBINER_FUNCTION(CombineLinearDodge);
NEMRO_COMBINER_FUNCTION(CombineOverlay);
NEMRO_COMBINER_FUNCTION(CombineSoftLight);
NEMRO_COMBINER_FUNCTION(CombineHardLight);
NEMRO_COMBINER_FUNCTION(CombineDifference);
NEMRO_COMBINER_FUNCTION(CombineExclusion);
NEMRO_COMBINER_FUNCTION(CombineSubtract);
NEMRO_COMBINER_FUNCTION(CombineDivide);

#undef NEMRO_COMBINER_FUNCTION

// True when the routine of the mode code can composite (its blend families are part of the
// program); Pass Through and codes outside the table answer false.
bool IsCombinerModeAvailable(int mode);

}  // namespace Nemro::Document
