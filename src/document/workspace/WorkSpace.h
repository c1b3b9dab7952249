// The open document: the working snapshot, the history, the transactions every edit passes
// through, the change flags announced after each change, the busy-mode stack and the moves
// through the history.
#pragma once

#include <QColor>
#include <QFlags>
#include <QObject>
#include <array>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "datastorage/foundation/Geometry.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/RenderGraph.h"
#include "document/workspace/UndoRedoTree.h"
#include "gpu/DrawItem.h"

namespace Nemro::DataStorage {
class cManagerCMM_Profile;
}
namespace Nemro::CMM {
using DataStorage::cManagerCMM_Profile;
}
namespace Nemro::GPU {
class FastViewport;
}
namespace Nemro::DataView {
class ImageWindow;
class Navigator;
struct Guideline;
}

namespace Nemro::Document {

class WorkSpaceTool;
class WorkSpaceFilter;
class GuideToolWS;

enum eWorkSpaceChanges : int32_t {
    WSC_LayerTree = 0x1,
    WSC_RebuildTree = 0x2,
    WSC_WorkingChannels = 0x4,
    WSC_SelectionPyramid = 0x8,
    WSC_Document = 0x10,
    WSC_LayerList = 0x20,
    WSC_LayerContent = 0x40,
    WSC_LayerProperties = 0x80,
    WSC_SelectionList = 0x100,
    WSC_SelectionContent = 0x200,
    WSC_ActiveSelection = 0x400,
    WSC_History = 0x4000,
    WSC_IsolationGroup = 0x8000,
    WSC_Rollback = 0x10000,
    WSC_Snapshot = 0x20000,
    WSC_RemoveFilter = 0x40000,
    WSC_StateRestore = 0x80000,
    WSC_Flush = 0x100000,
    WSC_Partial = 0x200000,
    WSC_Resolution = 0x800000,
    WSC_Guides = 0x1000000,
};
Q_DECLARE_FLAGS(WorkSpaceChangeFlags, eWorkSpaceChanges)
Q_DECLARE_OPERATORS_FOR_FLAGS(WorkSpaceChangeFlags)

enum eBusyMode : int32_t {
    BM_None = 0,
    BM_Command = 5,
    BM_LongCommand = 9,
    BM_Panel = 18,
    BM_Merge = 0x20,
    BM_CommandMerge = 37,
    BM_Stroke = 66,
};

class WorkSpace : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT
public:
    // The render graph is owned by the workspace; null runs without one.
    explicit WorkSpace(std::unique_ptr<RenderGraph> renderGraph = nullptr);
    ~WorkSpace() override;

    // Where profiles of documents loaded without one come from (not owned); null takes the
    // process's registry.
    void SetProfileRegistry(const CMM::cManagerCMM_Profile* registry) { m_profiles = registry; }

    // Loading. A document loaded already is dropped first (see ClipboardOwnerRelease).
    void SetDocuments(const snapshots_t& snapshots, const QString& name, bool unchanged);
    bool IsChangedStatus() const { return m_document.get() != m_unchanged; }
    const QString& Name() const { return m_name; }

    // What the program's clipboard does when a workspace lets its document go (the workspace is
    // destroyed or loads other documents): the payload it holds forgets that workspace as its
    // owner. Installed by the clipboard code (once its first payload is made); the workspace runs
    // it itself, on the application's thread only.
    using ClipboardOwnerRelease = void (*)(const WorkSpace* workspace);
    static void SetClipboardOwnerRelease(ClipboardOwnerRelease release);

    // Reading.
    const shared_ptr<DocumentData>& Document() const { return m_document; }
    const Document::ActiveLayers& GetActiveLayers() const { return m_activeLayers; }
    unsigned ActiveSelection() const { return m_activeSelection; }
    const UndoRedoTree& History() const { return m_history; }
    bool InTransaction() const { return m_history.InTransaction(); }

