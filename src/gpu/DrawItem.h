// The interface through which a viewport asks image items and decorations for their dirty
// areas, clip item and painting.
#pragma once

#include <cstdint>

#include <QColor>

#include "datastorage/pixels/Channels.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/Region.h"

class QObject;

namespace Nemro::DataView {

// How a viewport draws an image source or a decoration: 0 main plane, 1 protected area,
// 2 and 7 overlay, 3 direct, 4 three-level map, 5 mask, 6 inverted mask, 8 selection outline,
// 9 contrast.
using DrawEffect = int;

// Line stipple: bits 0..15 pattern, bits 16..23 repeat factor (0 is 1).
using LineStyle = uint32_t;
constexpr LineStyle LineSolid = 0x1FFFF;
constexpr LineStyle LineDashed = 0x17777;
constexpr LineStyle LineDotted = 0x15555;

struct SpecialScheme {
    QColor color1, color2;
    int size = 0;
    friend bool operator==(const SpecialScheme& a, const SpecialScheme& b)
    {
        return a.color1 == b.color1 && a.color2 == b.color2 && a.size == b.size;
    }
    friend bool operator!=(const SpecialScheme& a, const SpecialScheme& b) { return !(a == b); }
};

}  // namespace Nemro::DataView

namespace Nemro::GPU {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

class FastViewport;
class ClipperItem;

enum eInsertMode : int { InsertBelow = 0, InsertAbove = 1 };

class DrawItemGPU {
public:
    DrawItemGPU() = default;
    DrawItemGPU(const DrawItemGPU&) = delete;
    DrawItemGPU& operator=(const DrawItemGPU&) = delete;
    virtual ~DrawItemGPU() = default;

    virtual bool AddDirtyBackgroundGPU(FastViewport* vp, tRegion<int>& dirty, const RectT<int>& view, bool tickFired,
                                       int& animationRequests) = 0;
    virtual bool CanPaintGPU(const tRegion<int>& region) const = 0;
    virtual void PaintGPU(FastViewport* vp, const tRegion<int>& region) = 0;
    virtual bool IsResourcesGPU() const = 0;
    virtual void CleanupGPU(FastViewport* vp) = 0;
    virtual GPU::ClipperItem* ClipperItem() const { return nullptr; }
};

class DrawItemWO : public DrawItemGPU {
public:
    virtual QObject* Object() const = 0;
    virtual PointT<double> BaseOffset() const = 0;
    virtual void SetBaseOffset(const PointT<double>& offset) = 0;
    virtual DataView::DrawEffect DrawEffect() const = 0;
    virtual void SetDrawEffect(DataView::DrawEffect effect) = 0;
    virtual float Opacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual const DataStorage::ChannelSet& ChannelsFilter() const = 0;
    virtual void SetChannelsFilter(const DataStorage::ChannelSet& channels) = 0;
    virtual bool DirectCopy() const = 0;
    virtual void MarkFullDirty(int changeId) = 0;
    virtual void MarkPartialDirty(int changeId) = 0;
};

}  // namespace Nemro::GPU
