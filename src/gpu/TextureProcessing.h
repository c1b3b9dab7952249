// Row processors that convert image rows into the view's texture layouts (8-bit B, G, R or
// B, G, R, A) through a display transform.
#pragma once

#include "cmm/Processing.h"
#include "cmm/XForm.h"

namespace Nemro::GPU {

// A processor for `transform` into B, G, R (input without extra channel) or B, G, R, A bytes
// (input with one), chosen by the colour space, sample type and extra channel of the transform's
// input code. An input stored in another sample order (order bits set, such as B, G, R, A) is
// run by the generic processor of the transform's codes when its output is that texture layout,
// and gets none otherwise. Empty for an input colour space other than Lab, Gray, RGB and CMYK, and for
// a null transform or one without an evaluation routine. The processor keeps the transform
// alive.
SmartPtr<CMM::cProcessing> GetXFormForTextures(const CMM::cXForm* transform);

}  // namespace Nemro::GPU
