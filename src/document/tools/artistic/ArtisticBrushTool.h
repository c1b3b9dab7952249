// The brush base for artistic layers: a stroke edits the paint of the active artistic layer (its
// colour plane, relief and mark channels) through the tool's artistic target, which opens the
// stroke's transaction, hands the dabs their working buffers and renders what changed. The
// mixing brushes (dab by dab) and the track brushes (marks along the path) derive from it.
#pragma once

#include <memory>

#include "document/tools/brush/AbstractBrushTool.h"

namespace Nemro::Document::Tool {

class ArtisticBrushTarget;
struct ArtisticCanvas;
class WorkSpaceArtisticHolders;

class ArtisticBrushTool : public AbstractBrushTool {
    Q_OBJECT
public:
    ArtisticBrushTool();
    ~ArtisticBrushTool() override;

    ArtisticBrushTarget* target() const { return m_target.get(); }
    bool strokeInTransaction() const override;

protected:
    void clearData() override;
    void updateDataInfo() override;
    bool TransactionBegin(int mode, const void* node) override;
    void TransactionCommit(const void* node) override;
    void TransactionRollback(const void* node) override;
    void InvalidateLayer(const void* node) override;

    // The working paint of the open stroke (work thread, between begin and end).
    ArtisticCanvas canvas();

private:
    void bindDocument();

    std::unique_ptr<ArtisticBrushTarget> m_target;
    std::unique_ptr<WorkSpaceArtisticHolders> m_holders;
};

}  // namespace Nemro::Document::Tool
