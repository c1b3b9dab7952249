// The widget kit's style services answered by the style in force: the program's own style gives
// its skin colours, icons and scale; under a foreign style the kit's defaults apply.

#include "GuiTestSupport.h"
#include "gui/ColorButton.h"
#include "gui/ColorPalette.h"
#include "gui/ColorSlider.h"
#include "gui/GeneralSlider.h"
#include "gui/StyleSeam.h"
#include "gui/StyledButtons.h"
#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleManager.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

using Nemro::GUI::SkinColor;
using Nemro::Style::Skin;
using Nemro::Style::StyleManager;

namespace {

constexpr SkinColor kSeamColors[] = {
    SkinColor::ColorPalette1,          SkinColor::ColorPalette2,         SkinColor::ColorPaletteDelimiter,
    SkinColor::ColorPaletteInnerFrame, SkinColor::ColorPaletteGradient0, SkinColor::ColorPaletteGradient1,
    SkinColor::ColorPaletteGradient2,  SkinColor::ColorButton1,          SkinColor::TabLineHighlight,
    SkinColor::RollupHeaderColor,
};

// Puts back the style the other tests of the program run under.
class StyleSeam : public ::testing::Test {
protected:
    void SetUp() override {
        GuiTest::app();
        m_previous = QApplication::style()->objectName();
    }
    void TearDown() override {
        if (Nemro::GUI::usingNemroStyle())
            StyleManager::applyScale(1.0);
        QApplication::setStyle(QStyleFactory::create(m_previous));
    }
    static void applyNemroStyle(double scale) {
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), scale);
        ASSERT_NE(qobject_cast<Nemro::Style::NemroStyle*>(QApplication::style()), nullptr);
    }
    static void applyForeignStyle() {
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        ASSERT_NE(fusion, nullptr);
        QApplication::setStyle(fusion);
    }

private:
    QString m_previous;
};

TEST_F(StyleSeam, TheProgramsStyleAnswersColoursIconsAndScale) {
    applyNemroStyle(1.0);
    EXPECT_TRUE(Nemro::GUI::usingNemroStyle());

    // Every colour the kit asks for is the style's own under the same id; a fallback no palette
    // holds shows which ones the style's palette supplies.
    const QColor unlikely(1, 2, 3, 4);
    int fromPalette = 0;
    for (SkinColor id : kSeamColors) {
        const QColor style = Skin::getColor(Skin::ColorId(int(id)), unlikely);
        EXPECT_EQ(Nemro::GUI::skinColor(id, unlikely), style) << int(id);
        fromPalette += style != unlikely;
    }
    EXPECT_GT(fromPalette, 0);
    // The rollup header has a colour of its own, not its neighbour's in the palette.
    EXPECT_EQ(Nemro::GUI::skinColor(SkinColor::RollupHeaderColor, unlikely),
              Skin::getColor(Skin::RollupHeaderColor, unlikely));
    EXPECT_NE(Nemro::GUI::skinColor(SkinColor::RollupHeaderColor, unlikely), unlikely);

    // Icons come from the style's images; a prefix it lacks gives none.
    const QIcon icon = Nemro::GUI::styleIconByPrefix(QStringLiteral("std/arrow_back"));
    EXPECT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    EXPECT_TRUE(Nemro::GUI::styleIconByPrefix(QStringLiteral("std/no_such_image")).isNull());
    QPushButton button;
    Nemro::GUI::setStyleIcon(&button, "std/arrow_back", "None");
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.property("nemroShape").toString(), QStringLiteral("None"));

    // The style's interface scale reaches the kit's pixel sizes.
    EXPECT_EQ(Nemro::GUI::interfaceScale(), 1.0);
    EXPECT_EQ(Nemro::GUI::ColorPalette().cellSize(), 11);
    StyleManager::applyScale(2.0);
    EXPECT_EQ(Nemro::GUI::interfaceScale(), 2.0);
    EXPECT_EQ(Nemro::GUI::ColorPalette().cellSize(), 22);
    StyleManager::applyScale(1.5);
    EXPECT_EQ(Nemro::GUI::ColorPalette().cellSize(), 17);  // 16.5 rounds up
}

