/*
 * Shows the layers of the workspace's document as a tree, with effects as extra rows, and turns
 * clicks, menus, drags and the blend controls into document commands. A refill goes from the
 * document to a SyncNode picture and on through ConstructTree or UpdateTree to FillItem, which
 * stores a shared record on each row. User input goes the other way, through UserCommands or a
 * workspace transaction, and comes back as a change notification that refills the tree. m_active
 * mirrors the workspace's active set and decides which rows are selected. m_treeUpdating mutes
 * selection signals during refills, and m_ownChangeDepth marks edits the panel makes itself, for
 * which a full refill can be skipped.
 */
#include "document/panels/LayersComponent.h"

#include <QTreeWidgetItemIterator>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "document/Clipboard.h"
#include "document/UserCommands.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/Adjustment.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/panels/LayersTree.h"
#include "document/panels/PanelCommon.h"
#include "document/workspace/WorkSpace.h"
#include "dataview/ImageWindow.h"
#include "gui/PopupSlider.h"
#include "style/StyleIcons.h"

namespace Nemro::GUI {

using Document::ActiveLayers;
using Document::Layer;
using Document::UserCommands;

// Entry i belongs to the lock menu's item 2 + i, the number that LockWordOfIconItem turns into a
// lock word. This array, the status tips below and the lock icons from slot 2 of LayersIcons must
// keep the same order. Entry 2 also serves as the title of the refusal message in
// OnLayerLockChanged.
const char* const layersTooltipLockText[5] = {"Unlocked", "Lock Image Pixels", "Lock Transparent Pixels",
                                              "Lock Position", "Lock All"};
const char* const layersStatustipLockText[5] = {"HINT_Unlocked", "HINT_LockImagePixels",
                                                "HINT_LockTransparentPixels", "HINT_LockPosition", "HINT_LockAll"};

namespace {

// The combiner of a layer's effect at `index`; null when there is no such effect or it has none.
Document::shared_ptr<Document::LayerCombiner> effectCombiner(const Layer* layer, int index)
{
    // Rows pass their own effectIndex here, which is -1 for an effects folder and -666 for a layer
    // row, so the lower bound is an ordinary case and not only a guard. The slot itself may also
    // hold null.
    if (!layer || index < 0 || index >= int(layer->Effects().size()) || !layer->Effects()[size_t(index)])
        return Document::shared_ptr<Document::LayerCombiner>();
    return layer->Effects()[size_t(index)]->Combiner();
}

// Limit for the recursive walks over nested groups: building the picture, finding visibility and
// sorting the active layers. They stop at the same depth, so a group nested deeper than this gets
// a row without its child layers.
constexpr int kMaxLayerDepth = 256;

// The index is the action number used throughout the panel: by the slot table in createActions, by
// the add calls of BuildContextMenu and by the switch in runCommand. Inserting or moving an entry
// means changing all of them together. Entries 10, 13 and 17 are toggles whose text
// BuildContextMenu writes according to the row's state.
const char* const kLayerActionTexts[32] = {
    "Blending Options...", "Effect Options...", "Delete Effect", "Layer Properties...", "Duplicate...", "Delete",
    "Reveal All to Layer Mask", "Hide All to Layer Mask", "Reveal Selection to Layer Mask",
    "Hide Selection to Layer Mask", "Enable Layer Mask", "Delete Layer Mask", "Apply Layer Mask",
    "Link Layer Mask", "Rasterize Layer", "Group Layers", "Ungroup Layers", "Hide", "Merge Layers",
    "Merge Group", "Merge Visible", "Merge All", "Bring to Front", "Bring Forward", "Send Backward",
    "Send to Back", "Include Mask to Selection", "Exclude Mask from Selection", "Intersect Mask with Selection",
    "Include Alpha to Selection", "Exclude Alpha from Selection", "Intersect Alpha with Selection"};

// Declared ahead because the two functions call each other: a group's children are layers, and a
// layer may be a group.
void appendLayer(LayersComponent::SyncNode& parent, const Layer* layer, int depth);

// Adds one node per non-null child in document order. The depth grows by one with each nested
// group, and past the limit the group simply stays without children.
void appendChildren(LayersComponent::SyncNode& node, const Document::LayerGroup* group, int depth)
{
    if (depth > kMaxLayerDepth) return;
    for (const auto& child : group->GetChildren())
        if (child) appendLayer(node, child.get(), depth + 1);
}

// Builds the node of one layer with its effects first and, for a group, its child layers after
// them, so effect rows stand above the layers of the group. The node's index is left at SyncNode's
// default, while layer rows are looked up with index -666, so the two must agree.
void appendLayer(LayersComponent::SyncNode& parent, const Layer* layer, int depth)
{
    LayersComponent::SyncNode node;
    node.layer = layer;
    const int effects = int(layer->Effects().size());
    if (effects > 0) {
        LayersComponent::SyncNode* host = &node;
        LayersComponent::SyncNode folder;
        // A single active effect hangs directly under the layer; two or more get a folder row. The
        // folder also appears for one effect when all effects are switched off, because the folder
        // row carries the eye that switches them on again. So one enabled effect gives layer >
        // effect 0, and three give layer > folder > effects 0, 1, 2.
        const bool useFolder = effects > 1 || layer->IsAllEffectsDisabled();
        if (useFolder) {
            folder.layer = layer;
            folder.type = LayersComponent::NodeEffectsFolder;
            folder.index = -1;
            host = &folder;
        }
        for (int i = 0; i < effects; ++i) {
            LayersComponent::SyncNode e;
            e.layer = layer;
            e.type = LayersComponent::NodeEffect;
            e.index = i;
            host->children.push_back(e);
        }
        // The folder is moved in only after its effects were added through host, which points at
        // the local variable until then.
        if (useFolder) node.children.push_back(std::move(folder));
    }
    if (layer->Type() == Document::LayerTypeGroup)
        appendChildren(node, static_cast<const Document::LayerGroup*>(layer), depth);
    parent.children.push_back(std::move(node));
}

// The visibility facts of one row: A some enclosing group hidden, V own flag, E effects off,
// D the effect's disabled flag.
struct Visibility {
    bool found = false, anyParentHidden = false, visible = false, effectsOff = false, effectDisabled = false;
};

// Searches depth first and fills v on the way back out: the hit records the layer's own flags,
// then each enclosing group that is hidden sets anyParentHidden. For a layer in a visible group B
// inside a hidden group A, B adds nothing and A sets the flag. The root's own flag is not read. An
// index of -666 asks for no effect facts, -1 for the effects switch alone, and 0 or more also for
// that effect's disabled flag.
bool findVisibility(const Document::LayerGroup* group, unsigned id, int index, Visibility& v, int depth)
{
    if (depth > kMaxLayerDepth) return false;
    for (const auto& child : group->GetChildren()) {
        if (!child) continue;
        bool hit = false;
        if (child->Id() == id) {
            v.found = true;
            v.visible = child->IsCommonVisible();
            if (index != -666) v.effectsOff = child->IsAllEffectsDisabled();
            if (index >= 0 && index < int(child->Effects().size()) && child->Effects()[size_t(index)])
                v.effectDisabled = child->Effects()[size_t(index)]->IsDisabled();
            return true;
        }
        if (child->Type() == Document::LayerTypeGroup)
            hit = findVisibility(static_cast<const Document::LayerGroup*>(child.get()), id, index, v, depth + 1);
        if (hit) {
            if (!child->IsCommonVisible()) v.anyParentHidden = true;
            return true;
        }
    }
    return false;
}

// Uses the class info EffectName of the effect's meta object and falls back to the class name
// without its namespaces, since splitting "A::B::C" at the colons leaves "C" last. The result is
// translated in the context LayerEffects, the same one used for the folder's title.
QString effectName(const Layer* layer, int index)
{
    if (!layer || index < 0 || index >= int(layer->Effects().size()) || !layer->Effects()[size_t(index)])
        return QString();
    const QMetaObject* meta = layer->Effects()[size_t(index)]->metaObject();
    const int info = meta->indexOfClassInfo("EffectName");
    const QByteArray name = info >= 0 ? QByteArray(meta->classInfo(info).value())
                                      : QByteArray(meta->className()).split(':').last();
    return QCoreApplication::translate("LayerEffects", name.constData());
}

LayersComponent::LayerDataHolder* holderOf(const QTreeWidgetItem* item)
{
    return LayersComponent::Holder(item);
}

}  // namespace

// Puts the ids of the set into document order, a group before its children, whatever order they
// were selected in. With layers 3 and 7 in that order in the document, a set of {7, 3} becomes {3,
// 7}. Ids that the walk does not meet are dropped.
void MakeSortedLayers(const Document::LayerGroup* root, Document::ActiveLayers& set)
{
    std::vector<unsigned> sorted;
    std::function<void(const Document::LayerGroup*, int)> walk = [&](const Document::LayerGroup* g, int depth) {
        if (!g || depth > kMaxLayerDepth) return;
        for (const auto& c : g->GetChildren()) {
            // Ends the walk as soon as each wanted id is found. It compares with the untouched
            // input set, which is why the result is collected apart and moved in at the end.
            if (sorted.size() == set.layers.size()) return;
            if (!c) continue;
            if (std::find(set.layers.begin(), set.layers.end(), c->Id()) != set.layers.end()) sorted.push_back(c->Id());
            if (c->Type() == Document::LayerTypeGroup) walk(static_cast<const Document::LayerGroup*>(c.get()), depth + 1);
        }
    };
    walk(root, 0);
    set.layers = std::move(sorted);
}

// Slots 0 and 1 hold the eye and the link, slots 2 to 6 the lock states. LayerLocksToIconItem and
// runLockMenu index this array directly, so the order of the prefixes is fixed.
void LayersIcons::Load()
{
    static const char* const prefixes[7] = {
        "components/layers_visible",    "components/layers_link",       "components/layers_unlock",
        "components/layers_lock_color", "components/layers_lock_alpha", "components/layers_lock_move",
        "components/layers_lock_all"};
    for (int i = 0; i < 7; ++i) icons[size_t(i)] = PanelIcon(QString::fromLatin1(prefixes[i]));
}

// Picks the one icon for a lock word that may have several bits set, the strongest first: 16
// (all), then 1 (position), 2 (image pixels) and 4 (transparent pixels). A word of 6 has bits 2
// and 4 and shows slot 3; a word of 0 shows the open lock in slot 2.
int LayerLocksToIconItem(int locks)
{
    if (locks & 16) return 6;
    if (locks & 1) return 5;
    if (locks & 2) return 3;
    if (locks & 4) return 4;
    return 2;
}

// Inverse of LayerLocksToIconItem for words with a single bit. A combined word does not survive
// the round trip: 6 shows as slot 3, and slot 3 gives 2. Numbers outside 2 to 6 give -1.
int LockWordOfIconItem(int item)
{
    switch (item) {
    case 2: return 0;
    case 3: return 2;
    case 4: return 4;
    case 5: return 1;
    case 6: return 16;
    default: return -1;
    }
}

// The order matters: buildForm creates the widgets that the rest configures, ChangeStyle loads the
// icons that rows copy, slots are connected by name once the named children exist, and Rebuild
// comes last because it fills the finished form.
LayersComponent::LayersComponent(QWidget* parent) : DocumentPanel(parent)
{
    // Rows keep their record as a HolderPtr inside a QVariant, which needs the type known to the
    // meta type system.
    qRegisterMetaType<HolderPtr>();
    buildForm();
    createActions();
    m_bnBlendParams->hide();
    // Slots 4, 5 and 6 are the parameter icons for adjustment, shapes and artistic layers.
    // FillItem gives a row one of them only when it has properties to open, and other code tests
    // that icon for null to learn the same.
    m_parametersIcons[4] = PanelIcon(QStringLiteral("components/layers_params_adjust"));
    m_parametersIcons[5] = PanelIcon(QStringLiteral("components/layers_params_shapes"));
    m_parametersIcons[6] = PanelIcon(QStringLiteral("components/layers_params_artistic"));
    // With this policy Qt sends no context menu event and delivers right clicks as plain mouse
    // events. The menu is opened from on_treeLayers_itemClicked instead, which knows the part of
    // the row that was hit.
    m_tree->setContextMenuPolicy(Qt::PreventContextMenu);
    m_tree->setColumnCount(1);
    m_tree->SetLayersComponent(this);
    // Row thumbnails are in the display's colours: a new display makes every one again.
    WhenDisplayChanges(this, [this] {
        if (!isVisible() || !m_workspace) return;
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            LayerDataHolder* h = holderOf(*it);
            if (!h) continue;
            // The stored key names the picture that the icon was made from, so an unchanged key
            // would keep the old icon. Setting it to "-" makes the comparison in MakeThumbnail
            // fail and the picture is converted again. An empty key means there is no picture and
            // stays empty.
            if (!h->thumbnailKey.isEmpty()) h->thumbnailKey = QStringLiteral("-");
            if (!h->maskThumbnailKey.isEmpty()) h->maskThumbnailKey = QStringLiteral("-");
            RemakeRowThumbnail(0, h->layerId);
            RemakeRowThumbnail(1, h->layerId);
        }
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &LayersComponent::OnItemCollapsed);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &LayersComponent::OnItemExpanded);
    connect(m_tree, &LayersTree::DeletePressed, this, &LayersComponent::on_bnDelete_clicked);
    m_vOpacity->setSliderWidth(150);
    m_vOpacity->setUsedDefferedValueChanged(true);
    connect(m_vOpacity, &PopupSlider::defferedValueChanged, this, &LayersComponent::OnOpacityChanged);
    connect(m_vOpacity, &PopupSlider::beginPopup, this, &LayersComponent::OnOpacityBeginPopup);
    connect(m_vOpacity, &PopupSlider::endPopup, this, &LayersComponent::OnOpacityEndPopup);
    ChangeStyle();
    for (QToolButton* b : {m_bnAddEffect, m_bnCreateMask, m_bnCreateGroup, m_bnCreateLayer, m_bnDelete, m_bnBlendParams})
        Style::setNemroShape(b, "None");
    static const char* const buttonIcons[5] = {"components/neweffect", "components/newmask", "components/newgroup",
                                               "components/newlayer", "components/delete"};
    QToolButton* bottom[5] = {m_bnAddEffect, m_bnCreateMask, m_bnCreateGroup, m_bnCreateLayer, m_bnDelete};
    for (int i = 0; i < 5; ++i) bottom[i]->setIcon(PanelIcon(QString::fromLatin1(buttonIcons[i])));
    for (QToolButton* b : {m_bnAddEffect, m_bnCreateGroup, m_bnCreateLayer, m_bnDelete}) b->installEventFilter(this);
    m_tree->setIconSize(QSize(m_iconSize, m_iconSize));
    if (qApp) {
        // The two signals exist only if the application object's class declares them. The check by
        // name lets the panel run under a plain QApplication without failed connections, and the
        // string form of connect avoids needing that class here.
        if (qApp->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(qApp, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
        if (qApp->metaObject()->indexOfSignal("styleChanged()") >= 0)
            connect(qApp, SIGNAL(styleChanged()), this, SLOT(ChangeStyle()));
    }
    // Connects the slots named on_<object>_<signal>, such as on_treeLayers_itemClicked and
    // on_cbBlender_currentIndexChanged. The object names set in buildForm are therefore part of
    // the wiring: renaming a widget without its slot silently cuts the connection. Coming this
    // late also keeps the setup above from triggering those slots.
    QMetaObject::connectSlotsByName(this);
    Rebuild();
}

LayersComponent::~LayersComponent()
{
    // Destroying the children hides them: the opacity slider then reports a finished edit, which
    // must not reach this half-destroyed panel.
    if (m_vOpacity) m_vOpacity->disconnect(this);
    // An open option form goes with the panel; its property panel drops changes it has not
    // been told to keep.
    if (PopupDialog* dialog = m_popupDialog) {
        // The dialog must not report its end to StopPopupForm, and the workspace must not send its
        // notifications here while the transaction is being dropped, because both would run on a
        // panel in destruction.
        dialog->disconnect(this);
        m_popupDialog = nullptr;
        if (m_workspace) {
            disconnect(m_workspace, nullptr, this, nullptr);
            if (m_workspace->InTransaction()) emit ToPopupForm_Accept(false);
        }
        // The dialog's parent is the image window or the top-level window, not this panel, so it
        // would outlive the panel if it were not deleted here.
        delete dialog;
    }
}

// Creates the controls and menus without any document. The object names serve the connection by
// name in the constructor, and the range 0 to 100 makes the slider a percentage that
// OnOpacityChanged divides by the maximum.
void LayersComponent::buildForm()
{
    setObjectName(QStringLiteral("LayersComponent"));
    resize(250, 175);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setStatusTip(QCoreApplication::translate("LayersComponent", "HINT_LayersComponent"));
    auto* v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout_3"));
    v->setSpacing(0);
    v->setContentsMargins(0, 3, 0, 3);
    auto* top = new QHBoxLayout();
    top->setObjectName(QStringLiteral("horizontalLayout_4"));
    top->setSpacing(4);
    top->setContentsMargins(3, -1, 3, 3);
    m_bnBlendParams = new QToolButton(this);
    m_bnBlendParams->setObjectName(QStringLiteral("bnBlendParams"));
    m_bnBlendParams->setPopupMode(QToolButton::DelayedPopup);
    m_cbBlender = new QComboBox(this);
    m_cbBlender->setObjectName(QStringLiteral("cbBlender"));
    m_cbBlender->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_cbBlender->setIconSize(QSize(0, 0));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_vOpacity = new PopupSlider(this);
    m_vOpacity->setObjectName(QStringLiteral("vOpacity"));
    m_vOpacity->setMinimumWidth(50);
    m_vOpacity->setRange(0, 100);
    top->addWidget(m_bnBlendParams);
    top->addWidget(m_cbBlender);
    top->addWidget(m_label);
    top->addWidget(m_vOpacity);
    v->addLayout(top);
    auto* middle = new QHBoxLayout();
    middle->setObjectName(QStringLiteral("horizontalLayout"));
    middle->setSpacing(4);
    middle->setContentsMargins(3, -1, 3, 2);
    m_tree = new LayersTree(this);
    m_tree->setObjectName(QStringLiteral("treeLayers"));
    m_tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_tree->setMinimumHeight(64);
    m_tree->setMouseTracking(true);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tree->setIndentation(22);
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(false);
    m_tree->setWordWrap(true);
    m_tree->header()->setVisible(false);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    middle->addWidget(m_tree);
    v->addLayout(middle);
    QHBoxLayout* bottom = addButtonRow(v, "horizontalLayout_3");
    auto makeButton = [&](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        return b;
    };
    m_bnAddEffect = makeButton("bnAddEffect");
    m_bnAddEffect->setPopupMode(QToolButton::InstantPopup);
    m_bnAddEffect->setAcceptDrops(true);
    // The menu is filled with the effect kinds, each action carrying its kind code as data.
    // OnAddEffectMenu_clicked ignores an action whose data is not a number.
    m_bnAddEffect->setMenu(new QMenu(m_bnAddEffect));
    Document::LayerEffect::Fill(m_bnAddEffect->menu());
    connect(m_bnAddEffect->menu(), &QMenu::triggered, this, &LayersComponent::OnAddEffectMenu_clicked);
    m_bnCreateMask = makeButton("bnCreateMask");
    m_bnCreateGroup = makeButton("bnCreateGroup");
    m_bnCreateGroup->setAcceptDrops(true);
    m_bnCreateLayer = makeButton("bnCreateLayer");
    m_bnCreateLayer->setPopupMode(QToolButton::InstantPopup);
    m_bnCreateLayer->setAcceptDrops(true);
    m_bnDelete = makeButton("bnDelete");
    m_bnDelete->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_bnDelete->setAcceptDrops(true);
    bottom->addWidget(m_bnAddEffect);
    bottom->addWidget(m_bnCreateMask);
    bottom->addWidget(m_bnCreateGroup);
    bottom->addWidget(m_bnCreateLayer);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_bnDelete);
    setTabOrder(m_bnAddEffect, m_bnCreateMask);
    setTabOrder(m_bnCreateMask, m_cbBlender);
    setTabOrder(m_cbBlender, m_bnBlendParams);

    m_newLayerMenu = new QMenu(m_bnCreateLayer);
    // Entries are created without text. The untranslated source string stays in the property
    // translateTag, from which RetranslateMenu sets the text in the current language and by which
    // SetSimpleMode recognises an entry.
    auto addEntry = [&](const char* tag, void (LayersComponent::*slot)()) {
        QAction* a = m_newLayerMenu->addAction(QString());
        a->setProperty("translateTag", QString::fromLatin1(tag));
        connect(a, &QAction::triggered, this, slot);
    };
    addEntry("Raster Layer", &LayersComponent::OnCreateLayerRaster_clicked);
    addEntry("Artistic Layer", &LayersComponent::OnCreateArtisticLayer_clicked);
    addEntry("Shapes Layer", &LayersComponent::OnCreateShapesLayer_clicked);
    // The adjustment kinds, each action's data its kind code.
    m_adjustmentMenu = new QMenu(m_newLayerMenu);
    m_adjustmentMenu->setObjectName(QStringLiteral("AdjustmentLayerMenu"));
    m_adjustmentMenu->menuAction()->setProperty("translateTag", QStringLiteral("Adjustment Layer"));
    Document::Adjustment::Fill(m_adjustmentMenu);
    m_newLayerMenu->addMenu(m_adjustmentMenu);
    connect(m_adjustmentMenu, &QMenu::triggered, this, &LayersComponent::OnCreateAdjustmentLayer_clicked);
    m_bnCreateLayer->setMenu(m_newLayerMenu);
    // Sets the first texts. The actions of the context menu do not exist yet at this point, which
    // is why Retranslate tests m_actions for being empty.
    Retranslate();
}

// Creates the shared actions once, in the order of their numbers. Context menus borrow them from
// m_actions, so their enabled state and toggle texts carry over from one menu to the next until
// BuildContextMenu sets them again.
void LayersComponent::createActions()
{
    using Slot = void (LayersComponent::*)();
    static const Slot actionSlots[32] = {
        &LayersComponent::OnActionLayerBlendingOptions_triggered,
        &LayersComponent::OnActionLayerEffectOptions_triggered,
        &LayersComponent::OnActionLayerEffectDelete_triggered,
        &LayersComponent::OnActionLayerProperty_triggered,
        &LayersComponent::OnActionLayerDuplicate_triggered,
        &LayersComponent::OnActionLayerDelete_triggered,
        &LayersComponent::OnActionLayerMaskRevealAll_triggered,
        &LayersComponent::OnActionLayerMaskHideAll_triggered,
        &LayersComponent::OnActionLayerMaskRevealSelection_triggered,
        &LayersComponent::OnActionLayerMaskHideSelection_triggered,
        &LayersComponent::OnActionLayerMaskEnableToggle_triggered,
        &LayersComponent::OnActionLayerMaskDelete_triggered,
        &LayersComponent::OnActionLayerMaskApply_triggered,
        &LayersComponent::OnActionLayerMaskLinkToggle_triggered,
        &LayersComponent::OnActionRasterizeLayer_triggered,
        &LayersComponent::OnActionGroupLayers_triggered,
        &LayersComponent::OnActionUngroupLayers_triggered,
        &LayersComponent::OnActionHideLayers_triggered,
        &LayersComponent::OnActionMergeLayers_triggered,
        &LayersComponent::OnActionMergeGroup_triggered,
        &LayersComponent::OnActionMergeVisibleLayers_triggered,
        &LayersComponent::OnActionMergeAllLayers_triggered,
        &LayersComponent::OnActionArrangeLayers_BringToFront_triggered,
        &LayersComponent::OnActionArrangeLayers_BringForward_triggered,
        &LayersComponent::OnActionArrangeLayers_SendBackward_triggered,
        &LayersComponent::OnActionArrangeLayers_SendToBack_triggered,
        &LayersComponent::OnActionAddMaskToSelection_triggered,
        &LayersComponent::OnActionSubstractMaskFromSelection_triggered,
        &LayersComponent::OnActionIntersectMaskWithSelection_triggered,
        &LayersComponent::OnActionAddAlphaToSelection_triggered,
        &LayersComponent::OnActionSubstractAlphaFromSelection_triggered,
        &LayersComponent::OnActionIntersectAlphaWithSelection_triggered};
    for (int i = 0; i < 32; ++i) {
        auto* a = new QAction(this);
        a->setData(i);
        connect(a, &QAction::triggered, this, actionSlots[i]);
        m_actions.push_back(a);
    }
    RetranslateActions();
}

// Leaves out 10, 13 and 17, whose text depends on the clicked row or the active set. A fixed text
// here would be wrong for one of their two states.
void LayersComponent::RetranslateActions()
{
    for (int i = 0; i < 32; ++i)
        if (i != 10 && i != 13 && i != 17)
            m_actions[size_t(i)]->setText(QCoreApplication::translate("LayersComponent", kLayerActionTexts[i]));
}

// Also runs on a language change with a filled tree, so besides the widgets it renames the folder
// and effect rows in place. A stack replaces recursion for the walk over the rows.
void LayersComponent::Retranslate()
{
    auto tr = [](const char* s) { return QCoreApplication::translate("LayersComponent", s); };
    setStatusTip(tr("HINT_LayersComponent"));
    m_bnBlendParams->setToolTip(tr("Parameters Mode"));
    m_label->setText(tr("Opacity:"));
    m_bnAddEffect->setToolTip(tr("Add Effect"));
    Document::LayerEffect::Retranslate(m_bnAddEffect->menu());
    m_bnCreateMask->setToolTip(tr("New Mask"));
    m_bnCreateGroup->setToolTip(tr("New Group"));
    m_bnCreateLayer->setToolTip(tr("New Layer"));
    m_bnDelete->setToolTip(tr("Delete states"));
    if (m_adjustmentMenu) Document::Adjustment::Retranslate(m_adjustmentMenu);
    RetranslateMenu(m_newLayerMenu);
    if (!m_actions.empty()) RetranslateActions();
    if (m_workspace && m_workspace->Document()) {
        // Folder and effect rows follow the language; layer rows keep their names.
        std::vector<QTreeWidgetItem*> stack{m_tree->invisibleRootItem()};
        while (!stack.empty()) {
            QTreeWidgetItem* it = stack.back();
            stack.pop_back();
            for (int i = 0; i < it->childCount(); ++i) {
                QTreeWidgetItem* c = it->child(i);
                if (LayerDataHolder* h = holderOf(c)) {
                    if (h->nodeType == NodeEffectsFolder)
                        c->setText(0, QCoreApplication::translate("LayerEffects", "Effects"));
                    else if (h->nodeType == NodeEffect)
                        c->setText(0, effectName(layerOf(h->layerId), h->effectIndex));
                }
                stack.push_back(c);
            }
        }
    }
    if (m_cbBlender) Document::LayerCombiner::Retranslate(m_cbBlender);
}

// Entries without a tag are left alone. A tagged entry that opens a submenu gets the text as the
// submenu's title, and its own entries are not visited: the adjustment kinds are translated by
// Adjustment::Retranslate.
void LayersComponent::RetranslateMenu(QMenu* menu)
{
    if (!menu) return;
    for (QAction* a : menu->actions()) {
        const QString tag = a->property("translateTag").toString();
        if (tag.isEmpty()) continue;
        const QString text = QCoreApplication::translate("LayersComponent", tag.toLatin1().constData());
        if (QMenu* sub = a->menu())
            sub->setTitle(text);
        else
            a->setText(text);
    }
}

// Loads the icons that depend on the style. It has to run before the first fill, since FillItem
// and ExpandItem copy the group and text icons into the rows.
void LayersComponent::ChangeStyle()
{
    if (auto* f = qobject_cast<QFrame*>(m_tree)) Style::setComponentPalette(f);
    Style::setNemroShape(m_tree->verticalScrollBar(), "ScrollMini");
    Style::setNemroShape(m_tree->horizontalScrollBar(), "ScrollMini");
    m_groupIcon = PanelIcon(QStringLiteral("components/layers_group"));
    m_groupOpenIcon = PanelIcon(QStringLiteral("components/layers_group_open"));
    m_textIcon = PanelIcon(QStringLiteral("components/layers_text"));
    m_icons.Load();
}

// Takes a snapshot of the document's structure as nodes with raw layer pointers. It is valid only
// while the document stays as it is, so FillTree builds it, uses it and lets it go within one
// call. A null document or root gives a node without children.
LayersComponent::SyncNode LayersComponent::BuildPicture(const Document::DocumentData* document)
{
    SyncNode root;
    root.matched = true;
    if (document && document->Root()) appendChildren(root, document->Root().get(), 0);
    return root;
}

// Returns the row's record without sharing its ownership: the pointer lasts as long as the row
// does, or as long as someone holds a HolderPtr to it. A null item gives null, so callers pass the
// result of a failed search straight in and test only the record.
LayersComponent::LayerDataHolder* LayersComponent::Holder(const QTreeWidgetItem* item)
{
    if (!item) return nullptr;
    const QVariant v = item->data(0, Qt::UserRole);
    if (!v.canConvert<HolderPtr>()) return nullptr;
    return v.value<HolderPtr>().data();
}

bool LayersComponent::rowSelected(QTreeWidgetItem* item) const
{
    // The selection model, not the item's own flag, which lags behind a selection changed
    // while another change of it is being handled.
    return item && m_tree->selectionModel()->isSelected(m_tree->indexFromItemPublic(item));
}

// The pointer is borrowed from the current document, so it should be fetched again by id after a
// command has run. Id 0 stands for no layer.
const Layer* LayersComponent::layerOf(unsigned id) const
{
    if (!m_workspace || !m_workspace->Document() || id == 0) return nullptr;
    return m_workspace->Document()->GetLayer(id).get();
}

// In simple mode only raster and artistic layers can be created, and the effect and mask buttons
// disappear. The entries are told apart by their tag because their visible text changes with the
// language. BuildContextMenu reads the same flag to leave out the mask and alpha entries.
void LayersComponent::SetSimpleMode(bool simple)
{
    m_simpleMode = simple;
    m_bnAddEffect->setVisible(!simple);
    m_bnCreateMask->setVisible(!simple);
    for (QAction* a : m_newLayerMenu->actions()) {
        const QString tag = a->property("translateTag").toString();
        a->setVisible(!simple || tag == QLatin1String("Raster Layer") || tag == QLatin1String("Artistic Layer"));
    }
}

// Ends an open form with code 0, which drops its changes. The counter is raised around the
// clearing because losing the selected rows would otherwise look like the user deselecting them
// and reach the workspace.
void LayersComponent::ReleaseWorkspace()
{
    StopPopupForm(0);
    resetPending();
    ++m_treeUpdating;
    m_active.Clear();
    m_tree->clear();
    --m_treeUpdating;
}

void LayersComponent::SetIconSize(int size)
{
    changeIconSize(size, m_iconSize, m_tree);
}

// Empties the tree of a panel that is no longer shown. Unlike ReleaseWorkspace it ends an open
// form with code 1, so the changes made there are kept.
void LayersComponent::ClearHidden()
{
    if (m_workspace) {
        ++m_treeUpdating;
        StopPopupForm(1);
        m_active.Clear();
        m_tree->clear();
        --m_treeUpdating;
    }
}

// Starts from nothing: both counters are set to zero rather than counted down, so that no value
// left over from an interrupted operation can mute the panel. The emptied tree also makes FillTree
// construct its rows instead of matching old ones.
void LayersComponent::Rebuild()
{
    ++m_treeUpdating;
    m_active.Clear();
    m_tree->clear();
    m_ownChangeDepth = 0;
    m_treeUpdating = 0;
    if (m_workspace && m_workspace->Document()) {
        FillTree();
        FillInfo();
    } else {
        resetPending();
        StopPopupForm(0);
        for (QWidget* w : std::initializer_list<QWidget*>{m_bnBlendParams, m_cbBlender, m_vOpacity, m_bnAddEffect,
                                                           m_bnCreateMask, m_bnCreateGroup, m_bnCreateLayer, m_bnDelete})
            w->setEnabled(false);
    }
}

// Chooses how much to refresh. Bit 0x4000 during one of the panel's own changes needs only the
// controls, because the rows were already brought up to date. Otherwise 0x4000 or 0x20 refills
// tree and controls and ends an open form, except when 0x20 is the sole bit: 0x20 keeps the form,
// 0x60 ends it. Bits 0xC0 leave the form alone and refill the rows only for changes from
// elsewhere.
void LayersComponent::OnWorkSpaceChanges(int changes)
{
    if (!isVisible() || !m_workspace) return;
    if (changes & 0x4020) {
        if ((changes & 0x4000) && m_ownChangeDepth != 0) {
            FillInfo();
        } else {
            if (changes != 0x20) StopPopupForm(0);
            FillTree();
            FillInfo();
        }
    } else if (changes & 0xC0) {
        if (m_ownChangeDepth == 0) FillTree();
        FillInfo();
    }
}

// The state is left as it is while the opacity popup or an option form is open. Both clear their
// marker before they end, StopPopupForm m_popupDialog and OnOpacityEndPopup m_opacityPopupLayer,
// so the call they then make applies it again.
void LayersComponent::OnWorkSpaceBusyChanged()
{
    if (m_opacityPopupLayer != 0 || m_popupDialog || !m_workspace) return;
    ApplyPanelBusyState(this, m_workspace);
}

// Brings the rows in line with the document. Existing rows are matched and kept where possible, so
// expansion and loaded thumbnails survive; only an empty tree is built from scratch. It does
// nothing without a document.
void LayersComponent::FillTree()
{
    if (!m_workspace || !m_workspace->Document()) return;
    ++m_treeUpdating;
    const SyncNode root = BuildPicture(m_workspace->Document().get());
    if (root.children.empty()) {
        m_active.Clear();
        m_tree->clear();
    } else {
        // Must be read before the rows are filled, because FillItem decides from m_active whether
        // a row is selected.
        m_active = m_workspace->GetActiveLayers();
        if (m_tree->topLevelItemCount() == 0) {
            m_tree->clear();
            ConstructTree(root, m_tree->invisibleRootItem());
        } else {
            UpdateTree(root, m_tree->invisibleRootItem());
            // Much of what a row shows lives in its shared record, whose changes the item does not
            // report to the view, so a repaint has to be requested.
            m_tree->viewport()->update();
        }
        if (QTreeWidgetItem* last = FindTreeItem(m_active, FindLast)) m_tree->scrollToItem(last);
    }
    --m_treeUpdating;
}

// Creates each row before its children, so that a child's parent already belongs to the tree when
// selecting the child opens its ancestors.
void LayersComponent::ConstructTree(const SyncNode& node, QTreeWidgetItem* item)
{
    for (const SyncNode& child : node.children) {
        QTreeWidgetItem* created = CreateTreeItem(child, item, -1);
        if (!child.children.empty()) ConstructTree(child, created);
    }
}

// Sets the selection only where it differs, then unfolds the folded ancestors of a selected row so
// that it can be seen. It asks the panel's isExpanded and not the item's, since a folded group
// with effects still counts as expanded for the view.
void LayersComponent::selectAndOpen(QTreeWidgetItem* item, bool selected)
{
    if (rowSelected(item) != selected) item->setSelected(selected);
    if (!selected) return;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        if (!isExpanded(p)) ExpandItem(p, true);
}

// Fills the item first and inserts it afterwards; expansion and selection follow the insertion
// because Qt ignores them on an item that is in no tree. A position of -1 or beyond the last child
// appends.
QTreeWidgetItem* LayersComponent::CreateTreeItem(const SyncNode& node, QTreeWidgetItem* parent, int position)
{
    auto* item = new QTreeWidgetItem();
    const bool selected = FillItem(node, item);
    if (position < 0 || position > parent->childCount())
        parent->addChild(item);
    else
        parent->insertChild(position, item);
    LayerDataHolder* h = holderOf(item);
    // FillItem gives a new group the key GroupOpenIcon, which is used here as the sign that the
    // group starts unfolded.
    if (h && h->nodeType == NodeLayer && h->layerKind == 0 && h->thumbnailKey == QLatin1String("GroupOpenIcon"))
        ExpandItem(item, true);
    if (selected != rowSelected(item)) {
        selectAndOpen(item, selected);
    } else if (h && h->nodeType != NodeLayer && parent != m_tree->invisibleRootItem() && !parent->parent()) {
        // Effect and folder rows directly under a top-level layer open that layer, so new effects
        // are visible. For layers nested deeper the parent is left as it is.
        parent->setExpanded(true);
    }
    return item;
}

// Synchronises the children of one row with the nodes in three passes: refill the rows that still
// exist and delete the others, create the missing ones, then correct the order. For rows A, B, C
// and nodes B, C, D, the first pass deletes A and keeps B and C, the second inserts D at 2, and no
// reordering is needed.
void LayersComponent::UpdateTree(const SyncNode& node, QTreeWidgetItem* item)
{
    bool orderChanged = false;
    // 1. Match and refill.
    for (int r = 0; r < item->childCount();) {
        QTreeWidgetItem* row = item->child(r);
        LayerDataHolder* h = holderOf(row);
        const SyncNode* found = nullptr;
        int foundAt = -1;
        if (h) {
            for (size_t j = 0; j < node.children.size(); ++j) {
                const SyncNode& c = node.children[j];
                // A row and a node belong together when layer id, row type and effect index all
                // agree. FillItem sets matched, so a node can be claimed by one row only.
                if (!c.matched && c.layer && c.layer->Id() == h->layerId && c.type == h->nodeType &&
                    c.index == h->effectIndex) {
                    found = &c;
                    foundAt = int(j);
                    break;
                }
            }
        }
        if (!found) {
            // The next row moves up into position r, so r is not advanced. Deleting the item also
            // deletes its child rows.
            delete item->takeChild(r);
            continue;
        }
        // A mere hint that the third pass is worth running. It is also set when a new node goes
        // between old rows: with rows A, B and nodes A, N, B, row B has position 1 but node 2, and
        // the third pass then finds nothing to move.
        if (foundAt != r) orderChanged = true;
        const bool selected = FillItem(*found, row);
        if (selected != rowSelected(row)) selectAndOpen(row, selected);
        UpdateTree(*found, row);
        ++r;
    }
    // 2. Create the missing rows.
    auto rowOf = [&](const SyncNode& c) -> int {
        for (int r = 0; r < item->childCount(); ++r) {
            const LayerDataHolder* h = holderOf(item->child(r));
            if (h && c.layer && h->layerId == c.layer->Id() && h->nodeType == c.type && h->effectIndex == c.index)
                return r;
        }
        return -1;
    };
    int insertAt = -1;
    for (size_t j = 0; j < node.children.size(); ++j) {
        const SyncNode& c = node.children[j];
        if (c.matched) {
            insertAt = -1;
            continue;
        }
        // Right after another new row the position is already known. Otherwise the row goes behind
        // that of the preceding node, and if that one has no row, -1 appends it.
        int pos = insertAt;
        if (pos < 0) {
            if (j == 0) {
                pos = 0;
            } else {
                const int prev = rowOf(node.children[j - 1]);
                pos = prev >= 0 ? prev + 1 : -1;
            }
        }
        QTreeWidgetItem* created = CreateTreeItem(c, item, pos);
        if (!c.children.empty()) ConstructTree(c, created);
        const int at = item->indexOfChild(created);
        insertAt = at >= 0 ? at + 1 : 0;
    }
    // 3. Reorder.
    if (!orderChanged) return;
    // Going through the nodes from the front, positions before j are already right, so each row is
    // moved at most once to its final place.
    for (size_t j = 0; j < node.children.size(); ++j) {
        const int k = rowOf(node.children[j]);
        if (k < 0 || k == int(j)) continue;
        QTreeWidgetItem* row = item->child(k);
        // Taking a row out of the tree loses its expansion and selection in the view, so both are
        // noted before and restored after it is inserted again.
        const bool wasExpanded = isExpanded(row);
        const bool wasSelected = rowSelected(row);
        item->takeChild(k);
        item->insertChild(int(j), row);
        ExpandItem(row, wasExpanded);
        if (wasSelected) selectAndOpen(row, true);
    }
}

// Returns the key of the current picture and replaces icon only if that key differs from oldKey;
// the caller stores the key. The key travels as the text entry "Thumbnail" of the image. Without a
// picture a mask gets an empty icon and a layer a faint white placeholder in the document's
// proportions. If both keys are empty, icon stays untouched.
QString LayersComponent::MakeThumbnail(QIcon& icon, unsigned layerId, bool mask, const QString& oldKey)
{
    QImage image;
    m_workspace->GetActualThumbnail(mask ? Document::ThumbnailMask : Document::ThumbnailLayer, layerId, image,
                                    m_iconSize);
    const QString key = image.text(QStringLiteral("Thumbnail"));
    if (!key.isEmpty() && key != oldKey) {
        image = ConvertThumbnailForDisplay(image, this);
    } else if (key.isEmpty() && !oldKey.isEmpty()) {
        if (mask) {
            icon = QIcon();
            return key;
        }
        const auto fit = UserCommands::FitDocumentSizeToThumbnailSize(m_workspace->Document()->Size(), m_iconSize);
        // The lower bound of 1 keeps a very long or very flat document from giving an image with a
        // side of zero.
        image = QImage(std::max(1, fit.width), std::max(1, fit.height), QImage::Format_ARGB32);
        image.fill(0x40FFFFFF);
    }
    if (key != oldKey) icon = QIcon(UserCommands::ConstructThumbnail(image, m_iconSize));
    return key;
}

// Writes the state of one layer, folder or effect into the row and its record and returns whether
// the row should be selected. It leaves the selecting to the caller, because a new item is not yet
// in the tree. Texts, icons and flags are set only when they differ, which spares the view
// needless change signals.
bool LayersComponent::FillItem(const SyncNode& node, QTreeWidgetItem* item)
{
    // Set even though the node is const: UpdateTree relies on it to tell the nodes that already
    // have a row from those still to be created.
    node.matched = true;
    HolderPtr ptr;
    const QVariant v = item->data(0, Qt::UserRole);
    const bool isNew = !v.canConvert<HolderPtr>() || !v.value<HolderPtr>();
    // An existing record is reused rather than replaced. Its old thumbnail keys are what the new
    // ones are compared with, and handlers may still hold a pointer to it.
    ptr = isNew ? HolderPtr::create() : v.value<HolderPtr>();
    LayerDataHolder& h = *ptr;
    const Layer* layer = node.layer;
    h.layerId = layer->Id();
    h.layerKind = int(layer->Type());
    h.capabilities = int(layer->Capabilities());
    h.nodeType = node.type;
    h.effectIndex = node.index;
    h.maskDisabled = true;
    h.parametersIcon = QIcon();
    bool sizeChanged = false;

    Visibility vis;
    // Splits visibility in two: ownVisible is the switch of this row, parentsVisible says whether
    // everything above it is on. For an effect that means its layer, the enclosing groups and the
    // effects switch. A visible layer in a hidden group thus has ownVisible true and
    // parentsVisible false.
    findVisibility(m_workspace->Document()->Root().get(), h.layerId, node.index, vis, 0);
    if (!vis.found) {
        h.parentsVisible = h.ownVisible = false;
    } else if (node.type == NodeLayer) {
        h.parentsVisible = !vis.anyParentHidden;
        h.ownVisible = vis.visible;
    } else if (node.type == NodeEffectsFolder) {
        h.parentsVisible = vis.visible && !vis.anyParentHidden;
        h.ownVisible = !vis.effectsOff;
    } else {
        h.parentsVisible = vis.visible && !vis.anyParentHidden && !vis.effectsOff;
        h.ownVisible = !vis.effectDisabled;
    }

    if (node.type != NodeLayer) {
        h.maskThumbnailKey = QStringLiteral("-");
        h.maskThumbnail = QIcon();
        h.layerState = unsigned(int(layer->State()));
    } else {
        const QSize before = IconSize64(h.maskThumbnail);
        QIcon maskIcon = h.maskThumbnail;
        const QString key = MakeThumbnail(maskIcon, h.layerId, true, h.maskThumbnailKey);
        if (key != h.maskThumbnailKey) {
            h.maskThumbnailKey = key;
            h.maskThumbnail = layer->HasMask() ? maskIcon : QIcon();
            if (IconSize64(h.maskThumbnail) != before) sizeChanged = true;
        }
        // The mask may have been added or removed without a change of the thumbnail key, so the
        // presence of the icon is matched to the layer separately. BuildContextMenu depends on
        // this: it takes a null mask icon to mean that the layer has no mask.
        if (!layer->HasMask() && !h.maskThumbnail.isNull()) {
            h.maskThumbnail = QIcon();
            sizeChanged = true;
        } else if (layer->HasMask() && h.maskThumbnail.isNull()) {
            // A mask whose thumbnail is not rendered yet still has its row parts: a black
            // placeholder of the document's proportions until the thumbnail arrives.
            const auto fit = UserCommands::FitDocumentSizeToThumbnailSize(m_workspace->Document()->Size(), m_iconSize);
            QImage placeholder(std::max(1, fit.width), std::max(1, fit.height), QImage::Format_ARGB32);
            placeholder.fill(0xFF000000);
            h.maskThumbnail = QIcon(UserCommands::ConstructThumbnail(placeholder, m_iconSize));
            sizeChanged = true;
        }
        h.maskDisabled = false;
        h.layerState = unsigned(int(layer->State()));
    }

    Document::LayerLocks inherited, own;
    m_workspace->Document()->DetailLayerLocks(h.layerId, inherited, own);
    h.inheritedLocks = int(inherited);
    h.ownLocks = int(own);
    // Stored once, when the row is new. Later fills change the shared record in place, which the
    // item does not notice.
    if (isNew) item->setData(0, Qt::UserRole, QVariant::fromValue(ptr));

    Qt::ItemFlags flags = item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (node.type != NodeLayer) {
        flags &= ~Qt::ItemIsEditable;
        const QString text = node.type == NodeEffectsFolder
                                 ? QCoreApplication::translate("LayerEffects", "Effects")
                                 : effectName(layer, node.index);
        if (item->text(0) != text) item->setText(0, text);
        if (!h.thumbnailKey.isEmpty()) {
            h.thumbnailKey.clear();
            item->setIcon(0, QIcon());
        }
    } else {
        flags |= Qt::ItemIsEditable;
        if (item->text(0) != layer->Name()) item->setText(0, layer->Name());
        QString key;
        QIcon icon = item->icon(0);
        switch (layer->Type()) {
        case Document::LayerTypeGroup: {
            // A new group starts unfolded, an existing one keeps its state. The key is also read
            // by CreateTreeItem and ExpandItem, so the names GroupOpenIcon and GroupIcon must be
            // the same there.
            const bool open = isNew || isExpanded(item);
            key = open ? QStringLiteral("GroupOpenIcon") : QStringLiteral("GroupIcon");
            icon = open ? m_groupOpenIcon : m_groupIcon;
            break;
        }
        case Document::LayerTypeText:
            key = QStringLiteral("TextIcon");
            icon = m_textIcon;
            break;
        case Document::LayerTypeAdjustment: {
            // Each adjustment shows its own icon; the parameters sub-item is there only when
            // the adjustment has a property panel.
            const auto* adjust = static_cast<const Document::AdjustLayer*>(layer);
            const Document::Adjustment* adjustment = adjust->GetAdjustment().get();
            key = adjustment ? adjustment->IconName() : QString();
            // An adjustment without an icon name still gets a key that is not empty, with an empty
            // icon, so that later fills see no change.
            if (key.isEmpty()) key = QStringLiteral("AdjustIcon");
            icon = adjustment && !adjustment->IconName().isEmpty() ? PanelIcon(adjustment->IconName()) : QIcon();
            if (adjustmentHasPanel(*adjust)) h.parametersIcon = m_parametersIcons[4];
            break;
        }
        default:
            key = MakeThumbnail(icon, h.layerId, false, h.thumbnailKey);
            if (layer->Type() == Document::LayerTypeShapes) h.parametersIcon = m_parametersIcons[5];
            if (layer->Type() == Document::LayerTypeArtistic) h.parametersIcon = m_parametersIcons[6];
            break;
        }
        if (key != h.thumbnailKey) {
            const QSize before = IconSize64(item->icon(0));
            h.thumbnailKey = key;
            item->setIcon(0, icon);
            if (IconSize64(icon) != before) sizeChanged = true;
        }
    }
    if (item->flags() != flags) item->setFlags(flags);

    bool selected = false;
    // With effects active the layer row itself is not selected. If layer 5 is active with effects
    // {1}, the row of effect 1 is selected; with an empty effects list the folder row is selected
    // instead.
    if (m_active.ExistLayer(h.layerId)) {
        if (m_active.effectsSelected) {
            if (node.type == NodeEffect)
                selected = std::find(m_active.effects.begin(), m_active.effects.end(), node.index) != m_active.effects.end();
            else if (node.type == NodeEffectsFolder)
                selected = m_active.effects.empty();
        } else {
            selected = node.type == NodeLayer;
        }
    }
    // Resetting the size hint is reserved for a thumbnail that changed its size, since the row
    // height does not change with other content.
    if (sizeChanged) item->setData(0, Qt::SizeHintRole, QVariant());
    return selected;
}

// Depth-first search below start for the row with exactly this id, type and index. Layer rows have
// index -666 and folder rows -1, so these must be passed for them. Returns null if start is null
// or nothing fits.
QTreeWidgetItem* LayersComponent::FindTreeItem(unsigned layerId, eNodeType type, int index,
                                               QTreeWidgetItem* start) const
{
    if (!start) return nullptr;
    for (int i = 0; i < start->childCount(); ++i) {
        QTreeWidgetItem* c = start->child(i);
        const LayerDataHolder* h = holderOf(c);
        if (h && h->layerId == layerId && h->nodeType == type && h->effectIndex == index) return c;
        if (QTreeWidgetItem* deeper = FindTreeItem(layerId, type, index, c)) return deeper;
    }
    return nullptr;
}

// Finds the row that stands for an active set. FindFirst and FindLast take one end of the layers,
// or of the effects when those are active; FindSingle gives a row only when the choice is
// unambiguous, which callers use to ask whether exactly one thing is selected.
QTreeWidgetItem* LayersComponent::FindTreeItem(const ActiveLayers& active, eFindStrategy strategy) const
{
    if (active.layers.empty()) return nullptr;
    unsigned id = 0;
    if (strategy == FindFirst)
        id = active.layers.front();
    else if (strategy == FindLast)
        id = active.layers.back();
    else if (active.layers.size() == 1)
        id = active.layers.front();
    if (id == 0) return nullptr;
    QTreeWidgetItem* root = m_tree->invisibleRootItem();
    if (active.effectsSelected) {
        if (active.effects.empty()) return FindTreeItem(id, NodeEffectsFolder, -1, root);
        // With FindSingle and two or more effects the index stays -1. No effect row has that
        // index, so the search returns null as intended.
        int index = -1;
        if (strategy == FindFirst)
            index = active.effects.front();
        else if (strategy == FindLast)
            index = active.effects.back();
        else if (active.effects.size() == 1)
            index = active.effects.front();
        return FindTreeItem(id, NodeEffect, index, root);
    }
    return FindTreeItem(id, NodeLayer, -666, root);
}

// The panel's own notion of expanded. A group with effects stays expanded in the view even when
// folded, so that its effect rows remain visible, and the real state is the flag in UserRole + 1.
// Code that asks about groups must use this method and not the item's.
bool LayersComponent::isExpanded(QTreeWidgetItem* item) const
{
    if (!item || !item->isExpanded()) return false;
    const LayerDataHolder* h = holderOf(item);
    if (h && h->nodeType == NodeLayer && h->layerKind == 0) return !item->data(0, Qt::UserRole + 1).toBool();
    return true;
}

// Folds or unfolds a row. For groups it also keeps the icon, its key and the folded flag in step;
// other rows are passed to the view directly. The depth counter stops the view's expand and
// collapse signals from calling back in here.
void LayersComponent::ExpandItem(QTreeWidgetItem* item, bool expand)
{
    if (!item) return;
    ++m_expandDepth;
    LayerDataHolder* h = holderOf(item);
    if (!h || h->nodeType != NodeLayer || h->layerKind != 0) {
        item->setExpanded(expand);
        --m_expandDepth;
        return;
    }
    QString key;
    QIcon icon;
    if (expand) {
        if (!item->isExpanded()) item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i) item->child(i)->setHidden(false);
        item->setData(0, Qt::UserRole + 1, QVariant());
        key = QStringLiteral("GroupOpenIcon");
        icon = m_groupOpenIcon;
    } else {
        key = QStringLiteral("GroupIcon");
        icon = m_groupIcon;
        // A group without effects can be collapsed normally. One with effects stays expanded while
        // its layer rows are hidden one by one: a folded group with one effect and three layers
        // shows the effect and hides the three. Selection handling skips hidden rows for this
        // reason.
        bool hasEffects = false;
        for (int i = 0; i < item->childCount(); ++i) {
            const LayerDataHolder* ch = holderOf(item->child(i));
            if (ch && ch->nodeType != NodeLayer) hasEffects = true;
        }
        if (!hasEffects) {
            if (item->isExpanded()) item->setExpanded(false);
            item->setData(0, Qt::UserRole + 1, QVariant());
        } else {
            if (!item->isExpanded()) item->setExpanded(true);
            item->setData(0, Qt::UserRole + 1, true);
            for (int i = 0; i < item->childCount(); ++i) {
                const LayerDataHolder* ch = holderOf(item->child(i));
                if (!ch || ch->nodeType == NodeLayer) item->child(i)->setHidden(true);
            }
        }
    }
    if (key != h->thumbnailKey) {
        h->thumbnailKey = key;
        item->setIcon(0, icon);
    }
    --m_expandDepth;
}

