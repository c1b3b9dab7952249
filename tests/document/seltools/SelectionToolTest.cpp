// The shape selection tools made current on a real image window: drags and clicks become one
// history step each, modifier keys choose the create mode, the polygon's press guard runs on a
// steady clock, the job keeps the feather and antialias it was handed, and a cancelled job leaves
// the selection as it was.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <cstdlib>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QComboBox>
#include <QMetaMethod>
#include <thread>

#include "ToolWindow.h"
#include "document/UserCommands.h"
#include "document/tools/selection/SelectionTools.h"
#include "gui/ParamRows.h"
#include "gui/PopupSlider.h"
#include "datastorage/foundation/Settings.h"
#include "support/PanelTeardown.h"

static void initTranslations() { Q_INIT_RESOURCE(translations); }

using namespace SelToolsTest;
using namespace Nemro::Document::Tool;

namespace {

QImage gradientImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
    return img;
}

template <typename T>
SmartPtr<T> makeTool(ToolWindow& f)
{
    SmartPtr<T> tool(new T);
    f.ws->SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
    return tool;
}

// A steady clock the test moves by hand.
struct FakeClock {
    // Well past the guard that construction set on the real clock.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now() + std::chrono::hours(1);
    ShapeSelectionTool::Clock fn()
    {
        return [this] { return now; };
    }
};

int historyCount(ToolWindow& f)
{
    return int(f.ws->History().ActiveGroup()->entries.size());
}

QString lastName(ToolWindow& f)
{
    const auto& e = f.ws->History().ActiveGroup()->entries;
    return e.empty() ? QString() : e.back().name;
}

bool jobDone(ShapeSelectionTool& t)
{
    return !t.IsTransactionOpen() && !t.JobInProcessing();
}

// The selected rectangle of the active selection (pixels at 255), in document coordinates.
RectT<int> selectedBox(ToolWindow& f, int w, int h)
{
    RectT<int> box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (f.selectionAt(x, y) == 255) box |= RectT<int>(x, y, x + 1, y + 1);
    return box;
}

}  // namespace

TEST(SelectionTools, ARectangleDragBecomesTheSelectionInOneHistoryStep)
{
    for (double zoom : {1.0, 2.0, 0.5}) {
        ToolWindow f(gradientImage(130, 100), zoom);
        auto tool = makeTool<RectangleSelectionTool>(f);
        FakeClock clock;
        tool->SetGuardClock(clock.fn());
        const int before = historyCount(f);
        f.drag(f.view(10, 12), f.view(70, 52));
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        EXPECT_EQ(historyCount(f), before + 1) << zoom;
        EXPECT_EQ(selectedBox(f, 130, 100), RectT<int>(10, 12, 70, 52)) << zoom;
        EXPECT_EQ(lastName(f), QStringLiteral("Rectangle Selection"));
    }
}

TEST(SelectionTools, ModifierKeysChooseTheCreateModeAsATable)
{
    struct Case {
        Qt::KeyboardModifiers mods;
        int mode;
        // Expected selection at document columns 15, 25, 35 on row 20 after the second drag.
        int at15, at25, at35;
    };
    // First selection: columns 10..29; the second drag covers columns 20..39.
    const Case cases[] = {
        {Qt::NoModifier, AbstractSelectionTool::New, 0, 255, 255},
        {Qt::ShiftModifier, AbstractSelectionTool::Include, 255, 255, 255},
        {Qt::AltModifier, AbstractSelectionTool::Exclude, 255, 0, 0},
        {Qt::ShiftModifier | Qt::AltModifier, AbstractSelectionTool::Intersect, 0, 255, 0},
    };
    for (const Case& c : cases) {
        ToolWindow f(gradientImage(64, 48));
        auto tool = makeTool<RectangleSelectionTool>(f);
        FakeClock clock;
        tool->SetGuardClock(clock.fn());
        f.drag(f.view(10, 10), f.view(30, 30));
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        EXPECT_EQ(tool->CreateModeForKeyMod(c.mods), c.mode);
        // The keys go down before the drag starts (not in the middle of it). A key event of a
        // modifier key reports the modifiers as they are after it, as the toolkit does.
        Qt::KeyboardModifiers held;
        if (c.mods & Qt::AltModifier) f.key(QEvent::KeyPress, Qt::Key_Alt, held), held |= Qt::AltModifier;
        if (c.mods & Qt::ShiftModifier) f.key(QEvent::KeyPress, Qt::Key_Shift, held), held |= Qt::ShiftModifier;
        EXPECT_EQ(tool->CurrentCreateMode(), c.mode);
        // Starts outside the first selection, so that it draws instead of moving it.
        f.press(f.view(40, 15), c.mods);
        f.move(f.view(30, 20), c.mods);
        f.move(f.view(20, 25), c.mods);
        f.release(f.view(20, 25), c.mods);
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        EXPECT_EQ(f.selectionAt(15, 20), c.at15) << int(c.mods);
        EXPECT_EQ(f.selectionAt(25, 20), c.at25) << int(c.mods);
        EXPECT_EQ(f.selectionAt(35, 20), c.at35) << int(c.mods);
        // Releasing the keys returns to the chosen mode.
        if (held & Qt::ShiftModifier) f.key(QEvent::KeyRelease, Qt::Key_Shift, held), held &= ~Qt::ShiftModifier;
        if (held & Qt::AltModifier) f.key(QEvent::KeyRelease, Qt::Key_Alt, held);
        EXPECT_EQ(tool->CurrentCreateMode(), AbstractSelectionTool::New);
    }
}

