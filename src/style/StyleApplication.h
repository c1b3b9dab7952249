// What the style family needs of the application object: its settings store, its stored
// interface scale and its style-change signal.
#pragma once

#include <QString>
#include <QVariant>

namespace Nemro {
class ISettings;
}

namespace Nemro::Style {

// The application object implements this interface next to QApplication; the style family
// finds it through the toolkit's application instance (`styleApplication()`).
class IStyleApplication {
public:
    virtual ~IStyleApplication() = default;
    // The application's settings store (keys "Style", "UIScale", "ResourcePath"); may be null.
    virtual ISettings* styleSettings() = 0;
    // The stored interface scale, 1.0 when the object is created.
    virtual double styleScale() const = 0;
    // Stores the scale and announces it (styleScaleChanged) when it differs from the stored one.
    virtual void setStyleScale(double scale) = 0;
    // Announces that the application style changed (styleChanged).
    virtual void emitStyleChanged() = 0;

protected:
    IStyleApplication() = default;
};

// The application instance as an IStyleApplication, or null when there is none or it does
// not implement the interface.
IStyleApplication* styleApplication();

// Reads `key` of the application's settings store, `defaultValue` without a store or key.
QVariant readAppSetting(const QString& key, const QVariant& defaultValue = QVariant());

}  // namespace Nemro::Style
