// The workspace's guide editor: the image window's guide tool (dragged out of a ruler) whose new
// guideline becomes part of the document, one undoable step "New Guidelines" (or a part of the
// step already open), stored in the document's "/NEMRO" section.
#pragma once

#include "dataview/GuideTool.h"

namespace Nemro::Document {

class WorkSpace;

class GuideToolWS : public DataView::GuideTool {
public:
    explicit GuideToolWS(WorkSpace* workSpace) : m_workSpace(workSpace) {}

    DataView::SnapModes GetSnapMode() const override;
    void SaveGuideline(const DataView::Guideline& g) override;
    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    WorkSpace* m_workSpace;
    // A transaction was open when the drag began: it decides, this editor only joins it.
    bool m_joined = false;
};

}  // namespace Nemro::Document
