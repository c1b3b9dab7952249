/*
 * Shows the channels of the open document as list rows and turns clicks on them into changes of
 * the workspace. FillChannels decides which rows exist, MakeThumbnail makes their icons and
 * UpdateThumbnails hands these to the rows. The delegate measures, paints and hit-tests the four
 * parts of a row with rectangles kept in the panel. A click travels from the delegate's
 * SubItemClicked, which the panel holds as pending, to itemClicked, which acts on it. Two counters
 * keep the panel from answering itself: m_updating for its own list edits, m_ownChange for its own
 * workspace changes.
 */
#include "document/panels/ChannelsComponent.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>
#include <climits>

#include "cmm/ProcessingCMM.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "document/Clipboard.h"
#include "document/UserCommands.h"
#include "document/panels/LayersTree.h"
#include "document/panels/PanelCommon.h"
#include "document/workspace/WorkSpace.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

namespace Nemro::GUI {

using DataStorage::ChannelSet;
using Document::UserCommands;

namespace {

// The first four values index the rectangles of a RowLayout as well as kSubTips, so their order
// must match both. kSubNone lies one past the end and has to be ruled out before it is used as an
// index.
constexpr int kSubEye = 0, kSubMode = 1, kSubThumb = 2, kSubName = 3, kSubNone = 4;

// The position of a text is the action number used by the slot table, BuildRowMenu and RunAction.
// The texts are also the lookup keys for translate, so a changed letter loses an existing
// translation.
const char* const kActionTexts[13] = {
    "Clear Alpha", "Deselect", "Inverse Selection", "Remove Mask", "Apply Mask", "Include Mask to Selection",
    "Exclude Mask form Selection", "Intersect Mask with Selection", "Reveal Selection to Layer Mask",
    "Hide Selection to Layer Mask", "Include Alpha to Selection", "Exclude Alpha form Selection",
    "Intersect Alpha with Selection"};

// Indexed by sub-item; the first text of a pair is the tool tip and the second the status tip. The
// mode part takes its texts from the draw-mode tables instead.
const char* const kSubTips[4][2] = {{"Channel Visiblility", "HINT_ChannelVisiblility"},
                                    {"Channel Draw Mode", "HINT_ChannelDrawMode"},
                                    {"Channel Thumbnail", "HINT_ChannelThumbnail"},
                                    {"Channel Name", "HINT_ChannelName"}};

// The channel of the open draw-mode menu (0 while none is open); one modal menu at a time.
int g_menuChannel = 0;

// Also true for 16, for which DrawExtraModeToIconItem answers 7: such a row reserves room for a
// mode icon, but paint draws none.
bool hasDrawMode(int id) { return id >= DataStorage::Alpha && id <= 16; }

// Gives 0 for a missing item and for an item whose user data is not a number. Callers read 0 as
// "no channel row", so 0 must not become a real row id.
int rowIdOf(const QListWidgetItem* item)
{
    if (!item) return 0;
    bool ok = false;
    const int id = item->data(Qt::UserRole).toInt(&ok);
    return ok ? id : 0;
}

// The rows that have an eye: the composite and the colour channels 1 to 12. The extra channels
// from 13 up have a draw mode in its place.
bool isColorRow(int id) { return id == ChannelsComponent::kCompositeRow || (id >= 1 && id <= 12); }

}  // namespace

// Spreads one 8-bit plane over the colour bytes of 32-bit pixels, which gives an opaque gray
// picture. The step is the distance between two samples and rowBytes between two rows: with a step
// of 4, pixel 3 is read from byte 12 of its row. Sizes are not checked, so the source must cover
// the width and height of dest, and dest must have 4-byte pixels.
void GrayCopy(QImage& dest, const uchar* source, int step, qsizetype rowBytes, bool invert)
{
    if (dest.isNull() || !source) return;
    // Skipping alpha keeps its place in the pixel but gives the entry channel 0, which is how the
    // inner loop knows the byte to fill with 255.
    const DataStorage::PixelFormat layout =
        DataStorage::PixelFormat::qrgbaFormat().skipped(ChannelSet{DataStorage::Alpha});
    const int w = dest.width();
    for (int y = 0; y < dest.height(); ++y) {
        uchar* out = dest.scanLine(y);
        // Widened before the multiplication, so that the offset of a late row in a large picture
        // does not overflow an int.
        const uchar* in = source + qsizetype(y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            uchar v = in[qsizetype(x) * step];
            // Flipping all bits equals 255 - v: 200 becomes 55.
            if (invert) v ^= 0xFF;
            for (int e = 0; e < layout.count() && e < 4; ++e)
                out[qsizetype(x) * 4 + layout.offset(e)] = layout.entry(e).channel != 0 ? v : 255;
        }
    }
}

// In the order of the icon items, which start at 1, so item k has its text at k - 1. The status
// tips below follow the same order.
const char* const channelsTooltipDEM_Text[6] = {"Draw Direct",        "Draw Direct 3 Map", "Draw Mask",
                                                "Draw Inverted Mask", "Draw On Back",      "Draw On White"};
const char* const channelsStatustipDEM_Text[6] = {"HINT_DrawDirect", "HINT_DrawDirect3Map",
                                                  "HINT_DrawMask",   "HINT_DrawInvertedQuickMask",
                                                  "HINT_DrawOnBack", "HINT_DrawOnWhite"};

// The place in this table is the icon item: 0 is the eye and 1 to 6 are the draw modes, as
// IconItemOfDrawExtraMode numbers them. Reordering it would show wrong icons in rows and menus.
void ChannelsIcons::Load()
{
    static const char* const prefixes[7] = {
        "components/layers_visible",           "components/channels_draw_direct",
        "components/channels_draw_direct3map", "components/channels_draw_quick_mask",
        "components/channels_draw_inverted_mask", "components/channels_draw_on_black",
        "components/channels_draw_on_white"};
    for (int i = 0; i < 7; ++i) icons[size_t(i)] = PanelIcon(QString::fromLatin1(prefixes[i]));
}

// Workspace modes and icon items are numbered differently: mode 0 is item 3 and mode 4 is item 1.
// A mode out of range falls back to item 1.
int IconItemOfDrawExtraMode(int mode)
{
    static const int items[6] = {3, 4, 5, 6, 1, 2};
    return mode >= 0 && mode <= 5 ? items[mode] : 1;
}

// The inverse of the table above, so both must change together: item 1 gives mode 4, and
// IconItemOfDrawExtraMode(4) gives item 1 again. An item outside 1 to 6 gives -1.
int DrawExtraModeOfIconItem(int item)
{
    static const int modes[6] = {4, 5, 0, 1, 2, 3};
    return item >= 1 && item <= 6 ? modes[item - 1] : -1;
}

// The result 7 means that the channel has no draw mode; it lies outside the six mode icons, so
// callers must test for it before they index icons or texts. Without a workspace the answer is 1
// for every channel.
int DrawExtraModeToIconItem(const Document::WorkSpace* workspace, DataStorage::Channel channel)
{
    if (!workspace) return 1;
    switch (channel) {
    case DataStorage::Selection: return IconItemOfDrawExtraMode(workspace->DrawExtraMode_Selection());
    case DataStorage::Mask: return IconItemOfDrawExtraMode(workspace->DrawExtraMode_Mask());
    case DataStorage::Alpha: return IconItemOfDrawExtraMode(workspace->DrawExtraMode_Alpha());
    default: return 7;
    }
}

// ---- panel ----

ChannelsComponent::ChannelsComponent(QWidget* parent) : DocumentPanel(parent)
{
    // A stamp is the tag of the picture an icon was last made from. A null image has an empty tag,
    // which differs from the dash too, so the first pass stores a result even where there is no
    // picture yet.
    for (QString& s : m_stamps) s = QStringLiteral("-");
    // The composite row's icon is in the display's colours: a new display makes it again.
    WhenDisplayChanges(this, [this] {
        m_stamps[0] = QStringLiteral("-");
        // A hidden panel just loses the stamp; the next MakeThumbnail that reaches the composite
        // then makes the icon again.
        if (isVisible() && m_workspace && MakeThumbnail(2)) UpdateThumbnails(2);
    });
    m_icons.Load();
    setObjectName(QStringLiteral("ChannelsComponent"));
    resize(255, 206);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(2);
    grid->setContentsMargins(3, 3, 3, 3);
    m_list = new ChannelsList(this);
    m_list->setObjectName(QStringLiteral("listChannels"));
    m_list->setMinimumSize(0, 64);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSpacing(1);
    grid->addWidget(m_list, 0, 0);
    m_list->SetChannelsComponent(this);
    // Row menus open from on_listChannels_itemClicked on a right click. With this policy the right
    // button's press and release reach the list as ordinary mouse events.
    m_list->setContextMenuPolicy(Qt::PreventContextMenu);
    Style::setComponentPalette(m_list);
    m_list->setIconSize(QSize(32, 32));
    Style::setNemroShape(m_list->horizontalScrollBar(), "ScrollMini");
    Style::setNemroShape(m_list->verticalScrollBar(), "ScrollMini");
    if (qApp) {
        // The signals are looked up by name because the application object may be of a class
        // without them; the connection is then left out instead of failing with a warning at run
        // time.
        if (qApp->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(qApp, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
        if (qApp->metaObject()->indexOfSignal("styleChanged()") >= 0)
            connect(qApp, SIGNAL(styleChanged()), this, SLOT(ChangeStyle()));
    }
    using Slot = void (ChannelsComponent::*)();
    // Must keep the order of kActionTexts, since the loop below joins slot i and text i in one
    // action.
    static const Slot actionSlots[13] = {&ChannelsComponent::OnActionChannels_ClearAlpha_triggered,
                                   &ChannelsComponent::OnActionChannels_Deselect_triggered,
                                   &ChannelsComponent::OnActionChannels_InverseSelection_triggered,
                                   &ChannelsComponent::OnActionChannels_RemoveMask_triggered,
                                   &ChannelsComponent::OnActionChannels_ApplyMask_triggered,
                                   &ChannelsComponent::OnActionChannels_IncludeMaskToSelection_triggered,
                                   &ChannelsComponent::OnActionChannels_ExcludeMaskFromSelection_triggered,
                                   &ChannelsComponent::OnActionChannels_IntersectMaskWithSelection_triggered,
                                   &ChannelsComponent::OnActionChannels_MaskRevealSelection_triggered,
                                   &ChannelsComponent::OnActionChannels_MaskHideSelection_triggered,
                                   &ChannelsComponent::OnActionChannels_IncludeAlphaToSelection_triggered,
                                   &ChannelsComponent::OnActionChannels_ExcludeAlphaFromSelection_triggered,
                                   &ChannelsComponent::OnActionChannels_IntersectAlphaWithSelection_triggered};
    for (int i = 0; i < 13; ++i) {
        m_actions[size_t(i)] = new QAction(this);
        m_actions[size_t(i)]->setProperty("channelsAction", i);
        connect(m_actions[size_t(i)], &QAction::triggered, this, actionSlots[i]);
    }
    // Needs the actions made above: it sets the text on each of the thirteen pointers without a
    // null check.
    RetranslateActions();
    // Connects the on_listChannels_ slots by the object name "listChannels". It must come after
    // the list has been created as a child and named; renaming the list would silently cut off
    // selection and click handling.
    QMetaObject::connectSlotsByName(this);
}

ChannelsComponent::~ChannelsComponent() = default;

void ChannelsComponent::RetranslateActions()
{
    for (int i = 0; i < 13; ++i)
        m_actions[size_t(i)]->setText(QCoreApplication::translate("ChannelsComponent", kActionTexts[i]));
}

QString ChannelsComponent::rowText(int id) const
{
    if (id == kCompositeRow) {
        switch (m_rowSpace) {
        case DataStorage::ColorSpaceGray: return QCoreApplication::translate("ColorSpaces", "Gray");
        case DataStorage::ColorSpaceRGB: return QCoreApplication::translate("ColorSpaces", "RGB");
        case DataStorage::ColorSpaceLab: return QCoreApplication::translate("ColorSpaces", "Lab");
        case DataStorage::ColorSpaceCMYK: return QCoreApplication::translate("ColorSpaces", "CMYK");
        default: return QStringLiteral("???");
        }
    }
    static const char* const names[16] = {nullptr, nullptr, "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow",
                                          "Black", "Lightness", "a", "b", nullptr, "Alpha", "Mask", "Selection"};
    if (id < 0 || id > 15 || !names[id]) return QStringLiteral("???");
    QString text = QCoreApplication::translate("Channels", names[id]);
    // Alpha and Mask belong to the single active layer and carry its name: with a layer called Sky
    // the row reads "Mask (Sky)". Both values go into one arg call, so a "%1" in a layer name is
    // not replaced in turn.
    if (id == 13 || id == 14)
        if (const Document::Layer* l = thumbnailLayer()) text = QStringLiteral("%1 (%2)").arg(text, l->Name());
    return text;
}

// Looks the layer up by its id on every call, so the panel keeps no pointer across document
// changes. The result is meant for immediate use and is null when there is no single active layer.
const Document::Layer* ChannelsComponent::thumbnailLayer() const
{
    if (!m_workspace || !m_workspace->Document() || m_thumbnailLayer == 0) return nullptr;
    return m_workspace->Document()->GetLayer(m_thumbnailLayer).get();
}

void ChannelsComponent::Retranslate()
{
    RetranslateList();
    RetranslateActions();
}

void ChannelsComponent::RetranslateList()
{
    for (int i = 0; i < m_list->count(); ++i) m_list->item(i)->setText(rowText(rowIdOf(m_list->item(i))));
}

void ChannelsComponent::ChangeStyle()
{
    Style::setComponentPalette(m_list);
}

// The channel and mode passed in are ignored; all rows are made anew.
void ChannelsComponent::OnOuterExtraModeChanged(int, int)
{
    Rebuild();
}

// Leaves the menu empty for a row without a draw mode, and the caller then does not open it. Each
// entry is an icon without text and carries its icon item, not the workspace mode, as data.
void ChannelsComponent::BuildDrawModeMenu(QMenu* menu, int rowId)
{
    if (!menu || DrawExtraModeToIconItem(m_workspace, DataStorage::Channel(rowId)) == 7) return;
    // Alpha offers the first three icon items, Mask and Selection all six.
    const int last = rowId == DataStorage::Alpha ? 3 : 6;
    for (int k = 1; k <= last; ++k) {
        QAction* a = menu->addAction(m_icons.icons[size_t(k)], QString());
        a->setIconVisibleInMenu(true);
        a->setData(k);
        a->setStatusTip(QCoreApplication::translate("ChannelsComponent", channelsStatustipDEM_Text[k - 1]));
    }
    Style::setNemroShape(menu, "IconMenu");
}

// Runs while the menu's exec is still on the stack, when g_menuChannel holds the row the menu was
// opened for. After exec returns it is 0, which the range test below rejects.
void ChannelsComponent::OnDrawExtraModeChanged(QAction* action)
{
    const int channel = g_menuChannel;
    if (!action || !m_workspace || channel < DataStorage::Alpha || channel > 16) return;
    const int k = action->data().toInt();
    // Choosing the mode already in use changes nothing and sends no signal.
    if (k < 1 || k > 6 || k == DrawExtraModeToIconItem(m_workspace, DataStorage::Channel(channel))) return;
    // The menu counts in icon items, the workspace in modes: item 3 is stored as mode 0.
    const int mode = DrawExtraModeOfIconItem(k);
    switch (channel) {
    case DataStorage::Selection: m_workspace->SetDrawExtraMode_Selection(mode); break;
    case DataStorage::Mask: m_workspace->SetDrawExtraMode_Mask(mode); break;
    case DataStorage::Alpha: m_workspace->SetDrawExtraMode_Alpha(mode); break;
    default: return;
    }
    // The caller holds m_ownChange above zero, so OnWorkSpaceChanges skips this change and the
    // list must be repainted from here.
    m_list->viewport()->update();
    emit drawExtraModeChanged(channel, mode);
}

void ChannelsComponent::clearRows()
{
    // Clearing a list with selected rows can report a selection change. Without the guard the
    // handler would take that for a choice of the user and answer it.
    ++m_updating;
    m_rowSpace = DataStorage::ColorSpaceNone;
    m_list->clear();
    --m_updating;
    // Cached rectangles and stamps describe the rows just removed. Left in place, they would let
    // doLayout and MakeThumbnail skip work that new rows need.
    for (RowLayout& l : m_layouts) l.valid = false;
    for (QString& s : m_stamps) s = QStringLiteral("-");
}

// The pending item is a plain pointer into the list, so it is dropped before clearRows deletes the
// items.
void ChannelsComponent::ReleaseWorkspace()
{
    m_pendingItem = nullptr;
    m_pendingSubItem = kSubNone;
    m_pendingButton = 0;
    m_thumbnailLayer = m_thumbnailSelection = 0;
    m_ownChange = 0;
    clearRows();
}

void ChannelsComponent::SetIconSize(int side)
{
    changeIconSize(side, m_iconSide, m_list);
}

// Once the rows are gone and m_rowSpace is reset, the next FillChannels starts from an empty list
// and makes each row and icon again.
void ChannelsComponent::ClearHidden()
{
    if (m_workspace) clearRows();
}

// Starts over, unlike FillChannels on its own, which merges into the rows already there. Without a
// document the list stays empty and a half-finished click is forgotten.
void ChannelsComponent::Rebuild()
{
    m_thumbnailLayer = m_thumbnailSelection = 0;
    m_ownChange = 0;
    ++m_updating;
    m_list->clear();
    --m_updating;
    for (RowLayout& l : m_layouts) l.valid = false;
    for (QString& s : m_stamps) s = QStringLiteral("-");
    if (m_workspace && m_workspace->Document()) {
        FillChannels();
        OnWorkSpaceBusyChanged();
    } else {
        m_pendingItem = nullptr;
        m_pendingSubItem = kSubNone;
        m_pendingButton = 0;
    }
}

QListWidgetItem* ChannelsComponent::FindRow(int rowId) const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (rowIdOf(m_list->item(i)) == rowId) return m_list->item(i);
    return nullptr;
}

// Brings the rows in line with the document, the active layer and the active selection, keeping
// those that still apply. The thumbnail layer and selection must be settled before rowText and
// MakeThumbnail run, because both read them. The whole run is guarded by m_updating, so the
// setSelected calls do not come back as user choices.
void ChannelsComponent::FillChannels()
{
    if (!m_workspace || !m_workspace->Document()) return;
    ++m_updating;
    const auto& doc = m_workspace->Document();
    m_visible = m_workspace->VisibleChannels();
    const ChannelSet working = m_workspace->WorkingChannels();
    const auto& active = m_workspace->GetActiveLayers();
    // With several active layers, or none, no single layer can stand behind the Alpha and Mask
    // rows, so 0 is kept and neither row appears.
    m_thumbnailLayer = active.layers.size() == 1 ? active.layers.front() : 0;
    ChannelSet rows = doc->ChannelSet();
    const Document::Layer* layer = thumbnailLayer();
    // The document's set may contain Alpha although the active layer has no pixels; the row is
    // shown just for a layer that has them.
    if (!layer || !(layer->Capabilities() & Document::CapabilityPixels)) rows.removeChannel(DataStorage::Alpha);
    if (layer && layer->HasMask()) rows.addChannel(DataStorage::Mask);
    m_thumbnailSelection = 0;
    if (m_workspace->ActiveSelection() != 0 && doc->GetSelection(m_workspace->ActiveSelection())) {
        m_thumbnailSelection = m_workspace->ActiveSelection();
        rows.addChannel(DataStorage::Selection);
    }
    // The composite row gets its text when it is created, so another colour space needs fresh
    // rows. Both forms are compared because m_rowSpace may have been taken from an incomplete set.
    if (rows.colorSpace() != m_rowSpace && rows.incompleteColorSpace() != m_rowSpace) {
        m_list->clear();
        m_rowSpace = rows.colorSpace() != DataStorage::ColorSpaceNone ? rows.colorSpace() : rows.incompleteColorSpace();
    }
    bool changed = MakeThumbnail(7);
    const bool wasEmpty = m_list->count() == 0;
    QListWidgetItem* composite = nullptr;
    if (wasEmpty) {
        composite = new QListWidgetItem();
        composite->setData(Qt::UserRole, kCompositeRow);
        composite->setData(Qt::TextAlignmentRole, 0x81);
        composite->setFlags(composite->flags() | Qt::ItemIsDragEnabled);
        composite->setText(rowText(kCompositeRow));
        m_list->insertItem(0, composite);
        changed = true;
    } else {
        // Runs backwards because taking a row out moves the later ones up. takeItem hands the item
        // to the caller, hence the delete.
        for (int i = m_list->count() - 1; i >= 0; --i) {
            const int id = rowIdOf(m_list->item(i));
            if (id == kCompositeRow) {
                composite = m_list->item(i);
                continue;
            }
            if (id == 0 || !rows.contains(DataStorage::Channel(id))) delete m_list->takeItem(i);
        }
    }
    // The composite counts as selected when the working channels include a complete colour space,
    // for example red, green and blue together.
    if (composite) composite->setSelected(working.filter(DataStorage::FilterColor).colorSpace() != DataStorage::ColorSpaceNone);
    int position = 1;
    for (DataStorage::Channel c : rows) {
        const int id = int(c);
        if (id != 1) {
            QListWidgetItem* row = wasEmpty ? nullptr : FindRow(id);
            if (!row) {
                row = new QListWidgetItem();
                row->setData(Qt::UserRole, id);
                row->setData(Qt::TextAlignmentRole, 0x81);
                row->setFlags(row->flags() | Qt::ItemIsDragEnabled);
                row->setText(rowText(id));
                m_list->insertItem(position, row);
                // A new row has no icon yet. Even when each stamp still matches and MakeThumbnail
                // reported nothing new, the icons must be handed out below.
                changed = true;
            } else if ((id == 13 || id == 14) && layer) {
                // The row stays when another layer becomes active, but the layer name in its text
                // has to follow.
                row->setText(rowText(id));
            }
            row->setSelected(working.contains(c));
        }
        ++position;
    }
    if (changed) UpdateThumbnails(7);
    --m_updating;
}

// Makes the row selection mirror a channel set. Mask and Selection are marked just when they are
// the sole member: {Mask} selects the Mask row, while red, green, blue and Mask together select
// the composite and the three colours but not Mask.
void ChannelsComponent::SelectChannels(const ChannelSet& set, bool scroll)
{
    ++m_updating;
    const bool whole = set.filter(DataStorage::FilterColor).colorSpace() != DataStorage::ColorSpaceNone;
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* row = m_list->item(i);
        const int id = rowIdOf(row);
        const bool sel = (whole && id == kCompositeRow) ||
                         (id != kCompositeRow && set.contains(DataStorage::Channel(id)) && (id < 14 || set.count() == 1));
        // Rows already in the right state are left alone, which avoids needless selection signals
        // and repaints.
        if (row->isSelected() != sel) row->setSelected(sel);
        if (sel && !first) first = row;
    }
    if (scroll && first) m_list->scrollToItem(first);
    --m_updating;
}

// Turns the rows the user selected into a set of working channels. The current row decides which
// rule applies; the result is then written back to the list, so what stays highlighted is the
// decided set and not the raw click.
void ChannelsComponent::on_listChannels_itemSelectionChanged()
{
    if (m_updating || !m_workspace || !m_workspace->Document()) return;
    // Held at 1 to the end; SelectChannels raises and lowers the counter inside this, and the
    // signals its edits cause return at the test above.
    m_updating = 1;
    ChannelSet sel;
    for (QListWidgetItem* row : m_list->selectedItems()) {
        const int id = rowIdOf(row);
        if (id > 0 && id < DataStorage::ChannelIdCount) sel.addChannel(DataStorage::Channel(id));
        // The composite is not a channel of the document, so UserType0 stands in for it in the
        // set.
        if (id == kCompositeRow) sel.addChannel(DataStorage::UserType0);
    }
    const ChannelSet current = m_workspace->WorkingChannels();
    const ChannelSet docSet = m_workspace->Document()->ChannelSet();
    ChannelSet n;
    // An empty selection, or a release that the delegate had already used for a part of the row,
    // must not alter the working channels.
    if (sel.isEmpty() || m_list->releaseConsumed()) {
        n = current;
    } else {
        const int c = rowIdOf(m_list->currentItem());
        const Document::Layer* layer = thumbnailLayer();
        const bool alphaAllowed = layer && (layer->Capabilities() & Document::CapabilityPixels);
        if (c == kCompositeRow || (c >= 1 && c <= 12)) {
            // Colour rows work either all together or singly. In an RGB document, red and green
            // selected with green current gives green alone; all three, or a click on the
            // composite, give the document's whole set.
            if (c == kCompositeRow || sel.filter(DataStorage::FilterColor).colorSpace() != DataStorage::ColorSpaceNone)
                n = docSet;
            else
                n = ChannelSet{c};
            if (!alphaAllowed) n.removeChannel(DataStorage::Alpha);
        } else if (c >= 13 && c <= 16) {
            // Extra channels work one at a time and replace the colours. If Mask was working and
            // Selection is added with Ctrl, both rows are selected, and the loop picks Selection
            // as the one not yet working.
            const ChannelSet e = sel.filter(DataStorage::FilterAuxiliary);
            if (e.count() == 1) {
                n = e;
            } else {
                for (DataStorage::Channel id : e)
                    if (!current.contains(id)) {
                        n = ChannelSet{int(id)};
                        break;
                    }
            }
            if (n.isEmpty()) n = current;
        } else {
            // No current row (a drag selection that began outside the rows): the working
            // channels stay as they were unless the colour rows make a whole colour space.
            n = sel.filter(DataStorage::FilterColor).colorSpace() != DataStorage::ColorSpaceNone ||
                        sel.contains(DataStorage::UserType0)
                    ? docSet
                    : current;
            if (n == docSet && !alphaAllowed) n.removeChannel(DataStorage::Alpha);
        }
    }
    // Done even if the set stays the same, because the click has already changed which rows are
    // highlighted. No scrolling here: the user is looking at the clicked row.
    SelectChannels(n, false);
    if (n != current) {
        // Keeps OnWorkSpaceChanges from handling this change, which is why m_visible is read again
        // by hand: the workspace may show other channels for the new working set.
        ++m_ownChange;
        m_workspace->SetWorkingChannels(n);
        m_visible = m_workspace->VisibleChannels();
        --m_ownChange;
    }
    m_updating = 0;
}

void ChannelsComponent::on_listChannels_SubItemClicked(QListWidgetItem* item, int subItem, Qt::MouseButton button,
                                                       bool)
{
    // The first report wins until itemClicked has used it up; a second one before that is dropped.
    if (m_pendingItem) return;
    m_pendingItem = item;
    m_pendingSubItem = subItem;
    m_pendingButton = int(button);
}

// Second half of a click: the part and button recorded by SubItemClicked are acted on here,
// provided the item is the same. SubItemClicked must therefore arrive first.
void ChannelsComponent::on_listChannels_itemClicked(QListWidgetItem* item)
{
    const int id = rowIdOf(item);
    if (id != 0 && item == m_pendingItem && m_workspace) {
        ++m_ownChange;
        // The mode icon opens its menu with either button, while the eye answers the left one and
        // the row menu the right one.
        if (m_pendingSubItem == kSubMode &&
            (m_pendingButton == int(Qt::LeftButton) || m_pendingButton == int(Qt::RightButton))) {
            QMenu menu(this);
            BuildDrawModeMenu(&menu, id);
            if (!menu.isEmpty()) {
                connect(&menu, &QMenu::triggered, this, &ChannelsComponent::OnDrawExtraModeChanged);
                // Set around the modal exec because the triggered slot receives the action but not
                // the row it was opened for.
                g_menuChannel = id;
                menu.exec(QCursor::pos());
                g_menuChannel = 0;
            }
        } else if (m_pendingSubItem == kSubEye && m_pendingButton == int(Qt::LeftButton)) {
            ToggleEye(id);
        } else if (m_pendingButton == int(Qt::RightButton) && m_pendingSubItem != kSubMode) {
            QMenu menu(this);
            BuildRowMenu(&menu, id);
            if (!menu.isEmpty()) menu.exec(QCursor::pos());
        }
        --m_ownChange;
    }
    // Cleared whether or not the click was used, so that the part of an old click cannot be
    // applied to a later one and the next report is accepted.
    m_pendingItem = nullptr;
    m_pendingSubItem = kSubNone;
    m_pendingButton = 0;
}

// Works from the cached m_visible, which must have been refreshed after a change of the visible
// channels. The composite's eye is on while the visible colours form a complete space.
bool ChannelsComponent::EyeOn(int rowId) const
{
    if (!isColorRow(rowId)) return false;
    if (rowId == kCompositeRow)
        return m_visible.filter(DataStorage::FilterColor).colorSpace() != DataStorage::ColorSpaceNone;
    return m_visible.contains(DataStorage::Channel(rowId));
}

// True when no colour channel is working and the first working extra channel is drawn with icon
// item 1 or 2, that is, workspace mode 4 or 5. The first one found decides; later ones are not
// looked at.
bool ChannelsComponent::ExtraShownAlone() const
{
    if (!m_workspace) return false;
    const ChannelSet working = m_workspace->WorkingChannels();
    if (!working.filter(DataStorage::FilterColor).isEmpty()) return false;
    for (int c = DataStorage::Alpha; c <= 16; ++c)
        if (working.contains(DataStorage::Channel(c))) {
            const int item = DrawExtraModeToIconItem(m_workspace, DataStorage::Channel(c));
            return item == 1 || item == 2;
        }
    return false;
}

bool ChannelsComponent::EyeEnabled(int rowId) const
{
    if (!m_workspace || !isColorRow(rowId)) return false;
    const ChannelSet working = m_workspace->WorkingChannels();
    const ChannelSet v = m_visible.filter(DataStorage::FilterColor);
    const bool noColourWorking = working.filter(DataStorage::FilterColor).isEmpty();
    // An extra channel drawn alone (grayscale or trimap) locks every eye, the composite's too.
    if (noColourWorking && ExtraShownAlone()) return false;
    // The composite's eye can bring missing colours back but not hide them, so it is locked while
    // the colour space is complete.
    if (rowId == kCompositeRow) return v.colorSpace() == DataStorage::ColorSpaceNone;
    // With no colour channel working, any colour may be hidden except the last visible one: if
    // green alone is shown, green's eye is locked and those of red and blue are not.
    if (noColourWorking) return !(v.count() == 1 && v.contains(DataStorage::Channel(rowId)));
    // A colour channel that is being worked on has to stay visible.
    return !working.contains(DataStorage::Channel(rowId));
}

void ChannelsComponent::ToggleEye(int c)
{
    // Read afresh before EyeEnabled, which judges by m_visible and could otherwise decide on an
    // outdated set. The workspace must not be null here; on_listChannels_itemClicked checks it.
    m_visible = m_workspace->VisibleChannels();
    if (!EyeEnabled(c)) return;
    ChannelSet v = m_visible;
    if (c == kCompositeRow) {
        // Adds all colours of the document and keeps the extra channels just as they were shown.
        v = m_workspace->Document()->ChannelSet().filter(DataStorage::FilterColor) | v.filter(DataStorage::FilterAuxiliary);
    } else if (v.contains(DataStorage::Channel(c))) {
        v.removeChannel(DataStorage::Channel(c));
    } else {
        v.addChannel(DataStorage::Channel(c));
    }
    m_workspace->SetVisibleChannels(v);
    // Taken back from the workspace instead of copied from v, so the eyes show the set it reports.
    m_visible = m_workspace->VisibleChannels();
    m_list->viewport()->update();
}

// Numbers passed to add are places in kActionTexts. The actions belong to the panel, so they
// outlive the caller's menu on the stack. Colour rows add nothing, and an empty menu is not
// opened.
void ChannelsComponent::BuildRowMenu(QMenu* menu, int c)
{
    if (!m_workspace || !m_workspace->Document()) return;
    const auto& sel = m_workspace->Document()->GetSelection(m_workspace->ActiveSelection());
    // Excluding from or intersecting with a selection needs one that covers something, so an empty
    // one hides these entries. Including stays available, since it can start a selection.
    const bool selection = sel && !sel->OpacityBounds().isEmpty();
    auto add = [&](int i) { menu->addAction(m_actions[size_t(i)]); };
    if (c == 15) {
        menu->addSeparator();
        add(1);
        add(2);
        // Revealing or hiding the selection creates a layer mask; both are left out while Mask
        // itself is the working channel.
        if (!m_workspace->WorkingChannels().contains(DataStorage::Mask)) {
            add(8);
            add(9);
        }
    } else if (c == 14) {
        menu->addSeparator();
        add(3);
        add(4);
        add(5);
        if (selection) {
            add(6);
            add(7);
        }
    } else if (c == 13) {
        add(0);
        add(10);
        if (selection) {
            add(11);
            add(12);
        }
    }
}

// These slots pass on the place of their action in kActionTexts. RunAction holds the one list of
// commands, so a new action needs an entry in the texts, the slot table and its switch.
void ChannelsComponent::OnActionChannels_ClearAlpha_triggered() { RunAction(0); }
void ChannelsComponent::OnActionChannels_Deselect_triggered() { RunAction(1); }
void ChannelsComponent::OnActionChannels_InverseSelection_triggered() { RunAction(2); }
void ChannelsComponent::OnActionChannels_RemoveMask_triggered() { RunAction(3); }
void ChannelsComponent::OnActionChannels_ApplyMask_triggered() { RunAction(4); }
void ChannelsComponent::OnActionChannels_IncludeMaskToSelection_triggered() { RunAction(5); }
void ChannelsComponent::OnActionChannels_ExcludeMaskFromSelection_triggered() { RunAction(6); }
void ChannelsComponent::OnActionChannels_IntersectMaskWithSelection_triggered() { RunAction(7); }
void ChannelsComponent::OnActionChannels_MaskRevealSelection_triggered() { RunAction(8); }
void ChannelsComponent::OnActionChannels_MaskHideSelection_triggered() { RunAction(9); }
void ChannelsComponent::OnActionChannels_IncludeAlphaToSelection_triggered() { RunAction(10); }
void ChannelsComponent::OnActionChannels_ExcludeAlphaFromSelection_triggered() { RunAction(11); }
void ChannelsComponent::OnActionChannels_IntersectAlphaWithSelection_triggered() { RunAction(12); }

// The menu runs inside on_listChannels_itemClicked, where m_ownChange is raised. A command can
// change layers, masks and the selection, and the rows have to follow, so the counter is set to 0
// during the command and put back afterwards.
void ChannelsComponent::RunAction(int index)
{
    if (!m_workspace) return;
    using UC = UserCommands;
    const int saved = m_ownChange;
    m_ownChange = 0;
    Document::WorkSpace* ws = m_workspace;
    // A copy, not a reference, because the commands may change the workspace's active layers while
    // they still use the list.
    const auto active = ws->GetActiveLayers();
    switch (index) {
    case 0: UC::ClearChannels(ws, ChannelSet{DataStorage::Alpha}, true, QStringLiteral("Clear Alpha{TC}ChannelsComponent")); break;
    case 1: UC::Deselect(ws); break;
    case 2: UC::SelectInverse(ws); break;
    case 3: UC::Delete(ws, active, true, UC::DeleteMask); break;
    case 4: UC::ApplyLayerMask(ws, active); break;
    case 5: UC::ApplyMaskToSelection(ws, active, UC::SelectionInclude); break;
    case 6: UC::ApplyMaskToSelection(ws, active, UC::SelectionExclude); break;
    case 7: UC::ApplyMaskToSelection(ws, active, UC::SelectionIntersect); break;
    // Same command as the next case; just the second flag differs, false to reveal the selection
    // and true to hide it.
    case 8: UC::CreateLayerMask(ws, active, true, false, false); break;
    case 9: UC::CreateLayerMask(ws, active, true, true, false); break;
    case 10: UC::ApplyAlphaToSelection(ws, active, UC::SelectionInclude); break;
    case 11: UC::ApplyAlphaToSelection(ws, active, UC::SelectionExclude); break;
    case 12: UC::ApplyAlphaToSelection(ws, active, UC::SelectionIntersect); break;
    default: break;
    }
    m_ownChange = saved;
}

// A hidden panel skips changes, and so does one that made the change itself. The larger changes
// refill the rows; a change with just the 0x4 bit moves the selection and the cached eyes and
// scrolls to the first selected row.
void ChannelsComponent::OnWorkSpaceChanges(int changes)
{
    if (!isVisible() || m_ownChange != 0 || !m_workspace) return;
    // The 0x600 and 0xC0 tests need both of their bits, while either bit of 0x4020 is enough:
    // 0x200 alone refills nothing, but 0x20 alone does.
    if ((changes & 0x600) == 0x600 || (changes & 0x4020) || (changes & 0xC0) == 0xC0) {
        FillChannels();
        OnWorkSpaceBusyChanged();
    } else if (changes & 0x4) {
        m_visible = m_workspace->VisibleChannels();
        SelectChannels(m_workspace->WorkingChannels(), true);
    }
}

void ChannelsComponent::OnWorkSpaceBusyChanged()
{
    ApplyPanelBusyState(this, m_workspace);
}

// Makes the icons of the asked sources anew where the picture's tag differs from its stamp, and
// tells whether any changed. The stamps are 0 for the document's picture, 1 for the layer's alpha,
// 2 for the mask and 3 for the selection. Rows are not touched; UpdateThumbnails does that.
bool ChannelsComponent::MakeThumbnail(int sources)
{
    if (!m_workspace || !m_workspace->Document()) return false;
    const int side = m_list->iconSize().width() > 0 ? m_list->iconSize().width() : m_iconSide;
    bool changed = false;
    QImage image;
    if ((sources & SourceSelection) && m_thumbnailSelection != 0) {
        m_workspace->GetActualThumbnail(Document::ThumbnailSelection, m_thumbnailSelection, image, side);
        const QString tag = image.text(QStringLiteral("Thumbnail"));
        if (tag != m_stamps[3]) {
            m_stamps[3] = tag;
            m_channelIcons[15] = image.isNull() ? QIcon() : QIcon(UserCommands::PlaceThumbnailToCenter(image, side));
            changed = true;
        }
    }
    if ((sources & SourceMask) && m_thumbnailLayer != 0) {
        // Emptied before each request, so that the picture of the source before it cannot be taken
        // for this one when no thumbnail is delivered.
        image = QImage();
        m_workspace->GetActualThumbnail(Document::ThumbnailMask, m_thumbnailLayer, image, side);
        const QString tag = image.text(QStringLiteral("Thumbnail"));
        if (tag != m_stamps[2]) {
            m_stamps[2] = tag;
            m_channelIcons[14] = image.isNull() ? QIcon() : QIcon(UserCommands::PlaceThumbnailToCenter(image, side));
            changed = true;
        }
    }
    if (!(sources & SourceLayer)) return changed;
    if (m_thumbnailLayer != 0) {
        image = QImage();
        m_workspace->GetActualThumbnail(Document::ThumbnailLayer, m_thumbnailLayer, image, side);
        const QString tag = image.text(QStringLiteral("Thumbnail"));
        if (tag != m_stamps[1]) {
            m_stamps[1] = tag;
            if (image.isNull()) {
                m_channelIcons[13] = QIcon();
            } else {
                const QImage src = image.convertToFormat(QImage::Format_ARGB32);
                QImage gray(src.size(), QImage::Format_RGB32);
                const int alphaOffset = DataStorage::PixelFormat::qrgbaFormat().channelOffset(DataStorage::Alpha);
                // Starts at the alpha byte of the first pixel and steps by whole pixels, which
                // turns the layer's transparency into a gray picture: opaque is white, clear is
                // black.
                GrayCopy(gray, src.constBits() + std::max(alphaOffset, 0), 4, src.bytesPerLine(), false);
                m_channelIcons[13] = QIcon(UserCommands::PlaceThumbnailToCenter(gray, side));
            }
            changed = true;
        }
    }
    image = QImage();
    // Layer id 0 asks for the picture of the whole document, from which the composite and the
    // colour rows are made.
    m_workspace->GetActualThumbnail(Document::ThumbnailLayer, 0, image, side);
    const QString tag = image.text(QStringLiteral("Thumbnail"));
    if (tag == m_stamps[0]) return changed;
    m_stamps[0] = tag;
    const auto& doc = m_workspace->Document();
    const ChannelSet docSet = doc->ChannelSet();
    if (image.isNull()) {
        const auto fit = UserCommands::FitDocumentSizeToThumbnailSize(doc->Size(), side);
        // At least one pixel each way, since a very long or narrow document may shrink to zero on
        // its short side and a QImage of zero size is null.
        QImage placeholder(std::max(1, fit.width), std::max(1, fit.height), QImage::Format_ARGB32);
        placeholder.fill(0x40FFFFFF);
        m_channelIcons[0] = QIcon(UserCommands::ConstructThumbnail(placeholder, side));
        // Until the document's picture exists, the colour channels share the composite's
        // placeholder. Alpha is left out because its icon comes from the layer.
        for (DataStorage::Channel c : docSet)
            if (c != DataStorage::Alpha && int(c) < 17) m_channelIcons[size_t(c)] = m_channelIcons[0];
        m_channelIcons[17] = m_channelIcons[0];
        return true;
    }
    // The composite is shown in the display's colours, while the channel icons below use the
    // unconverted picture. The icon is stored under 17 and UpdateThumbnails reads it under
    // kCompositeRow, so both numbers must stay equal.
    m_channelIcons[17] = QIcon(UserCommands::ConstructThumbnail(ConvertThumbnailForDisplay(image, this), side));
    if (docSet.filter(DataStorage::FilterColor).colorSpace() == DataStorage::ColorSpaceGray) return true;
    // Multiplying the colours by alpha makes transparent areas dark in each channel icon, so
    // leftover colours under clear pixels do not show.
    const QImage pre = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage work(pre.size(), QImage::Format_RGB32);
    const DataStorage::PixelFormat source =
        DataStorage::PixelFormat::qrgbaFormat().skipped(ChannelSet{DataStorage::Alpha});
    const DataStorage::ColorSpace space = docSet.filter(DataStorage::FilterColor).colorSpace();
    // The thumbnail already holds red, green and blue planes, so they are lifted out without a
    // colour conversion.
    if (space == DataStorage::ColorSpaceRGB) {
        for (int e = 0; e < source.count(); ++e) {
            const int id = source.entry(e).channel;
            if (id <= 0 || id > 12) continue;
            GrayCopy(work, pre.constBits() + source.offset(e), 4, pre.bytesPerLine(), false);
            m_channelIcons[size_t(id)] = QIcon(UserCommands::ConstructThumbnail(work, side));
        }
        return true;
    }
    const DataStorage::PixelFormat dest(docSet.filter(DataStorage::FilterColor), DataStorage::TypeUInt8);
    const qsizetype w = pre.width(), h = pre.height();
    if (dest.pixelSize() <= 0 || w <= 0 || h <= 0) return true;
    // The document's own inks come first. If one is missing, the conversion below makes all of
    // them from the thumbnail instead.
    if (space == DataStorage::ColorSpaceCMYK && MakeInkThumbnails(dest, tag, work, side)) return true;
    // Multiplied as size_t, since the product of width, height and pixel size could exceed an int.
    const size_t bytes = size_t(w) * size_t(h) * size_t(dest.pixelSize());
    auto* buffer = static_cast<uchar*>(CMM::GetCMMOutBuf(bytes, true));
    auto processor = CMM::GetProcessingCMM(source, DataStorage::ProfilePtr(), dest, DataStorage::ProfilePtr(),
                                                   CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1),
                                                   QFlags<CMM::eXForm_Flags>(QFlag(-1)));
    // Still true, because the composite's icon has been replaced by now; the colour rows keep the
    // icons they had.
    if (!processor || !buffer) return true;
    // The thumbnail rows are contiguous 4-byte pixels: one call converts the whole picture.
    const QImage packed = pre.bytesPerLine() == w * 4 ? pre : pre.copy();
    processor->Process(packed.constBits(), buffer, int(w * h));
    for (int e = 0; e < dest.count(); ++e) {
        const int id = dest.entry(e).channel;
        if (id <= 0 || id > 12) continue;
        // Ink values are inverted so that more ink looks darker: full ink, 255, is drawn as 0.
        // Other spaces keep their values.
        GrayCopy(work, buffer + dest.offset(e), dest.pixelSize(), w * dest.pixelSize(),
                 space == DataStorage::ColorSpaceCMYK);
        m_channelIcons[size_t(id)] = QIcon(UserCommands::ConstructThumbnail(work, side));
    }
    return true;
}

