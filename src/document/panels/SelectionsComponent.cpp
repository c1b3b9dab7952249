#include "document/panels/SelectionsComponent.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/Clipboard.h"
#include "document/UserCommands.h"
#include "document/panels/LayersTree.h"
#include "document/panels/PanelCommon.h"
#include "document/workspace/WorkSpace.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

namespace Nemro::GUI {

using Document::UserCommands;

namespace {

constexpr int kPartThumb = 0, kPartName = 1, kPartLock = 2, kPartNone = 3;

QString trSel(const char* s) { return QCoreApplication::translate("SelectionsComponent", s); }

}  // namespace

// ---- panel ----

SelectionsComponent::SelectionsComponent(QWidget* parent) : DocumentPanel(parent)
{
    qRegisterMetaType<HolderPtr>();
    m_icons = {PanelIcon(QStringLiteral("components/layers_unlock")),
               PanelIcon(QStringLiteral("components/layers_lock_all"))};
    setObjectName(QStringLiteral("SelectionsComponent"));
    resize(250, 175);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout_3"));
    v->setSpacing(0);
    v->setContentsMargins(0, 3, 0, 3);
    auto* top = new QHBoxLayout();
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setContentsMargins(3, -1, 3, 2);
    m_list = new SelectionsList(this);
    m_list->setObjectName(QStringLiteral("listSelections"));
    m_list->setMinimumSize(0, 64);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSpacing(1);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    top->addWidget(m_list);
    v->addLayout(top);
    QHBoxLayout* bottom = addButtonRow(v, "horizontalLayout_3");
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_bnDelete = new QToolButton(this);
    m_bnDelete->setObjectName(QStringLiteral("bnDelete"));
    m_bnDelete->setAcceptDrops(true);
    bottom->addWidget(m_bnDelete);
    Retranslate();
    m_list->SetSelectionsComponent(this);
    m_list->setContextMenuPolicy(Qt::PreventContextMenu);
    Style::setComponentPalette(m_list);
    m_list->setIconSize(QSize(m_iconSize, m_iconSize));
    Style::setNemroShape(m_list->verticalScrollBar(), "ScrollMini");
    Style::setNemroShape(m_list->horizontalScrollBar(), "ScrollMini");
    Style::setNemroShape(m_bnDelete, "None");
    m_bnDelete->setIcon(PanelIcon(QStringLiteral("components/delete")));
    m_bnDelete->installEventFilter(this);
    m_bnDelete->setEnabled(false);
    if (qApp) {
        if (qApp->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(qApp, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
        if (qApp->metaObject()->indexOfSignal("styleChanged()") >= 0)
            connect(qApp, SIGNAL(styleChanged()), this, SLOT(ChangeStyle()));
    }
    QMetaObject::connectSlotsByName(this);
}

void SelectionsComponent::Retranslate()
{
    m_bnDelete->setToolTip(trSel("Delete selection"));
}

void SelectionsComponent::ChangeStyle()
{
    Style::setComponentPalette(m_list);
}

SelectionsComponent::~SelectionsComponent() = default;

SelectionsComponent::SelectionDataHolder* SelectionsComponent::Holder(const QListWidgetItem* item)
{
    if (!item) return nullptr;
    const QVariant v = item->data(Qt::UserRole);
    return v.canConvert<HolderPtr>() ? v.value<HolderPtr>().data() : nullptr;
}

QListWidgetItem* SelectionsComponent::FindListItem(unsigned id) const
{
    if (id == 0) return nullptr;
    for (int i = 0; i < m_list->count(); ++i)
        if (const SelectionDataHolder* h = Holder(m_list->item(i)); h && h->id == id) return m_list->item(i);
    return nullptr;
}

bool SelectionsComponent::rowSelected(QListWidgetItem* item) const
{
    return item && m_list->selectionModel()->isSelected(m_list->indexOf(item));
}

void SelectionsComponent::ReleaseWorkspace()
{
    m_pendingItem = nullptr;
    m_activeSelectionId = 0;
    ++m_listUpdateDepth;
    m_list->clear();
    --m_listUpdateDepth;
}

void SelectionsComponent::SetIconSize(int size)
{
    changeIconSize(size, m_iconSize, m_list);
}

void SelectionsComponent::ClearHidden()
{
    if (!m_workspace) return;
    m_activeSelectionId = 0;
    ++m_listUpdateDepth;
    m_list->clear();
    --m_listUpdateDepth;
}

void SelectionsComponent::Rebuild()
{
    ++m_listUpdateDepth;
    m_activeSelectionId = 0;
    m_list->clear();
    --m_listUpdateDepth;
    m_ownCommandDepth = 0;
    if (m_workspace && m_workspace->Document()) {
        FillList();
        OnWorkSpaceBusyChanged();
        m_bnDelete->setEnabled(m_activeSelectionId != 0);
        return;
    }
    m_pendingItem = nullptr;
    m_pendingPart = kPartNone;
    m_pendingButton = Qt::NoButton;
    m_bnDelete->setEnabled(false);
}

QString SelectionsComponent::MakeThumbnail(QIcon& icon, unsigned id, const QString& oldKey)
{
    QImage image;
    m_workspace->GetActualThumbnail(Document::ThumbnailSelection, id, image, m_list->iconSize().width());
    const QString key = image.isNull() ? QString() : image.text(QStringLiteral("Thumbnail"));
    if (key.isEmpty() && !oldKey.isEmpty()) {
        const auto fit = UserCommands::FitDocumentSizeToThumbnailSize(m_workspace->Document()->Size(), m_iconSize);
        image = QImage(std::max(1, fit.width), std::max(1, fit.height), QImage::Format_ARGB32);
        image.fill(0xFF000000);
    }
    if (key != oldKey) icon = image.isNull() ? QIcon() : QIcon(UserCommands::ConstructThumbnail(image, m_iconSize));
    return key;
}

void SelectionsComponent::FillList()
{
    if (!m_workspace || !m_workspace->Document()) return;
    ++m_listUpdateDepth;
    m_activeSelectionId = m_workspace->ActiveSelection();
    const auto& selections = m_workspace->Document()->Selections();
    const bool hadRows = m_list->count() > 0;
    if (selections.empty()) m_list->clear();
    if (hadRows)
        for (int i = m_list->count() - 1; i >= 0; --i) {
            const SelectionDataHolder* h = Holder(m_list->item(i));
            bool keep = false;
            if (h)
                for (const auto& s : selections) keep = keep || (s && s->Id() == h->id);
            if (!keep) delete m_list->takeItem(i);
        }
    bool relayout = false;
    QListWidgetItem* activeRow = nullptr;
    for (size_t k = 0; k < selections.size(); ++k) {
        const auto& s = selections[k];
        if (!s) continue;
        QListWidgetItem* row = hadRows ? FindListItem(s->Id()) : nullptr;
        const bool isNew = !row;
        if (isNew) {
            auto holder = HolderPtr::create();
            holder->id = s->Id();
            row = new QListWidgetItem();
            row->setData(Qt::TextAlignmentRole, 0x81);
            row->setData(Qt::UserRole, QVariant::fromValue(holder));
            row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        }
        SelectionDataHolder* h = Holder(row);
        h->lockFlags = s->IsLocked() ? 1u : 0u;
        if (row->text() != s->Name()) row->setText(s->Name());
        QIcon icon = row->icon();
        const QString key = MakeThumbnail(icon, h->id, h->thumbnailKey);
        if (key != h->thumbnailKey) {
            if (IconSize64(row->icon()) != IconSize64(icon)) {
                row->setData(Qt::SizeHintRole, QVariant());
                relayout = relayout || isNew;
            }
            h->thumbnailKey = key;
            row->setIcon(icon);
        }
        if (isNew) m_list->insertItem(int(k), row);
        const bool selected = s->Id() == m_activeSelectionId;
        if (rowSelected(row) != selected) row->setSelected(selected);
        if (selected) activeRow = row;
    }
    if (relayout) m_list->doItemsLayout();
    m_list->viewport()->update();
    if (activeRow) m_list->scrollToItem(activeRow);
    --m_listUpdateDepth;
}

void SelectionsComponent::OnThumbnailReady(int kind, int id)
{
    if (!isVisible() || !m_workspace || kind != Document::ThumbnailSelection || sender() != m_workspace) return;
    QListWidgetItem* row = FindListItem(unsigned(id));
    SelectionDataHolder* h = Holder(row);
    if (!h) return;
    QIcon icon = row->icon();
    const QString key = MakeThumbnail(icon, h->id, h->thumbnailKey);
    if (key == h->thumbnailKey) return;
    const QSize before = IconSize64(row->icon());
    h->thumbnailKey = key;
    row->setIcon(icon);
    if (IconSize64(icon) != before) {
        row->setData(Qt::SizeHintRole, QVariant());
        m_list->doItemsLayout();
    }
    m_list->viewport()->update();
}

void SelectionsComponent::OnWorkSpaceChanges(int changes)
{
    if (!isVisible() || !m_workspace) return;
    if (!(changes & (0x100 | 0x200 | 0x400 | 0x4000))) return;
    if ((changes & 0x100) && !(changes & 0x4000))
        FillList();
    else if (m_ownCommandDepth == 0)
        FillList();
    OnWorkSpaceBusyChanged();
    m_bnDelete->setEnabled(m_activeSelectionId != 0);
}

void SelectionsComponent::OnWorkSpaceBusyChanged()
{
    ApplyPanelBusyState(this, m_workspace);
}

void SelectionsComponent::on_listSelections_itemSelectionChanged()
{
    if (m_listUpdateDepth > 0 || !m_workspace) return;
    ++m_listUpdateDepth;
    QListWidgetItem* previous = FindListItem(m_activeSelectionId);
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    QListWidgetItem* choice = selected.isEmpty() ? nullptr : selected.front();
    for (int i = 1; i < selected.size(); ++i) selected[i]->setSelected(false);
    if (choice != previous) {
        ++m_ownCommandDepth;
        const SelectionDataHolder* h = Holder(choice);
        m_activeSelectionId = h ? h->id : 0;
        m_workspace->SetActiveSelection(m_activeSelectionId);
        --m_ownCommandDepth;
        m_bnDelete->setEnabled(m_activeSelectionId != 0);
    }
    --m_listUpdateDepth;
}

void SelectionsComponent::on_listSelections_SubItemClicked(QListWidgetItem* item, int part, Qt::MouseButton button,
                                                           bool)
{
    if (m_pendingItem) return;
    m_pendingItem = item;
    m_pendingPart = part;
    m_pendingButton = button;
}

void SelectionsComponent::on_listSelections_itemClicked(QListWidgetItem* item)
{
    SelectionDataHolder* h = Holder(item);
    if (h && item == m_pendingItem && m_pendingButton == Qt::LeftButton && m_pendingPart == kPartLock && m_workspace) {
        ++m_ownCommandDepth;
        const bool lock = !(h->lockFlags & 1u);
        h->lockFlags ^= 1u;
        m_list->viewport()->update();
        UserCommands::SetSelectionLocked(m_workspace, h->id, lock);
        --m_ownCommandDepth;
    }
    m_pendingItem = nullptr;
    m_pendingPart = kPartNone;
    m_pendingButton = Qt::NoButton;
}

void SelectionsComponent::on_listSelections_EndEditor(QListWidgetItem* item)
{
    const SelectionDataHolder* h = Holder(item);
    if (!h || !m_workspace || !m_workspace->Document() || m_workspace->InTransaction()) return;
    const auto& s = m_workspace->Document()->GetSelection(h->id);
    if (!s) return;
    const QString text = item->text();
    if (text.isEmpty() || text == s->Name()) return;
    ++m_ownCommandDepth;
    m_workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Rename Selection")), QString(), Document::BM_Command);
    m_workspace->SetSelectionName(h->id, text);
    m_workspace->Commit();
    --m_ownCommandDepth;
}

void SelectionsComponent::on_bnDelete_clicked()
{
    if (m_workspace && m_activeSelectionId != 0) UserCommands::DeleteSelection(m_workspace, m_activeSelectionId);
}

bool SelectionsComponent::eventFilter(QObject* object, QEvent* event)
{
    if (object != m_bnDelete) return false;
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* de = static_cast<QDropEvent*>(event);
    const auto* payload = qobject_cast<const Document::DragAndDropMimeData*>(de->mimeData());
    if (!payload) return false;
    de->ignore();
    const bool selection = payload->channels.contains(DataStorage::Selection);
    if (type != QEvent::Drop) {
        de->setDropAction(selection ? Qt::MoveAction : Qt::IgnoreAction);
        de->accept();
        return true;
    }
    if (!selection || !m_workspace || payload->workspace.data() != m_workspace) return false;
    UserCommands::DeleteSelection(m_workspace, payload->selection);
    de->accept();
    return true;
}

// ---- delegate ----

SelectionsDelegate::SelectionsDelegate(QWidget* parent) : QItemDelegate(parent) {}

void SelectionsDelegate::doLayout(const QModelIndex& index, const QStyleOptionViewItem& option, int hint) const
{
    const auto* list = qobject_cast<const SelectionsList*>(parent());
    SelectionsComponent::SelectionDataHolder* h = list ? SelectionsComponent::Holder(list->getItem(index)) : nullptr;
    if (!h || !m_panel) return;
    if (hint == 0 && h->layoutValid) return;
    const QSize deco = option.decorationSize;
    const QVariant dv = index.data(Qt::DecorationRole);
    const bool hasThumb = dv.userType() == QMetaType::QIcon && !qvariant_cast<QIcon>(dv).isNull();
    QSize thumb;
    if (hasThumb) {
        thumb = qvariant_cast<QIcon>(dv).actualSize(deco);
        if (thumb.height() < 32) thumb.setHeight(thumb.height() + 2);
    }
    const QSize lock = m_panel->Icons()[0].actualSize(deco);
    const QWidget* w = option.widget;
    const int m = (w ? w->style() : QApplication::style())->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w);
    const QFontMetrics fm(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect br = text.isEmpty() ? QRect() : fm.boundingRect(QRect(0, 0, 8388607, 8388607), Qt::TextWordWrap, text);
    int th = br.height();
    if (th == 0 && !hasThumb) th = fm.height();
    const int thumbW = hasThumb ? std::max(thumb.width(), deco.width()) + 4 : 0;
    const int lockW = lock.width() + 8;
    const int textW = br.width() + 2 * m + 6;
    QRect row = option.rect;
    if (hint == 1)
        row = QRect(option.rect.topLeft(),
                    QSize(thumbW + lockW + textW, std::max({th, hasThumb ? thumb.height() + 4 : 0, lock.height() + 4})));
    const bool rtl = option.direction == Qt::RightToLeft;
    QRect thumbPart = rtl ? QRect(row.right() + 1 - thumbW, row.top(), thumbW, row.height())
                          : QRect(row.left(), row.top(), thumbW, row.height());
    QRect lockPart = rtl ? QRect(row.left(), row.top(), lockW, row.height())
                         : QRect(row.right() + 1 - lockW, row.top(), lockW, row.height());
    QRect namePart = rtl ? QRect(lockPart.right() + 1, row.top() + 2, thumbPart.left() - lockPart.right() - 1, row.height() - 4)
                         : QRect(thumbPart.left() + thumbW + 1, row.top() + 2,
                                 lockPart.left() - thumbPart.left() - thumbW - 1, row.height() - 4);
    if (hint == 1) {
        h->subItemRects = {hasThumb ? thumbPart : QRect(), QRect(namePart.topLeft(), QSize(textW, th)), lockPart};
        h->layoutValid = false;
        return;
    }
    h->subItemRects[0] = hasThumb ? QStyle::alignedRect(option.direction, Qt::AlignCenter, thumb, thumbPart) : QRect();
    h->subItemRects[1] = option.showDecorationSelected
                             ? namePart
                             : QStyle::alignedRect(option.direction, option.displayAlignment,
                                                   QSize(std::min(textW, namePart.width()), std::min(th, namePart.height())),
                                                   namePart);
    h->subItemRects[2] = QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(lock.width(), lock.height() + 4), lockPart);
    h->layoutValid = true;
}

QSize SelectionsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant stored = index.data(Qt::SizeHintRole);
    if (stored.isValid()) return stored.toSize();
    const auto* list = qobject_cast<const SelectionsList*>(parent());
    SelectionsComponent::SelectionDataHolder* h = list ? SelectionsComponent::Holder(list->getItem(index)) : nullptr;
    if (!h) return QSize(-1, -1);
    doLayout(index, option, 1);
    QRect all;
    for (const QRect& r : h->subItemRects) all |= r;
    StoreRowSizeHint(index, all.size());
    return all.size();
}

void SelectionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = setOptions(index, option);
    const QPalette::ColorGroup cg = BeginPanelRow(painter, opt, index, qobject_cast<const QWidget*>(parent()), hasClipping());
    const bool selected = opt.state & QStyle::State_Selected;
    const auto* list = qobject_cast<const SelectionsList*>(parent());
    SelectionsComponent::SelectionDataHolder* h = list ? SelectionsComponent::Holder(list->getItem(index)) : nullptr;
    if (!h || !m_panel) {
        painter->restore();
        return;
    }
    doLayout(index, opt, 2);
    const bool enabled = opt.state & QStyle::State_Enabled;
    const bool hovered = m_hoverRow == index;
    if (!h->subItemRects[0].isEmpty())
        qvariant_cast<QIcon>(index.data(Qt::DecorationRole))
            .paint(painter, h->subItemRects[0], Qt::AlignCenter,
                   !enabled ? QIcon::Disabled : (hovered && m_hoverPart == kPartThumb) ? QIcon::Active : QIcon::Normal);
    const QIcon::Mode lockMode = !enabled ? QIcon::Disabled
                                 : (m_pressRow == index && m_pressPart == kPartLock && m_pressButton == Qt::LeftButton)
                                     ? QIcon::Selected
                                 : (hovered && m_hoverPart == kPartLock) ? QIcon::Active : QIcon::Normal;
    m_panel->Icons()[h->lockFlags & 1u].paint(painter, h->subItemRects[2], Qt::AlignCenter, lockMode);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        if (selected) painter->fillRect(h->subItemRects[1], opt.palette.brush(cg, QPalette::Highlight));
        painter->setPen(opt.palette.color(cg, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(h->subItemRects[1].adjusted(2, 0, -2, 0),
                          int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)),
                          opt.fontMetrics.elidedText(text, opt.textElideMode, h->subItemRects[1].width() - 4));
    }
    painter->restore();
}

