/*
 * Draws the rows of a layer tree, turns mouse input on the icons of a row into signals, and
 * decides where a drag of rows may land. The delegate measures a row into rectangles kept in its
 * data holder; painting, hit testing and the name editor then read those same rectangles, so a
 * layout has to exist before any of them. Hover and press state live in the delegate and outlast
 * single events, and the tree feeds it the releases that the view would keep back. Drops change
 * nothing here: two free functions judge the position, the tree shows an indicator, and a signal
 * carries the accepted result out.
 */
#include "document/panels/LayersTree.h"

#include <QCoreApplication>
#include <QHoverEvent>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "document/Clipboard.h"
#include "document/panels/PanelCommon.h"
#include "document/workspace/WorkSpace.h"
#include "style/Palette.h"
#include "style/StyleManager.h"

namespace Nemro::GUI {

using Holder = LayersComponent::LayerDataHolder;

namespace {

// The first index is the sub-item number used for subItemRects and returned by hitTest, so the
// order here must follow the order of parts in doLayout: 0 eye, 1 mask link, 2 parameters, 3 lock,
// 4 thumbnail, 5 mask thumbnail, 6 name. The second index picks tooltip or status tip. Lock tips
// come from other tables, chosen in updateTips.
const char* const kSubItemTips[7][2] = {
    {"Layer Visiblility", "HINT_LayerVisiblility"},
    {"Layer Mask linked to layer", "HINT_Layer Mask linked to layer"},
    {"%1 parameters", "HINT_Parameters %1"},
    {"", ""},
    {"Layer Thumbnail", "HINT_LayerThumbnail"},
    {"Layer Mask Thumbnail", "HINT_LayerMaskThumbnail"},
    {"Layer Name", "HINT_LayerName"},
};

// The result is a translation key, passed through trLayers and put in place of %1 in the
// parameters tips. Kind 0, which dropPositionAt treats as a group, falls to the default.
const char* kindName(int kind)
{
    switch (kind) {
    case 1: return "Raster layer";
    case 2: return "Fill layer";
    case 3: return "Text layer";
    case 4: return "Adjust layer";
    case 5: return "Shapes layer";
    case 6: return "Artistic layer";
    default: return "";
    }
}

// The fixed context means every key used here has to be registered under LayersComponent in the
// translation files, not under the delegate or the tree.
QString trLayers(const char* s) { return QCoreApplication::translate("LayersComponent", s); }

}  // namespace

// ---- delegate ----

LayersDelegate::LayersDelegate(QWidget* parent) : QItemDelegate(parent) {}

// Gates left clicks only: editorEvent still reports other buttons when several rows are selected.
// Without a panel there is nothing to count, so the answer is true.
bool LayersDelegate::singleSelection() const
{
    if (!m_panel) return true;
    return m_panel->ActiveCopy().layers.size() <= 1 && m_panel->ActiveCopy().effects.size() < 2;
}

// Mode 0 reuses the stored layout if it is still valid, mode 1 measures the size the row would
// like, and mode 2 lays the row out again in option.rect. Modes 0 and 2 store the rectangles as
// drawn and mark them valid; mode 1 stores bare cells and marks them invalid, so the next mode 0
// call computes them afresh.
void LayersDelegate::doLayout(const QModelIndex& index, const QStyleOptionViewItem& option, int mode) const
{
    Holder* h = nullptr;
    if (const auto* tree = qobject_cast<const LayersTree*>(parent())) h = LayersComponent::Holder(tree->getItem(index));
    if (!h || !m_panel) return;
    if (mode == 0 && h->layoutValid) return;
    const QSize deco = option.decorationSize;
    const auto& icons = m_panel->Icons().icons;
    const bool layerRow = h->nodeType == LayersComponent::NodeLayer;
    const bool hasMask = layerRow && !h->maskThumbnail.isNull();

    const QSize eye = icons[0].actualSize(deco);
    const int eyeW = eye.width() + 2;
    int needH = eye.height();
    const QVariant decoVar = index.data(Qt::DecorationRole);
    const bool hasThumb = decoVar.userType() == QMetaType::QIcon && !qvariant_cast<QIcon>(decoVar).isNull();
    // One unit stands for the double frame that paint may draw around an active thumbnail. It
    // reaches two pixels beyond the icon on each side, hence the 4 * frame added to the height
    // below.
    const int frame = (hasMask || (layerRow && (h->capabilities & Document::CapabilityFlag2))) ? 1 : 0;
    QSize thumb, thumbDrawn;
    int thumbW = 0;
    if (hasThumb) {
        thumb = qvariant_cast<QIcon>(decoVar).actualSize(deco);
        // A thumbnail lower than 32 pixels gets two extra pixels of height, so 32x20 becomes
        // 32x22. The cell is at least as wide as the decoration size plus 6, which keeps narrow
        // thumbnails from shifting the columns after them.
        thumbDrawn = QSize(thumb.width(), thumb.height() < 32 ? thumb.height() + 2 : thumb.height());
        thumbW = std::max(thumb.width(), deco.width()) + 6;
        needH = std::max(needH, thumbDrawn.height() + 4 * frame);
    }
    QSize link, mask;
    int linkW = 0, maskW = 0;
    if (hasMask) {
        link = icons[1].actualSize(deco);
        linkW = link.width() + 2;
        mask = h->maskThumbnail.actualSize(deco);
        maskW = mask.width() + 6;
        needH = std::max({needH, link.height(), mask.height() + 4 * frame});
    }
    QSize params;
    int paramsW = 0;
    if (!h->parametersIcon.isNull()) {
        params = h->parametersIcon.actualSize(deco);
        paramsW = params.width() + 2;
        needH = std::max(needH, params.height());
    }
    QSize lock;
    int lockW = 0;
    if (layerRow) {
        lock = icons[2].actualSize(deco);
        lockW = lock.width() + 2;
        needH = std::max(needH, lock.height() + 4);
        // The lock rectangle itself grows by 4, after the row height has counted the same amount,
        // so the drawn and clickable area is taller than the icon.
        lock.setHeight(lock.height() + 4);
    }
    const QWidget* w = option.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    const int m = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w);
    QFont font = option.font;
    const QVariant fv = index.data(Qt::FontRole);
    // resolve fills whatever the item's own font leaves unset from the view's font, so the text is
    // measured with a complete font.
    if (fv.isValid()) font = qvariant_cast<QFont>(fv).resolve(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics fm(font);
    int tw = 0, th = 0;
    if (!text.isEmpty()) {
        // The bound is so wide that word wrap has no effect except at line breaks in the text
        // itself, which gives the natural size of the name.
        const QRect br = fm.boundingRect(QRect(0, 0, 8388607, 8388607), Qt::TextWordWrap, text);
        tw = br.width();
        th = br.height();
    }
    // A row with no text, thumbnail, mask or lock would have no name area at all; one line of text
    // height keeps one. A layer row with an empty name keeps th at 0 and loses its name rectangle
    // further down.
    if (th == 0 && !layerRow && !hasThumb && !hasMask) th = fm.height();
    const int textW = tw + 2 * m + 4;

    QRect row = option.rect;
    if (mode == 1) {
        row = QRect(option.rect.topLeft(),
                    QSize(eyeW + thumbW + linkW + maskW + lockW + textW, std::max(th, needH)));
    }
    std::array<QRect, 7> parts;
    const bool rtl = option.direction == Qt::RightToLeft;
    // QRect::right() is left + width - 1, so 1 is added to get an exclusive edge. A row at 0 with
    // width 200 gives left 0 and right 200; an 18 pixel lock cell then starts at 182 and leaves
    // right at 182.
    int left = row.left(), right = row.right() + 1;
    // The two lambdas eat the row from its leading and trailing ends and swap sides for
    // right-to-left layouts. Each call moves an edge, so the order of the calls below is the
    // visual order of the parts.
    auto takeLeft = [&](int width) {
        QRect r = rtl ? QRect(right - width, row.top(), width, row.height()) : QRect(left, row.top(), width, row.height());
        if (rtl) right -= width; else left += width;
        return r;
    };
    auto takeRight = [&](int width) {
        QRect r = rtl ? QRect(left, row.top(), width, row.height()) : QRect(right - width, row.top(), width, row.height());
        if (rtl) left += width; else right -= width;
        return r;
    };
    parts[0] = takeLeft(eyeW);
    if (hasThumb) parts[4] = takeLeft(thumbW);
    if (hasMask) {
        parts[1] = takeLeft(linkW);
        parts[5] = takeLeft(maskW);
    }
    // The lock is taken before the parameters icon, so it sits at the outer edge and the
    // parameters icon just inside it. The name gets what remains between the two moving edges.
    if (layerRow) parts[3] = takeRight(lockW);
    if (paramsW) parts[2] = takeRight(paramsW);
    QRect name(left + (rtl ? 0 : 1), row.top() + 2, right - left - (rtl ? 0 : 1), row.height() - 4);
    if (th == 0) name = QRect();
    // While measuring, whole cells are kept rather than the icons inside them, since sizeHint
    // unites them and needs the padding included.
    if (mode == 1) {
        for (int i = 0; i < 6; ++i) h->subItemRects[size_t(i)] = parts[size_t(i)];
        h->subItemRects[6] = name.isValid() ? QRect(name.left(), name.top(), textW, th) : QRect();
        h->layoutValid = false;
        return;
    }
    // The entries must stand in sub-item order, because the loop pairs drawn[i] with parts[i].
    // Each icon is centred in its cell: a 32 pixel icon in a 38 pixel cell has 3 pixels free on
    // either side.
    const QSize drawn[6] = {eye, link, params, lock, thumbDrawn, mask};
    for (int i = 0; i < 6; ++i) {
        h->subItemRects[size_t(i)] = parts[size_t(i)].isNull() ? QRect()
            : QStyle::alignedRect(option.direction, Qt::AlignCenter, drawn[i], parts[size_t(i)]);
    }
    if (name.isNull()) {
        h->subItemRects[6] = QRect();
    } else if (option.showDecorationSelected) {
        // When the selection highlight is to span the item, the name takes all the remaining
        // width; otherwise it shrinks to the text and is aligned within the space, clipped to it
        // if the text is too long.
        h->subItemRects[6] = name;
    } else {
        const QSize size(std::min(textW, name.width()), std::min(th, name.height()));
        h->subItemRects[6] = QStyle::alignedRect(option.direction, option.displayAlignment, size, name);
    }
    h->layoutValid = true;
}

// A size already stored under SizeHintRole wins, and nothing is measured. Anything that changes
// the height or width of a row therefore takes effect only once that stored value is gone. The
// size is the union of the cells laid out in mode 1, where null rectangles add nothing.
QSize LayersDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant stored = index.data(Qt::SizeHintRole);
    if (stored.isValid()) return stored.toSize();
    const auto* tree = qobject_cast<const LayersTree*>(parent());
    QTreeWidgetItem* item = tree ? tree->getItem(index) : nullptr;
    Holder* h = LayersComponent::Holder(item);
    if (!h) return QSize(-1, -1);
    doLayout(index, option, 1);
    QRect all;
    for (const QRect& r : h->subItemRects) all |= r;
    const QSize size = all.size();
    StoreRowSizeHint(index, size);
    return size;
}

