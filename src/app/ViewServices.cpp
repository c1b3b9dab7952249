#include "app/ViewServices.h"

#include "gpu/FastViewport.h"
#include "gpu/GLCommon.h"
#include "settings/AppVars.h"
#include "style/Palette.h"

namespace Nemro::App {

QColor viewSkinColor(int id, const QColor& fallback)
{
    if (id <= Style::Skin::None || id >= Style::Skin::ColorIdCount)
        return fallback;
    return Style::Skin::getColor(static_cast<Style::Skin::ColorId>(id), fallback);
}

void installViewServices()
{
    GPU::SetSkinColorProvider(&viewSkinColor);
    GPU::SetSupportAddress(AppVars::supportAddress());
}

} // namespace Nemro::App
