// One or two image viewports acting as one view: zoom, pan, fit and coordinate mapping go
// through the master viewport, and with two viewports a change in one is copied into the other,
// scaled by the ratio of their image sizes. The viewports' change signals are forwarded once per
// change.
#pragma once

#include <QObject>
#include <QTimer>

#include "datastorage/foundation/Geometry.h"
#include "gpu/FastViewport.h"

namespace Nemro::DataView {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// The first two values double as indices into m_vp. SplitNone is 2, one past the end of that
// array, so it can never name a viewport and Viewport() answers null for it.
enum eSplitIndex : int { SplitFirst = 0, SplitSecond = 1, SplitNone = 2 };

// Each value is a bit of its own, so several changes fit into one SyncVpSignals: zoom and move
// together are 2 | 4 = 6. A further value would have to be the next free power of two, 16.
enum eSyncVpSignals : int { SyncBaseImage = 1, SyncZoom = 2, SyncMove = 4, SyncSize = 8 };
Q_DECLARE_FLAGS(SyncVpSignals, eSyncVpSignals)

class MultiViewport : public QObject {
    Q_OBJECT

public:
    explicit MultiViewport(QObject* parent = nullptr);
    ~MultiViewport() override;

    void SetViewport(eSplitIndex index, GPU::FastViewport* viewport);
    // The range check is what makes SplitNone a legal argument. Callers have to be ready for null,
    // both for that value and for a slot where no viewport has been set.
    GPU::FastViewport* Viewport(eSplitIndex index) const { return index == 0 || index == 1 ? m_vp[index] : nullptr; }
    GPU::FastViewport* ActiveViewport() const { return Viewport(m_active); }
    eSplitIndex FindIndexByObject(const QObject* object) const;
    // The master follows the active index in mode 1; in the other modes it is SplitFirst,
    // whichever viewport is active. The test uses SplitMode() and not m_mode, so the choice
    // follows the mode in effect.
    eSplitIndex VisibleMasterIndex() const { return SplitMode() == 1 ? m_active : SplitFirst; }
    eSplitIndex MasterIndex() const { return VisibleMasterIndex(); }

    // The split mode in effect: a divided split without both viewports is shown as single mode.
    int SplitMode() const;
    int StoredSplitMode() const { return m_mode; }
    int SplitDirection() const { return m_direction; }
    bool SplitSwapped() const { return m_swapped; }
    // No command of the program switches the split yet; this setter is for the command that will.
    void SetSplit(int mode, int direction, bool swapped);
    eSplitIndex ActiveIndex() const { return m_active; }
    // Just stores the index: there is no signal and no repaint here, so a caller that needs either
    // has to ask for it.
    void SetActiveIndex(eSplitIndex index) { m_active = index; }
    // The two directions keep separate factors, so changing the direction brings back the factor
    // last set for it. Direction 0 uses entry 0, any other value entry 1.
    double DivideFactor() const { return m_factor[m_direction == 0 ? 0 : 1]; }
    void SetDivideFactor(double f) { m_factor[m_direction == 0 ? 0 : 1] = f; }

    eSplitIndex ActiveNotEmptyIndex() const;
    // SplitNone from ActiveNotEmptyIndex() stands for "no viewport has an image", so image
    // presence has a single source.
    bool BaseImageExist() const { return ActiveNotEmptyIndex() != SplitNone; }
    SizeT<int> BaseImageSize() const;
    RectT<int> BaseImageRect() const;
    SizeT<double> VirtImageSize() const;
    SizeT<int> size() const;

    PointT<double> ImagePivot() const;
    PointT<double> ImageScale() const;
    double ImageZoom() const;
    PointT<double> UnitPivot() const { return m_unitPivot; }

