#include "document/panels/DocumentPanels.h"

#include <QLayout>
#include <QToolButton>

#include "document/panels/ChannelsComponent.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/LayersComponent.h"

namespace Nemro::GUI {

namespace {

// The window's boxes size themselves by their content's minimum height: every widget between
// the panel and the box it sits in keeps room for the panel.
void keepRoom(QWidget* panel, int minimumHeight)
{
    panel->setMinimumHeight(minimumHeight);
    for (QWidget* a = panel->parentWidget(); a && a->parentWidget(); a = a->parentWidget()) {
        if (a->parentWidget()->inherits("Nemro::GUI::RollupBox")) break;
        if (a->layout()) a->layout()->invalidate();
        const int need = a->minimumSizeHint().height();
        if (a->minimumHeight() < need) a->setMinimumHeight(need);
    }
}

}  // namespace

void InstallDocumentPanels(LayersComponent* layers, ChannelsComponent* channels, HistoryComponent* history,
                           Document::WorkSpace* workspace, QObject* window)
{
    const bool iconSignal = window && window->metaObject()->indexOfSignal("SetComponentIconSize(int)") >= 0;
    // Room for a few rows under the panels' own controls.
    if (layers) {
        keepRoom(layers, 175);
        layers->SetSimpleMode(true);
        layers->ConnectToWS(workspace);
        if (iconSignal) QObject::connect(window, SIGNAL(SetComponentIconSize(int)), layers, SLOT(SetIconSize(int)));
    }
    if (channels) {
        keepRoom(channels, 140);
        channels->ConnectToWS(workspace);
        if (iconSignal) QObject::connect(window, SIGNAL(SetComponentIconSize(int)), channels, SLOT(SetIconSize(int)));
    }
    if (history) {
        // Room for the thumbnail, a few history rows and the buttons.
        keepRoom(history, 160);
        history->GetUiButton(HistoryComponent::NewDocument)->hide();
        history->ConnectToWS(workspace);
    }
}

void DisconnectDocumentPanels(LayersComponent* layers, ChannelsComponent* channels, HistoryComponent* history)
{
    if (layers) layers->ConnectToWS(nullptr);
    if (channels) channels->ConnectToWS(nullptr);
    if (history) history->ConnectToWS(nullptr);
}

}  // namespace Nemro::GUI
