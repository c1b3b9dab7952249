// The navigator built with the widget kit installed: the kit's slider drives the zoom, and the
// zoom field's popup list stays out of the interface rescaling while the field itself scales.

#include "GuiTestSupport.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gui/ParamRows.h"
#include "gui/StyledButtons.h"
#include "gui/ViewKitWidgets.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QSlider>
#include <QToolButton>

TEST(NavigatorKit, ZoomListKeepsItsSizeAndTheSliderIsTheKits)
{
    GuiTest::app();
    Nemro::GUI::InstallViewKitWidgets();
    Nemro::DataView::Navigator navigator;
    auto* edit = navigator.findChild<QComboBox*>(QStringLiteral("ZoomEdit"));
    ASSERT_NE(edit, nullptr);
    QWidget* container = edit->view()->parentWidget();
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->property("IgnoreScale").toBool());
    EXPECT_TRUE(edit->view()->property("IgnoreScale").toBool());  // with its children
    EXPECT_FALSE(edit->property("IgnoreScale").toBool());         // the field itself scales
    EXPECT_NE(qobject_cast<NemroSlider*>(navigator.findChild<QSlider*>(QStringLiteral("ZoomSlider"))), nullptr);
}

TEST(NavigatorKit, ZoomButtonsTakeTheKitsIconsAndLook)
{
    GuiTest::app();
    Nemro::GUI::InstallViewKitWidgets();
    const bool programStyle = Nemro::DataView::UsingNemroStyle();
    for (bool own : {true, false}) {
        Nemro::DataView::SetUsingNemroStyle(own);
        Nemro::DataView::Navigator navigator;
        for (const char* name : {"ZoomButtonOut", "ZoomButtonIn"}) {
            auto* b = navigator.findChild<QToolButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << name;
            if (own) {
                // The skin icons with no shape of their own.
                EXPECT_EQ(b->property("nemroShape").toString(), QString("None")) << name;
            } else {
                EXPECT_NE(dynamic_cast<NemroToolButtonStyle*>(b->style()), nullptr) << name;
                EXPECT_EQ(b->minimumSize(), QSize(16, 16)) << name;
                EXPECT_EQ(b->maximumSize(), QSize(16, 16)) << name;
            }
            // Without images for the icon the button still reads as what it does.
            if (b->icon().isNull()) EXPECT_FALSE(b->text().isEmpty()) << name;
        }
    }
    Nemro::DataView::SetUsingNemroStyle(programStyle);
}
