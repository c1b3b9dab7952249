// The rig of the source brush window tests: a workspace with one (or two) raster layers of an
// opaque RGBA pattern shown in an offscreen image window, the tool made current, synthesised
// mouse events at image positions and the family's messages caught.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include "FakeBrushDocument.h"
#include "dataview/ImageWindow.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/tools/heal/HealingBrushTools.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

namespace Nemro::BrushTest {

namespace Doc = Nemro::Document;

template <typename Done>
inline bool waitFor(Done&& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 20000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline Doc::snapshots_t documentOf(const PixelPlane& plane, SizeT<int> size, int type, unsigned& id, unsigned* second = nullptr)
{
    Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
    d->SetSize(size);
    d->SetChannelSet(plane.channelSet(ChannelFilter(7)));
    d->SetChannelType(type);
    auto* layer = new Doc::RasterLayer;
    layer->SetPlane(PixelPlane::shared_ptr_t(new PixelPlane(plane)));
    Doc::shared_ptr<Doc::Layer> l(layer);
    id = d->internalAddLayer(l, 0, 0, Doc::InsertAbove);
    if (second) {
        auto* other = new Doc::RasterLayer;
        other->SetPlane(PixelPlane::shared_ptr_t(new PixelPlane(plane)));
        Doc::shared_ptr<Doc::Layer> o(other);
        *second = d->internalAddLayer(o, 0, id, Doc::InsertAbove);
    }
    Doc::snapshots_t s;
    s.records.push_back({d, QString()});
    return s;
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

struct WindowRig {
    DataView::ImageWindow window;
    Doc::WorkSpace ws{std::make_unique<Doc::Detail::cSceneGraph>()};
    SmartPtr<c_HealingBrushTool> tool;
    PixelPlane original;
    unsigned layerId = 0;
    SizeT<int> size;

    unsigned secondId = 0;

    WindowRig(c_HealingBrushTool* t, SizeT<int> s = {160, 120}, bool twoLayers = false) : tool(t), size(s)
    {
        original = opaquePattern(s);
        ws.SetDocuments(documentOf(original, s, TypeUInt8, layerId, twoLayers ? &secondId : nullptr), "doc", true);
        ws.SetUndoMaxSize(20);
        ws.SetSingleActiveLayer(layerId);
        window.resize(400, 300);
        window.show();
        ws.SetImageWindow(&window);
        QApplication::processEvents();
        tool->params.diameter = 12;
        tool->params.hardness = 100;  // full coverage inside the tip
        ws.SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
    }
    ~WindowRig()
    {
        ws.SetTool(SmartPtr<Doc::WorkSpaceTool>());
        ws.SetImageWindow(nullptr);
    }
    GPU::FastViewport* viewport() const { return window.MasterViewport(); }
    const PixelPlane& layer() const { return *ws.RasterLayerPlane(layerId); }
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
    bool idle() { return !tool->strokeInTransaction() && !ws.InTransaction() && !tool->JobInProcessing(); }
    void mouse(QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(p), QPointF(viewport()->mapToGlobal(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
        QApplication::sendEvent(viewport(), &e);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, p, mods);
        mouse(QEvent::MouseButtonRelease, p, mods);
    }
    void stroke(const std::vector<QPoint>& points)
    {
        for (size_t i = 0; i < points.size(); ++i) mouse(i == 0 ? QEvent::MouseButtonPress : QEvent::MouseMove, points[i]);
        mouse(QEvent::MouseButtonRelease, points.back());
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