TEST(SelectionTools, ExcludeOutsideTheSelectionLeavesNoHistoryAndIntersectLeavesAnEmptyOne)
{
    ToolWindow f(gradientImage(80, 60));
    auto tool = makeTool<RectangleSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    f.drag(f.view(5, 5), f.view(20, 20));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    const int count = historyCount(f);
    f.key(QEvent::KeyPress, Qt::Key_Alt);
    f.drag(f.view(40, 30), f.view(60, 50), Qt::AltModifier);
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_EQ(historyCount(f), count);
    EXPECT_EQ(f.selectionAt(10, 10), 255);
    f.key(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
    EXPECT_EQ(tool->CurrentCreateMode(), AbstractSelectionTool::Intersect);
    f.drag(f.view(40, 30), f.view(60, 50), Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_EQ(historyCount(f), count + 1);
    EXPECT_TRUE(selectedBox(f, 80, 60).isEmpty());
}

TEST(SelectionTools, AClickWithoutDragDropsTheSelectionInNewMode)
{
    ToolWindow f(gradientImage(50, 50));
    auto tool = makeTool<EllipseSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    f.drag(f.view(5, 5), f.view(45, 45));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_EQ(f.selectionAt(25, 25), 255);
    EXPECT_EQ(f.selectionAt(6, 6), 0);
    // The click lands outside the selected pixels (a corner of the box), so it does not drag.
    f.press(f.view(2, 2));
    f.release(f.view(2, 2));
    EXPECT_EQ(f.selectionAt(25, 25), 0);
}

TEST(SelectionTools, ThePolygonClosesNearItsFirstPointAndThePressGuardRunsOnWallTime)
{
    ToolWindow f(gradientImage(100, 100));
    auto tool = makeTool<PolylinesSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    auto click = [&](QPoint p) {
        f.press(p);
        f.release(p);
    };
    click(f.view(10, 10));
    click(f.view(80, 10));
    click(f.view(80, 11));   // within 5 view pixels of the last point: ignored
    EXPECT_EQ(tool->Points().size(), 2u);
    click(f.view(80, 80));
    click(f.view(10, 80));
    EXPECT_EQ(tool->Points().size(), 4u);
    click(f.view(12, 11));   // near the first point: closes
    EXPECT_TRUE(tool->Points().empty());
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_EQ(f.selectionAt(50, 50), 255);
    EXPECT_EQ(f.selectionAt(5, 50), 0);

    // A press within 500 ms of closing starts nothing; at 500 ms it does (outside the new
    // selection, where a press would drag it instead).
    clock.now += std::chrono::milliseconds(499);
    click(f.view(90, 90));
    EXPECT_TRUE(tool->Points().empty());
    clock.now += std::chrono::milliseconds(1);
    click(f.view(90, 90));
    EXPECT_EQ(tool->Points().size(), 1u);
    f.key(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(tool->Points().empty());
}

TEST(SelectionTools, ThePressGuardEndsWhileTheProgramSleeps)
{
    // The default clock: half a second of waiting without any processor time is enough.
    ToolWindow f(gradientImage(40, 40));
    auto tool = makeTool<PolylinesSelectionTool>(f);
    std::this_thread::sleep_for(std::chrono::milliseconds(520));
    f.press(f.view(10, 10));
    f.release(f.view(10, 10));
    EXPECT_EQ(tool->Points().size(), 1u);
}

// The English catalogue gives the ellipse panel's check boxes and bounds styles their shown texts.
TEST(SelectionTools, EnglishCatalogueGivesTheShapeOptionsTheirTexts)
{
    initTranslations();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/Translations/nemrolib_en.qm"));
    QCoreApplication::installTranslator(&english);
    {
        ToolWindow f(gradientImage(40, 30));
        auto tool = makeTool<EllipseSelectionTool>(f);
        QWidget* panel = tool->MakePropertyUI();
        auto* antialias = panel->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias"));
        auto* fromCenter = panel->findChild<QCheckBox*>(QStringLiteral("chFromCenter"));
        auto* style = panel->findChild<QComboBox*>(QStringLiteral("cbBoundsStyle"));
        ASSERT_TRUE(antialias && fromCenter && style);
        EXPECT_EQ(antialias->text(), "Anti-Aliasing");
        EXPECT_EQ(fromCenter->text(), "From Center");
        ASSERT_EQ(style->count(), 3);
        EXPECT_EQ(style->itemText(0), "Normal");
        EXPECT_EQ(style->itemText(1), "Fixed Ratio");
        EXPECT_EQ(style->itemText(2), "Fixed Size");
    }
    QCoreApplication::removeTranslator(&english);
}

namespace {
// Knows the texts of one context that carry one disambiguation, and marks them.
class DisambiguatedCatalogue : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* text, const char* which, int) const override
    {
        if (qstrcmp(context, "Brushes") == 0 && qstrcmp(which, "SelectionTool") == 0)
            return QStringLiteral("S:") + QLatin1String(text);
        return QString();
    }
};
}  // namespace

// The shape rows share the brush catalogue with the other tools; the selection tools' own words
// are told apart by their disambiguation.
TEST(SelectionTools, ShapeOptionTextsComeFromTheBrushesCatalogueAsSelectionToolTexts)
{
    DisambiguatedCatalogue catalogue;
    QCoreApplication::installTranslator(&catalogue);
    {
        ToolWindow f(gradientImage(40, 30));
        auto tool = makeTool<EllipseSelectionTool>(f);
        QWidget* panel = tool->MakePropertyUI();
        auto* feather = panel->findChild<NemroParam*>(QStringLiteral("ui_chFeather"));
        auto* antialias = panel->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias"));
        auto* fromCenter = panel->findChild<QCheckBox*>(QStringLiteral("chFromCenter"));
        auto* label = panel->findChild<QLabel*>(QStringLiteral("lBoundsStyle"));
        auto* style = panel->findChild<QComboBox*>(QStringLiteral("cbBoundsStyle"));
        auto* width = panel->findChild<NemroParam*>(QStringLiteral("ui_vFixedWidth"));
        auto* height = panel->findChild<NemroParam*>(QStringLiteral("ui_vFixedHeight"));
        ASSERT_TRUE(feather && antialias && fromCenter && label && style && width && height);
        EXPECT_EQ(feather->getText(), "S:Feather");
        EXPECT_EQ(antialias->text(), "S:Antialias");
        EXPECT_EQ(fromCenter->text(), "S:From center");
        EXPECT_EQ(label->text(), "S:Style:");
        ASSERT_EQ(style->count(), 3);
        EXPECT_EQ(style->itemText(style->findData(0)), "S:Normal");
        EXPECT_EQ(style->itemText(style->findData(1)), "S:Fixed ratio");
        EXPECT_EQ(style->itemText(style->findData(2)), "S:Fixed size");
        EXPECT_EQ(width->getText(), "S:Width");
        EXPECT_EQ(height->getText(), "S:Height");
    }
    QCoreApplication::removeTranslator(&catalogue);
}

TEST(SelectionTools, TheJobUsesTheFeatherAndAntialiasHandedToIt)
{
    ToolWindow f(gradientImage(120, 90));
    auto tool = makeTool<EllipseSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    QWidget* panel = tool->MakePropertyUI();
    auto* feather = panel->findChild<NemroParam*>(QStringLiteral("ui_chFeather"));
    auto* antialias = panel->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias"));
    ASSERT_TRUE(feather && antialias);
    f.drag(f.view(10, 10), f.view(110, 80));
    // The user changes the panel while the job is under way: the job keeps what it was given.
    feather->setIntValue(20);
    antialias->setChecked(true);
    EXPECT_EQ(tool->Feather(), 20);
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    int soft = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const int v = f.selectionAt(x, y);
            soft += v != 0 && v != 255;
        }
    EXPECT_EQ(soft, 0);
    // The next shape takes the new values.
    f.drag(f.view(10, 10), f.view(110, 80));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_GT(f.selectionAt(10, 45), 0);
    EXPECT_LT(f.selectionAt(10, 45), 255);
}