// Reached when the user collapses a group in the view. For a group with effects ExpandItem expands
// the item again and hides only the layers. Collapses that ExpandItem causes itself are filtered
// out by the depth.
void LayersComponent::OnItemCollapsed(QTreeWidgetItem* item)
{
    const LayerDataHolder* h = holderOf(item);
    if (m_expandDepth == 0 && h && h->nodeType == NodeLayer && h->layerKind == 0) ExpandItem(item, false);
}

void LayersComponent::OnItemExpanded(QTreeWidgetItem* item)
{
    const LayerDataHolder* h = holderOf(item);
    if (m_expandDepth == 0 && h && h->nodeType == NodeLayer && h->layerKind == 0) ExpandItem(item, true);
}

// Refreshes the visibility in the records of all rows below item, by the same rules as FillItem;
// item itself is not touched. It reads the document, so it belongs after the command that changed
// the visibility.
void LayersComponent::UpdateParentVisible(QTreeWidgetItem* item)
{
    if (!item || !m_workspace || !m_workspace->Document()) return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        if (LayerDataHolder* h = holderOf(c)) {
            Visibility vis;
            findVisibility(m_workspace->Document()->Root().get(), h->layerId, h->effectIndex, vis, 0);
            if (!vis.found) {
                h->parentsVisible = h->ownVisible = false;
            } else if (h->nodeType == NodeLayer) {
                h->parentsVisible = !vis.anyParentHidden;
                h->ownVisible = vis.visible;
            } else if (h->nodeType == NodeEffectsFolder) {
                h->parentsVisible = vis.visible && !vis.anyParentHidden;
                h->ownVisible = !vis.effectsOff;
            } else {
                h->parentsVisible = vis.visible && !vis.anyParentHidden && !vis.effectsOff;
                h->ownVisible = !vis.effectDisabled;
            }
        }
        UpdateParentVisible(c);
    }
}

