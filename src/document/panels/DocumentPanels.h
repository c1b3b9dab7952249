// Binds the layers, channels and history panels of a window to a workspace, and unbinds them.
#pragma once

class QObject;

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::GUI {

class ChannelsComponent;
class HistoryComponent;
class LayersComponent;

// Each panel (null ones are skipped) is bound to `workspace` and follows the icon-size signal
// `SetComponentIconSize(int)` of `window` when it has one; the widgets between a panel and the
// rollup box holding it keep room for the panel. The layers panel runs in simple mode and the
// history panel offers no New Document command.
void InstallDocumentPanels(LayersComponent* layers, ChannelsComponent* channels, HistoryComponent* history,
                           Document::WorkSpace* workspace, QObject* window);
// Unbinds the panels (null pointers are skipped).
void DisconnectDocumentPanels(LayersComponent* layers, ChannelsComponent* channels, HistoryComponent* history);

}  // namespace Nemro::GUI
