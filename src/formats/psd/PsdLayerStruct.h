// One layer record of a PSD or PSB file with the additional layer information kept for it: the
// meeting point of the PSD reader (which fills one record per file record, bottom layer first)
// and the layer builders that turn records into document layers.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <QString>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/DataChannel.h"
#include "formats/base/DataNode.h"
#include "document/layers/ShapesLayer.h"

namespace Nemro::Document::FileFormat {

// One "Blend If" range: black low/high, white low/high, in the order of the file.
struct BlendingRange {
    uint8_t blackLow = 0;
    uint8_t blackHigh = 0;
    uint8_t whiteLow = 255;
    uint8_t whiteHigh = 255;

    // Lowers the values from the top so that they never decrease.
    void MakeMonotone();
    bool IsDefault() const { return blackLow == 0 && blackHigh == 0 && whiteLow == 255 && whiteHigh == 255; }
    bool operator==(const BlendingRange& o) const
    {
        return blackLow == o.blackLow && blackHigh == o.blackHigh && whiteLow == o.whiteLow && whiteHigh == o.whiteHigh;
    }
};

// The range of this layer (source) and of the layers below (destination).
struct BlendingRanges {
    BlendingRange source;
    BlendingRange destination;
    bool IsDefault() const { return source.IsDefault() && destination.IsDefault(); }
};

// One channel entry of a record: the file's id, the program's channel, the data length in the
// file (compression word included) and, once read, the samples.
struct ChannelStruct {
    int16_t psdId = 0;
    DataStorage::Channel channel = DataStorage::ChannelNone;
    uint64_t length = 0;
    DataStorage::DataChannel::shared_ptr_t data;
};

// Four-character keys as the file stores them (big-endian).
constexpr uint32_t PsdKey(const char (&k)[5])
{
    return (uint32_t(uint8_t(k[0])) << 24) | (uint32_t(uint8_t(k[1])) << 16) | (uint32_t(uint8_t(k[2])) << 8) |
           uint32_t(uint8_t(k[3]));
}

struct PSDLayerStruct {
    PSDLayerStruct();
    PSDLayerStruct(const PSDLayerStruct&) = default;
    PSDLayerStruct& operator=(const PSDLayerStruct&) = default;
    ~PSDLayerStruct() = default;

    uint32_t id = 0;
    QString name;
    int32_t locks = 0;
    int32_t state = 0;
    Detail::RectT<int> bounds;
    Detail::PointT<int> offset;
    int32_t blendMode = 2;
    float opacity = 1.0f;
    BlendingRanges grayRanges;
    uint8_t clipping = 0;
    uint8_t flags = 0;
    std::vector<ChannelStruct> channels;
    std::vector<BlendingRanges> channelRanges;
    std::set<uint32_t> blendRestrictions;
    Detail::RectT<int> maskRect;
    uint8_t maskColor = 0;
    uint8_t maskFlags = 0;
    // The rectangle of the real user mask (channel -3) when the mask data names one.
    Detail::RectT<int> realMaskRect;
    uint32_t nameSource = 0;
    uint32_t sectionType = 0;
    uint32_t adjustmentKey = 0;
    PContainerNode typeData;
    PContainerNode solidColorData;
    PContainerNode gradientData;
    PContainerNode strokeData;
    ShapesLayer::HolderPtr shapesData;
    // The top-left corner of the vector mask's paths in the document: the offset of a shapes
    // record (a pixel record keeps the corner of its bounds).
    Detail::PointT<int> shapesOffset;
    bool strokeEnabled = true;
    bool fillEnabled = true;
};

}  // namespace Nemro::Document::FileFormat