// At scale 3 the colour slider's thumb is its shipped picture of 27 x 24 pixels, drawn as it is
// (not the 9 x 8 built-in picture blown up).
TEST_F(StyleSeam, ColorSliderThumbAtScaleThreeIsTheShippedPicture) {
    applyNemroStyle(3.0);
    ASSERT_EQ(Nemro::GUI::interfaceScale(), 3.0);
    Nemro::GUI::ColorSlider slider;
    const QImage shipped = QImage(QStringLiteral(":/png/ColorSliderThumb3x.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shipped.isNull());
    ASSERT_EQ(shipped.size(), QSize(27, 24));
    slider.setRange(0, 100);
    slider.setValue(0);
    slider.resize(300, 60);
    const QImage shown = slider.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // round(3 s) frame, t/2 = 12: the thumb's top at y0 + gh + f + 12 - 24.
    const int x0 = slider.thumbX(), y0 = slider.grooveTop() + slider.grooveHeight() + 3 + 12 - 24;
    int opaque = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 27; ++x) {
            const QRgb p = shipped.pixel(x, y);
            if (qAlpha(p) != 255) continue;
            ++opaque;
            ASSERT_EQ(QColor(shown.pixel(x0 + x, y0 + y)), QColor(p)) << x << ", " << y;
        }
    EXPECT_GT(opaque, 300);
}

// A style scale of 0 stands for the screen's own scale.
TEST_F(StyleSeam, AZeroStyleScaleTakesTheNativeScale) {
    applyNemroStyle(1.0);
    auto* style = qobject_cast<Nemro::Style::NemroStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    StyleManager::resetNativeScaleForTesting(192.0);
    style->setInterfaceScale(0.0);
    EXPECT_EQ(Nemro::GUI::interfaceScale(), 2.0);
    EXPECT_EQ(Nemro::GUI::ColorPalette().cellSize(), 22);
    StyleManager::resetNativeScaleForTesting(0.0);
    style->setInterfaceScale(1.0);
}

TEST_F(StyleSeam, AForeignStyleLeavesTheKitsDefaults) {
    applyForeignStyle();
    EXPECT_FALSE(Nemro::GUI::usingNemroStyle());
    const QColor fallback(1, 2, 3, 4);
    for (SkinColor id : kSeamColors)
        EXPECT_EQ(Nemro::GUI::skinColor(id, fallback), fallback) << int(id);
    EXPECT_TRUE(Nemro::GUI::styleIconByPrefix(QStringLiteral("std/arrow_back")).isNull());
    QPushButton button;
    Nemro::GUI::setStyleIcon(&button, "std/arrow_back", "None");
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(button.property("nemroShape").toString(), QStringLiteral("None"));
    EXPECT_EQ(Nemro::GUI::interfaceScale(), 1.0);
    EXPECT_EQ(Nemro::GUI::ColorPalette().cellSize(), 11);
}

TEST_F(StyleSeam, TheEarlierStyleIsOursButHasNoSkin) {
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroOldStyle")), 1.0);
    EXPECT_TRUE(Nemro::GUI::usingNemroStyle());
    const QColor fallback(1, 2, 3, 4);
    EXPECT_EQ(Nemro::GUI::skinColor(SkinColor::RollupHeaderColor, fallback), fallback);
    EXPECT_TRUE(Nemro::GUI::styleIconByPrefix(QStringLiteral("std/arrow_back")).isNull());
    EXPECT_EQ(Nemro::GUI::interfaceScale(), 1.0);
}

TEST_F(StyleSeam, ScalingExemptionAndFakeDisabledAreTheStyles) {
    applyNemroStyle(1.0);
    QWidget outer;
    auto* inner = new QWidget(&outer);
    Nemro::GUI::setIgnoreScaling(&outer, true, true);
    inner->setMinimumSize(10, 10);
    outer.setMinimumSize(40, 20);
    StyleManager::applyScale(2.0);
    // Exempt widgets keep their sizes through a change of scale.
    EXPECT_EQ(outer.minimumSize(), QSize(40, 20));
    EXPECT_EQ(inner->minimumSize(), QSize(10, 10));

    QPushButton button;
    button.setEnabled(false);
    Nemro::GUI::setFakeDisabledSeam(&button, 1);
    EXPECT_TRUE(StyleManager::GetFakeDisabledState(&button, false));
    EXPECT_EQ(button.palette().color(QPalette::Disabled, QPalette::ButtonText),
              button.palette().color(QPalette::Active, QPalette::ButtonText));
    Nemro::GUI::setFakeDisabledSeam(&button, -1);
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(&button, false));
}

TEST_F(StyleSeam, AComboBoxSwitchesEditingThroughTheStyle) {
    applyNemroStyle(1.0);
    NemroComboBox combo;
    combo.addItems({QStringLiteral("one"), QStringLiteral("two")});
    combo.setEditable(true);
    ASSERT_TRUE(combo.isEditable());
    QPointer<QLineEdit> edit = combo.lineEdit();
    ASSERT_NE(edit, nullptr);
    combo.setEditable(true);
    EXPECT_EQ(combo.lineEdit(), edit);  // no second field for the same state
    combo.setEditable(false);
    EXPECT_FALSE(combo.isEditable());
    EXPECT_FALSE(combo.testAttribute(Qt::WA_InputMethodEnabled));
}

