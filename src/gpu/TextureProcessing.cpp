#include "gpu/TextureProcessing.h"

#include <QtGlobal>

#include "cmm/ColorFormat.h"
#include "cmm/XFormProcessing.h"

namespace Nemro::GPU {

SmartPtr<CMM::cProcessing> GetXFormForTextures(const CMM::cXForm* transform)
{
    if (!transform || !transform->routine) {
        qCritical("XForm not valid\n");
        return {};
    }
    const unsigned in = transform->inputFormat;
    const unsigned space = CMM::PF_Space(in);
    unsigned channels = 0;
    switch (space) {
    case CMM::PF_SpaceLab:
    case CMM::PF_SpaceRGB: channels = 3; break;
    case CMM::PF_SpaceGray: channels = 1; break;
    case CMM::PF_SpaceCMYK: channels = 4; break;
    default: return {};
    }
    const unsigned bytes = CMM::PF_Bytes(in) == 1 ? 1u : CMM::PF_Bytes(in) == 2 ? 2u : 0u;
    const bool extra = CMM::PF_Extra(in) != 0;
    const unsigned target = extra ? 0x60C99u : 0x60419u;
    if (CMM::PF_Order(in) != 0) {
        // Samples stored in another order (a palette of the toolkit's ARGB words is B, G, R, A):
        // the fixed pairs read their samples in the colour space's order, so the generic
        // processor of the transform's own codes runs it when it writes the texture layout.
        if (transform->outputFormat != target || (in & CMM::PF_NotSupported)) return {};
        return SmartPtr<CMM::cProcessing>(new CMM::cDefCMMProcessing(transform));
    }
    const unsigned source = CMM::PF_Make(space, channels, extra ? 1 : 0, bytes);
    CMM::CMMDetail::MakeProcessingFn make = CMM::CMMDetail::FindStaticProcessing(source, target);
    if (!make) return {};
    return SmartPtr<CMM::cProcessing>(make(transform));
}

}  // namespace Nemro::GPU