// There is no painter save in this method itself, yet each way out after BeginPanelRow calls
// restore, so any new early return below has to do the same.
void LayersDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = setOptions(index, option);
    const auto* tree = qobject_cast<const LayersTree*>(parent());
    const QPen old = painter->pen();
    const QPalette::ColorGroup cg = BeginPanelRow(painter, opt, index, tree, hasClipping());
    painter->setPen(old);
    Holder* h = tree ? LayersComponent::Holder(tree->getItem(index)) : nullptr;
    if (!h || !m_panel) {
        painter->restore();
        return;
    }
    // Mode 2 ignores a cached layout, so the stored rectangles match what is being painted and the
    // mouse code can rely on them through mode 0.
    doLayout(index, opt, 2);
    // The delegate has one hover state for the whole view, so it is used only if the hovered row
    // is the one being painted.
    const int hover = (m_hoverIndex == index) ? m_hoverState : 0;
    const bool enabled = opt.state & QStyle::State_Enabled;
    const bool one = m_panel->ActiveCopy().layers.size() == 1;
    // Bit 16 is the lock that covers everything, as the "Parent lock all" tip shows. Set on the
    // row or inherited, it disables the link and parameters icons.
    const bool fullyLocked = ((h->inheritedLocks | h->ownLocks) & 16) != 0;
    const auto& icons = m_panel->Icons().icons;
    // A failed condition wins over hover. After that, State_MouseOver in the hover state means
    // hovered or pressed with the right button, and State_Selected means held down with the left
    // one, which changes the look only where pressedLook allows it.
    auto modeOf = [&](int sub, bool condition, bool pressedLook) {
        if (!condition) return QIcon::Disabled;
        if (m_hoverSubItem == sub && (hover & QStyle::State_MouseOver)) return QIcon::Active;
        if (m_hoverSubItem == sub && (hover & QStyle::State_Selected)) return pressedLook ? QIcon::Selected : QIcon::Normal;
        return QIcon::Normal;
    };
    auto draw = [&](const QIcon& icon, int sub, QIcon::Mode mode, QIcon::State state) {
        const QRect& r = h->subItemRects[size_t(sub)];
        if (!r.isEmpty() && !icon.isNull()) icon.paint(painter, r, Qt::AlignCenter, mode, state);
    };
    // The icon state shows the row's own visibility and the mode shows whether its parents are
    // visible, so a visible layer inside a hidden group appears switched on but disabled.
    draw(icons[0], 0, modeOf(0, enabled && one && h->parentsVisible, true), h->ownVisible ? QIcon::On : QIcon::Off);
    const QIcon deco = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    draw(deco, 4, modeOf(4, enabled, h->layerKind == 0), QIcon::Off);
    const bool selected = opt.state & QStyle::State_Selected;
    const int target = m_panel->ActiveCopy().maskSelected;
    // Draws two one-pixel outlines just outside the icon. A rectangle covering 10 to 41 gets the
    // first at 9 and 42 and the second at 8 and 43, because drawRect with a one-pixel pen reaches
    // one pixel past the given width. The old pen is put back for the drawing that follows.
    auto activeFrame = [&](const QRect& r) {
        const QPen old = painter->pen();
        painter->setPen(QPen(Style::Skin::getColor(Style::Skin::Layers2, QColor(Qt::white)), 1, Qt::SolidLine,
                             Qt::SquareCap, Qt::BevelJoin));
        painter->drawRect(r.adjusted(-1, -1, 0, 0));
        painter->setPen(QPen(Style::Skin::getColor(Style::Skin::Layers3, QColor(Qt::black)), 1, Qt::SolidLine,
                             Qt::SquareCap, Qt::BevelJoin));
        painter->drawRect(r.adjusted(-2, -2, 1, 1));
        painter->setPen(old);
    };
    const bool layerRow = h->nodeType == LayersComponent::NodeLayer;
    // maskSelected tells which thumbnail is active: 0 frames the layer thumbnail here, 1 frames
    // the mask thumbnail below, and neither is framed unless exactly one layer is selected.
    if (selected && one && target == 0 && layerRow && (h->capabilities & Document::CapabilityFlag2) &&
        !h->subItemRects[4].isEmpty())
        activeFrame(h->subItemRects[4]);
    draw(icons[1], 1, modeOf(1, enabled && one && !fullyLocked, true), (h->layerState & 2u) ? QIcon::On : QIcon::Off);
    draw(h->maskThumbnail, 5, modeOf(5, enabled, false), QIcon::Off);
    if (!h->subItemRects[5].isEmpty()) {
        const QRect r = h->subItemRects[5];
        if (h->maskDisabled) {
            const QPen old = painter->pen();
            // setOpacity replaces the current value instead of multiplying it, and the painter may
            // already be half transparent when MakeRowsDragPixmap calls in. The old value is
            // therefore saved and restored rather than set back to 1.
            const double opacity = painter->opacity();
            painter->setOpacity(0.6);
            painter->setPen(QPen(Style::Skin::getColor(Style::Skin::Layers1, QColor(Qt::red)), 3, Qt::SolidLine,
                                 Qt::RoundCap, Qt::BevelJoin));
            painter->drawLine(r.left() + 2, r.top() + 2, r.right() - 2, r.bottom() - 2);
            painter->drawLine(r.left() + 2, r.bottom() - 2, r.right() - 2, r.top() + 2);
            painter->setOpacity(opacity);
            painter->setPen(old);
        }
        if (selected && one && target == 1 && layerRow) activeFrame(r);
    }
    draw(h->parametersIcon, 2, modeOf(2, enabled && one && !fullyLocked, true), QIcon::Off);
    // Only an inherited full lock disables this icon. A row fully locked by itself keeps it
    // enabled, so the lock can still be clicked while the link and parameters icons are off.
    draw(icons[size_t(LayerLocksToIconItem(h->ownLocks))], 3, modeOf(3, enabled && one && !(h->inheritedLocks & 16), true),
         QIcon::Off);
    const QRect nameRect = h->subItemRects[6];
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty() && !nameRect.isEmpty()) {
        if (selected) painter->fillRect(nameRect, opt.palette.brush(cg, QPalette::Highlight));
        painter->setPen(opt.palette.color(cg, selected ? QPalette::HighlightedText : QPalette::Text));
        if (opt.state & QStyle::State_Editing) painter->drawRect(nameRect.adjusted(0, 0, -1, -1));
        const QWidget* w = opt.widget;
        const int m = (w ? w->style() : QApplication::style())->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        // The margin is one more than in doLayout, which reserved 2 * m + 4. With m = 2 and a text
        // width of 60 the name is 68 wide and the text gets 62, so an unclipped name is not
        // elided.
        const QRect textRect = nameRect.adjusted(m, 0, -m, 0);
        painter->setFont(opt.font);
        const QString elided = opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width());
        painter->drawText(textRect, int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)), elided);
    }
    painter->restore();
}

