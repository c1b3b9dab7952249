// The layers panel: a tree of the document's layers, groups, effects folders and effects, kept
// in step with the workspace incrementally, with the blend mode and opacity of the active row
// above it and the layer commands below it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSharedPointer>
#include <array>
#include <vector>

#include "document/panels/DocumentPanel.h"
#include "document/workspace/DocumentData.h"
#include "gui/PopupDialog.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidgetItem;

namespace Nemro::Document {
class Layer;
class LayerGroup;
class AdjustLayer;
class WorkSpace;
}

namespace Nemro::GUI {

class LayersTree;
class PopupSlider;

// What an effect's property panel is made with: the layer that holds the effect and the effect's
// position in the layer's effect list.
using LayerEffectPanelContext = Document::LayerEffect::DataPointers;

// The seven lock and visibility icons of the rows: 0 visible, 1 link, 2 unlocked, 3 image
// pixels, 4 transparent pixels, 5 position, 6 all.
struct LayersIcons {
    std::array<QIcon, 7> icons;
    void Load();
};

// Index into LayersIcons of a lock word (first match: all, position, image pixels, transparent
// pixels, else unlocked).
int LayerLocksToIconItem(int locks);
// The lock word of a lock menu entry (data 2..6); -1 for other data.
int LockWordOfIconItem(int item);
extern const char* const layersTooltipLockText[5];
extern const char* const layersStatustipLockText[5];
// Puts the layer ids of `set` into document order: a walk of `root` from the top, each group
// before its children; ids found nowhere in the tree are dropped.
void MakeSortedLayers(const Document::LayerGroup* root, Document::ActiveLayers& set);

class LayersComponent : public DocumentPanel {
    Q_OBJECT
public:
    enum eNodeType : int32_t { NodeLayer = 0, NodeEffectsFolder = 1, NodeEffect = 2 };
    enum eFindStrategy : int32_t { FindSingle = 0, FindFirst = 1, FindLast = 2 };
    // The popup option forms: 1 blending options of a layer or folder row, or the options of an
    // effect row; 2 the layer's own properties.
    enum ePopupFormMode : int32_t { PopupNone = 0, PopupBlending = 1, PopupProperties = 2 };
    enum eSubItem : int32_t {
        SubEye = 0, SubMaskLink = 1, SubParameters = 2, SubLock = 3, SubThumbnail = 4, SubMaskThumbnail = 5,
        SubName = 6, SubNone = 7
    };

    // One node of the panel's picture of the document, built afresh on every refresh.
    struct SyncNode {
        const Document::Layer* layer = nullptr;
        eNodeType type = NodeLayer;
        int index = -666;
        mutable bool matched = false;
        std::vector<SyncNode> children;
    };

    // The record behind each row (column 0, Qt::UserRole).
    struct LayerDataHolder {
        unsigned layerId = 0;
        int layerKind = 0;
        int capabilities = 0;
        eNodeType nodeType = NodeLayer;
        int effectIndex = -666;
        QString thumbnailKey = QStringLiteral("-");
        QString maskThumbnailKey = QStringLiteral("-");
        QIcon maskThumbnail;
        bool maskDisabled = true;
        bool parentsVisible = false;
        bool ownVisible = false;
        QIcon parametersIcon;
        unsigned layerState = 0;
        int inheritedLocks = 0;
        int ownLocks = 0;
        // Written only by the row delegate.
        bool layoutValid = false;
        std::array<QRect, 7> subItemRects;
    };
    using HolderPtr = QSharedPointer<LayerDataHolder>;

    explicit LayersComponent(QWidget* parent = nullptr);
    ~LayersComponent() override;

    // The picture of a document's layer tree (root node: no layer, matched).
    static SyncNode BuildPicture(const Document::DocumentData* document);
    // The holder of a row; null for none.
    static LayerDataHolder* Holder(const QTreeWidgetItem* item);

    void SetSimpleMode(bool simple);
    // Keeps the transparent pixels of layer `layerId` locked (0: none): a lock that would release
    // them is refused with `reason` (the image the layer goes back to takes no transparency).
    void SetTransparencyKept(unsigned layerId, const QString& reason);
    bool SimpleMode() const { return m_simpleMode; }

    // Read by the row delegate and the tree.
    const Document::ActiveLayers& ActiveCopy() const { return m_active; }
    const LayersIcons& Icons() const { return m_icons; }
    LayersTree* Tree() const { return m_tree; }

