// The layers panel's tree view with its row delegate: rows are laid out into click targets
// (eye, mask link, parameters, lock, thumbnail, mask thumbnail, name), painted from the row
// records, and dragged within the tree. Where a drop lands is decided by plain functions over
// row geometry and row records, so that it can be checked without a drag loop.
#pragma once

#include <QItemDelegate>
#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <vector>

#include "document/panels/LayersComponent.h"
#include "document/panels/RowsView.h"

namespace Nemro::GUI {

class LayersTree;

class LayersDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit LayersDelegate(QWidget* parent);

    void SetLayersComponent(const LayersComponent* panel) { m_panel = panel; }
    // Mode 0 reuses a valid layout, 1 the natural layout of the size hint, 2 the painting layout.
    void doLayout(const QModelIndex& index, const QStyleOptionViewItem& option, int mode) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void ReleaseOutBoundsMouse(QAbstractItemView* view, Qt::MouseButton button);

    bool pressConsumed() const { return m_pressConsumed; }
    Qt::MouseButton pressedButton() const { return m_pressedButton; }
    int hoverSubItem() const { return m_hoverSubItem; }

Q_SIGNALS:
    void EndEditor(QTreeWidgetItem* item);
    void SubItemClicked(QTreeWidgetItem* item, int subItem, Qt::MouseButton button, bool doubleClick);

private:
    bool singleSelection() const;
    int hitTest(const LayersComponent::LayerDataHolder& h, const QPoint& pos, bool withName) const;
    void updateTips(QAbstractItemView* view, const QModelIndex& index, const LayersComponent::LayerDataHolder* h);

    const LayersComponent* m_panel = nullptr;
    QPersistentModelIndex m_pressedIndex;
    int m_pressedSubItem = LayersComponent::SubNone;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
    bool m_pressDoubleClick = false;
    bool m_pressConsumed = false;
    QPersistentModelIndex m_hoverIndex;
    int m_hoverState = 0;
    int m_hoverSubItem = LayersComponent::SubNone;
};

// What a candidate drop row is, as the drop rule sees it.
struct DropRow {
    bool valid = false;       // a row with a holder
    bool group = false;       // the row's layer is a group
    int nodeType = 0;         // 0 layer, 1 effects folder, 2 effect
    bool expanded = false;
    QRect rect;               // the row's visual rectangle
};

// Where a drop over a row lands: -1 into, 1 above, 2 below; 0 refused (the kind of row does not
// take the drag). `indicator` is the rectangle or line to draw (null when none).
int LayersDropPositionOverRow(const DropRow& row, int y, bool effectsMode, QRect& indicator);

// Whether dropping the dragged rows at (target, position) would leave them where they are.
// `dragged` holds (parent key, row number) of each dragged row in selection order; the target
// is (parent key, row number) of the target row, `targetKey` the key of the target row itself,
// `parentChildCount` the number of children of the first dragged row's parent and
// `firstChildIsDragged0` whether that parent's child at the computed place is the first dragged
// row (given as a function of the child row number).
struct DragRowRef {
    const void* parent = nullptr;
    int row = 0;
    const void* self = nullptr;
};
bool LayersDroppingOnItself(const std::vector<DragRowRef>& dragged, const DragRowRef& target, int position,
                            int parentChildCount);

class LayersTree : public RowsView<QTreeWidget, LayersDelegate> {
    Q_OBJECT
public:
    explicit LayersTree(QWidget* parent = nullptr);

    void SetLayersComponent(const LayersComponent* panel);
    const LayersComponent* Panel() const { return m_panel; }
    QTreeWidgetItem* getItem(const QModelIndex& index) const { return itemFromIndex(index); }
    QModelIndex indexFromItemPublic(QTreeWidgetItem* item) const { return indexFromItem(item); }
    LayersDelegate* Delegate() const { return m_delegate; }
    bool releaseConsumed() const { return m_releaseConsumed; }

    // The drop rule as the tree applies it: the target item and the position for a drop at `pos`
    // (viewport coordinates) of a Move from this tree; false when refused.
    bool dropPositionAt(const QPoint& pos, QTreeWidgetItem*& target, int& position, QRect* indicator = nullptr);
    bool droppingOnItself(QTreeWidgetItem* target, int position) const;

Q_SIGNALS:
    void EndEditor(QTreeWidgetItem* item);
    void SubItemClicked(QTreeWidgetItem* item, int subItem, Qt::MouseButton button, bool doubleClick);
    void DragTo(QTreeWidgetItem* target, int position, bool copy);
    void DeletePressed();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool canDecode(QDropEvent* event) const;
    std::vector<QTreeWidgetItem*> draggedRows() const;
    // The view's hover row follows a drag: the row under `pos`, or none when `inside` is false.
    void setHoverAt(const QPoint& pos, bool inside);
    // Whether `pos` (viewport coordinates) lies within the auto-scroll margin of an edge.
    bool nearEdge(const QPoint& pos) const;

    const LayersComponent* m_panel = nullptr;
    bool m_releaseConsumed = false;
    // The view reports a click only for the left button and not for the release after a double
    // click; the tree reports those itself when the delegate reported a part of the row.
    bool m_releaseClicked = false;
    QPersistentModelIndex m_unreportedRow;
    QRect m_indicator;
    QPoint m_dragHoverPos{-1, -1};
};

// A drag pixmap of rows stacked in order, drawn by the view's delegate at half opacity.
QPixmap MakeRowsDragPixmap(QAbstractItemView* view, const QModelIndexList& rows, QRect* originRect);

}  // namespace Nemro::GUI