// The name is tested only on request, since a plain left press on it should fall through to the
// view for selecting and dragging. The result is an index into subItemRects or SubNone; callers
// must rule out SubNone before indexing.
int LayersDelegate::hitTest(const Holder& h, const QPoint& pos, bool withName) const
{
    for (int i = 0; i < 6; ++i)
        if (!h.subItemRects[size_t(i)].isEmpty() && h.subItemRects[size_t(i)].contains(pos)) return i;
    if (withName && h.subItemRects[6].contains(pos)) return 6;
    return LayersComponent::SubNone;
}

// Runs when the hover changes. Tips start empty, so leaving an icon also clears the old ones, and
// the viewport is repainted because the hovered icon changes its look. A right press held on the
// name shows no tip.
void LayersDelegate::updateTips(QAbstractItemView* view, const QModelIndex&, const Holder* h)
{
    QString tip, status;
    if (h && m_hoverSubItem != LayersComponent::SubNone &&
        !(m_pressedButton == Qt::RightButton && m_pressedSubItem == LayersComponent::SubName)) {
        if (m_hoverSubItem == LayersComponent::SubLock) {
            if (h->inheritedLocks & 16) {
                tip = trLayers("Parent lock all");
            } else {
                // Lock icons start at position 2 of the panel's icon list, so subtracting 2 turns
                // the icon number into a row of the five-entry lock text tables: icon 2 gives 0,
                // icon 6 gives 4.
                const int i = LayerLocksToIconItem(h->ownLocks) - 2;
                const int order[5] = {0, 1, 2, 3, 4};
                tip = trLayers(layersTooltipLockText[order[i]]);
                status = trLayers(layersStatustipLockText[order[i]]);
            }
        } else if (h->nodeType != LayersComponent::NodeEffect) {
            tip = trLayers(kSubItemTips[m_hoverSubItem][0]);
            status = trLayers(kSubItemTips[m_hoverSubItem][1]);
            if (m_hoverSubItem == LayersComponent::SubParameters) {
                tip = tip.arg(trLayers(kindName(h->layerKind)));
                status = status.arg(trLayers(kindName(h->layerKind)));
            }
        }
    }
    if (view) {
        view->setToolTip(tip);
        view->setStatusTip(status);
        view->viewport()->update();
    }
}

