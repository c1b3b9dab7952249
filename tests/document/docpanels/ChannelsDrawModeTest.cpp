// How the alpha, mask and selection rows choose the draw mode of their channel: the mode icon on
// the row, its menu (three entries for the alpha, six for the others) driven with the mouse and
// the keyboard, the workspace's modes handed to the render graph, and the eyes while an extra
// channel is shown alone.
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "DocPanelsSupport.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/UserCommands.h"
#include "document/panels/ChannelsComponent.h"

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::ChannelsComponent;
using Nemro::PanelsTest::loadFiveLayers;
namespace DS = Nemro::DataStorage;

namespace {

ActiveLayers single(unsigned id)
{
    ActiveLayers a;
    a.layers = {id};
    return a;
}

// A render graph that also records the draw modes it is given.
class ModesGraph : public PanelsTest::ChannelsGraph {
public:
    std::vector<std::pair<int, int>>* calls = nullptr;
    bool SetDrawExtraMode(DS::Channel channel, int mode) override
    {
        if (calls) calls->push_back({int(channel), mode});
        return false;
    }
};

// A render graph with a composite pyramid of the document's colours, as the workspace keeps
// the colour channels in view that a user hid while an extra channel is edited.
class PyramidGraph : public PanelsTest::ChannelsGraph {
public:
    const DS::DataPyramid* ImagePyramid() const override { return &m_pyramid; }

private:
    DS::DataPyramid m_pyramid{DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, {64, 32},
                              DS::ProfilePtr()};
};

struct Panel {
    ChannelsComponent panel;
    explicit Panel(WorkSpace& ws)
    {
        panel.resize(300, 400);
        panel.show();
        panel.ConnectToWS(&ws);
    }
    QListWidgetItem* row(int id) const { return panel.FindRow(id); }
    QRect part(int id, int code)
    {
        panel.List()->grab();
        return panel.Layout(id).rects[size_t(code)];
    }
};

// The document of these tests: layer 1 active with a mask, and an active selection.
void prepare(WorkSpace& ws)
{
    loadFiveLayers(ws);
    ws.SetActiveLayers(single(1));
    UserCommands::CreateLayerMask(&ws, single(1), false, false, false);
    UserCommands::SelectAll(&ws);
}

// Clicks the mode icon of a row with `button`; when the menu opens, notes its entries and picks
// entry `pick` (1-based) with the keyboard, or closes it with Escape for 0.
std::vector<int> chooseInMenu(Panel& p, int rowId, Qt::MouseButton button, int pick)
{
    std::vector<int> entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) entries.push_back(a->data().toInt());
        if (pick <= 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < pick; ++i) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at = p.part(rowId, 1).center();
    QTest::mouseClick(p.panel.List()->viewport(), button, Qt::NoModifier, at);
    QApplication::processEvents();
    return entries;
}

}  // namespace

TEST(ChannelsDrawMode, ModesAndIconItemsConvertBothWays)
{
    const int items[6] = {3, 4, 5, 6, 1, 2};
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_EQ(GUI::IconItemOfDrawExtraMode(mode), items[mode]) << mode;
        EXPECT_EQ(GUI::DrawExtraModeOfIconItem(items[mode]), mode) << mode;
    }
    for (int bad : {-1, 6, 99}) EXPECT_EQ(GUI::IconItemOfDrawExtraMode(bad), 1) << bad;
    for (int bad : {0, 7, -3}) EXPECT_EQ(GUI::DrawExtraModeOfIconItem(bad), -1) << bad;
    EXPECT_EQ(GUI::DrawExtraModeToIconItem(nullptr, DS::Mask), 1);
    WorkSpace ws;
    prepare(ws);
    // The starting modes: alpha direct, mask highlighted, selection inverted.
    EXPECT_EQ(GUI::DrawExtraModeToIconItem(&ws, DS::Alpha), 1);
    EXPECT_EQ(GUI::DrawExtraModeToIconItem(&ws, DS::Mask), 3);
    EXPECT_EQ(GUI::DrawExtraModeToIconItem(&ws, DS::Selection), 4);
    EXPECT_EQ(GUI::DrawExtraModeToIconItem(&ws, DS::Channel(2)), 7);
}

TEST(ChannelsDrawMode, OnlyTheExtraRowsHaveAModeIconRightOfTheirName)
{
    WorkSpace ws;
    prepare(ws);
    Panel p(ws);
    for (int id : {ChannelsComponent::kCompositeRow, 2, 3, 4, 13, 14, 15}) {
        ASSERT_NE(p.row(id), nullptr) << id;
        const QRect mode = p.part(id, 1);
        const QRect row = p.panel.List()->visualItemRect(p.row(id));
        if (id >= 13 && id <= 16) {
            EXPECT_FALSE(mode.isEmpty()) << id;
            EXPECT_TRUE(row.contains(mode)) << id;
            EXPECT_LE(p.part(id, 3).right(), mode.left()) << id;
            EXPECT_LT(p.part(id, 2).right(), mode.left()) << id;
        } else {
            EXPECT_TRUE(mode.isEmpty()) << id;
        }
    }
}

