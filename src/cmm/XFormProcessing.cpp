/*
 * Chooses a row processor for a transform from its input and output pixel format codes. The
 * factory first refuses a transform that it cannot run, then searches the static tables if the
 * codes pass a few tests, and otherwise builds the generic processor.
 */
#include "cmm/XFormProcessing.h"

#include <QtGlobal>

namespace Nemro::CMM {

cCountedProcessing::~cCountedProcessing() = default;

// The transform is dereferenced here without a test, so a caller must rule out null first, as
// GetXFormProcessing does.
cDefCMMProcessing::cDefCMMProcessing(const CMM::cXForm* transform)
    : cCountedProcessing(transform), tDynamicProcessor(transform->inputFormat, transform->outputFormat)
{
}

cDefCMMProcessing::~cDefCMMProcessing() = default;

void cDefCMMProcessing::Process(const void* src, void* dst, int count) const { _Do(src, dst, count, transform); }

namespace CMMDetail {

MakeProcessingFn FindStaticProcessing(unsigned input, unsigned output)
{
    // The four table parts are scanned in turn, and the first entry that matches both codes wins.
    for (sStaticPairs part : {StaticPairs8(), StaticPairs16(), StaticPairsFloat(), StaticPairsTexture()})
        for (int i = 0; i < part.count; ++i)
            if (part.pairs[i].input == input && part.pairs[i].output == output) return part.pairs[i].make;
    return nullptr;
}

}  // namespace CMMDetail

namespace {

bool StaticSpace(unsigned space)
{
    return space == CMM::PF_SpaceLab || space == CMM::PF_SpaceGray || space == CMM::PF_SpaceRGB || space == CMM::PF_SpaceCMYK;
}

bool StaticBytes(unsigned a, unsigned b)
{
    // Byte codes 1 and 2 may mix, but 0 pairs only with 0: (1, 2) passes, (0, 2) fails.
    const bool integerA = a == 1 || a == 2, integerB = b == 1 || b == 2;
    return (a == 0 && b == 0) || (integerA && integerB);
}

}  // namespace

SmartPtr<CMM::cProcessing> GetXFormProcessing(const CMM::cXForm* transform)
{
    if (!transform || !transform->routine) {
        qCritical("XForm not valid\n");
        return {};
    }
    const unsigned in = transform->inputFormat, out = transform->outputFormat;
    // With the codes ORed, a bit set in either one is enough to refuse the transform.
    if ((in | out) & CMM::PF_NotSupported) {
        qCritical("Pixel format not supported\n");
        return {};
    }
    // Passing these tests does not promise a table entry; a pair without one falls through to the
    // generic processor.
    if (((in | out) & CMM::PF_OrderBits) == 0 && StaticSpace(CMM::PF_Space(in)) && StaticSpace(CMM::PF_Space(out))
        && StaticBytes(CMM::PF_Bytes(in), CMM::PF_Bytes(out)) && CMM::PF_Extra(in) <= 1 && CMM::PF_Extra(out) <= 1) {
        // Only a pair whose codes are exactly the transform's has the right layout; a code with
        // an unusual channel count or reserved bits takes the generic processor.
        if (CMMDetail::MakeProcessingFn make = CMMDetail::FindStaticProcessing(in, out))
            return SmartPtr<CMM::cProcessing>(make(transform));
    }
    return SmartPtr<CMM::cProcessing>(new cDefCMMProcessing(transform));
}

}  // namespace Nemro::CMM
