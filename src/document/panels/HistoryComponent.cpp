/*
 * Shows the undo history of the bound workspace as a tree and turns selected rows and buttons into
 * moves, deletions and snapshots. A refill copies the active group into UndoState records owned by
 * m_states, and the tree items hold raw pointers into them, so records must outlive the items that
 * use them. Workspace signals lead to FillTree and FillInfo, while a selected row leads to
 * SetUndoPosition. m_updating keeps the panel's own refills from counting as clicks, and
 * m_selfMoveGroup with m_selfMoveIndex keeps a click from refilling the tree it came from.
 */
#include "document/panels/HistoryComponent.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "cmm/Profile.h"
#include "document/UserCommands.h"
#include "document/panels/PanelCommon.h"
#include "document/workspace/WorkSpace.h"
#include "shell/PlainText.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

namespace Nemro::GUI {

using Document::UndoRedo;

namespace {

// Qt::UserRole itself holds the row's UndoState pointer. The flat number is the row's place in a
// depth-first walk and the last flat number is that of its last descendant. The count is drawn at
// the right edge, and the step role is 1 for rows of kind 0, else 0.
constexpr int kRoleFlat = Qt::UserRole + 1;
constexpr int kRoleLastFlat = Qt::UserRole + 2;
constexpr int kRoleCount = Qt::UserRole + 3;
constexpr int kRoleStep = Qt::UserRole + 4;
// Bounds the recursion of UndoRedo2State: a group nested deeper than this appears as a row without
// children.
constexpr int kMaxDepth = 64;

// Makes a row of a fake-disabled view paint as enabled: for the life of this object the option has
// State_Enabled and, if its palette was in the Disabled group, the Active one. The destructor puts
// both back. It keeps a reference, so the option must be declared first and outlive it.
struct FakeEnabled {
    QStyleOptionViewItem& option;
    QStyle::State state;
    QPalette::ColorGroup group;
    FakeEnabled(QStyleOptionViewItem& o, const QObject* parent) : option(o), state(o.state), group(o.palette.currentColorGroup())
    {
        const auto* w = qobject_cast<const QWidget*>(parent);
        if (w && !(o.state & QStyle::State_Enabled) &&
            (Style::StyleManager::GetFakeDisabledState(w, false) || IsFakeDisabled(w))) {
            o.state |= QStyle::State_Enabled;
            if (o.palette.currentColorGroup() == QPalette::Disabled) o.palette.setCurrentColorGroup(QPalette::Active);
        }
    }
    ~FakeEnabled()
    {
        option.state = state;
        option.palette.setCurrentColorGroup(group);
    }
};

}  // namespace

// ---- delegate ----

HistoryDelegate::HistoryDelegate(QWidget* parent) : QItemDelegate(parent) {}

// True for a row of kind 0 that lies after the active row in flat order. With active number 5,
// such a row numbered 6 is beyond it and number 5 is not. Rows of other kinds, and rows not yet
// numbered, are never beyond.
bool HistoryDelegate::IsBeyondActive(const QModelIndex& index) const
{
    const QVariant flat = index.data(kRoleFlat);
    return flat.isValid() && index.data(kRoleStep).toInt() != 0 && activeFlatIndex < flat.toUInt();
}

// QItemDelegate::paint calls drawDisplay without the model index, so what drawDisplay needs of the
// row is left in m_beyondActive and m_rowExtra first. Both are valid only for the row being
// painted.
void HistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    FakeEnabled fake(opt, parent());
    m_beyondActive = IsBeyondActive(index);
    m_rowExtra = index.data(kRoleCount);
    QItemDelegate::paint(painter, opt, index);
}

QSize HistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant v = index.data(Qt::SizeHintRole);
    if (v.isValid()) return v.toSize();
    return QItemDelegate::sizeHint(option, index);
}

// Draws the name and, at the right edge, the child count. The name is laid out in full first and
// laid out again in elided form only when it does not fit.
void HistoryDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                  const QString& text) const
{
    QStyleOptionViewItem opt = option;
    FakeEnabled fake(opt, parent());
    // A row beyond the active one takes the disabled colours even in an enabled view, which is how
    // undone steps are told from current ones.
    const QPalette::ColorGroup cg = (!(opt.state & QStyle::State_Enabled) || m_beyondActive) ? QPalette::Disabled
                                    : (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->setPen(opt.palette.color(cg, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                               : QPalette::Text));
    if (text.isEmpty()) return;
    if (opt.state & QStyle::State_Editing) {
        painter->save();
        painter->setPen(opt.palette.color(cg, QPalette::Text));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
    const QWidget* w = opt.widget;
    const int m = (w ? w->style() : QApplication::style())->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect textRect = rect.adjusted(m, 0, -m, 0);
    QRect area = textRect;
    const QString count = m_rowExtra.isValid() ? m_rowExtra.toString() : QString();
    bool drawCount = false;
    if (!count.isEmpty()) {
        // In a text area 100 pixels wide, a count of 12 pixels leaves 88 for the name. When the
        // count would take the whole width it is dropped, and the name gets all the room.
        const int cw = std::min(opt.fontMetrics.horizontalAdvance(count), textRect.width());
        area = textRect.adjusted(0, 0, -cw, 0);
        drawCount = area.width() > 0;
        if (!drawCount) area = textRect;
    }
    painter->setFont(opt.font);
    // The name wraps at the text area's width when the view wraps its items' text; lines that
    // still do not fit are elided one by one.
    m_textOption.setWrapMode((opt.features & QStyleOptionViewItem::WrapText) ? QTextOption::WordWrap
                                                                            : QTextOption::ManualWrap);
    m_textOption.setTextDirection(opt.direction);
    m_textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    m_textLayout.setTextOption(m_textOption);
    m_textLayout.setFont(opt.font);
    QString shown = text;
    // QTextLayout breaks lines at the Unicode line separator and not at a newline character, so a
    // name of several lines has to be converted before the layout.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_textLayout.setText(shown);
    QSizeF size = LayoutTextLines(m_textLayout, area.width());
    // Captures size by reference, so the same test answers for the full text here and for the
    // elided text further down.
    const auto overflows = [&] { return size.width() > area.width() || size.height() > area.height(); };
    if (overflows()) {
        QStringList lines = shown.split(QChar::LineSeparator);
        for (QString& line : lines) line = opt.fontMetrics.elidedText(line, opt.textElideMode, area.width());
        m_textLayout.setText(lines.join(QChar::LineSeparator));
        size = LayoutTextLines(m_textLayout, area.width());
    }
    const QRect box = QStyle::alignedRect(opt.direction, opt.displayAlignment,
                                          QSize(area.width(), int(size.height())), area);
    // With the delegate's own clipping on, QItemDelegate::paint has already limited the painter to
    // the row. Only without it does text that is still too large need a clip of its own.
    if (!hasClipping() && overflows()) {
        painter->save();
        painter->setClipRect(box);
        m_textLayout.draw(painter, box.topLeft(), QVector<QTextLayout::FormatRange>(), box);
        painter->restore();
    } else {
        m_textLayout.draw(painter, box.topLeft(), QVector<QTextLayout::FormatRange>(), box);
    }
    // Drawn into the whole text rectangle and not into the area narrowed for the name, so the
    // count lands in the strip that was kept free for it.
    if (drawCount) painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
}

// Puts the editor exactly over the row's text by running the layout QItemDelegate uses for
// painting. Turning showDecorationSelected off matters: with it on, the text rectangle would take
// all the space beside the icon instead of the size of the text.
void HistoryDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    if (!editor) return;
    const QPixmap pixmap = decoration(option, index.data(Qt::DecorationRole));
    const QString text = index.data(Qt::DisplayRole).toString();
    // A row without an icon gives an empty rectangle here, so the layout keeps no room for one.
    QRect pixmapRect = QRect(QPoint(0, 0), option.decorationSize).intersected(pixmap.rect());
    QRect textRect = textRectangle(nullptr, option.rect, option.font, text);
    QRect checkRect;
    QStyleOptionViewItem opt = option;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    opt.showDecorationSelected = false;
    doLayout(opt, &checkRect, &pixmapRect, &textRect, false);
    editor->setGeometry(textRect);
}

// The base class writes the text into the model first, so whoever receives EndEditor can read the
// new name from the item. The item is null when the delegate's parent is not a HistoryTree. The
// cast is needed because the signal is not const and this method is.
void HistoryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QItemDelegate::setModelData(editor, model, index);
    QTreeWidgetItem* item = nullptr;
    if (auto* tree = qobject_cast<HistoryTree*>(parent())) item = tree->getItem(index);
    emit const_cast<HistoryDelegate*>(this)->EndEditor(item);
}

