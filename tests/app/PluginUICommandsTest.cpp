// The main window's hot-key commands, pressed as keys on the window: the brush diameter steps,
// the tool's defaults, the tool-set toggle, the selection and clipboard commands with their
// preconditions; cycling through a pop-up menu's tools; the records of the table.

#include "ToolWindow.h"
#include "document/Clipboard.h"
#include "document/UserCommands.h"
#include "document/layers/RasterLayer.h"
#include "gui/ParamRows.h"
#include "shell/NemroApplication.h"
#include "shell/TMacPasteboard.h"

#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSet>
#include <QVBoxLayout>

#include <functional>
#include <string_view>

using namespace Nemro::AppTest;
namespace DS = Nemro::DataStorage;

namespace {

// Tests call open() before using these helpers, which work on the opened window and its palette.
struct CommandWindow : ToolWindow {
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to the window itself, not to a panel or spin box, so the command has to be
        // reached from there.
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
        // Handles what the command queued, so a check right after key() sees the finished result.
        QApplication::processEvents();
    }
    // The cast is unchecked: it holds only while the tool placed as g_placed.c is a RecordingTool.
    // The returned pointer is borrowed, so callers must not delete it.
    RecordingTool* toolC() { return static_cast<RecordingTool*>(palette()->getRTool(g_placed.c).get()); }
    // A real click on the tool's button, so choosing takes the same path as in use. A panel change
    // made on the tool is followed by another chooseC() to bring it to the window.
    void chooseC() { QTest::mouseClick(button(palette()->getToolAction(g_placed.c)), Qt::LeftButton); }
};

// The largest red sample among the pixels of `plane` whose alpha is not 0 (-1 when there is none).
double redUnderAlpha(const DS::PixelPlane& plane)
{
    const DS::DataChannel* red = plane.channelReadOnly(DS::Red);
    const DS::DataChannel* alpha = plane.channelReadOnly(DS::Alpha);
    // A missing channel gives -1 too, which fails a caller's "greater than 250" check just as an
    // empty plane does.
    if (!red || !alpha)
        return -1;
    double best = -1;
    for (int y = 0; y < plane.size().height; ++y)
        for (int x = 0; x < plane.size().width; ++x) {
            auto at = [&](const DS::DataChannel* c) {
                // Tiles are 64 by 64 samples, stored row by row. For x = 70, y = 3 this is tile 0
                // * tilesAcross + 1 = 1, and the sample inside it is 6 + 64 * 3 = 198.
                DS::DataChannel::TileReadOnly tile(c, (y / 64) * c->tilesAcross() + x / 64);
                return double(tile.dataT<std::uint8_t>()[(x & 63) + 64 * (y & 63)]);
            };
            // Red left behind under full transparency must not count, or a plane with nothing
            // visible could pass as red.
            if (at(alpha) > 0)
                best = std::max(best, at(red));
        }
    return best;
}

// Returns a pointer into hotKeyList, the first match, or null when no record has the name; check
// it before use. The string_view makes the comparison go by characters, not by address.
const s_actionDef* record(const char* name)
{
    for (const s_actionDef& d : hotKeyList)
        if (std::string_view(d.name) == name)
            return &d;
    return nullptr;
}

} // namespace

