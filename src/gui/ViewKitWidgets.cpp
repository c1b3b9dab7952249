#include "gui/ViewKitWidgets.h"

#include "dataview/KitWidgets.h"
#include "gui/ParamRows.h"
#include "gui/StyledButtons.h"

namespace Nemro::GUI {

void InstallViewKitWidgets()
{
    DataView::KitWidgetMakers makers;
    makers.slider = [](Qt::Orientation orientation, QWidget* parent) -> QSlider* {
        return new NemroSlider(orientation, parent);
    };
    makers.tabButton = [](QWidget* parent) -> QPushButton* { return new NemroStyledPushBTab(parent); };
    DataView::SetKitWidgetMakers(makers);
}

}  // namespace Nemro::GUI