// ---- tree ----

HistoryTree::HistoryTree(QWidget* parent) : QTreeWidget(parent)
{
    // The tree has to be the delegate's parent: FakeEnabled asks the parent for its disabled
    // state, and setModelData finds the edited item through it.
    m_delegate = new HistoryDelegate(this);
    setColumnCount(1);
    setItemDelegate(m_delegate);
    connect(m_delegate, &HistoryDelegate::EndEditor, this, &HistoryTree::EndEditor);
    connect(this, &QTreeWidget::currentItemChanged, this, &HistoryTree::OnCurrentItemChanged);
}

// While m_pressDepth is above zero, OnCurrentItemChanged holds its report back. A receiver may
// clear the tree, which must not happen while the base class is still working on the pressed row.
void HistoryTree::mousePressEvent(QMouseEvent* event)
{
    ++m_pressDepth;
    QTreeWidget::mousePressEvent(event);
    --m_pressDepth;
}

// A change by keyboard or by code is reported at once, a change during a mouse press only from the
// event loop. Of several changes in one press the last one wins, since each overwrites m_deferred.
void HistoryTree::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (m_pressDepth == 0) {
        emit CurrentItemChanged(current);
        return;
    }
    m_deferred = current ? QPersistentModelIndex(indexFromItem(current)) : QPersistentModelIndex();
    QTimer::singleShot(0, this, &HistoryTree::OnTreeHistory_currentItemChanged);
}

void HistoryTree::OnTreeHistory_currentItemChanged()
{
    // A row deleted meanwhile (the tree refilled) leaves the index invalid: nothing is reported.
    if (!m_deferred.isValid()) return;
    QTreeWidgetItem* item = itemFromIndex(m_deferred);
    // Cleared before the signal goes out, so a second timer left from the same press finds nothing
    // and the row is reported once.
    m_deferred = QPersistentModelIndex();
    if (item) emit CurrentItemChanged(item);
}

// ---- panel ----

