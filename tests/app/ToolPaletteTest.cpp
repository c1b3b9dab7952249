// The tool palette: palettes, menus, entries and their indices, the check marks of the active
// tool, what an action stands for, the pop-up's place and size by dock area, and the keys and
// pointer moves that close it, all through events on the offscreen platform.

#include "AppTestSupport.h"
#include "TestTools.h"
#include "app/ToolPalette.h"
#include "style/StyleIcons.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QToolButton>

using Nemro::AppTest::ApplicationFixture;
using Nemro::GuiTool::ToolPalette;
using namespace Nemro::AppTest;

namespace {

// A window with a palette of two sets, built as the main window builds its own:
//   standard: menu 1 {A, B}, tool C, shared separator, shared tool D
//   artistic: tool A2, tool B2
struct Palettes {
    ApplicationFixture app;
    QMainWindow window;
    ToolPalette* palette = nullptr;
    int std_ = 0, art = 0, menu = 0;
    int a = 0, b = 0, c = 0, d = 0, a2 = 0, b2 = 0;
    ToolA* toolA = new ToolA;

    explicit Palettes(Qt::ToolBarArea area = Qt::LeftToolBarArea)
    {
        palette = new ToolPalette(&window);
        std_ = palette->AddPalette(QIcon(), "Standard Tools", "Tool set for raster layer");
        art = palette->AddPalette(QIcon(), "Artistic Tools", "Tool set for artistic layer");
        menu = palette->AddMenu(std_, false);
        a = palette->AddMenuTool(toolA, menu);
        b = palette->AddMenuTool(new ToolB, menu);
        c = palette->AddTool(new ToolC, std_, false);
        palette->AddSeparator(std_, true);
        d = palette->AddTool(new ToolD, std_, true);
        a2 = palette->AddTool(new ToolA, art, false);
        b2 = palette->AddTool(new ToolB, art, false);
        palette->UpdateStyle();
        window.addToolBar(area, palette);
        window.resize(600, 500);
        window.show();
        QApplication::processEvents();
    }
    QToolButton* button(QAction* action) { return qobject_cast<QToolButton*>(palette->widgetForAction(action)); }
};

} // namespace