// Reads the locks of the layer rows below item again, since the lock of a group shows as inherited
// on what it contains. Effect rows keep their values but are still descended into.
void LayersComponent::UpdateParentLocks(QTreeWidgetItem* item)
{
    if (!item || !m_workspace || !m_workspace->Document()) return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        LayerDataHolder* h = holderOf(c);
        if (h && h->nodeType == NodeLayer) {
            Document::LayerLocks inherited, own;
            m_workspace->Document()->DetailLayerLocks(h->layerId, inherited, own);
            h->inheritedLocks = int(inherited);
            h->ownLocks = int(own);
        }
        UpdateParentLocks(c);
    }
}

void LayersComponent::OnThumbnailReady(int kind, int id)
{
    // The sender must be the current workspace, so a report from another one is ignored. A direct
    // call has no such sender, which is why the handler for a new display calls RemakeRowThumbnail
    // instead.
    if (!isVisible() || !m_workspace || sender() != m_workspace || (kind != 0 && kind != 1) || id == 0) return;
    RemakeRowThumbnail(kind, unsigned(id));
}

// Updates the picture of one layer (kind 0) or of its mask (any other kind) without a refill of
// the tree. An unchanged key ends the work early, and a layer without a row or without a document
// entry is skipped.
void LayersComponent::RemakeRowThumbnail(int kind, unsigned id)
{
    QTreeWidgetItem* row = FindTreeItem(id, NodeLayer, -666, m_tree->invisibleRootItem());
    LayerDataHolder* h = holderOf(row);
    if (!h) return;
    const Layer* layer = layerOf(h->layerId);
    if (!layer) return;
    if (kind == 0) {
        // These kinds show a fixed icon, so a rendered thumbnail must not replace it.
        if (layer->Type() == Document::LayerTypeGroup || layer->Type() == Document::LayerTypeText ||
            layer->Type() == Document::LayerTypeAdjustment)
            return;
        QIcon icon = row->icon(0);
        const QString key = MakeThumbnail(icon, h->layerId, false, h->thumbnailKey);
        if (key == h->thumbnailKey) return;
        const QSize before = IconSize64(row->icon(0));
        h->thumbnailKey = key;
        row->setIcon(0, icon);
        if (IconSize64(icon) != before) row->setData(0, Qt::SizeHintRole, QVariant());
    } else {
        QIcon icon = h->maskThumbnail;
        const QString key = MakeThumbnail(icon, h->layerId, true, h->maskThumbnailKey);
        if (key == h->maskThumbnailKey) return;
        const QSize before = IconSize64(h->maskThumbnail);
        h->maskThumbnailKey = key;
        h->maskThumbnail = layer->HasMask() ? icon : QIcon();
        // The mask icon is part of the record and not of the item, so the view has to be told: a
        // repaint is enough for the same size, while another size needs a new row layout.
        if (IconSize64(h->maskThumbnail) == before)
            m_tree->viewport()->update();
        else
            row->setData(0, Qt::SizeHintRole, QVariant());
    }
}

