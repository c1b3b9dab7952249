/*
 * Checks the widths, row sizes, painting and popup signal of FontComboBox, and the service buttons
 * of PublishMenu. The font tests fill a box, have it laid out or ask for its sizeHint, and then
 * compare its widths with font metrics or with the sizes kept in its model. The menu test opens
 * the real menu with a click and answers it from a timer queued beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "gui/FontComboBox.h"
#include "gui/PublishMenu.h"

using namespace Nemro::GUI;

namespace {

class FontAndShare : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// Set up as the text panel sets it up (room for ten average characters), squeezed to its least
// width in a row beside a wide neighbour, the box's text field still holds the whole of the
// family it shows, for a short and a long name.
TEST_F(FontAndShare, TheTextFieldHoldsTheShownFamilyAtTheLeastWidth) {
    for (const QString family : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono Condensed Oblique")}) {
        SCOPED_TRACE(family.toStdString());
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        auto* box = new FontComboBox(&row);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLength);
        box->setMinimumContentsLength(10);
        box->setIconSize(QSize(0, 0));
        box->addItem(QStringLiteral("Ab"));
        box->addItem(family);
        box->setCurrentIndex(1);
        auto* wide = new QWidget(&row);
        wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        wide->setMinimumWidth(50);
        layout->addWidget(box);
        layout->addWidget(wide);
        // The minimum size hint is the narrowest the layout allows, so both expanding widgets
        // compete for the least space and the box gets no slack.
        row.resize(row.minimumSizeHint().width(), 40);
        row.show();
        QApplication::processEvents();
        QStyleOptionComboBox option;
        // initFrom fills in only the general widget state, so the rectangle, the editable flag and
        // the text are set by hand. subControlRect then gives the area the style leaves for the
        // text, without frame and arrow.
        option.initFrom(box);
        option.rect = box->rect();
        option.editable = false;
        option.currentText = box->currentText();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(family)) << box->width();
    }
}

TEST_F(FontAndShare, EmptyListWidths) {
    FontComboBox box;
    box.sizeHint();
    // With no rows the preview width stays at -1, and the popup width of 19 is exactly 20 more
    // than that.
    EXPECT_EQ(box.previewWidth(), -1);
    EXPECT_EQ(box.popupWidth(), 19);
    box.resize(100, 24);
    box.show();
    EXPECT_EQ(box.view()->window()->width(), 19);
}

TEST_F(FontAndShare, RowsMeasuredAndSeparatorsDoNotWiden) {
    FontComboBox box;
    box.addItem("DejaVu Sans", 2);
    box.insertSeparator(1);
    box.addItem("Monospace", 0);
    box.sizeHint();
    int widest = -1;
    // The separator sits at row 1, between the two fonts, so only rows 0 and 2 carry a size under
    // Qt::UserRole + 1. No popup has been opened yet, so the sizes do not depend on showing one.
    for (int row : {0, 2}) {
        const QSize s = box.model()->index(row, 0).data(Qt::UserRole + 1).toSize();
        ASSERT_TRUE(s.isValid()) << row;
        widest = std::max(widest, s.width());
    }
    EXPECT_FALSE(box.model()->index(1, 0).data(Qt::UserRole + 1).isValid());
    EXPECT_EQ(box.previewWidth(), widest);
    // The popup needs more than the widest preview plus 20 pixels here, because the rows now have
    // content of their own beside it.
    EXPECT_GT(box.popupWidth(), widest + 20);
    box.resize(150, 24);
    box.show();
    box.showPopup();
    box.view()->grab();  // paints rows, the separator and the samples
    QSignalSpy hidden(&box, &FontComboBox::HidePopup);
    box.hidePopup();
    EXPECT_EQ(hidden.count(), 1);
    // Paints the list once more mirrored, to run the right-to-left drawing as well.
    box.setLayoutDirection(Qt::RightToLeft);
    box.showPopup();
    box.view()->grab();
    box.hidePopup();
}

TEST_F(FontAndShare, ShareMenuServicesAndClick) {
    QToolButton button;
    button.show();
    PublishMenu menu;
    menu.MakeMenu(&button);
    QStringList shown, all;
    for (QToolButton* b : menu.buttons()) {
        all << b->property("Service").toString();
        // isHidden is true only for a button hidden explicitly. The menu is not open yet, so
        // isVisible would be false for the shown services too.
        if (!b->isHidden())
            shown << b->property("Service").toString();
        EXPECT_EQ(b->toolTip(), QString("Share on %1").arg(b->property("Service").toString()));
    }
    EXPECT_EQ(all, (QStringList{"Facebook", "Twitter", "Flickr", "Tumblr", "Google+", "Dropbox"}));
    EXPECT_EQ(shown, (QStringList{"Twitter", "Flickr", "Google+", "Dropbox"}));
    QSignalSpy clicked(&menu, &PublishMenu::ServiceClicked);
    // Queued before the click because the menu's own event loop has to run it: the click opens the
    // menu, and the timer then picks a service while it is visible.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(menu.menu()->isVisible());
        // The index counts hidden buttons too: Google+ is fifth of the six, although only third
        // among those shown.
        menu.buttons()[4]->click();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "Google+");
    // Choosing a service also closes the menu, without a separate call to hide it.
    EXPECT_FALSE(menu.menu()->isVisible());
}

}  // namespace
