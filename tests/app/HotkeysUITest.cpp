// The hot-key editor dialog: its tables from the hot-key table, recording keys in a cell, the
// clashes a new key removes, OK, Cancel and Default, and the boxes it opens on its first show;
// the preferences dialog with the choices it stores and what the window follows of them.

#include "ToolWindow.h"
#include "app/HotkeysUI.h"
#include "app/OptionsUI.h"
#include "gui/Rollup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScreen>
#include <QSizeGrip>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>
#include <map>
#include <string_view>

using namespace Nemro::AppTest;

namespace {

struct EditorFixture : ToolWindow {
    std::unique_ptr<HotkeysUI> dialog;
    // Records of the tool groups: two raster tools and an artistic one.
    void openWithToolRecords()
    {
        open();
        using K = QKeySequence;
        hotKeyList.append(s_actionDef(4, nullptr, "Raster One", K(Qt::Key_F), window.get(), SLOT(zoomIn()), 0));
        hotKeyList.append(s_actionDef(4, nullptr, "Raster Two", K(Qt::Key_G), window.get(), SLOT(zoomIn()), 0));
        hotKeyList.append(s_actionDef(5, nullptr, "Artistic One", K(Qt::Key_F), window.get(), SLOT(zoomIn()), 1));
        dialog = std::make_unique<HotkeysUI>(window.get());
    }
    ~EditorFixture() { dialog.reset(); }

    int rowOf(QTableWidget* t, const char* name)
    {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 1)->data(Qt::UserRole).toString() == QLatin1String(name))
                return r;
        return -1;
    }
    QKeySequence cell(int group, const char* name, int column)
    {
        QTableWidget* t = dialog->table(group);
        return t->item(rowOf(t, name), column)->data(Qt::EditRole).value<QKeySequence>();
    }
    // Double-clicks the cell, records the key and leaves the cell with Tab, as a user does.
    void enter(int group, const char* name, int column, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTableWidget* t = dialog->table(group);
        const int row = rowOf(t, name);
        ASSERT_GE(row, 0);
        t->editItem(t->item(row, column));
        QApplication::processEvents();
        auto* editor = t->viewport()->findChild<KeySequenceEditor*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key(key), modifiers);
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
        // The closed editor goes now, so that the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const s_actionDef* record(const char* name)
    {
        for (const s_actionDef& d : hotKeyList)
            if (std::string_view(d.name) == name)
                return &d;
        return nullptr;
    }
};

} // namespace

TEST(HotkeysUI, TablesFollowTheGroupsAndShowFourKeyCells)
{
    EditorFixture f;
    f.openWithToolRecords();
    for (int g = 1; g <= 5; ++g)
        ASSERT_NE(f.dialog->table(g), nullptr);
    // One row per record of the group, in the table's order.
    for (int g = 1; g <= 5; ++g) {
        QStringList names;
        for (const s_actionDef& d : hotKeyList)
            if (d.group == g)
                names << QString::fromLatin1(d.name);
        QTableWidget* t = f.dialog->table(g);
        ASSERT_EQ(t->rowCount(), names.size());
        for (int r = 0; r < t->rowCount(); ++r)
            EXPECT_EQ(t->item(r, 1)->data(Qt::UserRole).toString(), names[r]);
    }
    EXPECT_EQ(f.dialog->table(1)->rowCount(), 6);
    EXPECT_EQ(f.dialog->table(3)->rowCount(), 12);
    EXPECT_EQ(f.dialog->table(1)->columnCount(), 6);
    EXPECT_EQ(f.dialog->box(1)->text(), QStringLiteral("Control Panel"));
    // Zoom In shows its four keys in order.
    EXPECT_EQ(f.cell(3, "Zoom In", 2), QKeySequence(Qt::Key_Plus));
    EXPECT_EQ(f.cell(3, "Zoom In", 5), QKeySequence(Qt::CTRL | Qt::Key_Equal));
    QTableWidget* t = f.dialog->table(3);
    EXPECT_EQ(t->item(f.rowOf(t, "Zoom In"), 1)->text(), QStringLiteral("Zoom In"));
    EXPECT_EQ(t->item(f.rowOf(t, "Zoom In"), 3)->text(),
              QKeySequence(Qt::CTRL | Qt::Key_Plus).toString(QKeySequence::NativeText));
    EXPECT_EQ(t->item(f.rowOf(t, "Zoom In"), 2)->data(Qt::UserRole).toInt(), 3);
    // Empty cells for missing keys.
    EXPECT_TRUE(f.cell(3, "Select All", 3).isEmpty());
    EXPECT_EQ(t->item(f.rowOf(t, "Select All"), 3)->text(), QString());
}

