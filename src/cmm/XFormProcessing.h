// Row processors for transforms of the transform cache: the generic processor, which picks its
// unpack and pack routines from the transform's two codes at run time, the static processors
// compiled for one pair of codes each (StaticProcessing.h), and the factory that chooses
// between them. Every processor made here holds a counted reference to its transform, so a
// transform stays alive while any processor made from it exists, whatever the cache drops.
#pragma once

#include "cmm/Processing.h"
#include "cmm/XForm.h"

namespace Nemro::CMM {

// Base of the processors handed out by the factories: keeps the transform alive. The transform
// must be a heap object shared through cXForm::ptr_t.
class cCountedProcessing : public CMM::cProcessing {
public:
    explicit cCountedProcessing(const CMM::cXForm* transform) : CMM::cProcessing(transform), m_keep(transform) {}
    ~cCountedProcessing() override;

private:
    SmartPtr<const CMM::cXForm> m_keep;
};

// The generic processor: any pair of codes without bits 12 and 13, pixel-storage Lab rules.
class cDefCMMProcessing : public cCountedProcessing,
                          private CMM::tDynamicProcessor<CMMDetail::sInputConv, CMMDetail::sOutputConv> {
public:
    explicit cDefCMMProcessing(const CMM::cXForm* transform);
    ~cDefCMMProcessing() override;
    void Process(const void* src, void* dst, int count) const override;
};

// A processor for `transform`: the static processor of its code pair when there is one, else
// the generic processor; empty (with a critical message) for a transform without a routine or
// with a code that no processor handles.
SmartPtr<CMM::cProcessing> GetXFormProcessing(const CMM::cXForm* transform);

namespace CMMDetail {

using MakeProcessingFn = CMM::cProcessing* (*)(const CMM::cXForm* transform);

// One static processor class: its two codes and its maker.
struct sStaticPair {
    unsigned input;
    unsigned output;
    MakeProcessingFn make;
};

// The maker of the static processor for exactly these two codes, or null when none exists.
MakeProcessingFn FindStaticProcessing(unsigned input, unsigned output);

// All static processor classes: 256 between the 8-bit and 16-bit codes, 64 between the float
// codes, 24 into the texture codes. The table parts are filled by the translation units that
// instantiate them.
struct sStaticPairs {
    const sStaticPair* pairs;
    int count;
};
sStaticPairs StaticPairs8();
sStaticPairs StaticPairs16();
sStaticPairs StaticPairsFloat();
sStaticPairs StaticPairsTexture();

}  // namespace CMMDetail

}  // namespace Nemro::CMM
