// Copy and paste in the main window as a user does them: Ctrl+A (or a rectangle drawn with the
// selection tool), Ctrl+C and Ctrl+V pressed on the window, channels chosen by clicking their
// rows in the channels panel, a new layer made with the layers panel's button, and an image put
// on the clipboard by another program. Each paste is checked against the pixels it was made from.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/HotKeys.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"
#include "dataview/ImageWindow.h"
#include "document/layers/RasterLayer.h"
#include "document/panels/ChannelsComponent.h"
#include "document/panels/LayersComponent.h"
#include "document/tools/selection/SelectionTools.h"
#include "gpu/FastViewport.h"
#include "shell/NemroApplication.h"
#include "shell/TMacPasteboard.h"
#include "support/DenseChannel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

namespace PluginUIClipboardTestLocal {

namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::GUI::ChannelsComponent;
using Nemro::GUI::LayersComponent;
using Nemro::TestSupport::DenseChannel;
using namespace Nemro::AppTest;

namespace {

constexpr int kWidth = 90, kHeight = 66;  // across a tile border both ways

// The host's samples at (x, y): colours that differ between the channels, and an alpha that is
// opaque on the left and partly transparent on the right.
int hostRed(int x, int y) { return (x * 3 + y) & 255; }
int hostGreen(int, int y) { return 20 + y * 3; }
int hostBlue(int x, int) { return 250 - x * 2; }
int hostAlpha(int x, int) { return x < 40 ? 255 : 130; }

// The samples of one layer, read once, looked up by document position.
struct LayerPixels {
    PointT<int> offset;
    int width = 0, height = 0;
    DenseChannel r, g, b, a;
    RectT<int> bounds;  // the opaque bounds in the document
    // The sample at document position (x, y); 0 outside the plane.
    int at(const DenseChannel& c, int x, int y) const
    {
        x -= offset.x;
        y -= offset.y;
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return c.value<std::uint8_t>(x, y);
    }
};

struct Window {
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    // alpha: the host hands over a transparency plane the editor may write (the image layer is
    // then unlocked); without it the image layer keeps its transparency locked.
    explicit Window(bool alpha)
    {
        host.setUp(PI::plugInModeRGBColor, kWidth, kHeight, 3, alpha, 1);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                *host.at(x, y, 0) = static_cast<unsigned char>(hostRed(x, y));
                *host.at(x, y, 1) = static_cast<unsigned char>(hostGreen(x, y));
                *host.at(x, y, 2) = static_cast<unsigned char>(hostBlue(x, y));
                if (alpha) *host.at(x, y, 3) = static_cast<unsigned char>(hostAlpha(x, y));
            }
        window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
        window->resize(1280, 1000);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        QApplication::processEvents();
        window->zoomScaleToOne();
        window->form().tabLayerTabs->setCurrentWidget(window->form().tabChannels);
        QApplication::processEvents();
        NemroClipboard()->setMimeData(nullptr, TMacPasteboard::Clipboard);
    }
    ~Window()
    {
        NemroClipboard()->setMimeData(nullptr, TMacPasteboard::Clipboard);
        window.reset();
        hotKeyList.clear();
    }
    Doc::WorkSpace& ws() { return window->WorkSpace(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
    // Clicks the name of a row of the channels panel (17: the composite row).
    void chooseChannel(int row)
    {
        auto* panel = qobject_cast<ChannelsComponent*>(window->form().channelsComponent);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        ASSERT_NE(panel->FindRow(row), nullptr) << "no row " << row;
        panel->List()->scrollToItem(panel->FindRow(row));
        panel->List()->grab();
        const QRect name = panel->Layout(row).rects[3];
        ASSERT_FALSE(name.isEmpty());
        QTest::mouseClick(panel->List()->viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
        QApplication::processEvents();
    }
    void newLayer()
    {
        window->form().tabLayerTabs->setCurrentWidget(window->form().tabLayers);
        QApplication::processEvents();
        auto* layers = qobject_cast<LayersComponent*>(window->form().layersComponent);
        ASSERT_NE(layers, nullptr);
        // The button opens the menu of layer kinds: its first entry makes a raster layer.
        bool clicked = false;
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
                clicked = true;
            }
        });
        QTest::mouseClick(layers->findChild<QToolButton*>(QStringLiteral("bnCreateLayer")), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(clicked) << "the new-layer menu did not open";
        window->form().tabLayerTabs->setCurrentWidget(window->form().tabChannels);
        QApplication::processEvents();
    }
    // A rectangle drawn with the selection menu's rectangle tool, from (x0, y0) to (x1, y1).
    void selectRectangle(int x0, int y0, int x1, int y1)
    {
        const PluginUI::ToolIds& ids = window->toolIds();
        window->SetTabTool(window->palette()->getRTool(window->palette()->getActiveTool(ids.selectionMenu)), true);
        auto* tool = dynamic_cast<Doc::Tool::ShapeSelectionTool*>(ws().CurrentTool().get());
        ASSERT_NE(tool, nullptr);
        tool->SetGuardClock([] { return std::chrono::steady_clock::now() + std::chrono::hours(1); });
        Nemro::GPU::FastViewport* vp = window->form().mainView->MasterViewport();
        auto view = [&](double x, double y) {
            const PointT<double> v = vp->Image2Viewport(PointT<double>(x, y));
            return QPoint(int(std::floor(v.x + 1e-9)), int(std::floor(v.y + 1e-9)));
        };
        auto mouse = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(pos), QPointF(vp->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        };
        const QPoint a = view(x0, y0), b = view(x1, y1);
        mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        QElapsedTimer t;
        t.start();
        while ((tool->IsTransactionOpen() || tool->JobInProcessing()) && t.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    size_t layerCount() { return ws().Document()->Root()->GetChildren().size(); }
    unsigned activeLayer()
    {
        const auto& a = ws().GetActiveLayers().layers;
        return a.size() == 1 ? a.front() : 0;
    }
    LayerPixels pixels(unsigned id)
    {
        LayerPixels p;
        const auto& layer = ws().Document()->GetLayer(id);
        if (!layer || layer->Type() != Doc::LayerTypeRaster) return p;
        const DS::PixelPlane& plane = layer->RasterPlane();
        p.offset = layer->Offset();
        p.width = plane.width();
        p.height = plane.height();
        p.r = DenseChannel::fromChannel(*plane.channelReadOnly(DS::Red));
        p.g = DenseChannel::fromChannel(*plane.channelReadOnly(DS::Green));
        p.b = DenseChannel::fromChannel(*plane.channelReadOnly(DS::Blue));
        p.a = DenseChannel::fromChannel(*plane.channelReadOnly(DS::Alpha));
        p.bounds = layer->OpacityBounds().translated(layer->Offset());
        return p;
    }
    QString lastStep() { return ws().History().ActiveGroup()->entries.back().name; }
    size_t steps() { return ws().History().ActiveGroup()->entries.size(); }
};

// Over the rectangle (x0, y0, x1, y1) of the document every sample of `got` equals the host's at
// the same position, and the layer is transparent everywhere else; `alpha` false: the host image
// had no alpha (opaque).
void expectHostPixels(const LayerPixels& got, int x0, int y0, int x1, int y1, bool alpha)
{
    ASSERT_GT(got.width, 0) << "no raster layer";
    EXPECT_EQ(got.bounds, RectT<int>(x0, y0, x1, y1));
    int bad = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (x < x0 || y < y0 || x >= x1 || y >= y1) {
                if (got.at(got.a, x, y) != 0 && ++bad <= 5)
                    ADD_FAILURE() << "covered outside the copy at (" << x << ", " << y << ")";
                continue;
            }
            const int want[4] = {hostRed(x, y), hostGreen(x, y), hostBlue(x, y), alpha ? hostAlpha(x, y) : 255};
            const int have[4] = {got.at(got.r, x, y), got.at(got.g, x, y), got.at(got.b, x, y), got.at(got.a, x, y)};
            for (int k = 0; k < 4; ++k)
                if (have[k] != want[k] && ++bad <= 5)
                    ADD_FAILURE() << "channel " << k << " at (" << x << ", " << y << "): " << have[k]
                                  << " instead of " << want[k];
        }
    EXPECT_EQ(bad, 0);
}

// A gray value v of the default gray profile (a pure power of 2.0) shown in sRGB: the value a
// gray picture takes when it is converted into the document's RGB.
double graySeenInSrgb(int v)
{
    const double linear = std::pow(v / 255.0, 2.0);
    const double e = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return 255.0 * e;
}

// Every pixel of the document in `got` is the gray picture of `gray` (converted as above) with
// the alpha `alpha`.
void expectGrayPicture(const LayerPixels& got, const std::function<int(int, int)>& gray,
                       const std::function<int(int, int)>& alpha)
{
    ASSERT_GT(got.width, 0) << "no raster layer";
    int bad = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double want = graySeenInSrgb(gray(x, y));
            for (const DenseChannel* c : {&got.r, &got.g, &got.b})
                if (std::abs(got.at(*c, x, y) - want) > 1.0 && ++bad <= 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << "): " << got.at(*c, x, y) << " for gray "
                                  << gray(x, y) << " (" << want << " in sRGB)";
            if (got.at(got.a, x, y) != alpha(x, y) && ++bad <= 5)
                ADD_FAILURE() << "alpha at (" << x << ", " << y << "): " << got.at(got.a, x, y) << " for "
                              << alpha(x, y);
        }
    EXPECT_EQ(bad, 0);
}

}  // namespace

// Ctrl+A, Ctrl+C, Ctrl+V with the composite channels working: the paste is a new layer above the
// active one holding the copied pixels; the layer copied from keeps its own. Also with the
// image layer's transparency locked (a host image without alpha), and with a new empty layer
// made active before the paste.
TEST(PluginUIClipboard, CopyAndPasteOfALayerMakesANewLayerWithItsPixels)
{
    struct Case {
        const char* name;
        bool alpha;
        bool emptyLayerFirst;
    };
    const Case cases[] = {
        {"unlocked image layer", true, false},
        {"transparency-locked image layer", false, false},
        {"onto a new empty layer", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window f(c.alpha);
        const unsigned image = f.activeLayer();
        ASSERT_NE(image, 0u);
        ASSERT_TRUE(f.ws().WorkingChannels().contains(DS::Red));
        f.key(Qt::Key_A);
        f.key(Qt::Key_C);
        unsigned below = image;
        if (c.emptyLayerFirst) {
            f.newLayer();
            ASSERT_EQ(f.layerCount(), 2u);
            below = f.activeLayer();
            ASSERT_NE(below, image);
        }
        const size_t layers = f.layerCount(), steps = f.steps();
        f.key(Qt::Key_V);
        expectHostPixels(f.pixels(image), 0, 0, kWidth, kHeight, c.alpha);
        ASSERT_EQ(f.layerCount(), layers + 1) << "the paste made no layer";
        EXPECT_EQ(f.steps(), steps + 1);
        EXPECT_EQ(f.lastStep(), QStringLiteral("Paste"));
        const unsigned pasted = f.activeLayer();
        ASSERT_NE(pasted, image);
        ASSERT_NE(pasted, below);
        // Above the layer that was active.
        const auto children = f.ws().Document()->Root()->GetChildren();
        ASSERT_EQ(children.front()->Id(), pasted) << "the new layer is the top one";
        expectHostPixels(f.pixels(pasted), 0, 0, kWidth, kHeight, c.alpha);
        if (c.emptyLayerFirst) {
            const LayerPixels empty = f.pixels(below);
            int covered = 0;
            for (int y = 0; y < empty.height; ++y)
                for (int x = 0; x < empty.width; ++x) covered += empty.at(empty.a, x, y) != 0;
            EXPECT_EQ(covered, 0) << "the empty layer stays empty";
        }
    }
}

// A rectangle drawn with the selection tool, copied and pasted: a layer of the rectangle's size
// centred on the rectangle, so the pixels stand where they were copied from.
TEST(PluginUIClipboard, ASelectedRectanglePastesInPlace)
{
    Window f(true);
    const unsigned image = f.activeLayer();
    f.selectRectangle(24, 18, 72, 50);  // across the tile border at x 64
    const auto& sel = f.ws().Document()->GetSelection(f.ws().ActiveSelection(), true);
    ASSERT_TRUE(sel);
    ASSERT_EQ(sel->OpacityBounds().translated(sel->Offset()), RectT<int>(24, 18, 72, 50));
    f.key(Qt::Key_C);
    f.key(Qt::Key_V);
    ASSERT_EQ(f.layerCount(), 2u);
    const unsigned pasted = f.activeLayer();
    ASSERT_NE(pasted, image);
    // Centre (48, 34) of the selection minus half of 48 x 32.
    expectHostPixels(f.pixels(pasted), 24, 18, 72, 50, true);
    expectHostPixels(f.pixels(image), 0, 0, kWidth, kHeight, true);
}

// One colour channel chosen in the channels panel, copied: pasted with another single colour
// channel chosen it goes into that channel of the active layer through the layer's alpha (no new
// layer); pasted with the composite chosen it is a new layer with the channel as a gray picture
// and the layer's alpha.
TEST(PluginUIClipboard, OneColourChannelIntoAnotherOrAsANewLayer)
{
    Window f(true);
    const unsigned image = f.activeLayer();
    f.chooseChannel(DS::Green);
    ASSERT_EQ(f.ws().WorkingChannels(), (DS::ChannelSet{DS::Green}));
    f.key(Qt::Key_A);
    f.key(Qt::Key_C);

    f.chooseChannel(DS::Red);
    ASSERT_EQ(f.ws().WorkingChannels(), (DS::ChannelSet{DS::Red}));
    f.key(Qt::Key_V);
    ASSERT_EQ(f.layerCount(), 1u) << "a paste into one channel makes no layer";
    EXPECT_EQ(f.lastStep(), QStringLiteral("Paste"));
    {
        const LayerPixels p = f.pixels(image);
        int bad = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // T + (G - T) x M / max.
                const double t = hostRed(x, y), g = hostGreen(x, y), m = hostAlpha(x, y);
                const double want = t + (g - t) * m / 255.0;
                if (std::abs(p.at(p.r, x, y) - want) > 1.0 && ++bad <= 5)
                    ADD_FAILURE() << "red at (" << x << ", " << y << "): " << p.at(p.r, x, y) << " for " << want;
                if (p.at(p.g, x, y) != hostGreen(x, y) || p.at(p.b, x, y) != hostBlue(x, y) ||
                    p.at(p.a, x, y) != hostAlpha(x, y))
                    ++bad;
            }
        EXPECT_EQ(bad, 0);
    }

    f.chooseChannel(ChannelsComponent::kCompositeRow);
    ASSERT_TRUE(f.ws().WorkingChannels().contains(DS::Red));
    ASSERT_TRUE(f.ws().WorkingChannels().contains(DS::Blue));
    f.key(Qt::Key_V);
    ASSERT_EQ(f.layerCount(), 2u) << "the paste made no layer";
    const unsigned pasted = f.activeLayer();
    ASSERT_NE(pasted, image);
    // The Green channel's gray picture with the layer's alpha, the whole document's size.
    expectGrayPicture(f.pixels(pasted), hostGreen, hostAlpha);
}

// The alpha channel chosen in the channels panel and copied: pasted with Alpha chosen on a new
// empty layer it becomes that layer's alpha; pasted with the composite chosen it is a new opaque
// layer holding the alpha as a gray picture.
TEST(PluginUIClipboard, TheAlphaChannelIntoAnotherLayersAlphaOrAsANewLayer)
{
    Window f(true);
    const unsigned image = f.activeLayer();
    f.chooseChannel(DS::Alpha);
    ASSERT_EQ(f.ws().WorkingChannels(), (DS::ChannelSet{DS::Alpha}));
    f.key(Qt::Key_A);
    f.key(Qt::Key_C);
    f.newLayer();
    const unsigned empty = f.activeLayer();
    ASSERT_NE(empty, image);
    f.chooseChannel(DS::Alpha);
    ASSERT_EQ(f.ws().WorkingChannels(), (DS::ChannelSet{DS::Alpha}));
    f.key(Qt::Key_V);
    ASSERT_EQ(f.layerCount(), 2u) << "a paste into the alpha makes no layer";
    {
        const LayerPixels p = f.pixels(empty);
        ASSERT_GT(p.width, 0);
        int bad = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (p.at(p.a, x, y) != hostAlpha(x, y) && ++bad <= 5)
                    ADD_FAILURE() << "alpha at (" << x << ", " << y << "): " << p.at(p.a, x, y);
        EXPECT_EQ(bad, 0);
    }

    f.chooseChannel(ChannelsComponent::kCompositeRow);
    ASSERT_TRUE(f.ws().WorkingChannels().contains(DS::Red));
    f.key(Qt::Key_V);
    ASSERT_EQ(f.layerCount(), 3u) << "the paste made no layer";
    const unsigned pasted = f.activeLayer();
    ASSERT_NE(pasted, empty);
    // The alpha's gray picture, opaque.
    expectGrayPicture(f.pixels(pasted), hostAlpha, [](int, int) { return 255; });
}

// Another program's image on the clipboard: always a new layer with the image's pixels, also
// while one colour channel is chosen; the active layer's channel stays.
TEST(PluginUIClipboard, AnotherProgramsImageBecomesANewLayer)
{
    Window f(true);
    const unsigned image = f.activeLayer();
    f.chooseChannel(DS::Red);
    ASSERT_EQ(f.ws().WorkingChannels(), (DS::ChannelSet{DS::Red}));
    QImage picture(66, 3, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba(x * 3, 200 - y * 50, 17, x < 30 ? 255 : 90));
    auto* data = new QMimeData;
    data->setImageData(picture);
    NemroClipboard()->setMimeData(data, TMacPasteboard::Clipboard);
    f.key(Qt::Key_V);
    ASSERT_EQ(f.layerCount(), 2u);
    const unsigned pasted = f.activeLayer();
    ASSERT_NE(pasted, image);
    const LayerPixels p = f.pixels(pasted);
    ASSERT_EQ(p.bounds.width(), picture.width());
    ASSERT_EQ(p.bounds.height(), picture.height());
    int bad = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = picture.pixel(x, y);
            const int dx = p.bounds.left + x, dy = p.bounds.top + y;
            if ((p.at(p.r, dx, dy) != qRed(want) || p.at(p.g, dx, dy) != qGreen(want) ||
                 p.at(p.b, dx, dy) != qBlue(want) || p.at(p.a, dx, dy) != qAlpha(want)) &&
                ++bad <= 5)
                ADD_FAILURE() << "at (" << x << ", " << y << ") of the image";
        }
    EXPECT_EQ(bad, 0);
    expectHostPixels(f.pixels(image), 0, 0, kWidth, kHeight, true);
}

}  // namespace PluginUIClipboardTestLocal