TEST(HotkeysUI, ANewKeyEmptiesTheCellsItClashesWith)
{
    struct Case {
        const char* name;
        int group;
        const char* row;
        int column;
        int key;
        Qt::KeyboardModifiers modifiers;
        // (group, record, column) that must be empty afterwards, and one that must keep its key.
        int goneGroup;
        const char* gone;
        int keptGroup;
        const char* kept;
    };
    const Case cases[] = {
        {"a common command takes the undo key", 3, "Select All", 2, Qt::Key_Z, Qt::ControlModifier, 1, "Action Undo",
         4, "Raster One"},
        {"a common command takes F from both tool sets", 3, "Deselect", 2, Qt::Key_F, Qt::NoModifier, 4, "Raster One",
         3, "Select All"},
        {"a raster tool takes G from another raster tool", 4, "Raster One", 2, Qt::Key_G, Qt::NoModifier, 4,
         "Raster Two", 5, "Artistic One"},
        {"a raster tool shares F with the artistic one", 4, "Raster Two", 2, Qt::Key_F, Qt::NoModifier, 4,
         "Raster One", 5, "Artistic One"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        f.openWithToolRecords();
        f.enter(c.group, c.row, c.column, c.key, c.modifiers);
        EXPECT_EQ(f.cell(c.group, c.row, c.column), QKeySequence(c.key | int(c.modifiers)));
        EXPECT_TRUE(f.cell(c.goneGroup, c.gone, 2).isEmpty());
        EXPECT_FALSE(f.cell(c.keptGroup, c.kept, 2).isEmpty());
    }
    // The same key in a second column of one row empties the first.
    EditorFixture f;
    f.openWithToolRecords();
    f.enter(3, "Select All", 3, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(f.cell(3, "Select All", 2).isEmpty());
    EXPECT_EQ(f.cell(3, "Select All", 3), QKeySequence(Qt::CTRL | Qt::Key_A));
}

TEST(HotkeysUI, KeyRecorderRules)
{
    ApplicationFixture app;
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QKeySequence expected;
        bool changed;
    };
    const Case cases[] = {
        {"letter", Qt::Key_K, Qt::NoModifier, QKeySequence(Qt::Key_K), true},
        {"combination", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), true},
        {"Escape alone is ignored", Qt::Key_Escape, Qt::NoModifier, QKeySequence(), false},
        {"Return alone is ignored", Qt::Key_Return, Qt::NoModifier, QKeySequence(), false},
        {"Enter on the keypad is ignored", Qt::Key_Enter, Qt::KeypadModifier, QKeySequence(), false},
        {"Ctrl+Return is recorded", Qt::Key_Return, Qt::ControlModifier, QKeySequence(Qt::CTRL | Qt::Key_Return), true},
        {"Backspace is a key", Qt::Key_Backspace, Qt::NoModifier, QKeySequence(Qt::Key_Backspace), true},
        {"Caps Lock is ignored", Qt::Key_CapsLock, Qt::NoModifier, QKeySequence(), false},
        {"keypad digit drops the keypad flag", Qt::Key_5, Qt::KeypadModifier, QKeySequence(Qt::Key_5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeySequenceEditor editor;
        QTest::keyPress(&editor, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(editor.sequence, c.expected);
        EXPECT_EQ(editor.changed, c.changed);
    }
    // A modifier alone: pressed it records itself; released, the modifiers still held. (A key
    // event of a modifier key reports that modifier toggled, as the platform's events do.)
    KeySequenceEditor editor;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(&editor, &press);
    EXPECT_EQ(editor.sequence, QKeySequence(int(Qt::CTRL)));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(&editor, &release);
    EXPECT_TRUE(editor.sequence.isEmpty());
    // Once a key is part of the sequence, releases change nothing.
    QTest::keyPress(&editor, Qt::Key_K, Qt::AltModifier);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(&editor, &altUp);
    EXPECT_EQ(editor.sequence, QKeySequence(Qt::ALT | Qt::Key_K));
}

TEST(HotkeysUI, OkAppliesAndStoresCancelAndDefaultChangeNothing)
{
    {
        EditorFixture f;
        f.openWithToolRecords();
        f.enter(3, "Select All", 2, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        f.dialog->btnCancel->click();
        EXPECT_EQ(f.record("Select All")->keys, QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_A)});
    }
    {
        EditorFixture f;
        f.openWithToolRecords();
        f.enter(3, "Select All", 2, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        f.dialog->btnReset->click();
        EXPECT_EQ(f.cell(3, "Select All", 2), QKeySequence(Qt::CTRL | Qt::Key_A));
        f.dialog->btnCancel->click();
        EXPECT_FALSE(f.settings()->childGroups().contains(QStringLiteral("Hotkeys")) &&
                     f.settings()->contains(QStringLiteral("Hotkeys/Context-1/Select All/key0")));
    }
    EditorFixture f;
    f.openWithToolRecords();
    f.enter(3, "Select All", 2, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    f.enter(1, "Action Undo", 3, Qt::Key_Backspace, Qt::AltModifier);
    f.dialog->btnOk->click();
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
    const s_actionDef* all = f.record("Select All");
    EXPECT_EQ(all->keys, QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)});
    EXPECT_EQ(all->action->shortcuts(), all->keys);
    EXPECT_EQ(all->defaultKeys, QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_A)});
    const s_actionDef* undo = f.record("Action Undo");
    EXPECT_EQ(undo->keys.size(), 2);
    EXPECT_TRUE(f.window->form().btnUndo->toolTip().endsWith(
        QStringLiteral(" (") + QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText) + ")"));
    EXPECT_EQ(f.settings()->value(QStringLiteral("Hotkeys/Context-1/Select All/key0")).toString(),
              QStringLiteral("Ctrl+Shift+A"));
    // The new key works on the window.
    QTest::keyClick(f.window.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_GT(f.window->WorkSpace().Document()->Selections().size(), 0u);
}