// Makes the channel icons of a CMYK document from its separate ink pictures, scaled to the size of
// work. It collects all pictures before it replaces any icon, so a false result leaves the icons
// untouched for the caller's other way.
bool ChannelsComponent::MakeInkThumbnails(const DataStorage::PixelFormat& inks, const QString& tag, QImage& work,
                                          int side)
{
    // The inks of the document's image as rendered with it: a picture converted back from the
    // RGB thumbnail would show the separation of the default profile, not the document's.
    const Nemro::Detail::SizeT<int> size(work.width(), work.height());
    // Optional: without an alpha picture the inks are shown undimmed. It is averaged to the same
    // size as the inks, which lets the loop below read both by the same row and column.
    QImage alpha = m_workspace->DocumentChannelPicture(int(DataStorage::Alpha), tag);
    if (!alpha.isNull()) alpha = DataStorage::AreaAveragedGray(alpha, size);
    std::vector<std::pair<int, QImage>> pictures;
    for (int e = 0; e < inks.count(); ++e) {
        const int id = inks.entry(e).channel;
        if (id <= 0 || id > 12) continue;
        const QImage picture =
            DataStorage::AreaAveragedGray(m_workspace->DocumentChannelPicture(id, tag), size);
        if (picture.isNull()) return false;
        pictures.emplace_back(id, picture);
    }
    for (auto& [id, picture] : pictures) {
        // More ink shows darker; transparent parts darken as in the premultiplied composite.
        for (int y = 0; y < picture.height(); ++y) {
            uchar* row = picture.scanLine(y);
            const uchar* a = alpha.isNull() ? nullptr : alpha.constScanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                const int paper = 255 - row[x];
                // Adding 127 rounds to the nearest value. An ink of 55 leaves paper 200; with
                // alpha 128 that is (25600 + 127) / 255 = 100.
                row[x] = uchar(a ? (paper * a[x] + 127) / 255 : paper);
            }
        }
        GrayCopy(work, picture.constBits(), 1, picture.bytesPerLine(), false);
        m_channelIcons[size_t(id)] = QIcon(UserCommands::ConstructThumbnail(work, side));
    }
    return true;
}

