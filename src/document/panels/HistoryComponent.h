// The history panel: the undo history of the workspace as a tree (steps, the opened state,
// checkpoints, isolation groups with their steps, folded runs of equal steps), a thumbnail and
// information text of the current document, and the history buttons. Clicking a row moves the
// workspace to that state.
#pragma once

#include "document/panels/DocumentPanel.h"
#include "document/workspace/DocumentData.h"

#include <QIcon>
#include <QItemDelegate>
#include <QTextLayout>
#include <QTextOption>
#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <vector>

class QAction;
class QLabel;
class QToolButton;

namespace Nemro::Document {
class UndoRedo;
class WorkSpace;
}

namespace Nemro::GUI {

class HistoryDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit HistoryDelegate(QWidget* parent);

    unsigned activeFlatIndex = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The rename editor covers the row's text (as wide as the text now is), not its icon.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    // Whether a row is painted as a redo step (an ordinary step after the active flat index).
    bool IsBeyondActive(const QModelIndex& index) const;

Q_SIGNALS:
    void EndEditor(QTreeWidgetItem* item);

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;

private:
    mutable bool m_beyondActive = false;
    mutable QVariant m_rowExtra;
    mutable QTextOption m_textOption;
    mutable QTextLayout m_textLayout;
};

class HistoryTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit HistoryTree(QWidget* parent = nullptr);

    void SetActiveFlatIndex(unsigned index) { m_delegate->activeFlatIndex = index; }
    HistoryDelegate* Delegate() const { return m_delegate; }
    // Drops a current-row report that waits for the end of a mouse press (the rows are rebuilt).
    void DropDeferredReport() { m_deferred = QPersistentModelIndex(); }
    QTreeWidgetItem* getItem(const QModelIndex& index) const { return itemFromIndex(index); }
    QModelIndex indexOf(QTreeWidgetItem* item) const { return indexFromItem(item); }

Q_SIGNALS:
    void CurrentItemChanged(QTreeWidgetItem* item);
    void EndEditor(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnTreeHistory_currentItemChanged();

private:
    HistoryDelegate* m_delegate = nullptr;
    int m_pressDepth = 0;
    // The row to report after the press, held so that a rebuild of the rows invalidates it.
    QPersistentModelIndex m_deferred;
};

class HistoryComponent : public DocumentPanel {
    Q_OBJECT
public:
    enum eUiButton : int32_t { FlipState = 0, NewDocument, CreateSnapshot, EndGroup, Delete, Collapse };

    // One row record.
    struct UndoState {
        int kind = 0;
        int group = 0;
        int subGroup = 0;
        int index = -2;
        const Document::DocumentData* document = nullptr;
        QString icon;
        QString text;
        bool matched = true;
        std::vector<UndoState> children;
    };

    explicit HistoryComponent(QWidget* parent = nullptr);
    ~HistoryComponent() override;

    QToolButton* GetUiButton(int button) const;
    HistoryTree* Tree() const { return m_tree; }
    QLabel* InfoLabel() const { return m_info; }

    // The rows of a group (runs of three or more equal steps folded at the top level).
    static void UndoRedo2State(const Document::UndoRedo* group, UndoState* state);
    static QString RowDisplayText(const UndoState& state);
    UndoState* Item2State(QTreeWidgetItem* item, int column = 0) const;
    // Appends the size, colour space, profile and creation date lines of a document.
    static void GetMoreTextInfo(QString& text, const Document::DocumentData* document);
    // The enabling rule of the buttons and menu entries for a row: New Document, Create
    // Snapshot, Delete, Collapse.
    std::array<bool, 4> EnablesFor(const UndoState* row) const;

public Q_SLOTS:
    void ActionUndo();
    void ActionRedo();
    void ActionFlipState();

Q_SIGNALS:
    void CreateNewDocument(Nemro::Document::DocumentData::ptr_t document);

private Q_SLOTS:
    void Retranslate();
    void ChangeStyle();
    // A new interface scale: the thumbnail is shown afresh.
    void Rescale();
    void OnWorkSpaceBusyChanged() override;
    void OnWorkSpaceChanges(int changes) override;
    void OnThumbnailReady(int kind, int id) override;
    void on_treeHistory_CurrentItemChanged(QTreeWidgetItem* item);
    void on_treeHistory_EndEditor(QTreeWidgetItem* item);
    void on_treeHistory_customContextMenuRequested(const QPoint& pos);
    void on_bnFlipState_clicked();
    void on_bnEndGroup_clicked();
    void on_bnNewDocument_clicked();
    void on_bnCreateSnapshot_clicked();
    void on_bnDelete_clicked();
    void on_bnCollapse_clicked();
    void CollapseOthers();

private:
    void buildForm();
    void ReleaseWorkspace() override;
    void Rebuild() override;
    void ClearHidden() override;
    void FillTree();
    void FillInfo();
    void MakeThumbnail();
    void IsolationGroupChanged();
    void ConstructTree(const UndoState* state, QTreeWidgetItem* parent);
    QTreeWidgetItem* CreateTreeItem(const UndoState* state, QTreeWidgetItem* parent, int position);
    void UpdateTree(const UndoState* state, QTreeWidgetItem* parent);
    void FillFlatIndex(QTreeWidgetItem* item, int& counter);
    QTreeWidgetItem* FindActiveTreeItem(const Document::UndoRedo* group, QTreeWidgetItem* parent) const;
    void UpdateActiveFlatIndex(QTreeWidgetItem* item);
    void RetranslateTree(QTreeWidgetItem* item);
    void ChangeStyleTree(QTreeWidgetItem* item);
    void RetranslateActions();
    template <typename F>
    void withBusyCursor(F&& f);
    bool hasDocument() const;

    QLabel* m_thumbnail = nullptr;
    QLabel* m_info = nullptr;
    HistoryTree* m_tree = nullptr;
    std::array<QToolButton*, 6> m_buttons{};
    QString m_thumbnailKey = QStringLiteral("-");
    // The state list is held by pointer so that a refill can keep the old records alive while
    // items still point into them.
    std::unique_ptr<UndoState> m_states;
    int m_selfMoveGroup = -1;
    int m_selfMoveIndex = -4;
    QIcon m_undoIcon, m_redoIcon;
    int m_updating = 0;
    std::array<QAction*, 4> m_actions{};
    // The clicked row whose top-level branch stays open; a persistent index, so that a rebuild of
    // the rows before the queued collapse runs leaves it invalid rather than dangling.
    QPersistentModelIndex m_collapseTarget;
};

}  // namespace Nemro::GUI