TEST(HotkeysUI, DefaultKeepsAUserKeyOfACommandWithoutDefaultsUnlessItClashes)
{
    EditorFixture f;
    f.open();
    // About has no default keys.
    f.dialog = std::make_unique<HotkeysUI>(f.window.get());
    f.enter(1, "About", 2, Qt::Key_F1, Qt::ShiftModifier);
    f.enter(1, "Preferences", 2, Qt::Key_Y, Qt::ControlModifier);  // the redo key: redo's cell empties
    EXPECT_TRUE(f.cell(1, "Action Redo", 2).isEmpty());
    f.dialog->btnReset->click();
    EXPECT_EQ(f.cell(1, "About", 2), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    EXPECT_EQ(f.cell(1, "Action Redo", 2), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_TRUE(f.cell(1, "Preferences", 2).isEmpty());
}

TEST(HotkeysUI, TheFirstShowOpensTheControlPanelBoxAndLaterOnesTheRemembered)
{
    EditorFixture f;
    f.openWithToolRecords();
    f.dialog->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(f.dialog->box(1)->isExpanded());
    for (int g = 2; g <= 5; ++g)
        EXPECT_FALSE(f.dialog->box(g)->isExpanded());
    // The opened table shows all its rows.
    QTableWidget* t = f.dialog->table(1);
    int rows = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        rows += t->rowHeight(r) + 1;
    EXPECT_EQ(t->minimumHeight(), t->maximumHeight());
    EXPECT_GE(t->maximumHeight(), rows) << t->height() << " " << t->rowHeight(0);
    f.dialog->box(4)->expandButton()->click();
    f.dialog->box(1)->expandButton()->click();
    f.dialog.reset();
    f.dialog = std::make_unique<HotkeysUI>(f.window.get());
    f.dialog->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(f.dialog->box(1)->isExpanded());
    EXPECT_TRUE(f.dialog->box(4)->isExpanded());
}

TEST(HotkeysUI, AnOpenedBoxShowsItsTableFromItsLeftEdge)
{
    EditorFixture f;
    f.openWithToolRecords();
    f.dialog->show();
    QApplication::processEvents();
    for (int g = 1; g <= 5; ++g) {
        SCOPED_TRACE(g);
        Nemro::GUI::RollupBox* box = f.dialog->box(g);
        if (!box->isExpanded())
            QTest::mouseClick(box->expandButton(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(box->isExpanded());
        QTableWidget* t = f.dialog->table(g);
        // No left margin; the box's other margins stay.
        const QRect inBox(t->mapTo(box, QPoint(0, 0)), t->size());
        EXPECT_EQ(inBox.left(), 0);
        EXPECT_EQ(box->bodyContainer()->contentsMargins(), QMargins(0, 3, 5, 3));
    }
}

// The dialog in every language of the program: its box titles and the names of its rows are
// that language's, the pop-up menus' rows (which show their record's name) included.
TEST(HotkeysUI, GroupTitlesAndRowNamesFollowTheLanguage)
{
    EditorFixture f;
    PluginUI::extraTools = nullptr;
    PluginUI::toolTable = true;
    f.open();
    auto shown = [&] {
        std::map<QString, QString> texts;
        HotkeysUI dialog(f.window.get());
        for (int g = 1; g <= 5; ++g) {
            texts[QStringLiteral("box%1").arg(g)] = dialog.box(g)->text();
            QTableWidget* t = dialog.table(g);
            for (int r = 0; r < t->rowCount(); ++r)
                texts[t->item(r, 1)->data(Qt::UserRole).toString()] = t->item(r, 1)->text();
        }
        return texts;
    };
    const std::map<QString, QString> english = shown();
    ASSERT_EQ(english.at(QStringLiteral("box5")), QStringLiteral("Artistic Tools"));
    ASSERT_EQ(english.at(QStringLiteral("Eraser-History Tools")), QStringLiteral("Eraser-History Tools"));
    ASSERT_EQ(english.size(), 45u);
    for (const char* language : {"de", "fr", "es", "ru", "it", "pt", "jp"}) {
        f.app.app->switchLanguage(QLatin1String(language));
        QApplication::processEvents();
        for (const auto& [name, text] : shown())
            EXPECT_NE(text, english.at(name)) << language << ": " << name.toStdString();
    }
    f.app.app->switchLanguage(QStringLiteral("en"));
}

namespace {

// What one opening of the dialog showed, every box opened by a click on its expander.
struct Opened {
    bool seen = false;
    QRect frame;
    QRect screen;
    std::vector<std::string> cut;  // cells whose text does not fit their column
    int names = 0;
};

// Measures the open dialog: every cell's text, with the margins the view keeps at each side of
// it and the grid line at its right, must fit its column's width.
void measure(HotkeysUI* dialog, Opened& o)
{
    for (int g = 1; g <= 5; ++g)
        if (!dialog->box(g)->isExpanded())
            QTest::mouseClick(dialog->box(g)->expandButton(), Qt::LeftButton);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    o.seen = true;
    o.frame = dialog->frameGeometry();
    if (const QScreen* screen = QGuiApplication::screenAt(dialog->frameGeometry().center()))
        o.screen = screen->availableGeometry();
    for (int g = 1; g <= 5; ++g) {
        QTableWidget* t = dialog->table(g);
        const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        const int grid = t->showGrid() ? 1 : 0;
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 1; c < 6; ++c) {
                const QTableWidgetItem* item = t->item(r, c);
                const QString text = item ? item->text() : QString();
                if (text.isEmpty()) continue;
                if (c == 1) ++o.names;
                const QFontMetrics fm(item->font().resolve(t->font()));
                const int room = t->columnWidth(c) - grid - margin;
                // The viewport shows the column whole.
                const int right = t->columnViewportPosition(c) + t->columnWidth(c);
                if (fm.horizontalAdvance(text) > room || right > t->viewport()->width())
                    o.cut.push_back("\"" + text.toStdString() + "\" in column " + std::to_string(c) + " of " +
                                    std::to_string(t->columnWidth(c)) + " px");
            }
    }
}

// Opens Preferences with its button in the window and the hot-key dialog with the Hot Keys
// button, as a user does; `measure` looks at the dialog, `then` may change it before Cancel.
Opened openHotKeys(PluginUI* window, const std::function<void(HotkeysUI*)>& then = {})
{
    Opened o;
    bool clicked = false;
    int shownTicks = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* options = qobject_cast<OptionsUI*>(modal)) {
            if (!clicked) {
                clicked = true;
                QTimer::singleShot(0, options, [options] { QTest::mouseClick(options->btnHotkey, Qt::LeftButton); });
            } else if (o.seen) {
                QTest::mouseClick(options->btnCancel, Qt::LeftButton);
            }
        } else if (auto* dialog = qobject_cast<HotkeysUI*>(modal)) {
            if (o.seen || !dialog->isVisible() || ++shownTicks < 5) return;
            measure(dialog, o);
            if (then) then(dialog);
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        }
    });
    poll.start();
    QTest::mouseClick(window->form().btnOption, Qt::LeftButton);
    return o;
}

} // namespace