// Hands the stored icons to the rows of the given sources. Rows of other sources keep their icon,
// so a finished mask thumbnail does not touch the colour rows.
void ChannelsComponent::UpdateThumbnails(int sources)
{
    bool relayout = false;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* row = m_list->item(i);
        const int id = rowIdOf(row);
        if (id == 0) continue;
        const QIcon* icon = nullptr;
        if (id == 15 && (sources & SourceSelection)) icon = &m_channelIcons[15];
        else if (id == 14 && (sources & SourceMask)) icon = &m_channelIcons[14];
        else if ((sources & SourceLayer) && (id == kCompositeRow || id < 14)) icon = &m_channelIcons[size_t(id)];
        if (!icon) continue;
        const QSize before = IconSize64(row->icon());
        row->setIcon(*icon);
        if (IconSize64(*icon) != before) {
            // The delegate keeps a measured size in this role and returns it unasked. An icon of
            // another size makes it wrong, so it is dropped and the list is laid out once after
            // the loop.
            row->setData(Qt::SizeHintRole, QVariant());
            relayout = true;
        }
    }
    if (relayout) m_list->doItemsLayout();
    m_list->viewport()->update();
}

// Must be reached through the workspace's signal: a direct call has no sender and does nothing.
// The same test drops late thumbnails from a workspace that the panel no longer shows.
void ChannelsComponent::OnThumbnailReady(int type, int id)
{
    if (!isVisible() || !m_workspace || sender() != m_workspace) return;
    int sources = 0;
    if (type == Document::ThumbnailLayer || type == Document::ThumbnailMask) {
        // Id 0 is the document's own picture and passes; any other id must be the layer whose
        // alpha and mask the rows show.
        if (id != 0 && unsigned(id) != m_thumbnailLayer) return;
        sources = type == Document::ThumbnailMask ? SourceMask : SourceLayer;
    } else if (type == Document::ThumbnailSelection) {
        if (unsigned(id) != m_thumbnailSelection) return;
        sources = SourceSelection;
    } else {
        return;
    }
    if (MakeThumbnail(sources)) UpdateThumbnails(sources);
}

