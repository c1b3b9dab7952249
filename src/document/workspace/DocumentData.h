// One immutable, shareable state of an open document: its frame (size, channels, sample type,
// profile), the layer tree under one root group, the stored selections, the metadata tree and
// the view annotations (active layers and active selection) recorded with it.
#pragma once

#include <unordered_set>

#include <QImage>
#include <QString>
#include <vector>

#include "document/layers/DocumentFrame.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/layers/Scriptable.h"
#include "document/layers/Selection.h"

namespace Nemro::Document {

// The layers (and effects) selected in one state of a document.
struct ActiveLayers {
    std::vector<unsigned> layers;
    int32_t maskSelected = 0;
    int8_t effectsSelected = 0;
    std::vector<int> effects;

    void Clear();
    bool ExistLayer(unsigned id) const;
    bool ExistEffect(unsigned id, int index) const;
    void SetSingleActiveLayer(unsigned id);
    void SetActiveEffect(unsigned id, int index);
    void SetActiveEffects(unsigned id, const std::vector<int>& indices);
    friend bool operator==(const ActiveLayers& a, const ActiveLayers& b);
    friend bool operator!=(const ActiveLayers& a, const ActiveLayers& b) { return !(a == b); }
};

enum eThumbnailType : int32_t { ThumbnailLayer = 0, ThumbnailMask = 1, ThumbnailSelection = 2 };

class DocumentData : public Scriptable, public DocumentFrame {
    Q_OBJECT
public:
    using ptr_t = shared_ptr<DocumentData>;
    using SelectionList = std::vector<shared_ptr<Selection>>;

    DocumentData();
    // Shares profile, metadata, root and selections; copies the values and annotations.
    DocumentData(const DocumentData& other);
    Scriptable* Clone() const override { return new DocumentData(*this); }

    // Keeps the colour channels and the auxiliary ids 13 to 16 only.
    void SetChannelSet(const DataStorage::ChannelSet& channels);
    void SetChannelType(DataStorage::ChannelType type) { m_sampleType = type; }
    void SetProfile(const DataStorage::ProfilePtr& profile) { m_profile = profile; }
    void SetSize(const Detail::SizeT<int>& size) { m_size = size; }
    void SetMetaData(const shared_ptr<MetaData>& metadata) { m_metadata = metadata; }
    const shared_ptr<MetaData>& GetMetaData() const { return m_metadata; }
    const shared_ptr<LayerGroup>& Root() const { return m_root; }
    // Write access to the tree; the ids kept for MakeLayerId are gathered again afterwards.
    shared_ptr<LayerGroup>& rwRoot()
    {
        m_layerIds.Drop();
        return m_root;
    }

    // Selections.
    const SelectionList& Selections() const { return m_selections; }
    const shared_ptr<Selection>& GetSelection(unsigned id, bool nonEmpty = false) const;
    unsigned AddSelection(shared_ptr<Selection>& selection, unsigned referenceId, eInsertMode mode);
    unsigned MakeSelectionId() const;
    unsigned ActiveSelection() const { return m_activeSelection; }
    void SetActiveSelection(unsigned id);
    shared_ptr<Selection> UnlinkSelection(unsigned id);

    // Metadata.
    const shared_ptr<MetaDataSection>& MetaData_GetSection(const char* path) const;
    shared_ptr<MetaDataSection>& MetaData_rwGetSection(const char* path);
    bool MetaData_DeleteSection(const char* path);
    Detail::PointT<double> MetaData_GetDPI() const;

    // Layer tree.
    const shared_ptr<Layer>& GetLayer(unsigned id) const;
    template <typename T>
    shared_ptr<T> Get(unsigned id) const
    {
        const shared_ptr<Layer>& layer = GetLayer(id);
        return layer ? layer.template dynamicCast<T>() : shared_ptr<T>();
    }
    const shared_ptr<LayerGroup>& GetParentGroup(unsigned id) const;
    void GetParentsToLayer(unsigned id, std::vector<const LayerGroup*>& groups, bool nearestFirst) const;
    unsigned internalAddLayer(shared_ptr<Layer>& layer, unsigned parentId, unsigned referenceId, eInsertMode mode);
    unsigned MakeLayerId() const;
    // Layers visited by the id collections of all documents so far (a count of work).
    static int64_t LayersVisitedForIds();
    bool IsLayerVisible(unsigned id) const;
    LayerLocks TotalLayerLocks(unsigned id) const;
    const LayerGroup* DetailLayerLocks(unsigned id, LayerLocks& inherited, LayerLocks& own) const;
    void NormalizeActiveLayers(ActiveLayers& layers, unsigned keepId) const;

    // View annotations: written on the interface thread after the state entered the history.
    const Document::ActiveLayers& GetActiveLayers() const { return m_activeLayers; }
    void SetActiveLayers(const Document::ActiveLayers& layers) const { m_activeLayers = layers; }
    void SetActiveSelectionAnnotation(unsigned id) const { m_activeSelection = id; }

    void UpdateThumbnail(eThumbnailType type, unsigned id, const QImage& image, const QString& tag) const;

    QString genThumbnailTag(const Layer* layer) const override;
    QString genThumbnailTag(const Selection* selection) const override;

private:
    // The ids of the layer tree, gathered on the first internalAddLayer that needs a free id and
    // kept up to date by the later ones, so that adding n layers (a file's load) costs n steps, not
    // n collections and sorts of the whole tree. Every other write access to the tree drops it; a
    // copy of the document starts without it.
    struct LayerIds {
        LayerIds() = default;
        LayerIds(const LayerIds&) {}
        LayerIds& operator=(const LayerIds&)
        {
            Drop();
            return *this;
        }
        void Drop()
        {
            valid = false;
            ids.clear();
            floor = 1;
        }
        bool valid = false;
        std::unordered_set<unsigned> ids;
        unsigned floor = 1;  // every id from 1 below it is in use
    };
    // The smallest free id from the kept ids, moving the floor up to it.
    unsigned TakeKeptFreeId();

    shared_ptr<MetaData> m_metadata;
    LayerIds m_layerIds;
    shared_ptr<LayerGroup> m_root;
    mutable Document::ActiveLayers m_activeLayers;
    SelectionList m_selections;
    mutable unsigned m_activeSelection = 0;
};

QString genThumbnailTag(const DocumentData* document, const Layer* layer);
QString genThumbnailTag(const DocumentData* document, const Selection* selection);

// One stored state of a document as it comes from a file or goes to one.
struct SnapshotInfo {
    shared_ptr<DocumentData> document;
    QString name;
    const Document::ActiveLayers& ActiveLayers() const;
    void SetActiveLayers(const Document::ActiveLayers& layers) const;
};

struct snapshots_t {
    std::vector<SnapshotInfo> records;
    int32_t activeIndex = -1;
    // The metadata of the document as a whole (of no one snapshot); may be null.
    shared_ptr<MetaData> metadata;
    void clear()
    {
        records.clear();
        activeIndex = -1;
        metadata = shared_ptr<MetaData>();
    }
};

}  // namespace Nemro::Document