TEST(ToolPalette, EntriesCountSeparatorPositionsAndMenusNumberFromOne)
{
    Palettes p;
    EXPECT_EQ(p.std_, 1);
    EXPECT_EQ(p.art, 2);
    EXPECT_EQ(p.menu, 1);
    // A, B, C, a separator (index 0 at position 4), D at 5.
    EXPECT_EQ(p.a, 1);
    EXPECT_EQ(p.b, 2);
    EXPECT_EQ(p.c, 3);
    EXPECT_EQ(p.d, 5);
    EXPECT_EQ(p.a2, 6);
    EXPECT_EQ(p.b2, 7);
    EXPECT_EQ(p.palette->getToolList(p.std_), (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(p.palette->getToolList(p.art), (QList<int>{6, 7}));
    EXPECT_EQ(p.palette->getToolList(-1), (QList<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(p.palette->getMenuTool(p.menu), (QList<int>{1, 2}));
    EXPECT_EQ(p.palette->getMenuList(p.std_), (QList<int>{1}));
    EXPECT_EQ(p.palette->getMenuList(p.art), QList<int>());
    EXPECT_EQ(p.palette->getMenuList(-1), (QList<int>{1}));
    EXPECT_EQ(p.palette->AddMenuTool(new ToolC, 9), 0);
    EXPECT_EQ(p.palette->getToolAction(0), nullptr);
    EXPECT_EQ(p.palette->getToolAction(4), nullptr);
    EXPECT_EQ(p.palette->getToolAction(99), nullptr);
    EXPECT_EQ(p.palette->getMenuAction(7), nullptr);
    // The menu's first tool is its default entry, shown on its button.
    EXPECT_EQ(p.palette->getActiveTool(p.menu), p.a);
    QAction* menuButton = p.palette->getMenuAction(p.menu);
    EXPECT_EQ(menuButton->text(), QStringLiteral("Tool A"));
    EXPECT_EQ(menuButton->statusTip(), QStringLiteral("The first test tool"));
    EXPECT_TRUE(p.palette->getToolAction(p.a)->isChecked());
    EXPECT_EQ(p.palette->getToolAction(p.c)->text(), QStringLiteral("Tool C"));
}

TEST(ToolPalette, OnePaletteHasNoSwitchNorPopupTheSecondShowsBoth)
{
    ApplicationFixture app;
    ToolPalette palette(nullptr);
    EXPECT_EQ(palette.switchAction(), nullptr);
    palette.AddPalette(QIcon(), "Standard Tools", "Tool set for raster layer");
    ASSERT_NE(palette.switchAction(), nullptr);
    EXPECT_FALSE(palette.switchAction()->isVisible());
    EXPECT_EQ(palette.popupAction(), nullptr);
    EXPECT_EQ(palette.getActivePalette(), 1);
    EXPECT_EQ(palette.switchAction()->text(), QStringLiteral("Standard Tools"));
    palette.AddPalette(QIcon(), "Artistic Tools", "Tool set for artistic layer");
    EXPECT_TRUE(palette.switchAction()->isVisible());
    ASSERT_NE(palette.popupAction(), nullptr);
    EXPECT_EQ(palette.popupAction()->statusTip(), QStringLiteral("Popup tool palette"));
    // The popup button stands before the switch.
    const QList<QAction*> actions = palette.actions();
    EXPECT_LT(actions.indexOf(palette.popupAction()), actions.indexOf(palette.switchAction()));
    // The first palette stays shown.
    EXPECT_EQ(palette.getActivePalette(), 1);
}

TEST(ToolPalette, FindActionTellsWhatAnActionStandsFor)
{
    Palettes p;
    const int emptyMenu = p.palette->AddMenu(p.std_, false);
    QAction stranger(nullptr);
    struct Case {
        const char* name;
        const QAction* action;
        int kind;
        int out;
    };
    const Case cases[] = {
        {"popup", p.palette->popupAction(), 1, 0},
        {"first palette", p.palette->paletteAction(p.std_), 2, p.std_},
        {"second palette", p.palette->paletteAction(p.art), 2, p.art},
        {"menu button: its default entry", p.palette->getMenuAction(p.menu), 3, p.a},
        {"menu without entries", p.palette->getMenuAction(emptyMenu), 3, 0},
        {"tool in a menu", p.palette->getToolAction(p.b), 3, p.b},
        {"plain tool", p.palette->getToolAction(p.c), 3, p.c},
        {"shared tool", p.palette->getToolAction(p.d), 3, p.d},
        {"unknown", &stranger, 0, 0},
        {"null", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int out = -7;
        EXPECT_EQ(p.palette->FindAction(c.action, &out), c.kind);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(p.palette->FindAction(c.action, nullptr), c.kind);
    }
}

TEST(ToolPalette, FindToolByActionClassNameAndHandle)
{
    Palettes p;
    EXPECT_EQ(p.palette->FindTool(p.palette->getToolAction(p.c)), p.c);
    EXPECT_EQ(p.palette->FindTool(static_cast<const QAction*>(nullptr)), 0);
    EXPECT_EQ(p.palette->FindTool("Nemro::AppTest::ToolB"), p.b);
    // The first entry with that class: the standard palette's A, not the artistic one's.
    EXPECT_EQ(p.palette->FindTool("Nemro::AppTest::ToolA"), p.a);
    EXPECT_EQ(p.palette->FindTool(""), p.a);
    EXPECT_EQ(p.palette->FindTool(static_cast<const char*>(nullptr)), p.a);
    EXPECT_EQ(p.palette->FindTool("ToolB"), 0);
    EXPECT_EQ(p.palette->FindTool(ToolPalette::ToolHandle(p.toolA)), p.a);
    EXPECT_EQ(p.palette->FindTool(ToolPalette::ToolHandle()), 0);
    EXPECT_EQ(p.palette->getRTool(p.a).get(), p.toolA);
    EXPECT_TRUE(p.palette->getRTool(4).isNull());
    EXPECT_TRUE(p.palette->getRTool(0).isNull());
    EXPECT_TRUE(p.palette->getRTool(42).isNull());
}

TEST(ToolPalette, SetActiveToolKeepsOneCheckMarkAndShowsTheToolsPalette)
{
    Palettes p;
    auto checked = [&] {
        QList<int> out;
        for (int i : p.palette->getToolList(-1))
            if (p.palette->getToolAction(i)->isChecked() && p.palette->getMenuAction(p.menu) != nullptr) {
                const bool inMenu = p.palette->getMenuTool(p.menu).contains(i);
                if (!inMenu || p.palette->getMenuAction(p.menu)->isChecked())
                    out.append(i);
            }
        return out;
    };
    QSignalSpy triggered(p.palette, &QToolBar::actionTriggered);

    p.palette->SetActiveTool(p.b2);
    EXPECT_EQ(p.palette->getActivePalette(), p.art);
    EXPECT_EQ(checked(), QList<int>{p.b2});
    EXPECT_FALSE(p.palette->getMenuAction(p.menu)->isChecked());
    EXPECT_EQ(p.palette->switchAction()->text(), QStringLiteral("Artistic Tools"));

    p.palette->SetActiveTool(p.b);
    EXPECT_EQ(p.palette->getActivePalette(), p.std_);
    EXPECT_EQ(checked(), QList<int>{p.b});
    EXPECT_TRUE(p.palette->getMenuAction(p.menu)->isChecked());
    EXPECT_EQ(p.palette->getActiveTool(p.menu), p.b);
    EXPECT_EQ(p.palette->getMenuAction(p.menu)->text(), QStringLiteral("Tool B"));

    // A shared tool keeps the palette that is shown.
    p.palette->SetActivePalette(p.art);
    p.palette->SetActiveTool(p.d);
    EXPECT_EQ(p.palette->getActivePalette(), p.art);
    EXPECT_EQ(checked(), QList<int>{p.d});
    EXPECT_FALSE(p.palette->getMenuAction(p.menu)->isChecked());
    // The menu still shows its last choice.
    EXPECT_EQ(p.palette->getActiveTool(p.menu), p.b);

    // Indices that nothing has change nothing.
    p.palette->SetActiveTool(4);
    p.palette->SetActiveTool(0);
    p.palette->SetActiveTool(99);
    EXPECT_EQ(checked(), QList<int>{p.d});
    EXPECT_EQ(triggered.count(), 0);

    // SetDefMenuTool changes the menu's shown entry only.
    p.palette->SetDefMenuTool(p.a);
    EXPECT_EQ(p.palette->getActiveTool(p.menu), p.a);
    EXPECT_FALSE(p.palette->getMenuAction(p.menu)->isChecked());
    EXPECT_TRUE(p.palette->getToolAction(p.d)->isChecked());
    p.palette->SetDefMenuTool(p.c);
    EXPECT_EQ(p.palette->getActiveTool(p.menu), p.a);
}

TEST(ToolPalette, PalettesShowOnlyTheirOwnButtons)
{
    Palettes p;
    auto visible = [&](QAction* a) { return p.button(a) && p.button(a)->isVisible(); };
    EXPECT_TRUE(visible(p.palette->getMenuAction(p.menu)));
    EXPECT_TRUE(visible(p.palette->getToolAction(p.c)));
    EXPECT_TRUE(visible(p.palette->getToolAction(p.d)));
    EXPECT_FALSE(visible(p.palette->getToolAction(p.a2)));
    p.palette->SetActivePalette(p.art);
    QApplication::processEvents();
    EXPECT_EQ(p.palette->getActivePalette(), p.art);
    EXPECT_FALSE(visible(p.palette->getMenuAction(p.menu)));
    EXPECT_FALSE(visible(p.palette->getToolAction(p.c)));
    EXPECT_TRUE(visible(p.palette->getToolAction(p.d)));
    EXPECT_TRUE(visible(p.palette->getToolAction(p.a2)));
    // An id that no palette has changes nothing.
    p.palette->SetActivePalette(9);
    EXPECT_EQ(p.palette->getActivePalette(), p.art);
    // Checkable buttons get the tool size; the switch opens its menu at once.
    EXPECT_GE(p.button(p.palette->getToolAction(p.c))->minimumSize().width(), 29);
    EXPECT_EQ(p.button(p.palette->switchAction())->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(p.button(p.palette->getMenuAction(p.menu))->popupMode(), QToolButton::DelayedPopup);
}

TEST(ToolPalette, ClickingAToolOrAPaletteReachesTheWindowsSignal)
{
    Palettes p;
    QSignalSpy triggered(p.palette, &QToolBar::actionTriggered);
    QTest::mouseClick(p.button(p.palette->getToolAction(p.c)), Qt::LeftButton);
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.takeFirst().at(0).value<QAction*>(), p.palette->getToolAction(p.c));
    QTest::mouseClick(p.button(p.palette->getMenuAction(p.menu)), Qt::LeftButton);
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.takeFirst().at(0).value<QAction*>(), p.palette->getMenuAction(p.menu));
    QTest::mouseClick(p.button(p.palette->popupAction()), Qt::LeftButton);
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.takeFirst().at(0).value<QAction*>(), p.palette->popupAction());
}

// A press held on a menu button opens the menu; the pointer goes onto an entry and is released
// there. On X a pointer that reaches the entry in one step gives the menu an enter, one move and
// the release (the menu drops the first move after an enter); the entry is picked all the same,
// once, and the menu closes. A release that has not left the press keeps the menu open.
TEST(ToolPalette, ReleasingADragFromAHeldPressOnAnEntryPicksIt)
{
    struct Case {
        const char* name;
        int moves;        // moves with the button held after the enter
        bool onEntry;     // released on entry B, else where the menu opened
        int triggered;    // how often entry B is triggered
    };
    const Case cases[] = {
        {"one step onto the entry", 1, true, 1},
        {"a drag of several moves", 4, true, 1},
        {"released without moving", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Palettes p;
        QAction* menuAction = p.palette->getMenuAction(p.menu);
        QMenu* menu = menuAction->menu();
        QToolButton* button = p.button(menuAction);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(button, nullptr);
        QAction* entry = p.palette->getToolAction(p.b);
        QSignalSpy picked(entry, &QAction::triggered);
        QSignalSpy reported(p.palette, &QToolBar::actionTriggered);
        bool opened = false, stayedOpen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (opened || QApplication::activePopupWidget() != menu)
                return;
            opened = true;
            const QPoint target = menu->actionGeometry(entry).center();
            const QPoint start = menu->mapFromGlobal(button->mapToGlobal(button->rect().center()));
            const QPoint at = c.onEntry ? target : start;
            QEnterEvent enter(at, at, menu->mapToGlobal(at));
            QApplication::sendEvent(menu, &enter);
            for (int i = 1; i <= c.moves; ++i) {
                const QPoint step = start + (target - start) * i / c.moves;
                QMouseEvent move(QEvent::MouseMove, step, menu->mapToGlobal(step), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(menu, &move);
            }
            QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(menu, &release);
            QApplication::processEvents();
            stayedOpen = menu->isVisible();
            menu->close();
        });
        poll.start();
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        for (int i = 0; i < 300 && !opened; ++i)
            QTest::qWait(10);
        ASSERT_TRUE(opened) << "the held press opened no menu";
        EXPECT_EQ(picked.count(), c.triggered);
        EXPECT_EQ(stayedOpen, c.triggered == 0);
        // The window learns of the choice through the palette's signal.
        ASSERT_EQ(reported.count(), c.triggered);
        if (c.triggered)
            EXPECT_EQ(reported.takeFirst().at(0).value<QAction*>(), entry);
    }
}

TEST(ToolPalette, PopupSizeAndPlaceFollowTheDockArea)
{
    struct Case {
        const char* name;
        Qt::ToolBarArea area;
    };
    const Case cases[] = {{"left", Qt::LeftToolBarArea},
                          {"right", Qt::RightToolBarArea},
                          {"top", Qt::TopToolBarArea},
                          {"bottom", Qt::BottomToolBarArea}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Palettes p(c.area);
        const int w = p.palette->width();
        const int h = p.palette->height();
        const QPoint corner = p.palette->mapToGlobal(QPoint(0, 0));
        p.palette->SetPopupMode();
        QApplication::processEvents();
        QFrame* popup = p.palette->popupFrame();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(p.palette->getPopupMode());
        EXPECT_EQ(p.palette->popupArea(), int(c.area));
        const bool vertical = c.area == Qt::LeftToolBarArea || c.area == Qt::RightToolBarArea;
        const QSize expected = vertical ? QSize(2 * (w - 3) + 3, h) : QSize(w, 2 * (h - 3) + 3);
        EXPECT_EQ(popup->size(), expected);
        QPoint at = corner;
        if (c.area == Qt::RightToolBarArea)
            at.rx() -= expected.width() - w;
        if (c.area == Qt::BottomToolBarArea)
            at.ry() -= expected.height() - h;
        EXPECT_EQ(popup->pos(), at);
        // Both palettes' tools are in it: A, B, C, D and the artistic two.
        int toolButtons = 0;
        for (QToolButton* b : popup->findChildren<QToolButton*>())
            if (b->isCheckable())
                ++toolButtons;
        EXPECT_EQ(toolButtons, 6);
        EXPECT_EQ(p.palette->popupButton()->statusTip(), QStringLiteral("Tool Palette"));
    }
}

TEST(ToolPalette, PopupKeys)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int accepted;  // -1: the key passes and the pop-up stays open
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, 0},
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"Enter", Qt::Key_Enter, Qt::NoModifier, 1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Ctrl+period", Qt::Key_Period, Qt::ControlModifier, 0},
        {"period", Qt::Key_Period, Qt::NoModifier, -1},
        {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, -1},
        {"a letter", Qt::Key_A, Qt::NoModifier, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Palettes p;
        p.palette->SetPopupMode();
        QApplication::processEvents();
        QSignalSpy answered(p.palette->popupFilter(), &Nemro::GuiTool::PopupUiEvent::accept);
        QSignalSpy triggered(p.palette, &QToolBar::actionTriggered);
        QTest::keyClick(p.palette->popupFrame(), c.key, c.modifiers);
        QApplication::processEvents();
        if (c.accepted < 0) {
            EXPECT_EQ(answered.count(), 0);
            EXPECT_TRUE(p.palette->getPopupMode());
        } else {
            ASSERT_GE(answered.count(), 1);
            EXPECT_EQ(answered.at(0).at(0).toBool(), c.accepted == 1);
            EXPECT_FALSE(p.palette->getPopupMode());
        }
        // Closing by key selects nothing and shows the shown palette alone again.
        EXPECT_EQ(triggered.count(), 0);
        if (c.accepted >= 0)
            EXPECT_EQ(p.palette->getActivePalette(), p.std_);
    }
}

TEST(ToolPalette, ClickingAToolInThePopupChoosesItAndClosesThePopup)
{
    Palettes p;
    p.palette->SetActivePalette(p.std_);
    p.palette->SetPopupMode();
    QApplication::processEvents();
    QSignalSpy triggered(p.palette, &QToolBar::actionTriggered);
    QToolButton* b2 = nullptr;
    for (QToolButton* b : p.palette->popupFrame()->findChildren<QToolButton*>())
        if (!b->actions().isEmpty() && b->actions().front() == p.palette->getToolAction(p.b2))
            b2 = b;
    ASSERT_NE(b2, nullptr);
    QTest::mouseClick(b2, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.at(0).at(0).value<QAction*>(), p.palette->getToolAction(p.b2));
    EXPECT_FALSE(p.palette->getPopupMode());

    // Opened again, the pop-up is reused and marks the active tool.
    p.palette->SetActiveTool(p.b2);
    p.palette->SetPopupMode();
    QApplication::processEvents();
    EXPECT_TRUE(b2->isChecked());
    for (QToolButton* b : p.palette->popupFrame()->findChildren<QToolButton*>())
        if (b != b2 && b->isCheckable())
            EXPECT_FALSE(b->isChecked());
}

TEST(ToolPalette, LeavingThePopupClosesIt)
{
    Palettes p;
    p.palette->SetPopupMode();
    QApplication::processEvents();
    ASSERT_TRUE(p.palette->getPopupMode());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p.palette->popupFrame(), &leave);
    QApplication::processEvents();
    EXPECT_FALSE(p.palette->getPopupMode());
    EXPECT_EQ(p.palette->getActivePalette(), p.std_);
}

