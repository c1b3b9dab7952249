// The few services of the program's style that the widget kit asks for, gathered in one place:
// skin colours with their defaults, the style flag, state icons by prefix, the shape property,
// exemption from interface rescaling and a forced update. They forward to the style library and
// keep working under a foreign application style, where the defaults given here apply.
#pragma once

#include <QColor>
#include <QIcon>
#include <QRgb>
#include <QString>

class QAbstractButton;
class QObject;
class QWidget;

namespace Nemro::GUI {

// Skin colour ids the widget kit asks for; each value is the style's id of the same name.
enum class SkinColor : int {
    ColorPalette1 = 15,
    ColorPalette2 = 16,
    ColorPaletteDelimiter = 17,
    ColorPaletteInnerFrame = 18,
    ColorPaletteGradient0 = 19,
    ColorPaletteGradient1 = 20,
    ColorPaletteGradient2 = 21,
    ColorButton1 = 26,
    TabLineHighlight = 43,
    RollupHeaderColor = 53,
};

// Whether the application's current style is one of the program's own (the skinned family or
// the earlier style).
bool usingNemroStyle();
// The skin colour of the running style, or `fallback` under a foreign style or for an id the
// style's palette lacks.
QColor skinColor(SkinColor id, const QColor& fallback);
// The style's state-aware icon for an image prefix; empty under a style without the skinned
// family's images.
QIcon styleIconByPrefix(const QString& prefix);
// Sets the dynamic property "nemroShape" by which the style draws a widget.
void setNemroShape(QWidget* widget, const char* shape);
// A button's state icon for the prefix and its shape in one call.
void setStyleIcon(QAbstractButton* button, const char* prefix, const char* shape);
// Marks an object (and with `children` its child widgets and layouts) so that interface
// rescaling skips it.
void setIgnoreScaling(QObject* object, bool ignore, bool children);
// Mode 1 keeps a disabled widget's normal look ("FakeDisabled" property, disabled colours equal
// to the active ones); mode -1 undoes it; other modes do nothing.
void setFakeDisabledSeam(QWidget* widget, int mode);
// Invalidates the layouts of a widget and of its child widgets so that their geometry follows.
void forceUpdateWidget(QWidget* widget);

// Converts opaque 32-bit RGB pixels (taken in the default RGB profile) in place for the display
// profile of the screen that shows `widget`; nothing changes when both profiles are the same.
// Alpha of the results is 255. Answers whether a conversion took place.
bool convertForDisplay(QRgb* pixels, int count, const QWidget* widget);
// One colour as it must appear on the widget's screen: opaque.
QColor displayColor(const QColor& colour, const QWidget* widget);
// The grey a disabled colour widget shows: (5 blue + 16 green + 11 red) / 32, alpha kept.
QColor disabledGrey(const QColor& colour);

}  // namespace Nemro::GUI