// Neutral state of the blend controls when there is nothing to edit. The blockers keep these
// display values from being taken for input by the user.
void LayersComponent::noRowTopState()
{
    m_bnBlendParams->setEnabled(false);
    m_cbBlender->setEnabled(false);
    m_vOpacity->setEnabled(false);
    {
        const QSignalBlocker block(m_cbBlender);
        m_cbBlender->setCurrentIndex(-1);
    }
    const QSignalBlocker block(m_vOpacity);
    m_vOpacity->setValue(100);
}

// Sets the buttons and blend controls for the single active row. The general busy state is applied
// first and the individual states after it, since they refine it. Signals are blocked wherever a
// value is shown, because the handlers would otherwise write it back to the document.
void LayersComponent::FillInfo()
{
    if (!m_workspace || !m_workspace->Document()) return;
    OnWorkSpaceBusyChanged();
    m_bnCreateGroup->setEnabled(true);
    m_bnCreateLayer->setEnabled(true);
    if (m_active != m_workspace->GetActiveLayers()) m_active = m_workspace->GetActiveLayers();
    QTreeWidgetItem* row = FindTreeItem(m_active, FindSingle);
    LayerDataHolder* h = holderOf(row);
    const bool canDelete = UserCommands::CanDelete(m_workspace, m_active, UserCommands::DeleteBySelection);
    // No single row means that nothing or several things are active. The blend controls then have
    // no object, but deleting can still be possible, as CanDelete judges the whole set.
    if (!h) {
        StopPopupForm(0);
        noRowTopState();
        m_bnAddEffect->setEnabled(false);
        m_bnCreateMask->setEnabled(false);
        m_bnDelete->setEnabled(canDelete);
        return;
    }
    if (!rowSelected(row)) {
        ++m_treeUpdating;
        selectAndOpen(row, true);
        --m_treeUpdating;
    }
    const Layer* layer = layerOf(h->layerId);
    // Bit 16, the full lock, counts whether it is set on the layer itself or inherited from an
    // enclosing group.
    const bool locked = ((h->inheritedLocks | h->ownLocks) & 16) != 0;
    if (locked) {
        m_bnAddEffect->setEnabled(false);
        m_bnCreateMask->setEnabled(false);
        m_bnDelete->setEnabled(false);
    } else {
        m_bnAddEffect->setEnabled(h->layerKind != Document::LayerTypeAdjustment);
        m_bnCreateMask->setEnabled(h->nodeType == NodeLayer && layer && !layer->HasMask());
        m_bnDelete->setEnabled(canDelete);
    }
    const bool editable = !locked;
    if (h->nodeType == NodeEffect) {
        // An effect blends through its own combiner (the effect modes: no Dissolve).
        if (const auto combiner = effectCombiner(layer, h->effectIndex)) {
            {
                const QSignalBlocker block(m_cbBlender);
                Document::LayerCombiner::ModesToComboBox(m_cbBlender, false, true,
                                                         Document::LayerCombinerBase::eMode(combiner->Mode()));
            }
            const QSignalBlocker block(m_vOpacity);
            // The combiner keeps opacity as a factor from 0 to 1 and the slider shows whole
            // percent, so 0.667 is shown as 67.
            m_vOpacity->setValue(int(std::lround(double(combiner->OpacityCoeff()) * 100.0)));
            m_vOpacity->setEnabled(editable);
            m_bnBlendParams->setEnabled(editable);
            m_cbBlender->setEnabled(editable);
        } else {
            {
                const QSignalBlocker block(m_cbBlender);
                m_cbBlender->clear();
            }
            noRowTopState();
        }
        return;
    }
    if (!layer) {
        {
            const QSignalBlocker block(m_cbBlender);
            m_cbBlender->clear();
        }
        noRowTopState();
        return;
    }
    const auto& combiner = layer->Combiner();
    const bool group = layer->Type() == Document::LayerTypeGroup;
    if (combiner) {
        {
            const QSignalBlocker block(m_cbBlender);
            Document::LayerCombiner::ModesToComboBox(m_cbBlender, group,
                                                     Document::LayerCombinerBase::eMode(combiner->Mode()));
        }
        const QSignalBlocker block(m_vOpacity);
        // Mode 1 has no opacity to set in these cases, so the slider shows 100 and is switched
        // off; the mode itself can still be changed.
        if (combiner->Mode() == 1 && (!layer->HasMask() || h->maskDisabled || h->nodeType == NodeEffectsFolder)) {
            m_vOpacity->setValue(100);
            m_vOpacity->setEnabled(false);
        } else {
            m_vOpacity->setValue(int(std::lround(double(combiner->OpacityCoeff()) * 100.0)));
            m_vOpacity->setEnabled(editable);
        }
        m_bnBlendParams->setEnabled(editable);
        m_cbBlender->setEnabled(editable);
    } else if (group) {
        {
            // A group without a combiner blends as pass-through. The opacity has nowhere to be
            // stored yet, so the slider is off, but the mode list stays on: choosing a mode
            // creates the combiner.
            const QSignalBlocker block(m_cbBlender);
            Document::LayerCombiner::ModesToComboBox(m_cbBlender, true, Document::LayerCombinerBase::PassThrough);
        }
        const QSignalBlocker block(m_vOpacity);
        m_vOpacity->setValue(100);
        m_vOpacity->setEnabled(false);
        m_bnBlendParams->setEnabled(editable);
        m_cbBlender->setEnabled(editable);
    } else {
        StopPopupForm(0);
        noRowTopState();
    }
}

