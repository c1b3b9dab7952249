// Tools in a real image window on Qt's offscreen platform: a document in a workspace with the
// program's scene graph, shown in an image window with a tool made current, and mouse events
// synthesised at viewport positions and sent to the window's master viewport as a user's would
// be. Header only: a test program that includes it links the tool library it drives.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSize>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>
#include <vector>

#include "dataview/ImageWindow.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

namespace Nemro::TestSupport {

// Processes events until `done` holds; false after 20 s.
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

// A document of `size` and channel `type` with one raster layer holding a copy of `plane` (its
// colour and alpha channels make the document's); `id` is the layer's. With `second`, a second
// copy above it, whose id goes there.
inline Document::snapshots_t rasterDocument(const DataStorage::PixelPlane& plane, Detail::SizeT<int> size, int type,
                                            unsigned& id, unsigned* second = nullptr)
{
    using DataStorage::PixelPlane;
    Document::shared_ptr<Document::DocumentData> d(new Document::DocumentData);
    d->SetSize(size);
    d->SetChannelSet(plane.channelSet(DataStorage::ChannelFilter(7)));
    d->SetChannelType(type);
    auto* layer = new Document::RasterLayer;
    layer->SetPlane(PixelPlane::shared_ptr_t(new PixelPlane(plane)));
    Document::shared_ptr<Document::Layer> l(layer);
    id = d->internalAddLayer(l, 0, 0, Document::InsertAbove);
    if (second) {
        auto* other = new Document::RasterLayer;
        other->SetPlane(PixelPlane::shared_ptr_t(new PixelPlane(plane)));
        Document::shared_ptr<Document::Layer> o(other);
        *second = d->internalAddLayer(o, 0, id, Document::InsertAbove);
    }
    Document::snapshots_t s;
    s.records.push_back({d, QString()});
    return s;
}

// Sends a mouse event at `pos` (viewport coordinates) to `viewport`.
inline void sendMouse(GPU::FastViewport* viewport, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), button, buttons, mods);
    QApplication::sendEvent(viewport, &e);
}

// Gives `window` the keyboard with `view` focused, as the pointer over the view does in the
// program's own window; false when the window did not become active.
inline bool focusView(QWidget* window, QWidget* view)
{
    QApplication::setActiveWindow(window);
    window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window);
    view->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    return active;
}

// Another top-level window of the program. take() gives it the keyboard, as a click on it or a
// switch of windows does; a key let go then is released there (as the system delivers it, so
// the program's keyboard state follows).
struct OtherWindow {
    QWidget widget;
    OtherWindow()
    {
        widget.resize(120, 80);
        widget.show();
        exposed = QTest::qWaitForWindowExposed(&widget);
    }
    bool exposed = false;
    bool take()
    {
        QApplication::setActiveWindow(&widget);
        widget.activateWindow();
        const bool active = QTest::qWaitForWindowActive(&widget);
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        return active;
    }
    void release(Qt::Key key, Qt::KeyboardModifiers still = Qt::NoModifier) { QTest::keyRelease(&widget, key, still); }
};

// A left-button event as Qt makes it: a press and the moves hold the button, the release lets it
// go, a move names no button.
inline void sendLeftMouse(GPU::FastViewport* viewport, QEvent::Type type, QPoint pos,
                          Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    sendMouse(viewport, type, pos, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
}

// A workspace over the program's scene graph shown in an image window, with `Tool` (a brush
// family: it has strokeInTransaction() and runs jobs) as the tool. A test's rig derives from it:
// it builds its document, calls show(), sets the tool's values and then start().
template <class Tool>
struct ToolWindowRig {
    DataView::ImageWindow window;
    Document::Detail::cSceneGraph* graph = new Document::Detail::cSceneGraph;
    Document::WorkSpace ws{std::unique_ptr<Document::Detail::cSceneGraph>(graph)};
    SmartPtr<Tool> tool;
    unsigned layerId = 0;  // the active layer: set by the rig when it builds the document

    explicit ToolWindowRig(Tool* t) : tool(t) {}
    ToolWindowRig(const ToolWindowRig&) = delete;
    ToolWindowRig& operator=(const ToolWindowRig&) = delete;

    ~ToolWindowRig()
    {
        // The render graph finishes the picture it is drawing before the workspace goes: a graph
        // destroyed in the middle of a render waits on itself.
        QElapsedTimer t;
        t.start();
        for (int quiet = 0; quiet < 5 && t.elapsed() < 5000;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = graph->JobInProcessing() ? 0 : quiet + 1;
        }
        ws.SetTool(SmartPtr<Document::WorkSpaceTool>());
        ws.SetImageWindow(nullptr);
    }

    // Opens `document` (history of 20 steps, `layerId` active) in the window, shown at `size`.
    void show(Document::snapshots_t document, QSize size = QSize(400, 300))
    {
        ws.SetDocuments(document, QStringLiteral("doc"), true);
        ws.SetUndoMaxSize(20);
        ws.SetSingleActiveLayer(layerId);
        window.resize(size);
        window.show();
        ws.SetImageWindow(&window);
        QApplication::processEvents();
    }
    // Makes the tool current.
    void start() { ws.SetTool(SmartPtr<Document::WorkSpaceTool>(tool.get())); }

    GPU::FastViewport* viewport() const { return window.MasterViewport(); }
    // The viewport position nearest to an image point.
    QPoint at(double x, double y) const
    {
        const Detail::PointT<double> v = viewport()->Image2Viewport(Detail::PointT<double>(x, y));
        return QPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    // No stroke open, no transaction, no job running.
    bool idle() { return !tool->strokeInTransaction() && !ws.InTransaction() && !tool->JobInProcessing(); }

    void mouse(QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sendLeftMouse(viewport(), type, p, mods);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, p, mods);
        mouse(QEvent::MouseButtonRelease, p, mods);
    }
    // A left-button drag through `points`: press at the first, moves to the others, release at the last.
    // `mods`: the keys held through it, as each event of a real drag reports them.
    void stroke(const std::vector<QPoint>& points, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (size_t i = 0; i < points.size(); ++i)
            mouse(i == 0 ? QEvent::MouseButtonPress : QEvent::MouseMove, points[i], mods);
        mouse(QEvent::MouseButtonRelease, points.back(), mods);
    }
};

}  // namespace Nemro::TestSupport
