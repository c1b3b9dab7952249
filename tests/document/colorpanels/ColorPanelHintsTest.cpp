// The status tips of the colour panel and the swatches panel as the English catalogue gives
// them: each widget's own title in bold in #18115A, two line breaks and its body.
#include <QFrame>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ColorPanelsTestSupport.h"
#include "document/colorpanels/ColorComponent.h"
#include "document/colorpanels/ColorPanelForms.h"
#include "document/colorpanels/SwatchesComponent.h"
#include "gui/ColorPalette.h"
#include "gui/ColorWidget.h"

namespace Nemro::GUI {
namespace {

// One row of the hint table. `widget` only labels failure messages. `target` is borrowed from a
// panel that must outlive the table. `title` and `body` are compared character for character.
struct Hint {
    const char* widget;
    QWidget* target;
    const char* title;
    const char* body;
};

// Title and body of a status tip: the bold text in the hint colour, then what follows the two
// line breaks.
void expectHint(const Hint& h) {
    const QString tip = h.target->statusTip();
    // The bold and font tags may be nested either way round, so the title lands in group 1 or
    // group 2, while the body is group 3 in both cases. The dot also matches line breaks, so a
    // body of several lines still matches. Being static, the expression is built once for all
    // rows.
    static const QRegularExpression form(
        QStringLiteral("^(?:<FONT COLOR=\"#18115A\"><b>(.*)</b></FONT>|<b><font color=\"#18115A\">(.*)</font></b>)"
                       "<br><br>(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(tip);
    // A failed ASSERT leaves only this function, so the caller's loop still checks the remaining
    // rows. It also keeps the captures below from being read without a match.
    ASSERT_TRUE(m.hasMatch()) << h.widget << ": " << tip.toStdString();
    // The group of the form that did not match is empty. With `<b><font
    // color="#18115A">Swatches</font></b>`, group 1 is empty and group 2 gives "Swatches".
    const QString title = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    EXPECT_EQ(title.toStdString(), std::string(h.title)) << h.widget;
    EXPECT_EQ(m.captured(3).toStdString(), std::string(h.body)) << h.widget;
}

TEST(ColorPanelHints, EveryWidgetShowsItsOwnEnglishHint) {
    // The application object must exist before the first widget is built, so this call stays ahead
    // of the two panels.
    ColorPanelsTest::app();
    ColorPanelsTest::freshStore();
    // The English catalogue is the one in force.
    ASSERT_NE(QCoreApplication::translate("SwatchesComponentClass", "HINT_SwatchesComponent"),
              QStringLiteral("HINT_SwatchesComponent"));
    // Built only after the check above. translate() returns the key itself when no catalogue holds
    // it, so without a translation the test stops there and does not report every row as wrong.
    ColorComponent colour;
    SwatchesComponent swatches;
    // Both form pointers belong to the panels above and are valid only while those live.
    const Ui_ColorComponentClass* c = colour.ui();
    const Ui_SwatchesComponentClass* s = swatches.ui();
    // The current colour well has the same hint on both panels, so the text is shared by two rows.
    const char* const currentBody =
        "Select a color from the standard dialog with a left-click on the large square, or select a color from the "
        "color palette or use the Eyedropper tool to choose a color from the image.";
    // The panels themselves are rows beside their child widgets, which catches a child that shows
    // the panel's hint in place of its own. Doubled spaces, as in "To  remove" or "The  button
    // opens", are part of the expected text, and tidying them makes the comparison fail.
    const Hint hints[] = {
        {"colour panel", &colour, "Color",
         "Change the color. You can move the sliders or enter numerical values into the fields. The available color "
         "models - Grayscale, RGB, CMYK and Lab. Right-click to choose the color model."},
        {"sliderGroup", c->sliderGroup, "Color Components",
         "Change the components of the selected color. You can move the sliders or enter numerical values into the "
         "fields. The available color models - Grayscale, RGB, CMYK and Lab. Right-click to choose the color model."},
        {"colour customGrid", c->customGrid, "Custom Colors",
         "The empty squares are used to store frequently used colors. To add a color, left-click on a square and "
         "choose a color from the standard color selection dialog. To  remove a color, right-click on the square."},
        {"colorPalette", c->colorPalette, "Color Palette",
         "To choose a color  click with the cursor on the spectral bar."},
        {"colour currentColor", c->currentColor, "Current Color", currentBody},
        {"swatches panel", &swatches, "Swatches",
         "The palette contains a collection of frequently used colors. Select a color from the collection by "
         "left-clicking it, and it will be set as the main color. Right-click to access the palettes settings, which "
         "duplicate the functions of the buttons at the bottom of the palette."},
        {"swatches customGrid", s->customGrid, "Custom Swatches",
         "Save your custom colors. Double-click on an empty square to choose a color from the color dialog. To remove "
         "a color right-click it."},
        {"swatches currentColor", s->currentColor, "Current Color", currentBody},
        {"btnAdd", s->btnAdd, "Add Swatch", "Add the current color to the collection of swatches."},
        {"btnDel", s->btnDel, "Delete Swatch",
         "Delete the color from the swatch collection. You can also drag it into the basket."},
        {"btnLoad", s->btnLoad, "Load From File",
         "The button loads a saved collection of swatches (files ending in .swatches)."},
        {"btnSave", s->btnSave, "Save Into File",
         "The  button  opens a dialog where swatches can be saved to be used in the future."},
        {"btnReset", s->btnReset, "Reset Defaults",
         "The button resets the collection of swatches to their original settings."},
    };
    for (const Hint& h : hints)
        expectHint(h);
    // The tool tips are the plain titles of the same buttons, without the markup or body of the
    // status tips.
    EXPECT_EQ(s->btnLoad->toolTip(), "Load From File");
    EXPECT_EQ(s->btnSave->toolTip(), "Save Into File");
    EXPECT_EQ(s->btnReset->toolTip(), "Reset Defaults");
    EXPECT_EQ(s->btnAdd->toolTip(), "Add Swatch");
    EXPECT_EQ(s->btnDel->toolTip(), "Delete Swatch");
}

}  // namespace
}  // namespace Nemro::GUI