    QTreeWidgetItem* FindTreeItem(unsigned layerId, eNodeType type, int index, QTreeWidgetItem* start) const;
    QTreeWidgetItem* FindTreeItem(const Document::ActiveLayers& active, eFindStrategy strategy) const;
    bool isExpanded(QTreeWidgetItem* item) const;
    void ExpandItem(QTreeWidgetItem* item, bool expand);
    void UpdateParentVisible(QTreeWidgetItem* item);
    void UpdateParentLocks(QTreeWidgetItem* item);

    // Fills `menu` with the context-menu entries for a right click on `row` (sub-item `code`),
    // with their enabled states; the caller runs it.
    void BuildContextMenu(QMenu* menu, QTreeWidgetItem* row, int code);
    // The insert mode for new layers given the set's single row.
    int GetInsertMode(const Document::ActiveLayers& set) const;
    QAction* Action(int index) const { return m_actions[size_t(index)]; }

    // Opens the option form of `mode` for `row` (at the cursor, else 10 pixels into the row),
    // first ending an open one as accepted. Nothing opens when the row's layer, effect or
    // combiner makes no property panel.
    void RunPopupForm(ePopupFormMode mode, QTreeWidgetItem* row, bool atCursor);
    ePopupFormMode PopupMode() const { return m_popupMode; }
    PopupDialog* PopupForm() const { return m_popupDialog; }

public Q_SLOTS:
    void SetIconSize(int size);

    // Ends the open option form: its panel keeps its changes with code 1 and drops them with any
    // other code (only while the workspace has a transaction open).
    void StopPopupForm(int code);
    void StopPopupForm() { StopPopupForm(0); }

Q_SIGNALS:
    void createEditor(QRect rect, unsigned int layerId);
    void ToPopupForm_Start(Nemro::Document::WorkSpace* workspace);
    void ToPopupForm_Accept(bool accepted);

private Q_SLOTS:
    void Retranslate();
    void ChangeStyle();
    void OnWorkSpaceBusyChanged() override;
    void OnWorkSpaceChanges(int changes) override;
    void OnThumbnailReady(int kind, int id) override;
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnItemExpanded(QTreeWidgetItem* item);
    void on_treeLayers_itemSelectionChanged();
    void on_treeLayers_itemClicked(QTreeWidgetItem* item, int column);
    void on_treeLayers_SubItemClicked(QTreeWidgetItem* item, int subItem, Qt::MouseButton button, bool doubleClick);
    void on_treeLayers_EndEditor(QTreeWidgetItem* item);
    void on_treeLayers_DragTo(QTreeWidgetItem* target, int position, bool copy);
    void on_bnBlendParams_clicked();
    void on_bnCreateMask_clicked();
    void on_bnCreateGroup_clicked();
    void on_bnDelete_clicked();
    void on_cbBlender_currentIndexChanged(int index);
    void OnAddEffectMenu_clicked(QAction* action);
    void OnCreateLayerRaster_clicked();
    void OnCreateArtisticLayer_clicked();
    void OnCreateShapesLayer_clicked();
    void OnCreateAdjustmentLayer_clicked(QAction* action);
    void OnLayerLockChanged(QAction* action);
    void OnOpacityChanged(int value);
    void OnOpacityBeginPopup();
    void OnOpacityEndPopup(bool accepted);
    void OnActionLayerBlendingOptions_triggered();
    void OnActionLayerEffectOptions_triggered();
    void OnActionLayerEffectDelete_triggered();
    void OnActionLayerProperty_triggered();
    void OnActionLayerDuplicate_triggered();
    void OnActionLayerDelete_triggered();
    void OnActionLayerMaskRevealAll_triggered();
    void OnActionLayerMaskHideAll_triggered();
    void OnActionLayerMaskRevealSelection_triggered();
    void OnActionLayerMaskHideSelection_triggered();
    void OnActionLayerMaskEnableToggle_triggered();
    void OnActionLayerMaskDelete_triggered();
    void OnActionLayerMaskApply_triggered();
    void OnActionLayerMaskLinkToggle_triggered();
    void OnActionRasterizeLayer_triggered();
    void OnActionGroupLayers_triggered();
    void OnActionUngroupLayers_triggered();
    void OnActionHideLayers_triggered();
    void OnActionMergeLayers_triggered();
    void OnActionMergeGroup_triggered();
    void OnActionMergeVisibleLayers_triggered();
    void OnActionMergeAllLayers_triggered();
    void OnActionArrangeLayers_BringToFront_triggered();
    void OnActionArrangeLayers_BringForward_triggered();
    void OnActionArrangeLayers_SendBackward_triggered();
    void OnActionArrangeLayers_SendToBack_triggered();
    void OnActionAddMaskToSelection_triggered();
    void OnActionSubstractMaskFromSelection_triggered();
    void OnActionIntersectMaskWithSelection_triggered();
    void OnActionAddAlphaToSelection_triggered();
    void OnActionSubstractAlphaFromSelection_triggered();
    void OnActionIntersectAlphaWithSelection_triggered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    struct PendingSubItem {
        QPointer<QObject> guard;
        QTreeWidgetItem* item = nullptr;
        int code = SubNone;
        Qt::MouseButton button = Qt::NoButton;
        bool doubleClick = false;
    };

