// The channels panel: its rows for a document, layer and selection; working channels chosen by
// selecting rows (and kept when no row is current); eye toggles; channel thumbnails equal to the
// channels of the composite thumbnail, and the gray copy against a direct reading.
#include <QTest>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

#include "DocPanelsSupport.h"
#include "document/UserCommands.h"
#include "document/panels/ChannelsComponent.h"
#include "support/Random.h"

namespace ChannelsPanelTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::ChannelsComponent;
using Nemro::PanelsTest::loadFiveLayers;
namespace DS = Nemro::DataStorage;

namespace {

// The ids are moved in as given, so {1, 3} means two active layers; every other field of
// ActiveLayers keeps its default.
ActiveLayers act(std::vector<unsigned> ids)
{
    ActiveLayers a;
    a.layers = std::move(ids);
    return a;
}

// The panel is connected to the address of the workspace it is given, so a test declares the
// workspace first and it outlives the panel. Whatever the test sets before building this is what
// the rows start from; later changes have to reach the rows through the connection.
struct Panel {
    ChannelsComponent panel;
    explicit Panel(WorkSpace& ws)
    {
        panel.resize(300, 400);
        panel.show();
        panel.ConnectToWS(&ws);
    }
    // Captions from top to bottom, so one comparison pins the number and the order of the rows as
    // well as their wording.
    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < panel.List()->count(); ++i) out << panel.List()->item(i)->text();
        return out;
    }
    QListWidgetItem* row(int id) const { return panel.FindRow(id); }
};

// A thumbnail image as the workspace keeps them: tagged under "Thumbnail".
QImage tagged(QImage image, const QString& tag)
{
    // The image is taken by value, so the text goes onto this copy and the caller's picture stays
    // untagged.
    image.setText(QStringLiteral("Thumbnail"), tag);
    return image;
}

}  // namespace

// One panel lives through the whole test, so after the first check each expected list must come
// from the panel following the workspace, not from a fresh fill.
TEST(ChannelsPanel, RowsFollowTheDocumentLayerAndSelection)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    EXPECT_EQ(p.texts(), (QStringList{"RGB", "Red", "Green", "Blue", "Alpha (A)"}));
    // The mask and the selection add one row each at the end, taking the list from five rows to
    // seven.
    UserCommands::CreateLayerMask(&ws, act({1}), false, false, false);
    UserCommands::SelectAll(&ws);
    EXPECT_EQ(p.texts(), (QStringList{"RGB", "Red", "Green", "Blue", "Alpha (A)", "Mask (A)", "Selection"}));
    // A group has no Alpha row; two layers have neither Alpha nor Mask.
    ws.SetActiveLayers(act({2}));
    EXPECT_EQ(p.texts(), (QStringList{"RGB", "Red", "Green", "Blue", "Selection"}));
    ws.SetActiveLayers(act({1, 3}));
    EXPECT_EQ(p.texts(), (QStringList{"RGB", "Red", "Green", "Blue", "Selection"}));
    // Renaming the active layer renames the rows that carry its name.
    ws.SetActiveLayers(act({1}));
    // The rename goes through a transaction and the captions are read after its commit. The rows
    // are looked up by id, 13 for alpha and 14 for mask, because their text is what changes.
    ws.BeginTransaction("Rename Layer", QString(), BM_Command);
    ws.SetLayerName(1, QStringLiteral("Ink"));
    ws.Commit();
    EXPECT_EQ(p.row(13)->text(), QStringLiteral("Alpha (Ink)"));
    EXPECT_EQ(p.row(14)->text(), QStringLiteral("Mask (Ink)"));
}

TEST(ChannelsPanel, GrayDocumentHasNoRowForItsGrayChannel)
{
    WorkSpace ws;
    // With a single colour channel, the first row already stands for it, so a row of its own would
    // be a duplicate; only that row and the layer's alpha remain.
    loadFiveLayers(ws, {16, 16}, DS::ColorSpaceGray);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    EXPECT_EQ(p.texts(), (QStringList{"Gray", "Alpha (A)"}));
}