HistoryComponent::HistoryComponent(QWidget* parent) : DocumentPanel(parent), m_states(std::make_unique<UndoState>())
{
    // Comes first because everything below works on the widgets it creates.
    buildForm();
    // The thumbnail is in the display's colours: a new display makes it again.
    WhenDisplayChanges(this, [this] {
        // With an empty key the label shows nothing or a blank image, neither of which has colours
        // to convert.
        if (m_thumbnailKey.isEmpty()) return;
        // The marker differs from the key of a real image and from an empty one, so the next
        // MakeThumbnail takes its image as new. A hidden panel is only marked, since showing it
        // rebuilds the thumbnail anyway.
        m_thumbnailKey = QStringLiteral("-");
        if (isVisible() && m_workspace) MakeThumbnail();
    });
    // Same order as the names in buildForm. The first entry is null because the flip button's icon
    // depends on the direction of the next flip and is taken from m_undoIcon or m_redoIcon.
    static const char* const icons[6] = {nullptr, "components/newdoc", "components/checkpoint",
                                         "components/undo_group_up", "components/delete", "components/undo_collapse"};
    for (int i = 0; i < 6; ++i) {
        Style::setNemroShape(m_buttons[size_t(i)], "None");
        if (icons[i]) m_buttons[size_t(i)]->setIcon(PanelIcon(QString::fromLatin1(icons[i])));
    }
    m_undoIcon = PanelIcon(QStringLiteral("components/undo"));
    m_redoIcon = PanelIcon(QStringLiteral("components/redo"));
    m_buttons[FlipState]->setIcon(m_undoIcon);
    if (qApp) {
        // The signals belong to the application's own class and are looked up by name at run time.
        // Under an application object without them the panel still works, and no connect fails
        // with a warning.
        if (qApp->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(qApp, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
        if (qApp->metaObject()->indexOfSignal("styleScaleChanged(double)") >= 0)
            connect(qApp, SIGNAL(styleScaleChanged(double)), this, SLOT(Rescale()));
        if (qApp->metaObject()->indexOfSignal("styleChanged()") >= 0)
            connect(qApp, SIGNAL(styleChanged()), this, SLOT(ChangeStyle()));
    }
    // MakeThumbnail reads its side from the label's maximum width, so this size is also the size
    // of the picture.
    m_thumbnail->setFixedSize(64, 64);
    m_info->setFrameShape(QFrame::NoFrame);
    m_info->setWordWrap(true);
    Style::setComponentPalette(m_tree);
    Style::setNemroShape(m_tree->verticalScrollBar(), "ScrollMini");
    Style::setNemroShape(m_tree->horizontalScrollBar(), "ScrollMini");
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The order of m_actions is shared by these slots, the texts in RetranslateActions and the
    // flags from EnablesFor: new document, snapshot, delete, collapse. A change in one place has
    // to be made in all of them.
    const char* const slotNames[4] = {SLOT(on_bnNewDocument_clicked()), SLOT(on_bnCreateSnapshot_clicked()),
                                  SLOT(on_bnDelete_clicked()), SLOT(on_bnCollapse_clicked())};
    for (int i = 0; i < 4; ++i) {
        m_actions[size_t(i)] = new QAction(this);
        connect(m_actions[size_t(i)], SIGNAL(triggered(bool)), this, slotNames[i]);
    }
    // Retranslate already ran inside buildForm, but before these actions existed, so their texts
    // are set here.
    RetranslateActions();
    // Connects slots named on_object_signal to the child of that object name. The names given in
    // buildForm, such as treeHistory and bnDelete, are therefore part of the wiring: renaming one
    // without its slot cuts the connection, and the call has to come after the widgets are made.
    QMetaObject::connectSlotsByName(this);
    // No workspace is bound yet, so this takes the branch that leaves the tree empty and the
    // buttons disabled.
    Rebuild();
}

HistoryComponent::~HistoryComponent() = default;

void HistoryComponent::buildForm()
{
    if (objectName().isEmpty()) setObjectName(QStringLiteral("HistoryComponent"));
    resize(250, 245);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(0, 2, 0, 3);
    auto* top = new QHBoxLayout();
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(4);
    top->setContentsMargins(3, -1, 3, 2);
    m_thumbnail = new QLabel(this);
    m_thumbnail->setObjectName(QStringLiteral("imgThumbnail"));
    m_thumbnail->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_thumbnail->setMinimumSize(64, 64);
    m_thumbnail->setAutoFillBackground(true);
    m_thumbnail->setFrameShape(QFrame::Box);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lInfo"));
    m_info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont bold = m_info->font();
    bold.setWeight(QFont::Bold);
    m_info->setFont(bold);
    // Plain text makes a document name with tag-like characters appear as it is written.
    m_info->setTextFormat(Qt::PlainText);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(m_thumbnail);
    top->addWidget(m_info);
    v->addLayout(top);
    addSeparator(v, "line_2");
    auto* middle = new QHBoxLayout();
    middle->setObjectName(QStringLiteral("horizontalLayout_3"));
    middle->setSpacing(0);
    middle->setContentsMargins(3, 2, 3, 2);
    m_tree = new HistoryTree(this);
    m_tree->setObjectName(QStringLiteral("treeHistory"));
    m_tree->headerItem()->setText(0, QStringLiteral("1"));
    m_tree->header()->setVisible(false);
    m_tree->setFrameShape(QFrame::Panel);
    m_tree->setFrameShadow(QFrame::Sunken);
    m_tree->setLineWidth(0);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setAutoScrollMargin(16);
    m_tree->setProperty("showDropIndicator", false);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setIndentation(22);
    m_tree->setUniformRowHeights(false);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setWordWrap(false);
    middle->addWidget(m_tree);
    v->addLayout(middle);
    QHBoxLayout* bottom = addButtonRow(v, "horizontalLayout");
    // The position in this array becomes the index in m_buttons, so it has to agree with the
    // button constants used as indices. The order on screen is set separately, by the addWidget
    // calls below.
    static const char* const names[6] = {"bnFlipState", "bnNewDocument", "bnCreateSnapshot",
                                         "bnEndGroup", "bnDelete", "bnCollapse"};
    for (int i = 0; i < 6; ++i) {
        m_buttons[size_t(i)] = new QToolButton(this);
        m_buttons[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
    }
    m_buttons[CreateSnapshot]->setContextMenuPolicy(Qt::CustomContextMenu);
    bottom->addWidget(m_buttons[FlipState]);
    bottom->addWidget(m_buttons[EndGroup]);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_buttons[NewDocument]);
    bottom->addWidget(m_buttons[CreateSnapshot]);
    bottom->addWidget(m_buttons[Delete]);
    bottom->addWidget(m_buttons[Collapse]);
    // Keyboard focus follows the order on screen, which differs from the order in which the
    // buttons were created.
    setTabOrder(m_buttons[FlipState], m_buttons[EndGroup]);
    setTabOrder(m_buttons[EndGroup], m_buttons[NewDocument]);
    setTabOrder(m_buttons[NewDocument], m_buttons[CreateSnapshot]);
    setTabOrder(m_buttons[CreateSnapshot], m_buttons[Delete]);
    setTabOrder(m_buttons[Delete], m_buttons[Collapse]);
    Retranslate();
}

// An index outside 0 to 5 gives null.
QToolButton* HistoryComponent::GetUiButton(int button) const
{
    return button >= 0 && button < 6 ? m_buttons[size_t(button)] : nullptr;
}

void HistoryComponent::RetranslateActions()
{
    static const char* const texts[4] = {"New Document", "Create Snapshot", "Delete", "Collapse"};
    for (int i = 0; i < 4; ++i)
        if (m_actions[size_t(i)])
            m_actions[size_t(i)]->setText(QCoreApplication::translate("HistoryComponent", texts[i]));
}

// Runs at the end of buildForm and again when the language changes. Rows get their new texts in
// place, so the selection and the expanded rows stay as they are.
void HistoryComponent::Retranslate()
{
    auto tr = [](const char* s) { return QCoreApplication::translate("HistoryComponent", s); };
    setStatusTip(tr("HINT_HistoryComponent"));
    m_thumbnail->setStatusTip(tr("HINT_HistoryComponent_Thumbnail"));
    m_info->setStatusTip(tr("HINT_HistoryComponent_InfoLabel"));
    m_tree->setStatusTip(tr("HINT_HistoryComponent_Tree"));
    m_buttons[NewDocument]->setToolTip(tr("Create New Document"));
    m_buttons[CreateSnapshot]->setToolTip(tr("Create Checkpoint"));
    m_buttons[Delete]->setToolTip(tr("Delete states"));
    m_buttons[Collapse]->setToolTip(tr("Collapse Group"));
    m_buttons[FlipState]->setStatusTip(tr("HINT_HistoryComponent_btnFlipState"));
    m_buttons[EndGroup]->setStatusTip(tr("HINT_HistoryComponent_btnEndGroup"));
    m_buttons[NewDocument]->setStatusTip(tr("HINT_HistoryComponent_btnNewDoc"));
    m_buttons[CreateSnapshot]->setStatusTip(tr("HINT_HistoryComponent_btnCheckpoint"));
    m_buttons[Delete]->setStatusTip(tr("HINT_HistoryComponent_btnDelete"));
    m_buttons[Collapse]->setStatusTip(tr("HINT_HistoryComponent_btnCollapse"));
    if (!m_states) return;
    RetranslateTree(m_tree->invisibleRootItem());
    RetranslateActions();
    IsolationGroupChanged();
    if (m_workspace) m_buttons[FlipState]->setToolTip(plainToolTip(m_workspace->History().ToFlipTextInfo()));
    // The file information names an untitled document in the new language.
    FillInfo();
}

// The two flip icons are cached, so they are fetched again for the new style along with the icons
// of the rows. The tree itself is not rebuilt.
void HistoryComponent::ChangeStyle()
{
    Style::setComponentPalette(m_tree);
    m_undoIcon = PanelIcon(QStringLiteral("components/undo"));
    m_redoIcon = PanelIcon(QStringLiteral("components/redo"));
    m_buttons[FlipState]->setIcon(m_undoIcon);
    ChangeStyleTree(m_tree->invisibleRootItem());
}

void HistoryComponent::Rescale()
{
    if (!hasDocument()) return;
    // The image is still the same after a scale change, so the remembered key has to go or
    // MakeThumbnail would leave the label alone.
    m_thumbnailKey = QStringLiteral("-");
    MakeThumbnail();
}

bool HistoryComponent::hasDocument() const
{
    return m_workspace && m_workspace->Document();
}

// Pending events run once before the work starts, so the cursor and waiting repaints show up
// before f blocks. User input is held back, but timers and other events do run and may refill the
// tree. What f needs is best taken as values beforehand, not as items or UndoState pointers.
template <typename F>
void HistoryComponent::withBusyCursor(F&& f)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    f();
    QApplication::restoreOverrideCursor();
}

// The tree is emptied before the records are replaced, because its items point into them.
// m_updating is raised because clearing changes the current item, which would otherwise be handled
// like a click.
void HistoryComponent::ReleaseWorkspace()
{
    m_info->clear();
    m_thumbnail->clear();
    m_thumbnailKey = QStringLiteral("-");
    ++m_updating;
    m_tree->clear();
    --m_updating;
    m_states = std::make_unique<UndoState>();
}

// The records in m_states stay behind. The next FillTree finds a tree without rows and builds it
// afresh, so they are not compared with anything.
void HistoryComponent::ClearHidden()
{
    ++m_updating;
    m_tree->DropDeferredReport();
    m_tree->clear();
    --m_updating;
}

void HistoryComponent::Rebuild()
{
    IsolationGroupChanged();
    ++m_updating;
    m_tree->DropDeferredReport();
    m_tree->clear();
    // The values -1 and -4 mean that no move of the panel's own is under way. The index -3 is
    // already taken by folded rows.
    m_selfMoveGroup = -1;
    m_selfMoveIndex = -4;
    m_updating = 0;
    if (hasDocument()) {
        // Empty records together with the emptied tree send FillTree down its path for a full
        // build.
        m_states = std::make_unique<UndoState>();
        FillTree();
        FillInfo();
        OnWorkSpaceBusyChanged();
        return;
    }
    m_info->clear();
    m_thumbnail->clear();
    m_thumbnailKey = QStringLiteral("-");
    if (m_buttons[FlipState]->isEnabled()) {
        m_buttons[FlipState]->setEnabled(false);
        m_buttons[FlipState]->setIcon(m_undoIcon);
        m_buttons[FlipState]->setToolTip(QString());
    }
    for (int b : {NewDocument, CreateSnapshot, Delete, Collapse}) m_buttons[size_t(b)]->setEnabled(false);
}

// Bit 2 of the mode disables the widget for real. Bit 0x40 during an open transaction only sets
// the fake-disabled mark, so without bit 2 the panel still receives input and the tree's click
// handler has to check InTransaction itself.
void HistoryComponent::OnWorkSpaceBusyChanged()
{
    if (!m_workspace) return;
    const int mode = m_workspace->BusyMode();
    if (mode & 2) {
        if (isEnabled()) setEnabled(false);
    } else if (!isEnabled()) {
        setEnabled(true);
    }
    const bool fake = (mode & 0x40) && m_workspace->History().InTransaction();
    Style::StyleManager::SetFakeDisabled(this, fake ? 1 : -1);
    setProperty("panelFakeDisabled", fake);
}

// The bits 0x4000 and 0x8000 refresh tree and information, and 0x8000 the button that ends a group
// as well. The bit 0x20000 without them refreshes the information only. A hidden panel may ignore
// changes because it is rebuilt when shown.
void HistoryComponent::OnWorkSpaceChanges(int changes)
{
    if (!isVisible() || !m_workspace) return;
    if (changes & (0x4000 | 0x8000)) {
        const UndoRedo* g = m_workspace->History().ActiveGroup();
        // True when the change comes from a move or rename this panel has just started and the
        // history now stands at that very row. The tree already shows it, so a refill would only
        // disturb the clicked item.
        const bool self = g && m_selfMoveGroup == g->id && m_selfMoveIndex == g->current;
        if (!self) FillTree();
        FillInfo();
        if (changes & 0x8000) IsolationGroupChanged();
    } else if (changes & 0x20000) {
        FillInfo();
    }
}

// Only the thumbnail that MakeThumbnail asks for, layer kind with id 0, is of interest. The sender
// check ignores other workspaces and means that this has to run as a slot of the workspace's
// signal.
void HistoryComponent::OnThumbnailReady(int kind, int id)
{
    if (!isVisible() || !m_workspace || sender() != m_workspace || kind != Document::ThumbnailLayer || id != 0) return;
    MakeThumbnail();
}

// The text stored in the image under "Thumbnail" identifies the picture. The label is touched only
// when that key differs from the remembered one, so repeated calls cost little. An image without a
// key, after one that had a key, is replaced by a transparent picture in the document's
// proportions.
void HistoryComponent::MakeThumbnail()
{
    if (!hasDocument()) return;
    // A label without a size limit has Qt's very large default as its maximum width, in which case
    // 64 is used.
    const int side = m_thumbnail->maximumWidth() > 0 && m_thumbnail->maximumWidth() < 4096 ? m_thumbnail->maximumWidth() : 64;
    QImage image;
    m_workspace->GetActualThumbnail(Document::ThumbnailLayer, 0, image, side);
    const QString key = image.text(QStringLiteral("Thumbnail"));
    if (!key.isEmpty() && key != m_thumbnailKey && !image.isNull()) {
        image = ConvertThumbnailForDisplay(image, this);
    } else if (key.isEmpty() && !m_thumbnailKey.isEmpty()) {
        const auto fit = Document::UserCommands::FitDocumentSizeToThumbnailSize(m_workspace->Document()->Size(), side);
        // A side of zero would make a null QImage, so each side is at least 1.
        image = QImage(std::max(1, fit.width), std::max(1, fit.height), QImage::Format_ARGB32);
        image.fill(0);
    }
    if (key != m_thumbnailKey) {
        m_thumbnailKey = key;
        m_thumbnail->setPixmap(image.isNull() ? QPixmap() : Document::UserCommands::ConstructThumbnail(image, side));
    }
}

// Appends to what is already in text. The brk lambda looks at the text each time it is called, so
// a line break goes in only when something stands before it.
void HistoryComponent::GetMoreTextInfo(QString& text, const Document::DocumentData* doc)
{
    if (!doc) return;
    auto brk = [&] { return text.isEmpty() ? QString() : QStringLiteral("\n"); };
    QString space;
    switch (doc->ChannelSet().colorSpace()) {
    case DataStorage::ColorSpaceGray: space = QStringLiteral("Gray"); break;
    case DataStorage::ColorSpaceRGB: space = QStringLiteral("RGB"); break;
    case DataStorage::ColorSpaceCMYK: space = QStringLiteral("CMYK"); break;
    case DataStorage::ColorSpaceLab: space = QStringLiteral("Lab"); break;
    default: break;
    }
    QString bits;
    switch (doc->SampleType()) {
    case DataStorage::TypeUInt8: bits = QStringLiteral("8"); break;
    case DataStorage::TypeUInt16: bits = QStringLiteral("16"); break;
    case DataStorage::TypeFloat: bits = QStringLiteral("32"); break;
    default: break;
    }
    // The first arg call fills %1 to %3, then the numbers fill %4 and %5 in turn. An 800 by 600
    // RGB document with 8-bit samples gives "800x600, RGB/8". An unknown colour space or sample
    // type leaves its place empty.
    text += QStringLiteral("%1%4x%5, %2/%3").arg(brk(), space, bits).arg(doc->Size().width).arg(doc->Size().height);
    if (const DataStorage::ProfilePtr& profile = doc->Profile()) {
        const QString product = profile->TakeProductName();
        if (!product.isEmpty()) text += QStringLiteral("%1%2").arg(brk(), product);
    }
    const auto& section = doc->MetaData_GetSection("/STD");
    if (section) {
        // A missing or unreadable value turns into an invalid date, and the line is left out.
        const QDateTime date = section->GetValue("CreationDate").toDateTime();
        if (date.isValid()) text += brk() + QLocale().toString(date, QLocale::ShortFormat);
    }
}

// Refreshes everything outside the tree. Where both are needed it runs after FillTree, because the
// command buttons depend on the row that is current by then.
void HistoryComponent::FillInfo()
{
    if (!hasDocument()) return;
    MakeThumbnail();
    QString info = ShownDocumentName(m_workspace->Name());
    GetMoreTextInfo(info, m_workspace->Document().get());
    m_info->setText(info);
    const auto& history = m_workspace->History();
    QToolButton* flip = m_buttons[FlipState];
    if (history.CanFlipState()) {
        flip->setEnabled(true);
        flip->setIcon(history.FlipFlag() ? m_undoIcon : m_redoIcon);
        flip->setToolTip(plainToolTip(history.ToFlipTextInfo()));
    } else {
        flip->setEnabled(false);
        flip->setIcon(m_undoIcon);
        flip->setToolTip(QString());
    }
    const std::array<bool, 4> en = EnablesFor(Item2State(m_tree->currentItem()));
    m_buttons[NewDocument]->setEnabled(en[0]);
    m_buttons[CreateSnapshot]->setEnabled(en[1]);
    m_buttons[Delete]->setEnabled(en[2]);
    m_buttons[Collapse]->setEnabled(en[3]);
}

// Gives the flags for new document, snapshot, delete and collapse, in that order. All are false
// unless the row belongs to the active group and that group has a position. Within a nested group
// only delete and, for a row with children, collapse are offered.
std::array<bool, 4> HistoryComponent::EnablesFor(const UndoState* row) const
{
    std::array<bool, 4> en{false, false, false, false};
    if (!row || !m_workspace) return en;
    const UndoRedo* g = m_workspace->History().ActiveGroup();
    if (!g || row->group != g->id || g->current < 0) return en;
    // The position comes from the history and not from the row, since a folded row has the index
    // -3.
    const int p = g->current;
    en[3] = !row->children.empty();
    if (row->group != 0) {
        en[2] = true;
        return en;
    }
    const int n = int(g->entries.size());
    // With five entries and the position at 2, entry 3 decides: a row of kind 0 allows a snapshot
    // if that entry is a step. At position 4 there is no next entry, which allows it too. A row of
    // kind 1 without a next entry allows it only at position 0.
    const bool nextIsStep = p + 1 < n && g->entries[size_t(p + 1)].type == UndoRedo::HolderStep;
    if (row->kind == 0) en[1] = p + 1 >= n || nextIsStep;
    else if (row->kind == 1) en[1] = nextIsStep || (p + 1 >= n && p == 0);
    en[2] = row->kind != 1;
    en[0] = true;
    return en;
}

// The button is meant for nested groups, so it is off when the active group has id 0 or no entry
// of its own. A group in the SyncNewOpen mode keeps its tooltip, but the button is disabled.
void HistoryComponent::IsolationGroupChanged()
{
    QToolButton* b = m_buttons[EndGroup];
    if (m_workspace) {
        const auto& history = m_workspace->History();
        const UndoRedo* g = history.ActiveGroup();
        if (g && g->id != 0) {
            if (const UndoRedo::DataHolder* entry = history.GroupAsEntry(g)) {
                QString text = UndoRedo::DisplayText(entry->name);
                text.replace(QStringLiteral("&&"), QStringLiteral("&"));
                b->setEnabled(g->syncMode != UndoRedo::SyncNewOpen);
                b->setToolTip(plainToolTip(QCoreApplication::translate("UndoRedo", "End %1").arg(text)));
                return;
            }
        }
    }
    b->setEnabled(false);
    b->setToolTip(QString());
}

// Rows of kind 2 can be renamed, so their text is shown exactly as stored. In other rows a doubled
// ampersand, Qt's escape in menu and button texts, becomes a single one: "A && B" is shown as "A &
// B".
QString HistoryComponent::RowDisplayText(const UndoState& state)
{
    if (state.kind == 2) return state.text;
    QString shown = UndoRedo::DisplayText(state.text);
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return shown;
}

// Copies the group and its nested groups into the children of state. In the group with id 0 it
// then folds runs of three or more equal neighbours into one row. Items may take pointers to the
// records only after this has returned, because folding moves them.
void HistoryComponent::UndoRedo2State(const UndoRedo* group, UndoState* state)
{
    static thread_local int depth = 0;
    if (!group || !state || depth > kMaxDepth) return;
    ++depth;
    state->children.clear();
    // Sized once before the loop, so the reference c stays valid while the recursion fills its
    // children.
    state->children.resize(group->entries.size());
    for (size_t i = 0; i < group->entries.size(); ++i) {
        const UndoRedo::DataHolder& e = group->entries[i];
        UndoState& c = state->children[i];
        c.kind = int(e.type);
        c.group = group->id;
        c.index = int(i);
        // Kept only to recognise the row again in UpdateTree, which compares the address and does
        // not look into the document.
        c.document = e.document.get();
        c.text = e.name;
        c.icon = e.icon;
        c.matched = false;
        c.subGroup = 0;
        if (e.group) {
            c.subGroup = e.group->id;
            UndoRedo2State(e.group.get(), &c);
        }
    }
    --depth;
    if (group->id != 0 || state->children.size() < 2) return;
    auto& rows = state->children;
    int last = int(rows.size()) - 1;
    for (int i = 0; i < last; ++i) {
        const UndoState& first = rows[size_t(i)];
        // A run can start only at a plain row of kind 0, one without children or a nested group.
        if (first.subGroup != 0 || !first.children.empty() || first.kind != 0) continue;
        int j = i;
        if (rows[size_t(i + 1)].subGroup == 0) {
            // Searches for the end of the run and leaves its last index in j. The test for the
            // last row has to stand before the look at row k + 1, which would otherwise reach past
            // the end.
            for (int k = i + 1;; ++k) {
                const UndoState& r = rows[size_t(k)];
                if (!r.children.empty() || r.kind != first.kind || r.text != first.text || r.subGroup != 0) {
                    j = k - 1;
                    break;
                }
                if (k == last) {
                    j = k;
                    break;
                }
                if (rows[size_t(k + 1)].subGroup != 0) {
                    j = k;
                    break;
                }
            }
        }
        // For the texts A, A, A, B the run is i = 0 to j = 2, three rows. They become the children
        // of row 0, rows 1 and 2 are erased, and last drops from 3 to 1. A run of two stays as it
        // is.
        if (j - i + 1 >= 3) {
            std::vector<UndoState> members;
            for (int k = i; k <= j; ++k) {
                // The copy keeps its own index, so selecting a member still leads to its real
                // entry in the history.
                UndoState m = rows[size_t(k)];
                m.icon.clear();
                m.matched = false;
                m.children.clear();
                members.push_back(std::move(m));
            }
            UndoState& fold = rows[size_t(i)];
            fold.children = std::move(members);
            // Marks the row as folded. It is no position in the history, so code that needs one
            // has to take it from the children.
            fold.index = -3;
            fold.document = nullptr;
            rows.erase(rows.begin() + i + 1, rows.begin() + j + 1);
            last -= j - i;
        }
    }
}

// Gives null for a null item or one without a record, such as the invisible root. The pointer is
// good only until m_states is replaced, so it should not be kept across a refill.
HistoryComponent::UndoState* HistoryComponent::Item2State(QTreeWidgetItem* item, int column) const
{
    if (!item) return nullptr;
    const QVariant v = item->data(column, Qt::UserRole);
    if (!v.isValid()) return nullptr;
    return static_cast<UndoState*>(v.value<void*>());
}

// Marks the record as matched, since it now has its row in the tree. A position that is negative
// or past the end appends the item.
QTreeWidgetItem* HistoryComponent::CreateTreeItem(const UndoState* state, QTreeWidgetItem* parent, int position)
{
    const_cast<UndoState*>(state)->matched = true;
    auto* item = new QTreeWidgetItem(0);
    item->setIcon(0, state->icon.isEmpty() ? QIcon() : Style::iconByPrefix(state->icon));
    item->setText(0, RowDisplayText(*state));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(const_cast<UndoState*>(state))));
    if (state->subGroup != 0 || !state->children.empty()) item->setData(0, kRoleCount, int(state->children.size()));
    item->setData(0, kRoleStep, state->kind == 0 ? 1 : 0);
    if (state->kind == 2) item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (position < 0 || position > parent->childCount())
        parent->addChild(item);
    else
        parent->insertChild(position, item);
    return item;
}

