// The forms of the colour panel and the swatches panel: their widgets under the object names
// the panels and the style look for, laid out in code.
#pragma once

#include <QString>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollBar;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace Nemro::GUI {

class ColorPalette;
class ColorSlider;
class ColorWidget;

// A status tip: the translation of `key` in `context`; without one, the English text (the title
// in bold, two line breaks, the body).
QString panelHint(const char* context, const char* key, const char* title, const char* body);

class Ui_ColorComponentClass {
public:
    QVBoxLayout* vboxLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QWidget* sliderGroup = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QWidget* colorGroup[4] = {};
    QHBoxLayout* rowLayout[4] = {};
    QLabel* colorLabel[4] = {};
    ColorSlider* colorSlider[4] = {};
    QSpinBox* colorBox[4] = {};
    QFrame* frameLine_1 = nullptr;
    QFrame* customGrid = nullptr;
    QGridLayout* gridLayout = nullptr;
    ColorWidget* customColor[25] = {};
    QFrame* gridLine[24] = {};
    QFrame* frameLine_2 = nullptr;
    QFrame* frameLine_3 = nullptr;
    QHBoxLayout* hboxLayout5 = nullptr;
    ColorPalette* colorPalette = nullptr;
    ColorWidget* currentColor = nullptr;

    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);
};

class Ui_SwatchesComponentClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QWidget* widgetScrollArea = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    ColorPalette* colorPalette = nullptr;
    QScrollBar* paletteScrollBar = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QFrame* customGrid = nullptr;
    QGridLayout* gridLayout = nullptr;
    ColorWidget* customColor[25] = {};
    QFrame* gridLine[24] = {};
    QFrame* frameLine_1 = nullptr;
    QFrame* frameLine_2 = nullptr;
    QFrame* frameLine_3 = nullptr;
    ColorWidget* currentColor = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnDel = nullptr;
    QToolButton* btnLoad = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnReset = nullptr;

    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);
};

}  // namespace Nemro::GUI