// Follows a press from the button going down until it comes up and emits SubItemClicked when both
// happen on the same part of the same row. The return value tells the view whether the event is
// used up: true stops its own selecting and editing.
bool LayersDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    auto* view = qobject_cast<LayersTree*>(parent());
    // The old hover values are copied first and compared at the end, so the tips and the repaint
    // are triggered only by a real change.
    const QPersistentModelIndex oldHover = m_hoverIndex;
    const int oldState = m_hoverState, oldSub = m_hoverSubItem;
    QTreeWidgetItem* item = view ? view->getItem(index) : nullptr;
    Holder* h = LayersComponent::Holder(item);
    auto clearHover = [&] {
        m_hoverIndex = QPersistentModelIndex();
        m_hoverState = 0;
        m_hoverSubItem = LayersComponent::SubNone;
    };
    auto endPress = [&] {
        m_pressedSubItem = LayersComponent::SubNone;
        m_pressedButton = Qt::NoButton;
        m_pressedIndex = QPersistentModelIndex();
        m_pressConsumed = false;
    };
    // A pending press whose release went elsewhere (the list was hidden or another window took
    // the mouse): the next press of its button, or an event reporting it up, ends it first.
    if (m_pressedButton != Qt::NoButton && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
                        event->type() == QEvent::MouseMove)) {
        auto* pe = static_cast<QMouseEvent*>(event);
        // If the left button is pending and a left press or a move with no buttons arrives, its
        // release was missed. This has to run before the press branch, which would otherwise take
        // the new press for a second button.
        const bool again = event->type() != QEvent::MouseMove && int(pe->button()) == int(m_pressedButton);
        if (again || !(int(pe->buttons()) & int(m_pressedButton))) endPress();
    }
    // A disabled row takes no input. A press pending on this same row is dropped, while one that
    // began on another row stays pending.
    if (!h || !(option.state & QStyle::State_Enabled) || !(model->flags(index) & Qt::ItemIsEnabled)) {
        clearHover();
        if (m_pressedIndex == index) endPress();
        return false;
    }
    bool result = false;
    bool report = false;
    int reportCode = LayersComponent::SubNone;
    Qt::MouseButton reportButton = Qt::NoButton;
    const auto type = event->type();
    // The cast is made before the type is known, so me may be read only inside the mouse branches
    // below; asMove is called only from those.
    auto* me = static_cast<QMouseEvent*>(event);
    // Works out the hover again from the pointer position. With no button pending, any of the six
    // icons can be hovered. With one pending, only the pressed part reacts, and only while the
    // pointer is over it, so dragging off an icon releases its pressed look and coming back
    // restores it.
    auto asMove = [&] {
        result = m_pressConsumed;
        clearHover();
        doLayout(index, option, 0);
        if (m_pressedButton == Qt::NoButton) {
            const int hit = hitTest(*h, me->pos(), false);
            if (hit != LayersComponent::SubNone) {
                m_hoverIndex = index;
                m_hoverSubItem = hit;
                m_hoverState = QStyle::State_MouseOver;
            }
        } else if (m_pressedIndex == index && m_pressedSubItem != LayersComponent::SubNone &&
                   h->subItemRects[size_t(m_pressedSubItem)].contains(me->pos())) {
            m_hoverIndex = index;
            m_hoverSubItem = m_pressedSubItem;
            m_hoverState = m_pressedButton == Qt::LeftButton ? QStyle::State_Selected : QStyle::State_MouseOver;
        }
    };
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Another button going down during a press does not start a second one; the first stays
        // pending and is marked as used up.
        if (m_pressedButton != Qt::NoButton) {
            m_pressConsumed = true;
            asMove();
        } else if (me->button() != Qt::LeftButton && me->button() != Qt::RightButton) {
            return false;
        } else {
            const bool dbl = type == QEvent::MouseButtonDblClick;
            m_pressDoubleClick = false;
            clearHover();
            doLayout(index, option, 0);
            const QModelIndexList sel = view ? view->selectionModel()->selectedIndexes() : QModelIndexList();
            // A Ctrl click on the only selected row would make the view deselect it. Returning
            // true here keeps the row selected.
            if (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier) && !m_pressConsumed &&
                sel.size() == 1 && sel.front() == index) {
                m_pressConsumed = true;
                return true;
            }
            // The name counts as a target for the right button, and for a double click on an
            // effect row. Other double clicks on a name are left to the view.
            const bool nameToo = me->button() == Qt::RightButton || (dbl && h->nodeType == LayersComponent::NodeEffect);
            const int hit = hitTest(*h, me->pos(), nameToo);
            if (hit != LayersComponent::SubNone) {
                m_pressedIndex = index;
                m_pressedSubItem = hit;
                m_pressedButton = me->button();
                m_pressDoubleClick = dbl;
                m_hoverIndex = index;
                m_hoverSubItem = hit;
                m_hoverState = me->button() == Qt::LeftButton ? QStyle::State_Selected : QStyle::State_MouseOver;
                // A double click on an icon is kept from the view, which could otherwise open the
                // name editor.
                if (dbl && hit != LayersComponent::SubName) {
                    m_pressConsumed = true;
                    result = true;
                }
                // A plain left press on the eye, link or lock leaves the existing selection alone.
                // With nothing selected the press goes on to the view, and presses on thumbnails
                // or the parameters icon do so too, so the row can become selected.
                if (!m_pressConsumed && me->modifiers() == Qt::NoModifier && !sel.isEmpty() &&
                    me->button() != Qt::RightButton && (hit == 0 || hit == 1 || hit == 3)) {
                    m_pressConsumed = true;
                    result = true;
                }
            } else if (me->button() == Qt::RightButton) {
                // A right press that hits no part is booked on the name, so the whole row answers
                // to the right button. The release test below likewise accepts any point of the
                // row in this case.
                m_pressedIndex = index;
                m_pressedSubItem = LayersComponent::SubName;
                m_pressedButton = Qt::RightButton;
                m_pressDoubleClick = dbl;
                m_hoverIndex = index;
                m_hoverSubItem = LayersComponent::SubName;
                m_hoverState = QStyle::State_MouseOver;
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (m_pressedButton != Qt::NoButton && me->button() == m_pressedButton) {
            result = m_pressConsumed;
            doLayout(index, option, 0);
            // endPress wipes the press fields, so copies are taken for the comparison below.
            // m_pressDoubleClick is not wiped, because the signal at the end still reads it.
            const QPersistentModelIndex pressedIndex = m_pressedIndex;
            const int pressedSub = m_pressedSubItem;
            const Qt::MouseButton button = m_pressedButton;
            endPress();
            clearHover();
            const bool onRow = pressedIndex == index;
            if (onRow && ((pressedSub != LayersComponent::SubNone &&
                           h->subItemRects[size_t(pressedSub)].contains(me->pos())) ||
                          (pressedSub == LayersComponent::SubName && button == Qt::RightButton))) {
                m_hoverIndex = index;
                m_hoverSubItem = pressedSub;
                m_hoverState = QStyle::State_MouseOver;
                report = true;
                reportCode = pressedSub;
                reportButton = button;
            } else {
                // The press is already over, so this only refreshes the hover under the pointer;
                // the release then counts as unused and goes to the view.
                asMove();
                result = false;
            }
        } else {
            asMove();
        }
    } else if (type == QEvent::MouseMove) {
        asMove();
    } else {
        return false;
    }
    if (oldHover != m_hoverIndex || oldState != m_hoverState || oldSub != m_hoverSubItem) updateTips(view, index, h);
    // The signal comes last, when press and hover are settled, so a slot that changes the tree or
    // causes new events finds no half-finished press. Neither the item nor its holder is read
    // afterwards.
    if (report && (singleSelection() || reportButton != Qt::LeftButton))
        emit SubItemClicked(item, reportCode, reportButton, m_pressDoubleClick);
    return result;
}

