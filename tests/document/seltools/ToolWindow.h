// A workspace with the program's scene graph, holding one raster layer made from an image, shown
// in a real image window; helpers that send mouse and key events to its master viewport and
// wait for a tool's background job.
#pragma once

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/ImageWindow.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "support/ToolWindow.h"

namespace SelToolsTest {

using namespace Nemro;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// Puts a one-layer document, made from an image or a pixel plane, into a workspace and shows it in
// an image window, so that a test can act on a tool as a user would. Tests give points in image
// coordinates, turn them into viewport pixels with view() and pass these to press, move, release
// or drag, which all go through mouse() to the master viewport. A tool can still be working after
// the last event, so waitFor comes before a result is read, for instance with selectionAt.
struct ToolWindow {
    std::unique_ptr<DataView::ImageWindow> window;
    std::unique_ptr<Doc::WorkSpace> ws;

    explicit ToolWindow(const QImage& image, double zoom = 1.0) : ToolWindow(planeOf(image), zoom) {}
    static DS::PixelPlane planeOf(const QImage& image)
    {
        DS::PixelPlane plane;
        DS::QImage2DataStorage<DS::PixelPlane>(plane, image, false, image.hasAlphaChannel());
        return plane;
    }
    // A document of any colour space and depth: one layer holding the plane.
    explicit ToolWindow(const DS::PixelPlane& plane, double zoom = 1.0)
    {
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(520, 420);
        ws = std::make_unique<Doc::WorkSpace>(std::make_unique<Doc::Detail::cSceneGraph>());
        Doc::shared_ptr<Doc::DocumentData> document(new Doc::DocumentData);
        document->SetSize(plane.size());
        document->SetChannelSet(plane.channelSet(DS::FilterColor | DS::FilterAuxiliary).filter(3));
        document->SetChannelType(DS::ChannelType(plane.channelType(DS::ChannelNone)));
        Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
        // The layer gets a PixelPlane object of its own: the argument may be a temporary, as it is
        // when the image constructor delegates here.
        Doc::Layer::PlanePtr pp(new DS::PixelPlane(plane));
        static_cast<Doc::RasterLayer*>(layer.get())->SetPlane(pp);
        layer->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner(Doc::LayerCombiner::Normal, 1.0f)));
        // Reads the document's channel set, so SetChannelSet has to come first.
        layer->SetBlendChannels(document->ChannelSet());
        const unsigned id = document->internalAddLayer(layer, 0, 0, Doc::InsertAbove);
        layer = Doc::shared_ptr<Doc::Layer>();
        Doc::ActiveLayers active;
        active.SetSingleActiveLayer(id);
        document->SetActiveLayers(active);
        Doc::snapshots_t snapshots;
        snapshots.records.push_back({document, QString()});
        snapshots.activeIndex = 0;
        ws->SetDocuments(snapshots, QStringLiteral("test"), true);
        ws->SetWorkingChannels(ws->Document()->ChannelSet());
        ws->SetImageWindow(window.get());
        window->show();
        // The window is exposed and its pending events are handled before the scale is set, so the
        // viewport has its real size when the mapping used by view() is fixed.
        QTest::qWaitForWindowExposed(window.get());
        QApplication::processEvents();
        // The pivot is the image's centre, (80, 60) for a 160 x 120 image, and both axes get the
        // same zoom.
        vp()->SetImagePivotScale(PointT<double>(plane.size().width / 2.0, plane.size().height / 2.0),
                                 PointT<double>(zoom, zoom), false);
        QApplication::processEvents();
    }
    ~ToolWindow()
    {
        // The tool goes first, while document and window still exist; then the workspace is
        // detached from the window, and only then are the two destroyed.
        ws->SetTool(nullptr);
        ws->SetImageWindow(nullptr);
        ws.reset();
        window.reset();
    }
    GPU::FastViewport* vp() const { return window->MasterViewport(); }
    // The viewport pixel that maps to the image point.
    QPoint view(double x, double y) const
    {
        const PointT<double> v = vp()->Image2Viewport(PointT<double>(x, y));
        // The small addition keeps a result such as 69.9999999999 from landing on pixel 69 instead
        // of 70. Floor also takes -0.5 to -1, where a plain int cast would give 0.
        return QPoint(int(std::floor(v.x + 1e-9)), int(std::floor(v.y + 1e-9)));
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        TestSupport::sendMouse(vp(), type, pos, button, buttons, mods);
    }
    void press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        // In Qt a press counts its own button among those held; release() passes no held button,
        // because there the button is already up.
        mouse(QEvent::MouseButtonPress, p, b, b, m);
    }
    void move(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButtons b = Qt::LeftButton)
    {
        mouse(QEvent::MouseMove, p, Qt::NoButton, b, m);
    }
    void release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
    }
    void drag(QPoint a, QPoint b, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(a, m);
        // Integer halves: from (10, 10) to (21, 20) the middle move is at (15, 15).
        move(QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2), m);
        move(b, m);
        release(b, m);
    }
    void key(QEvent::Type type, int k, Qt::KeyboardModifiers m = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent e(type, k, m, QString(), autoRepeat);
        QApplication::sendEvent(vp(), &e);
    }
    // Waits (processing events) until `done` holds; false after 20 s.
    template <typename F>
    static bool waitFor(F&& done)
    {
        return TestSupport::waitFor(std::forward<F>(done));
    }
    // The active selection's pixel at a document position (0 without a selection).
    int selectionAt(int x, int y) const
    {
        const auto& sel = ws->Document()->GetSelection(ws->ActiveSelection());
        // No selection, a selection without a raster and a point outside the raster all read as 0.
        if (!sel || !sel->Raster()) return 0;
        // The raster has its own origin: with an offset of (40, 30), document point (50, 35) is
        // raster pixel (10, 5).
        const int rx = x - sel->Offset().x, ry = y - sel->Offset().y;
        if (!sel->Raster()->bounds().contains(rx, ry)) return 0;
        uint8_t v = 0;
        DS::getData(*sel->Raster(), RectT<int>(rx, ry, rx + 1, ry + 1), &v, 1);
        return v;
    }
};

// The caller keeps (x, y) inside the channel; unlike selectionAt, nothing is checked before the
// read.
inline uint8_t channelAt(const DS::DataChannel& c, int x, int y)
{
    uint8_t v = 0;
    DS::getData(c, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

}  // namespace SelToolsTest