// The items receive the addresses of the vector's elements, so the children of a record must not
// be added to or removed while the tree is in use.
void HistoryComponent::ConstructTree(const UndoState* state, QTreeWidgetItem* parent)
{
    for (const UndoState& row : state->children) {
        QTreeWidgetItem* item = CreateTreeItem(&row, parent, -1);
        if (!row.children.empty()) ConstructTree(&row, item);
    }
}

// Adapts the present items to the new records instead of building them again, so rows that survive
// keep their expansion. The first pass points matching items at their new record and deletes the
// others, and the second inserts what is new. The former records must still be alive, since the
// items are compared through them.
void HistoryComponent::UpdateTree(const UndoState* state, QTreeWidgetItem* parent)
{
    for (int i = 0; i < parent->childCount();) {
        QTreeWidgetItem* child = parent->child(i);
        const UndoState* old = Item2State(child);
        UndoState* match = nullptr;
        if (old)
            for (const UndoState& r : state->children)
                if (!r.matched && r.document == old->document && r.kind == old->kind && r.group == old->group &&
                    r.subGroup == old->subGroup && r.index == old->index && r.text == old->text) {
                    match = const_cast<UndoState*>(&r);
                    break;
                }
        if (!match) {
            // The next child moves into this place, so i is not advanced.
            delete parent->takeChild(i);
            continue;
        }
        match->matched = true;
        child->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(match)));
        child->setData(0, kRoleCount,
                       match->subGroup != 0 || !match->children.empty() ? QVariant(int(match->children.size())) : QVariant());
        child->setData(0, kRoleStep, match->kind == 0 ? 1 : 0);
        if (match->kind == 2)
            child->setFlags(child->flags() | Qt::ItemIsEditable);
        else
            child->setFlags(child->flags() & ~Qt::ItemIsEditable);
        UpdateTree(match, child);
        ++i;
    }
    int pos = -1;
    // A position of -1 means that it has to be searched. With A and B kept and C and D new, C
    // looks up the item of B at 1 and goes in at 2, and D follows at 3 without a search. After
    // each kept row the position is forgotten again.
    for (size_t j = 0; j < state->children.size(); ++j) {
        const UndoState& row = state->children[j];
        if (row.matched) {
            pos = -1;
            continue;
        }
        if (pos < 0) {
            if (j == 0) {
                pos = 0;
            } else {
                pos = -1;
                for (int k = 0; k < parent->childCount(); ++k)
                    if (Item2State(parent->child(k)) == &state->children[j - 1]) pos = k + 1;
            }
        }
        QTreeWidgetItem* item = CreateTreeItem(&row, parent, pos);
        if (!row.children.empty()) ConstructTree(&row, item);
        pos = parent->indexOfChild(item) + 1;
    }
}