// Ends a press whose release did not land on a row. Only a press of the same button is dropped,
// but the hover is cleared whichever button it was, and the tips go only if something changed.
void LayersDelegate::ReleaseOutBoundsMouse(QAbstractItemView* view, Qt::MouseButton button)
{
    bool changed = false;
    if (m_pressedButton == button) {
        changed = m_pressedButton != Qt::NoButton || m_pressConsumed;
        m_pressedSubItem = LayersComponent::SubNone;
        m_pressedIndex = QPersistentModelIndex();
        m_pressedButton = Qt::NoButton;
        m_pressConsumed = false;
    }
    if (m_hoverSubItem != LayersComponent::SubNone) {
        m_hoverIndex = QPersistentModelIndex();
        m_hoverState = 0;
        m_hoverSubItem = LayersComponent::SubNone;
        changed = true;
    }
    if (changed && view) ClearRowTips(view);
}

// EndEditor follows the base call, so listeners read the new text from the item. The method is
// const and the signal is not, hence the const_cast; the item may be null.
void LayersDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QItemDelegate::setModelData(editor, model, index);
    auto* tree = qobject_cast<LayersTree*>(parent());
    emit const_cast<LayersDelegate*>(this)->EndEditor(tree ? tree->getItem(index) : nullptr);
}

void LayersDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const auto* tree = qobject_cast<const LayersTree*>(parent());
    Holder* h = tree ? LayersComponent::Holder(tree->getItem(index)) : nullptr;
    if (!editor || !h) return;
    doLayout(index, option, 0);
    // A row without a name area gives the editor the whole row, so it does not open with an empty
    // size.
    editor->setGeometry(h->subItemRects[6].isEmpty() ? option.rect : h->subItemRects[6]);
}

// ---- drop rule ----

int LayersDropPositionOverRow(const DropRow& row, int y, bool effectsMode, QRect& indicator)
{
    indicator = QRect();
    if (!row.valid) return 0;
    const QRect& r = row.rect;
    const int mid = (r.top() + r.bottom()) / 2;
    const int third = (r.bottom() + 1 - r.top()) / 3;
    int position = 0;
    bool into = false;
    if (!row.group) {
        if (row.nodeType == 1) {
            indicator = r;
            return effectsMode ? -1 : 0;
        }
        position = y < mid ? 1 : 2;
    } else if (effectsMode || (y >= r.top() + third && y <= r.bottom() - third)) {
        into = true;
    } else if (y < mid) {
        position = 1;
    } else if (row.expanded) {
        into = true;
    } else {
        position = 2;
    }
    if (into) {
        indicator = r;
        return -1;
    }
    indicator = position == 1 ? QRect(r.left(), r.top(), r.width(), 1) : QRect(r.left(), r.bottom(), r.width(), 1);
    // Above and below are valid only beside rows of the dragged kind: nodeType 0 when layers are
    // moved, other types when effects are. Drops into a row have returned already and skip this
    // test.
    const bool kindMatches = effectsMode ? row.nodeType != 0 : row.nodeType == 0;
    return kindMatches ? position : 0;
}

// Tells whether a drop would leave the rows where they are. The dragged rows must be listed in
// ascending order and form one unbroken run under one parent; with gaps or mixed parents the
// answer is false, as such a drop does change the order.
bool LayersDroppingOnItself(const std::vector<DragRowRef>& dragged, const DragRowRef& target, int position,
                            int parentChildCount)
{
    if (dragged.empty()) return false;
    for (size_t i = 1; i < dragged.size(); ++i)
        if (dragged[i].row != dragged[0].row + int(i) || dragged[i].parent != dragged[0].parent) return false;
    const DragRowRef& first = dragged[0];
    // Dropping into a parent puts rows at its top, so nothing changes when the run already begins
    // at row 0 of that parent.
    if (position == -1) return target.self == first.parent && parentChildCount > 0 && first.row == 0;
    if (target.parent != first.parent) return false;
    if (position == 1) {
        // The slot above a target at row 3 is row 2, so dragging row 2 there changes nothing. The
        // lower limit makes row 0 dropped above itself count as unchanged too.
        const int k = target.row <= 0 ? 0 : target.row - 1;
        return k < parentChildCount && k == first.row;
    }
    if (position == 2) {
        // The slot below a target at row 2 is row 3. Below the last of four rows the index is
        // capped at 3, so the last row dropped under itself is recognised.
        const int k = std::min(target.row + 1, parentChildCount - 1);
        return k == first.row;
    }
    return false;
}

// ---- tree ----

LayersTree::LayersTree(QWidget* parent) : RowsView(parent)
{
    m_delegate = new LayersDelegate(this);
    setItemDelegate(m_delegate);
    connect(m_delegate, &LayersDelegate::EndEditor, this, &LayersTree::EndEditor);
    connect(m_delegate, &LayersDelegate::SubItemClicked, this, &LayersTree::SubItemClicked);
    // Remembers a row whose double click or right click was reported by the delegate, so that
    // mouseReleaseEvent can add the itemClicked signal if the view sends none.
    connect(m_delegate, &LayersDelegate::SubItemClicked, this,
            [this](QTreeWidgetItem* item, int, Qt::MouseButton button, bool doubleClick) {
                if ((doubleClick || button != Qt::LeftButton) && item)
                    m_unreportedRow = QPersistentModelIndex(indexFromItem(item));
            });
    connect(this, &QTreeWidget::itemClicked, this, [this] { m_releaseClicked = true; });
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

// Until a panel is set, the delegate's doLayout returns without a layout and startDrag does
// nothing.
void LayersTree::SetLayersComponent(const LayersComponent* panel)
{
    m_panel = panel;
    m_delegate->SetLayersComponent(panel);
}

// Accepting the override makes Qt deliver Delete to the tree as a normal key press instead of
// giving it to a matching shortcut, so keyPressEvent gets to see it.
bool LayersTree::event(QEvent* event)
{
    const bool r = QTreeWidget::event(event);
    if (event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Delete && !ke->isAccepted()) {
            ke->accept();
            return true;
        }
    }
    return r;
}

