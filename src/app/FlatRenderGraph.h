#pragma once

// The editor's render graph until the layer compositor takes its place: the composite of a
// document is the plane of its lowest visible raster layer, laid at the layer's offset on a
// transparent canvas of the document's size (for the document the editor opens, one raster
// layer, that is the whole picture). It works on the interface thread and is always valid.

#include "datastorage/pyramid/DataPyramid.h"
#include "document/workspace/RenderGraph.h"

#include <memory>

namespace Nemro::App {

class FlatRenderGraph : public Nemro::Document::RenderGraph {
public:
    FlatRenderGraph();
    ~FlatRenderGraph() override;

    int BuildTree(const Document::shared_ptr<Document::DocumentData>& document, unsigned activeSelection,
                  const Document::ActiveLayers& activeLayers, int mode) override;
    void UpdateLayersPtr(unsigned id, const Document::Layer* layer, bool replaced,
                         const Document::shared_ptr<Document::DocumentData>& document, int thumbnails) override;
    void ResetDocument() override {}
    void GenLayersThumbnail(const Document::shared_ptr<Document::DocumentData>&, unsigned, int) override {}
    void UpdateInitLayerPtr() override {}
    void Clear() override;
    bool IsValid() const override { return true; }
    void Validate(bool) override;
    void SetActiveLayer(unsigned, bool) override {}
    void SetWorkingChannels(const DataStorage::ChannelSet& channels) override;
    DataStorage::ChannelSet WorkingChannels() const override { return m_working; }
    int SetActiveSelection(const Document::Selection*) override { return 0; }
    void UpdateSelectionPtr(unsigned, const Document::Selection*, bool,
                            const Document::shared_ptr<Document::DocumentData>&, int) override {}
    void GenOthersThumbnail(int, const Document::shared_ptr<Document::DocumentData>&, unsigned) override {}
    void InvalidateLayerEffects(unsigned, int, const DataStorage::ChannelSet&) override { m_dirty = true; }

    const DataStorage::DataPyramid* ImagePyramid() const override { return m_pyramid.get(); }

private:
    void compose();

    Document::shared_ptr<Document::DocumentData> m_document;
    std::unique_ptr<DataStorage::DataPyramid> m_pyramid;
    DataStorage::ChannelSet m_working;
    bool m_dirty = true;
};

// The render graph the main window's workspace is built with.
std::unique_ptr<Nemro::Document::RenderGraph> makeEditorRenderGraph();

} // namespace Nemro::App