// ---- delegate ----

ChannelsDelegate::ChannelsDelegate(QWidget* parent) : QItemDelegate(parent) {}

// Computes the four part rectangles of a row and stores them in the panel under the row's id. Hint
// 0 accepts a valid stored layout, 1 measures the size the row would like, and 2 computes again
// for the rectangle given. Mouse handling uses 0, sizeHint 1, painting and the editor 2.
void ChannelsDelegate::doLayout(const QModelIndex& index, const QStyleOptionViewItem& option, int hint) const
{
    const int id = index.data(Qt::UserRole).toInt();
    if (id == 0 || !m_panel) return;
    ChannelsComponent::RowLayout& entry = m_panel->Layout(id);
    if (hint == 0 && entry.valid) return;
    const QSize deco = option.decorationSize;
    // Room for the eye is reserved in every row, also in those without one, so the thumbnails and
    // names line up.
    const QSize eye = m_panel->EyeIcon().actualSize(deco);
    const QVariant dv = index.data(Qt::DecorationRole);
    const bool hasThumb = dv.userType() == QMetaType::QIcon && !qvariant_cast<QIcon>(dv).isNull();
    QSize thumb;
    if (hasThumb) {
        thumb = qvariant_cast<QIcon>(dv).actualSize(deco);
        if (thumb.height() < 32) thumb.setHeight(thumb.height() + 2);
    }
    const bool hasMode = hasDrawMode(id);
    QSize mode;
    if (hasMode) {
        // The first mode icon stands for all six, so a change of mode does not move the name.
        mode = m_panel->ModeIcon(1).actualSize(deco);
        mode.setHeight(mode.height() + 4);  // the size used for the mode part, and its + 4 of the row
    }
    const QWidget* w = option.widget;
    const int m = (w ? w->style() : QApplication::style())->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w);
    QFont font = option.font;
    const QVariant fv = index.data(Qt::FontRole);
    if (fv.isValid()) font = qvariant_cast<QFont>(fv).resolve(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // An empty name measures nothing (an invalid size would count as -1 by -1).
    const QSize name = text.isEmpty() ? QSize(0, 0) : nameSize(text, font, option);
    const int nw = name.width();
    int nh = name.height();
    // A row with neither text, thumbnail nor mode icon still gets the height of one text line.
    if (nh == 0 && !hasThumb && !hasMode) nh = QFontMetrics(font).height();
    const int eyeW = eye.width() + 4;
    const int thumbW = hasThumb ? std::max(thumb.width(), deco.width()) + 4 : 0;
    const int nameW = nw + 2 + 2 * m + 4;
    const int modeW = hasMode ? mode.width() + 8 : 0;
    QRect row = option.rect;
    // The wished size adds the widths and takes the greatest height. Eye 16, thumbnail 32, name
    // 40, margin 2 and mode icon 16 give 20 + 36 + 50 + 24 = 130 pixels of width.
    if (hint == 1)
        row = QRect(option.rect.topLeft(),
                    QSize(eyeW + thumbW + nameW + modeW, std::max({nh, eye.height(), hasThumb ? thumb.height() + 4 : 0,
                                                                   hasMode ? mode.height() : 0})));
    const bool rtl = option.direction == Qt::RightToLeft;
    QRect eyePart, thumbPart, namePart, modePart;
    // Eye and thumbnail sit at the leading edge, the mode icon at the trailing edge, and the name
    // takes what is left. With part widths 20, 36 and 24 in a row of 200, the mode part starts at
    // 176 and the name runs from 57 to 175. QRect::right() is left + width - 1, hence the + 1
    // terms.
    if (!rtl) {
        eyePart = QRect(row.left(), row.top(), eyeW, row.height());
        thumbPart = QRect(eyePart.right() + 1, row.top(), thumbW, row.height());
        modePart = QRect(row.right() + 1 - modeW, row.top(), modeW, row.height());
        const int left = thumbPart.left() + thumbW;
        namePart = QRect(left + 1, row.top() + 2, modePart.left() - left - 1, row.height() - 4);
    } else {
        eyePart = QRect(row.right() + 1 - eyeW, row.top(), eyeW, row.height());
        thumbPart = QRect(eyePart.left() - thumbW, row.top(), thumbW, row.height());
        modePart = QRect(row.left(), row.top(), modeW, row.height());
        const int left = modePart.left() + modeW;
        namePart = QRect(left, row.top() + 2, thumbPart.left() - left, row.height() - 4);
    }
    if (hint == 1) {
        // These rectangles serve the size alone, measured without the row's real place. Leaving
        // the entry invalid makes the next mouse event compute real ones.
        entry.rects = {eyePart, hasMode ? modePart : QRect(), hasThumb ? thumbPart : QRect(), namePart};
        entry.valid = false;
        return;
    }
    entry.rects[0] = QStyle::alignedRect(option.direction, Qt::AlignCenter, eye, eyePart);
    entry.rects[1] = hasMode ? QStyle::alignedRect(option.direction, Qt::AlignCenter, mode, modePart) : QRect();
    entry.rects[2] = hasThumb ? QStyle::alignedRect(option.direction, Qt::AlignCenter, thumb, thumbPart) : QRect();
    // When the selection covers the decorations too, the name takes its whole part; otherwise it
    // shrinks to its text, and so does the highlight behind it.
    entry.rects[3] = option.showDecorationSelected
                         ? namePart
                         : QStyle::alignedRect(option.direction, option.displayAlignment,
                                               QSize(std::min(nameW, namePart.width()), std::min(nh, namePart.height())),
                                               namePart);
    entry.valid = true;
}

