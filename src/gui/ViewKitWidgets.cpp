#include "gui/ViewKitWidgets.h"

#include <QToolButton>

#include "dataview/ImageWindow.h"
#include "dataview/KitWidgets.h"
#include "gui/ParamRows.h"
#include "gui/StyleSeam.h"
#include "gui/StyledButtons.h"

namespace Nemro::GUI {

void InstallViewKitWidgets()
{
    DataView::KitWidgetMakers makers;
    makers.slider = [](Qt::Orientation orientation, QWidget* parent) -> QSlider* {
        return new NemroSlider(orientation, parent);
    };
    makers.tabButton = [](QWidget* parent) -> QPushButton* { return new NemroStyledPushBTab(parent); };
    makers.ignoreScaling = [](QObject* object) { setIgnoreScaling(object, true, true); };
    makers.zoomButton = [](QToolButton* button, bool zoomIn) {
        if (DataView::UsingNemroStyle()) {
            setStyleIcon(button, zoomIn ? "skin/palette-button-plus" : "skin/palette-button-minus", "None");
        } else {
            button->setIcon(iconByPrefix(QString::fromLatin1(zoomIn ? "plus" : "minus")));
            // One style object serves every such button for the life of the program.
            static NemroToolButtonStyle* style = new NemroToolButtonStyle();
            button->setStyle(style);
            button->setFixedSize(16, 16);
        }
        // Where the images exist the icon replaces the text; otherwise the text stays readable.
        if (!button->icon().isNull()) button->setText(QString());
    };
    DataView::SetKitWidgetMakers(makers);
}

}  // namespace Nemro::GUI
