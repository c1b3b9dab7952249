/*
 * Builds the widget trees of the colour panel and the swatches panel in code and fills in their
 * texts. Each setupUi creates the widgets, stores them in members for the panel class to use,
 * nests them in layouts, and then calls retranslateUi and connects slots by name. Both panels get
 * their 25 custom wells from customWellGrid, shifted by one column where a frame line stands to
 * the left. Hints go through panelHint, which supplies English text when no translation is found.
 * The widgets belong to their Qt parents, so setupUi is for one call per panel, while
 * retranslateUi creates nothing and can be repeated.
 */
#include "document/colorpanels/ColorPanelForms.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/ColorPalette.h"
#include "gui/ColorSlider.h"
#include "gui/ColorWidget.h"

namespace Nemro::GUI {

namespace {

// Returns the object with its own type, so a widget can be created, named and assigned in one
// expression. The names are what connectSlotsByName searches for.
template <class T>
T* named(T* object, const QString& name) {
    object->setObjectName(name);
    return object;
}

// Sets the shape and a flat shadow but no size; vLine and hLine add the one-pixel thickness.
QFrame* lineFrame(QWidget* parent, const QString& name, QFrame::Shape shape) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Plain);
    return f;
}

// Minimum and maximum width are both 1, so the layout cannot widen the line. A minHeight of 0
// leaves the length to the grid cell, as between the wells.
QFrame* vLine(QWidget* parent, const QString& name, int minHeight) {
    QFrame* f = lineFrame(parent, name, QFrame::VLine);
    f->setMinimumSize(1, minHeight);
    f->setMaximumWidth(1);
    return f;
}

// The counterpart of vLine, with the height held at 1 and the width free to grow from minWidth.
QFrame* hLine(QWidget* parent, const QString& name, int minWidth) {
    QFrame* f = lineFrame(parent, name, QFrame::HLine);
    f->setMinimumSize(minWidth, 1);
    f->setMaximumHeight(1);
    return f;
}

// n counts from 1 and becomes part of the object name. The fixed policy stops the layout from
// stretching the well beyond its size hint, with 13 x 13 as the lower limit.
ColorWidget* well(QWidget* parent, int n) {
    auto* w = named(new ColorWidget(parent), QStringLiteral("customColor_%1").arg(n));
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w->setMinimumSize(13, 13);
    return w;
}

// The 5 x 5 custom wells, numbered row by row, at even rows and at columns `first` + 2 x k, with
// vertical lines between them and horizontal lines between their rows.
void customWellGrid(QFrame* grid, QGridLayout* layout, ColorWidget** wells, QFrame** lines, int first) {
    for (int n = 1; n <= 25; ++n) {
        wells[n - 1] = well(grid, n);
        layout->addWidget(wells[n - 1], 2 * ((n - 1) / 5), first + 2 * ((n - 1) % 5));
    }
    // Runs on through both loops, so entries 0 to 19 are vertical lines and 20 to 23 horizontal
    // ones, named gridLine_1 to gridLine_24.
    int line = 0;
    // Five well rows with four gaps each give 20 short lines. They stop at the well rows, which
    // leaves the crossings to the horizontal lines.
    for (int row = 0; row <= 8; row += 2)
        for (int col = first + 1; col <= first + 7; col += 2) {
            lines[line] = vLine(grid, QStringLiteral("gridLine_%1").arg(line + 1), 0);
            layout->addWidget(lines[line], row, col);
            ++line;
        }
    for (int row = 1; row <= 7; row += 2) {
        lines[line] = hLine(grid, QStringLiteral("gridLine_%1").arg(line + 1), 0);
        // Spans 9 columns: five wells and the four line columns between them, from first to first
        // + 8.
        layout->addWidget(lines[line], row, first, 1, 9);
        ++line;
    }
}

}  // namespace

