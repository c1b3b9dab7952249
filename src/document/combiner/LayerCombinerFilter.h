// "Blend If": a layer shows only where its own pixels ("This Layer") and the backdrop's
// ("Underlying Layer") fall inside tone ranges. Each range is four 8-bit values on the scale
// 0..255 whatever the sample type: below minFrom the weight is 0, it rises linearly to 1 at
// minTo, stays 1 up to maxFrom, falls linearly to 0 at maxTo and is 0 above. Apply multiplies
// a layer's working alpha by the two weights; a range {0, 0, 255, 255} is neutral and skipped.
//
// The tested value: Gray and Lab the Gray or L sample; RGB (r + g + b) / 3; CMYK
// k - (c + m + y) / 3, not below 0. The plane's own channel set decides the model (every
// channel of one model and none of another); other planes are not filtered.
#pragma once

#include <cstdint>

#include <QObject>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/RefCounted.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"

namespace Nemro::Document {

class LayerCombinerFilter : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT
public:
    struct sParam {
        uint8_t minFrom = 0;
        uint8_t minTo = 0;
        uint8_t maxFrom = 255;
        uint8_t maxTo = 255;

        bool isNeutral() const { return minFrom == 0 && minTo == 0 && maxFrom == 255 && maxTo == 255; }
        bool operator==(const sParam& o) const
        {
            return minFrom == o.minFrom && minTo == o.minTo && maxFrom == o.maxFrom && maxTo == o.maxTo;
        }
        bool operator!=(const sParam& o) const { return !(*this == o); }
    };

    LayerCombinerFilter() = default;
    // A new object without parent and with no references; the eight values copied.
    LayerCombinerFilter(const LayerCombinerFilter& other);
    ~LayerCombinerFilter() override = default;

    bool IsEqualParameters(const LayerCombinerFilter* other) const;

    // Multiplies `alpha` inside `region` by the weight of mThisLayer over `thisPlane` (its
    // channels at `thisOffset` against `alpha`), then by that of mUnderLayer over `underPlane`
    // (at `underOffset`). The tested channels must have alpha's sample type; a range whose
    // plane lacks one of them is skipped.
    void Apply(DataStorage::DataChannel& alpha, const Nemro::Detail::tRegion<int>& region,
               const DataStorage::PixelPlane& thisPlane, const Nemro::Detail::PointT<int>& thisOffset,
               const DataStorage::PixelPlane& underPlane, const Nemro::Detail::PointT<int>& underOffset) const;

    sParam mThisLayer;
    sParam mUnderLayer;
};

using LayerCombinerFilterPtr = SharedPtr<LayerCombinerFilter, CloneViaCopyConstructor<LayerCombinerFilter>>;

}  // namespace Nemro::Document