// Numbers the rows from 1 in the order they appear when everything is expanded. For A with the
// children a and b, followed by B, the numbers are 1, 2, 3 and 4, and the last number stored on A
// is 3. A row without children stores its own number twice.
void HistoryComponent::FillFlatIndex(QTreeWidgetItem* item, int& counter)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        ++counter;
        c->setData(0, kRoleFlat, counter);
        FillFlatIndex(c, counter);
        c->setData(0, kRoleLastFlat, counter);
    }
}

// A folded row does not match because its index is -3, so the search goes on to its members and
// finds the real entry there. The result is null when the group's position has no row.
QTreeWidgetItem* HistoryComponent::FindActiveTreeItem(const UndoRedo* group, QTreeWidgetItem* parent) const
{
    if (!group) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* c = parent->child(i);
        const UndoState* s = Item2State(c);
        if (s && s->group == group->id && s->index == group->current) return c;
        if (s && s->children.empty()) continue;
        if (QTreeWidgetItem* hit = FindActiveTreeItem(group, c)) return hit;
    }
    return nullptr;
}

// The larger number is used so that the children of an active row do not count as lying beyond it.
// A row numbered 1 whose last descendant is 3 makes 3 the active number.
void HistoryComponent::UpdateActiveFlatIndex(QTreeWidgetItem* item)
{
    if (!item) return;
    m_tree->SetActiveFlatIndex(std::max(item->data(0, kRoleFlat).toUInt(), item->data(0, kRoleLastFlat).toUInt()));
}