QString panelHint(const char* context, const char* key, const char* title, const char* body) {
    // Qt returns the source text when it has no translation, so getting the key back means none
    // was found. A translation is returned whole and must therefore bring its own heading and
    // markup.
    const QString t = QCoreApplication::translate(context, key);
    if (t != QLatin1String(key))
        return t;
    // Both values go into one arg call, so a percent sign with a digit in the title is not taken
    // for a place marker. The title \"Color\" becomes a bold coloured heading, followed by a blank
    // line and the body. Both strings are read as Latin-1.
    return QStringLiteral("<b><font color=\"#18115A\">%1</font></b><br><br>%2")
        .arg(QLatin1String(title), QLatin1String(body));
}

// Stacks two parts: the slider rows beside the custom wells, and below a line the spectrum bar
// beside the large well. The order of the addWidget calls is the order on screen.
void Ui_ColorComponentClass::setupUi(QWidget* panel) {
    panel->setObjectName(QStringLiteral("ColorComponentClass"));
    panel->resize(270, 190);
    panel->setMinimumSize(200, 180);
    // Makes a right-click emit customContextMenuRequested, which ColorComponent connects to its
    // model menu.
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    vboxLayout = named(new QVBoxLayout(panel), QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(0);
    vboxLayout->setContentsMargins(6, 3, 6, 3);
    // Created without a parent; the panel's main layout takes it over at addLayout. Its widgets
    // therefore name their parent themselves.
    hboxLayout = named(new QHBoxLayout(), QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(0);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    sliderGroup = named(new QWidget(panel), QStringLiteral("sliderGroup"));
    vboxLayout1 = named(new QVBoxLayout(sliderGroup), QStringLiteral("vboxLayout1"));
    vboxLayout1->setSpacing(1);
    vboxLayout1->setContentsMargins(0, 0, 3, 2);
    // Four rows are built because CMYK needs four; ColorComponent::setMode hides the ones a model
    // does not use. Each row has its own container widget, so hiding that one widget removes
    // label, slider and box together.
    for (int k = 0; k < 4; ++k) {
        colorGroup[k] = named(new QWidget(sliderGroup), QStringLiteral("colorGroup_%1").arg(k + 1));
        // With the Maximum policy a row may shrink but not grow past its size hint, so spare
        // height does not spread the sliders apart.
        colorGroup[k]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        rowLayout[k] = named(new QHBoxLayout(colorGroup[k]), QStringLiteral("hboxLayout%1").arg(k + 1));
        rowLayout[k]->setSpacing(1);
        rowLayout[k]->setContentsMargins(0, 0, 0, 0);
        // The label stays empty here; setMode writes the channel letter. The minimum width of 10
        // keeps some room for it, so the sliders start at about the same place in every row.
        colorLabel[k] = named(new QLabel(colorGroup[k]), QStringLiteral("colorLabel_%1").arg(k + 1));
        colorLabel[k]->setMinimumSize(10, 0);
        colorLabel[k]->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        colorSlider[k] = named(new ColorSlider(colorGroup[k]), QStringLiteral("colorSlider_%1").arg(k + 1));
        colorSlider[k]->setOrientation(Qt::Horizontal);
        // The slider takes the width left over by label and box when the panel is widened.
        colorSlider[k]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        colorBox[k] = named(new QSpinBox(colorGroup[k]), QStringLiteral("colorBox_%1").arg(k + 1));
        // Without arrow buttons the box stays narrow; values are typed in or come from the slider
        // beside it.
        colorBox[k]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        rowLayout[k]->addWidget(colorLabel[k]);
        rowLayout[k]->addWidget(colorSlider[k]);
        rowLayout[k]->addWidget(colorBox[k]);
        vboxLayout1->addWidget(colorGroup[k]);
    }
    hboxLayout->addWidget(sliderGroup);
    frameLine_1 = vLine(panel, QStringLiteral("frameLine_1"), 16);
    hboxLayout->addWidget(frameLine_1);
    customGrid = named(new QFrame(panel), QStringLiteral("customGrid"));
    customGrid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout = named(new QGridLayout(customGrid), QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Starting at column 0 puts the wells in columns 0, 2, 4, 6 and 8. The lines at the sides are
    // frameLine_1 and frameLine_2, which stand outside this grid.
    customWellGrid(customGrid, gridLayout, customColor, gridLine, 0);
    hboxLayout->addWidget(customGrid);
    frameLine_2 = vLine(panel, QStringLiteral("frameLine_2"), 16);
    hboxLayout->addWidget(frameLine_2);
    // From here on the main layout owns hboxLayout.
    vboxLayout->addLayout(hboxLayout);
    frameLine_3 = hLine(panel, QStringLiteral("frameLine_3"), 16);
    vboxLayout->addWidget(frameLine_3);
    hboxLayout5 = named(new QHBoxLayout(), QStringLiteral("hboxLayout5"));
    hboxLayout5->setSpacing(3);
    hboxLayout5->setContentsMargins(3, 3, 0, 0);
    colorPalette = named(new ColorPalette(panel), QStringLiteral("colorPalette"));
    hboxLayout5->addWidget(colorPalette);
    currentColor = named(new ColorWidget(panel), QStringLiteral("currentColor"));
    currentColor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    currentColor->setMinimumSize(71, 64);
    hboxLayout5->addWidget(currentColor);
    vboxLayout->addLayout(hboxLayout5);
    // The expanding spacer takes up spare height, which keeps the rows above it together at the
    // top.
    vboxLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Has to come after the last widget is created, since it writes to sliderGroup, customGrid,
    // colorPalette and currentColor through their members.
    retranslateUi(panel);
    // Looks for slots of the form on_name_signal and matches them to child object names, so it
    // must run once all names are set.
    QMetaObject::connectSlotsByName(panel);
}

void Ui_ColorComponentClass::retranslateUi(QWidget* panel) {
    // The translation context of this panel's hints. Translations are stored under it, so a
    // changed string would bring back the English texts.
    const char* c = "ColorComponentClass";
    panel->setStatusTip(panelHint(c, "HINT_ColorComponent", "Color",
                                  "Change the color. You can move the sliders or enter numerical values into the fields. "
                                  "The available color models - Grayscale, RGB, CMYK and Lab. Right-click to choose the "
                                  "color model."));
    sliderGroup->setStatusTip(panelHint(c, "HINT_ColorComponent_Sliders", "Color Components",
                                        "Change the components of the selected color. You can move the sliders or enter "
                                        "numerical values into the fields. The available color models - Grayscale, RGB, "
                                        "CMYK and Lab. Right-click to choose the color model."));
    // The key also occurs in the swatches panel, but under another context, so each panel can have
    // its own translation.
    customGrid->setStatusTip(panelHint(c, "HINT_ComponentCustomGrid", "Custom Colors",
                                       "The empty squares are used to store frequently used colors. To add a color, "
                                       "left-click on a square and choose a color from the standard color selection "
                                       "dialog. To  remove a color, right-click on the square."));
    colorPalette->setStatusTip(panelHint(c, "HINT_ColorComponent_Palette", "Color Palette",
                                         "To choose a color  click with the cursor on the spectral bar."));
    currentColor->setStatusTip(panelHint(c, "HINT_ComponentCurrentColor", "Current Color",
                                         "Select a color from the standard dialog with a left-click on the large square, or "
                                         "select a color from the color palette or use the Eyedropper tool to choose a "
                                         "color from the image."));
}

// Places the palette and its scroll bar on the left, the custom wells above the current colour on
// the right, and a row of buttons under a line at the bottom.
void Ui_SwatchesComponentClass::setupUi(QWidget* panel) {
    panel->setObjectName(QStringLiteral("SwatchesComponentClass"));
    panel->resize(270, 230);
    panel->setMinimumSize(200, 170);
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    verticalLayout = named(new QVBoxLayout(panel), QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(1);
    verticalLayout->setContentsMargins(6, 3, 6, 2);
    horizontalLayout_2 = named(new QHBoxLayout(), QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(4);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    // Palette and scroll bar share a container with no spacing or margins, so they touch and grow
    // as one block while the column on the right keeps its width.
    widgetScrollArea = named(new QWidget(panel), QStringLiteral("widgetScrollArea"));
    widgetScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    horizontalLayout = named(new QHBoxLayout(widgetScrollArea), QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    colorPalette = named(new ColorPalette(widgetScrollArea), QStringLiteral("colorPalette"));
    colorPalette->setMinimumSize(100, 100);
    horizontalLayout->addWidget(colorPalette);
    paletteScrollBar = named(new QScrollBar(Qt::Vertical, widgetScrollArea), QStringLiteral("paletteScrollBar"));
    horizontalLayout->addWidget(paletteScrollBar);
    horizontalLayout_2->addWidget(widgetScrollArea);
    vboxLayout = named(new QVBoxLayout(), QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(3);
    vboxLayout->setContentsMargins(0, 0, 0, 0);
    customGrid = named(new QFrame(panel), QStringLiteral("customGrid"));
    customGrid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout = named(new QGridLayout(customGrid), QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Starting at column 1 leaves column 0 free for the left frame line. The wells take columns 1,
    // 3, 5, 7 and 9, and the horizontal lines span 1 to 9.
    customWellGrid(customGrid, gridLayout, customColor, gridLine, 1);
    frameLine_1 = vLine(customGrid, QStringLiteral("frameLine_1"), 0);
    // Spans rows 0 to 9: the nine rows of wells and lines, plus row 9, which holds the bottom
    // frame line.
    gridLayout->addWidget(frameLine_1, 0, 0, 10, 1);
    frameLine_2 = vLine(customGrid, QStringLiteral("frameLine_2"), 0);
    // Columns 10 and 11 hold nothing and the spacing is 0, so they take no width and this line
    // stands directly beside the last wells.
    gridLayout->addWidget(frameLine_2, 0, 12, 10, 1);
    frameLine_3 = hLine(customGrid, QStringLiteral("frameLine_3"), 0);
    // Row 9 comes just below the last well row, row 8, and the line covers the same nine columns
    // as the wells.
    gridLayout->addWidget(frameLine_3, 9, 1, 1, 9);
    // Keeps the grid at the right edge when the column is wider than the wells, for example
    // because of the current colour well below.
    vboxLayout->addWidget(customGrid, 0, Qt::AlignRight);
    currentColor = named(new ColorWidget(panel), QStringLiteral("currentColor"));
    currentColor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    currentColor->setMinimumSize(71, 64);
    vboxLayout->addWidget(currentColor);
    // Pushes the wells and the current colour to the top of their column when the palette is
    // taller.
    vboxLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_2->addLayout(vboxLayout);
    verticalLayout->addLayout(horizontalLayout_2);
    // Made with lineFrame and not hLine, so its height is not held at 1, and the flat shadow is
    // replaced by a sunken one.
    this->line = lineFrame(panel, QStringLiteral("line"), QFrame::HLine);
    this->line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(this->line);
    hboxLayout = named(new QHBoxLayout(), QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(4);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    btnAdd = named(new QToolButton(panel), QStringLiteral("btnAdd"));
    btnDel = named(new QToolButton(panel), QStringLiteral("btnDel"));
    btnLoad = named(new QToolButton(panel), QStringLiteral("btnLoad"));
    btnSave = named(new QToolButton(panel), QStringLiteral("btnSave"));
    btnReset = named(new QToolButton(panel), QStringLiteral("btnReset"));
    hboxLayout->addWidget(btnAdd);
    hboxLayout->addWidget(btnDel);
    // The expanding spacer separates the buttons: add and delete stay on the left, while load,
    // save and reset move to the right edge.
    hboxLayout->addItem(new QSpacerItem(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    hboxLayout->addWidget(btnLoad);
    hboxLayout->addWidget(btnSave);
    hboxLayout->addWidget(btnReset);
    verticalLayout->addLayout(hboxLayout);
    // The five buttons must exist by now, as their tool tips and hints are set in this call.
    retranslateUi(panel);
    QMetaObject::connectSlotsByName(panel);
}

void Ui_SwatchesComponentClass::retranslateUi(QWidget* panel) {
    const char* c = "SwatchesComponentClass";
    panel->setStatusTip(panelHint(c, "HINT_SwatchesComponent", "Swatches",
                                  "The palette contains a collection of frequently used colors. Select a color from the "
                                  "collection by left-clicking it, and it will be set as the main color. Right-click to "
                                  "access the palettes settings, which duplicate the functions of the buttons at the "
                                  "bottom of the palette."));
    // Shares its key with the colour panel's grid but is looked up under this panel's context, so
    // the two hints can differ in translation as they do in English.
    customGrid->setStatusTip(panelHint(c, "HINT_ComponentCustomGrid", "Custom Swatches",
                                       "Save your custom colors. Double-click on an empty square to choose a color from the "
                                       "color dialog. To remove a color right-click it."));
    currentColor->setStatusTip(panelHint(c, "HINT_ComponentCurrentColor", "Current Color",
                                         "Select a color from the standard dialog with a left-click on the large square, or "
                                         "select a color from the color palette or use the Eyedropper tool to choose a "
                                         "color from the image."));
    // Here the key is already the wording to show, so an untranslated result can be used directly.
    btnAdd->setToolTip(QCoreApplication::translate(c, "Add Swatch"));
    btnAdd->setStatusTip(panelHint(c, "HINT_SwatchesComponent_btnAddSwatch", "Add Swatch",
                                   "Add the current color to the collection of swatches."));
    btnDel->setToolTip(QCoreApplication::translate(c, "Delete Swatch"));
    btnDel->setStatusTip(panelHint(c, "HINT_SwatchesComponent_btnDeleteSwatch", "Delete Swatch",
                                   "Delete the color from the swatch collection. You can also drag it into the basket."));
    // For tool tips whose key differs from the English wording shown. As in panelHint, getting the
    // key back means there is no translation, and the given wording replaces it; unlike panelHint,
    // it adds no markup.
    auto english = [&](const char* key, const char* shown) {
        const QString t = QCoreApplication::translate(c, key);
        return t == QLatin1String(key) ? QString::fromLatin1(shown) : t;
    };
    // Without a translation the lookup returns \"Load from file\", which equals the key, so the
    // tip reads \"Load From File\". The key must keep its exact spelling, or existing translations
    // are no longer found.
    btnLoad->setToolTip(english("Load from file", "Load From File"));
    btnLoad->setStatusTip(panelHint(c, "HINT_SwatchesComponent_btnLoadFile", "Load From File",
                                    "The button loads a saved collection of swatches (files ending in .swatches)."));
    btnSave->setToolTip(english("Save into file", "Save Into File"));
    btnSave->setStatusTip(panelHint(c, "HINT_SwatchesComponent_btnSaveFile", "Save Into File",
                                    "The  button  opens a dialog where swatches can be saved to be used in the future."));
    // The wording here differs from the key by more than capitals: without a translation the tip
    // is the shorter \"Reset Defaults\".
    btnReset->setToolTip(english("Reset to default swatches", "Reset Defaults"));
    btnReset->setStatusTip(panelHint(c, "HINT_SwatchesComponent_btnResetDefaults", "Reset Defaults",
                                     "The button resets the collection of swatches to their original settings."));
}

}  // namespace Nemro::GUI
