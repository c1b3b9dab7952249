// A workspace with the scene graph bound to a shown (offscreen) image window, documents of raster
// layers with seeded random pixels, synthesised events for the master view, and the layer
// contents in document coordinates for comparisons.
#pragma once

#include <QApplication>
#include <gtest/gtest.h>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/layers/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceTool.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

namespace ToolTest {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

struct LayerSpec {
    unsigned parent = 0;      // 0: the root
    bool group = false;
    RectT<int> rect;          // document rectangle of the plane (offset and size)
    RectT<int> opaque;        // document rectangle with alpha 255 (empty: random alpha)
    uint64_t seed = 1;
    bool hidden = false;
    LayerLocks locks;
};

// A raster layer whose plane covers `rect` of the document: random colours, alpha 255 inside
// `opaque` and 0 elsewhere (or random alpha when `opaque` is empty).
shared_ptr<Layer> makeRaster(const DS::ChannelSet& channels, const LayerSpec& spec);

// The content of a layer in document coordinates over `area`: one dense channel per channel id,
// zero where the plane does not reach.
std::map<int, std::vector<uint8_t>> documentPixels(const Layer& layer, const RectT<int>& area);
// `moved` equals `original` shifted by `delta` over `area` (alpha everywhere, colours where
// alpha is not 0).
::testing::AssertionResult isOffsetCopy(const Layer& original, const Layer& moved, PointT<int> delta,
                                        const RectT<int>& area);

// Runs the event loop until `done` holds (at most a minute, which only a hang reaches on a
// loaded machine); its last answer.
inline bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) QTest::qWait(10);
    return done();
}

class Fixture {
public:
    explicit Fixture(SizeT<int> docSize, const std::vector<LayerSpec>& layers, SizeT<int> view = {400, 300});
    ~Fixture();

    WorkSpace& ws() { return *m_ws; }
    DataView::ImageWindow& window() { return *m_window; }
    GPU::FastViewport* vp() const { return m_window->MasterViewport(); }
    const DocumentData& doc() const { return *m_ws->Document(); }
    const Layer* layer(unsigned id) const { return doc().GetLayer(id).get(); }
    void setTool(const SmartPtr<WorkSpaceTool>& tool);

    // View point of an image point and back.
    QPoint viewOf(double x, double y) const;
    void setZoom(double zoom, PointT<double> pivot);

    // Events sent to the master view (through the window's event routing).
    void press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton);
    void move(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButtons b = Qt::LeftButton);
    void release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton);
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = Qt::NoModifier, int steps = 4);
    void key(int k, bool pressed, Qt::KeyboardModifiers m = Qt::NoModifier, bool autoRepeat = false);
    void tap(int k, Qt::KeyboardModifiers m = Qt::NoModifier);

    // A selection raster over the document, `value` inside `rect`.
    void select(const RectT<int>& rect, uint8_t value = 255);

    // Closes message boxes the tool opens while `fn` runs; returns their texts.
    std::vector<QString> catchMessages(const std::function<void()>& fn);

private:
    std::unique_ptr<DataView::ImageWindow> m_window;
    std::unique_ptr<WorkSpace> m_ws;
};

}  // namespace ToolTest