// The dialog opened from the window in every language: each command name and key shows whole
// on one line in its column, and the dialog lies on the screen, also when it opens again after
// the user made it larger.
TEST(HotkeysUI, OpensWithEveryColumnWholeAndOnTheScreenInEveryLanguage)
{
    EditorFixture f;
    PluginUI::extraTools = nullptr;
    PluginUI::toolTable = true;
    f.open();
    for (const char* language : {"en", "de", "fr", "es", "ru", "it", "pt", "jp"}) {
        SCOPED_TRACE(language);
        f.app.app->switchLanguage(QLatin1String(language));
        QApplication::processEvents();
        // The user drags the size grip 300 px right and 200 px down.
        const Opened first = openHotKeys(f.window.get(), [](HotkeysUI* dialog) {
            QSizeGrip* grip = dialog->findChild<QSizeGrip*>();
            ASSERT_NE(grip, nullptr);
            const QPoint at = grip->rect().center();
            const QPoint global = grip->mapToGlobal(at);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grip, &press);
            const QPoint to = global + QPoint(300, 200);
            QMouseEvent move(QEvent::MouseMove, grip->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(grip, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, grip->mapFromGlobal(to), to, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grip, &release);
            QApplication::processEvents();
        });
        const Opened again = openHotKeys(f.window.get());
        for (const Opened* o : {&first, &again}) {
            SCOPED_TRACE(o == &first ? "first opening" : "opened after the enlargement");
            ASSERT_TRUE(o->seen);
            EXPECT_GE(o->names, 40);
            for (const std::string& c : o->cut) ADD_FAILURE() << "cut: " << c;
            ASSERT_TRUE(o->screen.isValid());
            EXPECT_TRUE(o->screen.contains(o->frame))
                << "dialog at " << o->frame.x() << "," << o->frame.y() << " " << o->frame.width() << "x"
                << o->frame.height() << ", screen " << o->screen.width() << "x" << o->screen.height();
        }
    }
    f.app.app->switchLanguage(QStringLiteral("en"));
}

