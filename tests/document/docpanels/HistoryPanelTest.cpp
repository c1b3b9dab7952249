// The history panel: folding of equal steps, flat indices, the tree kept equal to a fresh one
// through random edits, undos, redos, jumps and checkpoints, clicks that move the history, and
// a current-row report deferred past a press that the rebuild of the rows makes void.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <QHeaderView>
#include <algorithm>

#include "DocPanelsSupport.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "document/UserCommands.h"
#include "document/layers/RasterLayer.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/PanelCommon.h"
#include "support/Random.h"

namespace HistoryPanelTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::HistoryComponent;
using Nemro::GUI::HistoryTree;
using Nemro::PanelsTest::loadFiveLayers;

namespace {

QString dump(QTreeWidgetItem* item, int depth = 0)
{
    QString out;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        out += QStringLiteral("%1%2 [%3/%4] count=%5 step=%6 cur=%7\n")
                   .arg(QString(depth * 2, QLatin1Char(' ')), c->text(0))
                   .arg(c->data(0, Qt::UserRole + 1).toInt())
                   .arg(c->data(0, Qt::UserRole + 2).toInt())
                   .arg(c->data(0, Qt::UserRole + 3).toString())
                   .arg(c->data(0, Qt::UserRole + 4).toInt())
                   .arg(c->treeWidget()->currentItem() == c);
        out += dump(c, depth + 1);
    }
    return out;
}

struct Panel {
    HistoryComponent panel;
    explicit Panel(WorkSpace& ws)
    {
        panel.resize(300, 400);
        panel.show();
        panel.ConnectToWS(&ws);
    }
    HistoryTree* tree() const { return panel.Tree(); }
};

QString freshDump(WorkSpace& ws)
{
    Panel fresh(ws);
    return dump(fresh.tree()->invisibleRootItem());
}

ActiveLayers act(std::vector<unsigned> ids)
{
    ActiveLayers a;
    a.layers = std::move(ids);
    return a;
}

}  // namespace

TEST(HistoryState, RunsOfThreeOrMoreEqualStepsFoldAsATable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> entries;  // holder type, name; "G" owns a group
        std::vector<int> rowIndices;                         // the top rows' indices (-3 fold)
        std::vector<size_t> foldSizes;                       // member counts of the folds in order
    };
    const Case cases[] = {
        {"three strokes fold", {{1, "Open"}, {0, "Brush"}, {0, "Brush"}, {0, "Brush"}}, {0, -3}, {3}},
        {"two strokes stay", {{1, "Open"}, {0, "Brush"}, {0, "Brush"}}, {0, 1, 2}, {}},
        {"a different step breaks", {{0, "Brush"}, {0, "Brush"}, {0, "Erase"}, {0, "Brush"}}, {0, 1, 2, 3}, {}},
        {"a checkpoint breaks", {{0, "Brush"}, {0, "Brush"}, {2, "Brush"}, {0, "Brush"}, {0, "Brush"}},
         {0, 1, 2, 3, 4}, {}},
        {"four then other", {{0, "A"}, {0, "A"}, {0, "A"}, {0, "A"}, {0, "B"}}, {-3, 4}, {4}},
        {"a group ends the run before it", {{0, "A"}, {0, "A"}, {0, "A"}, {0, "G"}}, {-3, 3}, {3}},
        {"a group right after the first", {{0, "A"}, {0, "G"}, {0, "A"}, {0, "A"}}, {0, 1, 2, 3}, {}},
        {"two folds", {{0, "A"}, {0, "A"}, {0, "A"}, {0, "B"}, {0, "B"}, {0, "B"}}, {-3, -3}, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoRedo group;
        group.id = 0;
        for (const auto& [type, name] : c.entries) {
            UndoRedo::DataHolder e(shared_ptr<DocumentData>(new DocumentData), QString::fromLatin1(name), QString(),
                                   UndoRedo::eHolderType(type));
            if (QLatin1String(name) == QLatin1String("G")) {
                e.group = SmartPtr<UndoRedo>(new UndoRedo);
                e.group->id = 7;
            }
            group.entries.push_back(e);
        }
        HistoryComponent::UndoState root;
        HistoryComponent::UndoRedo2State(&group, &root);
        std::vector<int> indices;
        std::vector<size_t> folds;
        for (const auto& r : root.children) {
            indices.push_back(r.index);
            if (r.index == -3) {
                folds.push_back(r.children.size());
                EXPECT_EQ(r.document, nullptr);
                for (const auto& m : r.children) EXPECT_TRUE(m.icon.isEmpty());
            }
        }
        EXPECT_EQ(indices, c.rowIndices);
        EXPECT_EQ(folds, c.foldSizes);
    }
}

