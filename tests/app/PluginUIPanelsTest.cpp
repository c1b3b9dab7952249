// The document panels in the main window, used as a user would: a group made with the layers
// panel's button, the image layer hidden with its eye, the history panel's first row clicked to
// go back to the opened state, then Apply gives the host its image unchanged.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/PluginUI.h"
#include "app/ToolPalette.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "document/panels/ChannelsComponent.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/LayersTree.h"
#include "document/layers/RasterLayer.h"
#include "support/DenseChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;
using Nemro::AppTest::ApplicationFixture;
using Nemro::AppTest::LocalHost;
using Nemro::GUI::ChannelsComponent;
using Nemro::GUI::HistoryComponent;
using Nemro::GUI::LayersComponent;

TEST(PluginUIPanels, GroupHideAndBackToTheOpenedStateThroughThePanels)
{
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    host.setUp(PI::plugInModeRGBColor, 40, 30, 3, true, 1);
    host.fillRandom(17);
    const std::vector<unsigned char> original = host.image;
    auto window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
    window->resize(1280, 1000);
    window->show();
    QApplication::processEvents();
    Doc::WorkSpace& ws = window->WorkSpace();

    auto* layers = qobject_cast<LayersComponent*>(window->form().layersComponent);
    auto* history = qobject_cast<HistoryComponent*>(window->form().historyComponent);
    ASSERT_NE(layers, nullptr) << "the layers panel is not in the window";
    ASSERT_NE(history, nullptr) << "the history panel is not in the window";
    ASSERT_NE(qobject_cast<QWidget*>(window->form().channelsComponent), nullptr);
    EXPECT_TRUE(layers->SimpleMode());
    EXPECT_TRUE(history->GetUiButton(HistoryComponent::NewDocument)->isHidden());
    // Panels fill only while shown: bring the layer tabs and the history box into view.
    layers->show();
    history->show();
    QApplication::processEvents();
    ASSERT_EQ(layers->Tree()->topLevelItemCount(), 1);
    const unsigned image = ws.Document()->Root()->GetChildren().front()->Id();

    // A new group with the panel's button.
    QTest::mouseClick(layers->findChild<QToolButton*>(QStringLiteral("bnCreateGroup")), Qt::LeftButton);
    ASSERT_EQ(ws.Document()->Root()->GetChildren().size(), 2u);
    EXPECT_EQ(layers->Tree()->topLevelItemCount(), 2);

    // The image layer hidden with the eye of its row.
    QTreeWidgetItem* row = layers->FindTreeItem(image, LayersComponent::NodeLayer, -666,
                                                layers->Tree()->invisibleRootItem());
    ASSERT_NE(row, nullptr);
    layers->Tree()->scrollToItem(row);
    QTest::mouseClick(layers->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      layers->Tree()->visualItemRect(row).center());  // make it the active row
    layers->Tree()->grab();
    const LayersComponent::LayerDataHolder* h = LayersComponent::Holder(row);
    ASSERT_TRUE(h && !h->subItemRects[0].isEmpty());
    QTest::mouseClick(layers->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, h->subItemRects[0].center());
    EXPECT_FALSE(ws.Document()->GetLayer(image)->IsCommonVisible());

    // The history panel shows the steps; its first row ("Open") takes the document back.
    QTreeWidget* tree = history->Tree();
    ASSERT_GE(tree->topLevelItemCount(), 3);
    // The history box leaves room for the rows.
    ASSERT_GT(tree->viewport()->height(), tree->visualItemRect(tree->topLevelItem(0)).height());
    tree->scrollToItem(tree->topLevelItem(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    QApplication::processEvents();
    EXPECT_EQ(ws.History().ActiveGroup()->current, 0);
    EXPECT_TRUE(ws.Document()->GetLayer(image)->IsCommonVisible());
    EXPECT_EQ(ws.Document()->Root()->GetChildren().size(), 1u);
    EXPECT_EQ(layers->Tree()->topLevelItemCount(), 1);

    // Apply: the host gets its image back unchanged.
    host.clearForWriteBack();
    QTest::mouseClick(window->form().btnOK, Qt::LeftButton);
    host.record.inRect = host.record.outRect = PI::Rect{};
    ASSERT_EQ(PI::OSErr(0), host.record.advanceState());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.image == original);
}

// The host's image opened in the window: once the event loop has run, the layers panel's row of
// the image layer shows a thumbnail rendered from the image's pixels (red left half, blue right
// half), not the grey placeholder of a thumbnail still missing.
TEST(PluginUIPanels, LayerThumbnailOfTheOpenedImageArrivesInTheLayersPanel)
{
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    const int width = 80, height = 40;
    host.setUp(PI::plugInModeRGBColor, width, height, 3, true, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            *host.at(x, y, 0) = left ? 255 : 0;
            *host.at(x, y, 1) = 0;
            *host.at(x, y, 2) = left ? 0 : 255;
            *host.at(x, y, 3) = 255;
        }
    auto window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
    window->resize(1280, 1000);
    window->show();
    auto* layers = qobject_cast<LayersComponent*>(window->form().layersComponent);
    ASSERT_NE(layers, nullptr);
    layers->show();
    QApplication::processEvents();
    ASSERT_EQ(layers->Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = layers->Tree()->topLevelItem(0);
    const LayersComponent::LayerDataHolder* h = LayersComponent::Holder(row);
    ASSERT_NE(h, nullptr);

    // Thumbnails are rendered on a work thread: the event loop runs until they have been stored.
    Doc::WorkSpace& ws = window->WorkSpace();
    auto documentTag = [&] {
        QImage image;
        ws.GetActualThumbnail(Doc::ThumbnailLayer, 0, image, -1);
        return image.text(QStringLiteral("Thumbnail"));
    };
    const bool arrived =
        QTest::qWaitFor([&] { return !h->thumbnailKey.isEmpty() && !documentTag().isEmpty(); }, 30000);
    ASSERT_FALSE(h->thumbnailKey.isEmpty()) << "the layer's thumbnail never reached the layers panel";
    EXPECT_TRUE(arrived) << "the document's thumbnail was never made";

    const QList<QSize> sizes = row->icon(0).availableSizes();
    ASSERT_FALSE(sizes.isEmpty());
    const QImage icon = row->icon(0).pixmap(sizes.front()).toImage().convertToFormat(QImage::Format_ARGB32);
    // The image keeps its 2:1 proportions, centred in the square icon.
    const int cy = icon.height() / 2;
    const QRgb left = icon.pixel(icon.width() / 2 - icon.width() / 5, cy);
    const QRgb right = icon.pixel(icon.width() / 2 + icon.width() / 5, cy);
    EXPECT_GT(qRed(left), 200);
    EXPECT_LT(qBlue(left), 60);
    EXPECT_LT(qGreen(left), 60);
    EXPECT_GT(qBlue(right), 200);
    EXPECT_LT(qRed(right), 60);
    EXPECT_LT(qGreen(right), 60);
}

namespace {

// The picture of an icon at its first size.
QImage iconImage(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QImage() : icon.pixmap(sizes.front()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The "Thumbnail" tag of the newest thumbnail the workspace holds of a layer (id 0: the
// document's image); it names the snapshot the picture was rendered for.
QString thumbnailTag(const Doc::WorkSpace& ws, unsigned id)
{
    QImage image;
    ws.GetActualThumbnail(Doc::ThumbnailLayer, id, image, -1);
    return image.text(QStringLiteral("Thumbnail"));
}

// Runs the event loop until the workspace holds a thumbnail of layer `id` (0: the document) other
// than the one tagged `before`: the renewal after a change. The panels take each new thumbnail
// as it is announced, so their rows show it once this returns true. The bound only keeps a lost
// renewal from hanging the test; a loaded machine may take long to get there.
bool waitForNewThumbnail(const Doc::WorkSpace& ws, unsigned id, const QString& before)
{
    return QTest::qWaitFor(
        [&] {
            const QString now = thumbnailTag(ws, id);
            return !now.isEmpty() && now != before;
        },
        60000);
}

// The main window over a light square image of `side` pixels in an RGB or a CMYK document (grey
// 215 in RGB, a little cyan and no other ink in CMYK: the host's CMYK samples count ink down from
// 255), at 100%, the given panel's tab in front.
std::unique_ptr<PluginUI> openLightImage(LocalHost& host, std::int16_t& result, int mode, int side,
                                         QWidget* Ui_PluginUIClass::*tab)
{
    const bool rgb = mode == PI::plugInModeRGBColor;
    host.setUp(mode, side, side, rgb ? 3 : 4, false, 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int p = 0; p < host.planes; ++p) *host.at(x, y, p) = rgb ? 215 : p == 0 ? 215 : 255;
    auto window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
    window->resize(1280, 1000);
    window->show();
    QApplication::processEvents();
    window->zoomScaleToOne();
    window->form().tabLayerTabs->setCurrentWidget(window->form().*tab);
    QApplication::processEvents();
    return window;
}

// A stroke of the colour brush (the first window's tool) across the middle of a width x height
// image, made with the mouse; it is committed as one history step.
void paintStroke(PluginUI& window, int width, int height)
{
    ASSERT_EQ(window.WorkSpace().CurrentTool().get(),
              window.palette()->getRTool(window.toolIds().colorBrush).get());
    Nemro::GPU::FastViewport* view = window.form().mainView->MasterViewport();
    auto at = [&](double x, double y) {
        const Nemro::Detail::PointT<double> v = view->Image2Viewport(Nemro::Detail::PointT<double>(x, y));
        return QPoint(int(v.x), int(v.y));
    };
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(pos), QPointF(view->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
        QApplication::processEvents();
    };
    const QPoint from = at(width * 0.1, height * 0.5), to = at(width * 0.9, height * 0.5);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.WorkSpace().InTransaction(); }, 30000));
    ASSERT_TRUE(window.WorkSpace().CanUndo()) << "the stroke made no history step";
}

void paintStroke(PluginUI& window, int side) { paintStroke(window, side, side); }

// The channel reduced to w x h by area averaging (each pixel the mean of the part of the channel
// it covers, in exact fractions), the reference of a channel's picture.
std::vector<double> boxDownscaled(const Nemro::TestSupport::DenseChannel& c, int w, int h)
{
    std::vector<double> out(size_t(w) * size_t(h));
    const double sx = double(c.width()) / w, sy = double(c.height()) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0, area = 0;
            for (int j = int(std::floor(y * sy)); j < c.height() && j < (y + 1) * sy; ++j) {
                const double wy = std::min<double>(j + 1, (y + 1) * sy) - std::max<double>(j, y * sy);
                for (int i = int(std::floor(x * sx)); i < c.width() && i < (x + 1) * sx; ++i) {
                    const double wx = std::min<double>(i + 1, (x + 1) * sx) - std::max<double>(i, x * sx);
                    const double v = c.elementSize() == 2 ? c.value<std::uint16_t>(i, j) / 257.0
                                                          : double(c.value<std::uint8_t>(i, j));
                    sum += wx * wy * v;
                    area += wx * wy;
                }
            }
            out[size_t(y) * size_t(w) + size_t(x)] = sum / area;
        }
    return out;
}

} // namespace

// A stroke of the colour brush in an RGB and a CMYK document (of sizes the tiles split
// differently): once the event loop has run, the layer's row in the layers panel shows a picture
// with the stroke, not that of the opened image.
TEST(PluginUIPanels, AStrokeRenewsTheLayersThumbnail)
{
    for (const int mode : {PI::plugInModeRGBColor, PI::plugInModeCMYKColor}) for (const int side : {63, 65, 200}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", side " << side);
        ApplicationFixture app;
        LocalHost host;
        std::int16_t result = 1;
        auto window = openLightImage(host, result, mode, side, &Ui_PluginUIClass::tabLayers);
        auto* layers = qobject_cast<LayersComponent*>(window->form().layersComponent);
        ASSERT_NE(layers, nullptr);
        ASSERT_EQ(layers->Tree()->topLevelItemCount(), 1);
        // The panel may build its rows again: the row is looked up each time.
        auto layerIcon = [&] {
            QTreeWidgetItem* row = layers->Tree()->topLevelItem(0);
            return row ? iconImage(row->icon(0)) : QImage();
        };
        auto layerKey = [&] {
            QTreeWidgetItem* row = layers->Tree()->topLevelItem(0);
            const LayersComponent::LayerDataHolder* h = row ? LayersComponent::Holder(row) : nullptr;
            return h ? h->thumbnailKey : QString();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !layerKey().isEmpty(); }, 30000));
        QTest::qWait(300);
        const QImage layerBefore = layerIcon();
        ASSERT_FALSE(layerBefore.isNull());
        const Doc::WorkSpace& ws = window->WorkSpace();
        const unsigned layer = ws.Document()->Root()->GetChildren().front()->Id();
        const QString tagBefore = thumbnailTag(ws, layer);

        paintStroke(*window, side);
        if (testing::Test::HasFatalFailure()) return;

        EXPECT_TRUE(waitForNewThumbnail(ws, layer, tagBefore)) << "the layer's thumbnail was never made again";
        const QImage now = layerIcon();
        EXPECT_TRUE(!now.isNull() && now != layerBefore) << "the layer's thumbnail stays that of the opened image";
    }
}