TEST(SelectionTools, CancellingARunningJobLeavesTheSelectionUnchanged)
{
    ToolWindow f(gradientImage(1500, 1200), 0.25);
    auto tool = makeTool<EllipseSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    f.drag(f.view(100, 100), f.view(300, 300));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    const int count = historyCount(f);
    ASSERT_EQ(f.selectionAt(200, 200), 255);
    tool->MakePropertyUI()->findChild<NemroParam*>(QStringLiteral("ui_chFeather"))->setIntValue(250);
    f.drag(f.view(20, 20), f.view(1480, 1180), Qt::ShiftModifier);
    ASSERT_TRUE(ToolWindow::waitFor([&] { return tool->IsTransactionOpen(); }));
    f.key(QEvent::KeyRelease, Qt::Key_Escape);
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_FALSE(f.ws->InTransaction());
    EXPECT_EQ(historyCount(f), count);
    EXPECT_EQ(f.selectionAt(200, 200), 255);
    EXPECT_EQ(f.selectionAt(700, 600), 0);
}

TEST(SelectionTools, ArrowKeysMoveTheSelectionAndMergeIntoOneStep)
{
    ToolWindow f(gradientImage(60, 60), 0.5);
    auto tool = makeTool<RectangleSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    f.drag(f.view(10, 10), f.view(30, 30));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    const int count = historyCount(f);
    // At zoom 0.5 a press is 2 view pixels: three presses and one release move by 12 pixels.
    f.key(QEvent::KeyPress, Qt::Key_Right);
    f.key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
    f.key(QEvent::KeyPress, Qt::Key_Up);   // ignored while Right moves
    f.key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
    f.key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(historyCount(f), count + 1);
    EXPECT_EQ(lastName(f), QStringLiteral("Move Selection"));
    EXPECT_EQ(selectedBox(f, 60, 60), RectT<int>(22, 10, 42, 30));
}

TEST(SelectionTools, AMovedSelectionShowsAgainFromAnUpToDateScene)
{
    ToolWindow f(gradientImage(60, 60), 1.0);
    auto tool = makeTool<RectangleSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    f.drag(f.view(10, 10), f.view(30, 30));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return f.ws->Graph()->IsValid(); }));
    // The outline comes back at the commit of the move, before the event loop runs again: the
    // scene behind it already holds the moved selection.
    f.key(QEvent::KeyPress, Qt::Key_Down);
    f.key(QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_EQ(lastName(f), QStringLiteral("Move Selection"));
    EXPECT_TRUE(f.ws->Graph()->IsValid());
    EXPECT_EQ(selectedBox(f, 60, 60), RectT<int>(10, 11, 30, 31));

    // The same when a new shape is committed from the tool's job.
    std::vector<bool> validAtCommit;
    QObject::connect(f.ws.get(), &Doc::WorkSpace::WorkSpaceChanges, [&](int flags) {
        if (flags & Doc::WSC_History) validAtCommit.push_back(f.ws->Graph()->IsValid());
    });
    f.drag(f.view(40, 40), f.view(55, 50));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_EQ(lastName(f), QStringLiteral("Rectangle Selection"));
    EXPECT_EQ(validAtCommit, std::vector<bool>{true});
}