    // Transactions.
    void BeginTransaction(const QString& name, const QString& info, int mode);
    void Commit();
    void Rollback();
    shared_ptr<DocumentData>& rwDocument();
    shared_ptr<MetaDataSection>& MetaData_rwGetSection(const char* path);
    shared_ptr<Layer>& rwGetLayer(shared_ptr<DocumentData>& document, unsigned id, int thumbnails);
    template <typename T>
    shared_ptr<T>& rwGet(shared_ptr<DocumentData>& document, unsigned id, int thumbnails)
    {
        if (!document || !document->Get<T>(id)) return shared_ptr<T>::rwNull();
        return reinterpret_cast<shared_ptr<T>&>(rwGetLayer(document, id, thumbnails));
    }
    shared_ptr<LayerGroup>& rwGetParentGroup(shared_ptr<DocumentData>& document, unsigned id, int thumbnails);
    void UpdateLayersPtr(unsigned id, const Layer* layer, bool replaced, shared_ptr<DocumentData>& document,
                         int thumbnails);

    // Busy state.
    int BusyMode() const { return m_busy.empty() ? 0 : m_busy.back(); }
    void EmitWorkSpaceBusy(bool push, int mode);

    // Change notification.
    void SendWorkSpaceChanges(WorkSpaceChangeFlags changes);
    int PendingChanges() const { return m_pending; }

    // Checkpoints.
    void CreateSnapshot(const QString& name, bool autoSave);
    void RenameSnapshot(const QString& name);
    QString NextSnapshotName() const;

    // History moves.
    void SetUndoMaxSize(int n);
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void SetUndoPosition(int group, int position);
    void FlipUndoRedoState();
    void UndoDelete(int first, int last);
    int CreateIsolationGroup(const QString& name, const QString& info, const char* owner,
                             UndoRedo::eIsolationSyncMode mode);
    void EndIsolationGroup(int id, bool keep);
    void CollapseIsolationGroup(int id);
    bool SmartRestoreDocumentState(const QString& tag, unsigned id, const void* data,
                                   int (*compare)(const shared_ptr<DocumentData>&, unsigned, const void*),
                                   WorkSpaceChangeFlags changes);
    void UseUndoPosition();

    // Stored selections.
    void SetActiveSelection(unsigned id);
    unsigned DeselectedSelection() const { return m_deselectedSelection; }
    shared_ptr<Selection>& rwGetSelection(shared_ptr<DocumentData>& document, unsigned id, int thumbnails);
    void SetSelectionName(unsigned id, const QString& name);
    void SetSelectionLocked(unsigned id, bool locked);
    unsigned AddSelection(shared_ptr<Selection>& selection, bool activate, unsigned referenceId, eInsertMode mode);
    void RemoveSelection(unsigned id);
    QString NextSelectionName() const;
    // Selection rasters (inside a transaction).
    DataStorage::DataChannel* rwSelectionRaster(unsigned id);
    DataStorage::DataChannel* CreateSelectionRaster(Selection*& selection, bool activate, bool keepContent);
    void SetSelectionRaster(unsigned id, const Selection::RasterPtr& raster);
    void TranslateSelection(unsigned id, const Detail::PointT<int>& offset);

    // Default names.
    QString NextLayerName(eLayerType type) const;
    void FillMaxLayerNameId(int* numbers) const;
    QString NextLayerName(eLayerType type, const int* numbers) const;
    QString LayerDuplicateName(const QString& name) const;

    // The layer whose transparent pixels the host keeps (0: none). Its transparency lock cannot be
    // lifted, so a refusal on it says what the user can do instead.
    void SetTransparencyKeptLayer(unsigned id) { m_transparencyKept = id; }
    unsigned TransparencyKeptLayer() const { return m_transparencyKept; }
    // The refusal's sentence for the layer `id` (EditRefusalText), with that hint on the kept layer.
    QString LayerRefusalText(const char* key, unsigned id) const;

    // Active layers.
    void SetActiveLayers(const Document::ActiveLayers& layers);
    void SetSingleActiveLayer(unsigned id);
    void ClearRestoreDocumentState();