TEST(ToolPalette, OrientationSetsThePopupArrow)
{
    Palettes p(Qt::RightToolBarArea);
    // A right-docked palette opens its pop-up leftwards: its button points left.
    const QImage right = Nemro::Style::iconByPrefix(QStringLiteral("tools/tool_left")).pixmap(24, 24).toImage();
    const QImage shown = p.palette->popupAction()->icon().pixmap(24, 24).toImage();
    EXPECT_FALSE(shown.isNull());
    const QImage left = Nemro::Style::iconByPrefix(QStringLiteral("tools/tool_right")).pixmap(24, 24).toImage();
    EXPECT_NE(right, left);
    EXPECT_TRUE(shown == right) << "left arrow expected";
    EXPECT_FALSE(shown == left);
}

namespace {

// A catalogue that knows every text of every context: it gives the text with a mark in front.
class MarkEveryText : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* text, const char*, int) const override
    {
        return QStringLiteral("T:") + QLatin1String(text);
    }
};

} // namespace

TEST(ToolPalette, RetranslateGivesPalettesToolsAndMenuButtonsTheirNewTexts)
{
    Palettes p;
    p.palette->SetActivePalette(p.art);
    MarkEveryText catalogue;
    QCoreApplication::installTranslator(&catalogue);
    p.palette->Retranslate();
    QCoreApplication::removeTranslator(&catalogue);

    QAction* std_ = p.palette->paletteAction(p.std_);
    QAction* art = p.palette->paletteAction(p.art);
    EXPECT_EQ(std_->text(), QStringLiteral("T:Standard Tools"));
    EXPECT_EQ(std_->statusTip(), QStringLiteral("T:Tool set for raster layer"));
    EXPECT_EQ(art->text(), QStringLiteral("T:Artistic Tools"));
    // The switch shows the shown palette's new texts.
    EXPECT_EQ(p.palette->switchAction()->text(), art->text());
    EXPECT_EQ(p.palette->switchAction()->statusTip(), QStringLiteral("T:Tool set for artistic layer"));
    EXPECT_EQ(p.palette->popupAction()->statusTip(), QStringLiteral("T:Popup tool palette"));
    // Each tool action takes the tool's name and description as they read now; the menu button
    // follows its default entry.
    for (int index : {p.a, p.b, p.c, p.d, p.a2, p.b2}) {
        const auto& tool = p.palette->getRTool(index);
        ASSERT_TRUE(tool);
        EXPECT_TRUE(p.palette->getToolAction(index)->text().startsWith(QStringLiteral("T:")))
            << p.palette->getToolAction(index)->text().toStdString();
    }
    QAction* button = p.palette->getMenuAction(p.menu);
    EXPECT_EQ(button->text(), p.palette->getToolAction(p.palette->getActiveTool(p.menu))->text());
    EXPECT_EQ(button->statusTip(), p.palette->getToolAction(p.palette->getActiveTool(p.menu))->statusTip());
}