TEST(SelectionTools, TheRightButtonOpensTheContextPopupWhoseTwinsChangeTheTool)
{
    ToolWindow f(gradientImage(80, 60));
    auto tool = makeTool<EllipseSelectionTool>(f);
    tool->MakePropertyUI();
    // With a modifier, or outside the image: no popup.
    f.press(f.view(20, 20), Qt::ShiftModifier, Qt::RightButton);
    f.release(f.view(20, 20), Qt::ShiftModifier, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    f.press(f.view(-5, 20), Qt::NoModifier, Qt::RightButton);
    f.release(f.view(-5, 20), Qt::NoModifier, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    f.press(f.view(20, 20), Qt::NoModifier, Qt::RightButton);
    f.release(f.view(20, 20), Qt::NoModifier, Qt::RightButton);
    QApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    auto* feather = popup->findChild<NemroParam*>(QStringLiteral("ui_chFeather"));
    auto* antialias = popup->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias"));
    auto* modeAdd = popup->findChild<QToolButton*>(QStringLiteral("bnCreate1"));
    ASSERT_TRUE(feather && antialias && modeAdd);
    QTest::mouseClick(antialias, Qt::LeftButton);
    EXPECT_TRUE(tool->Antialias());
    QTest::mouseClick(modeAdd, Qt::LeftButton);
    EXPECT_EQ(tool->ChosenCreateMode(), AbstractSelectionTool::Include);
    // Return in the popup's field takes the value and closes the popup, keeping every change.
    QSpinBox* spin = feather->spinBox();
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("12"));
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(tool->Feather(), 12);
    EXPECT_EQ(tool->MakePropertyUI()->findChild<NemroParam*>(QStringLiteral("ui_chFeather"))->intValue(), 12);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(tool->Antialias());
    EXPECT_EQ(tool->ChosenCreateMode(), AbstractSelectionTool::Include);
}

TEST(SelectionTools, CancellingTheContextPopupGivesTheOptionsAndModeOfItsOpeningBack)
{
    ToolWindow f(gradientImage(80, 60));
    auto tool = makeTool<EllipseSelectionTool>(f);
    QWidget* shortPanel = tool->MakeShortPropertyUI();
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        f.press(f.view(20, 20), Qt::NoModifier, Qt::RightButton);
        f.release(f.view(20, 20), Qt::NoModifier, Qt::RightButton);
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // A value typed into the popup's field counts once the field loses the focus to a click
        // on the check box.
        NemroParam* feather = popup->findChild<NemroParam*>(QStringLiteral("ui_chFeather"));
        feather->spinBox()->setFocus();
        feather->spinBox()->selectAll();
        QTest::keyClicks(feather->spinBox(), QStringLiteral("7"));
        QTest::mouseClick(popup->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias")), Qt::LeftButton);
        QTest::mouseClick(popup->findChild<QToolButton*>(QStringLiteral("bnCreate3")), Qt::LeftButton);
        ASSERT_EQ(tool->Feather(), 7);
        ASSERT_TRUE(tool->Antialias());
        ASSERT_EQ(tool->ChosenCreateMode(), AbstractSelectionTool::Intersect);
        // The top bar follows the popup's changes at once.
        EXPECT_TRUE(shortPanel->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias"))->isChecked());
        EXPECT_TRUE(shortPanel->findChild<QToolButton*>(QStringLiteral("bnCreate3"))->isChecked());
        QTest::keyClick(popup, accept ? Qt::Key_Return : Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(tool->Feather(), accept ? 7 : 0);
        EXPECT_EQ(tool->Antialias(), accept);
        EXPECT_EQ(tool->ChosenCreateMode(), accept ? AbstractSelectionTool::Intersect : AbstractSelectionTool::New);
        QWidget* full = tool->MakePropertyUI();
        EXPECT_EQ(full->findChild<NemroParam*>(QStringLiteral("ui_chFeather"))->intValue(), accept ? 7 : 0);
        EXPECT_EQ(full->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias"))->isChecked(), accept);
        EXPECT_EQ(full->findChild<QToolButton*>(QStringLiteral("bnCreate0"))->isChecked(), !accept);
        EXPECT_EQ(shortPanel->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias"))->isChecked(), accept);
        EXPECT_EQ(shortPanel->findChild<QToolButton*>(QStringLiteral("bnCreate0"))->isChecked(), !accept);
    }
}

TEST(SelectionTools, DraggingInsideTheSelectionMovesItByRoundedImagePixels)
{
    struct Case {
        double zoom;
        int viewPixels;
        int expectShift;
    };
    // At zoom 2 five view pixels are 2.5 image pixels: 3; at zoom 4 one view pixel moves nothing.
    const Case cases[] = {{2.0, 5, 3}, {4.0, 1, 0}, {1.0, 7, 7}};
    for (const Case& c : cases) {
        ToolWindow f(gradientImage(60, 60), c.zoom);
        auto tool = makeTool<RectangleSelectionTool>(f);
        FakeClock clock;
        tool->SetGuardClock(clock.fn());
        f.drag(f.view(20, 20), f.view(40, 40));
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        const int count = historyCount(f);
        const QPoint start = f.view(30, 30);
        f.move(start, Qt::NoModifier, Qt::NoButton);
        EXPECT_TRUE(tool->DragPossible());
        f.press(start);
        f.move(start + QPoint(c.viewPixels, 0));
        f.release(start + QPoint(c.viewPixels, 0));
        EXPECT_EQ(historyCount(f), count + (c.expectShift ? 1 : 0)) << c.zoom;
        EXPECT_EQ(selectedBox(f, 60, 60), RectT<int>(20 + c.expectShift, 20, 40 + c.expectShift, 40)) << c.zoom;
    }
}

TEST(SelectionTools, ALassoDragClosesItsPathAndShortPathsAreDropped)
{
    ToolWindow f(gradientImage(90, 90));
    auto tool = makeTool<FreelinesSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    const int count = historyCount(f);
    // Three points only: discarded without a job.
    f.press(f.view(10, 10));
    f.move(f.view(40, 10));
    f.release(f.view(40, 40));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_EQ(historyCount(f), count);
    // A square path: closed back to its start on release.
    f.press(f.view(10, 10));
    for (int x = 15; x <= 70; x += 5) f.move(f.view(x, 10));
    for (int y = 15; y <= 70; y += 5) f.move(f.view(70, y));
    for (int x = 65; x >= 10; x -= 5) f.move(f.view(x, 70));
    f.release(f.view(10, 65));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    EXPECT_EQ(historyCount(f), count + 1);
    EXPECT_EQ(lastName(f), QStringLiteral("Freelines Selection"));
    EXPECT_EQ(f.selectionAt(40, 40), 255);
    EXPECT_EQ(f.selectionAt(12, 40), 255);
    EXPECT_EQ(f.selectionAt(80, 40), 0);
    EXPECT_EQ(selectedBox(f, 90, 90), RectT<int>(10, 10, 71, 71));
}

namespace {

// The controls of a top-bar entry that are not inside the tool's full panel.
template <typename T>
T* shortControl(QWidget* top, QWidget* full, const char* name)
{
    for (T* w : top->findChildren<T*>(QLatin1String(name)))
        if (!full->isAncestorOf(w) && w != full) return w;
    return nullptr;
}

}  // namespace

TEST(SelectionTools, TopBarShortPanelChangesReachTheToolItsFullPanelAndItsSettings)
{
    ToolWindow f(gradientImage(80, 60));
    auto tool = makeTool<EllipseSelectionTool>(f);
    QWidget* top = tool->MakeShortPropertyUI();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(tool->MakeShortPropertyUI(), top);
    QWidget* full = tool->MakePropertyUI();
    ASSERT_NE(top->findChild<QToolButton*>(QStringLiteral("btnTool")), nullptr);
    auto* antialias = shortControl<QCheckBox>(top, full, "ui_chAntialias");
    auto* feather = shortControl<Nemro::GUI::PopupSlider>(top, full, "ui_chFeather");
    auto* exclude = shortControl<QToolButton>(top, full, "bnCreate2");
    ASSERT_TRUE(antialias && feather && exclude);
    // Options of the other shapes are not in the top bar.
    EXPECT_EQ(shortControl<QCheckBox>(top, full, "chFromCenter"), nullptr);

    QTest::mouseClick(antialias, Qt::LeftButton);
    EXPECT_TRUE(tool->Antialias());
    EXPECT_TRUE(full->findChild<QCheckBox*>(QStringLiteral("ui_chAntialias"))->isChecked());
    feather->lineEdit()->selectAll();
    QTest::keyClicks(feather->lineEdit(), QStringLiteral("9"));
    QTest::keyClick(feather->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(tool->Feather(), 9);
    EXPECT_EQ(full->findChild<NemroParam*>(QStringLiteral("ui_chFeather"))->intValue(), 9);
    QTest::mouseClick(exclude, Qt::LeftButton);
    EXPECT_EQ(tool->ChosenCreateMode(), AbstractSelectionTool::Exclude);
    EXPECT_TRUE(full->findChild<QToolButton*>(QStringLiteral("bnCreate2"))->isChecked());

    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("t.ini")), QSettings::IniFormat);
    Nemro::TSettings<QSettings> settings(&store);
    tool->SaveParameters(settings);
    EXPECT_EQ(store.value(QStringLiteral("Feather")).toInt(), 9);
    EXPECT_TRUE(store.value(QStringLiteral("Antialias")).toBool());
    EXPECT_EQ(store.value(QStringLiteral("CreateMode")).toInt(), 2);

    // Full panel to top bar: the Defaults button and a restore from the settings.
    QTest::mouseClick(full->findChild<QPushButton*>(QStringLiteral("Defaults")), Qt::LeftButton);
    EXPECT_FALSE(antialias->isChecked());
    EXPECT_EQ(feather->value(), 0);
    EXPECT_TRUE(shortControl<QToolButton>(top, full, "bnCreate0")->isChecked());
    tool->RestoreParameters(settings);
    EXPECT_TRUE(antialias->isChecked());
    EXPECT_EQ(feather->value(), 9);
    EXPECT_TRUE(exclude->isChecked());
}

TEST(SelectionTools, TheTopBarHoldsOneRowOfModeButtons)
{
    ToolWindow f(gradientImage(80, 60));
    auto tool = makeTool<RectangleSelectionTool>(f);
    QWidget* top = tool->MakeShortPropertyUI();
    QWidget* full = tool->MakePropertyUI();
    auto copiesOf = [&](int mode) {
        std::vector<QToolButton*> out;
        for (QToolButton* b : top->findChildren<QToolButton*>(QStringLiteral("bnCreate%1").arg(mode)))
            if (!full->isAncestorOf(b)) out.push_back(b);
        return out;
    };
    for (int mode = 0; mode < 4; ++mode) ASSERT_EQ(copiesOf(mode).size(), 1u) << mode;
    QTest::mouseClick(copiesOf(3).front(), Qt::LeftButton);
    EXPECT_EQ(tool->ChosenCreateMode(), AbstractSelectionTool::Intersect);
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(copiesOf(mode).front()->isChecked(), mode == 3) << mode;
        EXPECT_EQ(full->findChild<QToolButton*>(QStringLiteral("bnCreate%1").arg(mode))->isChecked(), mode == 3);
    }
    // A mode chosen in the full panel reaches the top bar.
    QTest::mouseClick(full->findChild<QToolButton*>(QStringLiteral("bnCreate1")), Qt::LeftButton);
    for (int mode = 0; mode < 4; ++mode) EXPECT_EQ(copiesOf(mode).front()->isChecked(), mode == 1) << mode;
}

// The job side of a selection tool answers the meta-object cast by its name, as for every job
// owner; the base's slots stand in the meta-object in their order.
TEST(SelectionTools, TheMetaObjectCastsToTheJobContextAndListsTheBaseSlotsInOrder)
{
    SmartPtr<RectangleSelectionTool> tool(new RectangleSelectionTool);
    Nemro::Document::WorkJobContext* job = tool.get();
    EXPECT_EQ(tool->qt_metacast("WorkJobContext"), static_cast<void*>(job));
    EXPECT_EQ(tool->qt_metacast("Nemro::Document::Tool::AbstractSelectionTool"),
              static_cast<void*>(static_cast<AbstractSelectionTool*>(tool.get())));

    const QMetaObject& mo = AbstractSelectionTool::staticMetaObject;
    std::vector<QByteArray> publicSlots;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        if (mo.method(i).methodType() == QMetaMethod::Slot && mo.method(i).access() == QMetaMethod::Public)
            publicSlots.push_back(mo.method(i).methodSignature());
    const std::vector<QByteArray> expected{"PropertyUpdated()", "SetDefaults()", "ExecContextUI()", "Retranslate()"};
    EXPECT_EQ(publicSlots, expected);
}

// The main window may let a tool go while one of its panels still delivers the event that led
// there: the panel must outlive that delivery and go when the event loop next runs. Each case
// clicks a button of one panel (a create mode or an option) and destroys the tool from a slot of
// that click.
TEST(SelectionTools, AToolGoneWhileItsPanelDeliversAClickLeavesThePanelUntilTheEventLoopRuns)
{
    struct Case {
        const char* name;
        bool topBar;  // the button of the top-bar entry (which holds the full panel) or of the full panel alone
        const char* button;
    };
    for (const Case c : {Case{"top bar mode", true, "bnCreate2"}, Case{"top bar option", true, "ui_chAntialias"},
                         Case{"full panel mode", false, "bnCreate2"}, Case{"full panel option", false, "ui_chAntialias"}}) {
        SCOPED_TRACE(c.name);
        SmartPtr<EllipseSelectionTool> tool(new EllipseSelectionTool);
        QPointer<QWidget> full = tool->MakePropertyUI();
        QPointer<QWidget> top = c.topBar ? tool->MakeShortPropertyUI() : nullptr;
        QWidget* shown = c.topBar ? top.data() : full.data();
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        Nemro::TestSupport::expectPanelOutlivesAClickThatEndsItsOwner(
            shown, Nemro::TestSupport::visibleButton(shown, full, c.button), [&] { tool.reset(); }, true);
        EXPECT_FALSE(tool);
        EXPECT_FALSE(full);
    }
}

// The rectangle and ellipse geometry of the bounds styles, from the centre and with Shift held
// (pressed once the drag has begun), as the selected pixels' bounds at zoom 1.
TEST(SelectionTools, BoundsStylesFromTheCentreAndShiftShapeTheRectangleAndEllipse)
{
    struct Case {
        const char* name;
        bool ellipse;
        int style;  // 0 Normal, 1 Fixed ratio, 2 Fixed size
        int x, y;   // ratio or size
        bool fromCenter, shift;
        QPoint from, to;  // image points of the press and the release
        RectT<int> box;   // bounds of the selected pixels
    };
    const Case cases[] = {
        {"ratio 2:1, wider drag", false, 1, 2, 1, false, false, {10, 10}, {50, 20}, {10, 10, 50, 30}},
        {"ratio 2:1, taller drag: the larger move sets the width", false, 1, 2, 1, false, false, {10, 10}, {20, 50},
         {10, 10, 50, 30}},
        {"ratio 2:1 up and left", false, 1, 2, 1, false, false, {60, 60}, {20, 50}, {20, 40, 60, 60}},
        {"fixed size follows the pointer", false, 2, 20, 30, false, false, {10, 10}, {40, 50}, {40, 50, 60, 80}},
        {"fixed size 64 x 65 from the centre", false, 2, 64, 65, true, false, {5, 5}, {70, 60}, {38, 28, 102, 93}},
        {"from the centre", false, 0, 1, 1, true, false, {50, 50}, {60, 45}, {40, 45, 60, 55}},
        {"from the centre with ratio 2:1", false, 1, 2, 1, true, false, {50, 50}, {58, 70}, {30, 40, 70, 60}},
        {"Shift gives a square", false, 0, 1, 1, false, true, {10, 10}, {50, 30}, {10, 10, 50, 50}},
        {"Shift overrides a ratio", false, 1, 3, 1, false, true, {10, 10}, {30, 50}, {10, 10, 50, 50}},
        {"Shift from the centre", false, 0, 1, 1, true, true, {60, 50}, {70, 70}, {40, 30, 80, 70}},
        {"Shift gives a circle", true, 0, 1, 1, false, true, {10, 10}, {50, 30}, {10, 10, 50, 50}},
    };
    // One window for all cases: each starts without a selection, so that its press draws.
    ToolWindow f(gradientImage(130, 100));
    FakeClock clock;
    SmartPtr<ShapeSelectionTool> rectangle(new RectangleSelectionTool), ellipse(new EllipseSelectionTool);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc::UserCommands::DeleteSelection(f.ws.get(), f.ws->ActiveSelection());
        // The scene brought up to date before the drag, so that no validation of it is running
        // when the shape's job ends.
        f.ws->SG_SelectionPyramid();
        const SmartPtr<ShapeSelectionTool>& tool = c.ellipse ? ellipse : rectangle;
        if (f.ws->CurrentTool().get() != tool.get()) f.ws->SetTool(SmartPtr<Doc::WorkSpaceTool>(tool.get()));
        tool->SetGuardClock(clock.fn());
        QWidget* panel = tool->MakePropertyUI();
        ASSERT_NE(panel, nullptr);
        panel->findChild<QCheckBox*>(QStringLiteral("chFromCenter"))->setChecked(c.fromCenter);
        auto* style = panel->findChild<QComboBox*>(QStringLiteral("cbBoundsStyle"));
        style->setCurrentIndex(style->findData(c.style));
        if (c.style != 0) {
            // Typed into the spin boxes, as a user does.
            for (auto [row, value] : {std::pair{"ui_vFixedWidth", c.x}, {"ui_vFixedHeight", c.y}}) {
                QSpinBox* box = panel->findChild<NemroParam*>(QString::fromLatin1(row))->spinBox();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, QString::number(value));
                QTest::keyClick(box, Qt::Key_Return);
                ASSERT_EQ(box->value(), value) << row;
            }
        }
        const QPoint a = f.view(c.from.x(), c.from.y()), b = f.view(c.to.x(), c.to.y());
        f.press(a);
        f.move((a + b) / 2);
        Qt::KeyboardModifiers mods;
        if (c.shift) {
            f.key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            mods = Qt::ShiftModifier;
        }
        f.move(b, mods);
        f.release(b, mods);
        if (c.shift) f.key(QEvent::KeyRelease, Qt::Key_Shift);
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        if (c.ellipse) {
            // The circle touches its box at the middle of each side and leaves the corners out.
            RectT<int> any;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 130; ++x)
                    if (f.selectionAt(x, y) > 0) any |= RectT<int>(x, y, x + 1, y + 1);
            EXPECT_LE(std::abs(any.left - c.box.left), 1);
            EXPECT_LE(std::abs(any.top - c.box.top), 1);
            EXPECT_LE(std::abs(any.right - c.box.right), 1);
            EXPECT_LE(std::abs(any.bottom - c.box.bottom), 1);
            EXPECT_EQ(f.selectionAt(c.box.left + 1, c.box.top + 1), 0);
            EXPECT_EQ(f.selectionAt((c.box.left + c.box.right) / 2, (c.box.top + c.box.bottom) / 2), 255);
        } else {
            EXPECT_EQ(selectedBox(f, 130, 100), c.box);
        }
    }
}

