// Puts the layers, channels and history panels into a window in place of placeholder widgets
// and binds them to a workspace; and unbinds them again.
#pragma once

class QObject;
class QWidget;

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::GUI {

// Each placeholder is replaced in its layout by the panel (the pointer then names the panel),
// the panel takes the placeholder's object name, is bound to `workspace` and follows the
// icon-size signal `SetComponentIconSize(int)` of `window` when it has one. The layers panel
// runs in simple mode and the history panel offers no New Document command.
void InstallDocumentPanels(QWidget*& layers, QWidget*& channels, QWidget*& history,
                           Document::WorkSpace* workspace, QObject* window);
// Unbinds the panels (null pointers and other widgets are skipped).
void DisconnectDocumentPanels(QWidget* layers, QWidget* channels, QWidget* history);

}  // namespace Nemro::GUI