// The text layout and its options are members reused for each measurement, so every setting is
// written anew on each call.
QSize ChannelsDelegate::nameSize(const QString& text, const QFont& font, const QStyleOptionViewItem& option) const
{
    // Word-wrapped at the row's width when the view wraps its items' text, else on one line per
    // line separator.
    const bool wrap = (option.features & QStyleOptionViewItem::WrapText) && option.rect.isValid();
    // Without wrapping the width is about 8.4 million pixels, more than a name will fill, so lines
    // break at separators alone.
    const qreal width = wrap ? qreal(option.rect.width()) : qreal(INT_MAX / 256);
    QString shown = text;
    // QTextLayout does not break at a newline character, just at a line separator.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_textOption.setWrapMode(QTextOption::WordWrap);
    m_textLayout.setTextOption(m_textOption);
    m_textLayout.setFont(font);
    m_textLayout.setText(shown);
    const QSizeF size = LayoutTextLines(m_textLayout, width);
    // Rounded up, so that a fraction of a pixel does not cut off the last letter or make it wrap.
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

// Measures a row once and stores the result in the item, from where later calls take it.
// UpdateThumbnails clears it when an icon changes its size. Without an id or a panel the size is
// invalid.
QSize ChannelsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant stored = index.data(Qt::SizeHintRole);
    if (stored.isValid()) return stored.toSize();
    const int id = index.data(Qt::UserRole).toInt();
    if (id == 0 || !m_panel) return QSize(-1, -1);
    doLayout(index, option, 1);
    QRect all;
    for (const QRect& r : m_panel->Layout(id).rects) all |= r;
    StoreRowSizeHint(index, all.size());
    return all.size();
}

void ChannelsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = setOptions(index, option);
    BeginPanelRow(painter, opt, index, qobject_cast<const QWidget*>(parent()), hasClipping());
    const int id = index.data(Qt::UserRole).toInt();
    if (id == 0 || !m_panel) {
        painter->restore();
        return;
    }
    // Computed anew at each painting, since scrolling and resizing move the row while the stored
    // layout would still count as valid.
    doLayout(index, opt, 2);
    const auto& rects = m_panel->Layout(id).rects;
    const bool enabled = opt.state & QStyle::State_Enabled;
    // Hover state belongs to one row of the list. As editorEvent sets it, 0x8000 is a part held
    // with the left button and 0x2000 any other highlight.
    const int hover = m_hoverRow == index ? m_hoverState : 0;
    if (isColorRow(id)) {
        const bool can = enabled && m_panel->EyeEnabled(id);
        QIcon::Mode mode = !can ? QIcon::Disabled
                           : (m_hoverSubItem == kSubEye && hover == 0x2000) ? QIcon::Active
                           : (m_hoverSubItem == kSubEye && hover == 0x8000) ? QIcon::Selected : QIcon::Normal;
        // While an extra channel is drawn alone no colour is on view, so the eyes are drawn closed
        // whatever the visible set says.
        const bool on = m_panel->EyeOn(id) && !m_panel->ExtraShownAlone();
        m_panel->EyeIcon().paint(painter, rects[0], Qt::AlignCenter, mode, on ? QIcon::On : QIcon::Off);
    }
    if (!rects[2].isEmpty()) {
        const QIcon thumb = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        thumb.paint(painter, rects[2], Qt::AlignCenter,
                    !enabled ? QIcon::Disabled : (m_hoverSubItem == kSubThumb && hover) ? QIcon::Active : QIcon::Normal,
                    QIcon::Off);
    }
    if (!rects[1].isEmpty()) {
        const int item = DrawExtraModeToIconItem(m_panel->Workspace(), DataStorage::Channel(id));
        // Leaves out 7, the answer for a channel without a draw mode, which has no icon.
        if (item >= 1 && item <= 6) {
            const QIcon::Mode mode = !enabled                                         ? QIcon::Disabled
                                     : (m_hoverSubItem == kSubMode && hover == 0x2000) ? QIcon::Active
                                     : (m_hoverSubItem == kSubMode && hover == 0x8000) ? QIcon::Selected
                                                                                        : QIcon::Normal;
            m_panel->ModeIcon(item).paint(painter, rects[1], Qt::AlignCenter, mode, QIcon::Off);
        }
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        // The item delegate's display text: the highlight behind a selected name, the frame while
        // editing, the lines elided, and clipped to the name when the row is not clipped.
        painter->setFont(opt.font);
        drawDisplay(painter, opt, rects[3], text);
    }
    painter->restore();
}

