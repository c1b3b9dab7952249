// A transform frame over a shown (offscreen) image window: a minimal engine whose history swaps
// the geometric state, so the frame's drags, commands and inner undo can be driven alone.
#pragma once

#include <QApplication>
#include <QTransform>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "document/xform/Transform.h"
#include "support/ToolWindow.h"

namespace XFormTest {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::XFormUtils;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// The layer transform's matrix built independently: subtract the pivot, scale, shear, rotate,
// add the position.
inline QTransform oracle(const sDocXForm& t)
{
    // Qt multiplies row vectors, so the leftmost factor acts first: the pivot becomes the origin
    // before scaling and ends exactly on the translation. With pivot (50, 25) and translation (60,
    // 45), the unscaled contents point (0, 0) goes to (-50, -25) and then to (10, 20).
    return QTransform::fromTranslate(-t.pivot.x, -t.pivot.y) * QTransform::fromScale(t.scale.x, t.scale.y) *
           QTransform(1, t.shear.y, t.shear.x, 1, 0, 0) * QTransform().rotate(double(t.angle)) *
           QTransform::fromTranslate(t.translation.x, t.translation.y);
}

// Compares the stored forward matrix, so a field changed without UpdateMatrices shows up as a
// mismatch too. The tolerance is relative for coefficients larger than 1 and absolute for smaller
// ones.
inline ::testing::AssertionResult matchesOracle(const sDocXForm& t)
{
    const QTransform q = oracle(t);
    const auto& f = t.forward;
    const double got[6] = {f.m11, f.m12, f.m21, f.m22, f.m31, f.m32};
    const double want[6] = {q.m11(), q.m12(), q.m21(), q.m22(), q.dx(), q.dy()};
    for (int i = 0; i < 6; ++i)
        if (std::fabs(got[i] - want[i]) > 1e-9 * std::max(1.0, std::fabs(want[i])))
            return ::testing::AssertionFailure() << "coefficient " << i << ": " << got[i] << " vs " << want[i];
    return ::testing::AssertionSuccess();
}

// The smallest engine: history swaps pivot, angle, scale, shear and position.
class GeoEngine : public Transform {
public:
    GeoEngine(WorkSpace* ws, shared_ptr<DocumentData>& doc, const sXFromLParam& p, bool marks = false)
        : Transform(ws, doc, p, marks)
    {
    }
    ~GeoEngine() override
    {
        for (auto* i : steps) delete i;
    }
    RectT<double> frame{0, 0, 100, 50};
    PointT<int> placement{10, 20};
    int applies = 0, finalApplies = 0;
    std::vector<XFormUndoItem*> steps;
    // Steps below pos are applied and can be undone; those from pos on can be redone. The vector
    // owns the items of both parts.
    size_t pos = 0;