bool SelectionsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    auto* list = qobject_cast<SelectionsList*>(parent());
    QListWidgetItem* item = list ? list->getItem(index) : nullptr;
    SelectionsComponent::SelectionDataHolder* h = SelectionsComponent::Holder(item);
    const QPersistentModelIndex oldHover = m_hoverRow;
    const int oldPart = m_hoverPart;
    auto endPress = [&] {
        m_pressRow = QPersistentModelIndex();
        m_pressPart = kPartNone;
        m_pressButton = Qt::NoButton;
        m_consumed = false;
    };
    // A pending press whose release went elsewhere (the list was hidden or another window took
    // the mouse): the next press of its button, or an event reporting it up, ends it first.
    if (m_pressButton != Qt::NoButton && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
                        event->type() == QEvent::MouseMove)) {
        auto* pe = static_cast<QMouseEvent*>(event);
        const bool again = event->type() != QEvent::MouseMove && int(pe->button()) == int(m_pressButton);
        if (again || !(int(pe->buttons()) & int(m_pressButton))) endPress();
    }
    if (!h || !(option.state & QStyle::State_Enabled) || !(model->flags(index) & Qt::ItemIsEnabled)) {
        m_hoverRow = QPersistentModelIndex();
        m_hoverPart = kPartNone;
        if (m_pressRow == index) endPress();
        return false;
    }
    auto* me = static_cast<QMouseEvent*>(event);
    doLayout(index, option, 0);
    auto hit = [&](bool withName) {
        if (h->subItemRects[0].contains(me->pos())) return kPartThumb;
        if (withName && h->subItemRects[1].contains(me->pos())) return kPartName;
        if (h->subItemRects[2].contains(me->pos())) return kPartLock;
        return kPartNone;
    };
    bool result = false, report = false;
    int reportPart = kPartNone;
    Qt::MouseButton reportButton = Qt::NoButton;
    const auto hover = [&](int part) {
        m_hoverRow = part == kPartNone ? QPersistentModelIndex() : QPersistentModelIndex(index);
        m_hoverPart = part;
    };
    // A move, and the presses and releases handled as one: without a press the thumbnail or the
    // lock under the pointer is highlighted; during a press on this row, the pressed part while
    // the pointer is inside it.
    const auto asMove = [&] {
        result = m_consumed;
        if (m_pressButton == Qt::NoButton) hover(hit(false));
        else if (m_pressRow == index && m_pressPart != kPartNone && h->subItemRects[size_t(m_pressPart)].contains(me->pos()))
            hover(m_pressPart);
        else hover(kPartNone);
    };
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (m_pressButton != Qt::NoButton) {
            m_consumed = true;
            asMove();
        } else if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton) {
            hover(kPartNone);
            const bool dbl = type == QEvent::MouseButtonDblClick;
            int part = hit(me->button() == Qt::RightButton);
            if (part == kPartNone && me->button() == Qt::RightButton) part = kPartName;
            if (part != kPartNone) {
                m_pressRow = index;
                m_pressPart = part;
                m_pressButton = me->button();
                m_pressDoubleClick = dbl;
                hover(part);
                if ((dbl && part != kPartName) ||
                    (me->button() == Qt::LeftButton && me->modifiers() == Qt::NoModifier && part == kPartLock)) {
                    m_consumed = true;
                    result = true;
                }
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (m_pressButton != Qt::NoButton && me->button() == m_pressButton) {
            result = m_consumed;
            const int part = m_pressPart;
            const bool onRow = m_pressRow == index;
            const Qt::MouseButton button = m_pressButton;
            endPress();
            if (onRow && ((part != kPartNone && h->subItemRects[size_t(part)].contains(me->pos())) ||
                          (part == kPartName && button == Qt::RightButton))) {
                // The clicked part stays highlighted, with its tip.
                hover(part);
                report = true;
                reportPart = part;
                reportButton = button;
            } else {
                const bool taken = result;
                asMove();
                result = taken;
            }
        } else {
            asMove();
        }
    } else if (type == QEvent::MouseMove) {
        asMove();
    } else {
        return false;
    }
    if (list && (oldHover != m_hoverRow || oldPart != m_hoverPart)) {
        QString tip, status;
        if (m_hoverPart == kPartThumb) {
            tip = trSel("Selection Thumbnail");
            status = trSel("HINT_SelectionThumbnail");
        } else if (m_hoverPart == kPartName) {
            // Not while a right-button press on the name waits for its release.
            if (!(m_pressButton == Qt::RightButton && m_pressPart == kPartName)) {
                tip = trSel("Selection Name");
                status = trSel("HINT_Selection Name");
            }
        } else if (m_hoverPart == kPartLock) {
            tip = trSel((h->lockFlags & 1u) ? "Locked" : "Unlocked");
            status = trSel((h->lockFlags & 1u) ? QT_TRANSLATE_NOOP("SelectionsComponent", "HINT_Locked")
                                                : QT_TRANSLATE_NOOP("SelectionsComponent", "HINT_Unlocked"));
        }
        list->setToolTip(tip);
        list->setStatusTip(status);
        list->viewport()->update();
    }
    if (report) emit SubItemClicked(item, reportPart, reportButton, m_pressDoubleClick);
    return result;
}

