#include "document/layers/CombinerFunction.h"

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"

#include <algorithm>

namespace Nemro::Document::Helpers {

using namespace Nemro::DataStorage;

bool ApplyCombinerFunction(PixelPlane& destination, const Detail::tRegion<int>& region, const PixelPlane& source,
                           const ChannelSet& channels, const DataChannel* sourceAlpha,
                           const Detail::PointT<int>& sourceOffset, const Detail::PointT<int>& alphaOffset,
                           float opacity, LayerCombiner::eMode mode, bool blendAlpha, int)
{
    if (mode != LayerCombiner::Normal || !sourceAlpha) return false;
    if (region.isEmpty()) return true;
    const DataChannel& coverage = *sourceAlpha;
    const float k = std::clamp(opacity, 0.0f, 1.0f);
    for (Channel c : channels) {
        if (c == Alpha || !destination.hasChannel(c) || !source.hasChannel(c)) continue;
        DataChannel* d = destination.channelReadWrite(c);
        const DataChannel* s = source.channelReadOnly(c);
        DataProcessingPtr op = GetDataProcessing_ipol3(d->type(), d->type(), s->type(), coverage.type());
        if (!op) continue;
        op->setOpacity(k);
        DataProcessingResult r;
        r.channel = d;
        r.region = region;
        DataProcessing(*op, r, DataProcessingArgument{d, {0, 0}}, DataProcessingArgument{s, sourceOffset},
                       DataProcessingArgument{&coverage, alphaOffset}, nullptr);
    }
    if (blendAlpha && destination.hasChannel(Alpha)) {
        DataChannel* a = destination.channelReadWrite(Alpha);
        DataProcessingPtr op = GetDataProcessing_alpha_blend(a->type(), a->type(), coverage.type());
        if (op) {
            op->setOpacity(k);
            DataProcessingResult r;
            r.channel = a;
            r.region = region;
            DataProcessing(*op, r, DataProcessingArgument{a, {0, 0}}, DataProcessingArgument{&coverage, alphaOffset},
                           nullptr);
        }
    }
    return true;
}

}  // namespace Nemro::Document::Helpers
