// The rig of the source brush window tests: a workspace with one (or two) raster layers of an
// opaque RGBA pattern shown in an offscreen image window, the tool made current, synthesised
// mouse events at image positions and the family's messages caught.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include "FakeBrushDocument.h"
#include "support/ToolWindow.h"
#include "dataview/ImageWindow.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/tools/heal/HealingBrushTools.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

namespace Nemro::BrushTest {

namespace Doc = Nemro::Document;

using TestSupport::waitFor;

inline Doc::snapshots_t documentOf(const PixelPlane& plane, SizeT<int> size, int type, unsigned& id, unsigned* second = nullptr)
{
    return TestSupport::rasterDocument(plane, size, type, id, second);
}

// An opaque RGBA pattern, so that a clone under the full track replaces the pixels.
inline PixelPlane opaquePattern(SizeT<int> size)
{
    const ChannelSet rgba{Red, Green, Blue, Alpha};
    PixelPlane p = patternPlane(rgba, TypeUInt8, size);
    const uint8_t full = 255;
    p.channelReadWrite(Alpha)->fillRect(RectT<int>(0, 0, size.width, size.height), &full);
    return p;
}

struct Messages {
    std::vector<QString> texts;
    Messages()
    {
        c_HealingBrushTool::messageHandler() = [this](const QString&, const QString& t) { texts.push_back(t); };
    }
    ~Messages()
    {
        c_HealingBrushTool::messageHandler() = [](const QString&, const QString&) {};
    }
};

struct WindowRig : TestSupport::ToolWindowRig<c_HealingBrushTool> {
    PixelPlane original;
    SizeT<int> size;

    unsigned secondId = 0;

    WindowRig(c_HealingBrushTool* t, SizeT<int> s = {160, 120}, bool twoLayers = false) : ToolWindowRig(t), size(s)
    {
        original = opaquePattern(s);
        show(documentOf(original, s, TypeUInt8, layerId, twoLayers ? &secondId : nullptr));
        tool->params.diameter = 12;
        tool->params.hardness = 100;  // full coverage inside the tip
        start();
    }
    const PixelPlane& layer() const { return *ws.RasterLayerPlane(layerId); }
    // The viewport position of the centre of an image pixel.
    QPoint at(double x, double y) const
    {
        const PointT<double> v = viewport()->Image2Viewport(PointT<double>(x + 0.5, y + 0.5));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    // The image pixel under a viewport position.
    PointT<int> imageOf(QPoint p) const
    {
        const PointT<double> i = viewport()->Viewport2Image(PointT<double>(p.x(), p.y()));
        return PointT<int>(int(std::floor(i.x)), int(std::floor(i.y)));
    }
    double pixel(Channel c, int x, int y) const { return sampleAt(*layer().channelReadOnly(c), x, y); }
    double was(Channel c, int x, int y) const { return sampleAt(*original.channelReadOnly(c), x, y); }
};

inline bool samePlanes(const PixelPlane& a, const PixelPlane& b)
{
    for (Channel c : a.channelSet(ChannelFilter(7)))
        if (!sameChannel(*a.channelReadOnly(c), *b.channelReadOnly(c))) return false;
    return true;
}

}  // namespace Nemro::BrushTest