void SelectionsDelegate::ReleaseOutBoundsMouse(QAbstractItemView* view, Qt::MouseButton button)
{
    bool changed = false;
    if (m_pressButton == button) {
        changed = m_pressButton != Qt::NoButton;
        m_pressRow = QPersistentModelIndex();
        m_pressPart = kPartNone;
        m_pressButton = Qt::NoButton;
        m_consumed = false;
    }
    if (m_hoverPart != kPartNone) {
        m_hoverRow = QPersistentModelIndex();
        m_hoverPart = kPartNone;
        changed = true;
    }
    if (changed && view) ClearRowTips(view);
}

void SelectionsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QItemDelegate::setModelData(editor, model, index);
    auto* list = qobject_cast<SelectionsList*>(parent());
    emit const_cast<SelectionsDelegate*>(this)->EndEditor(list ? list->getItem(index) : nullptr);
}

void SelectionsDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    const auto* list = qobject_cast<const SelectionsList*>(parent());
    SelectionsComponent::SelectionDataHolder* h = list ? SelectionsComponent::Holder(list->getItem(index)) : nullptr;
    if (!editor || !h) return;
    doLayout(index, option, 0);
    editor->setGeometry(h->subItemRects[1].isEmpty() ? option.rect : h->subItemRects[1]);
}