// Updates the tree in place when both the records and the tree have rows, and builds it afresh
// otherwise. m_updating stays raised to the end and is lowered on each way out, so that making the
// active row current is not handled as a click.
void HistoryComponent::FillTree()
{
    if (!m_workspace) return;
    ++m_updating;
    m_tree->DropDeferredReport();
    const UndoRedo* group = m_workspace->History().ActiveGroup();
    bool updated = false;
    if (m_states && !m_states->children.empty() && m_tree->topLevelItemCount() > 0) {
        // Keeps the former records alive until the end of this block, because the items point into
        // them until UpdateTree has dealt with each one.
        std::unique_ptr<UndoState> old = std::move(m_states);
        m_states = std::make_unique<UndoState>();
        UndoRedo2State(group, m_states.get());
        if (m_states->children.empty()) {
            m_tree->clear();
            --m_updating;
            return;
        }
        UpdateTree(m_states.get(), m_tree->invisibleRootItem());
        updated = true;
    } else {
        m_tree->clear();
        m_states = std::make_unique<UndoState>();
        UndoRedo2State(group, m_states.get());
        ConstructTree(m_states.get(), m_tree->invisibleRootItem());
    }
    int counter = 0;
    FillFlatIndex(m_tree->invisibleRootItem(), counter);
    QTreeWidgetItem* active = FindActiveTreeItem(group, m_tree->invisibleRootItem());
    if (!active) {
        m_tree->setCurrentItem(nullptr);
        --m_updating;
        return;
    }
    // Only items that survived an update can be expanded, as new ones start collapsed. The branch
    // that holds the active row is left open.
    if (updated) {
        QTreeWidgetItem* top = active;
        while (top->parent()) top = top->parent();
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* t = m_tree->topLevelItem(i);
            if (t != top && t->isExpanded()) t->setExpanded(false);
        }
    }
    m_tree->setCurrentItem(active);
    // Scrolling also expands the parents of the row. It comes after the other branches are closed,
    // since that shifts the rows.
    m_tree->scrollToItem(active);
    UpdateActiveFlatIndex(active);
    --m_updating;
}

