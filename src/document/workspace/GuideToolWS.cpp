/*
 * Keeps a guideline dragged out of a ruler in the document's metadata, within the workspace
 * transaction around the drag. BeginTransaction settles whether this tool owns that transaction,
 * and Commit and Rollback act accordingly.
 */
#include "document/workspace/GuideToolWS.h"

#include "document/layers/MetaData.h"
#include "document/workspace/WorkSpace.h"

namespace Nemro::Document {

DataView::SnapModes GuideToolWS::GetSnapMode() const
{
    return GuideTool::GetSnapMode() | DataView::SnapModes(16 | 32);
}

void GuideToolWS::BeginTransaction()
{
    if (m_workSpace->InTransaction()) {
        m_joined = true;
        return;
    }
    m_joined = false;
    m_workSpace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "New Guidelines")), QString(), BM_Command);
}

void GuideToolWS::Commit()
{
    // A joined transaction stays open here; whoever opened it ends it.
    if (m_joined)
        m_joined = false;
    else if (m_workSpace->InTransaction())
        m_workSpace->Commit();
}

void GuideToolWS::Rollback()
{
    if (m_joined)
        m_joined = false;
    else if (m_workSpace->InTransaction())
        m_workSpace->Rollback();
}

void GuideToolWS::SaveGuideline(const DataView::Guideline& g)
{
    GuideTool::SaveGuideline(g);
    shared_ptr<MetaDataSection>& section = m_workSpace->MetaData_rwGetSection("/NEMRO");
    if (!section)
        return;
    section.ExclusiveData();
    // One string per orientation holds the positions, so the new one is appended to the earlier
    // ones.
    const char* key = g.orientation == Qt::Vertical ? "GuidelinesVert" : "GuidelinesHorz";
    section->SetValue(key, section->GetValue(key).toString() + GuidePositionText(g.position));
}

}  // namespace Nemro::Document