// ---- list ----

SelectionsList::SelectionsList(QWidget* parent) : RowsView(parent)
{
    m_delegate = new SelectionsDelegate(this);
    setItemDelegate(m_delegate);
    connect(m_delegate, &SelectionsDelegate::EndEditor, this, &SelectionsList::EndEditor);
    connect(m_delegate, &SelectionsDelegate::SubItemClicked, this, &SelectionsList::SubItemClicked);
    connect(m_delegate, &SelectionsDelegate::SubItemClicked, this,
            [this](QListWidgetItem* item, int, Qt::MouseButton button, bool) {
                if (button != Qt::LeftButton && item) m_unreportedRow = QPersistentModelIndex(indexFromItem(item));
            });
    connect(this, &QListWidget::itemClicked, this, [this] { m_releaseClicked = true; });
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

void SelectionsList::mouseReleaseEvent(QMouseEvent* event)
{
    m_releaseClicked = false;
    m_unreportedRow = QPersistentModelIndex();
    RowsView::mouseReleaseEvent(event);
    const QPersistentModelIndex unreported = m_unreportedRow;
    m_unreportedRow = QPersistentModelIndex();
    if (unreported.isValid() && !m_releaseClicked)
        if (QListWidgetItem* item = itemFromIndex(unreported)) emit itemClicked(item);
}

void SelectionsList::SetSelectionsComponent(const SelectionsComponent* panel)
{
    m_panel = panel;
    m_delegate->SetSelectionsComponent(panel);
}

void SelectionsList::dragMoveEvent(QDragMoveEvent* event)
{
    // Nothing is dropped on the list itself: selections are not reordered.
    event->ignore();
    viewport()->update();
}

void SelectionsList::dropEvent(QDropEvent* event)
{
    event->ignore();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

void SelectionsList::startDrag(Qt::DropActions supportedActions)
{
    if (!m_panel || !m_panel->Workspace() || m_panel->ActiveSelectionId() == 0 || selectedItems().isEmpty()) return;
    Document::WorkSpace* ws = m_panel->Workspace();
    auto* payload = new Document::DragAndDropMimeData(ws, ws->Document(), m_panel->ActiveSelectionId(),
                                                      DataStorage::ChannelSet{DataStorage::Selection},
                                                      Document::ActiveLayers());
    QModelIndexList rows;
    for (QListWidgetItem* it : selectedItems()) rows.push_back(indexFromItem(it));
    QRect origin;
    const QPixmap pixmap = MakeRowsDragPixmap(this, rows, &origin);
    const QPoint hotSpot = pixmap.isNull() ? pressPosition() : pressHotSpot(origin);
    releaseForDrag();
    auto* drag = new QDrag(this);
    drag->setPixmap(pixmap);
    drag->setMimeData(payload);
    drag->setHotSpot(hotSpot);
    drag->exec(supportedActions, (supportedActions & Qt::MoveAction) ? Qt::MoveAction : Qt::IgnoreAction);
}

}  // namespace Nemro::GUI