void HistoryComponent::RetranslateTree(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        const UndoState* s = Item2State(c);
        // A name the user can edit is not translated.
        if (s && s->kind == 2) continue;
        if (s) c->setText(0, RowDisplayText(*s));
        RetranslateTree(c);
    }
}

void HistoryComponent::ChangeStyleTree(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        const UndoState* s = Item2State(c);
        if (s && s->kind == 2) continue;
        if (s) c->setIcon(0, s->icon.isEmpty() ? QIcon() : Style::iconByPrefix(s->icon));
        ChangeStyleTree(c);
    }
}

// Moves the history to the chosen row. Changes of the current row during a refill or an open
// transaction are ignored.
void HistoryComponent::on_treeHistory_CurrentItemChanged(QTreeWidgetItem* item)
{
    if (!m_workspace || m_workspace->History().InTransaction() || m_updating != 0) return;
    const UndoState* row = Item2State(item);
    if (!row) return;
    if (row->index == -3) {
        m_buttons[Collapse]->setEnabled(true);
        if (row->children.empty()) return;
        // A folded row stands for its last member: with members at 4, 5 and 6 the history moves to
        // 6.
        row = &row->children.back();
    }
    const UndoRedo* g = m_workspace->History().ActiveGroup();
    if (!g) return;
    // Copied now, because the record may be gone once the tree is cleared or the history moves.
    const int group = row->group, index = row->index;
    if (group != g->id) {
        // The tree is built afresh for the other group.
        ++m_updating;
        m_tree->clear();
        --m_updating;
        m_states = std::make_unique<UndoState>();
        m_workspace->SetUndoPosition(group, index);
        return;
    }
    if (index == g->current) return;
    // Announces the move, so that OnWorkSpaceChanges recognises the signal it causes and leaves
    // the tree as it is.
    m_selfMoveGroup = group;
    m_selfMoveIndex = index;
    const QPersistentModelIndex clicked(m_tree->indexOf(item));
    withBusyCursor([&] { m_workspace->SetUndoPosition(group, index); });
    m_selfMoveGroup = -1;
    m_selfMoveIndex = -4;
    // The move may have refilled the rows after all: the clicked row is used only if it lives.
    item = clicked.isValid() ? m_tree->getItem(clicked) : nullptr;
    if (!item) return;
    // Without a refill nobody else moves the active number, and the rows would keep their former
    // colours.
    UpdateActiveFlatIndex(item);
    m_collapseTarget = clicked;
    // A change by keyboard gets here from within the view's own event handling, so closing the
    // other branches waits for the event loop.
    QTimer::singleShot(0, this, &HistoryComponent::CollapseOthers);
    m_tree->viewport()->update();
}

