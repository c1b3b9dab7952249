// The user-level document commands of the menus, panels and tools: each change is one named
// transaction of the workspace; refusals are silent and leave no history entry. The query
// functions give the bit sets with which the callers enable their actions.
#pragma once

#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QString>
#include <utility>

#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/Adjustment.h"
#include "document/layers/LayerEffect.h"
#include "document/workspace/WorkSpace.h"
#include "document/workspace/WorkSpaceTool.h"

namespace Nemro {
class ISettings;
}

namespace Nemro::Document {

class UserCommands {
public:
    UserCommands() = delete;

    enum eDeleteMode : int32_t {
        DeleteBySelection = 0,
        DeleteLayers = 1,
        DeleteUngroup = 2,
        DeleteMask = 3,
        DeleteEffects = 4,
    };
    enum eLayerArrange : int32_t { BringToFront = 0, BringForward = 1, SendBackward = 2, SendToBack = 3 };
    enum fLayerMerge : int32_t { MergeGroup = 1, MergeLayers = 2, MergeVisible = 4, MergeAll = 8 };
    enum eSelectionMerge : int32_t { SelectionInclude = 0, SelectionExclude = 1, SelectionIntersect = 2 };

    // ---- documents and editors ----
    static Layer* CreateDocument(snapshots_t& snapshots, eLayerType kind, SharedPtr<DataStorage::PixelPlane>& plane,
                                 const QImage& thumbnail, int resolution);
    static SmartPtr<WorkSpaceFilter> CreateFilter(WorkSpace* workspace, const QString& className, ISettings* settings,
                                                  bool silent);
    // Editors are made by class name from this registry (the classes that define editors add
    // themselves).
    using FilterFactory = WorkSpaceFilter* (*)();
    static void RegisterFilter(const QString& className, FilterFactory factory);
    static Detail::SizeT<int> FitDocumentSizeToThumbnailSize(const Detail::SizeT<int>& size, int side);
    static QPixmap PlaceThumbnailToCenter(const QImage& image, int side);
    static QPixmap ConstructThumbnail(const QImage& image, int side);

    // Adjustments and layer effects are made by kind from these registries (the classes that
    // define them add themselves); a kind without a factory is refused.
    using AdjustmentFactory = Adjustment* (*)();
    using EffectFactory = LayerEffect* (*)();
    static void RegisterAdjustment(int kind, AdjustmentFactory factory);
    static void RegisterLayerEffect(int kind, EffectFactory factory);

    // ---- layers ----
    static unsigned CreateRasterLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode);
    static unsigned CreateArtisticLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode);
    static unsigned CreateShapesLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode);
    static unsigned CreateGroupLayer(WorkSpace* ws, const ActiveLayers& active, eInsertMode mode, bool group);
    static unsigned CreateAdjustLayer(WorkSpace* ws, const ActiveLayers& active, int kind, eInsertMode mode);
    static bool CreateLayerEffect(WorkSpace* ws, const ActiveLayers& active, int kind, int position);
    static std::pair<unsigned, unsigned> GetLayerInsertionPosition(WorkSpace* ws, const ActiveLayers& active,
                                                                   eInsertMode mode);
    static void CreateLayerMask(WorkSpace* ws, const ActiveLayers& active, bool fromSelection, bool invert,
                                bool edit);
    static void ApplyLayerMask(WorkSpace* ws, const ActiveLayers& active);
    static bool CanDelete(const WorkSpace* ws, const ActiveLayers& active, eDeleteMode mode);
    static void Delete(WorkSpace* ws, const ActiveLayers& active, bool silent, eDeleteMode mode);
    static void Duplicate(WorkSpace* ws, const shared_ptr<DocumentData>& source, const ActiveLayers& active,
                          const Detail::PointT<int>& offset, const QString& historyName, const QString& newName);
    static int ArrangeLayersFlags(WorkSpace* ws, const ActiveLayers& active);
    static void ArrangeLayers(WorkSpace* ws, const ActiveLayers& active, eLayerArrange arrange);
    static void RasterizeLayer(WorkSpace* ws, const ActiveLayers& active, const QString& historyName);
    static int MergeFlags(WorkSpace* ws, const ActiveLayers& active);
    static void MergeLayer(WorkSpace* ws, const ActiveLayers& active, fLayerMerge merge);

    // ---- layer switches ----
    static int CommonVisibleFlags(WorkSpace* ws, const ActiveLayers& active);
    static void SetLayersCommonVisible(WorkSpace* ws, const ActiveLayers& active, bool visible,
                                       const QString& historyName);
    static void SetLayersAllEffectsDisabled(WorkSpace* ws, const ActiveLayers& active, bool disabled);
    static void SetLayerEffectDisabled(WorkSpace* ws, const ActiveLayers& active, bool disabled);
    static void SetLayerMaskLinked(WorkSpace* ws, const ActiveLayers& active, bool linked);
    static void SetLayerMaskDisabled(WorkSpace* ws, const ActiveLayers& active, bool disabled);
    static void SetLayerLock(WorkSpace* ws, const ActiveLayers& active, eLayerLocks locks, int operation);
    static void ApplyMaskToSelection(WorkSpace* ws, const ActiveLayers& active, eSelectionMerge merge);
    static void ApplyAlphaToSelection(WorkSpace* ws, const ActiveLayers& active, eSelectionMerge merge);

    // ---- selections, clipboard and guides ----
    static void SelectAll(WorkSpace* ws);
    static void Deselect(WorkSpace* ws);
    static void DeleteSelection(WorkSpace* ws, unsigned id);
    static void SetSelectionLocked(WorkSpace* ws, unsigned id, bool locked);
    static void SelectInverse(WorkSpace* ws);
    static int ClipboardFlags(WorkSpace* ws);
    static void CopyToClipboard(WorkSpace* ws);
    static void ClearAtSelection(WorkSpace* ws, const QString& historyName);
    static void ClearChannels(WorkSpace* ws, const DataStorage::ChannelSet& channels, bool set,
                              const QString& historyName);
    static void PasteFromClipboard(WorkSpace* ws, const QString& historyName);
    static void SetRulersEnabled(WorkSpace* ws, bool on);
    static void SetGridEnabled(WorkSpace* ws, bool on);
    static void SetGuidelinesEnabled(WorkSpace* ws, bool on);
    static void SetSnapEnabled(WorkSpace* ws, bool on);
    static void SetSnapMode(WorkSpace* ws, DataView::SnapModes mode);
    static void SetGuidelinesLocked(WorkSpace* ws, bool on);
    static void ClearGuidelines(WorkSpace* ws);

    // ---- pasting ----
    // Pastes a payload of the program or an image of another program; the caller opens and
    // closes the transaction (false: roll it back).
    static bool PasteFromMimeData(WorkSpace* ws, const QMimeData* data, bool intoActive);
    static Detail::PointT<int> PasteCenter(WorkSpace* ws, int mode);
};

// A critical message over `parent`, or a line on standard error when nobody can close a box.
void ShowCriticalMessage(QWidget* parent, const QString& title, const QString& text);

}  // namespace Nemro::Document
