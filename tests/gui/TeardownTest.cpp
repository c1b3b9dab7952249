#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "GuiTestSupport.h"
#include "gui/GradientParam.h"
#include "gui/ParamRows.h"
#include "gui/PopupSlider.h"

namespace {

class Teardown : public ::testing::Test {
protected:
    void SetUp() override { GuiTest::app(); }
};

// A row shown as its own window and destroyed while its spin box holds the focus with an
// uncommitted edit: closing the window takes the focus away, the spin box finishes its editing,
// and that must not reach the half-destroyed row.
template <class Row, class Signal>
int emissionsWhileDestroyed(QWidget* (*editor)(Row*), Signal signal) {
    auto* row = new Row(nullptr);
    row->show();
    row->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(row));
    QWidget* edit = editor(row);
    edit->setFocus();
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "7");
    int count = 0;
    QObject::connect(row, signal, [&count](auto...) { ++count; });
    delete row;
    return count;
}

TEST_F(Teardown, RowsDestroyedWithFocusEmitNothing) {
    EXPECT_EQ(emissionsWhileDestroyed<NemroParam>([](NemroParam* r) -> QWidget* { return r->spinBox(); },
                                                  QOverload<int>::of(&NemroParam::valueChanged)),
              0);
    EXPECT_EQ(emissionsWhileDestroyed<PowerParam>([](PowerParam* r) -> QWidget* { return r->spinBox(); },
                                                  &PowerParam::valueChanged),
              0);
    EXPECT_EQ(emissionsWhileDestroyed<Nemro::GUI::Param>(
                  [](Nemro::GUI::Param* r) -> QWidget* { return r->ui()->spinBox; }, &Nemro::GUI::Param::finalizedValue),
              0);
    EXPECT_EQ(emissionsWhileDestroyed<Nemro::GUI::PopupSlider>(
                  [](Nemro::GUI::PopupSlider* r) -> QWidget* { return r->lineEdit(); },
                  &Nemro::GUI::PopupSlider::finalizedValue),
              0);
}

}  // namespace
