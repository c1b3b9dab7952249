// What the style family needs of the application object: its settings store, its stored
// interface scale and its style-change signal. The application object (NemroApplication)
// implements it beside QApplication; it lives here, below the style family, so that the
// application object need not know the styles.
#pragma once

namespace Nemro {
class ISettings;
}

namespace Nemro::Style {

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

}  // namespace Nemro::Style