    // Layer operations (inside a transaction).
    unsigned internalAddLayer(shared_ptr<Layer>& layer, bool makeActive, unsigned parentId, unsigned referenceId,
                              eInsertMode mode);
    void MoveLayer(const Document::ActiveLayers& layers, unsigned newParentId, unsigned referenceId, eInsertMode mode);
    // Copies layers of `source` (this document or another) above the first active layer, moved by
    // `offset`.
    void Duplicate(const shared_ptr<DocumentData>& source, const Document::ActiveLayers& layers,
                   const Detail::PointT<int>& offset = Detail::PointT<int>(0, 0));
    void RemoveLayer(unsigned id, bool withContents);
    void RemoveLayer(const Document::ActiveLayers& layers);
    void SetLayerName(unsigned id, const QString& name);
    void SetLayerCommonVisible(unsigned id, bool visible);
    void SetLayerCommonVisible(const Document::ActiveLayers& layers, bool visible);
    void SetLayerLocks(unsigned id, LayerLocks locks);
    void SetLayerMaskLinked(unsigned id, bool linked);
    void SetLayerBlendChannels(unsigned id, const DataStorage::ChannelSet& channels);
    void SetLayerAllEffectsDisabled(unsigned id, bool disabled);
    // The new effect's index, or -1 for a missing or adjustment layer or a kind the layer has.
    int AddLayerEffect(unsigned id, const shared_ptr<LayerEffect>& effect, int position);
    void RemoveLayerEffects(const Document::ActiveLayers& layers);
    // The second argument is not read. A block of several effects that would run past the end of
    // the list is refused.
    void MoveLayerEffects(const Document::ActiveLayers& layers, unsigned, int position);
    void SetLayerEffectDisabled(unsigned id, int index, bool disabled);
    LayerEffect* rwLayerEffect(unsigned id, int index);

    // Masks (inside a transaction).
    DataStorage::DataChannel* rwLayerMask(unsigned id);
    void SetLayerMask(unsigned id, const Layer::MaskPtr& mask, const Detail::PointT<int>& offset, bool editMask);
    void ApplyLayerMask(const Document::ActiveLayers& layers);