// The same stroke seen in the channels panel: once the event loop has run, the composite row
// and every colour channel's row show pictures with the stroke, not those of the opened image.
TEST(PluginUIPanels, AStrokeRenewsTheChannelsThumbnails)
{
    for (const int mode : {PI::plugInModeRGBColor, PI::plugInModeCMYKColor}) for (const int side : {63, 65, 200}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", side " << side);
        ApplicationFixture app;
        LocalHost host;
        std::int16_t result = 1;
        auto window = openLightImage(host, result, mode, side, &Ui_PluginUIClass::tabChannels);
        auto* channels = qobject_cast<ChannelsComponent*>(window->form().channelsComponent);
        ASSERT_NE(channels, nullptr);
        ASSERT_TRUE(channels->isVisible());
        const std::vector<int> rows = mode == PI::plugInModeRGBColor
                                          ? std::vector<int>{ChannelsComponent::kCompositeRow, 2, 3, 4}
                                          : std::vector<int>{ChannelsComponent::kCompositeRow, 5, 6, 7, 8};
        // The panel may build its rows again: each row is looked up each time.
        auto rowIcon = [&](int id) {
            QListWidgetItem* row = channels->FindRow(id);
            return row ? iconImage(row->icon()) : QImage();
        };
        const Doc::WorkSpace& ws = window->WorkSpace();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !thumbnailTag(ws, 0).isEmpty(); }, 30000))
            << "the document's thumbnail of the opened image was never made";
        QTest::qWait(300);
        std::map<int, QImage> before;
        for (const int id : rows) {
            before[id] = rowIcon(id);
            ASSERT_FALSE(before[id].isNull()) << "row " << id << " has no picture";
        }
        const QString tagBefore = thumbnailTag(ws, 0);

        paintStroke(*window, side);
        if (testing::Test::HasFatalFailure()) return;

        // The stroke crosses the middle of the picture: darker there in the composite, and in
        // every channel's gray picture (less light in RGB, more ink in CMYK).
        const auto middle = [](const QImage& icon) { return qGray(icon.pixel(icon.width() / 2, icon.height() / 2)); };
        const auto painted = [&](int id) {
            const QImage now = rowIcon(id);
            return !now.isNull() && middle(now) < middle(before[id]) - 60;
        };
        // The rows are made from the document's thumbnail: they are renewed when it arrives.
        EXPECT_TRUE(waitForNewThumbnail(ws, 0, tagBefore)) << "the document's thumbnail was never made again";
        for (const int id : rows)
            EXPECT_TRUE(painted(id)) << "row " << id << " still shows the picture of the opened image";
    }
}

