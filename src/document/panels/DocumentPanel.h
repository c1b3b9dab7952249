// What the document panels share: binding to a workspace (its busy, change and thumbnail
// signals, forgetting it when it is destroyed), rebuilding when shown, emptying when hidden,
// and the icon-size change of their views.
#pragma once

#include <QWidget>

class QAbstractItemView;
class QHBoxLayout;
class QVBoxLayout;

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::GUI {

class DocumentPanel : public QWidget {
    Q_OBJECT
public:
    explicit DocumentPanel(QWidget* parent = nullptr) : QWidget(parent) {}

    Document::WorkSpace* Workspace() const { return m_workspace; }

public Q_SLOTS:
    // Binds the panel to a workspace; with none it lets go of the old one and disables itself.
    // The panel fills its view when it is visible, else when it is shown next.
    void ConnectToWS(Nemro::Document::WorkSpace* workspace);

protected Q_SLOTS:
    virtual void OnWorkSpaceBusyChanged() = 0;
    virtual void OnWorkSpaceChanges(int changes) = 0;
    virtual void OnThumbnailReady(int kind, int id) = 0;

protected:
    // Forgets what the panel shows of the workspace it leaves (still bound while this runs).
    virtual void ReleaseWorkspace() = 0;
    // Empties the view and fills it again from the bound workspace.
    virtual void Rebuild() = 0;
    // Empties the view of a hidden panel.
    virtual void ClearHidden() = 0;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The shared body of a panel's SetIconSize: a new side (1 to 1024) is stored, given to the
    // view as a square and the panel rebuilt; false when nothing changed.
    bool changeIconSize(int side, int& stored, QAbstractItemView* view);

    // Adds to the panel's `column` a plain horizontal line named `name`.
    void addSeparator(QVBoxLayout* column, const char* name);
    // Adds to the panel's `column` the separator line ("line") and under it the row of the
    // panel's buttons (named `rowName`), which is returned for the panel to fill.
    QHBoxLayout* addButtonRow(QVBoxLayout* column, const char* rowName);

    Document::WorkSpace* m_workspace = nullptr;
};

}  // namespace Nemro::GUI