// The step is five and the result lands on a multiple of five, so 23 goes up to 25, not 28, and
// down to 15, not 20. At the top, 100 stays 100 because the range ends there.
TEST(PluginUICommands, BrushSizeStepsRoundDownToMultiplesOfFive)
{
    struct Case {
        int start;
        int key;
        int expected;
    };
    const Case cases[] = {
        {23, Qt::Key_BracketRight, 25}, {23, Qt::Key_BracketLeft, 15}, {25, Qt::Key_BracketRight, 30},
        {3, Qt::Key_BracketLeft, 1},  // 0, then the spin box's minimum
        {98, Qt::Key_BracketRight, 100}, {100, Qt::Key_BracketRight, 100},
    };
    // Both kinds of row carry the same object name and must give the same results. A new window
    // for each case keeps one case's value from reaching the next.
    for (bool power : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (power ? "power row " : "linear row ") << c.start << " key " << c.key);
            CommandWindow f;
            f.open();
            auto* panel = new QWidget(f.window.get());
            auto* layout = new QVBoxLayout(panel);
            QSpinBox* spin = nullptr;
            // The two row classes are handled through this function and the spin pointer, so the
            // checks below are written once.
            std::function<int()> value;
            QSignalSpy* committed = nullptr;
            if (power) {
                auto* row = new PowerParam(panel);
                row->setObjectName(QStringLiteral("Diameter"));
                row->setRange(1, 100, 50);
                row->setValue(c.start);
                layout->addWidget(row);
                spin = row->spinBox();
                value = [row] { return row->intValue(); };
                // Created after the starting value is set, so only changes made by the key are
                // counted. The signal is matched by its text at run time: a changed signature
                // would leave the count at 0, not stop the build.
                committed = new QSignalSpy(row, SIGNAL(valueChanged(int)));
            } else {
                auto* row = new NemroParam(panel);
                row->setObjectName(QStringLiteral("Diameter"));
                row->setIntRange(1, 100);
                row->setIntValue(c.start);
                layout->addWidget(row);
                spin = row->spinBox();
                value = [row] { return row->intValue(); };
                committed = new QSignalSpy(row, SIGNAL(valueChanged(int)));
            }
            // The panel is handed over before the tool is chosen, so it is in place when the
            // window takes the tool up.
            f.toolC()->panel = panel;
            f.chooseC();
            ASSERT_EQ(f.window->CurrentTool().get(), f.toolC());
            f.key(c.key);
            EXPECT_EQ(spin->value(), c.expected);
            // The row committed the value, so the tool hears of it.
            EXPECT_EQ(value(), c.expected);
            // At 100 the value cannot rise, so no signal is demanded. Elsewhere one or more is
            // accepted.
            if (c.expected != c.start)
                EXPECT_GE(committed->count(), 1);
            // The spy goes before the window and the row it watches, which end with this pass of
            // the loop.
            delete committed;
        }
    }
}

TEST(PluginUICommands, WithoutPanelOrDiameterTheStepsDoNothing)
{
    // Declared before the window, so it is destroyed after it. The QPointer turns null if the
    // widget has been deleted by then, and deleting null does nothing, so there is no double
    // delete.
    struct DeleteAfterTheWindow {
        QPointer<QWidget> widget;
        ~DeleteAfterTheWindow() { delete widget.data(); }
    } dropped;
    CommandWindow f;
    f.open();
    f.chooseC();
    f.key(Qt::Key_BracketRight);  // the label panel: no diameter row
    // The tool lets go of its panel; the test deletes it once the window has let go of it too.
    dropped.widget = f.toolC()->panel;
    f.toolC()->panel = nullptr;
    // Choosing the tool again makes the window take up the missing panel before the key is
    // pressed.
    f.chooseC();
    f.key(Qt::Key_BracketLeft);
    // Reaching this line is the result: both keys were handled without a crash.
    SUCCEED();
}

TEST(PluginUICommands, DefaultsClicksTheToolsDefaultsButton)
{
    CommandWindow f;
    f.open();
    auto* panel = new QWidget(f.window.get());
    auto* other = new QPushButton(QStringLiteral("Other"), panel);
    auto* defaults = new QPushButton(QStringLiteral("Defaults"), panel);
    // The object name, not the caption, is what sets this button apart; the other one comes first
    // in the panel and has none, so a choice by position would show in its click count.
    defaults->setObjectName(QStringLiteral("Defaults"));
    QSignalSpy otherClicks(other, &QPushButton::clicked);
    QSignalSpy clicks(defaults, &QPushButton::clicked);
    f.toolC()->panel = panel;
    f.chooseC();
    f.key(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(otherClicks.count(), 0);
}

TEST(PluginUICommands, TheToolSetToggleSwitchesSetAndContextButNotDuringThePopup)
{
    CommandWindow f;
    f.open();
    ToolPalette* p = f.palette();
    Doc::WorkSpaceTool* before = f.wsTool();
    f.key(Qt::Key_Q);
    EXPECT_EQ(p->getActivePalette(), f.window->artisticPalette());
    // Switching the set leaves the current tool as it was.
    EXPECT_EQ(f.wsTool(), before);
    f.key(Qt::Key_Q);
    EXPECT_EQ(p->getActivePalette(), f.window->standardPalette());
    p->SetPopupMode();
    QApplication::processEvents();
    // The check after the next call means something only while the pop-up is open, so the test
    // stops here otherwise.
    ASSERT_TRUE(p->getPopupMode());
    // Called directly, not by key, so the refusal seen is the command's own and not a key press
    // lost to the pop-up.
    f.window->hotSwitchPanel();
    EXPECT_EQ(p->getActivePalette(), f.window->standardPalette());
    p->hidePopup();
}

// With c current, the first call gives a, the second b, and the third wraps round to a.
TEST(PluginUICommands, RotatingAMenuTakesItsShownToolThenCycles)
{
    CommandWindow f;
    f.open();
    ToolPalette* p = f.palette();
    f.chooseC();
    // Another tool current: the menu's shown tool, without cycling.
    f.window->rotateMenuTool(g_placed.menu);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.a).get());
    f.window->rotateMenuTool(g_placed.menu);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.b).get());
    f.window->rotateMenuTool(g_placed.menu);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.a).get());
    // A menu id that does not exist changes nothing.
    f.window->rotateMenuTool(99);
    EXPECT_EQ(f.wsTool(), p->getRTool(g_placed.a).get());
}

