#include "document/panels/DocumentPanels.h"

#include <QLayout>
#include <algorithm>
#include <QToolButton>

#include "document/panels/ChannelsComponent.h"
#include "document/panels/HistoryComponent.h"
#include "document/panels/LayersComponent.h"

namespace Nemro::GUI {

namespace {

template <typename Panel>
void replace(QWidget*& placeholder, Panel* panel)
{
    if (!placeholder) {
        delete panel;
        return;
    }
    QWidget* parent = placeholder->parentWidget();
    panel->setParent(parent);
    const QString name = placeholder->objectName();
    if (parent && parent->layout()) delete parent->layout()->replaceWidget(placeholder, panel);
    panel->setObjectName(name);
    delete placeholder;
    placeholder = panel;
    // The window's boxes size themselves by their content's minimum height: every widget between
    // the panel and the box it sits in keeps room for the panel.
    for (QWidget* a = parent; a && a->parentWidget(); a = a->parentWidget()) {
        if (a->parentWidget()->inherits("Nemro::GUI::RollupBox")) break;
        if (a->layout()) a->layout()->invalidate();
        const int need = a->minimumSizeHint().height();
        if (a->minimumHeight() < need) a->setMinimumHeight(need);
    }
}

}  // namespace

void InstallDocumentPanels(QWidget*& layers, QWidget*& channels, QWidget*& history, Document::WorkSpace* workspace,
                           QObject* window)
{
    auto* layersPanel = new LayersComponent();
    auto* channelsPanel = new ChannelsComponent();
    auto* historyPanel = new HistoryComponent();
    // Room for a few rows under the panels' own controls.
    layersPanel->setMinimumHeight(175);
    channelsPanel->setMinimumHeight(140);
    replace(layers, layersPanel);
    replace(channels, channelsPanel);
    // Room for the thumbnail, a few history rows and the buttons.
    historyPanel->setMinimumHeight(160);
    replace(history, historyPanel);
    const bool iconSignal = window && window->metaObject()->indexOfSignal("SetComponentIconSize(int)") >= 0;
    if (layers == layersPanel) {
        layersPanel->SetSimpleMode(true);
        layersPanel->ConnectToWS(workspace);
        if (iconSignal) QObject::connect(window, SIGNAL(SetComponentIconSize(int)), layersPanel, SLOT(SetIconSize(int)));
    }
    if (channels == channelsPanel) {
        channelsPanel->ConnectToWS(workspace);
        if (iconSignal)
            QObject::connect(window, SIGNAL(SetComponentIconSize(int)), channelsPanel, SLOT(SetIconSize(int)));
    }
    if (history == historyPanel) {
        historyPanel->GetUiButton(HistoryComponent::NewDocument)->hide();
        historyPanel->ConnectToWS(workspace);
    }
}

void DisconnectDocumentPanels(QWidget* layers, QWidget* channels, QWidget* history)
{
    if (auto* p = qobject_cast<LayersComponent*>(layers)) p->ConnectToWS(nullptr);
    if (auto* p = qobject_cast<ChannelsComponent*>(channels)) p->ConnectToWS(nullptr);
    if (auto* p = qobject_cast<HistoryComponent*>(history)) p->ConnectToWS(nullptr);
}

}  // namespace Nemro::GUI