TEST(HistoryState, IsolationGroupsAreNeverFolded)
{
    UndoRedo group;
    group.id = 3;
    for (int i = 0; i < 4; ++i)
        group.entries.emplace_back(shared_ptr<DocumentData>(new DocumentData), QStringLiteral("A"), QString(),
                                   UndoRedo::HolderStep);
    HistoryComponent::UndoState root;
    HistoryComponent::UndoRedo2State(&group, &root);
    EXPECT_EQ(root.children.size(), 4u);
}

TEST(HistoryState, DisplayTextsKeepCheckpointNamesAndSingleAmpersands)
{
    HistoryComponent::UndoState s;
    s.kind = 2;
    s.text = QStringLiteral("My && Checkpoint");
    EXPECT_EQ(HistoryComponent::RowDisplayText(s), QStringLiteral("My && Checkpoint"));
    s.kind = 0;
    s.text = QStringLiteral("Cut && Paste");
    EXPECT_EQ(HistoryComponent::RowDisplayText(s), QStringLiteral("Cut & Paste"));
}

TEST(HistoryPanel, FlatIndicesNumberTheRowsInPreOrder)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    for (int i = 0; i < 3; ++i) {
        ws.BeginTransaction("Rename Layer", QString(), BM_Command);
        ws.SetLayerName(1, QStringLiteral("N%1").arg(i));
        ws.Commit();
    }
    UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
    Panel p(ws);
    // Rows: Open, a fold of three visibility steps, the new layer.
    QTreeWidgetItem* root = p.tree()->invisibleRootItem();
    ASSERT_EQ(root->childCount(), 3);
    auto flat = [](QTreeWidgetItem* it) {
        return std::pair{it->data(0, Qt::UserRole + 1).toInt(), it->data(0, Qt::UserRole + 2).toInt()};
    };
    EXPECT_EQ(flat(root->child(0)), (std::pair{1, 1}));
    EXPECT_EQ(flat(root->child(1)), (std::pair{2, 5}));
    EXPECT_EQ(flat(root->child(1)->child(0)), (std::pair{3, 3}));
    EXPECT_EQ(flat(root->child(1)->child(2)), (std::pair{5, 5}));
    EXPECT_EQ(flat(root->child(2)), (std::pair{6, 6}));
    EXPECT_EQ(root->child(1)->data(0, Qt::UserRole + 3).toInt(), 3);
    EXPECT_EQ(p.tree()->currentItem(), root->child(2));
    // Undo: the rows stay, the current row moves, the later step is painted as a redo step.
    QTreeWidgetItem* last = root->child(2);
    ws.Undo();
    EXPECT_EQ(root->child(2), last);
    EXPECT_EQ(p.tree()->currentItem(), root->child(1)->child(2));
    EXPECT_TRUE(p.tree()->Delegate()->IsBeyondActive(p.tree()->model()->index(2, 0)));
    EXPECT_FALSE(p.tree()->Delegate()->IsBeyondActive(p.tree()->model()->index(0, 0)));
}

TEST(HistoryPanel, RandomEditsUndosRedosJumpsAndCheckpointsKeepTheTreeEqualToAFreshOne)
{
    for (uint64_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TestSupport::Random rnd(seed);
        WorkSpace ws;
        loadFiveLayers(ws);
        ws.SetUndoMaxSize(50);
        Panel p(ws);
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            switch (rnd.uniform(0, 7)) {
            case 0:
            case 1:
                UserCommands::SetLayersCommonVisible(&ws, act({unsigned(rnd.uniform(1, 3))}), rnd.chance(0.5), QString());
                break;
            case 2:
                UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
                break;
            case 3:
                if (ws.CanUndo()) ws.Undo();
                break;
            case 4:
                if (ws.CanRedo()) ws.Redo();
                break;
            case 5: {
                const UndoRedo* g = ws.History().ActiveGroup();
                if (g && !g->entries.empty()) ws.SetUndoPosition(g->id, rnd.uniform(0, int(g->entries.size()) - 1));
                break;
            }
            case 6:
                ws.CreateSnapshot(ws.NextSnapshotName(), false);
                break;
            default:
                if (ws.History().CanFlipState()) ws.FlipUndoRedoState();
                break;
            }
            ASSERT_EQ(dump(p.tree()->invisibleRootItem()), freshDump(ws));
        }
    }
}

