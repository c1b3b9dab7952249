/*
 * Adapts the application style and the identity values to plain function pointers and a string
 * that the GPU and data view layers accept, so those layers call back here.
 */
#include "app/ViewServices.h"

#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/ColorPalette.h"
#include "gpu/GLCommon.h"
#include "settings/AppVars.h"
#include "style/Palette.h"

namespace Nemro::App {

QColor viewSkinColor(int id, const QColor& fallback)
{
    // Both limits are excluded, so the cast only ever sees ids strictly between None and
    // ColorIdCount.
    if (id <= Style::Skin::None || id >= Style::Skin::ColorIdCount)
        return fallback;
    return Style::Skin::getColor(static_cast<Style::Skin::ColorId>(id), fallback);
}

double viewStyleScale()
{
    return GUI::interfaceScale();
}

void installViewServices()
{
    GPU::SetSkinColorProvider(&viewSkinColor);
    DataView::SetStyleScaleProvider(&viewStyleScale);
    GPU::SetSupportAddress(AppVars::supportAddress());
}

} // namespace Nemro::App
