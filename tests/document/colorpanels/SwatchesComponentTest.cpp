// The swatches panel: the list from the settings or the built-in palette, the buttons, the
// context menu, loading and saving through the file seams, swatch drops and renaming.
#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include "ColorPanelsTestSupport.h"
#include "document/colorpanels/ColorComponent.h"
#include "document/colorpanels/ColorPanelForms.h"
#include "document/colorpanels/ColorPayloads.h"
#include "document/colorpanels/ManagerCustomSet.h"
#include "document/colorpanels/SwatchesComponent.h"
#include "document/colorpanels/SwatchesFile.h"
#include "gui/ColorWidget.h"

namespace Nemro::GUI {
namespace SwatchesComponentTestLocal {

using Nemro::DataStorage::ColorExchange;

// Records the file dialog and message seams for one test.
struct Seams {
    // Both loading and saving get this path from the dialog seam. An empty string plays the
    // cancelled dialog.
    QString nextPath;
    QStringList messages;
    QStringList dialogTitles;
    Seams() {
        // The seams are static members of the panel class and the lambda captures this object, so
        // a test needs one Seams object that outlives every panel action that may open a dialog.
        SwatchesComponent::fileDialog = [this](QWidget*, const QString& title, const QString&, const QString&, bool) {
            dialogTitles << title;
            return nextPath;
        };
        // Title and text are joined with "|" so that one string comparison checks both, as in
        // "Swatches|Cannot read file ".
        SwatchesComponent::criticalMessage = [this](QWidget*, const QString& title, const QString& text) {
            messages << title + "|" + text;
        };
    }
    // The lambdas point into this object, so they have to be taken out before it goes. A panel in
    // a later test would otherwise call into a dead object.
    ~Seams() {
        SwatchesComponent::fileDialog = nullptr;
        SwatchesComponent::criticalMessage = nullptr;
    }
};

// Plays a drag and drop of the given data onto the widget and tells whether the drop was accepted.
// The events hold just a pointer to the data, which stays with the caller.
bool dropOn(QWidget* target, QMimeData* data) {
    // A real drag enters a widget before it drops there, so the enter event goes first and lets
    // the target agree to the data.
    QDragEnterEvent enter(QPoint(3, 3), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(3, 3), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Cleared beforehand, so a true result can come only from a handler that accepted the drop.
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Wraps raw bytes as a swatch drag. The bytes are not checked here, so tests can also pass
// payloads of the wrong length.
std::unique_ptr<QMimeData> swatchPayload(const QByteArray& bytes) {
    auto data = std::make_unique<QMimeData>();
    data->setData(COLOR_SWATCH, bytes);
    return data;
}

TEST(SwatchesComponent, EmptySettingsGiveTheBuiltInPaletteAndTheListSurvivesTheNextStart) {
    QSettings* store = ColorPanelsTest::freshStore();
    {
        // The inner scope ends this panel before the store is read and the second panel starts, so
        // what the second one shows has come through the settings.
        SwatchesComponent panel;
        // The palette is 11 rows of 13 swatches, 143 in all. Index 130 is row 10, column 0 (10 *
        // 13) and index 66 is row 5, column 1 (5 * 13 + 1).
        ASSERT_EQ(panel.swatches().size(), 143u);
        EXPECT_EQ(panel.swatches()[0].name, "sRGB (255/255/255)");
        EXPECT_EQ(panel.swatches()[130].name, "sRGB (0/0/0)");
        EXPECT_EQ(panel.swatches()[66].name, "sRGB (255/0/0)");
        panel.setColor(ColorExchange(QColor(3, 4, 5)));
        QTest::mouseClick(panel.ui()->btnAdd, Qt::LeftButton);
        ASSERT_EQ(panel.swatches().size(), 144u);
        EXPECT_EQ(panel.swatches().back().name, "User Swatch");
        EXPECT_TRUE(panel.swatches().back().color.IsEqual(ColorExchange(QColor(3, 4, 5)), true));
    }
    EXPECT_EQ(store->value("Components/SharedColorSet/currentSwatches/count").toInt(), 144);
    {
        SwatchesComponent panel;
        ASSERT_EQ(panel.swatches().size(), 144u);
        EXPECT_EQ(panel.swatches().back().name, "User Swatch");
        EXPECT_TRUE(panel.swatches().back().color.IsEqual(ColorExchange(QColor(3, 4, 5)), true));
        // Reset gives the built-in palette again.
        QTest::mouseClick(panel.ui()->btnReset, Qt::LeftButton);
        EXPECT_EQ(panel.swatches().size(), 143u);
    }
}

TEST(SwatchesComponent, HostileStoredCountsAreBoundedAndAnEmptyListRestartsFromTheBuiltIns) {
    QSettings* store = ColorPanelsTest::freshStore();
    // A negative count, stored as text, is treated like no stored list at all: the built-in
    // palette appears.
    store->setValue("Components/SharedColorSet/currentSwatches/count", "-5");
    {
        SwatchesComponent panel;
        EXPECT_EQ(panel.swatches().size(), 143u);
    }
    // Whatever the previous panel saved has to go first, so that the two keys set next are the
    // whole stored list.
    store->remove("Components/SharedColorSet/currentSwatches");
    store->setValue("Components/SharedColorSet/currentSwatches/count", 2);
    // Stored entries are numbered from 1, so key 2 is swatches()[1]. Entry 1 has no keys at all
    // and still takes its place in the list.
    store->setValue("Components/SharedColorSet/currentSwatches/2/name", "second");
    {
        SwatchesComponent panel;
        ASSERT_EQ(panel.swatches().size(), 2u);
        // A missing colour is opaque black, a missing name empty.
        EXPECT_TRUE(panel.swatches()[0].color.IsEqual(ColorExchange(QColor(0, 0, 0)), false));
        EXPECT_EQ(panel.swatches()[0].name, "");
        EXPECT_EQ(panel.swatches()[1].name, "second");
    }
    // 2^40 does not fit in 32 bits, and a list reserved for it would exhaust memory. The panel may
    // come up with at most 65536 swatches.
    store->setValue("Components/SharedColorSet/currentSwatches/count", qlonglong(1) << 40);
    {
        SwatchesComponent panel;  // no huge allocation
        EXPECT_LE(panel.swatches().size(), size_t(1) << 16);
        std::vector<sColorDef> none;
        panel.setDefaultPalette(&none);
        // An empty default list: the built-in palette.
        EXPECT_EQ(panel.swatches().size(), 143u);
        std::vector<sColorDef> two = {{"x", ColorExchange(QColor(1, 1, 1)), 0}, {"y", ColorExchange(QColor(2, 2, 2)), 0}};
        // A default list that is not empty is shown at once and also becomes what Reset restores:
        // the swatch added next is gone after the reset, and "x" and "y" remain.
        panel.setDefaultPalette(&two);
        EXPECT_EQ(panel.swatches().size(), 2u);
        panel.my_btnAdd_clicked();
        panel.my_btnReset_clicked();
        EXPECT_EQ(panel.swatches().size(), 2u);
        EXPECT_EQ(panel.swatches()[1].name, "y");
        // Index 0 is dropped on the delete button twice. After the first drop "y" moves up to
        // index 0, so the same payload is valid again and the list ends empty.
        for (size_t i = 0; i < 2; ++i) {
            auto data = swatchPayload(encodeSwatchIndex(0));
            EXPECT_TRUE(dropOn(panel.ui()->btnDel, data.get()));
        }
        EXPECT_EQ(panel.swatches().size(), 0u);
        panel.my_btnAdd_clicked();  // also into an empty list
        EXPECT_EQ(panel.swatches().size(), 1u);
        // Deletes the one swatch again, so that the panel ends with an empty list and the store
        // holds a count of 0.
        auto data = swatchPayload(encodeSwatchIndex(0));
        EXPECT_TRUE(dropOn(panel.ui()->btnDel, data.get()));
    }
    EXPECT_EQ(store->value("Components/SharedColorSet/currentSwatches/count").toInt(), 0);
    // A stored count of 0 does not bring back an empty panel. The next start shows the 143
    // built-in swatches.
    SwatchesComponent again;
    EXPECT_EQ(again.swatches().size(), 143u);
}

TEST(SwatchesComponent, SwatchDropsTakeOnlyValidIndicesOfExactSize) {
    ColorPanelsTest::freshStore();
    SwatchesComponent panel;
    // This well is empty in a fresh store, so whether it is filled shows whether a drop was taken.
    ColorWidget* well = panel.ui()->customColor[4];
    struct Case {
        const char* what;
        QByteArray payload;
        bool taken;
    };
    // The valid case has to stay last. It fills the well and shortens the list to 142, and a
    // refused case after it would find the well already filled. Valid indices are 0 to 142 here,
    // so 143 is the first one past the end.
    const Case cases[] = {
        {"negative", encodeSwatchIndex(-1), false},
        {"past the end", encodeSwatchIndex(143), false},
        {"huge", encodeSwatchIndex(INT32_MAX), false},
        {"three bytes", encodeSwatchIndex(5).left(3), false},
        {"eight bytes", encodeSwatchIndex(5) + encodeSwatchIndex(0), false},
        {"valid", encodeSwatchIndex(66), true},
    };
    for (const Case& c : cases) {
        auto data = swatchPayload(c.payload);
        EXPECT_EQ(dropOn(well, data.get()), c.taken) << c.what;
        EXPECT_EQ(!well->isEmpty(), c.taken) << c.what;
        // The same bytes are tried on the delete button as a second target. The drop on the well
        // does not change the list, so the index means the same swatch for both.
        auto data2 = swatchPayload(c.payload);
        const size_t before = panel.swatches().size();
        dropOn(panel.ui()->btnDel, data2.get());
        // One swatch fewer if the payload was good, and no change if it was refused.
        EXPECT_EQ(panel.swatches().size(), c.taken ? before - 1 : before) << c.what;
    }
    // The well took red, and the shared set's custom colour 5 with it.
    EXPECT_EQ(well->displayColor().rgb(), qRgb(255, 0, 0));
    cManagerCustomSet* set = ManagerCustomSet();
    // The set counts custom colours from 1 while the panel's array counts from 0, so well 4 is
    // custom colour 5.
    EXPECT_EQ(set->getCustomColor(5)->rgb, qRgb(255, 0, 0));
    set->Down();
    // A swatch dropped on the large well changes nothing.
    const ColorExchange before = panel.panelColor();
    auto data = swatchPayload(encodeSwatchIndex(0));
    dropOn(panel.ui()->currentColor, data.get());
    EXPECT_TRUE(panel.panelColor().IsEqual(before, true));
}

TEST(SwatchesComponent, ContextMenuEntriesFollowThePointAndRenameCommitsOrCancels) {
    ColorPanelsTest::freshStore();
    SwatchesComponent panel;
    panel.resize(270, 230);
    panel.show();
    // Lets the event loop handle the show and the layout. The grid positions used below depend on
    // the final size.
    QTest::qWait(20);
    ColorPalette* grid = panel.ui()->colorPalette;
    // showContextMenu takes a point in the panel's coordinates, while itemRequest takes one in the
    // grid's, hence the mapping.
    const QPoint onFirst = grid->mapTo(&panel, QPoint(3, 3));
    const QPoint below = grid->mapTo(&panel, QPoint(3, grid->height() - 2));
    ASSERT_EQ(grid->itemRequest(QPoint(3, 3)), 0);
    // Has to be called before showContextMenu, which returns only after the menu has closed. The
    // zero timer fires inside the menu's own event loop, compares the entries and triggers the one
    // at the given index; -1 triggers none.
    auto menuCheck = [&](bool deleteEnabled, bool renameShown, int trigger) {
        // The three arguments are captured by value because the timer fires after menuCheck has
        // returned, when references to its parameters would dangle.
        QTimer::singleShot(0, [&, deleteEnabled, renameShown, trigger] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QStringList texts;
            for (QAction* a : menu->actions())
                texts << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : "(off)"));
            // The order gives the trigger indices: 0 adds, 1 deletes and, where renaming is shown,
            // 2 renames.
            QStringList expected = {"Add Swatch", deleteEnabled ? "Delete Swatch" : "Delete Swatch(off)"};
            if (renameShown)
                expected << (deleteEnabled ? "Rename Swatch" : "Rename Swatch(off)");
            expected << "-" << "Reset Defaults";
            EXPECT_EQ(texts, expected);
            if (trigger >= 0)
                menu->actions()[trigger]->trigger();
            // Triggering an action from code does not close the menu. Without this call
            // showContextMenu would never return and the test would hang.
            menu->close();
        });
    };
    // Over empty grid space (the grid's last row is only partly filled, or past it).
    if (grid->itemRequest(QPoint(3, grid->height() - 2)) < 0) {
        // With no swatch under the point, both Delete and Rename are listed but disabled.
        menuCheck(false, true, -1);
        panel.showContextMenu(below);
    }
    menuCheck(true, true, 2);  // rename the first swatch
    panel.showContextMenu(onFirst);
    // The line edit is enabled only while a rename is under way, and it starts with the swatch's
    // present name.
    ASSERT_TRUE(panel.renameLine()->isEnabled());
    EXPECT_EQ(panel.renameLine()->text(), "sRGB (255/255/255)");
    // The ampersand and the angle brackets have to reach the name literally, neither taken as a
    // shortcut mark nor as markup.
    panel.renameLine()->setText("Paper & <ink>");
    QTest::keyClick(panel.renameLine(), Qt::Key_Return);
    EXPECT_FALSE(panel.renameLine()->isEnabled());
    EXPECT_EQ(panel.swatches()[0].name, "Paper & <ink>");
    menuCheck(true, true, 2);
    panel.showContextMenu(onFirst);
    panel.renameLine()->setText("dropped");
    // Escape throws the typed text away, so the name from the first rename stays.
    QTest::keyClick(panel.renameLine(), Qt::Key_Escape);
    EXPECT_EQ(panel.swatches()[0].name, "Paper & <ink>");
    // Delete through the menu.
    menuCheck(true, true, 1);
    panel.showContextMenu(onFirst);
    EXPECT_EQ(panel.swatches().size(), 142u);
    // Without renaming the entry is gone.
    panel.renameEnabled = false;
    menuCheck(true, false, -1);
    panel.showContextMenu(onFirst);
}

TEST(SwatchesComponent, LoadingAndSavingGoThroughFilesAndRefuseBadOnesWithAMessage) {
    ColorPanelsTest::freshStore();
    // Declared before the panel and so destroyed after it: the seams stay in place for the panel's
    // whole life.
    Seams seams;
    QTemporaryDir dir;
    SwatchesComponent panel;
    std::vector<sColorDef> mine = {{"one", ColorExchange(QColor(10, 20, 30)), 0}, {"two", ColorExchange(QColor(40, 50, 60)), 0}};
    panel.setDefaultPalette(&mine);

    // The name has no extension. The panel appends ".swatches", and the path with the extension is
    // also the one it remembers as the last file.
    seams.nextPath = dir.filePath("Saved");
    QTest::mouseClick(panel.ui()->btnSave, Qt::LeftButton);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("Saved.swatches")));
    EXPECT_EQ(ColorPanelsTest::app()->settings()->value("Components/SharedColorSet/lastSwatchesFile").toString(),
              dir.filePath("Saved.swatches"));

    panel.my_btnReset_clicked();
    // The shown list now differs from the saved file. A refused load has to leave exactly this one
    // swatch, and a good load has to replace it.
    std::vector<sColorDef> other = {{"other", ColorExchange(QColor(1, 2, 3)), 0}};
    panel.setDefaultPalette(&other);
    ASSERT_EQ(panel.swatches().size(), 1u);

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    // The binary case passes its length explicitly, because its first byte is zero and would
    // otherwise end the array at once.
    const Case cases[] = {
        {"wrong root", "<palette version=\"1.0\"/>", "Parse error in file "},
        {"truncated", "<swatches version=\"1.0\"><color name=\"a\" space=\"RGB\" values=\"1;0;0\"/>", "Parse error in file "},
        {"binary", QByteArray("\x00\xff\xfe", 3), "Parse error in file "},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString(c.what) + ".swatches");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closed before the click, so that all the bytes are in the file when the panel reads it.
        f.close();
        seams.messages.clear();
        seams.nextPath = path;
        QTest::mouseClick(panel.ui()->btnLoad, Qt::LeftButton);
        ASSERT_EQ(seams.messages.size(), 1) << c.what;
        // Only the beginning is compared, since the parser's own position and reason follow the
        // path.
        EXPECT_TRUE(seams.messages[0].startsWith("Swatches|" + QString(c.message) + path)) << seams.messages[0].toStdString();
        ASSERT_EQ(panel.swatches().size(), 1u) << c.what;
        EXPECT_EQ(panel.swatches()[0].name, "other");
    }
    seams.messages.clear();
    seams.nextPath = dir.filePath("missing.swatches");
    panel.my_btnLoad_clicked();
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].startsWith("Swatches|Cannot read file ")) << seams.messages[0].toStdString();
    seams.messages.clear();
    seams.nextPath = dir.filePath("no/folder/x.swatches");
    panel.my_btnSave_clicked();
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].startsWith("Swatches|Cannot create or reopen file ")) << seams.messages[0].toStdString();
    // A cancelled dialog does nothing.
    seams.messages.clear();
    seams.nextPath.clear();
    panel.my_btnLoad_clicked();
    EXPECT_TRUE(seams.messages.isEmpty());

    // The upper-case extension counts as present. Were another one appended, the load would look
    // for "Saved.SWATCHES.swatches" and report a missing file.
    seams.nextPath = dir.filePath("Saved.SWATCHES");
    QFile::rename(dir.filePath("Saved.swatches"), dir.filePath("Saved.SWATCHES"));
    panel.my_btnLoad_clicked();
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join("\n").toStdString();
    // Loading replaces the list instead of adding to it: the two saved swatches are there and
    // "other" is gone.
    ASSERT_EQ(panel.swatches().size(), 2u);
    EXPECT_EQ(panel.swatches()[1].name, "two");
    EXPECT_EQ(panel.swatches()[1].rgb, qRgb(40, 50, 60));
}

