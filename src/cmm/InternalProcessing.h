// The engine's own one-off row processor: runs a transform that its maker keeps alive (a
// temporary transform on the same stack, or the transform whose table is being sampled) over
// pixels laid out as that transform's `inputFormat` and `outputFormat` say, with the
// engine-internal converters (float Lab in CIE units, 16-bit Lab as working words).
#pragma once

#include "cmm/Processing.h"

namespace Nemro::CMM {

class cInternalProcessing : public cProcessing,
                            private tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    explicit cInternalProcessing(cXForm const* transform);
    // With other codes than the transform's own (sampling a transform's table over its raw
    // 16-bit channels).
    cInternalProcessing(cXForm const* transform, unsigned inputCode, unsigned outputCode);
    void Process(const void* src, void* dst, int count) const override;
};

}  // namespace Nemro::CMM
