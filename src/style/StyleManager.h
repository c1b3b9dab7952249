// Lists, creates and applies the styles of the family, and makes widgets, layouts and the
// application font follow the interface scale.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

class QApplication;
class QComboBox;
class QLayout;
class QObject;
class QStyle;
class QSvgRenderer;
class QWidget;

namespace Nemro::Style {

enum eRasterizerFilter { RasterizerDefault = 0 };

class StyleManager {
public:
    StyleManager() = delete;

    static QStringList styleNames();
    // A new style of that name; never null (unknown names give the main style).
    static QStyle* createStyle(const QString& name);
    // Applies the style at the scale stored under "UIScale" (the native scale by default).
    static void applyStyle(QStyle* style);
    // Applies the style at `scale`; 0 means the native scale.
    static void applyStyle(QStyle* style, double scale);
    // A style file name made absolute with the application style's "ResourcePath".
    static QString realName(const QString& name);
    // Whether `name` is absolute in the sense of realName.
    static bool isAbsoluteName(const QString& name);

    static double StyleScale();
    static double NativeScale();
    // The scale stored under "UIScale" (0: automatic). The settings file is the user's to edit:
    // a value that is not a number or lies outside 0.5 to 4 reads as automatic, so that a damaged
    // entry cannot draw the window at a size nobody can use.
    static double StoredScale();
    static void applyScale(double scale);
    static void RescaleWidget(QWidget* widget, double scale, bool recursive);
    static void RescaleWidget(QWidget* widget, bool recursive);
    static void RescaleLayout(QLayout* layout, double scale);
    static void SetIgnoreScaling(QObject* object, bool ignore, bool recursive);
    static void RescaleApplicationFont(QApplication* application);
    static bool LoadPixmap(QPixmap& pixmap, const QString& path, eRasterizerFilter filter);

    static void SetFakeDisabled(QWidget* widget, int state);
    static bool GetFakeDisabledState(const QWidget* widget, bool state);

    // Test hook: the logical DPI used by NativeScale (<= 0 asks the desktop again).
    static void resetNativeScaleForTesting(double dpi);
};

// Loads a raster image at `scale` (height times scale, truncated; unchanged at 1.0).
QPixmap loadScaledPixmap(const QString& path, double scale);
// Renders a loaded SVG document at its default size times `scale`, truncated.
QPixmap renderSvgPixmap(QSvgRenderer& renderer, double scale);

// The bytes of a style file: a "$/" name is read from the zip styles' archives, anything
// else through QFile. False when the file cannot be read.
bool readStyleFile(const QString& path, QByteArray& data, QString* error = nullptr);
bool styleFileExists(const QString& path);

void ForceUpdateWidget(QWidget* widget);
void ForceInvalidateLayout(QLayout* layout);
void FillUIScaleCombo(QComboBox* combo);
void FillThemeCombo(QComboBox* combo);

}  // namespace Nemro::Style
