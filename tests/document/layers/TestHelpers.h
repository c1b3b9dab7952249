// Small builders shared by the layer tests.
#pragma once

#include <cstdint>

#include "support/DenseChannel.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/Layer.h"

namespace Nemro::Document::TestHelpers {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// An 8-bit channel of `size` with `value` over `rect`.
inline DataChannel::shared_ptr_t Channel8(const ISize& size, const IRect& rect, uint8_t value)
{
    DataChannel::shared_ptr_t c(new DataChannel(size, DataStorage::TypeUInt8));
    if (!rect.isEmpty()) c.exclusiveData()->fillRect(rect, &value);
    return c;
}

// An RGB + Alpha 8-bit plane of `size`; `rect` gets alpha 255 and the given grey.
inline PixelPlane::shared_ptr_t RgbaPlane(const ISize& size, const IRect& rect, uint8_t grey = 200)
{
    PixelPlane::shared_ptr_t p(new PixelPlane(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true),
                                              DataStorage::TypeUInt8, size));
    if (!rect.isEmpty()) {
        const uint8_t px[4] = {grey, grey, grey, 255};
        DataStorage::fill(*p.exclusiveData(), rect, px, p->pixelFormat(DataStorage::FilterAll));
    }
    return p;
}

inline uint8_t At8(const DataChannel& c, int x, int y)
{
    return TestSupport::DenseChannel::fromChannel(c).value<uint8_t>(x, y);
}

inline DocumentFrame RgbDocument(const ISize& size, int type = DataStorage::TypeUInt8,
                                 const DataStorage::ProfilePtr& profile = DataStorage::ProfilePtr())
{
    return DocumentFrame(size, DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true), type, profile);
}

}  // namespace Nemro::Document::TestHelpers