    bool InitWithoutViewport() override
    {
        UpdateContentRect();
        return true;
    }
    bool InitContentViewport(DataView::ImageWindow* w) override
    {
        // The base call comes first because UpdateContentRect reads viewport. With a null window
        // the geometry is left as it was.
        Transform::InitContentViewport(w);
        if (w) UpdateContentRect();
        return true;
    }
    void UpdateContentRect() override
    {
        // Discards the current geometry and starts afresh from frame and placement. All three
        // states are made equal, so a new frame carries no difference between live, start and
        // applied geometry.
        xform.Set(viewport, placement, SizeT<int>(int(frame.right - frame.left), int(frame.bottom - frame.top)));
        startXForm = appliedXForm = xform;
        Transform::UpdateContentRect(frame);
    }
    SizeT<int> MaxDataSize() const override { return {1000, 1000}; }
    void ApplyTransform(bool final) override
    {
        // No pixels are rendered: a call is only counted and marked in pending, which
        // BeginUpdateTransform clears again.
        ++applies;
        if (final) ++finalApplies;
        pending.changes |= 1;
    }
    void ApplyHistory(XFormUndoItem& item, int swap) override
    {
        // A pivot step holds only the offset from the frame's centre. The pivot and its handle are
        // both derived from it: offset (10, -4) on a 100 x 50 frame gives (60, 21).
        if (item.changes & 0x4) {
            if (swap) std::swap(pivotOffset, item.pivot);
            else pivotOffset = item.pivot;
            xform.ChangePivot(PointT<double>((contentRect.left + contentRect.right) / 2 + pivotOffset.x,
                                             (contentRect.top + contentRect.bottom) / 2 + pivotOffset.y));
            handlePoints[8] = xform.pivot;
            return;
        }
        // Swapping leaves the replaced state in the item, so the same call serves undo and redo.
        // Without swap the item keeps its values.
        if (swap) {
            std::swap(xform.pivot, item.pivot);
            std::swap(xform.angle, item.angle);
            std::swap(xform.scale, item.scale);
            std::swap(xform.shear, item.shear);
            std::swap(xform.translation, item.position);
        } else {
            xform.pivot = item.pivot;
            xform.angle = item.angle;
            xform.scale = item.scale;
            xform.shear = item.shear;
            xform.translation = item.position;
        }
        // The matrices are derived from the fields just exchanged, so they must be rebuilt last.
        xform.UpdateMatrices();
    }
    void appendUndoItem(XFormUndoItem* item) override
    {
        // A new step after some undos deletes the redo part first. With six steps and three
        // undone, pos is 3: three items go, the new one becomes the fourth and pos is 4.
        while (steps.size() > pos) {
            delete steps.back();
            steps.pop_back();
        }
        steps.push_back(item);
        ++pos;
    }
    bool isUndoAvailable() const override { return pos > 0; }
    bool isRedoAvailable() const override { return pos < steps.size(); }
    void undo() override
    {
        // pos moves down before the item is used, so it then indexes the step being undone; redo
        // uses the item first and moves up afterwards.
        if (pos) steps[--pos]->undo();
    }
    void redo() override
    {
        if (pos < steps.size()) steps[pos++]->redo();
    }
    void BeginUpdateTransform(bool interactive) override
    {
        // The snapshot must precede ChangeCurrentPivot, which can move the pivot and so would put
        // the altered values into the step.
        pending.changes = 0;
        pending.pivot = xform.pivot;
        pending.angle = xform.angle;
        pending.scale = xform.scale;
        pending.shear = xform.shear;
        pending.position = xform.translation;
        appliedXForm = xform;
        startXForm = appliedXForm;
        ChangeCurrentPivot();
        if (imageWindow && interactive) UpdateDecorations();
    }
    void RollbackUpdateTransform() override { xform = startXForm; }
    // Returning false lets the view handle its events itself; the tests drive the engine by direct
    // calls.
    bool eventFilter(QObject*, QEvent*) override { return false; }

    // Starts a drag of `m` pressed at screen point `press`.
    void press(int32_t m, PointT<int> at)
    {
        // The mode must be set before BeginUpdateTransform, since ChangeCurrentPivot chooses the
        // pivot from it, for example the handle opposite a scaled one.
        mode = eXFormMode(m);
        pressPos = at;
        dragState = 1;
        BeginUpdateTransform(false);
    }
    // Screen point of a contents point under the live state.
    PointT<int> screenOf(PointT<double> c) const
    {
        // Rounding to whole pixels can put the press up to half a pixel per axis from the exact
        // point.
        const PointT<double> s = xform.ContentsToScreen(c);
        return {int(std::lround(s.x)), int(std::lround(s.y))};
    }
    PointT<double> imageOf(PointT<int> s) const { return viewport->Viewport2Image(PointT<double>(s.x, s.y)); }
};

// A 300 x 200 document in a 400 x 300 window with snapping off; the engine connected.
struct FrameRig {
    // Members are destroyed in reverse order, so the engine goes before the document reference it
    // was given, and the window goes last.
    DataView::ImageWindow window;
    Nemro::Document::Detail::cSceneGraph* graph = new Document::Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<Nemro::Document::Detail::cSceneGraph>(graph)};
    shared_ptr<DocumentData> working;
    std::unique_ptr<GeoEngine> engine;

    explicit FrameRig(sXFromLParam p = sXFromLParam(), bool marks = false, QSize size = QSize(400, 300))
    {
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(300, 200),
                             SmartPtr<CMM::cProfile>());
        unsigned id = 0;
        ws.SetDocuments(Nemro::TestSupport::rasterDocument(plane, SizeT<int>(300, 200), DS::TypeUInt8, id), QStringLiteral("d"), true);
        ws.SetSingleActiveLayer(id);
        window.resize(size);
        window.show();
        ws.SetImageWindow(&window);
        // Lets the shown window process its pending events before the engine is connected to its
        // view.
        QApplication::processEvents();
        // Snapping would pull drags away from the mouse position the tests calculate with.
        if (auto* a = window.GetAssistantRW()) a->SetSnapMode(DataView::SnapModes());
        working = ws.Document();
        engine.reset(new GeoEngine(&ws, working, p, marks));
        engine->InitContentViewport(&window);
    }
    ~FrameRig()
    {
        // The engine lets go of the window while both still exist; the workspace does the same
        // after the queued events have run.
        engine->InitContentViewport(nullptr);
        engine.reset();
        for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
        ws.SetImageWindow(nullptr);
    }
};

}  // namespace XFormTest
