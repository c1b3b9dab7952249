/*
 * Keeps a panel's content tied to both its workspace and its visibility: binding hooks up the
 * workspace signals, showing rebuilds the content and hiding empties it. What the content is stays
 * with the derived class, reached through the pure virtual hooks.
 */
#include "document/panels/DocumentPanel.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "document/workspace/WorkSpace.h"

namespace Nemro::GUI {

void DocumentPanel::ConnectToWS(Document::WorkSpace* workspace)
{
    if (workspace == m_workspace) return;
    if (m_workspace) {
        ReleaseWorkspace();
        // Drops the destroyed handler too. Otherwise the old workspace's end would clear the
        // pointer to the new one.
        disconnect(m_workspace, nullptr, this, nullptr);
        if (!workspace) {
            setEnabled(false);
            m_workspace = nullptr;
            return;
        }
    }
    m_workspace = workspace;
    if (!workspace) return;
    connect(workspace, &Document::WorkSpace::WorkSpaceBusyChanged, this, &DocumentPanel::OnWorkSpaceBusyChanged);
    connect(workspace, &Document::WorkSpace::WorkSpaceChanges, this, &DocumentPanel::OnWorkSpaceChanges);
    connect(workspace, &Document::WorkSpace::ThumbnailReady, this, &DocumentPanel::OnThumbnailReady);
    // The panel does not own the workspace, so this keeps later checks of m_workspace from seeing
    // a dead pointer.
    connect(workspace, &QObject::destroyed, this, [this] { m_workspace = nullptr; });
    if (isVisible()) Rebuild();
}

void DocumentPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_workspace) Rebuild();
}

void DocumentPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ClearHidden();
}

bool DocumentPanel::changeIconSize(int side, int& stored, QAbstractItemView* view)
{
    // With 32 stored, the sides 32, 0 and 1025 change nothing, while 1024 is still taken.
    if (side == stored || side <= 0 || side > 1024) return false;
    stored = side;
    if (view) view->setIconSize(QSize(side, side));
    Rebuild();
    return true;
}

void DocumentPanel::addSeparator(QVBoxLayout* column, const char* name)
{
    auto* line = new QFrame(this);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    column->addWidget(line);
}

QHBoxLayout* DocumentPanel::addButtonRow(QVBoxLayout* column, const char* rowName)
{
    addSeparator(column, "line");
    auto* row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(rowName));
    row->setSpacing(4);
    // A margin of -1 counts as unset, so the layout's default applies above and below.
    row->setContentsMargins(3, -1, 3, -1);
    column->addLayout(row);
    return row;
}

}  // namespace Nemro::GUI