// Selects the rows of m_active again. It only adds to the selection and removes nothing, and it
// must run with m_treeUpdating raised so that the selection handler is not entered again.
void LayersComponent::restoreTreeSelection()
{
    if (m_active.effectsSelected) {
        if (m_active.layers.empty()) return;
        const unsigned id = m_active.layers.front();
        if (m_active.effects.empty()) {
            if (QTreeWidgetItem* r = FindTreeItem(id, NodeEffectsFolder, -1, m_tree->invisibleRootItem()))
                r->setSelected(true);
        } else {
            for (int e : m_active.effects)
                if (QTreeWidgetItem* r = FindTreeItem(id, NodeEffect, e, m_tree->invisibleRootItem()))
                    r->setSelected(true);
        }
    } else {
        for (unsigned id : m_active.layers)
            if (QTreeWidgetItem* r = FindTreeItem(id, NodeLayer, -666, m_tree->invisibleRootItem()))
                r->setSelected(true);
    }
}

// Turns the selected rows into an active set the workspace accepts: either layers, or effects of a
// single layer, or that layer's effects folder. Rows that do not fit are counted as conflicts and
// deselected. The raised counter keeps those deselections from starting the handler anew.
void LayersComponent::on_treeLayers_itemSelectionChanged()
{
    if (m_treeUpdating || !m_workspace || !m_workspace->Document()) return;
    ++m_treeUpdating;
    ActiveLayers set;
    unsigned effectsLayer = 0;
    bool folderTaken = false;
    int conflicts = 0;
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    for (QTreeWidgetItem* row : selected) {
        const LayerDataHolder* h = holderOf(row);
        if (!h || row->isHidden()) continue;
        if (h->nodeType == NodeLayer) {
            set.layers.push_back(h->layerId);
            // A layer row wins over effects collected before it. If effects 0 and 1 come first and
            // then layer 7, the set becomes just layer 7, conflicts is 2, and the loop below
            // deselects the two effect rows.
            if (set.effectsSelected) {
                set.effectsSelected = 0;
                conflicts += set.effects.empty() && folderTaken ? 1 : int(set.effects.size());
                set.effects.clear();
                folderTaken = false;
                set.layers.assign(1, h->layerId);
            }
        } else if (!set.layers.empty() && !set.effectsSelected) {
            ++conflicts;
        } else {
            if (effectsLayer == 0) effectsLayer = h->layerId;
            // Only effects of the first layer met can be active together, and the folder stands
            // for all of them, so a row of another layer or one after the folder does not enter
            // the set.
            if (h->layerId != effectsLayer || folderTaken) {
                ++conflicts;
                continue;
            }
            set.effectsSelected = 1;
            if (set.layers.empty()) set.layers.push_back(effectsLayer);
            if (h->nodeType == NodeEffect) {
                set.effects.push_back(h->effectIndex);
            } else {
                folderTaken = true;
                conflicts += int(set.effects.size());
                set.effects.clear();
            }
        }
    }
    if (conflicts > 0) {
        for (QTreeWidgetItem* row : selected) {
            if (conflicts <= 0) break;
            const LayerDataHolder* h = holderOf(row);
            if (!h || row->isHidden()) continue;
            bool drop = false;
            if (h->nodeType == NodeLayer)
                drop = set.effectsSelected || std::find(set.layers.begin(), set.layers.end(), h->layerId) == set.layers.end();
            else
                drop = !(set.effectsSelected && h->layerId == effectsLayer);
            if (drop) {
                row->setSelected(false);
                --conflicts;
            }
        }
    }
    // Asked once and kept. If the tree consumed the release, or if nothing is selected any more,
    // the earlier selection is put back and the workspace is not changed.
    const bool subItemRelease = m_tree->releaseConsumed();
    if (!set.layers.empty() && !subItemRelease) {
        if (set.effectsSelected) {
            set.layers.assign(1, effectsLayer);
            std::sort(set.effects.begin(), set.effects.end());
        } else if (set.layers.size() >= 2) {
            // The order of clicking must not matter: sorted ids make equal selections compare
            // equal to m_active and give FindFirst and FindLast a meaning in document terms. The
            // effects above are sorted for the same reason.
            MakeSortedLayers(m_workspace->Document()->Root().get(), set);
        }
        if (set != m_active) {
            m_active = set;
            // Marks the change as the panel's own, so that the notification it causes refreshes
            // the controls and does not refill the tree in the middle of a selection change.
            ++m_ownChangeDepth;
            m_workspace->SetActiveLayers(m_active);
            m_tree->viewport()->update();
            --m_ownChangeDepth;
        }
    } else {
        restoreTreeSelection();
    }
    --m_treeUpdating;
}

void LayersComponent::resetPending()
{
    m_pending = PendingSubItem();
}

// Notes which part of a row was hit; on_treeLayers_itemClicked picks it up and carries out the
// action. While one hit is waiting, further ones are ignored, so the first part reported decides.
void LayersComponent::on_treeLayers_SubItemClicked(QTreeWidgetItem* item, int subItem, Qt::MouseButton button,
                                                   bool doubleClick)
{
    if (m_pending.code != SubNone && m_pending.item) return;
    m_pending.item = item;
    m_pending.code = subItem;
    m_pending.button = button;
    m_pending.doubleClick = doubleClick;
}

// Acts on the clicked row alone, through a set of its own, so the eye of a row can be used without
// changing what is active. The record is flipped before the command so that it already has the new
// value when the command's notifications arrive; the rows below are read from the document
// afterwards.
void LayersComponent::toggleVisibility(QTreeWidgetItem* row, LayerDataHolder* h)
{
    ActiveLayers s;
    if (h->nodeType == NodeLayer) {
        s.SetSingleActiveLayer(h->layerId);
        h->ownVisible = !h->ownVisible;
        UserCommands::SetLayersCommonVisible(m_workspace, s, h->ownVisible, QString());
    } else if (h->nodeType == NodeEffectsFolder) {
        s.SetActiveEffect(h->layerId, -1);
        h->ownVisible = !h->ownVisible;
        if (h->ownVisible)
            h->layerState &= ~4u;
        else
            h->layerState |= 4u;
        UserCommands::SetLayersAllEffectsDisabled(m_workspace, s, !h->ownVisible);
    } else {
        s.SetActiveEffect(h->layerId, h->effectIndex);
        h->ownVisible = !h->ownVisible;
        UserCommands::SetLayerEffectDisabled(m_workspace, s, !h->ownVisible);
    }
    UpdateParentVisible(row);
}