// "Duplicate..." of the host layer's context menu, chosen with the keys: one history step
// "Duplicate Layer" adds the copy above the layer at once, with no dialog on the way.
TEST(PluginUIPanels, DuplicateFromTheLayersMenuCopiesTheHostLayerAtOnce)
{
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    host.setUp(PI::plugInModeRGBColor, 40, 30, 3, false, 1);
    host.fillRandom(3);
    auto window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
    window->resize(1280, 1000);
    window->show();
    QApplication::processEvents();
    Doc::WorkSpace& ws = window->WorkSpace();
    auto* layers = qobject_cast<LayersComponent*>(window->form().layersComponent);
    ASSERT_NE(layers, nullptr);
    layers->show();
    QApplication::processEvents();
    ASSERT_EQ(ws.Document()->Root()->GetChildren().size(), 1u);
    const unsigned image = ws.Document()->Root()->GetChildren().front()->Id();
    const QString name = ws.Document()->GetLayer(image)->Name();
    QTreeWidgetItem* row = layers->FindTreeItem(image, LayersComponent::NodeLayer, -666, layers->Tree()->invisibleRootItem());
    ASSERT_NE(row, nullptr);
    const QPoint at = layers->Tree()->visualItemRect(row).center();
    QStringList offered;
    bool dialog = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) offered << a->text();
        for (int i = 0; i < 20 && (!menu->activeAction() || menu->activeAction()->text() != QLatin1String("Duplicate..."));
             ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        // Anything modal the command opens is noted and closed.
        QTimer::singleShot(200, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialog = true;
                modal->close();
            }
        });
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(layers->Tree()->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 400) QApplication::processEvents();
    ASSERT_TRUE(offered.contains(QStringLiteral("Duplicate..."))) << offered.join(", ").toStdString();
    EXPECT_FALSE(dialog);
    ASSERT_EQ(ws.Document()->Root()->GetChildren().size(), 2u);
    const auto& children = ws.Document()->Root()->GetChildren();
    const auto copy = std::find_if(children.begin(), children.end(), [&](const auto& l) { return l->Id() != image; });
    ASSERT_NE(copy, children.end());
    EXPECT_EQ((*copy)->Name(), name + QStringLiteral(" copy"));
    EXPECT_TRUE(ws.History().ActiveGroup()->entries.back().name.contains(QLatin1String("Duplicate Layer")))
        << ws.History().ActiveGroup()->entries.back().name.toStdString();
}