// Follows one press at a time through press, move and release, and reports a click when the button
// goes up over the part where it went down. Hover state changes along the way, and the list is
// repainted just when it differs from the start of the call. A true result tells the view that the
// event has been used up.
bool ChannelsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    auto* view = qobject_cast<ChannelsList*>(parent());
    const QPersistentModelIndex oldRow = m_hoverRow;
    const int oldState = m_hoverState, oldSub = m_hoverSubItem;
    const int id = index.data(Qt::UserRole).toInt();
    auto clearHover = [&] {
        m_hoverRow = QPersistentModelIndex();
        m_hoverState = 0;
        m_hoverSubItem = kSubNone;
    };
    auto endPress = [&] {
        m_pressRow = QPersistentModelIndex();
        m_pressSubItem = kSubNone;
        m_pressButton = 0;
        m_consumed = false;
    };
    if (id == 0 || !m_panel || !(option.state & QStyle::State_Enabled) || !(model->flags(index) & Qt::ItemIsEnabled)) {
        clearHover();
        // A row that becomes disabled during a press ends it, so a later release cannot report a
        // click.
        if (m_pressRow == index) endPress();
        return false;
    }
    // Cast before the type is known, but read just in the press, release and move branches; other
    // events return without using it.
    auto* me = static_cast<QMouseEvent*>(event);
    // A reference into the panel's stored layout, so it shows the new rectangles after each
    // doLayout call below.
    const auto& rects = m_panel->Layout(id).rects;
    bool result = false, report = false;
    int reportSub = kSubNone, reportButton = 0;
    auto asMove = [&] {
        result = m_consumed;
        clearHover();
        doLayout(index, option, 0);
        // With no button down, the part under the pointer lights up. During a press just the
        // pressed part may, and just while the pointer is over it, which shows that letting go
        // elsewhere cancels the click.
        if (m_pressButton == 0) {
            for (int s : {kSubEye, kSubMode, kSubThumb})
                if (rects[size_t(s)].contains(me->pos())) {
                    m_hoverRow = index;
                    m_hoverSubItem = s;
                    m_hoverState = 0x2000;
                    break;
                }
        } else if (m_pressRow == index && m_pressSubItem != kSubNone && rects[size_t(m_pressSubItem)].contains(me->pos())) {
            m_hoverRow = index;
            m_hoverSubItem = m_pressSubItem;
            m_hoverState = m_pressButton == int(Qt::LeftButton) ? 0x8000 : 0x2000;
        }
    };
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A second button during a press does not start a new one; the first stays in charge and
        // the event is handled like a move.
        if (m_pressButton != 0) {
            m_consumed = true;
            asMove();
        } else if (me->button() != Qt::LeftButton && me->button() != Qt::RightButton) {
            return false;
        } else {
            clearHover();
            doLayout(index, option, 0);
            const QModelIndexList sel = view ? view->selectionModel()->selectedIndexes() : QModelIndexList();
            // Ctrl and a left click on the sole selected row would leave nothing selected, so the
            // press is used up here.
            if (me->button() == Qt::LeftButton && !m_consumed && (me->modifiers() & Qt::ControlModifier) &&
                sel.size() == 1 && sel.front() == index) {
                m_consumed = true;
                return true;
            }
            int hit = kSubNone;
            if (isColorRow(id) && rects[0].contains(me->pos())) hit = kSubEye;
            else if (rects[1].contains(me->pos())) hit = kSubMode;
            else if (rects[2].contains(me->pos())) hit = kSubThumb;
            else if (me->button() == Qt::RightButton && rects[3].contains(me->pos())) hit = kSubName;
            if (hit != kSubNone) {
                m_pressRow = index;
                m_pressSubItem = hit;
                m_pressButton = int(me->button());
                m_pressDoubleClick = type == QEvent::MouseButtonDblClick;
                m_hoverRow = index;
                m_hoverSubItem = hit;
                m_hoverState = me->button() == Qt::LeftButton ? 0x8000 : 0x2000;
                if (m_pressDoubleClick && hit != kSubName) {
                    m_consumed = true;
                    result = true;
                } else if (!m_consumed && me->modifiers() == Qt::NoModifier && me->button() != Qt::RightButton &&
                           (hit == kSubEye || hit == kSubMode) && !sel.isEmpty()) {
                    m_consumed = true;
                    result = true;
                }
            } else if (me->button() == Qt::RightButton) {
                m_pressRow = index;
                m_pressSubItem = kSubName;
                m_pressButton = int(Qt::RightButton);
                m_pressDoubleClick = type == QEvent::MouseButtonDblClick;
                m_hoverRow = index;
                m_hoverSubItem = kSubName;
                m_hoverState = 0x2000;
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (m_pressButton != 0 && int(me->button()) == m_pressButton) {
            result = m_consumed;
            doLayout(index, option, 0);
            // Copied before endPress clears them, since the test and the report below still need
            // them. The double-click flag is not cleared there and is read directly when the
            // signal is sent.
            const QPersistentModelIndex row = m_pressRow;
            const int sub = m_pressSubItem, button = m_pressButton;
            endPress();
            clearHover();
            // The release must be over the same row and part; for a right press on the name, the
            // same row is enough.
            if (row == index && ((sub != kSubNone && rects[size_t(sub)].contains(me->pos())) ||
                                 (sub == kSubName && button == int(Qt::RightButton)))) {
                m_hoverRow = index;
                m_hoverSubItem = sub;
                m_hoverState = 0x2000;
                report = true;
                reportSub = sub;
                reportButton = button;
            } else {
                asMove();
            }
        } else {
            asMove();
        }
    } else if (type == QEvent::MouseMove) {
        asMove();
    } else {
        return false;
    }
    if (view && (oldRow != m_hoverRow || oldState != m_hoverState || oldSub != m_hoverSubItem)) {
        QString tip, status;
        if (m_hoverSubItem == kSubMode && m_panel) {
            const int item = DrawExtraModeToIconItem(m_panel->Workspace(), DataStorage::Channel(id));
            if (item >= 1 && item <= 6) {
                tip = QCoreApplication::translate("ChannelsComponent", channelsTooltipDEM_Text[item - 1]);
                status = QCoreApplication::translate("ChannelsComponent", channelsStatustipDEM_Text[item - 1]);
            }
        } else if (m_hoverSubItem != kSubNone &&
                   !(m_pressButton == int(Qt::RightButton) && m_pressSubItem == kSubName)) {
            tip = QCoreApplication::translate("ChannelsComponent", kSubTips[m_hoverSubItem][0]);
            status = QCoreApplication::translate("ChannelsComponent", kSubTips[m_hoverSubItem][1]);
        }
        view->setToolTip(tip);
        view->setStatusTip(status);
        view->viewport()->update();
    }
    // Sent last, when press and hover state are settled, and still before the view reports
    // itemClicked, where the panel acts on it.
    if (report)
        emit SubItemClicked(view ? view->getItem(index) : nullptr, reportSub, Qt::MouseButton(reportButton),
                            m_pressDoubleClick);
    return result;
}