void LayersComponent::on_treeLayers_itemClicked(QTreeWidgetItem* item, int)
{
    LayerDataHolder* h = holderOf(item);
    // Clicks on rows do nothing while an option form is open. The waiting hit is discarded as
    // well, since it would otherwise block the next one.
    if (!m_workspace || !item || !h || m_popupDialog) {
        resetPending();
        return;
    }
    ++m_ownChangeDepth;
    // Copied and cleared before anything runs, because the menus and forms below process events
    // and new hits can arrive in the meantime.
    const PendingSubItem p = m_pending;
    resetPending();
    // The commands below refill the tree; the record stays alive for this handler.
    const HolderPtr keep = item->data(0, Qt::UserRole).value<HolderPtr>();
    if (p.item == item) {
        int code = p.code;
        ActiveLayers s;
        s.SetSingleActiveLayer(h->layerId);
        if (p.button == Qt::LeftButton || (p.button == Qt::RightButton && code == SubLock)) {
            // Actions on a part of a row need exactly one active layer; clicks that build a
            // multiple selection therefore trigger nothing.
            if (m_active.layers.size() != 1) code = SubNone;
            const bool groupRow = h->nodeType == NodeLayer && h->layerKind == 0;
            // On a group the thumbnail is the folder icon, so a click there folds or unfolds. If
            // the mask is the active target, the first click on the thumbnail goes on to the code
            // below and switches the target back to the layer.
            if (groupRow && ((p.doubleClick && code == SubMaskThumbnail) ||
                             (code == SubThumbnail && m_active.maskSelected == 0))) {
                ExpandItem(item, !isExpanded(item));
                code = SubNone;
            }
            // A lock inherited from a group blocks everything but the eye and the thumbnails,
            // including the lock menu, since it can only be lifted at the group. A full lock of
            // the layer's own leaves the lock menu usable so that it can be undone.
            if (code != SubEye && code != SubThumbnail && code != SubMaskThumbnail && code != SubNone) {
                if (h->inheritedLocks & 16)
                    code = SubNone;
                else if (code != SubLock && (h->ownLocks & 16))
                    code = SubNone;
            }
            if (p.doubleClick) {
                const bool parameters = !h->parametersIcon.isNull();
                switch (code) {
                case SubEye:
                    toggleVisibility(item, h);
                    break;
                case SubParameters:
                    if (parameters) RunPopupForm(PopupProperties, item, true);
                    break;
                case SubThumbnail:
                    if (h->layerKind == Document::LayerTypeAdjustment)
                        RunPopupForm(parameters ? PopupProperties : PopupBlending, item, true);
                    else if (h->layerKind == Document::LayerTypeText)
                        emit createEditor(QRect(), h->layerId);
                    else
                        RunPopupForm(PopupBlending, item, true);
                    break;
                case SubName:
                    if (h->nodeType == NodeEffect) RunPopupForm(PopupBlending, item, true);
                    break;
                default:
                    break;
                }
            } else {
                switch (code) {
                case SubEye:
                    toggleVisibility(item, h);
                    break;
                case SubMaskLink:
                    h->layerState ^= 2u;
                    UserCommands::SetLayerMaskLinked(m_workspace, s, (h->layerState & 2u) != 0);
                    break;
                case SubParameters:
                    if (!h->parametersIcon.isNull()) RunPopupForm(PopupProperties, item, true);
                    break;
                case SubLock:
                    runLockMenu(item);
                    break;
                case SubThumbnail:
                case SubMaskThumbnail: {
                    const int target = code == SubMaskThumbnail ? 1 : 0;
                    // Switches painting target between layer (0) and mask (1). The mask is
                    // accepted only if the layer really has one at this moment, and choosing the
                    // current target again sends nothing.
                    if (m_active.layers.size() == 1 && m_active.maskSelected != target &&
                        (target == 0 || (layerOf(h->layerId) && layerOf(h->layerId)->HasMask()))) {
                        m_active.maskSelected = target;
                        m_workspace->SetActiveLayers(m_active);
                        m_tree->viewport()->update();
                    }
                    break;
                }
                default:
                    break;
                }
            }
        } else if (p.button == Qt::RightButton) {
            QMenu menu(this);
            BuildContextMenu(&menu, item, code);
            if (!menu.isEmpty()) menu.exec(QCursor::pos());
        }
    }
    --m_ownChangeDepth;
}

// Names a layer that has to keep a lock on its transparency, with the explanation shown when the
// user tries to remove it. OnLayerLockChanged enforces it; an id of 0 turns the rule off.
void LayersComponent::SetTransparencyKept(unsigned layerId, const QString& reason)
{
    m_transparencyKept = layerId;
    m_transparencyKeptReason = reason;
}

void LayersComponent::runLockMenu(QTreeWidgetItem* row)
{
    const LayerDataHolder* h = holderOf(row);
    if (!h) return;
    QMenu menu(this);
    Style::setNemroShape(&menu, "IconMenu");
    for (int i = 0; i < 5; ++i) {
        // The entries for image pixels and transparent pixels are offered only if the layer's
        // capability bits 2 and 1 allow them. Skipping leaves the numbering intact, as each entry
        // carries its own item number 2 + i.
        if (i == 1 && !(h->capabilities & 2)) continue;
        if (i == 2 && !(h->capabilities & 1)) continue;
        QAction* a = menu.addAction(m_icons.icons[size_t(2 + i)], QString());
        a->setIconVisibleInMenu(true);
        a->setData(2 + i);
        a->setStatusTip(QCoreApplication::translate("LayersComponent", layersStatustipLockText[i]));
        a->setToolTip(QCoreApplication::translate("LayersComponent", layersTooltipLockText[i]));
    }
    // The entries are icons only: their names show as tool tips.
    menu.setToolTipsVisible(true);
    connect(&menu, &QMenu::triggered, this, &LayersComponent::OnLayerLockChanged);
    // Kept as a persistent index because the tree can change while the menu is open or its command
    // runs; a removed row makes it invalid instead of dangling. It is valid only for the duration
    // of the menu.
    m_lockMenuRow = QPersistentModelIndex(m_tree->indexFromItemPublic(row));
    menu.exec(QCursor::pos());
    m_lockMenuRow = QPersistentModelIndex();
}

// Applies the chosen lock to the row for which the menu was opened. The item number becomes a lock
// word, for example 5 (position) gives 1; the item already shown changes nothing. The record is
// updated first, then the document, then the rows below, whose inherited locks follow.
void LayersComponent::OnLayerLockChanged(QAction* action)
{
    QTreeWidgetItem* row = m_lockMenuRow.isValid() ? m_tree->getItem(m_lockMenuRow) : nullptr;
    LayerDataHolder* h = holderOf(row);
    if (!h || !action || !m_workspace) return;
    const int d = action->data().toInt();
    if (d < 2 || d > 6 || d == LayerLocksToIconItem(h->ownLocks)) return;
    const int word = LockWordOfIconItem(d);
    if (m_transparencyKept && h->layerId == m_transparencyKept && !(word & (Document::LockTransparency | Document::LockAll))) {
        Document::ShowCriticalMessage(this, QCoreApplication::translate("LayersComponent", layersTooltipLockText[2]),
                            m_transparencyKeptReason);
        return;
    }
    h->ownLocks = word;
    ActiveLayers s;
    s.SetSingleActiveLayer(h->layerId);
    UserCommands::SetLayerLock(m_workspace, s, Document::eLayerLocks(h->ownLocks), -1);
    // Looked up again, since the command may have removed or replaced the row.
    if (m_lockMenuRow.isValid()) UpdateParentLocks(m_tree->getItem(m_lockMenuRow));
}

// Fills a menu with the shared actions that suit the active set and the clicked part of the row.
// Several active things get only the commands that work on a set; a single row gets its options,
// mask, selection and merge commands. Without either the menu stays empty and the caller does not
// show it.
void LayersComponent::BuildContextMenu(QMenu* menu, QTreeWidgetItem* row, int code)
{
    if (!m_workspace || !menu) return;
    const LayerDataHolder* h = holderOf(row);
    auto add = [&](int i, bool enabled) {
        QAction* a = m_actions[size_t(i)];
        a->setEnabled(enabled);
        menu->addAction(a);
    };
    const int common = UserCommands::CommonVisibleFlags(m_workspace, m_active);
    QAction* showHide = m_actions[17];
    showHide->setText(QCoreApplication::translate("LayersComponent", (common & 2) ? "Hide" : "Show"));
    // The direction is stored on the action because runCommand reads it when the entry is chosen:
    // the text alone, being translated, could not tell showing from hiding.
    showHide->setProperty("showLayers", !(common & 2));
    const int merge = UserCommands::MergeFlags(m_workspace, m_active);
    if (m_active.layers.size() > 1 || m_active.effects.size() > 1) {
        add(4, true);
        add(5, UserCommands::CanDelete(m_workspace, m_active, UserCommands::DeleteLayers));
        menu->addSeparator();
        add(15, true);
        add(16, UserCommands::CanDelete(m_workspace, m_active, UserCommands::DeleteUngroup));
        add(17, common != 0);
        menu->addSeparator();
        add(18, (merge & 2) != 0);
    } else if (h) {
        const bool unlocked = !((h->inheritedLocks | h->ownLocks) & 16);
        const bool effectRow = h->nodeType == NodeEffect;
        const auto& doc = m_workspace->Document();
        const bool selection = doc && doc->GetSelection(m_workspace->ActiveSelection());
        add(effectRow ? 1 : 0, unlocked);
        add(3, unlocked && !h->parametersIcon.isNull());
        menu->addSeparator();
        if (effectRow) {
            add(2, UserCommands::CanDelete(m_workspace, m_active, UserCommands::DeleteBySelection));
        } else {
            add(4, true);
            add(5, UserCommands::CanDelete(m_workspace, m_active, UserCommands::DeleteLayers));
        }
        if (!m_simpleMode && h->nodeType == NodeLayer) {
            menu->addSeparator();
            // The null icon stands for a layer without a mask, so the commands that create one are
            // offered; the two that use the selection also need one to exist. Otherwise the
            // commands for the present mask appear.
            if (h->maskThumbnail.isNull()) {
                add(6, unlocked);
                add(7, unlocked);
                add(8, unlocked && selection);
                add(9, unlocked && selection);
            } else {
                m_actions[10]->setText(QCoreApplication::translate(
                    "LayersComponent", h->maskDisabled ? "Enable Layer Mask" : "Disable Layer Mask"));
                add(10, unlocked);
                add(11, unlocked);
                add(12, unlocked && (h->capabilities & 8));
                m_actions[13]->setText(QCoreApplication::translate(
                    "LayersComponent", (h->layerState & 2u) ? "Unlink Layer Mask" : "Link Layer Mask"));
                add(13, unlocked);
            }
        }
        if (m_active.layers.size() == 1) {
            // A click on the mask thumbnail offers to combine the mask with the selection, a click
            // elsewhere the layer's alpha. Excluding and intersecting appear only if there is a
            // selection to work on.
            if (code == SubMaskThumbnail) {
                menu->addSeparator();
                add(26, unlocked);
                if (selection) {
                    add(27, unlocked);
                    add(28, unlocked);
                }
            } else if (!m_simpleMode && (h->capabilities & 1)) {
                menu->addSeparator();
                add(29, unlocked);
                if (selection) {
                    add(30, unlocked);
                    add(31, unlocked);
                }
            }
        }
        menu->addSeparator();
        add(16, UserCommands::CanDelete(m_workspace, m_active, UserCommands::DeleteUngroup));
        add(17, common != 0);
        menu->addSeparator();
        add(14, unlocked && (h->capabilities & 4));
        if (merge & 1) add(19, true);
        add(20, (merge & 4) != 0);
        add(21, (merge & 8) != 0);
    } else {
        return;
    }
    const auto& doc = m_workspace->Document();
    if (doc && doc->Root() && doc->Root()->HasManyLayers()) {
        const int arrange = UserCommands::ArrangeLayersFlags(m_workspace, m_active);
        menu->addSeparator();
        // Bits 1, 2, 4 and 8 of the flags allow front, forward, backward and back in turn. The
        // block is left out when the document has too few layers to arrange.
        add(22, arrange & 1);
        add(23, arrange & 2);
        add(24, arrange & 4);
        add(25, arrange & 8);
    }
}

// The triggered slots differ only in the number they pass, which is the position of the action in
// createActions. runCommand holds the actual work.
void LayersComponent::OnActionLayerBlendingOptions_triggered() { runCommand(0); }
void LayersComponent::OnActionLayerEffectOptions_triggered() { runCommand(1); }
void LayersComponent::OnActionLayerEffectDelete_triggered() { runCommand(2); }
void LayersComponent::OnActionLayerProperty_triggered() { runCommand(3); }
void LayersComponent::OnActionLayerDuplicate_triggered() { runCommand(4); }
void LayersComponent::OnActionLayerDelete_triggered() { runCommand(5); }
void LayersComponent::OnActionLayerMaskRevealAll_triggered() { runCommand(6); }
void LayersComponent::OnActionLayerMaskHideAll_triggered() { runCommand(7); }
void LayersComponent::OnActionLayerMaskRevealSelection_triggered() { runCommand(8); }
void LayersComponent::OnActionLayerMaskHideSelection_triggered() { runCommand(9); }
void LayersComponent::OnActionLayerMaskEnableToggle_triggered() { runCommand(10); }
void LayersComponent::OnActionLayerMaskDelete_triggered() { runCommand(11); }
void LayersComponent::OnActionLayerMaskApply_triggered() { runCommand(12); }
void LayersComponent::OnActionLayerMaskLinkToggle_triggered() { runCommand(13); }
void LayersComponent::OnActionRasterizeLayer_triggered() { runCommand(14); }
void LayersComponent::OnActionGroupLayers_triggered() { runCommand(15); }
void LayersComponent::OnActionUngroupLayers_triggered() { runCommand(16); }
void LayersComponent::OnActionHideLayers_triggered() { runCommand(17); }
void LayersComponent::OnActionMergeLayers_triggered() { runCommand(18); }
void LayersComponent::OnActionMergeGroup_triggered() { runCommand(19); }
void LayersComponent::OnActionMergeVisibleLayers_triggered() { runCommand(20); }
void LayersComponent::OnActionMergeAllLayers_triggered() { runCommand(21); }
void LayersComponent::OnActionArrangeLayers_BringToFront_triggered() { runCommand(22); }
void LayersComponent::OnActionArrangeLayers_BringForward_triggered() { runCommand(23); }
void LayersComponent::OnActionArrangeLayers_SendBackward_triggered() { runCommand(24); }
void LayersComponent::OnActionArrangeLayers_SendToBack_triggered() { runCommand(25); }
void LayersComponent::OnActionAddMaskToSelection_triggered() { runCommand(26); }
void LayersComponent::OnActionSubstractMaskFromSelection_triggered() { runCommand(27); }
void LayersComponent::OnActionIntersectMaskWithSelection_triggered() { runCommand(28); }
void LayersComponent::OnActionAddAlphaToSelection_triggered() { runCommand(29); }
void LayersComponent::OnActionSubstractAlphaFromSelection_triggered() { runCommand(30); }
void LayersComponent::OnActionIntersectAlphaWithSelection_triggered() { runCommand(31); }

