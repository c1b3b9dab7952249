// The picking colour well over a shown image window bound to a document: an armed well takes
// the active layer's pixel under a left press on the image, keeps armed over the viewport outside
// the image, reads a pixel where the layer has none as zero components, and shows its eye-dropper
// cursor only over the image.
#include <QApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "datastorage/pixels/PlaneTransfer.h"
#include "dataview/ImageWindow.h"
#include "document/colorpanels/ColorWidget2.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

// An RGB document of 128 x 96 whose one layer covers only its left 64 x 96 pixels: red in its
// top half, blue in its bottom half.
struct Scene {
    Doc::Detail::cSceneGraph* graph = new Doc::Detail::cSceneGraph;
    Doc::WorkSpace ws{std::unique_ptr<Doc::RenderGraph>(graph)};
    std::unique_ptr<DataView::ImageWindow> window;
    std::unique_ptr<QWidget> form;
    GUI::ColorWidget2* well = nullptr;

    Scene() {
        Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
        d->SetChannelSet(ChannelSet::standardChannels(ColorSpaceRGB, true));
        d->SetChannelType(TypeUInt8);
        d->SetSize(SizeT<int>(128, 96));
        auto* layer = new Doc::RasterLayer;
        PixelPlane::shared_ptr_t plane(new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, SizeT<int>(64, 96)));
        const uint8_t red[4] = {200, 0, 0, 255}, blue[4] = {0, 0, 200, 255};
        fill(*plane.exclusiveData(), RectT<int>(0, 0, 64, 48), red, plane->pixelFormat(FilterAll));
        fill(*plane.exclusiveData(), RectT<int>(0, 48, 64, 96), blue, plane->pixelFormat(FilterAll));
        layer->SetPlane(plane);
        Doc::shared_ptr<Doc::Layer> l(layer);
        const unsigned id = d->internalAddLayer(l, 0, 0, Doc::InsertAbove);
        Doc::ActiveLayers active;
        active.SetSingleActiveLayer(id);
        d->SetActiveLayers(active);
        Doc::snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);

        window = std::make_unique<DataView::ImageWindow>();
        window->resize(400, 300);
        ws.SetImageWindow(window.get());
        window->show();
        QTest::qWaitForWindowExposed(window.get());
        graph->Validate(false);
        window->Reset();
        QApplication::processEvents();

        form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(form.get());
        well = new GUI::ColorWidget2(form.get());
        well->setMinimumSize(30, 30);
        layout->addWidget(well);
        well->setWorkSpace(&ws);
        form->move(600, 600);
        form->show();
        QTest::qWaitForWindowExposed(form.get());
    }
    ~Scene() {
        form.reset();
        ws.SetImageWindow(nullptr);
        window.reset();
    }
    GPU::FastViewport* vp() const { return window->ActiveViewport(); }
    // A left press on the viewport at the place of image pixel (x, y), or at a viewport point.
    void pressAtViewport(QPoint p) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(vp()->mapToGlobal(p)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(vp(), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(p), QPointF(vp()->mapToGlobal(p)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(vp(), &r);
    }
    QPoint viewportPointOf(int x, int y) const {
        const PointT<int> v = vp()->Image2Viewport(PointT<int>(x, y));
        return QPoint(v.x + 1, v.y + 1);
    }
};

TEST(PickingWell, TakesTheActiveLayersPixelUnderAPressOnTheImage) {
    Scene s;
    ASSERT_NE(s.vp(), nullptr);
    ASSERT_EQ(s.vp()->BaseImageSize().width, 128);
    s.well->Select();
    s.pressAtViewport(s.viewportPointOf(10, 60));
    EXPECT_FALSE(s.well->isArmed());
    EXPECT_EQ(s.well->color().colorSpace, ColorSpaceRGB);
    EXPECT_FLOAT_EQ(s.well->color().components[0], 0.0f);
    EXPECT_FLOAT_EQ(s.well->color().components[2], 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.well->color().components[3], 1.0f);

    s.well->Select();
    s.pressAtViewport(s.viewportPointOf(20, 5));
    EXPECT_FLOAT_EQ(s.well->color().components[0], 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.well->color().components[2], 0.0f);

    // Right of the layer: no pixels there, so components 0 and opaque.
    s.well->Select();
    s.pressAtViewport(s.viewportPointOf(100, 40));
    EXPECT_FALSE(s.well->isArmed());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.well->color().components[i], 0.0f) << i;
    EXPECT_EQ(s.well->color().components[3], 1.0f);
}

TEST(PickingWell, APressOverTheViewportOutsideTheImageKeepsTheWellArmed) {
    Scene s;
    ASSERT_NE(s.vp(), nullptr);
    const PointT<int> corner = s.vp()->Image2Viewport(PointT<int>(0, 0));
    ASSERT_GT(corner.x, 2) << "the image fills the viewport";
    s.well->setColor(ColorExchange(QColor(1, 2, 3)));
    s.well->Select();
    s.pressAtViewport(QPoint(1, 1));
    EXPECT_TRUE(s.well->isArmed());
    EXPECT_TRUE(s.well->color().IsEqual(ColorExchange(QColor(1, 2, 3)), true));
    s.well->Select();
}

// The eye-dropper cursor is set while the pointer hovers the image in the viewport, taken back
// over the viewport outside the image and when the pointer leaves, and gone after a pick.
TEST(PickingWell, TheEyeDropperCursorShowsOnlyOverTheImage) {
    Scene s;
    ASSERT_NE(s.vp(), nullptr);
    const PointT<int> corner = s.vp()->Image2Viewport(PointT<int>(0, 0));
    ASSERT_GT(corner.x, 2) << "the image fills the viewport";
    auto hover = [&](QEvent::Type type, QPoint p) {
        QHoverEvent e(type, QPointF(p), QPointF(p));
        QApplication::sendEvent(s.vp(), &e);
    };
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    s.well->Select();
    hover(QEvent::HoverEnter, s.viewportPointOf(20, 20));
    EXPECT_TRUE(s.well->cursorSet());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    hover(QEvent::HoverMove, s.viewportPointOf(30, 60));
    EXPECT_TRUE(s.well->cursorSet()) << "set once, not pushed again";
    hover(QEvent::HoverMove, QPoint(1, 1));
    EXPECT_FALSE(s.well->cursorSet());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    hover(QEvent::HoverMove, s.viewportPointOf(20, 20));
    EXPECT_TRUE(s.well->cursorSet());
    hover(QEvent::HoverLeave, QPoint(1, 1));
    EXPECT_FALSE(s.well->cursorSet());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    hover(QEvent::HoverEnter, s.viewportPointOf(20, 20));
    ASSERT_TRUE(s.well->cursorSet());
    s.pressAtViewport(s.viewportPointOf(20, 20));
    EXPECT_FALSE(s.well->isArmed());
    EXPECT_FALSE(s.well->cursorSet());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pick takes the cursor back";
}

}  // namespace
