/*
 * Exercises the message and save-changes dialogs, shared button texts, window flags, styled
 * widgets and the lookup of button images. The dialog calls block until they are answered, so a
 * test first queues its answer with whenModal, then makes the call and compares the returned
 * button value. The button sets in WarningDlg are static and outlive a test, so the test that
 * changes them puts them back. Image tests build their own resource file, register it for the
 * length of the test and read back single pixels.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>
#include <functional>

#include "GuiTestSupport.h"
#include "gui/CommonText.h"
#include "gui/StyledButtons.h"
#include "gui/WarningDlg.h"
#include "settings/AppVars.h"

namespace DialogsTestLocal {

namespace {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// Runs `act` on the modal dialog once it is shown.
void whenModal(std::function<void(QDialog*)> act) {
    // The timer only fires once an event loop runs, which here is the loop of the blocking dialog
    // call that follows. So whenModal must come before that call, and act must close the dialog or
    // the call does not return. Callers may capture locals by reference because the call keeps
    // their frame alive until act has run.
    QTimer::singleShot(0, [act] {
        GuiTest::waitFor([] { return QApplication::activeModalWidget() != nullptr; }, 3000);
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT returns from this lambda alone; the test body goes on, but act is not
        // run on a null dialog.
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

QDialogButtonBox::StandardButtons shownButtons(QDialog* d) {
    return d->findChild<QDialogButtonBox*>("buttonBox")->standardButtons();
}

TEST_F(Dialogs, DefaultButtonSetsAndResults) {
    QDialogButtonBox::StandardButtons seen;
    whenModal([&](QDialog* d) {
        seen = shownButtons(d);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(WarningDlg::MsgBox(nullptr, "Question?", "Title"), int(QDialogButtonBox::No));
    EXPECT_EQ(seen, QDialogButtonBox::Yes | QDialogButtonBox::No);

    whenModal([&](QDialog* d) {
        seen = shownButtons(d);
        EXPECT_EQ(d->windowTitle(), "Ask");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Escape comes back as 0 here, not as the value of the Cancel button that is on show.
    EXPECT_EQ(WarningDlg::MsgBoxAsk(nullptr, "Question?", "Ask"), 0);
    EXPECT_EQ(seen, QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
}

TEST_F(Dialogs, AChangedButtonSetHoldsForEveryLaterQuestion) {
    // Both sets are static, so they are saved here and restored on the last lines; otherwise later
    // tests in the same process would see the changed buttons.
    const QDialogButtonBox::StandardButtons before1 = WarningDlg::buttonSet1;
    const QDialogButtonBox::StandardButtons before2 = WarningDlg::buttonSet2;
    WarningDlg::setButtons(1, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    WarningDlg::setButtons(3, QDialogButtonBox::Ok);  // no such set: nothing changes
    EXPECT_EQ(WarningDlg::buttonSet1, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(WarningDlg::buttonSet2, before2);

    // Every later MsgBox shows Ok and Cancel, not only the next one.
    for (int call = 0; call < 3; ++call) {
        QDialogButtonBox::StandardButtons seen;
        // Calls 0 and 2 press Ok and call 1 presses Cancel, so a result left over from the call
        // before would show up as a mismatch.
        const QDialogButtonBox::StandardButton pressed = call == 1 ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok;
        whenModal([&](QDialog* d) {
            seen = shownButtons(d);
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(pressed), Qt::LeftButton);
        });
        EXPECT_EQ(WarningDlg::MsgBox(nullptr, "Attention! All layers will be merged!", "Warning"), int(pressed))
            << "call " << call;
        EXPECT_EQ(seen, QDialogButtonBox::Ok | QDialogButtonBox::Cancel) << "call " << call;
    }

    // MsgBoxAsk keeps its own set.
    QDialogButtonBox::StandardButtons seen;
    whenModal([&](QDialog* d) {
        seen = shownButtons(d);
        d->reject();
    });
    // Set 2 was not touched by the setButtons calls above, so Yes, No and Cancel are still there,
    // and rejecting the dialog gives 0.
    EXPECT_EQ(WarningDlg::MsgBoxAsk(nullptr, "x", "y"), 0);
    EXPECT_EQ(seen, QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);

    // A set changed through the public member is what the next call shows.
    WarningDlg::buttonSet2 = QDialogButtonBox::Retry | QDialogButtonBox::Abort;
    whenModal([&](QDialog* d) {
        seen = shownButtons(d);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Retry), Qt::LeftButton);
    });
    EXPECT_EQ(WarningDlg::MsgBoxAsk(nullptr, "x", "y"), int(QDialogButtonBox::Retry));
    EXPECT_EQ(seen, QDialogButtonBox::Retry | QDialogButtonBox::Abort);

    // Assigning the members directly undoes both the setButtons call and the direct change to set
    // 2.
    WarningDlg::buttonSet1 = before1;
    WarningDlg::buttonSet2 = before2;
}

TEST_F(Dialogs, WidthAndWrapping) {
    int shortWidth = 0;
    whenModal([&](QDialog* d) {
        shortWidth = d->width();
        d->reject();
    });
    WarningDlg::MsgBox(nullptr, "Hi", "T");
    // The width is read while the dialog is up, since the dialog made inside MsgBox cannot be
    // reached after the call returns. Even a text as short as "Hi" gets 300 pixels.
    EXPECT_EQ(shortWidth, 300);
    WarningDlg dlg;
    EXPECT_TRUE(dlg.ui()->msgLabel->wordWrap());
    EXPECT_EQ(dlg.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
}

TEST_F(Dialogs, AskSaveChanges) {
    QString question;
    whenModal([&](QDialog* d) {
        question = d->findChild<QLabel*>("questionLabel")->text();
        QTest::keyClick(d, Qt::Key_Return);
    });
    // An empty name selects the general question, a given name is worked into it. Return answers
    // Save, and Escape answers Cancel as a button value, unlike MsgBoxAsk, which gives 0 for it.
    EXPECT_EQ(Nemro::GUI::askSaveChanges(nullptr, ""), int(QDialogButtonBox::Save));
    EXPECT_EQ(question, "Do you want to apply the changes?");

    whenModal([&](QDialog* d) {
        question = d->findChild<QLabel*>("questionLabel")->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(Nemro::GUI::askSaveChanges(nullptr, "photo.nemro"), int(QDialogButtonBox::Cancel));
    EXPECT_EQ(question, "Do you want to apply the changes to photo.nemro?");

    whenModal([&](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("discardButton"), Qt::LeftButton); });
    EXPECT_EQ(Nemro::GUI::askSaveChanges(nullptr, "a"), int(QDialogButtonBox::Discard));
}

TEST_F(Dialogs, FixWindowFlags) {
    QWidget w;
    Nemro::GUI::fixWindowFlags(&w);
    const Qt::WindowFlags f = w.windowFlags();
    EXPECT_TRUE(f & Qt::CustomizeWindowHint);
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowCloseButtonHint);
    // A null widget must be accepted; the check is simply that the call returns.
    Nemro::GUI::fixWindowFlags(nullptr);
}

TEST_F(Dialogs, CommonTexts) {
    QToolButton b;
    b.setText("caption");
    Nemro::GUI::setCommonText(&b, Nemro::GUI::Undo);
    // The button had a caption before the call, so this shows that setCommonText clears the text
    // and leaves the words to the tooltip.
    EXPECT_EQ(b.text(), "");
    EXPECT_EQ(b.toolTip(), "Undo");
    EXPECT_EQ(b.statusTip(), "BTN_UNDO_HINT");
    Nemro::GUI::setCommonText(&b, Nemro::GUI::HomePage);
    EXPECT_EQ(b.toolTip(), QString("%1 home page...").arg(Nemro::AppVars::applicationName()));
    EXPECT_EQ(b.statusTip(), "");
    // Values with no text of their own empty the tooltip instead of leaving the "home page" one
    // from the call before. The casts reach 14 and -1, which probe both ends of the range.
    Nemro::GUI::setCommonText(&b, Nemro::GUI::CommonButton(14));
    EXPECT_EQ(b.toolTip(), "");
    Nemro::GUI::setCommonText(&b, Nemro::GUI::CommonButton(-1));
    EXPECT_EQ(b.toolTip(), "");
    Nemro::GUI::setCommonText(nullptr, Nemro::GUI::Undo);
}

TEST_F(Dialogs, TabButtonsAreExclusiveAndTwentyHigh) {
    QWidget parent;
    // The two tabs share a parent and no QButtonGroup is set up here, so the exclusivity checked
    // below has to come from the buttons themselves.
    auto* a = new NemroStyledPushBTab(&parent);
    auto* b = new NemroStyledPushBTab(&parent);
    auto* layout = new QVBoxLayout(&parent);
    layout->addWidget(a);
    layout->addWidget(b);
    parent.resize(200, 300);
    parent.show();
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->isChecked());
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(a->height(), 20);
    EXPECT_EQ(b->height(), 20);
    a->grab();  // paints both states without the style
    b->grab();
}

TEST_F(Dialogs, ComboAnnouncesPopupEnd) {
    NemroComboBox box;
    box.addItems({"a", "b"});
    box.show();
    QSignalSpy spy(&box, &NemroComboBox::popupHided);
    box.showPopup();
    box.hidePopup();
    // One show and hide of the popup gives exactly one popupHided.
    EXPECT_EQ(spy.count(), 1);
    box.setEditable(true);
    EXPECT_TRUE(box.isEditable());
    box.setEditable(false);
    EXPECT_FALSE(box.isEditable());
}

// A family of button images made at test time and compiled into a resource file with the
// toolkit's resource compiler; each image is one colour so that the slot it fills shows.
struct ImageFamily {
    QTemporaryDir dir;
    QString rcc;
    bool registered = false;
    // Writes the images, lists them in a .qrc, compiles that and registers the result. Any early
    // return leaves registered false, so a test must assert registered before it relies on the
    // images. With the prefix "/" a file named png/kittest-hot.png is found as
    // :/png/kittest-hot.png.
    explicit ImageFamily(const std::vector<std::pair<QString, QColor>>& files) {
        QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">");
        for (const auto& [name, colour] : files) {
            const QString path = dir.filePath(name);
            // The names carry folders such as png/Resources, and QImage::save does not create
            // missing ones.
            QDir().mkpath(QFileInfo(path).path());
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(colour);
            image.save(path, "PNG");
            qrc += QStringLiteral("<file>%1</file>").arg(name);
        }
        qrc += QStringLiteral("</qresource></RCC>");
        QFile file(dir.filePath(QStringLiteral("family.qrc")));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(qrc.toUtf8());
        // Closing flushes the text to disk, which must happen before the resource compiler, a
        // separate process, reads the file.
        file.close();
        rcc = dir.filePath(QStringLiteral("family.rcc"));
        // execute waits for the process and gives its exit code, or a negative value if it could
        // not start or crashed, so the test against 0 catches all of these.
        if (QProcess::execute(QStringLiteral(NEMRO_TEST_RCC),
                              {QStringLiteral("-binary"), file.fileName(), QStringLiteral("-o"), rcc}) != 0)
            return;
        registered = QResource::registerResource(rcc);
    }
    // The destructor body runs before the members are destroyed, so the resource is unregistered
    // while its file still exists; dir then removes the folder.
    ~ImageFamily() {
        if (registered)
            QResource::unregisterResource(rcc);
    }
};

// Samples near the middle of the 8x8 pixmap; the images are one flat colour, so a single pixel
// tells which of them filled the slot.
QRgb slotColour(const QIcon& icon, QIcon::Mode mode, QIcon::State state) {
    return icon.pixmap(QSize(8, 8), mode, state).toImage().pixel(4, 4);
}

TEST_F(Dialogs, ButtonIconsTakeTheirSlotsFromTheImageFamily) {
    ImageFamily family({{"png/Resources/kittest-normal.png", Qt::red},
                        {"png/kittest-normal.png", Qt::white},  // shadowed by the Resources image
                        {"png/Resources/kittest-pressed.png", Qt::green},
                        {"png/kittest-hot.png", Qt::blue}});
    ASSERT_TRUE(family.registered);
    using Nemro::GUI::loadPixmapForButton;
    // Red proves that the Resources folder is looked in first, as the white image of the same name
    // would give 255,255,255. The hot image exists only outside that folder, so finding it shows
    // the fallback.
    EXPECT_EQ(loadPixmapForButton("kittest-normal.png").toImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(loadPixmapForButton("kittest-hot.png").toImage().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_TRUE(loadPixmapForButton("kittest-disabled.png").isNull());
    const QIcon icon = Nemro::GUI::iconByPrefix("kittest");
    EXPECT_EQ(slotColour(icon, QIcon::Normal, QIcon::Off), qRgb(255, 0, 0));
    // The pressed image serves the On state in both Normal and Active mode, while the hot image
    // serves Active only when Off.
    EXPECT_EQ(slotColour(icon, QIcon::Normal, QIcon::On), qRgb(0, 255, 0));
    EXPECT_EQ(slotColour(icon, QIcon::Active, QIcon::On), qRgb(0, 255, 0));
    EXPECT_FALSE(icon.availableSizes(QIcon::Active, QIcon::On).isEmpty());  // filled, not derived
    EXPECT_EQ(slotColour(icon, QIcon::Active, QIcon::Off), qRgb(0, 0, 255));
    // No disabled images: those slots stay empty (the toolkit derives a disabled look itself).
    EXPECT_TRUE(icon.availableSizes(QIcon::Disabled, QIcon::Off).isEmpty());
    EXPECT_TRUE(icon.availableSizes(QIcon::Disabled, QIcon::On).isEmpty());
    EXPECT_TRUE(Nemro::GUI::iconByPrefix("kittest-none").isNull());
}

TEST_F(Dialogs, ToolButtonStyleDrawsIconBoundedByRect) {
    NemroToolButtonStyle style;
    QPixmap pm(24, 16);
    pm.fill(Qt::red);
    QStyleOptionToolButton opt;
    // The icon is wider than the rectangle, 24 against 20, so it has to shrink. Keeping its aspect
    // gives a height of about 20 * 16 / 24 = 13.3 rows.
    opt.rect = QRect(0, 0, 20, 30);
    opt.icon = QIcon(pm);
    opt.iconSize = QSize(24, 16);
    opt.subControls = QStyle::SC_ToolButton;
    opt.state = QStyle::State_Enabled;
    QImage target(20, 30, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    {
        QPainter p(&target);
        style.drawComplexControl(QStyle::CC_ToolButton, &opt, &p);
    }
    // The icon is bounded by the rectangle's width (its own aspect kept), centred, with no bevel.
    int top = 30, bottom = -1, left = 20, right = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            if (qRed(target.pixel(x, y)) == 255) {
                // Grows a box around the red pixels. The starting values lie outside the image, so
                // if nothing was drawn left stays 20 and right stays -1, and the checks below
                // fail.
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            } else {
                // Pixels that are not full red must still be transparent, which rules out a bevel
                // or background behind the icon.
                EXPECT_EQ(qAlpha(target.pixel(x, y)), 0) << x << "," << y;
            }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 19);
    EXPECT_LE(bottom - top + 1, 16);
    // Rows run from 0 to 29, so their middle is 14.5; the tolerance of one row allows for rounding
    // of the scaled height.
    EXPECT_NEAR((top + bottom) / 2.0, 14.5, 1.0);
    // A plain complex option is not a tool-button option: nothing is drawn.
    QStyleOptionComplex plain;
    target.fill(Qt::transparent);
    QPainter p(&target);
    style.drawComplexControl(QStyle::CC_ToolButton, &plain, &p);
}

}  // namespace

}  // namespace DialogsTestLocal
