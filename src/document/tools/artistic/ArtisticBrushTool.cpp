#include "document/tools/artistic/ArtisticBrushTool.h"

#include <QMetaClassInfo>

#include "document/artistic/ArtisticBrushTarget.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document::Tool {

// The artistic layers' data holders of the bound workspace.
class WorkSpaceArtisticHolders : public ArtisticHolderSource {
public:
    Document::WorkSpace* ws = nullptr;

    ArtisticLayer::HolderPtr artisticHolder(unsigned layerId) const override
    {
        return ws ? ws->ArtisticLayerDataHolder(layerId) : ArtisticLayer::HolderPtr();
    }
    ArtisticLayer::sDataHolder* rwArtisticHolder(unsigned layerId) override
    {
        return ws && ws->InTransaction() ? ws->rwArtisticLayerDataHolder(layerId, -1) : nullptr;
    }
};

ArtisticBrushTool::ArtisticBrushTool()
    : m_target(std::make_unique<ArtisticBrushTarget>()), m_holders(std::make_unique<WorkSpaceArtisticHolders>())
{
    m_target->setParameterSets(&m_paramSets);
    requiredLayerKind = 6;
    drawMethod = DrawPairs;
}

ArtisticBrushTool::~ArtisticBrushTool()
{
    // The work thread reads the target: it ends before the target goes.
    StopJobContext();
}

bool ArtisticBrushTool::strokeInTransaction() const { return m_target->inTransaction(); }

ArtisticCanvas ArtisticBrushTool::canvas() { return m_target->canvas(); }

void ArtisticBrushTool::bindDocument()
{
    WorkSpaceBrushDocument* doc = brushDocument();
    m_holders->ws = doc ? rwWorkSpace() : nullptr;
    m_target->setDocument(doc, doc ? m_holders.get() : nullptr);
}

void ArtisticBrushTool::clearData() { m_target->clearData(); }

void ArtisticBrushTool::updateDataInfo()
{
    // The work thread reads the target while a stroke is open: a change of the document
    // meanwhile is taken at the next stroke's begin.
    if (m_target->inTransaction()) {
        m_deferredUpdate = true;
        return;
    }
    m_deferredUpdate = false;
    bindDocument();
    m_target->setEditPermitted(m_enabled);
    m_target->updateDataInfo();
    targetOffset = m_target->targetOffset();
    m_targetLocks = m_target->targetLocks();
}

bool ArtisticBrushTool::TransactionBegin(int mode, const void* node)
{
    bindDocument();
    if (m_enabled && m_deferredUpdate) updateDataInfo();
    m_target->setEditPermitted(m_enabled && !m_deferredUpdate);
    // The history entry is named by the tool's untranslated name; the history translates it.
    const QMetaObject* mo = metaObject();
    const int at = mo->indexOfClassInfo("ToolName");
    m_target->setHistoryTexts(at >= 0 ? QString::fromLatin1(mo->classInfo(at).value()) : Name(), IconName());
    if (!m_target->TransactionBegin(mode, static_cast<const NodeInfo*>(node))) return false;
    makeColor(m_drawColor);
    if (!m_arraysReady) {
        initArrays();
        m_arraysReady = true;
    }
    return true;
}

void ArtisticBrushTool::setColor(Nemro::DataStorage::ColorExchange colour) { m_color = colour; }

void ArtisticBrushTool::copyParamsTo(ArtisticBrushTool* other) const
{
    AbstractBrushTool::copyParamsTo(other);
    other->m_color = m_color;
    other->m_arraysReady = false;
}

void ArtisticBrushTool::takeDrawColor(const ParameterSet& set, int key)
{
    const QVariant c = set.value(key);
    m_drawColor = c.userType() == qMetaTypeId<DataStorage::ColorExchange>() ? c.value<DataStorage::ColorExchange>()
                                                                            : DataStorage::ColorExchange();
}

void ArtisticBrushTool::OnDisconnectImageWindow()
{
    // The thread ends first (its running pass finishes). A stroke still open then (the button
    // was held while the tool changed) keeps what it painted: it ends with its history step
    // instead of leaving the workspace's transaction open.
    StopJobContext();
    if (m_target->inTransaction()) {
        const NodeInfo last = carriedNode();
        TransactionCommit(&last);
    }
    AbstractBrushTool::OnDisconnectImageWindow();
}

void ArtisticBrushTool::TransactionCommit(const void* node)
{
    m_target->TransactionCommit(static_cast<const NodeInfo*>(node));
}

void ArtisticBrushTool::TransactionRollback(const void* node)
{
    m_target->TransactionRollback(static_cast<const NodeInfo*>(node));
}

void ArtisticBrushTool::InvalidateLayer(const void* node)
{
    m_target->InvalidateLayer(static_cast<const NodeInfo*>(node));
}

}  // namespace Nemro::Document::Tool