TEST(OptionsUI, FirstRunDefaultsAndWhatOkStores)
{
    ToolWindow f;
    f.open();
    {
        OptionsUI dialog(f.window.get());
        EXPECT_TRUE(dialog.btnZoomFit->isChecked());
        EXPECT_TRUE(dialog.chkRestoreTools->isChecked());
        EXPECT_TRUE(dialog.btnHintRight->isChecked());
        EXPECT_TRUE(dialog.chkLockTopPanel->isChecked());
        EXPECT_TRUE(dialog.widgetRecent->isHidden());
        EXPECT_TRUE(dialog.chkSystemDlg->isHidden());
        dialog.btnZoom100->setChecked(true);
        dialog.chkRestoreTools->setChecked(false);
        dialog.btnHintHide->setChecked(true);
        dialog.chkLockTopPanel->setChecked(false);
        dialog.btnOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    QSettings* s = f.settings();
    EXPECT_TRUE(s->value(QStringLiteral("InitZoom")).toBool());
    EXPECT_FALSE(s->value(QStringLiteral("restoreToolsParam")).toBool());
    EXPECT_EQ(s->value(QStringLiteral("showHints")).toString(), QStringLiteral("hide"));
    EXPECT_FALSE(s->value(QStringLiteral("Topbar/LockPanel")).toBool());
    EXPECT_TRUE(s->contains(QStringLiteral("Style")));
    EXPECT_TRUE(s->contains(QStringLiteral("UIScale")));
    // A stored hint place of any other text shows Hide; Default then Cancel stores nothing.
    s->setValue(QStringLiteral("showHints"), QStringLiteral("sideways"));
    OptionsUI again(f.window.get());
    EXPECT_TRUE(again.btnHintHide->isChecked());
    EXPECT_TRUE(again.btnZoom100->isChecked());
    again.btnReset->click();
    EXPECT_TRUE(again.btnZoomFit->isChecked());
    EXPECT_TRUE(again.btnHintRight->isChecked());
    EXPECT_EQ(again.scaleCombo->currentIndex(), 0);
    again.btnCancel->click();
    EXPECT_EQ(s->value(QStringLiteral("showHints")).toString(), QStringLiteral("sideways"));
    EXPECT_TRUE(s->value(QStringLiteral("InitZoom")).toBool());
}

TEST(OptionsUI, TheWindowFollowsTheHintsAndLockChoices)
{
    ToolWindow f;
    f.open();
    ASSERT_TRUE(f.window->form().btnOption->isVisibleTo(f.window.get()));
    bool answered = false;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<OptionsUI*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->btnHintLeft->setChecked(true);
        dialog->chkLockTopPanel->setChecked(false);
        dialog->btnOk->click();
        answered = true;
    });
    QTest::mouseClick(f.window->form().btnOption, Qt::LeftButton);
    EXPECT_TRUE(answered);
    EXPECT_EQ(f.window->hintsModeValue(), 1);
    EXPECT_FALSE(f.window->form().PLtextInfo->isVisibleTo(f.window.get()));
    EXPECT_TRUE(f.window->form().frameHints_2->isVisibleTo(f.window.get()));
}
