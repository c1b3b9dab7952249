#pragma once

// What the editor's start-up hands the image view, which lies below the style family and the
// settings' identity values: the skin colour lookup, the interface scale that the image window's
// rulers follow and the support address of its capability message.

#include <QColor>

namespace Nemro::App {

// The skin colour `id` of the application style (Nemro::Style::Skin::getColor), or `fallback`
// for an id outside the skin's colour ids, or when the style has no such colour.
QColor viewSkinColor(int id, const QColor& fallback);

// The interface scale of the style in force (Nemro::Style::StyleManager::StyleScale), or the
// screen's native scale when that is 0.
double viewStyleScale();

// Installs viewSkinColor as the view's skin colour provider, viewStyleScale as the image
// window's style scale provider and the identity's support address
// (Nemro::AppVars::supportAddress) as the view's support address. Once per process is enough:
// the providers ask the style in force at each call.
void installViewServices();

} // namespace Nemro::App