TEST(PluginUICommands, SelectionCommandsRunOnlyWithoutEditorTransactionOrGroup)
{
    CommandWindow f;
    f.open();
    Doc::WorkSpace& ws = f.window->WorkSpace();
    // Asks for the document anew on each call, because a command can put another document state in
    // its place.
    auto selected = [&] { return ws.Document()->Selections().size(); };
    const size_t before = selected();
    // An open isolation group: nothing.
    const int group = ws.CreateIsolationGroup(QStringLiteral("G"), QString(), "Nemro::AppTest::ToolD",
                                              Doc::UndoRedo::SyncKeepAll);
    f.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected(), before);
    ws.EndIsolationGroup(group, false);
    // The same key that did nothing inside the group now selects, which shows that the open group
    // was what held it back.
    f.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_GT(selected(), before);
    EXPECT_TRUE(ws.IsChangedStatus());
    // Deselect is a step of its own.
    const Doc::DocumentData* selectedState = ws.Document().get();
    f.key(Qt::Key_D, Qt::ControlModifier);
    // States are compared by address: a step leaves the workspace with another document object,
    // while a command that does not run leaves the same one.
    EXPECT_NE(ws.Document().get(), selectedState);
    // With an editor open nothing runs.
    const Doc::DocumentData* state = ws.Document().get();
    Nemro::SmartPtr<RecordingEditor> editor(new RecordingEditor);
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>(editor.get()));
    f.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ws.Document().get(), state);
    // The window drops the editor before the local pointer to it goes out of scope.
    f.window->SetTabFilter(Nemro::SmartPtr<Doc::WorkSpaceFilter>());
}

TEST(PluginUICommands, PasteNeedsAnImageOrTheProgramsOwnData)
{
    CommandWindow f;
    f.open();
    TMacPasteboard* clipboard = NemroClipboard();
    ASSERT_NE(clipboard, nullptr);
    auto* text = new QMimeData;
    text->setText(QStringLiteral("words"));
    clipboard->setMimeData(text, TMacPasteboard::Clipboard);
    EXPECT_FALSE(f.window->IsClipboardData());
    // Counted after the text is placed, so the refused paste must leave this number and the
    // accepted one must add exactly one.
    const size_t layers = f.window->WorkSpace().Document()->Root()->GetChildren().size();
    f.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.window->WorkSpace().Document()->Root()->GetChildren().size(), layers);
    auto* image = new QMimeData;
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    image->setImageData(picture);
    clipboard->setMimeData(image, TMacPasteboard::Clipboard);
    EXPECT_TRUE(f.window->IsClipboardData());
    f.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.window->WorkSpace().Document()->Root()->GetChildren().size(), layers + 1);
    auto* own = new QMimeData;
    // The format name alone makes this count as the program's own data. The content is only a
    // placeholder, so it is tested for but not pasted.
    own->setData(QStringLiteral("application/nemro-document-clipboard"), QByteArray("x"));
    clipboard->setMimeData(own, TMacPasteboard::Clipboard);
    EXPECT_TRUE(f.window->IsClipboardData());
    // The clipboard is reached without the window, so data left in it could still be there for a
    // later test.
    clipboard->setMimeData(nullptr, TMacPasteboard::Clipboard);
}

