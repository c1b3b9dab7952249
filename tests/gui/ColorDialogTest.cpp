/*
 * Drives the colour dialog and its parts (picker field, value strip, colour cells) with synthetic
 * Qt events and direct calls, then checks colours, texts, signal counts and cursors.
 * ShowColorDialog opens the dialog without blocking and hands back a pointer; a local Receiver
 * gets the answer when OK is pressed, while a rejected dialog leaves it untouched. An open dialog
 * also watches input to the rest of the program, and two replaceable hooks, imagePicker() and
 * toolCursorSwitch(), tie it to the image window. Tests that swap a hook put the previous one back
 * at the end.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <lcms2.h>

#include "GuiTestSupport.h"
#include "cmm/ColorExchangeIO.h"
#include "gui/ColorDialog.h"
#include "gui/ColorFields.h"
#include "gui/ColorWidget.h"
#include "dataview/Navigator.h"
#include "gui/ViewKitWidgets.h"

using Nemro::DataStorage::ColorExchange;
using namespace Nemro::GUI;

namespace {

class ColorDialogs : public ::testing::Test {
protected:
    // Qt needs an application object before a widget is constructed, so the test support's app()
    // runs ahead of each test body.
    void SetUp() override { GuiTest::app(); }
};

// A receiver with the slot the dialog connects to.
class Receiver : public QWidget {
    Q_OBJECT
public:
    int count = 0;
    ColorExchange last;
public slots:
    // Receiver is local to this file, so the dialog can reach this slot only through the
    // meta-object, by name and parameter type. Renaming it would still compile but break the
    // connection at run time.
    void onColorSelected(Nemro::DataStorage::ColorExchange c) {
        ++count;
        last = c;
    }
};

// A press in the top right corner must give the largest hue and full saturation, and both the
// press and the painting must survive a field of one pixel.
TEST_F(ColorDialogs, PickerGeometry) {
    ColorPicker picker;
    // Without a frame the contents fill the whole 220 pixels, so x = 219 is the last column of the
    // field itself.
    picker.setFrameStyle(QFrame::NoFrame);
    picker.resize(220, 200);
    picker.show();
    QSignalSpy spy(&picker, &ColorPicker::newCol);
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(219, 0));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(picker.hue(), 359);  // 360 is stored as 359
    EXPECT_EQ(picker.sat(), 255);
    const QImage field = picker.fieldImage().toImage();
    EXPECT_EQ(QColor(field.pixel(219, 0)).hsvHue(), 0);  // hue 360 shows as red
    ColorPicker tiny;
    // With a width and height of 1 there is no distance to scale a position over, so this covers a
    // zero divisor in the mapping.
    tiny.resize(1, 1);
    tiny.show();
    QTest::mousePress(&tiny, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    tiny.grab();
}

// The value runs over H - 9 pixels starting at y = 4. For H = 228 that is 219 pixels: y = 4 gives
// 255 and y = 223 gives 0.
TEST_F(ColorDialogs, ValueStripMapping) {
    ColorLuminancePicker strip;
    strip.resize(20, 228);
    strip.show();
    QSignalSpy spy(&strip, &ColorLuminancePicker::newHsv);
    QTest::mousePress(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    EXPECT_EQ(strip.value(), 255);
    // Above the start of the travel the value is clamped, so y = 0 still gives 255 and not
    // something larger.
    QTest::mousePress(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 0));
    EXPECT_EQ(strip.value(), 255);
    QTest::mousePress(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 228 - 5));
    EXPECT_EQ(strip.value(), 0);
    // heightOf() is the inverse mapping and must lead back to the row that the first press used.
    EXPECT_EQ(strip.heightOf(255), 4);
    ColorLuminancePicker flat;
    flat.resize(20, 9);  // H - 9 == 0
    flat.show();
    QTest::mousePress(&flat, Qt::LeftButton, Qt::NoModifier, QPoint(5, 3));
    flat.grab();
}

// Covers the three ways a cell changes or reports its colour: a right press whitens it, a left
// click announces it, and a drop replaces it if the payload decodes.
TEST_F(ColorDialogs, CellsClearSelectAndTakeDrops) {
    ColorCell cell;
    cell.show();
    cell.color = ColorExchange(QColor(Qt::red));
    QSignalSpy selected(&cell, &ColorCell::colorSelected);
    QSignalSpy active(&cell, &ColorCell::activeCell);
    // Clearing is silent: the colour turns white at the press, yet neither signal is emitted, so
    // nothing downstream takes white as a choice.
    QTest::mousePress(&cell, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(cell.color.IsEqual(ColorExchange(QColor(Qt::white))));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(active.count(), 0);
    QTest::mouseClick(&cell, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(selected.count(), 1);
    // A drop event does not own its mime data, so the unique_ptr keeps the payload alive for both
    // events and frees it afterwards.
    std::unique_ptr<QMimeData> payload(makeColorMimeData(ColorExchange(QColor(Qt::blue))));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cell, &enter);
    // Qt creates drag and drop events in the ignored state, so an accepted event proves that the
    // cell recognised the payload.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cell, &drop);
    EXPECT_TRUE(cell.color.IsEqual(ColorExchange(QColor(Qt::blue))));
    QMimeData forged;
    // The format name is right but the bytes do not decode to a colour. The drop must leave the
    // blue from the previous drop in place.
    forged.setData("application/nemro-color-drag&drop", "garbage");
    QDropEvent bad(QPointF(5, 5), Qt::CopyAction, &forged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cell, &bad);
    EXPECT_TRUE(cell.color.IsEqual(ColorExchange(QColor(Qt::blue))));
    const QImage pm = colorDragPixmap(&cell, ColorExchange(QColor(Qt::green))).toImage();
    EXPECT_EQ(pm.size(), QSize(16, 16));
    // The drag pixmap has a black pixel at (0, 0), while the opposite corner at (15, 15) still
    // shows the colour.
    EXPECT_EQ(QColor(pm.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(pm.pixel(7, 7)), QColor(Qt::green));
    EXPECT_EQ(QColor(pm.pixel(15, 15)), QColor(Qt::green));
}

// Follows one dialog through hex input, Lab mode and HSL mode, then accepts it. The three spin
// boxes keep their Red, Green and Blue names but carry the components of whichever mode is chosen.
TEST_F(ColorDialogs, HexFieldAndModes) {
    Receiver receiver;
    ColorDialog* dialog = ColorDialog::ShowColorDialog(ColorExchange(QColor(0, 255, 0)), &receiver, "Select Color");
    Ui_ColorDialog* ui = dialog->ui();
    EXPECT_EQ(dialog->windowTitle(), "Select Color");
    // The field always shows the six digits of the colour.
    EXPECT_EQ(ui->lineEditHex->text(), "00ff00");
    EXPECT_EQ(ui->spinBox_Green->value(), 255);
    ui->lineEditHex->setText("ff");
    // setText() does not emit editingFinished, so the signal is raised by hand. "ff" is read as
    // the number 0x0000ff, which is blue 255 with red and green 0.
    QMetaObject::invokeMethod(ui->lineEditHex, "editingFinished");
    EXPECT_EQ(dialog->currentColor().GetQColor(), QColor(0, 0, 255));
    // Text typed by the user stays as typed; it is not padded to "0000ff". Only setting a colour
    // from outside rewrites the field with six digits, as the black below shows.
    EXPECT_EQ(ui->lineEditHex->text(), "ff");
    EXPECT_EQ(ui->spinBox_Blue->value(), 255);
    dialog->setCurrentColor(ColorExchange(QColor(Qt::black)));
    EXPECT_EQ(ui->lineEditHex->text(), "000000");

    dialog->setCurrentColor(ColorExchange(QColor(Qt::white)));
    // Switching the mode relabels the boxes and recomputes them from the current colour. White
    // becomes L = 100 with a and b near 0, where the tolerance of 1 allows for rounding.
    ui->radioButton_LAB->setChecked(true);
    EXPECT_EQ(dialog->colorMode(), 1);
    EXPECT_EQ(ui->label_Red->text(), "L");
    EXPECT_EQ(ui->spinBox_Red->value(), 100);
    EXPECT_NEAR(ui->spinBox_Green->value(), 0, 1);
    EXPECT_NEAR(ui->spinBox_Blue->value(), 0, 1);
    ui->spinBox_Red->setValue(50);  // the colour follows; the other fields stay
    EXPECT_NEAR(ui->spinBox_Green->value(), 0, 1);
    // Lab (50, 0, 0) in sRGB through lcms2.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr), srgb = cmsCreate_sRGBProfile();
    // An independent lcms2 transform supplies the expected value. TYPE_Lab_DBL reads the cmsCIELab
    // struct of doubles and TYPE_RGB_8 writes one byte per channel, hence the three-byte buffer.
    cmsHTRANSFORM t = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    const cmsCIELab in{50, 0, 0};
    unsigned char out[3];
    cmsDoTransform(t, &in, out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    const QColor shown = dialog->currentColor().GetQColor();
    EXPECT_NEAR(shown.red(), out[0], 2);
    EXPECT_NEAR(shown.green(), out[1], 2);

    ui->radioButton_HSL->setChecked(true);
    dialog->setCurrentColor(ColorExchange(QColor(128, 128, 128)));
    EXPECT_EQ(ui->spinBox_Red->value(), 0);  // an undefined hue shows as 0
    // The colour is still grey here, with saturation 0, so the hue of 120 does not show in it. The
    // box must keep 120 until the next line sets a saturation; refreshing the boxes from the
    // colour would lose it.
    ui->spinBox_Red->setValue(120);
    ui->spinBox_Green->setValue(255);
    ui->spinBox_Blue->setValue(64);
    // The three edits together give hue 120, full saturation and lightness 64, a dark green of
    // about (0, 128, 0).
    EXPECT_EQ(dialog->currentColor().GetQColor().rgb(), QColor::fromHsl(120, 255, 64).rgb());

    QTest::mouseClick(ui->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_EQ(receiver.count, 1);
    EXPECT_EQ(receiver.last.GetQColor().rgb(), QColor::fromHsl(120, 255, 64).rgb());
    // Runs deletions queued with deleteLater(), which otherwise wait for an event loop. Treat the
    // dialog pointer as dangling from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ColorDialogs, CustomColoursRotateAndCellsChooseTheNext) {
    Receiver receiver;
    ColorDialog* dialog = ColorDialog::ShowColorDialog(ColorExchange(QColor(1, 1, 1)), &receiver, "");
    // Seventeen additions for sixteen cells: reds 0 to 15 fill cells 0 to 15, then red 16 wraps
    // round and overwrites cell 0, while cell 1 keeps red 1.
    for (int i = 0; i < 17; ++i) {
        dialog->setCurrentColor(ColorExchange(QColor(i, 0, 0)));
        QTest::mouseClick(dialog->ui()->btAddToCustomColors, Qt::LeftButton);
    }
    EXPECT_EQ(dialog->customCells()[0]->color.GetQColor(), QColor(16, 0, 0));
    EXPECT_EQ(dialog->customCells()[1]->color.GetQColor(), QColor(1, 0, 0));
    // Clicking a cell does two things: its colour becomes the current one, and the cell becomes
    // the target of the next addition. That is why red 99 lands in cell 5 and not in cell 1.
    QTest::mouseClick(dialog->customCells()[5], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dialog->currentColor().GetQColor(), QColor(5, 0, 0));
    dialog->setCurrentColor(ColorExchange(QColor(99, 0, 0)));
    QTest::mouseClick(dialog->ui()->btAddToCustomColors, Qt::LeftButton);
    EXPECT_EQ(dialog->customCells()[5]->color.GetQColor(), QColor(99, 0, 0));
    dialog->reject();
    EXPECT_EQ(receiver.count, 0);
    // The dialog may still be read after reject(), because its deletion waits for the flush below.
    // A cancelled dialog reports a selected colour with alpha 0.
    EXPECT_EQ(dialog->selectedColor().GetQColor().alpha(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The last row of custom colours keeps the grid's own spacing from the buttons below it.
TEST_F(ColorDialogs, TheButtonsStandClearOfTheCustomColours) {
    Receiver receiver;
    ColorDialog* dialog = ColorDialog::ShowColorDialog(ColorExchange(QColor(1, 1, 1)), &receiver, "");
    // Lets pending layout and show events run first, since the positions read below are meaningful
    // only once the layout has placed the widgets.
    QApplication::processEvents();
    int lowest = -1;
    for (QWidget* cell : dialog->customCells())
        lowest = std::max(lowest, cell->mapTo(dialog, QPoint(0, cell->height() - 1)).y());
    // QGridLayout::spacing() returns -1 when the horizontal and vertical spacing differ, so this
    // comparison relies on the grid having one common value.
    const int spacing = dialog->ui()->gridLayout->spacing();
    for (QWidget* button : std::initializer_list<QWidget*>{dialog->ui()->btAddToCustomColors, dialog->ui()->buttonBox}) {
        const int top = button->mapTo(dialog, QPoint(0, 0)).y();
        // lowest is the last pixel row of the cells, so the free rows number top - lowest - 1.
        // With a spacing of 6 and lowest at 100, top must be at least 107, which leaves rows 101
        // to 106 free.
        EXPECT_GT(top - lowest, spacing) << button->objectName().toStdString();
    }
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// While the dialog is open, a left press on a colour well elsewhere in the program picks that
// well's colour, and other presses on the well are swallowed.
TEST_F(ColorDialogs, EyeDropperTakesWellColoursAndHoldsBackOtherInput) {
    QWidget window;
    window.resize(200, 100);
    auto* well = new ColorWidget(&window);
    well->setGeometry(10, 10, 30, 30);
    well->setColor(ColorExchange(QColor(12, 34, 56)));
    auto* navigator = new QWidget(&window);
    // This is a plain QWidget that merely carries the object name, so no Navigator class takes
    // part in this check.
    navigator->setObjectName("Navigator");
    navigator->setGeometry(100, 10, 50, 50);
    window.show();
    Receiver receiver;
    ColorDialog* dialog = ColorDialog::ShowColorDialog(ColorExchange(QColor(Qt::white)), &receiver, "");
    QSignalSpy wellPicked(well, &ColorWidget::colorSelected);
    QTest::mousePress(well, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(well, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(well->isEmpty());  // held back: the right click did nothing to the well
    QTest::mousePress(well, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dialog->currentColor().GetQColor(), QColor(12, 34, 56));
    // The dialog consumes the press, so the well must not also announce a selection of its own.
    EXPECT_EQ(wellPicked.count(), 0);
    // Despite its name, isInDialog() is true for a widget whose input the dialog takes over, such
    // as the well. It is false for the dialog's own controls and for the navigator.
    EXPECT_FALSE(dialog->isInDialog(navigator));
    EXPECT_FALSE(dialog->isInDialog(dialog->ui()->spinBox_Red));
    EXPECT_TRUE(dialog->isInDialog(well));
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the presses that reach a widget.
class PressCounter : public QObject {
public:
    int presses = 0;
    // Returning false lets the event continue to its target. Filters on the application object run
    // before an object's own filters, so a press swallowed there never reaches this counter.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

// The navigator stays usable while the dialog picks, also under the name the main window's
// form gives it.
TEST_F(ColorDialogs, TheNavigatorTakesItsClicksUnderAnyName) {
    Nemro::GUI::InstallViewKitWidgets();
    for (const char* name : {"Navigator", "mainNavigator"}) {
        QWidget window;
        window.resize(300, 300);
        auto* navigator = new Nemro::DataView::Navigator(&window);
        navigator->setObjectName(QLatin1String(name));
        navigator->setGeometry(10, 10, 250, 250);
        window.show();
        QSlider* zoom = navigator->ZoomSlider();
        // The slider is dereferenced below, so a navigator without one has to end the test here.
        ASSERT_NE(zoom, nullptr);
        Receiver receiver;
        ColorDialog* dialog = ColorDialog::ShowColorDialog(ColorExchange(QColor(Qt::white)), &receiver, "");
        EXPECT_FALSE(dialog->isInDialog(navigator)) << name;
        // The exemption must cover the navigator's children too, because the slider, not the
        // navigator, receives the click.
        EXPECT_FALSE(dialog->isInDialog(zoom)) << name;
        PressCounter counter;
        zoom->installEventFilter(&counter);
        QTest::mouseClick(zoom, Qt::LeftButton, Qt::NoModifier, QPoint(zoom->width() / 2, zoom->height() / 2));
        EXPECT_EQ(counter.presses, 1) << name;  // not held back as a pick
        EXPECT_EQ(dialog->currentColor().GetQColor(), QColor(Qt::white)) << name;
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// While the dialog picks, the pointer over the image shows the eye dropper; beside the image,
// over the dialog and after the dialog closed it shows the widgets' own cursors again.
TEST_F(ColorDialogs, TheEyeDropperCursorShowsOverTheImage) {
    QWidget window;
    window.resize(200, 100);
    auto* image = new QWidget(&window);
    image->setGeometry(10, 10, 100, 80);
    // Qt gives a widget moves without a pressed button only if mouse tracking is on.
    image->setMouseTracking(true);
    window.show();
    // The image covers (20, 20) to (60, 60) of its view.
    const QRect shown(20, 20, 40, 40);
    const ColorDialog::ImagePicker previous = ColorDialog::imagePicker();
    // The hook says whether there is an image colour under a global position and fills out only
    // when it returns true. Here that holds inside the shown rectangle of the image widget.
    ColorDialog::imagePicker() = [&](QWidget* w, const QPoint& globalPos, ColorExchange& out) {
        if (w != image || !shown.contains(image->mapFromGlobal(globalPos)))
            return false;
        out = ColorExchange(QColor(1, 2, 3));
        return true;
    };
    Receiver receiver;
    ColorDialog* dialog = ColorDialog::ShowColorDialog(ColorExchange(QColor(Qt::white)), &receiver, "");
    auto overridden = [] { return QApplication::overrideCursor() != nullptr; };
    ASSERT_FALSE(overridden());
    struct Step {
        QWidget* over;
        QPoint at;
        bool eyeDropper;
    };
    // QRect(20, 20, 40, 40) contains x from 20 to 59, so (59, 40) is still on the image and (60,
    // 40) is beside it. The steps leave and re-enter the image, so the cursor must come and go
    // repeatedly.
    const Step steps[] = {
        {image, QPoint(5, 5), false},   {image, QPoint(21, 21), true}, {image, QPoint(59, 40), true},
        {image, QPoint(60, 40), false}, {image, QPoint(40, 40), true}, {dialog->ui()->spinBox_Red, QPoint(3, 3), false},
        {image, QPoint(30, 30), true},
    };
    for (const Step& s : steps) {
        // Straight to the widget: the dialog may stand over the same place of the screen.
        QMouseEvent move(QEvent::MouseMove, s.at, s.over->mapToGlobal(s.at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(s.over, &move);
        EXPECT_EQ(overridden(), s.eyeDropper) << s.at.x() << "," << s.at.y();
        if (overridden())
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    }
    dialog->reject();
    // The last step ended over the image with the eye dropper showing, so this proves that closing
    // the dialog takes the cursor away.
    EXPECT_FALSE(overridden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The lambda refers to locals of this test, so the earlier hook goes back before they are
    // destroyed.
    ColorDialog::imagePicker() = previous;
}

// A widget that counts the hover events that reach it.
class HoverProbe : public QWidget {
public:
    using QWidget::QWidget;
    int hovers = 0;

protected:
    // QWidget has no separate handler for hover events, so they are counted in event() before the
    // base class handles them as usual.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverMove || e->type() == QEvent::HoverLeave)
            ++hovers;
        return QWidget::event(e);
    }
};

// While the dialog picks, hovering elsewhere in the program only drives the eye dropper: the
// widgets there get no hover events, the colour wells do, and entering a well puts the eye
// dropper away.
TEST_F(ColorDialogs, HoverOutsideIsHeldBackExceptOverColourWells) {
    QWidget window;
    window.resize(200, 100);
    auto* image = new HoverProbe(&window);
    image->setGeometry(10, 10, 100, 80);
    auto* well = new ColorWidget(&window);
    well->setGeometry(150, 10, 30, 30);
    window.show();
    const ColorDialog::ImagePicker previous = ColorDialog::imagePicker();
    // Answers for the whole image widget whatever the position, because the hover events below
    // carry a made-up one.
    ColorDialog::imagePicker() = [&](QWidget* w, const QPoint&, ColorExchange& out) {
        if (w != image)
            return false;
        out = ColorExchange(QColor(1, 2, 3));
        return true;
    };
    Receiver receiver;
    ColorDialog* dialog = ColorDialog::ShowColorDialog(ColorExchange(QColor(Qt::white)), &receiver, "");
    auto hover = [](QWidget* w, QEvent::Type type) {
        QHoverEvent e(type, QPointF(5, 5), QPointF(4, 4));
        return QApplication::sendEvent(w, &e);
    };
    for (QEvent::Type type : {QEvent::HoverEnter, QEvent::HoverMove, QEvent::HoverLeave})
        hover(image, type);
    EXPECT_EQ(image->hovers, 0);
    // A fresh move after the leave, so that the eye dropper is known to be up before the well has
    // to put it away.
    hover(image, QEvent::HoverMove);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);  // the eye dropper over the image
    hover(well, QEvent::HoverEnter);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counting from a baseline keeps hover events that arrived while the dialog closed from
    // upsetting the check below.
    const int before = image->hovers;
    hover(image, QEvent::HoverMove);
    EXPECT_EQ(image->hovers, before + 1);  // the dialog gone, hovering works again
    ColorDialog::imagePicker() = previous;
}

// While an open dialog picks colours, the tool's cursor is hidden in the image window; it comes
// back when the dialog closes, once for each time it was hidden.
TEST_F(ColorDialogs, TheToolCursorHidesWhileTheDialogIsOpen) {
    std::vector<bool> calls;
    const ColorDialog::ToolCursorSwitch previous = ColorDialog::toolCursorSwitch();
    // Records each request in order, false for hide and true for show, so both the sequence and
    // the number of calls can be checked.
    ColorDialog::toolCursorSwitch() = [&calls](bool visible) { calls.push_back(visible); };
    Receiver receiver;
    ColorDialog* dialog = ColorDialog::ShowColorDialog(ColorExchange(QColor(1, 2, 3)), &receiver, "");
    EXPECT_EQ(calls, std::vector<bool>{false});
    QTest::mouseClick(dialog->ui()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Destroying the closed dialog must not ask for the cursor a second time, since the requests
    // have to stay balanced.
    EXPECT_EQ(calls.size(), 2u);
    {
        // A modal run leaves the tool's cursor alone.
        ColorDialog modal(nullptr, &receiver);
        modal.setModal(true);
        modal.show();
        modal.hide();
    }
    EXPECT_EQ(calls.size(), 2u);
    ColorDialog::toolCursorSwitch() = previous;
}

}  // namespace

#include "ColorDialogTest.moc"