TEST(HistoryPanel, InfoNamesSizeModeAndTheProfilesProduct)
{
    const DataStorage::ProfilePtr srgb = CMM::ManagerCMM_Profile()->Get("*sRGB");
    ASSERT_TRUE(srgb);
    const QString product = srgb->TakeProductName();
    ASSERT_FALSE(product.isEmpty());
    struct Case {
        DataStorage::ProfilePtr profile;
        int type;
        QString lines;
        QString shown;  // a document loaded without profile gets its space's named one
    };
    const Case cases[] = {
        {DataStorage::ProfilePtr(), DataStorage::TypeUInt8, "1024x768, RGB/8", "1024x768, RGB/8\n" + product},
        {srgb, DataStorage::TypeUInt8, "1024x768, RGB/8\n" + product, "1024x768, RGB/8\n" + product},
        {srgb, DataStorage::TypeUInt16, "1024x768, RGB/16\n" + product, "1024x768, RGB/16\n" + product},
    };
    for (const Case& c : cases) {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({1024, 768});
        d->SetChannelSet(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true));
        d->SetChannelType(DataStorage::ChannelType(c.type));
        d->SetProfile(c.profile);
        shared_ptr<Layer> layer(new RasterLayer);
        d->internalAddLayer(layer, 0, 0, InsertAbove);
        QString alone;
        HistoryComponent::GetMoreTextInfo(alone, d.get());
        EXPECT_EQ(alone, c.lines) << "no break before the first line";

        // What the panel shows: the document's name, then the lines.
        WorkSpace ws;
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "photo", true);
        Panel p(ws);
        QApplication::processEvents();
        auto* info = p.panel.findChild<QLabel*>("lInfo");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->text(), "photo\n" + c.shown);
    }
}

TEST(HistoryPanel, ClickingARowMovesTheHistoryAndTheButtonsFollowTheRule)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
    UserCommands::CreateGroupLayer(&ws, act({1}), InsertAbove, false);
    Panel p(ws);
    QTreeWidgetItem* open = p.tree()->topLevelItem(0);
    // The last step is current: Delete and Create Snapshot on.
    EXPECT_TRUE(p.panel.GetUiButton(HistoryComponent::Delete)->isEnabled());
    EXPECT_TRUE(p.panel.GetUiButton(HistoryComponent::CreateSnapshot)->isEnabled());
    QTest::mouseClick(p.tree()->viewport(), Qt::LeftButton, Qt::NoModifier, p.tree()->visualItemRect(open).center());
    QApplication::processEvents();
    EXPECT_EQ(ws.History().ActiveGroup()->current, 0);
    EXPECT_EQ(ws.Document()->Root()->GetChildren().size(), 3u);
    // The opened state is current: Delete off, Create Snapshot off (steps follow it).
    EXPECT_FALSE(p.panel.GetUiButton(HistoryComponent::Delete)->isEnabled());
    // The flip button returns to the state before the click.
    ASSERT_TRUE(p.panel.GetUiButton(HistoryComponent::FlipState)->isEnabled());
    QTest::mouseClick(p.panel.GetUiButton(HistoryComponent::FlipState), Qt::LeftButton);
    EXPECT_EQ(ws.History().ActiveGroup()->current, 2);
    // Create a checkpoint with the button, then undo and redo through the panel's actions.
    QTest::mouseClick(p.panel.GetUiButton(HistoryComponent::CreateSnapshot), Qt::LeftButton);
    EXPECT_EQ(ws.History().ActiveGroup()->entries.back().type, UndoRedo::HolderCheckpoint);
    EXPECT_EQ(dump(p.tree()->invisibleRootItem()), freshDump(ws));
}