// Records the groove brush of every slider option of version 2 that reaches the program's style.
class SliderOptionProbe : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_Slider && option->version >= Nemro::Style::StyleOptionSliderV2::Version)
            grooves.push_back(static_cast<const Nemro::Style::StyleOptionSliderV2*>(option)->grooveBrush);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable std::vector<QBrush> grooves;
};

TEST_F(StyleSeam, TheGradientSliderHandsItsGrooveToTheStyleInTheStylesOwnOption) {
    applyNemroStyle(1.0);
    Nemro::GUI::GeneralSlider slider;
    slider.resize(120, 20);
    slider.set2Colors(QColor(250, 0, 0), QColor(250, 0, 0));
    ASSERT_EQ(slider.backgroundBrush().style(), Qt::LinearGradientPattern);
    // The program's style fills the groove with the gradient: its middle is the gradient colour.
    slider.setValue(0);  // the handle at the left end, away from the column looked at
    const QImage painted = slider.grab().toImage();
    int inGroove = 0;
    for (int y = 0; y < painted.height(); ++y)
        inGroove += QColor(painted.pixel(painted.width() * 3 / 4, y)) == QColor(250, 0, 0);
    EXPECT_GT(inGroove, 0);

    // What the style receives is its own option type with the slider's brush.
    auto* probe = new SliderOptionProbe(StyleManager::createStyle(QStringLiteral("NemroStyle")));
    slider.setStyle(probe);
    slider.grab();
    ASSERT_FALSE(probe->grooves.empty());
    EXPECT_EQ(probe->grooves.back().style(), Qt::LinearGradientPattern);
    ASSERT_NE(probe->grooves.back().gradient(), nullptr);
    EXPECT_EQ(probe->grooves.back().gradient()->stops(), slider.backgroundBrush().gradient()->stops());
    slider.setStyle(nullptr);
    delete probe;
}

// A colour button's swatch under the program's style: the display colour, the 3 x 3 checker for
// a fully transparent colour, the window colour while disabled; the frame in midlight.
TEST_F(StyleSeam, TheColourButtonSwatchFollowsItsColourAndState) {
    applyNemroStyle(1.0);
    colorButton button;
    button.resize(30, 20);
    button.SetButtonColor(QColor(200, 40, 10));
    QImage img = button.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(15, 10)).rgb(), button.displayColor().rgb());
    EXPECT_EQ(QColor(img.pixel(0, 0)).rgb(), button.palette().color(QPalette::Active, QPalette::Midlight).rgb());
    button.SetButtonColor(QColor(0, 0, 255, 0));
    img = button.grab().toImage();
    // The checker's blocks are anchored at the widget's origin: (3, 3) to (5, 5) is white,
    // (6, 3) light grey.
    EXPECT_EQ(img.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(7, 4), qRgb(204, 204, 204));
    button.setEnabled(false);
    img = button.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(15, 10)).rgb(), button.palette().color(QPalette::Disabled, QPalette::Window).rgb());
}

// Under the program's style a checked tab stands open at the bottom on its base line, an
// unchecked one is only the base line; both in the skin's tab line colour.
TEST_F(StyleSeam, TheTabButtonDrawsItsFrameInTheSkinsLineColour) {
    applyNemroStyle(1.0);
    QWidget parent;
    auto* checked = new NemroStyledPushBTab(&parent);
    auto* unchecked = new NemroStyledPushBTab(&parent);
    for (NemroStyledPushBTab* t : {checked, unchecked})
        t->resize(40, 20);
    checked->setChecked(true);
    ASSERT_FALSE(unchecked->isChecked());
    const QColor line = Nemro::GUI::skinColor(SkinColor::TabLineHighlight, QColor(1, 2, 3));
    ASSERT_NE(line, QColor(1, 2, 3));
    const int W = 39, H = 19;
    QImage on = checked->grab().toImage();
    EXPECT_EQ(QColor(on.pixel(1, H / 2)).rgb(), line.rgb());      // left side
    EXPECT_EQ(QColor(on.pixel(W - 1, H / 2)).rgb(), line.rgb());  // right side
    EXPECT_EQ(QColor(on.pixel(W / 2, 0)).rgb(), line.rgb());      // top
    EXPECT_EQ(QColor(on.pixel(0, H)).rgb(), line.rgb());          // the feet on the base line
    EXPECT_EQ(QColor(on.pixel(W, H)).rgb(), line.rgb());
    EXPECT_NE(QColor(on.pixel(W / 2, H)).rgb(), line.rgb());      // open at the bottom
    QImage off = unchecked->grab().toImage();
    EXPECT_EQ(QColor(off.pixel(W / 2, H)).rgb(), line.rgb());
    EXPECT_NE(QColor(off.pixel(W / 2, 0)).rgb(), line.rgb());
    EXPECT_NE(QColor(off.pixel(1, H / 2)).rgb(), line.rgb());
}

}  // namespace
