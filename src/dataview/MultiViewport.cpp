/*
 * Makes one or two viewports act as a single view with a common pivot, scale and coordinates. The
 * setters change the master viewport, whose zoom, move and size signals come back through the
 * slots to SyncViewportsOnSignals. In split mode that queues a sync on a timer, which brings the
 * other viewport into line and emits the collected signals; otherwise they are passed on at once.
 * m_unitPivot is the image point at the centre of the whole split area, from which each viewport's
 * own pivot is worked out. m_syncSource names the viewport leading a change, so that signals from
 * the other are ignored meanwhile.
 */
#include "dataview/MultiViewport.h"

#include <algorithm>
#include <cmath>

#include "dataview/ImageWindow.h"
#include "gpu/ImageScale.h"

namespace Nemro::DataView {

using GPU::FastViewport;

namespace {
// Rounds to the nearest whole number with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
double viewportRha(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
}  // namespace

MultiViewport::MultiViewport(QObject* parent) : QObject(parent)
{
    // A zero-interval single shot fires on return to the event loop, so a burst of signals leads
    // to one sync.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &MultiViewport::OnSyncSyncViewportsTimer);
}

MultiViewport::~MultiViewport()
{
    m_timer.stop();
    for (auto*& v : m_vp) {
        if (v) {
            // deleteLater keeps the viewport alive until the event loop runs, so its signals are
            // cut off first.
            disconnect(v, nullptr, this, nullptr);
            v->deleteLater();
        }
        v = nullptr;
    }
}

// Takes over the viewport: the one it replaces is disconnected and scheduled for deletion. A null
// pointer empties the slot.
void MultiViewport::SetViewport(eSplitIndex index, FastViewport* viewport)
{
    if (index != 0 && index != 1) return;
    // Without this, setting the same viewport again would schedule it for deletion while it is
    // still in its slot.
    if (m_vp[index] == viewport) return;
    if (m_vp[index]) {
        disconnect(m_vp[index], nullptr, this, nullptr);
        m_vp[index]->deleteLater();
    }
    m_vp[index] = viewport;
    if (!viewport) return;
    connect(viewport, &FastViewport::SetBaseImage, this, &MultiViewport::OnSetBaseImage);
    connect(viewport, &FastViewport::ImageZoomed, this, &MultiViewport::OnImageZoomed);
    connect(viewport, &FastViewport::ViewportSized, this, &MultiViewport::OnViewportSized);
    connect(viewport, &FastViewport::ViewportMoved, this, &MultiViewport::OnViewportMoved);
    if (index == 0) connect(viewport, &FastViewport::EffectSchemeChanged, this, &MultiViewport::OnEffectSchemeChanged);
}

eSplitIndex MultiViewport::FindIndexByObject(const QObject* object) const
{
    // An empty slot is null too and would otherwise match a null object.
    if (!object) return SplitNone;
    if (object == m_vp[0]) return SplitFirst;
    if (object == m_vp[1]) return SplitSecond;
    return SplitNone;
}

int MultiViewport::SplitMode() const
{
    // A split needs both viewports. m_mode keeps the request, so the split takes effect once the
    // second one is set.
    if (m_mode == 2 && (!m_vp[0] || !m_vp[1])) return 0;
    return m_mode;
}

void MultiViewport::SetSplit(int mode, int direction, bool swapped)
{
    m_mode = mode < 0 || mode > 2 ? 0 : mode;
    m_direction = direction;
    m_swapped = swapped;
    // Mode 1 keeps the active index as it is, mode 2 accepts either viewport, and mode 0 goes back
    // to the first.
    if (SplitMode() != 1 && m_active != SplitFirst && !(SplitMode() == 2 && m_active == SplitSecond))
        m_active = SplitFirst;
}

SizeT<int> MultiViewport::widgetSize(int i) const
{
    if ((i != 0 && i != 1) || !m_vp[i]) return SizeT<int>(0, 0);
    return SizeT<int>(m_vp[i]->width(), m_vp[i]->height());
}

eSplitIndex MultiViewport::ActiveNotEmptyIndex() const
{
    auto nonEmpty = [this](int i) {
        if (!m_vp[i]) return false;
        const SizeT<int> s = m_vp[i]->BaseImageSize();
        return s.width > 0 && s.height > 0;
    };
    if ((m_active == 0 || m_active == 1) && nonEmpty(m_active)) return m_active;
    // Mode 1 has no fallback, since only the active viewport counts there.
    if (SplitMode() == 1) return SplitNone;
    for (int i = 0; i < 2; ++i)
        if (i != m_active && nonEmpty(i)) return eSplitIndex(i);
    return SplitNone;
}

SizeT<int> MultiViewport::BaseImageSize() const
{
    FastViewport* m = Viewport(MasterIndex());
    return m ? m->BaseImageSize() : SizeT<int>(0, 0);
}

RectT<int> MultiViewport::BaseImageRect() const
{
    const SizeT<int> s = BaseImageSize();
    return RectT<int>(0, 0, s.width, s.height);
}

SizeT<double> MultiViewport::VirtImageSize() const
{
    FastViewport* m = Viewport(MasterIndex());
    return m ? m->VirtImageSize() : SizeT<double>(0, 0);
}

SizeT<int> MultiViewport::size() const
{
    const int mode = SplitMode();
    if (mode == 1) return widgetSize(m_active);
    if (mode == 0) return widgetSize(0);
    SizeT<int> a = widgetSize(0), b = widgetSize(1);
    if (a.width < 0) a.width = 0;
    if (a.height < 0) a.height = 0;
    // Direction 0 puts the viewports side by side and other values stack them: 400x300 and 200x300
    // give 600x300 or 400x600.
    if (m_direction == 0) return SizeT<int>(a.width + b.width, std::max(a.height, b.height));
    return SizeT<int>(std::max(a.width, b.width), a.height + b.height);
}

RectT<double> MultiViewport::vmrect(eSplitIndex index) const
{
    return vmrect(index, widgetSize(index), size());
}

// Gives the whole split area in one viewport's own coordinates. With widths 400 and 200, direction
// 0, no swap and a divide factor between 0 and 1, the first gets -200 to 400 and the second 0 to
// 600, so the first lies on the right.
RectT<double> MultiViewport::vmrect(eSplitIndex index, const SizeT<int>& own, const SizeT<int>& S) const
{
    double sign = m_swapped ? 1.0 : -1.0;
    if (index == 1) sign = -sign;
    const double g = index == 1 ? DivideFactor() : 1.0 - DivideFactor();
    double ox = 0, oy = 0;
    if (sign * g < 0) {
        if (m_direction == 0) ox = own.width - S.width;
        else oy = own.height - S.height;
    }
    return RectT<double>(ox, oy, ox + S.width, oy + S.height);
}

// Turns the pivot of the whole area into that of one viewport. Both are in pixels of the first
// viewport's image, so the result has to be converted before it is given to the second.
PointT<double> MultiViewport::UnitPivot2Local(const SizeT<int>& size, const RectT<double>& r,
                                              const PointT<double>& unit, const PointT<double>& scale) const
{
    const SizeT<int> base = m_vp[0] ? m_vp[0]->BaseImageSize() : SizeT<int>(0, 0);
    const double W = base.width, H = base.height;
    double lx = 0, hx = W, ly = 0, hy = H;
    if (!FastViewport::UseOuterBounds) {
        // Keeps half of the visible span free at either edge: a 1000 wide image in a 600 wide area
        // at scale 2 shows 300, so the pivot stays within 150 and 850. When the area shows more
        // than the image, both ends meet in the middle and the image is centred.
        const double ax = std::min(W, r.width() / scale.x) / 2, ay = std::min(H, r.height() / scale.y) / 2;
        lx = ax, hx = W - ax, ly = ay, hy = H - ay;
    }
    auto clamp = [](double lo, double hi, double v) { return lo > v ? lo : std::min(v, hi); };
    const PointT<double> p(clamp(lx, hx, unit.x), clamp(ly, hy, unit.y));
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Shifts by the distance between the two centres. For a 400 wide viewport with r from -200 to
    // 400 they lie at 200 and 100, so at scale 2 the local pivot is 50 image pixels to the right
    // of the shared one.
    return PointT<double>(p.x - (cx - size.width / 2.0) / scale.x, p.y - (cy - size.height / 2.0) / scale.y);
}

PointT<double> MultiViewport::ImagePivot() const
{
    if (SplitMode() == 2) return m_unitPivot;
    FastViewport* m = Viewport(MasterIndex());
    return m ? m->ImagePivot() : PointT<double>(0, 0);
}

PointT<double> MultiViewport::ImageScale() const
{
    FastViewport* m = Viewport(MasterIndex());
    // A missing viewport gives 1 and not 0, so the result can still be divided by.
    return m ? m->ImageScale() : PointT<double>(1, 1);
}

double MultiViewport::ImageZoom() const
{
    const PointT<double> s = ImageScale();
    return SplitMode() == 2 && m_direction == 0 ? s.y : s.x;
}

PointT<double> MultiViewport::Image2Viewport(const PointT<double>& p, bool local) const
{
    FastViewport* m = Viewport(MasterIndex());
    if (!m) return PointT<double>(0, 0);
    PointT<double> v = m->Image2Viewport(p);
    // Split coordinates count from the corner of the whole area, so with an offset of -200 a
    // viewport x of 10 becomes 210. Only a local request with the master active keeps the
    // viewport's own.
    if (SplitMode() == 2 && !(local && m_active == MasterIndex())) {
        const RectT<double> o = vmrect(MasterIndex());
        v.x -= o.left, v.y -= o.top;
    }
    return v;
}

RectT<double> MultiViewport::Image2Viewport(const RectT<double>& r, bool local) const
{
    FastViewport* m = Viewport(MasterIndex());
    if (!m) return RectT<double>();
    RectT<double> v = m->Image2Viewport(r);
    if (SplitMode() == 2 && !(local && m_active == MasterIndex())) {
        const RectT<double> o = vmrect(MasterIndex());
        v = RectT<double>(v.left - o.left, v.top - o.top, v.right - o.left, v.bottom - o.top);
    }
    return v;
}

// Undoes Image2Viewport, so both must apply the offset under the same condition.
PointT<double> MultiViewport::Viewport2Image(const PointT<double>& p, bool local) const
{
    FastViewport* m = Viewport(MasterIndex());
    if (!m) return PointT<double>(0, 0);
    PointT<double> v = p;
    if (SplitMode() == 2 && !(local && m_active == MasterIndex())) {
        const RectT<double> o = vmrect(MasterIndex());
        v.x += o.left, v.y += o.top;
    }
    return m->Viewport2Image(v);
}

RectT<double> MultiViewport::Viewport2Image(const RectT<double>& r, bool local) const
{
    FastViewport* m = Viewport(MasterIndex());
    if (!m) return RectT<double>();
    RectT<double> v = r;
    if (SplitMode() == 2 && !(local && m_active == MasterIndex())) {
        const RectT<double> o = vmrect(MasterIndex());
        v = RectT<double>(v.left + o.left, v.top + o.top, v.right + o.left, v.bottom + o.top);
    }
    return m->Viewport2Image(v);
}

RectT<double> MultiViewport::ImageViewRect(bool clip) const
{
    FastViewport* m = Viewport(MasterIndex());
    if (!m) return RectT<double>();
    if (SplitMode() != 2) return m->ImageViewRect(nullptr, clip);
    // Spans the whole split area, so it includes what the other viewport covers.
    RectT<double> r = m->Viewport2Image(vmrect(MasterIndex()));
    if (clip && !r.isEmpty()) {
        const SizeT<int> s = m->BaseImageSize();
        r.left = std::max(r.left, 0.0), r.top = std::max(r.top, 0.0);
        r.right = std::min(r.right, double(s.width)), r.bottom = std::min(r.bottom, double(s.height));
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Setting the view

void MultiViewport::SetImagePivotScale(DPoint pivot, DPoint scale, bool limit)
{
    const eSplitIndex m = MasterIndex();
    FastViewport* vp = Viewport(m);
    // A call made from a signal while another change is under way is dropped, which stops the
    // viewports from driving each other in a loop.
    if (!vp || m_syncSource != SplitNone) return;
    m_syncSource = m;
    if (SplitMode() == 2) {
        const RectT<double> r = vmrect(m);
        vp->SetImagePivotScale(UnitPivot2Local(widgetSize(m), r, pivot, scale), scale, limit);
        // Read back because the viewport may have limited the pivot. The shared pivot then follows
        // by the reverse of UnitPivot2Local: a local 550 at scale 2, with the centres at 100 and
        // 200, gives 500.
        const PointT<double> p = vp->ImagePivot();
        const SizeT<int> w = widgetSize(m);
        m_unitPivot = PointT<double>(p.x + ((r.left + r.right) / 2 - w.width / 2.0) / scale.x,
                                     p.y + ((r.top + r.bottom) / 2 - w.height / 2.0) / scale.y);
    } else {
        vp->SetImagePivotScale(pivot, scale, limit);
        m_unitPivot = vp->ImagePivot();
    }
    m_syncSource = SplitNone;
}

void MultiViewport::SetImagePivot(DPoint pivot, bool limit)
{
    const eSplitIndex m = MasterIndex();
    FastViewport* vp = Viewport(m);
    if (!vp || m_syncSource != SplitNone) return;
    m_syncSource = m;
    if (SplitMode() == 2) {
        const RectT<double> r = vmrect(m);
        vp->SetImagePivot(UnitPivot2Local(widgetSize(m), r, pivot, vp->ImageScale()), limit);
        const PointT<double> p = vp->ImagePivot(), s = vp->ImageScale();
        const SizeT<int> w = widgetSize(m);
        m_unitPivot = PointT<double>(p.x + ((r.left + r.right) / 2 - w.width / 2.0) / s.x,
                                     p.y + ((r.top + r.bottom) / 2 - w.height / 2.0) / s.y);
    } else {
        vp->SetImagePivot(pivot, limit);
        m_unitPivot = vp->ImagePivot();
    }
    m_syncSource = SplitNone;
}

void MultiViewport::SetImageZoom(double zoom, bool limit)
{
    SetImagePivotScale(ImagePivot(), DPoint(zoom, zoom), limit);
}

void MultiViewport::SetImageScale(DPoint scale, bool limit) { SetImagePivotScale(ImagePivot(), scale, limit); }

void MultiViewport::SetImagePivotZoom(DPoint pivot, double zoom, bool limit)
{
    SetImagePivotScale(pivot, DPoint(zoom, zoom), limit);
}

void MultiViewport::Reset()
{
    PointT<double> pivot(0, 0);
    if (ActiveNotEmptyIndex() != SplitNone && m_vp[MasterIndex()]) {
        const SizeT<int> s = m_vp[MasterIndex()]->BaseImageSize();
        pivot = PointT<double>(s.width / 2.0, s.height / 2.0);
    }
    SetImagePivotScale(pivot, DPoint(1, 1), false);
}

// With limit, the zoom is held within the range and rounded to three decimals, so 0.6666 becomes
// 0.667. Without it, digits after the sixth decimal are cut off: two thirds becomes 0.666666, so
// the zoom never exceeds the computed fit.
void MultiViewport::applyFit(const PointT<double>& centre, double z, bool limit)
{
    if (limit) {
        if (z < ImageScale::MaxZoomOut()) z = ImageScale::MaxZoomOut();
        else if (z > ImageScale::MaxZoomIn()) z = ImageScale::MaxZoomIn();
        else z = viewportRha(z * 1000.0) / 1000.0;
    } else {
        z = std::trunc(z * 1000000.0) / 1000000.0;
    }
    SetImagePivotScale(centre, DPoint(z, z), false);
}

void MultiViewport::FitRect2Viewport(IRect r, bool limit)
{
    const SizeT<int> S = size();
    if (S.width == 0 && S.height == 0) return;
    const double rw = double(r.right) - r.left, rh = double(r.bottom) - r.top;
    const bool hasW = std::fabs(rw) > 1e-6, hasH = std::fabs(rh) > 1e-6;
    if (!hasW && !hasH) return;
    double z = 0;
    // The smaller ratio lets both sides fit: 1200x400 in a 600x300 area gives 0.5 and 0.75, so 0.5
    // is used. A rectangle without width or height is fitted by its other side.
    if (hasW && hasH) z = std::min(S.width / rw, S.height / rh);
    else z = hasW ? S.width / rw : S.height / rh;
    applyFit(PointT<double>((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0), z, limit);
}

void MultiViewport::Fit2Viewport(bool limit)
{
    FastViewport* m = Viewport(MasterIndex());
    const SizeT<int> s = m ? m->BaseImageSize() : SizeT<int>(0, 0);
    // With no image the rectangle is empty and the call changes nothing.
    FitRect2Viewport(IRect(0, 0, s.width, s.height), limit);
}

void MultiViewport::FitWidth2Viewport(bool limit)
{
    const SizeT<int> S = size(), b = BaseImageSize();
    if (std::abs(S.width) < 1e-6 || std::abs(b.width) < 1e-6) return;
    // Only the width decides the zoom, so a tall image can run past the top and bottom.
    applyFit(PointT<double>(b.width / 2.0, b.height / 2.0), double(S.width) / b.width, limit);
}

void MultiViewport::FitHeight2Viewport(bool limit)
{
    const SizeT<int> S = size(), b = BaseImageSize();
    if (std::abs(S.height) < 1e-6 || std::abs(b.height) < 1e-6) return;
    applyFit(PointT<double>(b.width / 2.0, b.height / 2.0), double(S.height) / b.height, limit);
}

void MultiViewport::FitFilled2Viewport(bool)
{
    const SizeT<int> S = size(), b = BaseImageSize();
    // An image larger than the area on both sides is zoomed to cover it, using the larger ratio.
    // For 1200x1000 in 600x300 these are 0.5 and 0.3, so the width is fitted and 500 rows cover
    // the 300. Other images are shown at scale 1.
    if (b.width > S.width && b.height > S.height) {
        if (double(S.height) * b.width > double(b.height) * S.width) FitHeight2Viewport(false);
        else FitWidth2Viewport(false);
    } else {
        Reset();
    }
}

void MultiViewport::EmitDefferedUpdate(bool slow)
{
    if (!m_vp[0]) return;
    // Works only while the first viewport's parent is the image window; with another parent
    // nothing happens.
    if (auto* w = qobject_cast<ImageWindow*>(m_vp[0]->parentWidget())) w->EmitDefferedUpdate(slow);
}

void MultiViewport::Repaint(int msec)
{
    for (auto* v : m_vp)
        if (v) v->Repaint(msec);
}

void MultiViewport::setMouseTracking(bool on)
{
    for (auto* v : m_vp)
        if (v) v->setAttribute(Qt::WA_MouseTracking, on);
}

// ---------------------------------------------------------------------------------------------
// Forwarding and synchronising

eSplitIndex MultiViewport::senderIndex() const { return FindIndexByObject(sender()); }

// Returns true when the caller should emit its signal now, and false when the signal is ignored or
// left to the timer. Must run inside a slot, as the source is found through sender().
bool MultiViewport::SyncViewportsOnSignals(SyncVpSignals flags)
{
    const eSplitIndex idx = senderIndex();
    eSplitIndex source = m_syncSource;
    if (m_syncSource == SplitNone) source = idx;
    else if (idx != m_syncSource) return false;
    if (SplitMode() != 2) return true;
    // A new image is synced here and replaces whatever was queued. A timer still running then
    // finds no source and returns.
    if (flags == SyncVpSignals(SyncBaseImage)) {
        m_pending = SyncVpSignals();
        m_pendingSource = SplitNone;
        const eSplitIndex saved = m_syncSource;
        m_syncSource = source;
        InternalSyncViewports(source, SplitNone, false);
        m_syncSource = saved;
        return true;
    }
    // Once the first viewport is queued as the source, a later signal from the second does not
    // replace it.
    if (m_pendingSource != SplitFirst) m_pendingSource = source;
    // A new kind of signal restarts the timer while a repeated one leaves it running, so a steady
    // stream cannot keep putting the sync off.
    if (!(m_pending & flags)) m_timer.stop();
    m_pending |= flags;
    if (!m_timer.isActive()) m_timer.start();
    return false;
}

void MultiViewport::OnSyncSyncViewportsTimer()
{
    if (m_pendingSource == SplitNone) return;
    const SyncVpSignals flags = m_pending;
    const eSplitIndex source = m_pendingSource;
    // Cleared before the work, so that signals raised by the receivers below queue a fresh round
    // instead of being wiped.
    m_pending = SyncVpSignals();
    m_pendingSource = SplitNone;
    const eSplitIndex saved = m_syncSource;
    m_syncSource = source;
    InternalSyncViewports(source, SplitNone, false);
    m_syncSource = saved;
    FastViewport* v = Viewport(source);
    if (!v) return;
    // Each queued kind is emitted once with the source viewport's current values, however many
    // signals came in.
    if (flags & SyncZoom) emit ImageZoomed(v->ImageZoom());
    if (flags & SyncMove) emit ViewportMoved(v->ImagePivot());
    if (flags & SyncSize) emit ViewportSized(SizeT<int>(v->width(), v->height()));
}

// Runs a queued sync at once, for callers that need the viewports in line before the event loop is
// reached.
void MultiViewport::OnSyncSyncViewportsManual()
{
    if (m_pendingSource == SplitNone) return;
    m_timer.stop();
    OnSyncSyncViewportsTimer();
}

void MultiViewport::OnImageZoomed(double zoom)
{
    // While m_lock is above zero, signals are dropped and not kept for later.
    if (m_lock > 0) return;
    if (SyncViewportsOnSignals(SyncZoom)) emit ImageZoomed(zoom);
}

void MultiViewport::OnViewportMoved(DPoint pivot)
{
    if (m_lock > 0) return;
    // In split mode m_unitPivot is left alone, since this pivot belongs to one viewport and not to
    // the whole area.
    if (SplitMode() != 2 && senderIndex() == MasterIndex() && m_syncSource == SplitNone) m_unitPivot = pivot;
    if (SyncViewportsOnSignals(SyncMove)) emit ViewportMoved(pivot);
}

void MultiViewport::OnViewportSized(ISize size)
{
    if (m_lock > 0) return;
    if (SyncViewportsOnSignals(SyncSize)) emit ViewportSized(size);
}

void MultiViewport::OnSetBaseImage()
{
    if (m_lock > 0) return;
    if (SplitMode() == 2) {
        if (senderIndex() == SplitFirst) {
            // Applied again with the limit, as the new image may have other bounds than the one
            // the pivot was set for.
            SetImagePivotScale(ImagePivot(), ImageScale(), true);
        } else {
            m_pending = SyncVpSignals();
            m_pendingSource = SplitNone;
            const eSplitIndex saved = m_syncSource;
            m_syncSource = SplitFirst;
            // Matches the second viewport to the first before the sync below, which starts from
            // the sender and would otherwise carry the new image's own scale back to the first.
            InternalSyncViewports(SplitFirst, SplitNone, false);
            m_syncSource = saved;
        }
    }
    if (SyncViewportsOnSignals(SyncBaseImage)) emit SetBaseImage();
}

void MultiViewport::OnEffectSchemeChanged(int code)
{
    if (code == 0 && m_vp[1] && m_vp[0]) m_vp[1]->SetBgrColor(m_vp[0]->BgrColor());
    emit EffectSchemeChanged(code);
}

// Sets the other viewport, or only the one named by to, so that images of different pixel sizes
// cover the same screen area. Images without a size are skipped, which also avoids dividing by
// zero.
void MultiViewport::InternalSyncViewports(eSplitIndex from, eSplitIndex to, bool deferred)
{
    if (from == to || (from != 0 && from != 1) || !m_vp[from]) return;
    FastViewport* src = m_vp[from];
    const SizeT<int> ss = src->BaseImageSize();
    if (ss.width <= 0 || ss.height <= 0) return;
    // Deferred values are what the viewport will take at its next refresh.
    const PointT<double> sp = deferred ? src->DefferedImagePivot() : src->ImagePivot();
    const PointT<double> sc = deferred ? src->DefferedImageScale() : src->ImageScale();
    const int mode = SplitMode();
    for (int t = 0; t < 2; ++t) {
        if (to != SplitNone && t != to) continue;
        if (t == from || !m_vp[t]) continue;
        FastViewport* dst = m_vp[t];
        const SizeT<int> ts = dst->BaseImageSize();
        if (ts.width <= 0 || ts.height <= 0) continue;
        // A 2000 wide source and a 1000 wide target give k.x 2: outside split mode, scale 0.5
        // becomes 1 and a pivot at 800 becomes 400.
        const PointT<double> k(double(ss.width) / ts.width, double(ss.height) / ts.height);
        PointT<double> scale, pivot;
        if (mode != 2) {
            scale = PointT<double>(sc.x * k.x, sc.y * k.y);
            pivot = PointT<double>(sp.x / k.x, sp.y / k.y);
        } else if (t == 0) {
            scale = PointT<double>(sc.x * k.x, sc.y * k.y);
            pivot = UnitPivot2Local(widgetSize(0), vmrect(SplitFirst), m_unitPivot, scale);
        } else {
            const PointT<double> s0 = deferred ? m_vp[0]->DefferedImageScale() : m_vp[0]->ImageScale();
            // Worked out in the first image's pixels and scale, then divided by k0 to reach the
            // second image's own pixels.
            const PointT<double> L = UnitPivot2Local(widgetSize(1), vmrect(SplitSecond), m_unitPivot, s0);
            const SizeT<int> b0 = m_vp[0]->BaseImageSize();
            const PointT<double> k0(double(b0.width) / ts.width, double(b0.height) / ts.height);
            pivot = PointT<double>(L.x / k0.x, L.y / k0.y);
            scale = PointT<double>(s0.x * k0.x, s0.y * k0.y);
        }
        if (deferred) dst->SetDefferedImagePivotScale(pivot, scale);
        else dst->SetImagePivotScale(pivot, scale, false);
    }
}

// Works out the pivot for a geometry given by the caller, not the widget's present one, and stores
// it as a deferred value. The second viewport follows the first's deferred scale, so a new scale
// for the first has to be stored beforehand.
void MultiViewport::RefreshFutureUnitPivot(eSplitIndex i, const SizeT<int>& size, const RectT<double>& r)
{
    if ((i != 0 && i != 1) || !m_vp[i]) return;
    const SizeT<int> b = m_vp[i]->BaseImageSize();
    if (i == 1 && m_vp[0] && b.width > 0 && b.height > 0) {
        const PointT<double> s0 = m_vp[0]->DefferedImageScale();
        const PointT<double> L = UnitPivot2Local(size, r, m_unitPivot, s0);
        const SizeT<int> b0 = m_vp[0]->BaseImageSize();
        const PointT<double> k0(double(b0.width) / b.width, double(b0.height) / b.height);
        m_vp[1]->SetDefferedImagePivotScale(PointT<double>(L.x / k0.x, L.y / k0.y),
                                            PointT<double>(s0.x * k0.x, s0.y * k0.y));
    } else {
        m_vp[i]->SetDefferedImagePivot(UnitPivot2Local(size, r, m_unitPivot, m_vp[i]->DefferedImageScale()));
    }
}

void MultiViewport::RefreshDefferedImageTransform()
{
    for (auto* v : m_vp)
        if (v && v->HasDefferedTransform()) v->RefreshImageTransform();
}

}  // namespace Nemro::DataView
