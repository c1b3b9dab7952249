// Dragging the view's guides with the move tool, and storing them in the document.
#include <QLocale>
#include <cmath>

#include "document/layers/MetaData.h"
#include "document/tools/move/MoveTool.h"
#include "document/workspace/WorkSpace.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::Tool {

using DataView::PointT;

// Finds, drags, drops and cancels a guide of the image window's assistant, with m_guideIndex as
// the state shared by these steps. guideHitTest picks the index, guideDrag changes only the
// assistant's guide, and guideRelease writes the positions into the document's metadata in one
// transaction. guideCancel puts the old position back instead. m_savedGuidePosition must hold the
// guide's starting position before the first drag, since release compares with it and cancel
// restores it.
QString MoveTool::GuidesText(const std::vector<double>& positions)
{
    QString text;
    for (double p : positions) text += GuidePositionText(p);
    return text;
}

bool MoveTool::guideHitTest(const PointT<int>& viewPos)
{
    // Cleared before the checks, so a failed test also forgets the guide found by an earlier one.
    m_guideIndex = -1;
    DataView::ImageWindow* w = ImageWindow();
    const DataView::Assistant* a = w ? w->GetAssistant() : nullptr;
    if (!a || !m_viewport || !a->GuidelinesEnabled() || a->GuidelinesLocked()) return false;
    const PointT<double> q = m_viewport->Viewport2Image(PointT<double>(viewPos.x, viewPos.y));
    // Three viewport units turned into image units, so the catch distance is set on the screen. It
    // then shrinks to the best distance so far: from a reach of 3, guides 2.5 and 1 away leave the
    // second one chosen, and a later one also 1 away does not replace it.
    double reach = m_viewport->Viewport2Image(DataView::SizeT<double>(3.0, 3.0)).width;
    const auto& guides = a->GetGuidelines();
    for (size_t i = 0; i < guides.size(); ++i) {
        const double d = guides[i].orientation == Qt::Horizontal ? std::fabs(guides[i].position - q.y)
                                                                  : std::fabs(guides[i].position - q.x);
        if (d < reach) {
            reach = d;
            m_guideIndex = int(i);
        }
    }
    if (m_guideIndex < 0) return false;
    m_guideOrientation = guides[size_t(m_guideIndex)].orientation;
    return true;
}

void MoveTool::guideDrag(const PointT<int>& viewPos)
{
    DataView::Assistant* a = ImageWindow() ? ImageWindow()->GetAssistantRW() : nullptr;
    if (!a || m_guideIndex < 0 || m_guideIndex >= int(a->GetGuidelines().size())) return;
    PointT<double> p(viewPos.x, viewPos.y);
    if (CanSnap()) {
        PointT<double> i = m_viewport->Viewport2Image(p);
        // The result is an offset to add, not a snapped point.
        const PointT<double> s = SnapToGuides(i);
        i.x += s.x;
        i.y += s.y;
        p = m_viewport->Image2Viewport(i);
    }
    const PointT<double> image = m_viewport->Viewport2Image(p);
    DataView::Guideline& g = a->GetGuidelinesRW()[size_t(m_guideIndex)];
    g.position = g.orientation == Qt::Vertical ? image.x : image.y;
    a->RefreshGuidelines();
}

void MoveTool::guideRelease(const PointT<int>& viewPos)
{
    DataView::Assistant* a = ImageWindow() ? ImageWindow()->GetAssistantRW() : nullptr;
    Document::WorkSpace* ws = rwWorkSpace();
    m_guideDrag = false;
    if (a && ws && m_guideIndex >= 0 && m_guideIndex < int(a->GetGuidelines().size())) {
        const double position = a->GetGuidelines()[size_t(m_guideIndex)].position;
        // A guide that moved by about 0.0001 or less opens no transaction, and is not deleted even
        // if the release is outside the viewport.
        if (std::fabs(position - m_savedGuidePosition) > 9.999999747378752e-05) {
            QString name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Refresh Guidelines"));
            if (!m_viewport->rect().contains(QPoint(viewPos.x, viewPos.y))) {
                // Erasing comes before the position lists are built, so the stored text no longer
                // has this guide.
                a->GetGuidelinesRW().erase(a->GetGuidelinesRW().begin() + m_guideIndex);
                a->RefreshGuidelines();
                name = QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Delete Guideline"));
            }
            std::vector<double> vertical, horizontal;
            for (const DataView::Guideline& g : a->GetGuidelines())
                (g.orientation == Qt::Vertical ? vertical : horizontal).push_back(g.position);
            ws->BeginTransaction(name, QString(), BM_Command);
            shared_ptr<MetaDataSection>& section = ws->MetaData_rwGetSection("/NEMRO");
            if (section) {
                section.ExclusiveData();
                const QString v = GuidesText(vertical), h = GuidesText(horizontal);
                // An orientation without guides gets no key at all, rather than an empty one. With
                // vertical guides at 10 and 20 and no horizontal ones, GuidelinesVert is set and
                // GuidelinesHorz is deleted if present.
                if (v.isEmpty()) {
                    if (section->IsExistValue("GuidelinesVert")) section->DeleteValue("GuidelinesVert");
                } else {
                    section->SetValue("GuidelinesVert", v);
                }
                if (h.isEmpty()) {
                    if (section->IsExistValue("GuidelinesHorz")) section->DeleteValue("GuidelinesHorz");
                } else {
                    section->SetValue("GuidelinesHorz", h);
                }
            }
            ws->Commit();
        }
    }
    m_guideIndex = -1;
}

// No transaction is needed, because dragging has not touched the document.
void MoveTool::guideCancel()
{
    DataView::Assistant* a = ImageWindow() ? ImageWindow()->GetAssistantRW() : nullptr;
    if (a && m_guideIndex >= 0 && m_guideIndex < int(a->GetGuidelines().size())) {
        a->GetGuidelinesRW()[size_t(m_guideIndex)].position = m_savedGuidePosition;
        a->RefreshGuidelines();
    }
    m_guideIndex = -1;
    m_guideDrag = false;
}

}  // namespace Nemro::Document::Tool