void LayersTree::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base call, because the delegate's handling of the release resets the flag.
    m_releaseConsumed = m_delegate->pressConsumed();
    m_releaseClicked = false;
    m_unreportedRow = QPersistentModelIndex();
    QTreeWidget::mouseReleaseEvent(event);
    // The view hands a release to the delegate only when it ends what the view itself counts as
    // a click, which a double click it did not consume is not: the delegate still waits for it.
    const QModelIndex under = indexAt(event->pos());
    if (m_delegate->pressedButton() != Qt::NoButton && m_delegate->pressedButton() == event->button() &&
        under.isValid()) {
        QStyleOptionViewItem option = viewOptions();
        // The option is built by hand as the view would do it; the rectangle is needed because the
        // delegate may lay out the row from it before testing the pointer.
        option.rect = visualRect(under);
        if (selectionModel() && selectionModel()->isSelected(under)) option.state |= QStyle::State_Selected;
        m_delegate->editorEvent(event, model(), option, under);
    }
    m_releaseConsumed = false;
    const QPersistentModelIndex unreported = m_unreportedRow;
    m_unreportedRow = QPersistentModelIndex();
    // itemClicked is sent by hand only if the view did not send it during this release, so
    // listeners get it once. The persistent index turns invalid if a slot has removed the row in
    // the meantime.
    if (unreported.isValid() && !m_releaseClicked)
        if (QTreeWidgetItem* item = itemFromIndex(unreported)) emit itemClicked(item, 0);
    releaseOutsideRows(event, event->button());
}

void LayersTree::keyPressEvent(QKeyEvent* event)
{
    QTreeWidget::keyPressEvent(event);
    // The base class goes first, and the signal is sent only for a Delete that it left unaccepted.
    if (!event->isAccepted() && event->key() == Qt::Key_Delete) {
        event->accept();
        emit DeletePressed();
    }
}

// Only drags that start in this very tree are taken, so draggedRows can stand for the content of
// the drag by reading the current selection.
bool LayersTree::canDecode(QDropEvent* event) const
{
    return event->source() == this && event->mimeData() &&
           event->mimeData()->hasFormat(QStringLiteral("application/nemro-document-drag&drop")) &&
           (event->dropAction() == Qt::CopyAction || event->dropAction() == Qt::MoveAction ||
            event->dropAction() == Qt::LinkAction);
}

std::vector<QTreeWidgetItem*> LayersTree::draggedRows() const
{
    std::vector<QTreeWidgetItem*> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (QTreeWidgetItem* it = itemFromIndex(i); it && (it->flags() & Qt::ItemIsDragEnabled)) rows.push_back(it);
    return rows;
}

bool LayersTree::droppingOnItself(QTreeWidgetItem* target, int position) const
{
    const std::vector<QTreeWidgetItem*> rows = draggedRows();
    if (rows.empty() || !target) return false;
    // Top-level items have a null parent, so the invisible root stands in for it and row numbers
    // and child counts work the same at every depth.
    auto parentOf = [this](QTreeWidgetItem* it) { return it->parent() ? it->parent() : invisibleRootItem(); };
    std::vector<DragRowRef> refs;
    for (QTreeWidgetItem* r : rows) refs.push_back({parentOf(r), parentOf(r)->indexOfChild(r), r});
    const DragRowRef t{parentOf(target), parentOf(target)->indexOfChild(target), target};
    return LayersDroppingOnItself(refs, t, position, parentOf(rows.front())->childCount());
}

// Returns whether a drop at pos is allowed and fills target and position. The indicator is handed
// out before most of the refusals, so it can show a place that is then rejected.
bool LayersTree::dropPositionAt(const QPoint& pos, QTreeWidgetItem*& target, int& position, QRect* indicatorOut)
{
    target = nullptr;
    position = -1;
    QRect indicator;
    const bool effectsMode = m_panel && m_panel->ActiveCopy().effectsSelected;
    const QModelIndex index = indexAt(pos);
    QTreeWidgetItem* testItem = nullptr;
    if (!index.isValid()) {
        if (topLevelItemCount() == 0) return false;
        // Below all rows the drop goes after the last visible one, found by following the last
        // child through expanded items. Effects are refused there.
        QTreeWidgetItem* t = topLevelItem(topLevelItemCount() - 1);
        while (t->isExpanded() && t->childCount() > 0) t = t->child(t->childCount() - 1);
        const QRect r = visualItemRect(t);
        indicator = QRect(2, r.bottom(), r.right() - 2, 1);
        if (indicatorOut) *indicatorOut = indicator;
        target = t;
        position = 2;
        if (effectsMode) return false;
        testItem = t->parent() ? t->parent() : invisibleRootItem();
    } else {
        QTreeWidgetItem* t = itemFromIndex(index);
        const Holder* h = LayersComponent::Holder(t);
        if (!h) return false;
        DropRow row;
        row.valid = true;
        row.group = h->layerKind == 0 && h->nodeType == LayersComponent::NodeLayer;
        if (h->layerKind == 0) row.group = true;
        row.nodeType = int(h->nodeType);
        row.expanded = m_panel ? m_panel->isExpanded(t) : t->isExpanded();
        row.rect = visualItemRect(t);
        const int p = LayersDropPositionOverRow(row, pos.y(), effectsMode, indicator);
        if (indicatorOut) *indicatorOut = indicator;
        if (p == 0) return false;
        target = t;
        position = p;
        testItem = p == -1 ? t : (t->parent() ? t->parent() : invisibleRootItem());
    }
    // testItem is the item that would receive the rows as children: the target itself for position
    // -1, otherwise its parent. The invisible root is let through whatever its flags.
    if (!(testItem->flags() & Qt::ItemIsDropEnabled) && testItem != invisibleRootItem()) return false;
    // Walks from the target up to the root and refuses if any of these rows is selected, since a
    // group cannot be moved into itself or its own descendants.
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        if (selectionModel()->isSelected(i)) return false;
    if (droppingOnItself(target, position)) return false;
    return true;
}

void LayersTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (canDecode(event)) {
        event->accept();
        // The base handler is not called, so the dragging state is set here; dragLeaveEvent and
        // dropEvent have to set it back to NoState.
        setState(QAbstractItemView::DraggingState);
    } else {
        event->ignore();
    }
}

// Sends a made-up hover event so that the row under a drag is highlighted. The last position is
// kept because the event also needs the old one; (-1, -1) stands for outside.
void LayersTree::setHoverAt(const QPoint& pos, bool inside)
{
    // The view keeps its hover row from hover events of its viewport; a drag sends none.
    QHoverEvent hover(inside ? QEvent::HoverMove : QEvent::HoverLeave, inside ? QPointF(pos) : QPointF(-1, -1),
                      QPointF(m_dragHoverPos));
    m_dragHoverPos = inside ? pos : QPoint(-1, -1);
    QCoreApplication::sendEvent(viewport(), &hover);
}