// The toolkit closes the pop-up itself on a press outside it (a pop-up window's close): the bar
// shows the shown palette's buttons alone again, as when the pop-up closes by a key.
TEST(ToolPalette, APopupClosedByTheToolkitLeavesOnlyTheShownPaletteInTheBar)
{
    Palettes p;
    p.palette->SetActivePalette(p.std_);
    p.palette->SetPopupMode();
    QApplication::processEvents();
    ASSERT_TRUE(p.palette->getPopupMode());
    ASSERT_TRUE(p.button(p.palette->getToolAction(p.a2))->isVisible()) << "the pop-up shows every palette";
    p.palette->popupFrame()->close();
    QApplication::processEvents();
    EXPECT_FALSE(p.palette->getPopupMode());
    EXPECT_TRUE(p.button(p.palette->getToolAction(p.c))->isVisible());
    EXPECT_FALSE(p.button(p.palette->getToolAction(p.a2))->isVisible());
    EXPECT_FALSE(p.button(p.palette->getToolAction(p.b2))->isVisible());
}

// A pop-up built once and shown again shows the tool and status tips its actions have now (a
// language or hot-key change in between), not those it was built with.
TEST(ToolPalette, APopupShownAgainShowsItsActionsCurrentTips)
{
    Palettes p;
    p.palette->SetPopupMode();
    QApplication::processEvents();
    QTest::keyClick(p.palette->popupFrame(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(p.palette->getPopupMode());
    QAction* tool = p.palette->getToolAction(p.c);
    tool->setToolTip(QStringLiteral("Werkzeug C (K)"));
    tool->setStatusTip(QStringLiteral("Beschreibung C"));
    p.palette->SetPopupMode();
    QApplication::processEvents();
    QToolButton* shown = nullptr;
    for (QToolButton* b : p.palette->popupFrame()->findChildren<QToolButton*>())
        if (!b->actions().isEmpty() && b->actions().front() == tool)
            shown = b;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toolTip(), QStringLiteral("Werkzeug C (K)"));
    EXPECT_EQ(shown->statusTip(), QStringLiteral("Beschreibung C"));
}