TEST(HistoryTree, AReportDeferredPastAPressIsDroppedWhenTheRowsAreRebuilt)
{
    HistoryTree tree;
    tree.resize(200, 200);
    for (const char* t : {"one", "two", "three"}) tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(t)}));
    tree.show();
    std::vector<QTreeWidgetItem*> reports;
    QObject::connect(&tree, &HistoryTree::CurrentItemChanged, [&](QTreeWidgetItem* item) { reports.push_back(item); });
    // Keyboard or program changes report at once.
    tree.setCurrentItem(tree.topLevelItem(0));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back(), tree.topLevelItem(0));
    // A click reports only after the press returned.
    const QPoint second = tree.visualItemRect(tree.topLevelItem(1)).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(reports.size(), 1u);
    QApplication::processEvents();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back(), tree.topLevelItem(1));
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    // A press whose row is deleted before the report runs reports nothing (no deleted row).
    const QPoint third = tree.visualItemRect(tree.topLevelItem(2)).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, third);
    const size_t before = reports.size();
    QTreeWidgetItem* gone = tree.takeTopLevelItem(2);
    delete gone;
    QApplication::processEvents();
    // Removing the current row makes another row current at once (a report of a live row);
    // the deferred report of the deleted one never comes.
    for (size_t i = before; i < reports.size(); ++i) {
        EXPECT_NE(reports[i], gone);
        EXPECT_GE(tree.indexOfTopLevelItem(reports[i]), 0);
    }
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, third);
}

TEST(HistoryPanel, ACollapseQueuedBeforeARebuildTouchesNoDeletedRow)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    for (int i = 0; i < 3; ++i) {
        ws.BeginTransaction("Rename Layer", QString(), BM_Command);
        ws.SetLayerName(1, QStringLiteral("N%1").arg(i));
        ws.Commit();
    }
    UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
    Panel p(ws);
    QTreeWidgetItem* fold = p.tree()->topLevelItem(1);
    fold->setExpanded(true);
    QTreeWidgetItem* member = fold->child(0);
    QTest::mouseClick(p.tree()->viewport(), Qt::LeftButton, Qt::NoModifier, p.tree()->visualItemRect(member).center());
    // The click's report and the queued collapse wait for the event loop; a new step arrives
    // first and the panel rebuilds rows meanwhile.
    UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
    p.panel.hide();
    p.panel.show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(dump(p.tree()->invisibleRootItem()), freshDump(ws));
}

}  // namespace HistoryPanelTestLocal

namespace HistoryPanelTestLocal {

namespace {

// A language whose undo and redo texts put the step's name first.
class NameFirstTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "UndoRedo") != 0) return QString();
        if (qstrcmp(source, "Undo %1") == 0) return QStringLiteral("%1 annuler");
        if (qstrcmp(source, "Redo %1") == 0) return QStringLiteral("%1 refaire");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

QImage iconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

}  // namespace