    void buildForm();
    void createActions();
    // Makes a row's layer (kind 0) or mask (kind 1) thumbnail again when the workspace's picture
    // differs from the one the row shows.
    void RemakeRowThumbnail(int kind, unsigned id);
    void RetranslateActions();
    // Sets the texts of a menu's entries (and its sub-menus' titles) that keep their source text
    // in "translateTag"; other entries are left alone.
    void RetranslateMenu(QMenu* menu);
    void ReleaseWorkspace() override;
    void Rebuild() override;
    void ClearHidden() override;
    void FillTree();
    void FillInfo();
    void ConstructTree(const SyncNode& node, QTreeWidgetItem* item);
    QTreeWidgetItem* CreateTreeItem(const SyncNode& node, QTreeWidgetItem* parent, int position);
    void UpdateTree(const SyncNode& node, QTreeWidgetItem* item);
    bool FillItem(const SyncNode& node, QTreeWidgetItem* item);
    void selectAndOpen(QTreeWidgetItem* item, bool selected);
    QString MakeThumbnail(QIcon& icon, unsigned layerId, bool mask, const QString& oldKey);
    void noRowTopState();
    // The row the opacity field edits: the single active row, or the popup layer's row while the
    // opacity popup is open.
    QTreeWidgetItem* opacityRow();
    // Whether the layer's adjustment makes a property panel (its parameters icon then shows).
    bool adjustmentHasPanel(const Document::AdjustLayer& layer);
    void toggleVisibility(QTreeWidgetItem* row, LayerDataHolder* holder);
    void runLockMenu(QTreeWidgetItem* row);
    void resetPending();
    void runCommand(int action);
    void restoreTreeSelection();
    const Document::Layer* layerOf(unsigned id) const;
    bool rowSelected(QTreeWidgetItem* item) const;

    QToolButton* m_bnBlendParams = nullptr;
    QComboBox* m_cbBlender = nullptr;
    QLabel* m_label = nullptr;
    PopupSlider* m_vOpacity = nullptr;
    LayersTree* m_tree = nullptr;
    QToolButton* m_bnAddEffect = nullptr;
    QToolButton* m_bnCreateMask = nullptr;
    QToolButton* m_bnCreateGroup = nullptr;
    QToolButton* m_bnCreateLayer = nullptr;
    QToolButton* m_bnDelete = nullptr;
    QMenu* m_newLayerMenu = nullptr;
    QMenu* m_adjustmentMenu = nullptr;

    bool m_simpleMode = false;
    unsigned m_transparencyKept = 0;
    QString m_transparencyKeptReason;
    int m_iconSize = 32;
    QIcon m_groupIcon, m_groupOpenIcon, m_textIcon;
    LayersIcons m_icons;
    std::array<QIcon, 7> m_parametersIcons;
    QHash<QByteArray, bool> m_adjustmentPanels;
    int m_ownChangeDepth = 0;
    int m_treeUpdating = 0;
    int m_expandDepth = 0;
    Document::ActiveLayers m_active;
    PendingSubItem m_pending;
    ePopupFormMode m_popupMode = PopupNone;
    QPointer<PopupDialog> m_popupDialog;
    unsigned m_opacityPopupLayer = 0;
    double m_opacityAtPopupStart = 1.0;
    std::vector<QAction*> m_actions;
    // The row of the open lock menu, held so that a refill during the menu voids it.
    QPersistentModelIndex m_lockMenuRow;
};

}  // namespace Nemro::GUI

Q_DECLARE_METATYPE(Nemro::GUI::LayersComponent::HolderPtr)