// The panel keeps in the settings store as many swatches as a swatches file may hold, so a list
// loaded from a file comes back whole at the next start (a file could hold 16 times more than
// the store gave back); a longer file is refused with its reason, and the list grows no longer.
// A name holding a control character is saved without it instead of failing every save.
TEST(SwatchesComponent, EveryListAFileHoldsSurvivesTheNextStart) {
    QSettings* store = ColorPanelsTest::freshStore();
    Seams seams;
    QTemporaryDir dir;
    // Writes a swatches file by hand, without the panel, so that it can hold more swatches than
    // the panel would take. The file is closed when the lambda returns, before anything loads it.
    const auto swatchesFile = [&](const QString& name, size_t n) {
        const QString path = dir.filePath(name);
        QFile f(path);
        // An ASSERT returns without a value and would not compile in a lambda that returns a path,
        // so this is an EXPECT.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<swatches version=\"1.0\">");
        // The greys run through seven steps from 0 to 1. The cast to double matters: i = 3 gives
        // 0.5, where integer division would give 0.
        for (size_t i = 0; i < n; ++i)
            f.write(QStringLiteral("<color name=\"s%1\" space=\"Gray\" values=\"%2\"/>").arg(i).arg(double(i % 7) / 6).toUtf8());
        f.write("</swatches>");
        return path;
    };
    const size_t most = XSwatchesReader::kMaxSwatches;
    {
        SwatchesComponent panel;
        // One swatch over the limit: the whole file is refused, not cut to length, and the 143
        // built-in swatches stay.
        seams.nextPath = swatchesFile("longer.swatches", most + 1);
        panel.my_btnLoad_clicked();
        ASSERT_EQ(seams.messages.size(), 1);
        EXPECT_TRUE(seams.messages[0].contains(QStringLiteral("The file holds more than %1 swatches.").arg(most)))
            << seams.messages[0].toStdString();
        EXPECT_EQ(panel.swatches().size(), 143u);
        seams.messages.clear();
        seams.nextPath = swatchesFile("most.swatches", most);
        panel.my_btnLoad_clicked();
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join("\n").toStdString();
        ASSERT_EQ(panel.swatches().size(), most);
        // At the limit Add leaves the list as it is, so the stored list can still be read back
        // whole.
        panel.my_btnAdd_clicked();
        EXPECT_EQ(panel.swatches().size(), most);
    }
    EXPECT_EQ(store->value("Components/SharedColorSet/currentSwatches/count").toULongLong(), most);
    // The store holds them in bytes bounded by the list (a file's 1,048,576 swatches made it
    // about 220 MB).
    store->sync();
    // The size is that of the file on disk, so the store has to be synced first. The bound allows
    // 256 bytes a swatch on average, keys included.
    EXPECT_LE(QFileInfo(store->fileName()).size(), qint64(most) * 256);
    {
        SwatchesComponent panel;
        ASSERT_EQ(panel.swatches().size(), most);
        // The last name shows that the tail of the list came back too, not just the right count.
        EXPECT_EQ(panel.swatches().back().name, QStringLiteral("s%1").arg(most - 1));
    }
    store->remove("Components/SharedColorSet/currentSwatches");
    {
        SwatchesComponent panel;
        // The literal is split after \x07 because "e" is a hexadecimal digit and would be read as
        // part of the escape. XML 1.0 allows a tab but not the bell character.
        std::vector<sColorDef> named = {{QStringLiteral("tab\tbell\x07" "end"), ColorExchange(QColor(1, 2, 3)), 0}};
        panel.setDefaultPalette(&named);
        // The second round saves over the file from the first, so replacing an existing file is
        // covered too.
        for (int round = 0; round < 2; ++round) {
            seams.messages.clear();
            seams.nextPath = dir.filePath("named.swatches");
            panel.my_btnSave_clicked();
            EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join("\n").toStdString();
        }
        std::vector<sColorDef> back;
        // Read without the panel, so the names compared are those in the file and not those the
        // panel still holds.
        ASSERT_TRUE(loadSwatchesFile(dir.filePath("named.swatches"), back).ok);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].name, QStringLiteral("tab\tbellend"));
    }
}