// The ink rows of a CMYK document after a stroke of the colour brush's rich black: each one is
// the picture of its own channel (more ink darker), within a few levels of the channel reduced
// to the thumbnail's size by area averaging; a picture converted back from the RGB composite
// would carry the default separation's inks instead (less cyan under the rich black, and lighter
// where the stroke's edge mixes with the paper). Sizes across the tile borders and of several
// cache levels, square and oblong.
TEST(PluginUIPanels, TheInkThumbnailsOfACmykDocumentShowItsOwnChannels)
{
    struct Size {
        int width, height;
        bool alpha = false;  // the lower half half transparent
        int bytes = 1;
    };
    for (const Size size : {Size{65, 40}, Size{63, 63}, Size{200, 130}, Size{480, 300}, Size{1200, 760},
                            Size{130, 66, true}, Size{130, 66, false, 2}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << (size.alpha ? " with alpha" : "")
                                        << ", " << 8 * size.bytes << " bits");
        ApplicationFixture app;
        LocalHost host;
        std::int16_t result = 1;
        host.setUp(PI::plugInModeCMYKColor, size.width, size.height, 4, size.alpha, size.bytes);
        // A light cyan paper (the host's samples count ink down from the maximum).
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                for (int p = 0; p < host.planes; ++p) {
                    const int v = p == 0 ? 215 : p == 4 ? (y < size.height / 2 ? 255 : 128) : 255;
                    std::memset(host.at(x, y, p), v, size_t(size.bytes));
                }
        auto window = std::make_unique<PluginUI>(nullptr, &host.record, &result);
        window->resize(1280, 1000);
        window->show();
        QApplication::processEvents();
        window->zoomScaleToOne();
        window->form().tabLayerTabs->setCurrentWidget(window->form().tabChannels);
        QApplication::processEvents();
        auto* channels = qobject_cast<ChannelsComponent*>(window->form().channelsComponent);
        ASSERT_NE(channels, nullptr);
        Doc::WorkSpace& ws = window->WorkSpace();
        auto documentTag = [&] {
            QImage image;
            ws.GetActualThumbnail(Doc::ThumbnailLayer, 0, image, -1);
            return image.text(QStringLiteral("Thumbnail"));
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !documentTag().isEmpty(); }, 30000));
        QTest::qWait(300);
        // The panel may build its rows again: each row is looked up each time.
        auto rowIcon = [&](int id) {
            QListWidgetItem* row = channels->FindRow(id);
            return row ? iconImage(row->icon()) : QImage();
        };
        const QImage cyanBefore = rowIcon(5);
        ASSERT_FALSE(cyanBefore.isNull());

        paintStroke(*window, size.width, size.height);
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return rowIcon(5) != cyanBefore && !documentTag().isEmpty(); }, 30000))
            << "the Cyan row still shows the picture of the opened image";
        QTest::qWait(300);

        const int side = channels->List()->iconSize().width();
        QImage composite;
        ws.GetActualThumbnail(Doc::ThumbnailLayer, 0, composite, side);
        const int w = composite.width(), h = composite.height();
        ASSERT_GT(w, 2);
        ASSERT_GT(h, 2);
        const auto& layer = ws.Document()->Root()->GetChildren().front();
        const Nemro::DataStorage::PixelPlane& plane = layer->RasterPlane();
        ASSERT_EQ(plane.width(), size.width);
        ASSERT_EQ(layer->Offset(), (Nemro::Detail::PointT<int>(0, 0)));
        int strokePixels = 0;
        // Transparent parts show darker, as in the premultiplied composite: paper x alpha.
        std::vector<double> alpha(size_t(w) * size_t(h), 255.0);
        if (size.alpha)
            alpha = boxDownscaled(
                Nemro::TestSupport::DenseChannel::fromChannel(*plane.channelReadOnly(Nemro::DataStorage::Alpha)), w, h);
        for (const int id : {5, 6, 7, 8}) {
            SCOPED_TRACE(testing::Message() << "channel " << id);
            const auto ink = Nemro::TestSupport::DenseChannel::fromChannel(
                *plane.channelReadOnly(Nemro::DataStorage::Channel(id)));
            const std::vector<double> reference = boxDownscaled(ink, w, h);
            const QImage icon = rowIcon(id);
            ASSERT_EQ(icon.width(), side);
            const int x0 = (side - w) / 2, y0 = (side - h) / 2;
            double worst = 0;
            QString where;
            // The frame covers the picture's outer pixels.
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) {
                    const size_t at = size_t(y) * size_t(w) + size_t(x);
                    const double want = (255.0 - reference[at]) * alpha[at] / 255.0;
                    const double d = std::abs(qGray(icon.pixel(x0 + x, y0 + y)) - want);
                    if (id == 5 && want < 190) ++strokePixels;
                    if (d > worst) {
                        worst = d;
                        where = QStringLiteral("(%1, %2): %3 for %4").arg(x).arg(y).arg(qGray(icon.pixel(x0 + x, y0 + y))).arg(want);
                    }
                }
            EXPECT_LE(worst, 6.0) << "worst at " << where.toStdString();
        }
        EXPECT_GT(strokePixels, 0) << "the stroke does not show in the reference";
    }
}
