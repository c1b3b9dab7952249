#include "document/tools/brush/RasterBrushTool.h"

#include "document/brushes/RasterBrushTarget.h"
#include "document/brushes/WorkSpaceBrushDocument.h"

namespace Nemro::Document::Tool {

RasterBrushTool::RasterBrushTool() : m_target(std::make_unique<RasterBrushTarget>())
{
    m_target->setParameterSets(&m_paramSets);
}

RasterBrushTool::~RasterBrushTool()
{
    // The work thread reads the target: it ends before the target goes.
    StopJobContext();
}

void RasterBrushTool::setTarget(std::unique_ptr<RasterBrushTarget> target)
{
    if (!target) return;
    m_target = std::move(target);
}

bool RasterBrushTool::strokeInTransaction() const { return m_target->inTransaction(); }

void RasterBrushTool::updateHistoryTexts() { m_target->setHistoryTexts(Name(), IconName()); }

void RasterBrushTool::clearData() { m_target->clearData(); }

void RasterBrushTool::updateDataInfo()
{
    m_deferredUpdate = false;
    m_target->setDocument(brushDocument());
    m_target->setEditPermitted(m_enabled);
    m_target->updateDataInfo();
    targetOffset = m_target->targetOffset();
    m_targetLocks = m_target->targetLocks();
}

bool RasterBrushTool::TransactionBegin(int mode, const void* node)
{
    // The document and the permission as they are now: a refusal since the last target update
    // refuses the stroke.
    m_target->setDocument(brushDocument());
    m_target->setEditPermitted(m_enabled && !m_deferredUpdate);
    updateHistoryTexts();
    return m_target->TransactionBegin(mode, static_cast<const NodeInfo*>(node));
}

void RasterBrushTool::TransactionCommit(const void* node)
{
    m_target->TransactionCommit(static_cast<const NodeInfo*>(node));
}

void RasterBrushTool::TransactionRollback(const void* node)
{
    m_target->TransactionRollback(static_cast<const NodeInfo*>(node));
}

void RasterBrushTool::InvalidateLayer(const void* node) { m_target->InvalidateLayer(static_cast<const NodeInfo*>(node)); }

}  // namespace Nemro::Document::Tool