bool LayersTree::nearEdge(const QPoint& pos) const
{
    if (!hasAutoScroll()) return false;
    const QRect area = viewport()->rect();
    const int margin = autoScrollMargin();
    // The distance must be below the margin: with 16, a pointer 15 pixels from the top is near the
    // edge and one at 16 is not.
    return pos.y() - area.top() < margin || area.bottom() - pos.y() < margin || pos.x() - area.left() < margin ||
           area.right() - pos.x() < margin;
}

void LayersTree::dragMoveEvent(QDragMoveEvent* event)
{
    // Refusal is the starting point, and only a valid drop position accepts the event. Scrolling
    // at the end does not depend on that, so the user can pass over refused rows to reach a
    // distant one.
    event->ignore();
    m_indicator = QRect();
    setHoverAt(event->pos(), true);
    if (canDecode(event)) {
        QTreeWidgetItem* target = nullptr;
        int position = -1;
        if (dropPositionAt(event->pos(), target, position, &m_indicator)) event->accept();
        viewport()->update();
    }
    // A long list scrolls while the pointer rests near an edge.
    if (nearEdge(event->pos())) startAutoScroll();
}

void LayersTree::dragLeaveEvent(QDragLeaveEvent*)
{
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    m_indicator = QRect();
    setHoverAt(QPoint(), false);
    viewport()->update();
}

void LayersTree::dropEvent(QDropEvent* event)
{
    event->ignore();
    QTreeWidgetItem* target = nullptr;
    int position = -1;
    setHoverAt(event->pos(), true);
    // The position is worked out before the drag state is cleared, and the signal goes out last,
    // so the receiver can rearrange the tree without the view still being in its dragging state.
    const bool ok = event->dropAction() != Qt::IgnoreAction && canDecode(event) &&
                    dropPositionAt(event->pos(), target, position, nullptr);
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    m_indicator = QRect();
    viewport()->update();
    if (ok) {
        event->accept();
        emit DragTo(target, position, event->dropAction() == Qt::CopyAction);
    }
}

void LayersTree::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (m_indicator.isNull()) return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    // A height of 1 marks a gap between rows and is drawn as a line; a taller indicator outlines
    // the row that would take the drop. It is painted after the base class to lie on top of the
    // rows.
    if (m_indicator.height() <= 1)
        p.drawLine(m_indicator.topLeft(), m_indicator.topRight());
    else
        p.drawRect(m_indicator.adjusted(0, 0, -1, -1));
}

// Nothing is allocated until every check has passed. The drag takes ownership of the payload
// through setMimeData.
void LayersTree::startDrag(Qt::DropActions supportedActions)
{
    const std::vector<QTreeWidgetItem*> rows = draggedRows();
    if (rows.empty() || !m_panel || !m_panel->Workspace()) return;
    const Document::ActiveLayers& active = m_panel->ActiveCopy();
    if (active.layers.empty()) return;
    Document::WorkSpace* ws = m_panel->Workspace();
    const DataStorage::ChannelSet working = ws->WorkingChannels();
    // No drag starts while the selection channel is being edited, nor when the mask is the active
    // target but the mask channel is not among the working ones.
    if (working.contains(DataStorage::Selection)) return;
    if (active.maskSelected == 1 && !working.contains(DataStorage::Mask)) return;
    auto* payload = new Document::DragAndDropMimeData(ws, ws->Document(), 0, working, active);
    QModelIndexList indexes;
    for (QTreeWidgetItem* r : rows) indexes.push_back(indexFromItem(r));
    QRect origin;
    const QPixmap pixmap = MakeRowsDragPixmap(this, indexes, &origin);
    const QPoint hotSpot = pixmap.isNull() ? pressPosition() : pressHotSpot(origin);
    const Qt::DropAction def = (supportedActions & Qt::MoveAction) ? Qt::MoveAction : Qt::IgnoreAction;
    releaseForDrag();
    auto* drag = new QDrag(this);
    drag->setPixmap(pixmap);
    drag->setMimeData(payload);
    drag->setHotSpot(hotSpot);
    // exec runs until the drop or cancel. Its result is not used to delete source rows, as the
    // move itself is left to whoever receives DragTo.
    drag->exec(supportedActions, def);
}

// Measures all rows first and then paints them below one another. Rows of 120x36 and 150x20 give a
// 150x56 pixmap with the second row at y = 36. Rows with an empty size are skipped, and originRect
// gets the on-screen rectangle of the first row kept; with none left the pixmap is null and
// originRect is untouched.
QPixmap MakeRowsDragPixmap(QAbstractItemView* view, const QModelIndexList& rows, QRect* originRect)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.decorationSize = view->iconSize();
    option.font = view->font();
    option.fontMetrics = QFontMetrics(view->font());
    option.state &= ~QStyle::State_Selected;
    std::vector<std::pair<QModelIndex, QSize>> kept;
    int width = 0, height = 0;
    for (const QModelIndex& i : rows) {
        const QSize s = view->itemDelegate()->sizeHint(option, i);
        if (s.width() <= 0 || s.height() <= 0) continue;
        if (kept.empty() && originRect) *originRect = view->visualRect(i);
        kept.emplace_back(i, s);
        width = std::max(width, s.width());
        height += s.height();
    }
    if (width <= 0 || height <= 0) return QPixmap();
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setOpacity(0.5);
    int y = 0;
    for (const auto& [index, size] : kept) {
        option.rect = QRect(0, y, width, size.height());
        view->itemDelegate()->paint(&p, option, index);
        y += size.height();
    }
    return pixmap;
}

}  // namespace Nemro::GUI