// Carries out a context menu action by its number. Commands on the whole set use a copy of
// m_active, because the notifications they cause can replace m_active while they run. Toggles and
// forms need a single row and do nothing without it.
void LayersComponent::runCommand(int action)
{
    if (!m_workspace) return;
    using UC = UserCommands;
    Document::WorkSpace* ws = m_workspace;
    const ActiveLayers active = m_active;
    QTreeWidgetItem* single = FindTreeItem(active, FindSingle);
    LayerDataHolder* h = holderOf(single);
    const int saved = m_ownChangeDepth;
    // Menus run inside on_treeLayers_itemClicked, which has raised this counter, and with it
    // raised a change notification might refresh the controls alone. These commands add, remove
    // and move layers, so it is zeroed to let the tree refill, and put back afterwards for the
    // handler that still counts it down.
    m_ownChangeDepth = 0;
    switch (action) {
    case 2: UC::Delete(ws, active, false, UC::DeleteBySelection); break;
    case 4: UC::Duplicate(ws, ws->Document(), active, Detail::PointT<int>(0, 0), QString(), QString()); break;
    case 5: UC::Delete(ws, active, false, UC::DeleteLayers); break;
    case 6: UC::CreateLayerMask(ws, active, false, false, false); break;
    case 7: UC::CreateLayerMask(ws, active, false, true, false); break;
    case 8: UC::CreateLayerMask(ws, active, true, false, false); break;
    case 9: UC::CreateLayerMask(ws, active, true, true, false); break;
    case 10:
        if (h) {
            h->maskDisabled = !h->maskDisabled;
            UC::SetLayerMaskDisabled(ws, active, h->maskDisabled);
        }
        break;
    case 11: UC::Delete(ws, active, true, UC::DeleteMask); break;
    case 12: UC::ApplyLayerMask(ws, active); break;
    case 13:
        if (h) {
            // Bit 2 of layerState says that the mask is linked to its layer. It is flipped in the
            // record first and its new value is then sent to the document, as the click on the
            // link symbol does.
            h->layerState ^= 2u;
            UC::SetLayerMaskLinked(ws, active, (h->layerState & 2u) != 0);
        }
        break;
    case 14: UC::RasterizeLayer(ws, active, QString()); break;
    case 15: UC::CreateGroupLayer(ws, active, Document::InsertAbove, true); break;
    case 16: UC::Delete(ws, active, true, UC::DeleteUngroup); break;
    case 17: UC::SetLayersCommonVisible(ws, active, m_actions[17]->property("showLayers").toBool(), QString()); break;
    case 18: UC::MergeLayer(ws, active, UC::MergeLayers); break;
    case 19: UC::MergeLayer(ws, active, UC::MergeGroup); break;
    case 20: UC::MergeLayer(ws, active, UC::MergeVisible); break;
    case 21: UC::MergeLayer(ws, active, UC::MergeAll); break;
    case 22: UC::ArrangeLayers(ws, active, UC::BringToFront); break;
    case 23: UC::ArrangeLayers(ws, active, UC::BringForward); break;
    case 24: UC::ArrangeLayers(ws, active, UC::SendBackward); break;
    case 25: UC::ArrangeLayers(ws, active, UC::SendToBack); break;
    case 26: UC::ApplyMaskToSelection(ws, active, UC::SelectionInclude); break;
    case 27: UC::ApplyMaskToSelection(ws, active, UC::SelectionExclude); break;
    case 28: UC::ApplyMaskToSelection(ws, active, UC::SelectionIntersect); break;
    case 29: UC::ApplyAlphaToSelection(ws, active, UC::SelectionInclude); break;
    case 30: UC::ApplyAlphaToSelection(ws, active, UC::SelectionExclude); break;
    case 31: UC::ApplyAlphaToSelection(ws, active, UC::SelectionIntersect); break;
    case 0:
    // Blending and effect options share one form mode; RunPopupForm picks the panel by the type of
    // the row.
    case 1: RunPopupForm(PopupBlending, single, false); break;
    case 3: RunPopupForm(PopupProperties, single, false); break;
    default: break;
    }
    m_ownChangeDepth = saved;
}

// Gives 0 only for a group kind row that is not unfolded; an unfolded group, another kind of layer
// and a set without a single row all give 1. The buttons and menus that create layers or groups
// and the drop on the group button pass it on as the insert mode.
int LayersComponent::GetInsertMode(const ActiveLayers& set) const
{
    QTreeWidgetItem* row = FindTreeItem(set, FindSingle);
    const LayerDataHolder* h = holderOf(row);
    if (!h) return 1;
    if (h->layerKind == 0) return isExpanded(row) ? 1 : 0;
    return 1;
}

void LayersComponent::OnAddEffectMenu_clicked(QAction* action)
{
    if (!m_workspace || !action || !m_workspace->Document()) return;
    bool ok = false;
    const int kind = action->data().toInt(&ok);
    if (!ok) return;
    QTreeWidgetItem* row = FindTreeItem(m_active, FindSingle);
    const LayerDataHolder* h = holderOf(row);
    // The new effect goes after the selected one: effect row 2 gives 3, and the folder's -1 gives
    // 0. A layer row's -666 stays negative, as does the -1 used when there is no single row.
    const int position = h ? h->effectIndex + 1 : -1;
    if (UserCommands::CreateLayerEffect(m_workspace, m_active, kind, position)) {
        // The row is searched afresh because the creation changes the active set and the tree, so
        // the pointer from above is no longer usable.
        RunPopupForm(PopupBlending, FindTreeItem(m_active, FindSingle), false);
        return;
    }
    // Refused: a layer holds one effect of a kind, so the one it has is selected and opened.
    if (m_active.layers.size() != 1) return;
    const unsigned id = m_active.layers.front();
    const auto& layer = m_workspace->Document()->GetLayer(id);
    if (!layer) return;
    int index = -1;
    for (size_t i = 0; i < layer->Effects().size(); ++i)
        if (layer->Effects()[i] && layer->Effects()[i]->Type() == kind) index = int(i);
    if (index < 0) return;
    QTreeWidgetItem* existing = FindTreeItem(id, NodeEffect, index, m_tree->invisibleRootItem());
    if (!existing) return;
    m_tree->clearSelection();
    selectAndOpen(existing, true);
    m_tree->setCurrentItem(existing);
    // Selecting the effect goes through the selection handler to the workspace, so the row is
    // looked up once more and not taken from existing.
    RunPopupForm(PopupBlending, FindTreeItem(id, NodeEffect, index, m_tree->invisibleRootItem()), false);
}

void LayersComponent::OnCreateLayerRaster_clicked()
{
    if (m_workspace)
        UserCommands::CreateRasterLayer(m_workspace, m_active, Document::eInsertMode(GetInsertMode(m_active)));
}

void LayersComponent::OnCreateArtisticLayer_clicked()
{
    if (m_workspace)
        UserCommands::CreateArtisticLayer(m_workspace, m_active, Document::eInsertMode(GetInsertMode(m_active)));
}

void LayersComponent::OnCreateShapesLayer_clicked()
{
    if (m_workspace)
        UserCommands::CreateShapesLayer(m_workspace, m_active, Document::eInsertMode(GetInsertMode(m_active)));
}

void LayersComponent::OnCreateAdjustmentLayer_clicked(QAction* action)
{
    if (!m_workspace || !action) return;
    bool ok = false;
    const int kind = action->data().toInt(&ok);
    if (!ok) return;
    if (UserCommands::CreateAdjustLayer(m_workspace, m_active, kind, Document::eInsertMode(GetInsertMode(m_active))) == 0)
        return;
    // The new layer is the single active row: its properties open at once.
    QTreeWidgetItem* row = FindTreeItem(m_active, FindSingle);
    const LayerDataHolder* h = holderOf(row);
    // Without a parameters icon the adjustment has no property panel, and there is nothing to
    // open.
    if (h && h->layerKind == Document::LayerTypeAdjustment && !h->parametersIcon.isNull())
        RunPopupForm(PopupProperties, row, false);
}

void LayersComponent::on_bnCreateGroup_clicked()
{
    if (m_workspace)
        UserCommands::CreateGroupLayer(m_workspace, m_active, Document::eInsertMode(GetInsertMode(m_active)), false);
}

void LayersComponent::on_bnBlendParams_clicked()
{
    RunPopupForm(PopupBlending, FindTreeItem(m_active, FindSingle), false);
}

// Opens the option form for a row: blending of a layer or effect, or the layer's properties. An
// already open form is ended first with its changes kept. It opens nothing if the row, the layer,
// the effect or its panel is missing, so callers can pass a search result unchecked.
void LayersComponent::RunPopupForm(ePopupFormMode mode, QTreeWidgetItem* row, bool atCursor)
{
    const LayerDataHolder* h = holderOf(row);
    if (!h) return;
    // Ending the open form commits or drops its transaction, which refills the tree: the row is
    // looked up again by what identifies it.
    const unsigned layerId = h->layerId;
    const eNodeType type = h->nodeType;
    const int index = h->effectIndex;
    // Taken now, because ending the open form can delete the row and its position with it.
    const QPoint rowCorner = m_tree->viewport()->mapToGlobal(m_tree->visualItemRect(row).topLeft());
    StopPopupForm(1);
    if (mode == PopupNone || !m_workspace || !m_workspace->Document()) return;
    row = FindTreeItem(layerId, type, index, m_tree->invisibleRootItem());
    const Layer* layer = layerOf(layerId);
    if (!layer) return;
    QWidget* panel = nullptr;
    if (mode == PopupBlending && type == NodeEffect) {
        if (index < 0 || index >= int(layer->Effects().size()) || !layer->Effects()[size_t(index)]) return;
        // Lives only on the stack, so the panel may use the context while it is being created but
        // must not keep the pointer.
        const LayerEffectPanelContext context{layer, index};
        panel = layer->Effects()[size_t(index)]->MakePropertyUI(&context);
    } else if (mode == PopupBlending) {
        if (!layer->Combiner()) return;
        panel = layer->Combiner()->MakePropertyUI(layer);
    } else if (mode == PopupProperties) {
        panel = layer->MakePropertyUI(nullptr);
    }
    if (!panel) return;
    m_popupMode = mode;
    QWidget* owner = m_workspace->ImageWindow() ? static_cast<QWidget*>(m_workspace->ImageWindow()) : window();
    auto* dialog = new PopupDialog(owner);
    dialog->setObjectName(QStringLiteral("LayersPopupForm"));
    dialog->setFixedWidth(290);
    dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(panel);
    // Set before the panel is started, because the start may end the form at once and
    // StopPopupForm recognises an open form by this member.
    m_popupDialog = dialog;
    // QDialog reports 1 for accepted and 0 for rejected, the same codes that StopPopupForm uses
    // for keeping and dropping the changes.
    connect(dialog, &QDialog::finished, this, qOverload<int>(&LayersComponent::StopPopupForm));
    // The panel is known only as a QWidget, so it is connected by signature. A property panel must
    // therefore declare slots named start and accept with exactly these arguments.
    connect(this, SIGNAL(ToPopupForm_Start(Nemro::Document::WorkSpace*)), panel,
            SLOT(start(Nemro::Document::WorkSpace*)));
    connect(this, SIGNAL(ToPopupForm_Accept(bool)), panel, SLOT(accept(bool)));
    emit ToPopupForm_Start(m_workspace);
    if (m_popupDialog != dialog) return;  // the start already ended it
    QPoint at = atCursor || !row ? QCursor::pos() : rowCorner + QPoint(10, 10);
    dialog->adjustSize();
    at = GetPopupRectHint(at, dialog).topLeft();
    dialog->ShowInPosition(at);
}

// Ends the open form: code 1 keeps its changes, another code drops them. Without an open form it
// does nothing, so it can be called as a precaution.
void LayersComponent::StopPopupForm(int code)
{
    PopupDialog* dialog = m_popupDialog;
    if (!dialog) return;
    // Cleared before the panel is told to finish. Ending the transaction sends notifications that
    // can call this method again, and the nested call then returns at once.
    m_popupDialog = nullptr;
    m_popupMode = PopupNone;
    disconnect(dialog, nullptr, this, nullptr);
    disconnect(this, SIGNAL(ToPopupForm_Start(Nemro::Document::WorkSpace*)), nullptr, nullptr);
    // The panel is asked only if a transaction is still open; otherwise there is nothing left to
    // keep or drop.
    if (m_workspace && m_workspace->InTransaction()) emit ToPopupForm_Accept(code == 1);
    // The ended form's panel must not answer for the next form, whose dialog may open before
    // this one is gone.
    disconnect(this, SIGNAL(ToPopupForm_Accept(bool)), nullptr, nullptr);
    dialog->hide();
    // Deleted later because this can be running inside the dialog's own finished signal.
    dialog->deleteLater();
    OnWorkSpaceBusyChanged();
}

void LayersComponent::on_bnCreateMask_clicked()
{
    if (m_workspace) UserCommands::CreateLayerMask(m_workspace, m_active, true, false, false);
}

void LayersComponent::on_bnDelete_clicked()
{
    // The test is repeated here since the Delete key and the tree's DeletePressed also lead to
    // this slot, and they do not depend on the button being enabled.
    if (m_workspace && UserCommands::CanDelete(m_workspace, m_active, UserCommands::DeleteBySelection))
        UserCommands::Delete(m_workspace, m_active, false, UserCommands::DeleteBySelection);
}