TEST(ChannelsPanel, SelectingRowsSetsTheWorkingChannels)
{
    // Working channels are kept by the render graph, so this test hands the workspace a graph that
    // stores them.
    WorkSpace ws(std::make_unique<PanelsTest::ChannelsGraph>());
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    UserCommands::CreateLayerMask(&ws, act({1}), false, false, false);
    ws.SetWorkingChannels(ws.Document()->ChannelSet().filter(DS::FilterColor));
    Panel p(ws);
    QListWidget* list = p.panel.List();
    // Makes the row current and the only selected one, as a plain click would; the panel is
    // expected to react to the selection change alone.
    auto choose = [&](int id) { list->setCurrentItem(p.row(id), QItemSelectionModel::ClearAndSelect); };
    choose(3);
    EXPECT_EQ(ws.WorkingChannels(), (DS::ChannelSet{3}));
    choose(14);
    EXPECT_EQ(ws.WorkingChannels(), (DS::ChannelSet{14}));
    // The mask was the working channel until here, so this also checks that choosing the composite
    // drops it instead of adding the colours to it.
    choose(ChannelsComponent::kCompositeRow);
    EXPECT_TRUE(ws.WorkingChannels().contains(DS::Red));
    EXPECT_TRUE(ws.WorkingChannels().contains(DS::Blue));
    EXPECT_FALSE(ws.WorkingChannels().contains(DS::Mask));
    // Two of three colour rows: the current one only.
    list->setCurrentItem(p.row(2), QItemSelectionModel::ClearAndSelect);
    // Select without clearing leaves row 2 selected while row 4 becomes current, so the result {4}
    // shows that the current row decides, not the set {2, 4} of selected rows.
    list->setCurrentItem(p.row(4), QItemSelectionModel::Select);
    EXPECT_EQ(ws.WorkingChannels(), (DS::ChannelSet{4}));
}

