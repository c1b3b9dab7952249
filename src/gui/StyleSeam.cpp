/*
 * The widget kit's calls are passed on to the style library here, with a check of the running
 * application style where the result depends on it. Icon calls need a style of the skinned family
 * and otherwise give an empty icon, while shape, scaling and update calls go through under any
 * style. The second job is colour: convertForDisplay runs pixels through a transform to the
 * screen's profile, and displayColor is its one-pixel case. Nothing is stored between calls, so a
 * change of style or screen takes effect at the next call.
 */
#include "gui/StyleSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ProcessingCMM.h"
#include "cmm/Processing.h"
#include "datastorage/pixels/PixelFormat.h"
#include "style/NemroOldStyle.h"
#include "style/NemroStyle.h"
#include "style/Palette.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

namespace Nemro::GUI {

namespace {

using Nemro::Style::Skin;

// The seam's ids are the style's: a renumbered palette must not shift the kit's colours.
static_assert(int(SkinColor::ColorPalette1) == Skin::ColorPalette1);
static_assert(int(SkinColor::ColorPalette2) == Skin::ColorPalette2);
static_assert(int(SkinColor::ColorPaletteDelimiter) == Skin::ColorPaletteDelimiter);
static_assert(int(SkinColor::ColorPaletteInnerFrame) == Skin::ColorPaletteInnerFrame);
static_assert(int(SkinColor::ColorPaletteGradient0) == Skin::ColorPaletteGradient0);
static_assert(int(SkinColor::ColorPaletteGradient1) == Skin::ColorPaletteGradient1);
static_assert(int(SkinColor::ColorPaletteGradient2) == Skin::ColorPaletteGradient2);
static_assert(int(SkinColor::ColorButton1) == Skin::ColorButton1);
static_assert(int(SkinColor::TabLineHighlight) == Skin::TabLineHighlight);
static_assert(int(SkinColor::RollupHeaderColor) == Skin::RollupHeaderColor);

// The styles with skin colours, a resource folder of images and an interface scale.
bool nemroFamilyStyle() { return qobject_cast<const Nemro::Style::NemroStyle*>(QApplication::style()) != nullptr; }

}  // namespace

// The earlier style counts here but not in nemroFamilyStyle, so true does not promise that
// styleIconByPrefix finds images.
bool usingNemroStyle() {
    return nemroFamilyStyle() || dynamic_cast<const Nemro::Style::NemroOldStyle*>(QApplication::style()) != nullptr;
}

// The cast through int holds only because the assertions above tie both enums value by value; a
// new SkinColor entry needs an assertion too.
QColor skinColor(SkinColor id, const QColor& fallback) { return Skin::getColor(Skin::ColorId(int(id)), fallback); }

QIcon styleIconByPrefix(const QString& prefix) {
    // Other styles have no resource folder to take the images from.
    if (!nemroFamilyStyle())
        return QIcon();
    return Nemro::Style::iconByPrefix(prefix);
}

void setNemroShape(QWidget* widget, const char* shape) { Nemro::Style::setNemroShape(widget, shape); }

void setStyleIcon(QAbstractButton* button, const char* prefix, const char* shape) {
    if (!button)
        return;
    if (!nemroFamilyStyle()) {
        // A button that already has an icon loses it, matching the empty icon of
        // styleIconByPrefix; the shape is still recorded.
        button->setIcon(QIcon());
        setNemroShape(button, shape);
        return;
    }
    Nemro::Style::setStyleIcon(button, prefix, shape);
}

void setIgnoreScaling(QObject* object, bool ignore, bool children) {
    Nemro::Style::StyleManager::SetIgnoreScaling(object, ignore, children);
}

void setFakeDisabledSeam(QWidget* widget, int mode) { Nemro::Style::StyleManager::SetFakeDisabled(widget, mode); }

void forceUpdateWidget(QWidget* widget) { Nemro::Style::ForceUpdateWidget(widget); }

bool convertForDisplay(QRgb* pixels, int count, const QWidget* widget) {
    if (!pixels || count <= 0)
        return false;
    using namespace Nemro::DataStorage;
    CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
    if (!registry)
        return false;
    const ProfilePtr display = registry->Get(registry->ProfileName(widget ? widget->screen() : nullptr));
    const PixelFormat argb = PixelFormat::qrgbaFormat();
    const auto intent = CMM::icRenderingIntent(unsigned(-1));
    const SmartPtr<CMM::cProcessing> processing =
        CMM::GetProcessingCMM(argb, ProfilePtr(), argb, display, intent, intent, QFlags<CMM::eXForm_Flags>(0x40));
    // Callers may pass any alpha, so it is forced first: 0x00336699 enters the transform as
    // 0xFF336699. The loop after Process repeats this, so the result does not depend on what the
    // transform writes there. Without a transform the answer is false, yet the alpha has been set.
    for (int i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
    if (processing)
        processing->Process(pixels, pixels, count);
    for (int i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
    return bool(processing);
}

QColor displayColor(const QColor& colour, const QWidget* widget) {
    QRgb px = colour.rgb() | 0xFF000000u;
    // The answer can be ignored: on failure px still holds the unconverted colour, already opaque.
    convertForDisplay(&px, 1, widget);
    return QColor(px);
}

QColor disabledGrey(const QColor& c) {
    // The weights add up to 32, so the shift by 5 keeps g within 0..255: white stays 255, and pure
    // red gives 11 * 255 = 2805, shifted to 87.
    const int g = (5 * c.blue() + 16 * c.green() + 11 * c.red()) >> 5;
    return QColor(g, g, g, c.alpha());
}

}  // namespace Nemro::GUI