    PointT<double> Image2Viewport(const PointT<double>& p, bool local) const;
    RectT<double> Image2Viewport(const RectT<double>& r, bool local) const;
    PointT<double> Viewport2Image(const PointT<double>& p, bool local) const;
    RectT<double> Viewport2Image(const RectT<double>& r, bool local) const;
    RectT<double> ImageViewRect(bool clip) const;

    RectT<double> vmrect(eSplitIndex index) const;
    RectT<double> vmrect(eSplitIndex index, const SizeT<int>& own, const SizeT<int>& combined) const;
    PointT<double> UnitPivot2Local(const SizeT<int>& size, const RectT<double>& r, const PointT<double>& unit,
                                   const PointT<double>& scale) const;

    void setMouseTracking(bool on);
    void emitSetBaseImage() { emit SetBaseImage(); }
    // A counter and not a flag, so that locked sections can nest: after two locks, one unlock
    // still leaves m_lock at 1. Every lock needs exactly one matching unlock, on early returns
    // too.
    void LockSignalPropagation() { ++m_lock; }
    void UnlockSignalPropagation() { --m_lock; }

    bool SyncViewportsOnSignals(SyncVpSignals flags);
    void OnSyncSyncViewportsManual();
    void InternalSyncViewports(eSplitIndex from, eSplitIndex to, bool deferred);
    void DefferedSyncViewports(eSplitIndex from, eSplitIndex to) { InternalSyncViewports(from, to, true); }
    void RefreshFutureUnitPivot(eSplitIndex index, const SizeT<int>& size, const RectT<double>& r);
    void RefreshDefferedImageTransform();

public slots:
    void Reset();
    void FitRect2Viewport(Nemro::IRect r, bool limit = true);
    void Fit2Viewport(bool limit = false);
    void FitWidth2Viewport(bool limit = false);
    void FitHeight2Viewport(bool limit = false);
    void FitFilled2Viewport(bool limit = false);
    void SetImagePivot(Nemro::DPoint pivot, bool limit = true);
    void SetImageZoom(double zoom, bool limit = true);
    void SetImagePivotZoom(Nemro::DPoint pivot, double zoom, bool limit = true);
    void SetImageScale(Nemro::DPoint scale, bool limit = true);
    void SetImagePivotScale(Nemro::DPoint pivot, Nemro::DPoint scale, bool limit = true);
    void EmitDefferedUpdate(bool slow);
    void Repaint(int msec);
    void Repaint() { Repaint(0); }

signals:
    void SetBaseImage();
    void ImageZoomed(double zoom);
    void ViewportMoved(Nemro::DPoint pivot);
    void ViewportSized(Nemro::ISize size);
    void EffectSchemeChanged(int code);

protected slots:
    void OnSetBaseImage();
    void OnImageZoomed(double zoom);
    void OnViewportMoved(Nemro::DPoint pivot);
    void OnViewportSized(Nemro::ISize size);
    void OnEffectSchemeChanged(int code);
    void OnSyncSyncViewportsTimer();

private:
    SizeT<int> widgetSize(int i) const;
    void applyFit(const PointT<double>& centre, double zoom, bool limit);
    eSplitIndex senderIndex() const;

    int m_mode = 0;
    int m_direction = 0;
    bool m_swapped = false;
    eSplitIndex m_active = SplitFirst;
    eSplitIndex m_syncSource = SplitNone;
    int m_lock = 0;
    double m_factor[2] = {0.5, 0.5};
    PointT<double> m_unitPivot;
    QTimer m_timer;
    SyncVpSignals m_pending;
    eSplitIndex m_pendingSource = SplitNone;
    // Both entries start as null, so code that reads them directly has to test the pointer first.
    GPU::FastViewport* m_vp[2] = {nullptr, nullptr};
};

}  // namespace Nemro::DataView

// Makes | between two eSyncVpSignals values yield a SyncVpSignals. Without it the result would be
// a plain int, which does not convert to the flags type by itself.
Q_DECLARE_OPERATORS_FOR_FLAGS(Nemro::DataView::SyncVpSignals)
