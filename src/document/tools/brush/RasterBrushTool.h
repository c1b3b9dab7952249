// The brush base for raster data: a stroke edits the active layer's colour and alpha channels,
// its mask, or the active selection's raster through the tool's target object, which keeps the
// two tool-side copies of the target, opens the stroke's transaction and copies what the stroke
// changed into the document (document/brushes RasterBrushTarget). Families that paint through a
// coverage mask derive from MaskBrushTool instead.
#pragma once

#include <memory>

#include "document/tools/brush/AbstractBrushTool.h"

namespace Nemro::Document::Tool {

class RasterBrushTarget;

class RasterBrushTool : public AbstractBrushTool {
    Q_OBJECT
public:
    RasterBrushTool();
    ~RasterBrushTool() override;

    RasterBrushTarget* target() const { return m_target.get(); }
    bool strokeInTransaction() const override;

protected:
    // A leaf's constructor installs its target (GUI thread, before the tool is connected).
    void setTarget(std::unique_ptr<RasterBrushTarget> target);
    // The history entry's texts: the tool's name and its icon name.
    virtual void updateHistoryTexts();

    void clearData() override;
    void updateDataInfo() override;
    bool TransactionBegin(int mode, const void* node) override;
    void TransactionCommit(const void* node) override;
    void TransactionRollback(const void* node) override;
    void InvalidateLayer(const void* node) override;

private:
    std::unique_ptr<RasterBrushTarget> m_target;
};

}  // namespace Nemro::Document::Tool
