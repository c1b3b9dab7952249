// The work thread of a mask stroke: stroke nodes handed over on the GUI thread are rendered on a
// low-priority job thread, whose requests (begin, commit, rollback, show) run on the GUI thread
// through the job's blocking queued signal while the job thread waits.
//
// Each request passes through a JobRequestRelay, so the stroke's data touched on both sides is
// ordered for race detectors (the job thread still waits until the GUI thread has served it).
#pragma once

#include <QObject>

#include "document/brushes/MaskBrushStroke.h"
#include "document/workspace/WorkJob.h"

namespace Nemro::Document::Tool {

class BrushStrokeJob : public QObject, public WorkJobContext, public StrokeJob {
    Q_OBJECT
public:
    explicit BrushStrokeJob(MaskBrushStroke& stroke);
    ~BrushStrokeJob() override;

    // Creates and starts the job thread (the tool was connected to the image window).
    void start();
    // Stops the thread (waiting with event processing) and drops queued nodes.
    void stop();
    // GUI thread: a press records the stroke's parameter set first; then the node is queued.
    void addPoint(const NodeInfo& node);
    // GUI thread: stops the running pass at its next node or spot (it rolls the stroke back)
    // and drops every queued node.
    void cancel();

    bool IsEnabledJobContext() const override { return WorkJobContext::IsEnabledJobContext(); }
    void SendSignalToGUI(int code, const void* data) override;

public Q_SLOTS:
    // The job's own signal (requests sent through WorkJobContext::SendSignalToGUI).
    void SignalFromWorkThread(int code, const void* data);

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    MaskBrushStroke& m_stroke;
    // The stroke's requests (see SendSignalToGUI).
    JobRequestRelay m_relay;
};

}  // namespace Nemro::Document::Tool