void HistoryComponent::CollapseOthers()
{
    // Taken over and cleared at once, so a later timer does not act on it again. If the row was
    // deleted in the meantime the index is invalid and nothing is closed.
    const QPersistentModelIndex target = m_collapseTarget;
    m_collapseTarget = QPersistentModelIndex();
    QTreeWidgetItem* item = target.isValid() ? m_tree->getItem(target) : nullptr;
    if (item) {
        QTreeWidgetItem* top = item;
        while (top->parent()) top = top->parent();
        bool collapsed = false;
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* t = m_tree->topLevelItem(i);
            if (t != top && t->isExpanded()) {
                t->setExpanded(false);
                collapsed = true;
            }
        }
        // Closing branches above the row shifts it, so it is brought back into view only in that
        // case.
        if (collapsed) m_tree->scrollToItem(item);
    }
    m_tree->viewport()->update();
}

// The item already shows the new name. Marking the rename as the panel's own spares the refill
// when the renamed row is the active one.
void HistoryComponent::on_treeHistory_EndEditor(QTreeWidgetItem* item)
{
    const UndoState* row = Item2State(item);
    if (!row || !m_workspace) return;
    m_selfMoveGroup = row->group;
    m_selfMoveIndex = row->index;
    m_workspace->RenameSnapshot(item->text(0));
    m_selfMoveGroup = -1;
    m_selfMoveIndex = -4;
}

void HistoryComponent::on_treeHistory_customContextMenuRequested(const QPoint&)
{
    if (!m_workspace || m_workspace->History().InTransaction()) return;
    const UndoState* row = Item2State(m_tree->currentItem());
    if (!row) return;
    const std::array<bool, 4> en = EnablesFor(row);
    QMenu menu(this);
    // Left out when the button is hidden, so a window that hides the button does not offer the
    // command here either.
    if (m_buttons[NewDocument]->isVisible()) menu.addAction(m_actions[0]);
    menu.addAction(m_actions[1]);
    menu.addAction(m_actions[2]);
    menu.addAction(m_actions[3]);
    // The same flags as for the buttons. The actions run the button handlers, which look up the
    // current row again, so row is not used once the menu is open.
    for (int i = 0; i < 4; ++i) m_actions[size_t(i)]->setEnabled(en[size_t(i)]);
    menu.exec(QCursor::pos());
}

void HistoryComponent::ActionFlipState()
{
    if (!hasDocument() || m_workspace->History().InTransaction()) return;
    withBusyCursor([&] { m_workspace->FlipUndoRedoState(); });
}

void HistoryComponent::ActionUndo()
{
    if (!hasDocument() || m_workspace->History().InTransaction() || !m_workspace->CanUndo()) return;
    withBusyCursor([&] { m_workspace->Undo(); });
}

void HistoryComponent::ActionRedo()
{
    if (!hasDocument() || m_workspace->History().InTransaction() || !m_workspace->CanRedo()) return;
    withBusyCursor([&] { m_workspace->Redo(); });
}

void HistoryComponent::on_bnFlipState_clicked() { ActionFlipState(); }

void HistoryComponent::on_bnEndGroup_clicked()
{
    if (!m_workspace) return;
    const int id = m_workspace->History().ActiveGroupId();
    // Id 0 is the outermost history and not an isolation group, so there is nothing to end.
    if (id != 0) m_workspace->EndIsolationGroup(id, false);
}

void HistoryComponent::on_bnNewDocument_clicked()
{
    if (!m_workspace || m_workspace->History().InTransaction()) return;
    // Only asks for a new document: making it is left to the receiver of the signal. Within an
    // isolation group nothing is sent, in line with the flag from EnablesFor.
    if (m_workspace->History().ActiveGroupId() <= 0) emit CreateNewDocument(m_workspace->Document());
}

void HistoryComponent::on_bnCreateSnapshot_clicked()
{
    if (!m_workspace || m_workspace->History().InTransaction()) return;
    if (m_workspace->History().ActiveGroupId() < 1) m_workspace->CreateSnapshot(m_workspace->NextSnapshotName(), false);
}

void HistoryComponent::on_bnDelete_clicked()
{
    if (!m_workspace || m_workspace->History().InTransaction()) return;
    const UndoState* row = Item2State(m_tree->currentItem());
    const UndoRedo* g = m_workspace->History().ActiveGroup();
    if (!row || !g) return;
    // For a folded row deletion starts at its first member, for example 4 when the members are 4,
    // 5 and 6. For other rows it starts at the history's position. The index is worked out before
    // withBusyCursor lets events run, which could replace the record.
    const int first = row->index == -3 && !row->children.empty() ? row->children.front().index : g->current;
    withBusyCursor([&] { m_workspace->UndoDelete(first, -1); });
}

void HistoryComponent::on_bnCollapse_clicked()
{
    if (!m_workspace || m_workspace->History().InTransaction()) return;
    const UndoState* row = Item2State(m_tree->currentItem());
    if (!row) return;
    // A full copy, because the record may be replaced while events run or the history changes.
    const UndoState copy = *row;
    withBusyCursor([&] {
        // Thins a folded row down to its last member: with members at 4, 5 and 6 the range handed
        // over is 4 to 5, so 6 is left.
        if (copy.index == -3 && copy.children.size() >= 2)
            m_workspace->UndoDelete(copy.children.front().index, copy.children[copy.children.size() - 2].index);
        else if (copy.subGroup != 0)
            m_workspace->CollapseIsolationGroup(copy.subGroup);
    });
}

}  // namespace Nemro::GUI