// With Shift held each polygon point is locked to the axis of the longer move from the last one.
TEST(SelectionTools, ShiftLocksThePolygonsEdgesToAnAxis)
{
    ToolWindow f(gradientImage(100, 100));
    auto tool = makeTool<PolylinesSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    auto click = [&](QPoint p, Qt::KeyboardModifiers m) {
        f.press(p, m);
        f.release(p, m);
    };
    click(f.view(10, 10), Qt::NoModifier);
    f.key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    click(f.view(60, 17), Qt::ShiftModifier);  // mostly right: keeps y 10
    click(f.view(53, 70), Qt::ShiftModifier);  // mostly down: keeps x 60
    click(f.view(30, 70), Qt::ShiftModifier);  // |dx| 30 > |dy| 0: keeps y 70
    click(f.view(36, 42), Qt::ShiftModifier);  // |dx| 6 <= |dy| 28: keeps x 30
    f.key(QEvent::KeyRelease, Qt::Key_Shift);
    click(f.view(20, 30), Qt::NoModifier);     // without Shift the point stays where it is
    const std::vector<PointT<double>> expected = {{10, 10}, {60, 10}, {60, 70}, {30, 70}, {30, 42}, {20, 30}};
    ASSERT_EQ(tool->Points().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(tool->Points()[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(tool->Points()[i].y, expected[i].y) << i;
    }
    f.key(QEvent::KeyRelease, Qt::Key_Escape);
}

// Shift pressed before a shape picks Include, and pressed during a drag makes it a square. When
// its release goes to another window (the keyboard moved there) or is lost and the next events
// report it up, both end: the next plain drag draws a New rectangle of the size dragged.
TEST(SelectionTools, AShiftReleaseThatNeverArrivesEndsIncludeAndTheSquare)
{
    for (const bool otherWindow : {true, false}) {
        SCOPED_TRACE(otherWindow ? "released in another window" : "the events report it up");
        ToolWindow f(gradientImage(80, 60));
        auto tool = makeTool<RectangleSelectionTool>(f);
        FakeClock clock;
        tool->SetGuardClock(clock.fn());
        TestSupport::focusView(f.window.get(), f.vp());
        TestSupport::OtherWindow other;
        const auto lose = [&] {
            if (!otherWindow) return;
            other.take();
            other.release(Qt::Key_Shift);
            TestSupport::focusView(f.window.get(), f.vp());
        };
        f.drag(f.view(5, 5), f.view(20, 20));
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        f.key(QEvent::KeyPress, Qt::Key_Shift);
        ASSERT_EQ(tool->CurrentCreateMode(), AbstractSelectionTool::Include);
        lose();
        f.drag(f.view(40, 30), f.view(70, 40));
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        EXPECT_EQ(tool->CurrentCreateMode(), AbstractSelectionTool::New);
        EXPECT_EQ(selectedBox(f, 80, 60), RectT<int>(40, 30, 70, 40));
        // Shift in the middle of a drag: the square, until the release is lost.
        f.press(f.view(10, 10));
        f.move(f.view(20, 15));
        f.key(QEvent::KeyPress, Qt::Key_Shift);
        lose();
        f.move(f.view(50, 20));
        f.release(f.view(50, 20));
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        EXPECT_EQ(selectedBox(f, 80, 60), RectT<int>(10, 10, 50, 20));
    }
}

// An arrow moves the selection while it is held; when its release goes to another window the
// move ends there, committed, and the next arrow moves the selection again.
TEST(SelectionTools, AnArrowReleasedInAnotherWindowCommitsItsMove)
{
    ToolWindow f(gradientImage(60, 60));
    auto tool = makeTool<RectangleSelectionTool>(f);
    FakeClock clock;
    tool->SetGuardClock(clock.fn());
    TestSupport::focusView(f.window.get(), f.vp());
    f.drag(f.view(10, 10), f.view(30, 30));
    ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
    const int count = historyCount(f);
    f.key(QEvent::KeyPress, Qt::Key_Right);
    f.key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
    TestSupport::OtherWindow other;
    other.take();
    other.release(Qt::Key_Right);
    EXPECT_EQ(historyCount(f), count + 1);
    EXPECT_EQ(selectedBox(f, 60, 60), RectT<int>(12, 10, 32, 30));
    TestSupport::focusView(f.window.get(), f.vp());
    f.key(QEvent::KeyPress, Qt::Key_Down);
    f.key(QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_EQ(selectedBox(f, 60, 60), RectT<int>(12, 11, 32, 31));
}

// Zoomed in, one arrow press moves the selection by one image pixel (ten with Shift) at every
// zoom: a view pixel is a third or a quarter of an image pixel at 300 % and 400 %.
TEST(SelectionTools, AnArrowPressMovesTheSelectionAtEveryZoom)
{
    struct Case {
        double zoom;
        Qt::KeyboardModifiers mods;
        int dx;
    };
    for (const Case c : {Case{1.0, Qt::NoModifier, 1}, Case{2.0, Qt::NoModifier, 1}, Case{3.0, Qt::NoModifier, 1},
                         Case{4.0, Qt::NoModifier, 1}, Case{3.0, Qt::ShiftModifier, 10},
                         Case{4.0, Qt::ShiftModifier, 10}}) {
        SCOPED_TRACE(c.zoom);
        ToolWindow f(gradientImage(60, 60), c.zoom);
        auto tool = makeTool<RectangleSelectionTool>(f);
        FakeClock clock;
        tool->SetGuardClock(clock.fn());
        f.drag(f.view(20, 24), f.view(30, 34));
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        ASSERT_EQ(selectedBox(f, 60, 60), RectT<int>(20, 24, 30, 34));
        f.key(QEvent::KeyPress, Qt::Key_Right, c.mods);
        f.key(QEvent::KeyRelease, Qt::Key_Right, c.mods);
        EXPECT_EQ(selectedBox(f, 60, 60), RectT<int>(20 + c.dx, 24, 30 + c.dx, 34));
    }
}

// A lasso of more pointer moves than its bound of points keeps its whole course: 10,240 moves
// along its first side (back and forth over it, or zigzagging across it so that no point
// repeats or lies on the line through its neighbours), then the three other sides, select the
// 80 x 80 square they go round.
TEST(SelectionTools, ALongLassoKeepsItsWholeCourse)
{
    for (const bool zigzag : {false, true}) {
        SCOPED_TRACE(zigzag ? "zigzag" : "back and forth");
        ToolWindow f(gradientImage(100, 100));
        auto tool = makeTool<FreelinesSelectionTool>(f);
        FakeClock clock;
        tool->SetGuardClock(clock.fn());
        f.press(f.view(10, 10));
        int moves = 0;
        for (int i = 0; i < 10240; ++i, ++moves) {
            if (zigzag) {
                f.move(f.view(10 + i * 80 / 10240, 10 + 2 * (i & 1)));
            } else {
                const int phase = i % 160;
                f.move(f.view(10 + (phase < 80 ? phase : 160 - phase), 10));
            }
        }
        for (int x = zigzag ? 90 : 10; x <= 90; ++x, ++moves) f.move(f.view(x, 10));
        for (int y = 10; y <= 90; ++y, ++moves) f.move(f.view(90, y));
        for (int x = 90; x >= 10; --x, ++moves) f.move(f.view(x, 90));
        for (int y = 90; y >= 10; --y, ++moves) f.move(f.view(10, y));
        ASSERT_GT(moves, 10241);
        f.release(f.view(10, 10));
        ASSERT_TRUE(ToolWindow::waitFor([&] { return jobDone(*tool); }));
        int selected = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) selected += f.selectionAt(x, y) > 0;
        EXPECT_GE(selected, 78 * 78);
        EXPECT_LE(selected, 82 * 82);
        EXPECT_EQ(f.selectionAt(50, 50), 255);
        EXPECT_EQ(f.selectionAt(85, 85), 255);
    }
}
