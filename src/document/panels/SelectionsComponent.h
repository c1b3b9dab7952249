// The saved-selections panel: the selections stored in the document, one row each with its
// thumbnail, name and lock, the row of the active selection selected. Selecting a row makes its
// selection active; a row is renamed in place, locked with its lock part, and the active
// selection is deleted with the button or by dropping its row on it.
#pragma once

#include "document/panels/DocumentPanel.h"
#include "document/panels/RowsView.h"

#include <QIcon>
#include <QItemDelegate>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QSharedPointer>
#include <QWidget>
#include <array>

class QToolButton;

namespace Nemro::Document {
class WorkSpace;
}

namespace Nemro::GUI {

class SelectionsComponent;

class SelectionsDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit SelectionsDelegate(QWidget* parent);
    void SetSelectionsComponent(const SelectionsComponent* panel) { m_panel = panel; }
    // Hint 1 the size-hint layout, 0 reuses a valid layout, 2 always recomputes.
    void doLayout(const QModelIndex& index, const QStyleOptionViewItem& option, int hint) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void ReleaseOutBoundsMouse(QAbstractItemView* view, Qt::MouseButton button);

Q_SIGNALS:
    void EndEditor(QListWidgetItem* item);
    void SubItemClicked(QListWidgetItem* item, int subItem, Qt::MouseButton button, bool doubleClick);

private:
    const SelectionsComponent* m_panel = nullptr;
    QPersistentModelIndex m_pressRow;
    int m_pressPart = 3;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    bool m_pressDoubleClick = false;
    bool m_consumed = false;
    QPersistentModelIndex m_hoverRow;
    int m_hoverPart = 3;
};

class SelectionsList : public RowsView<QListWidget, SelectionsDelegate> {
    Q_OBJECT
public:
    explicit SelectionsList(QWidget* parent = nullptr);
    void SetSelectionsComponent(const SelectionsComponent* panel);
    QListWidgetItem* getItem(const QModelIndex& index) const { return itemFromIndex(index); }
    QModelIndex indexOf(QListWidgetItem* item) const { return indexFromItem(item); }

Q_SIGNALS:
    void EndEditor(QListWidgetItem* item);
    void SubItemClicked(QListWidgetItem* item, int subItem, Qt::MouseButton button, bool doubleClick);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    const SelectionsComponent* m_panel = nullptr;
    // The view reports a click only for the left button; the list reports a right-button click
    // on a row part itself, so that the panel's pending part click ends with it.
    bool m_releaseClicked = false;
    QPersistentModelIndex m_unreportedRow;
};

class SelectionsComponent : public DocumentPanel {
    Q_OBJECT
public:
    struct SelectionDataHolder {
        unsigned id = 0;
        QString thumbnailKey = QStringLiteral("-");
        unsigned lockFlags = 0;
        bool layoutValid = false;
        std::array<QRect, 3> subItemRects;  // thumbnail, name, lock
    };
    using HolderPtr = QSharedPointer<SelectionDataHolder>;

    explicit SelectionsComponent(QWidget* parent = nullptr);
    ~SelectionsComponent() override;

    static SelectionDataHolder* Holder(const QListWidgetItem* item);
    QListWidgetItem* FindListItem(unsigned id) const;
    const std::array<QIcon, 2>& Icons() const { return m_icons; }
    unsigned ActiveSelectionId() const { return m_activeSelectionId; }
    SelectionsList* List() const { return m_list; }

public Q_SLOTS:
    void SetIconSize(int size);

private Q_SLOTS:
    // The delete button's tool tip in the new language.
    void Retranslate();
    // The list's colours from the style now in force.
    void ChangeStyle();
    void OnWorkSpaceBusyChanged() override;
    void OnThumbnailReady(int kind, int id) override;
    void OnWorkSpaceChanges(int changes) override;
    void on_listSelections_itemSelectionChanged();
    void on_listSelections_itemClicked(QListWidgetItem* item);
    void on_listSelections_SubItemClicked(QListWidgetItem* item, int part, Qt::MouseButton button, bool doubleClick);
    void on_listSelections_EndEditor(QListWidgetItem* item);
    void on_bnDelete_clicked();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void ReleaseWorkspace() override;
    void Rebuild() override;
    void ClearHidden() override;
    void FillList();
    QString MakeThumbnail(QIcon& icon, unsigned id, const QString& oldKey);
    bool rowSelected(QListWidgetItem* item) const;

    SelectionsList* m_list = nullptr;
    QToolButton* m_bnDelete = nullptr;
    unsigned m_activeSelectionId = 0;
    int m_iconSize = 32;
    int m_ownCommandDepth = 0;
    int m_listUpdateDepth = 0;
    std::array<QIcon, 2> m_icons;
    QListWidgetItem* m_pendingItem = nullptr;
    int m_pendingPart = 3;
    Qt::MouseButton m_pendingButton = Qt::NoButton;
};

}  // namespace Nemro::GUI

Q_DECLARE_METATYPE(Nemro::GUI::SelectionsComponent::HolderPtr)