TEST(ChannelsPanel, SelectedRowsWithoutACurrentRowKeepTheWorkingChannels)
{
    WorkSpace ws(std::make_unique<PanelsTest::ChannelsGraph>());
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    Panel p(ws);
    QListWidget* list = p.panel.List();
    // The starting value is Green, which is neither of the two rows selected next, so a write
    // based on either of them would show.
    list->setCurrentItem(p.row(3), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(ws.WorkingChannels(), (DS::ChannelSet{3}));
    // No current row (as after a drag selection begun outside the rows) and two colour rows
    // that make no whole colour space: the working channels stay as they were, never {0}.
    list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // Model row 0 is the composite, so rows 1 and 3 are Red and Blue. Selecting through the
    // selection model leaves the current index empty, which setCurrentItem would not.
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select);
    EXPECT_EQ(ws.WorkingChannels(), (DS::ChannelSet{3}));
    EXPECT_FALSE(ws.WorkingChannels().contains(DS::ChannelNone));
    // All three colour rows without a current row: the whole document.
    list->selectionModel()->select(QItemSelection(list->model()->index(1, 0), list->model()->index(3, 0)),
                                   QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(ws.WorkingChannels().contains(DS::Red));
    EXPECT_TRUE(ws.WorkingChannels().contains(DS::Green));
}

TEST(ChannelsPanel, EyeTogglesFollowTheRulesAsATable)
{
    // The field row holds a channel id or kCompositeRow, not a position in the list. The field
    // changes is checked twice: as the answer of EyeEnabled and as whether the click alters the
    // visible set.
    struct Case {
        const char* what;
        DS::ChannelSet working;
        DS::ChannelSet visible;
        int row;
        bool changes;
    };
    const Case cases[] = {
        {"hide a colour channel that is not working", {2}, {2, 3, 4}, 3, true},
        {"a working colour channel stays visible", {2}, {2, 3, 4}, 2, false},
        {"composite with all visible does nothing", {2}, {2, 3, 4}, ChannelsComponent::kCompositeRow, false},
        {"composite shows all again", {2}, {2, 4}, ChannelsComponent::kCompositeRow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own workspace and panel, so a toggle in one case cannot carry over
        // into the next.
        WorkSpace ws(std::make_unique<PanelsTest::ChannelsGraph>());
        loadFiveLayers(ws);
        ws.SetActiveLayers(act({1}));
        UserCommands::CreateLayerMask(&ws, act({1}), false, false, false);
        ws.SetWorkingChannels(c.working);
        ws.SetVisibleChannels(c.visible);
        Panel p(ws);
        // Read back after the panel is connected instead of taken from the case, because the
        // workspace may hold more than was set; the alpha channel 13, for one, is not in the
        // table.
        const DS::ChannelSet before = ws.VisibleChannels();
        EXPECT_EQ(p.panel.EyeEnabled(c.row), c.changes);
        // The two signals of one click on the eye, sub-item 0, are sent by hand, so no mouse
        // position or painted layout is needed. The visible set is compared after both: in the
        // last case {2, 4} has to gain 3, and the row click must not undo it.
        emit p.panel.List()->SubItemClicked(p.row(c.row), 0, Qt::LeftButton, false);
        emit p.panel.List()->itemClicked(p.row(c.row));
        EXPECT_EQ(ws.VisibleChannels() != before, c.changes);
    }
}

// A press on a row's eye whose release never came (the list was hidden with the button down): the
// next click on another row's eye does what that click does on a fresh panel.
TEST(ChannelsPanel, APressWhoseReleaseNeverCameLeavesTheNextEyeClickAnEyeClick)
{
    // Indexed by lost: slot 0 holds the result of the undisturbed run, slot 1 that of the run with
    // the missing release.
    DS::ChannelSet visible[2], working[2];
    for (const bool lost : {false, true}) {
        WorkSpace ws(std::make_unique<PanelsTest::ChannelsGraph>());
        loadFiveLayers(ws);
        ws.SetActiveLayers(act({1}));
        ws.SetWorkingChannels({2});
        ws.SetVisibleChannels({2, 3, 4});
        Panel p(ws);
        QListWidget* list = p.panel.List();
        // Renders the rows before their eye rectangles are used as click targets; the assertion
        // below stops the test if a layout is not valid.
        list->grab();
        // The rectangle is looked up at each call, so after the list was hidden and shown again
        // the click aims at the current layout.
        const auto eye = [&](int id) { return p.panel.Layout(id).rects[0].center(); };
        ASSERT_TRUE(p.panel.Layout(3).valid && p.panel.Layout(4).valid);
        if (lost) {
            // The press lands on row 4 and the later click on row 3, so a press that was still
            // remembered would show up as a different result.
            QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, eye(4));
            list->hide();
            list->show();
            QApplication::processEvents();
            list->grab();
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, eye(3));
        visible[lost] = ws.VisibleChannels();
        working[lost] = ws.WorkingChannels();
    }
    // Only 3 is hidden: 4, whose eye was merely pressed, stays visible, and 13 is the alpha of the
    // active layer.
    EXPECT_EQ(visible[0], DS::ChannelSet({2, 4, 13}));
    EXPECT_EQ(visible[1], visible[0]);
    EXPECT_EQ(working[1], working[0]);
}

TEST(ChannelsPanel, RowMenusOfferTheChannelCommands)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    ws.SetActiveLayers(act({1}));
    UserCommands::CreateLayerMask(&ws, act({1}), false, false, false);
    Panel p(ws);
    // Returns the command numbers in menu order. The menu is local and is gone when the lambda
    // returns, so only numbers leave it. Separators are skipped because toInt yields 0 for a
    // missing property, and 0 is also a command expected for row 13.
    auto offered = [&](int row) {
        QMenu menu;
        p.panel.BuildRowMenu(&menu, row);
        std::vector<int> out;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) out.push_back(a->property("channelsAction").toInt());
        return out;
    };
    EXPECT_EQ(offered(13), (std::vector<int>{0, 10}));
    EXPECT_EQ(offered(14), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(offered(2).empty());
    EXPECT_TRUE(offered(ChannelsComponent::kCompositeRow).empty());
    // The command is reached through the panel, since the menus built above no longer exist.
    // Removing the mask must also remove its row.
    p.panel.Action(3)->trigger();  // Remove Mask
    EXPECT_FALSE(ws.Document()->GetLayer(1)->HasMask());
    EXPECT_EQ(p.row(14), nullptr);
}