TEST(PluginUICommands, TheTablesRecordsInOrderWithUniqueNames)
{
    CommandWindow f;
    f.open();
    const char* const expected[] = {"Save Image",         "Action Undo",          "Action Redo",  "About",
                                    "Help",               "Preferences",          "Zoom In",      "Zoom Out",
                                    "Brush Size Decrement", "Brush Size Increment", "Brush Defaults",
                                    "Brush Set Toggle",   "Clear Select",         "Select All",   "Deselect",
                                    "Selection Inverse",  "Copy To Clipboard",    "Paste From Clipboard"};
    // The records of the control panel and the commands; the tools' records (groups 2, 4 and 5)
    // come with the tools the palette has.
    QList<const s_actionDef*> commands;
    // Takes addresses of the table's own records, hence the loop by reference.
    for (const s_actionDef& d : hotKeyList)
        if (d.group == 1 || d.group == 3)
            commands.append(&d);
    // Fatal on a mismatch, because the loop below indexes expected by the position in commands.
    ASSERT_EQ(commands.size(), int(std::size(expected)));
    for (int i = 0; i < commands.size(); ++i)
        EXPECT_STREQ(commands[i]->name, expected[i]);
    ASSERT_NE(record("Selection Inverse"), nullptr);
    EXPECT_EQ(record("Selection Inverse")->keys,
              QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)});
    EXPECT_EQ(record("Brush Defaults")->keys, QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_D)});
    QSet<QByteArray> names;
    for (const s_actionDef& d : hotKeyList) {
        EXPECT_GE(d.group, 1);
        EXPECT_LE(d.group, 5);
        // Groups 1 to 3 work in every context, 4 with the standard set, 5 with the artistic one.
        EXPECT_EQ(d.context, d.group <= 3 ? -1 : d.group == 4 ? 0 : 1) << d.name;
        // Names have to be unique because record() stops at the first match and would hide a
        // second one.
        EXPECT_FALSE(names.contains(QByteArray(d.name))) << d.name;
        names.insert(QByteArray(d.name));
    }
}

TEST(PluginUICommands, MergingSomeOfTheLayersKeepsTheirPixels)
{
    // Two pasted red layers over the host's image, merged without the bottom one: the window's
    // workspace renders the chosen layers in a workspace of their own.
    CommandWindow f;
    f.open();
    TMacPasteboard* clipboard = NemroClipboard();
    ASSERT_NE(clipboard, nullptr);
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int i = 0; i < 2; ++i) {
        auto* image = new QMimeData;
        image->setImageData(picture);
        clipboard->setMimeData(image, TMacPasteboard::Clipboard);
        f.key(Qt::Key_V, Qt::ControlModifier);
    }
    clipboard->setMimeData(nullptr, TMacPasteboard::Clipboard);
    Nemro::Document::WorkSpace& ws = f.window->WorkSpace();
    const auto children = ws.Document()->Root()->GetChildren();
    // Two pasted layers and the host's image; the indexes below rely on this count.
    ASSERT_EQ(children.size(), 3u);
    Nemro::Document::ActiveLayers pasted;
    // The children are listed from the top, so 0 and 1 are the pasted layers and 2 is the host's
    // image. Ids are kept because the merge changes the list.
    pasted.layers = {children[0]->Id(), children[1]->Id()};
    // Shows that the layers are red before the merge, so a failure at the end points to the merge
    // and not to the paste.
    for (unsigned id : pasted.layers)
        ASSERT_GT(redUnderAlpha(ws.Document()->GetLayer(id)->RasterPlane()), 250);
    Nemro::Document::UserCommands::MergeLayer(&ws, pasted, Nemro::Document::UserCommands::MergeLayers);
    QApplication::processEvents();
    const auto after = ws.Document()->Root()->GetChildren();
    // Two of three layers become one: 3 - 2 + 1 = 2. The list is read again, as the earlier one
    // describes the state before the merge.
    ASSERT_EQ(after.size(), 2u);
    // The merged layer stands in the top place. Had its pixels been lost, the helper would give
    // -1.
    EXPECT_GT(redUnderAlpha(after[0]->RasterPlane()), 250);
}
