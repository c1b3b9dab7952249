// What the colour panel and the swatches panel do alike: their custom colour wells kept in step
// with the shared set, the separator lines in a skin colour, and the colour drags they start.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include "datastorage/pixels/ColorExchange.h"
#include "gui/ColorPalette.h"
#include "document/colorpanels/ManagerCustomSet.h"
#include "gui/ColorWidget.h"

class QFrame;
class QObject;
class QWidget;

namespace Nemro::GUI {


// The border of the panels' wells: colour (131, 130, 129), width 1, no spacing.
sBorderDef panelWellBorder(bool sunken, bool innerFrame);

// Custom well n (1-based): takes drops through `filter`, the sunken border, index n, and the
// shared set's custom colour n when it is filled.
void setupCustomWell(ColorWidget* well, int n, QObject* filter, const cManagerCustomSet* set);

// Sets up the panel's 25 custom wells (`setupCustomWell`) and connects each to the panel: its
// pick to setColor, its hover signals to emitHoverEnter/emitHoverLeave, its change to
// changedCustomByInner.
template <class Panel>
void wireCustomWells(Panel* panel, ColorWidget* const* wells, const cManagerCustomSet* set) {
    for (int n = 1; n <= 25; ++n) {
        ColorWidget* w = wells[n - 1];
        setupCustomWell(w, n, panel, set);
        QObject::connect(w, &ColorWidget::colorSelected, panel, &Panel::setColor);
        QObject::connect(w, &ColorWidget::colorHoverEnter, panel, &Panel::emitHoverEnter);
        QObject::connect(w, &ColorWidget::colorHoverLeave, panel, &Panel::emitHoverLeave);
        QObject::connect(w, &ColorWidget::changed, panel, &Panel::changedCustomByInner);
    }
}

// The application object's language change to the panel's Retranslate slot (when the program's
// application object exists).
void connectLanguageChange(QObject* panel);

// The panel colour's connections: both ways with the shared set (and its custom colours to
// changedCustomByOuter), both ways with the large well `current`, picks from the spectrum or
// swatch grid `palette`, the hover signals of both, and the application's language change to
// Retranslate.
template <class Panel>
void connectPanelColour(Panel* panel, cManagerCustomSet* set, ColorWidget* current, ColorPalette* palette) {
    QObject::connect(set, &cManagerCustomSet::colorChanged, panel, &Panel::setColor);
    QObject::connect(panel, &Panel::colorChanged, set, &cManagerCustomSet::setColor);
    QObject::connect(set, &cManagerCustomSet::customChanged, panel, &Panel::changedCustomByOuter);
    QObject::connect(panel, &Panel::colorChanged, current, &ColorWidget::setColor);
    QObject::connect(current, &ColorWidget::colorChanged, panel, &Panel::setColor);
    QObject::connect(current, &ColorWidget::colorHoverEnter, panel, &Panel::emitHoverEnter);
    QObject::connect(current, &ColorWidget::colorHoverLeave, panel, &Panel::emitHoverLeave);
    QObject::connect(palette, &ColorPalette::colorSelected, panel, &Panel::setColor);
    QObject::connect(palette, &ColorPalette::colorHoverEnter, panel, &Panel::emitHoverEnter);
    QObject::connect(palette, &ColorPalette::colorHoverLeave, panel, &Panel::emitHoverLeave);
    connectLanguageChange(panel);
}

// Gives every line the palette of the first one with its window text in `colour`.
void colourSeparators(QFrame* const* lines, int count, const QColor& colour);

// A custom well of the panel changed (filled or emptied): the shared set follows.
void customWellChanged(cManagerCustomSet* set, ColorWidget* well, int n, const Nemro::DataStorage::ColorExchange& panel);
// Custom colour n of the shared set changed: the well follows without announcing it.
void customColourChanged(const cManagerCustomSet* set, ColorWidget* well, int n,
                         const Nemro::DataStorage::ColorExchange& panel);

// A drag the panel prepares on a press and starts on the next move with the left button.
struct PreparedColorDrag {
    QString type;  // empty: nothing to drag
    QByteArray payload;
    QColor colour;

    void prepare(const char* mimeType, const QByteArray& bytes, const QColor& shown);
    // Starts the drag (move action) from `source` and clears the prepared type.
    void start(QWidget* source);
};

// The colour a value shows for the default display profile, black when it cannot be shown.
QColor shownColour(const Nemro::DataStorage::ColorExchange& colour);

}  // namespace Nemro::GUI