// The menu through the mouse and keyboard: its entries per row, the mode the choice sets, the
// signal, the modes the render graph receives, and a choice of the current item doing nothing.
TEST(ChannelsDrawMode, TheMenuSetsTheModeOfItsRow)
{
    std::vector<std::pair<int, int>> calls;
    auto graph = std::make_unique<ModesGraph>();
    graph->calls = &calls;
    WorkSpace ws(std::move(graph));
    prepare(ws);
    Panel p(ws);
    QSignalSpy spy(&p.panel, &ChannelsComponent::drawExtraModeChanged);
    struct Case {
        int row;
        Qt::MouseButton button;
        int pick;
        std::vector<int> entries;
        int mode;  // expected mode afterwards
    };
    const std::vector<int> six{1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {13, Qt::LeftButton, 2, {1, 2, 3}, 5},   // alpha: trimap
        {14, Qt::LeftButton, 6, six, 3},         // mask: over white
        {15, Qt::RightButton, 5, six, 2},        // selection: over black, with the right button
        {14, Qt::LeftButton, 6, six, 3},         // the current item: nothing changes
        {15, Qt::LeftButton, 0, six, 2},         // closed without a choice
    };
    auto modeOf = [&](int row) {
        return row == 13 ? ws.DrawExtraMode_Alpha() : row == 14 ? ws.DrawExtraMode_Mask() : ws.DrawExtraMode_Selection();
    };
    int emitted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const int before = modeOf(c.row);
        EXPECT_EQ(chooseInMenu(p, c.row, c.button, c.pick), c.entries);
        EXPECT_EQ(modeOf(c.row), c.mode);
        if (before != c.mode) {
            ++emitted;
            ASSERT_EQ(spy.count(), emitted);
            EXPECT_EQ(spy.last().at(0).toInt(), c.row);
            EXPECT_EQ(spy.last().at(1).toInt(), c.mode);
        } else {
            EXPECT_EQ(spy.count(), emitted);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{13, 5}, {14, 3}, {15, 2}}));
    // Outside values and repeats do not reach the graph.
    ws.SetDrawExtraMode_Mask(6);
    ws.SetDrawExtraMode_Mask(-1);
    ws.SetDrawExtraMode_Mask(3);
    EXPECT_EQ(ws.DrawExtraMode_Mask(), 3);
    EXPECT_EQ(calls.size(), 3u);
    // Composite and colour rows have no menu.
    EXPECT_TRUE(chooseInMenu(p, 2, Qt::LeftButton, 1).empty());
}

// With the mask as the sole working channel drawn alone (grayscale or trimap) no eye can be
// toggled and every eye is drawn off; drawn over the image, the usual rules hold.
TEST(ChannelsDrawMode, AnExtraChannelShownAloneLocksTheEyes)
{
    WorkSpace ws(std::make_unique<PanelsTest::ChannelsGraph>());
    prepare(ws);
    ws.SetWorkingChannels(DS::ChannelSet{int(DS::Mask)});
    ws.SetVisibleChannels(DS::ChannelSet{2, 3, 4, int(DS::Mask)});
    Panel p(ws);
    struct Case {
        int mode;
        bool alone;
    };
    for (const Case c : {Case{4, true}, Case{5, true}, Case{0, false}, Case{3, false}}) {
        SCOPED_TRACE(c.mode);
        ws.SetDrawExtraMode_Mask(c.mode);
        EXPECT_EQ(p.panel.ExtraShownAlone(), c.alone);
        EXPECT_EQ(p.panel.EyeEnabled(3), !c.alone);
        if (c.alone) {
            const DS::ChannelSet before = ws.VisibleChannels();
            QTest::mouseClick(p.panel.List()->viewport(), Qt::LeftButton, Qt::NoModifier, p.part(3, 0).center());
            EXPECT_EQ(ws.VisibleChannels(), before);
        }
    }
}

// Green hidden: the composite's eye would show every colour channel again, but not while the
// mask is drawn alone.
TEST(ChannelsDrawMode, AnExtraChannelShownAloneLocksTheCompositesEyeToo)
{
    WorkSpace ws(std::make_unique<PyramidGraph>());
    prepare(ws);
    ws.SetWorkingChannels(DS::ChannelSet{int(DS::Mask)});
    Panel p(ws);
    struct Case {
        int mode;
        bool alone;
    };
    for (const Case c : {Case{4, true}, Case{5, true}, Case{0, false}}) {
        SCOPED_TRACE(c.mode);
        ws.SetDrawExtraMode_Mask(c.mode);
        ws.SetVisibleChannels(DS::ChannelSet{2, 4, int(DS::Mask)});
        QApplication::processEvents();
        const DS::ChannelSet before = ws.VisibleChannels();
        ASSERT_FALSE(before.contains(DS::Green));
        EXPECT_EQ(p.panel.EyeEnabled(ChannelsComponent::kCompositeRow), !c.alone);
        QTest::mouseClick(p.panel.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          p.part(ChannelsComponent::kCompositeRow, 0).center());
        EXPECT_EQ(ws.VisibleChannels().contains(DS::Green), !c.alone);
    }
}