    // Stale parts of the picture, for the render graph (no transaction needed).
    void InvalidateLayer(unsigned id, bool bounds);
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, bool bounds);
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, const Detail::RectT<int>& area,
                         bool bounds);
    void InvalidateLayer(unsigned id, const DataStorage::ChannelSet& channels, const Detail::tRegion<int>& area,
                         bool bounds);
    void InvalidateLayerEffects(unsigned id, int index);
    void InvalidateLayerEffects(unsigned id, int index, const DataStorage::ChannelSet& channels);
    // The whole selection is drawn again; with `bounds` its opacity bounds are looked at again.
    void InvalidateSelection(unsigned id, bool bounds);
    void InvalidateSelection(unsigned id, const Detail::RectT<int>& area, bool bounds);
    void InvalidateSelection(unsigned id, const Detail::tRegion<int>& area, bool bounds);

    // Typed access: the layer's handle when it is of class T, else the shared null handle.
    template <typename T>
    shared_ptr<T> Get(unsigned id) const
    {
        return m_document ? m_document->Get<T>(id) : shared_ptr<T>();
    }
    Layer::PlanePtr RasterLayerPlane(unsigned id) const;
    DataStorage::PixelPlane* rwRasterLayerPlane(unsigned id, int thumbnails);
    ArtisticLayer::HolderPtr ArtisticLayerDataHolder(unsigned id) const;
    ArtisticLayer::sDataHolder* rwArtisticLayerDataHolder(unsigned id, int thumbnails);

    // Merging and rasterizing (inside a transaction).
    void RasterizeLayer(const Document::ActiveLayers& layers);
    void MergeLayer(const Document::ActiveLayers& layers, bool selectedOnly, bool visibleOnly);
    // Makes the render graphs of the temporary workspaces that render part of the document (a
    // merge of selected layers); the argument tells whether the graph makes thumbnails.
    using RenderGraphFactory = std::function<std::unique_ptr<RenderGraph>(bool thumbnails)>;
    void SetRenderGraphFactory(RenderGraphFactory factory) { m_graphFactory = std::move(factory); }
    const RenderGraphFactory& GraphFactory() const { return m_graphFactory; }
    RenderGraph* Graph() const { return m_graph.get(); }

    // Thumbnails: the render graph's requests become jobs of the thumbnail renderer; finished
    // jobs are stored in their objects and announced with ThumbnailReady.
    void GenerateThumbnails(const DocumentData* document);
    void GetActualThumbnail(eThumbnailType kind, unsigned id, QImage& image, int size) const;
    // The gray picture of one channel of the document's image, rendered with the document's
    // thumbnail whose "Thumbnail" tag is `tag` (CMYK documents: the colour channels and Alpha);
    // a null image when that thumbnail came without it.
    QImage DocumentChannelPicture(int channel, const QString& tag) const;
    void SetGenerateThumbnail(bool on);

    // Current tool and modal editor.
    void SetTool(const SmartPtr<WorkSpaceTool>& tool);
    void SetFilter(const SmartPtr<WorkSpaceFilter>& filter);
    const SmartPtr<WorkSpaceTool>& CurrentTool() const { return m_tool; }
    const SmartPtr<WorkSpaceFilter>& CurrentFilter() const { return m_filter; }
    static void SetToolToImageWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window);
    static void SetFilterToImageWindow(const WorkSpaceFilter* filter, DataView::ImageWindow* window);
    void RequestRemove_NIG_Filter();
    // The bound image window (not owned; null when unbound).
    DataView::ImageWindow* ImageWindow() const { return m_imageWindow; }

    // View binding (WorkSpaceView.cpp): the image window and the navigator show the render
    // graph's composite; neither is owned, null unbinds. The current tool or editor moves with
    // the image window.
    void SetImageWindow(DataView::ImageWindow* window);
    void SetNavigator(DataView::Navigator* navigator);
    DataView::ImageWindow* BoundImageWindow() const { return m_imageWindow; }
    DataView::Navigator* BoundNavigator() const { return m_navigator; }
    // Brings the render graph up to date and returns its composite (null without one).
    const DataStorage::DataPyramid* SG_DataPyramid() const;
    DataStorage::ChannelSet WorkingChannels() const;
    void SetWorkingChannels(const DataStorage::ChannelSet& channels);
    const DataStorage::ChannelSet& VisibleChannels() const { return m_visibleChannels; }
    void SetVisibleChannels(const DataStorage::ChannelSet& channels);
    void NormalizeVisibleChannels(bool force);
    // The draw modes of the alpha channel, the layer mask and the selection over the image (0 to
    // 5, as RenderGraph::SetDrawExtraMode); a setter hands a changed mode to the render graph and
    // ignores a value outside 0 to 5.
    int DrawExtraMode_Alpha() const { return m_drawExtraModes[0]; }
    int DrawExtraMode_Mask() const { return m_drawExtraModes[1]; }
    int DrawExtraMode_Selection() const { return m_drawExtraModes[2]; }
    void SetDrawExtraMode_Alpha(int mode);
    void SetDrawExtraMode_Mask(int mode);
    void SetDrawExtraMode_Selection(int mode);
    // Shows the active selection's outline (marching ants) in the bound image window, or hides
    // it while there is no active selection or the selection itself is the working channel.
    void ConnectSelectionPyramid();
    // Sets the bound views up for what the working channels edit: the composite with the
    // user's scheme for the document's colours, the extra pyramid for a single channel.
    void InitDrawModeFromWorkingChannels();
    // Connects the extra pyramid (the single edited channel) to the bound image window with
    // the draw effect of the graph's draw mode in force; modes 2 and 3 put a flat black or white
    // background in place of the user's scheme.
    void ConnectExtraDrawPyramid();
    // The draw mode the extra pyramid is shown with now; 4 while none is in force.
    int CurrentExtraDrawMode() const { return m_extraDrawMode; }
    // What tools read of what the user sees, the render graph brought up to date first: the
    // composite, or the extra pyramid while a single channel is edited; the selection pyramid.
    const DataStorage::DataPyramid* SG_ActivePyramid() const;
    const DataStorage::DataPyramid* SG_SelectionPyramid() const;
    // A temporary raster shown in place of layer `id` while a tool or editor works on it, and its
    // removal (the render graph draws the covered layer again).
    void PlaceVirtualLayer(unsigned id, const RasterLayer* layer);
    void ClearVirtualLayer(const RasterLayer* layer);
    void DPI_ToImageWindow();
    void GuidesToImageWindow();
    // The bounds of the visible layers but the excluded ones become the bound window's snap
    // targets for layers; one rectangle that is the whole document counts as none.
    void SnapLayersToImageWindow(const std::vector<unsigned>& excluded = {});
    GuideToolWS* GuideEditor() const { return m_guideTool.get(); }

Q_SIGNALS:
    void WorkSpaceBusyChanged();
    void ThumbnailReady(int, int);
    void WorkSpaceChanges(int);