// Writes the chosen blend mode to the layer or effect as one undo step. An index of -1 comes from
// clearing the list and is ignored. Each transaction begun here ends in Commit or Rollback,
// whether or not the object could be opened for writing.
void LayersComponent::on_cbBlender_currentIndexChanged(int index)
{
    if (index < 0 || !m_workspace || !m_workspace->Document()) return;
    QTreeWidgetItem* row = FindTreeItem(m_active, FindSingle);
    const LayerDataHolder* h = holderOf(row);
    const Layer* layer = h ? layerOf(h->layerId) : nullptr;
    if (!layer) return;
    if (m_workspace->InTransaction() || m_workspace->History().ActiveGroupId() > 0) {
        // Refused: the combo shows the document's mode again rather than the rejected choice.
        FillInfo();
        return;
    }
    // The mode comes from the data of the entry, not from its position, as the list differs
    // between groups, layers and effects.
    const int mode = m_cbBlender->itemData(index).toInt();
    if (h->nodeType == NodeEffect) {
        const auto existing = effectCombiner(layer, h->effectIndex);
        // An effect without a combiner counts as mode 2, so choosing 2 there makes no undo step.
        // Values of 0 or less are not modes.
        if (mode <= 0 || mode == (existing ? existing->Mode() : 2)) return;
        ++m_ownChangeDepth;
        const unsigned id = h->layerId;
        const int effect = h->effectIndex;
        m_workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Layer Effect Options")), QString(), Document::BM_Command);
        Document::LayerEffect* rw = m_workspace->rwLayerEffect(id, effect);
        auto* combiner = rw ? &rw->rwCombiner() : nullptr;
        if (combiner && *combiner) {
            // Must come before SetMode: the combiner is held by a shared pointer, and the change
            // is meant for this effect's copy alone.
            combiner->ExclusiveData();
            (*combiner)->SetMode(mode);
            m_workspace->InvalidateLayerEffects(id, effect);
            m_workspace->SendWorkSpaceChanges(Document::WSC_LayerProperties);
            m_workspace->Commit();
        } else {
            m_workspace->Rollback();
        }
        --m_ownChangeDepth;
        return;
    }
    // Without a combiner a group counts as mode 1 and another layer as mode 2, the values that
    // FillInfo treats as their defaults.
    const int current = layer->Combiner() ? layer->Combiner()->Mode()
                                          : (layer->Type() == Document::LayerTypeGroup ? 1 : 2);
    if (mode == current || mode <= 0) return;
    ++m_ownChangeDepth;
    const unsigned id = h->layerId;
    m_workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Blend Property")), QString(), Document::BM_Command);
    auto& doc = m_workspace->rwDocument();
    auto& rw = m_workspace->rwGetLayer(doc, id, 0);
    if (rw) {
        Document::shared_ptr<Document::LayerCombiner> combiner;
        // The mode is set on a clone that then replaces the combiner, so whoever still holds the
        // old one keeps its old mode. A layer without a combiner gets a new one.
        if (rw->Combiner())
            combiner = Document::shared_ptr<Document::LayerCombiner>(
                static_cast<Document::LayerCombiner*>(rw->Combiner()->Clone()));
        else
            combiner = Document::shared_ptr<Document::LayerCombiner>(new Document::LayerCombiner);
        combiner->SetMode(mode);
        rw->SetCombiner(combiner);
        m_workspace->InvalidateLayerEffects(id, -1);
        m_workspace->SendWorkSpaceChanges(Document::WSC_LayerProperties);
        m_workspace->Commit();
    } else {
        m_workspace->Rollback();
    }
    --m_ownChangeDepth;
}

// Remembers the layer for the time the popup is open, which turns the slider's changes into one
// transaction. With no single layer the marker stays 0 and each change is a step of its own.
void LayersComponent::OnOpacityBeginPopup()
{
    if (m_active.layers.size() == 1 && m_active.layers.front() != 0) {
        m_opacityPopupLayer = m_active.layers.front();
    } else {
        m_opacityPopupLayer = 0;
        activateWindow();
    }
}

// FillItem asks this for each adjustment row on every fill, and the only way to find out is to
// create the panel. The answer is therefore kept per class name, and the trial panel is destroyed
// on return. A layer without an adjustment has none.
bool LayersComponent::adjustmentHasPanel(const Document::AdjustLayer& layer)
{
    const Document::Adjustment* adjustment = layer.GetAdjustment().get();
    if (!adjustment) return false;
    // A kind has a panel or not whatever its values: asked once per kind, the panel never shown.
    const QByteArray kind = adjustment->metaObject()->className();
    const auto known = m_adjustmentPanels.constFind(kind);
    if (known != m_adjustmentPanels.constEnd()) return *known;
    std::unique_ptr<QWidget> panel(layer.MakePropertyUI(nullptr));
    const bool has = panel != nullptr;
    m_adjustmentPanels.insert(kind, has);
    return has;
}

QTreeWidgetItem* LayersComponent::opacityRow()
{
    // While the popup is open its layer is the row; the effect or folder row of that layer stays
    // the one edited (its selection is the active set's).
    ActiveLayers set = m_active;
    if (m_opacityPopupLayer != 0 && !(set.layers.size() == 1 && set.layers.front() == m_opacityPopupLayer))
        set.SetSingleActiveLayer(m_opacityPopupLayer);
    return FindTreeItem(set, FindSingle);
}

// Applies the slider to the combiner of the single row. While the popup is open, the first change
// begins a transaction that later changes join and OnOpacityEndPopup finishes; without the popup
// each change is begun and committed here.
void LayersComponent::OnOpacityChanged(int value)
{
    if (!m_workspace || !m_workspace->Document()) return;
    const QTreeWidgetItem* row = opacityRow();
    const LayerDataHolder* h = holderOf(row);
    const Layer* layer = h ? layerOf(h->layerId) : nullptr;
    const bool effectRow = h && h->nodeType == NodeEffect;
    const auto combinerNow = effectRow ? effectCombiner(layer, h->effectIndex)
                                       : (layer ? layer->Combiner() : Document::shared_ptr<Document::LayerCombiner>());
    if (!layer || !combinerNow) return;
    const double v = std::clamp(double(value) / double(std::max(1, m_vOpacity->maximum())), 0.0, 1.0);
    const double current = combinerNow->OpacityCoeff();
    // The combiner stores a float, so an equal percentage is not exactly equal: 40 gives 0.4,
    // while the stored value reads as about 0.400000006. The tolerance keeps that from counting as
    // a change.
    if (std::fabs(v - current) <= 1e-6) return;
    ++m_ownChangeDepth;
    if (m_opacityPopupLayer == 0 || !m_workspace->InTransaction()) {
        // A transaction without the popup belongs to something else and must not be joined or
        // committed, so the change is dropped and the counter restored.
        if (m_workspace->InTransaction()) {
            --m_ownChangeDepth;
            return;
        }
        m_opacityAtPopupStart = current;
        m_workspace->BeginTransaction(effectRow ? QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Layer Effect Options")) : QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Blend Property")),
                                      QString(), m_opacityPopupLayer ? Document::BM_Panel : Document::BM_Command);
    }
    const unsigned id = h->layerId;
    if (effectRow) {
        const int effect = h->effectIndex;
        Document::LayerEffect* rwEffect = m_workspace->rwLayerEffect(id, effect);
        auto* combiner = rwEffect ? &rwEffect->rwCombiner() : nullptr;
        if (combiner && *combiner) {
            combiner->ExclusiveData();
            (*combiner)->SetOpacityCoeff(float(v));
            // Opacity affects only the alpha channel, so the invalidation is limited to it.
            DataStorage::ChannelSet alpha;
            alpha.addChannel(DataStorage::Alpha);
            m_workspace->InvalidateLayerEffects(id, effect, alpha);
            m_workspace->SendWorkSpaceChanges(Document::WSC_LayerProperties);
        }
        if (m_opacityPopupLayer == 0) m_workspace->Commit();
        --m_ownChangeDepth;
        return;
    }
    auto& doc = m_workspace->rwDocument();
    auto& rw = m_workspace->rwGetLayer(doc, id, 0);
    if (rw && rw->Combiner()) {
        Document::shared_ptr<Document::LayerCombiner> combiner(
            static_cast<Document::LayerCombiner*>(rw->Combiner()->Clone()));
        combiner->SetOpacityCoeff(float(v));
        rw->SetCombiner(combiner);
        DataStorage::ChannelSet alpha;
        alpha.addChannel(DataStorage::Alpha);
        m_workspace->InvalidateLayerEffects(id, -1, alpha);
        m_workspace->SendWorkSpaceChanges(Document::WSC_LayerProperties);
    }
    // During the popup the transaction stays open for the next movement of the slider.
    if (m_opacityPopupLayer == 0) m_workspace->Commit();
    --m_ownChangeDepth;
}

// Finishes the transaction of the slider popup. If the user refused, or moved the slider back to
// where it began, it is rolled back and leaves no undo step. FillInfo then shows the document's
// value again.
void LayersComponent::OnOpacityEndPopup(bool accepted)
{
    // Found before the marker is cleared, since opacityRow uses it to tell which layer was being
    // edited.
    const QTreeWidgetItem* row = opacityRow();
    m_opacityPopupLayer = 0;
    if (!m_workspace || !m_workspace->InTransaction()) return;
    const LayerDataHolder* h = holderOf(row);
    const Layer* layer = h ? layerOf(h->layerId) : nullptr;
    const auto combiner = h && h->nodeType == NodeEffect
                              ? effectCombiner(layer, h->effectIndex)
                              : (layer ? layer->Combiner() : Document::shared_ptr<Document::LayerCombiner>());
    const bool changed = combiner && std::fabs(double(combiner->OpacityCoeff()) - m_opacityAtPopupStart) > 1e-6;
    ++m_ownChangeDepth;
    if (accepted && changed)
        m_workspace->Commit();
    else
        m_workspace->Rollback();
    --m_ownChangeDepth;
    FillInfo();
}

// Takes over a name typed into a row. An empty name is refused and the old one is shown again; an
// unchanged one makes no undo step. During a foreign transaction nothing is written.
void LayersComponent::on_treeLayers_EndEditor(QTreeWidgetItem* item)
{
    const LayerDataHolder* h = holderOf(item);
    if (!h || !m_workspace || m_workspace->InTransaction()) return;
    const Layer* layer = layerOf(h->layerId);
    if (!layer) return;
    const QString name = item->text(0);
    if (name.isEmpty() || name == layer->Name()) {
        if (name.isEmpty()) item->setText(0, layer->Name());
        return;
    }
    ++m_ownChangeDepth;
    m_workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Rename Layer")), QString(), Document::BM_Command);
    m_workspace->SetLayerName(h->layerId, name);
    m_workspace->Commit();
    --m_ownChangeDepth;
}

// Completes a drag inside the tree as one undo step. m_ownChangeDepth is not raised here, so the
// resulting notification is free to refill the tree with the new order.
void LayersComponent::on_treeLayers_DragTo(QTreeWidgetItem* target, int position, bool)
{
    const LayerDataHolder* h = holderOf(target);
    if (!h || !m_workspace || m_workspace->InTransaction()) return;
    if (m_active.effectsSelected) {
        m_workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Reorder Effects")), QString(), Document::BM_Command);
        // The drop goes to the position of the target effect. A folder row with -1 or a layer row
        // with -666 means the front, position 0.
        m_workspace->MoveLayerEffects(m_active, h->layerId, h->effectIndex < 0 ? 0 : h->effectIndex);
        m_workspace->Commit();
        return;
    }
    unsigned parent = 0, reference = 0;
    int mode = 1;
    // Position -1 means a drop onto the target, which becomes the parent. Other positions are
    // relative to the target: dropping with 0 at layer 7 inside group 4 gives parent 4, reference
    // 7 and mode 0. A target at the top level has no parent row and gives parent 0.
    if (position == -1) {
        parent = h->layerId;
    } else {
        const LayerDataHolder* ph = holderOf(target->parent());
        parent = ph ? ph->layerId : 0;
        reference = h->layerId;
        mode = position;
    }
    m_workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Reorder Layers")), QString(), Document::BM_Command);
    m_workspace->MoveLayer(m_active, parent, reference, Document::eInsertMode(mode));
    m_workspace->Commit();
}

void LayersComponent::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    // The base class ignores keys it does not use, so an event still unaccepted here has not been
    // handled and may delete the active layers.
    if (!event->isAccepted() && event->key() == Qt::Key_Delete) on_bnDelete_clicked();
}

// Handles layers dragged onto the delete, group and layer buttons; other events and objects go to
// the base class. The commands use the set carried by the drag and not m_active, which may differ
// by then.
bool LayersComponent::eventFilter(QObject* object, QEvent* event)
{
    const bool drag = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
    const bool drop = event->type() == QEvent::Drop;
    if ((!drag && !drop) ||
        (object != m_bnDelete && object != m_bnCreateGroup && object != m_bnCreateLayer))
        return QWidget::eventFilter(object, event);
    // Drag enter and drag move events derive from QDropEvent in Qt, so the cast holds for the
    // three event types that get this far.
    auto* de = static_cast<QDropEvent*>(event);
    const auto* payload = qobject_cast<const Document::DragAndDropMimeData*>(de->mimeData());
    if (!payload) return QWidget::eventFilter(object, event);
    de->ignore();
    // Layers of another workspace are refused, because the ids in the payload mean something only
    // in the workspace they come from.
    const bool ours = m_workspace && payload->workspace.data() == m_workspace && !payload->layers.layers.empty();
    // Masks and effects can be dropped on the delete button only; grouping and duplicating work on
    // whole layers. While dragging, the cursor shows this as move for deleting, copy for the other
    // two and ignore for a refusal.
    const bool pixelsOnly = payload->layers.maskSelected == 0 && !payload->layers.effectsSelected;
    if (drag) {
        Qt::DropAction action = Qt::IgnoreAction;
        if (ours) action = object == m_bnDelete ? Qt::MoveAction : (pixelsOnly ? Qt::CopyAction : Qt::IgnoreAction);
        de->setDropAction(action);
        if (action != Qt::IgnoreAction) de->accept();
        return true;
    }
    if (!ours) return false;
    if (object == m_bnDelete)
        Document::UserCommands::Delete(m_workspace, payload->layers, true, UserCommands::DeleteBySelection);
    else if (object == m_bnCreateGroup && pixelsOnly)
        UserCommands::CreateGroupLayer(m_workspace, payload->layers,
                                       Document::eInsertMode(GetInsertMode(payload->layers)), false);
    else if (object == m_bnCreateLayer && pixelsOnly)
        UserCommands::Duplicate(m_workspace, payload->document, payload->layers, Detail::PointT<int>(0, 0), QString(),
                                QString());
    de->accept();
    return true;
}

}  // namespace Nemro::GUI