// Ends a press whose release came outside the rows, where editorEvent is not called. Another
// button's release leaves the press alone, but the hover highlight goes in either case.
void ChannelsDelegate::ReleaseOutBoundsMouse(QAbstractItemView* view, Qt::MouseButton button)
{
    bool changed = false;
    if (m_pressButton == int(button)) {
        changed = m_pressButton != 0;
        m_pressRow = QPersistentModelIndex();
        m_pressSubItem = kSubNone;
        m_pressButton = 0;
        m_consumed = false;
    }
    if (m_hoverRow.isValid() || m_hoverSubItem != kSubNone) {
        m_hoverRow = QPersistentModelIndex();
        m_hoverState = 0;
        m_hoverSubItem = kSubNone;
        changed = true;
    }
    if (changed && view) ClearRowTips(view);
}

void ChannelsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QItemDelegate::setModelData(editor, model, index);
    const auto* list = qobject_cast<const ChannelsList*>(parent());
    // The base class has written the text by now, so receivers find the new name in the item. The
    // cast is needed because this method is const while the signal is not.
    emit const_cast<ChannelsDelegate*>(this)->EndEditor(list ? list->getItem(index) : nullptr);
}

void ChannelsDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    if (!editor) return;
    const int id = index.data(Qt::UserRole).toInt();
    if (id == 0 || !m_panel) {
        QItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    // Recomputed for the rectangle given, so the editor lies on the name of the row where it is
    // now.
    doLayout(index, option, 2);
    editor->setGeometry(m_panel->Layout(id).rects[kSubName]);
}

void ChannelsDelegate::_q_commitDataAndCloseEditor(QWidget* editor)
{
    // Commit comes first: closing may delete the editor, and the typed text with it.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

// ---- list ----

ChannelsList::ChannelsList(QWidget* parent) : RowsView(parent)
{
    // The list must be the delegate's parent: the delegate casts parent() back to ChannelsList to
    // find items and to repaint.
    m_delegate = new ChannelsDelegate(this);
    viewport()->setAttribute(Qt::WA_Hover);
    setItemDelegate(m_delegate);
    connect(m_delegate, &ChannelsDelegate::EndEditor, this, &ChannelsList::EndEditor);
    connect(m_delegate, &ChannelsDelegate::SubItemClicked, this, &ChannelsList::SubItemClicked);
    connect(m_delegate, &ChannelsDelegate::SubItemClicked, this,
            [this](QListWidgetItem* item, int, Qt::MouseButton button, bool) {
                // Remembers a row clicked with a button other than the left, for which the view
                // may send no itemClicked of its own. mouseReleaseEvent then makes up for it.
                if (button != Qt::LeftButton && item) m_unreportedRow = QPersistentModelIndex(indexFromItem(item));
            });
    connect(this, &QListWidget::itemClicked, this, [this] { m_releaseClicked = true; });
}

// The delegate needs the panel for the stored layouts, icons and channel state; before this call
// it gives invalid sizes and paints no parts.
void ChannelsList::SetChannelsComponent(const ChannelsComponent* panel)
{
    m_panel = panel;
    m_delegate->SetChannelsComponent(panel);
}

void ChannelsList::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base class runs, because the delegate forgets the press during the release.
    // The flag holds just for that call, so a selection change caused by it can keep the working
    // channels.
    m_releaseConsumed = m_delegate->pressConsumed();
    m_releaseClicked = false;
    m_unreportedRow = QPersistentModelIndex();
    QListWidget::mouseReleaseEvent(event);
    m_releaseConsumed = false;
    const QPersistentModelIndex unreported = m_unreportedRow;
    m_unreportedRow = QPersistentModelIndex();
    // Sent just when the view stayed silent, so the panel sees one itemClicked per click. The
    // local copy is used because the slot may open a menu and handle further events; a persistent
    // index turns invalid if its row is removed meanwhile.
    if (unreported.isValid() && !m_releaseClicked)
        if (QListWidgetItem* item = itemFromIndex(unreported)) emit itemClicked(item);
    releaseOutsideRows(event, event->button());
}

// Builds the dragged data from the workspace's working channels; the selected rows just decide
// whether a drag may start and what its picture shows.
void ChannelsList::startDrag(Qt::DropActions supportedActions)
{
    if (!m_panel || !m_panel->Workspace()) return;
    QModelIndexList rows;
    for (QListWidgetItem* it : selectedItems())
        if (it->flags() & Qt::ItemIsDragEnabled) rows.push_back(indexFromItem(it));
    if (rows.isEmpty() || rows.size() > 2) return;
    Document::WorkSpace* ws = m_panel->Workspace();
    const ChannelSet w = ws->WorkingChannels();
    const ChannelSet extra = w.filter(DataStorage::FilterAuxiliary);
    // A drag carries one colour channel or one extra channel, so the whole of an RGB picture
    // cannot be dragged from here.
    if (!(w.filter(DataStorage::FilterColor).count() == 1 || extra.count() == 1)) return;
    Document::DragAndDropMimeData* payload = nullptr;
    if (extra.contains(DataStorage::Selection)) {
        // A selection belongs to the document, not to a layer, so its id is passed with an empty
        // layer list.
        payload = new Document::DragAndDropMimeData(ws, ws->Document(), ws->ActiveSelection(), extra,
                                                    Document::ActiveLayers());
    } else {
        const auto& active = ws->GetActiveLayers();
        // Channels other than the selection are taken from one layer, so exactly one must be
        // active. Leaving here, before the payload is allocated, leaks nothing.
        if (active.layers.size() != 1 || active.layers.front() == 0) return;
        Document::ActiveLayers copy = active;
        // Changed in a copy, so the drag concerns the layer without its effects and the
        // workspace's own choice stays as it is.
        copy.effectsSelected = 0;
        payload = new Document::DragAndDropMimeData(ws, ws->Document(), 0, w, copy);
    }
    QRect origin;
    const QPixmap pixmap = MakeRowsDragPixmap(this, rows, &origin);
    const QPoint hotSpot = pressHotSpot(origin);
    const Qt::DropAction defaultAction =
        (supportedActions & Qt::MoveAction) && dragDropMode() != QAbstractItemView::InternalMove ? Qt::MoveAction
                                                                                                  : Qt::IgnoreAction;
    // The drag takes over the mouse and the list does not get the matching release, so the press
    // state is ended first. The picture and hot spot were taken before that.
    releaseForDrag();
    auto* drag = new QDrag(this);
    drag->setPixmap(pixmap);
    // The drag object takes ownership of the payload here.
    drag->setMimeData(payload);
    drag->setHotSpot(hotSpot);
    drag->exec(supportedActions, defaultAction);
}

}  // namespace Nemro::GUI