// The file dialogs' titles and filter are the panel's texts in the language in force.
TEST(SwatchesComponent, FileDialogsAreTitledInTheLanguageInForce) {
    ColorPanelsTest::app();
    ColorPanelsTest::freshStore();
    QTranslator german;
    ASSERT_TRUE(german.load(":/translate/Translations/nemrolib_de.qm"));
    // Installed before the panel is built, so texts fetched in its constructor are translated as
    // well.
    QCoreApplication::installTranslator(&german);
    {
        Seams seams;
        SwatchesComponent panel;
        // nextPath is empty, so both dialogs count as cancelled. Their titles are recorded, but no
        // file is touched.
        QTest::mouseClick(panel.ui()->btnLoad, Qt::LeftButton);
        QTest::mouseClick(panel.ui()->btnSave, Qt::LeftButton);
        EXPECT_EQ(seams.dialogTitles, QStringList({QStringLiteral("Farbfelddatei \u00f6ffnen"),
                                                   QStringLiteral("Farbfelddatei speichern")}));
    }
    // Other tests compare English texts, so the translator must not stay installed. The
    // application holds just a pointer to this local object.
    QCoreApplication::removeTranslator(&german);
}

TEST(SwatchesComponent, AClickedSwatchBecomesTheColourOfBothPanels) {
    ColorPanelsTest::freshStore();
    ColorComponent colour;
    SwatchesComponent swatches;
    swatches.resize(270, 230);
    swatches.show();
    QTest::qWait(20);
    QSignalSpy spy(&colour, &ColorComponent::colorChanged);
    ColorPalette* grid = swatches.ui()->colorPalette;
    // Row 5, column 1 of the built-in palette: pure red.
    const int pitch = grid->cellSize() + 1;
    // The column count follows from the panel's width, so the position is worked out at run time.
    // With 13 columns, index 66 is column 1, row 5, and the click lands 2 pixels inside that cell.
    const int columns = grid->columns();
    ASSERT_GT(columns, 1);
    const int index = 66;
    const QPoint at((index % columns) * pitch + 2, (index / columns) * pitch + 2);
    // Checks the computed point before the click, so a changed grid layout fails here and not as a
    // puzzling wrong colour.
    ASSERT_EQ(grid->itemRequest(at), index);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(swatches.panelColor().IsEqual(ColorExchange(QColor(255, 0, 0)), true));
    EXPECT_TRUE(colour.panelColor().IsEqual(ColorExchange(QColor(255, 0, 0)), true));
    EXPECT_EQ(colour.ui()->colorBox[0]->value(), 255);
    // One click gives one signal: the colour reaches the other panel without being sent back and
    // forth.
    EXPECT_EQ(spy.count(), 1);
    // An alpha-only difference changes nothing in either panel.
    swatches.setColor(ColorExchange(QColor(255, 0, 0, 3)));
    EXPECT_EQ(spy.count(), 1);
    // A custom colour emptied in one panel is emptied in the other.
    colour.ui()->customColor[10]->setColor(ColorExchange(QColor(7, 7, 7)));
    // A colour put into one panel's well appears in the other panel's well at the same index.
    EXPECT_FALSE(swatches.ui()->customColor[10]->isEmpty());
    // A right click empties the well.
    QTest::mouseClick(swatches.ui()->customColor[10], Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_TRUE(colour.ui()->customColor[10]->isEmpty());
}

}  // namespace SwatchesComponentTestLocal
}  // namespace Nemro::GUI