TEST(HistoryPanel, TheFlipButtonShowsTheDirectionOfTheFlipInAnyLanguage)
{
    NameFirstTranslator translator;
    QCoreApplication::installTranslator(&translator);
    WorkSpace ws;
    loadFiveLayers(ws);
    UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
    UserCommands::CreateGroupLayer(&ws, act({1}), InsertAbove, false);
    Panel p(ws);
    QToolButton* flip = p.panel.GetUiButton(HistoryComponent::FlipState);
    const QImage undo = iconImage(GUI::PanelIcon(QStringLiteral("components/undo")));
    const QImage redo = iconImage(GUI::PanelIcon(QStringLiteral("components/redo")));
    ASSERT_NE(undo, redo);
    // Back to the opened state, then flip twice: the icon follows the undo tree's flip flag (and
    // the tool tip's word), whatever the language puts before the step's name.
    QTreeWidgetItem* open = p.tree()->topLevelItem(0);
    QTest::mouseClick(p.tree()->viewport(), Qt::LeftButton, Qt::NoModifier, p.tree()->visualItemRect(open).center());
    QApplication::processEvents();
    std::vector<bool> seen;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(flip->isEnabled());
        const bool undoes = ws.History().FlipFlag();
        seen.push_back(undoes);
        EXPECT_TRUE(flip->toolTip().endsWith(undoes ? QStringLiteral(" annuler") : QStringLiteral(" refaire")))
            << flip->toolTip().toStdString();
        EXPECT_EQ(iconImage(flip->icon()), undoes ? undo : redo);
        QTest::mouseClick(flip, Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_NE(seen[0], seen[1]) << "a flip turns the direction";
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace HistoryPanelTestLocal

namespace HistoryPanelTestLocal {

TEST(HistoryPanel, TheButtonsAreInTheirTabOrder)
{
    HistoryComponent panel;
    const QStringList want{"bnFlipState", "bnEndGroup", "bnNewDocument", "bnCreateSnapshot", "bnDelete", "bnCollapse"};
    QStringList chain;
    QWidget* w = panel.GetUiButton(HistoryComponent::FlipState);
    for (int guard = 0; w && guard < 64 && chain.size() < want.size(); ++guard, w = w->nextInFocusChain())
        if (qobject_cast<QToolButton*>(w)) chain << w->objectName();
    EXPECT_EQ(chain, want);
}

}  // namespace HistoryPanelTestLocal

namespace HistoryPanelTestLocal {

// A checkpoint renamed in place: a double click opens the editor over the row's text only, and
// Return renames the checkpoint in the history without rebuilding the rows.
// The rows of inked pixels (darker than mid grey) between `top` and `bottom` of an image.
int inkedRows(const QImage& image, int left, int right, int top, int bottom)
{
    int rows = 0;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(image.width() - 1, right); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

// A step name too long for its row's width, in a row high enough for several lines: on one
// elided line in a tree that does not wrap, on lines of the row's width in one that does.
TEST(HistoryTree, ALongNameWrapsWhenTheTreeWrapsItsText)
{
    for (const bool wrap : {false, true}) {
        HistoryTree tree;
        tree.setHeaderHidden(true);
        tree.setWordWrap(wrap);
        tree.resize(160, 200);
        QPalette pal = tree.palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        tree.setPalette(pal);
        auto* item = new QTreeWidgetItem(&tree);
        item->setText(0, QStringLiteral("Many words of a step name that cannot fit"));
        // A row high enough for several lines.
        item->setData(0, Qt::SizeHintRole, QSize(100, tree.fontMetrics().height() * 4));
        tree.show();
        const QImage image = tree.viewport()->grab().toImage();
        const QRect r = tree.visualItemRect(item);
        const int lineHeight = tree.fontMetrics().height();
        const int inked = inkedRows(image, r.left(), r.right(), r.top(), r.bottom());
        if (wrap) {
            EXPECT_GT(inked, lineHeight) << "the name takes more than one line";
        } else {
            EXPECT_GT(inked, 0);
            EXPECT_LE(inked, lineHeight);
        }
    }
}

TEST(HistoryPanel, ACheckpointIsRenamedInPlace)
{
    WorkSpace ws;
    loadFiveLayers(ws);
    UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
    Panel p(ws);
    QTest::mouseClick(p.panel.GetUiButton(HistoryComponent::CreateSnapshot), Qt::LeftButton);
    QApplication::processEvents();
    HistoryTree* tree = p.tree();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->flags() & Qt::ItemIsEditable) row = tree->topLevelItem(i);
    ASSERT_NE(row, nullptr) << "no editable checkpoint row";
    const QString before = row->text(0);
    tree->scrollToItem(row);
    const QRect rowRect = tree->visualItemRect(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect.center());
    QApplication::processEvents();
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect.center());
    QApplication::processEvents();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "no rename editor";
    ASSERT_TRUE(editor->isVisible());
    // The editor lies on the text: right of the icon, as wide as the text with its margins.
    const int iconRight = rowRect.left() + (row->icon(0).isNull() ? 0 : tree->iconSize().width());
    EXPECT_GE(editor->geometry().left(), iconRight);
    const int textWidth = editor->fontMetrics().horizontalAdvance(before);
    EXPECT_LE(editor->width(), textWidth + 16) << "the editor covers more than the text";
    EXPECT_GE(editor->width(), textWidth);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Before the crop"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    bool renamed = false;
    for (const auto& e : ws.History().ActiveGroup()->entries)
        if (e.type == UndoRedo::HolderCheckpoint) renamed = e.name == QStringLiteral("Before the crop");
    EXPECT_TRUE(renamed);
    EXPECT_EQ(row->text(0), QStringLiteral("Before the crop"));
    EXPECT_EQ(dump(tree->invisibleRootItem()), freshDump(ws));
}

}  // namespace HistoryPanelTestLocal

namespace HistoryPanelTestLocal {

TEST(HistoryPanel, TheNewDocumentRequestHoldsTheSnapshotItAsksFor)
{
    DocumentData::ptr_t asked;
    {
        WorkSpace ws;
        loadFiveLayers(ws, {40, 24});
        UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
        Panel p(ws);
        QObject::connect(&p.panel, &HistoryComponent::CreateNewDocument,
                         [&](DocumentData::ptr_t document) { asked = std::move(document); });
        QToolButton* button = p.panel.GetUiButton(HistoryComponent::NewDocument);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked.get(), ws.Document().get());
        // Later edits and the end of the workspace leave the requested snapshot to its receiver.
        UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove);
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->Size().width, 40);
    EXPECT_EQ(asked->Size().height, 24);
    EXPECT_EQ(asked->Root()->GetChildren().size(), 4u);
}

}  // namespace HistoryPanelTestLocal
