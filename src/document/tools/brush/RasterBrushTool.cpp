#include "document/tools/brush/RasterBrushTool.h"

#include <QMetaClassInfo>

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

void RasterBrushTool::updateHistoryTexts()
{
    // The history entry is named by the tool's untranslated name: the history translates it when
    // it shows it, so the entry follows a later change of language.
    const QMetaObject* mo = metaObject();
    const int at = mo->indexOfClassInfo("ToolName");
    m_target->setHistoryTexts(at >= 0 ? QString::fromUtf8(mo->classInfo(at).value()) : Name(), IconName());
}

void RasterBrushTool::clearData() { m_target->clearData(); }

void RasterBrushTool::updateDataInfo()
{
    // The work thread reads the target's description while a stroke is open: a change of the
    // document meanwhile is taken at the next stroke's begin.
    if (m_target->inTransaction()) {
        m_deferredUpdate = true;
        return;
    }
    m_deferredUpdate = false;
    m_target->setDocument(brushDocument());
    m_target->setEditPermitted(m_enabled);
    m_target->updateDataInfo();
    targetOffset = m_target->targetOffset();
    m_targetLocks = m_target->targetLocks();
}

void RasterBrushTool::prepareBegin()
{
    m_target->setDocument(brushDocument());
    if (m_enabled && m_deferredUpdate) updateDataInfo();
    m_target->setEditPermitted(m_enabled && !m_deferredUpdate);
    updateHistoryTexts();
}

bool RasterBrushTool::TransactionBegin(int mode, const void* node)
{
    prepareBegin();
    return m_target->TransactionBegin(mode, static_cast<const NodeInfo*>(node));
}

void RasterBrushTool::OnDisconnectImageWindow()
{
    // The thread ends first (its running pass finishes). A stroke still open then (the button
    // was held while the tool changed) keeps what it painted and showed: it ends with its
    // history step instead of leaving the workspace's transaction open.
    StopJobContext();
    if (m_target->inTransaction()) {
        const NodeInfo last = carriedNode();
        TransactionCommit(&last);
    }
    AbstractBrushTool::OnDisconnectImageWindow();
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