private Q_SLOTS:
    void EmitRemove_NIG_Filter();
    void SG_Validated(const DocumentData* document);
    // A thumbnail job delivered by the renderer (the code is 0; the job carries its kind).
    void SignalFromThumbnailThread(int code, const void* job);
    // The bound image window's viewport changed its scheme, zoom, position or size.
    void ImageWindowEffectSchemeChanged(int what);
    void ImageWindowZoomed(double zoom);
    void ImageWindowMoved(Nemro::DPoint pivot);
    void ImageWindowSized(Nemro::ISize size);

private:
    void checkTransaction() const;
    void pushBusy(int mode);
    void popBusy();
    void takeAnnotations(const shared_ptr<DocumentData>& document);
    int viewChanges(const DocumentData* from, const DocumentData* to) const;
    void dropDocument();
    void releaseClipboardOwner() const;
    // The working channels or the selection pyramid changed: the outline follows now, or after
    // the render graph's next validation.
    void selectionPyramidChanged(int changes, bool valid);
    void restoreUserScheme(GPU::FastViewport* viewport);
    // The navigator draws the image's changes of the next moments at once (WorkSpaceView.cpp).
    void promptNavigator();
    unsigned singleActive() const { return m_activeLayers.layers.size() == 1 ? m_activeLayers.layers.front() : 0; }
    shared_ptr<LayerGroup>& rwTargetGroup(unsigned id);
    void activateAfterRemoval(unsigned next);
    void prepareCopy(shared_ptr<Layer>& copy, bool sameDocument, unsigned& nextId, int* counters,
                     const Detail::PointT<int>& offset, BufferMgr& buffers);
    void DeepDuplicator(LayerGroup* group, const shared_ptr<DocumentData>& source, bool sameDocument,
                        unsigned& nextId, int* nameCounters, const Detail::PointT<int>& offset);

    shared_ptr<DocumentData> m_document;
    const DocumentData* m_unchanged = nullptr;
    const DocumentData* m_announced = nullptr;
    QString m_name;
    Document::ActiveLayers m_activeLayers;
    unsigned m_activeSelection = 0;
    unsigned m_transparencyKept = 0;
    unsigned m_deselectedSelection = 0;
    UndoRedoTree m_history;
    int m_announcedGroup = 0;
    std::vector<int> m_busy;
    // Whether the open transaction pushed a busy mode (one with bits other than the merge request).
    bool m_transactionPushed = false;
    int m_pending = 0;
    int m_deferred = 0;
    // The channel pictures of the last document thumbnail stored, and its tag.
    std::vector<std::pair<int, QImage>> m_documentChannelPictures;
    QString m_documentChannelPicturesTag;
    // Declared before the graph, which holds it and goes first.
    std::unique_ptr<RenderViewport> m_renderViewport;
    std::unique_ptr<RenderGraph> m_graph;
    const CMM::cManagerCMM_Profile* m_profiles = nullptr;
    SmartPtr<WorkSpaceTool> m_tool;
    SmartPtr<WorkSpaceFilter> m_filter;
    RenderGraphFactory m_graphFactory;
    // View binding.
    DataView::ImageWindow* m_imageWindow = nullptr;
    DataView::Navigator* m_navigator = nullptr;
    DataStorage::ChannelSet m_visibleChannels;
    std::array<int, 3> m_drawExtraModes{4, 0, 1};  // alpha direct, mask, selection inverted
    int m_extraDrawMode = 4;
    // The user's scheme of the bound viewport, given back whenever a draw mode replaced it.
    DataView::SpecialScheme m_userTransparent;
    QColor m_userMaskColor;
    // The guide editor the rulers of the bound window hand their drags to (WorkSpaceGuides.cpp).
    std::unique_ptr<GuideToolWS> m_guideTool;
};

// Level 0 of this is the image as the views show it: the composite while colour channels are
// worked on, the one-channel pyramid of the alpha channel, mask or selection being edited
// otherwise. The render graph is validated first. Null without a document or render graph.
const DataStorage::DataPyramid* ShownPyramid(const WorkSpace* ws);

// Appends the guides of one stored value ("10;20.5;") with the given orientation (1 horizontal,
// 2 vertical); parts that are not numbers are skipped.
void _InvokeGuides(Qt::Orientation orientation, const QVariant& value, std::vector<DataView::Guideline>& guides);

}  // namespace Nemro::Document