TEST(ChannelThumbnails, GrayCopyReadsOneByteOfEveryPixel)
{
    TestSupport::Random rnd(5);
    // From a single pixel to a full picture; the width of 7 gives source lines of 21 bytes, which
    // are not aligned to four.
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {32, 16}}) {
        std::vector<uchar> source(size_t(w * h * 3));
        for (uchar& b : source) b = uchar(rnd.uniform(0, 255));
        QImage out(w, h, QImage::Format_RGB32);
        for (bool invert : {false, true}) {
            // Starting at byte 1 with a step of 3 picks the middle byte of each pixel. In the 7
            // wide picture, pixel (2, 1) comes from byte (7 + 2) * 3 + 1 = 28. Inverting turns 10
            // into 245.
            GUI::GrayCopy(out, source.data() + 1, 3, w * 3, invert);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int v = source[size_t((y * w + x) * 3 + 1)] ^ (invert ? 0xFF : 0);
                    EXPECT_EQ(out.pixel(x, y), qRgb(v, v, v)) << x << "," << y;
                }
        }
    }
}

TEST(ChannelThumbnails, ColourRowsShowTheChannelsOfTheCompositeThumbnail)
{
    WorkSpace ws;
    loadFiveLayers(ws, {64, 32});
    ws.SetActiveLayers(act({1}));
    // The composite's thumbnail: the document scaled down by QPainter from a full-size picture.
    TestSupport::Random rnd(9);
    // Red is random, green rises with x and blue with y, so a row showing the wrong channel cannot
    // match by chance across the picture.
    QImage full(64, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) full.setPixel(x, y, qRgb(rnd.uniform(0, 255), (x * 4) & 255, (y * 8) & 255));
    const QImage thumb = full.scaled(32, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ws.Document()->Root()->UpdateThumbnail(tagged(thumb, QStringLiteral("t1")), false, QStringLiteral("t1"));
    Panel p(ws);
    QImage got;
    // The reference is the picture the workspace hands out, so the icons are compared with what it
    // really keeps and not with the one passed in.
    ws.GetActualThumbnail(ThumbnailLayer, 0, got, 32);
    ASSERT_FALSE(got.isNull()) << "the composite thumbnail is not kept";
    const QImage reference = got.convertToFormat(QImage::Format_ARGB32);
    // The picture is centred in the square icon: at 32 x 16 the offsets are 0 and 8, so its pixel
    // (5, 3) is found at (5, 11).
    const int x0 = (32 - reference.width()) / 2, y0 = (32 - reference.height()) / 2;
    for (int id : {2, 3, 4}) {
        SCOPED_TRACE(id);
        const QImage icon = p.panel.ChannelIcon(id).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(32, 32));
        // Inside the frame every pixel is the gray of that channel.
        for (int y = 1; y < reference.height() - 1; ++y)
            for (int x = 1; x < reference.width() - 1; ++x) {
                const QRgb r = reference.pixel(x, y);
                const int v = id == 2 ? qRed(r) : id == 3 ? qGreen(r) : qBlue(r);
                const QRgb g = icon.pixel(x0 + x, y0 + y);
                ASSERT_EQ(qRed(g), v) << x << "," << y;
                ASSERT_EQ(qGreen(g), v);
                ASSERT_EQ(qBlue(g), v);
            }
    }
    // A new composite thumbnail replaces the icons.
    QImage white(32, 16, QImage::Format_ARGB32);
    white.fill(Qt::white);
    // The new picture carries a new tag, and the signal is then emitted by hand because no
    // renderer runs here to announce it.
    ws.Document()->Root()->UpdateThumbnail(tagged(white, QStringLiteral("t2")), false, QStringLiteral("t2"));
    emit ws.ThumbnailReady(0, 0);
    const QImage icon = p.panel.ChannelIcon(2).pixmap(32, 32).toImage();
    EXPECT_EQ(qRed(icon.pixel(16, 16)), 255);
}

TEST(ChannelThumbnails, BeforeTheFirstRenderColourRowsShowOnePlaceholder)
{
    WorkSpace ws;
    // No thumbnail is stored, so the composite row and the Red row have nothing of their own to
    // show.
    loadFiveLayers(ws, {64, 16});
    Panel p(ws);
    const QImage composite = p.panel.ChannelIcon(ChannelsComponent::kCompositeRow).pixmap(32, 32).toImage();
    const QImage red = p.panel.ChannelIcon(2).pixmap(32, 32).toImage();
    EXPECT_EQ(composite, red);
    // Two null images would compare equal too, so this makes sure that a picture was really drawn.
    EXPECT_FALSE(composite.isNull());
}

}  // namespace ChannelsPanelTestLocal
