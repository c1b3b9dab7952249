/*
 * Turns mouse positions into a transform mode and cursor, keeps the overlay in step with the
 * current transform, and runs the timers that preview a transform and scroll the view during a
 * drag. The frame's handles are kept in contents coordinates; drawing, hit testing and snapping
 * map them through a transform when needed. UpdateDecorations stores the contents-to-viewport
 * transform in frameDeco, and the hit test and the pivot mark read it back, so it has to run after
 * a transform change and before either of them. The hit test leaves its result in mode, which the
 * cursor and the choice of pivot then read.
 */
#include "document/xform/Transform.h"

#include <QTimerEvent>
#include <QTransform>
#include <cfloat>
#include <cmath>

#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::XFormUtils {

using Detail::PointT;
using Detail::RectT;

namespace {

// Offsets and scroll steps up to this size count as zero.
constexpr double kTol = 1e-6;
constexpr double kDeg = 57.295780181884766;

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
double rha(double v) { return std::round(v); }

double distance(const PointT<double>& a, const PointT<double>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Coinciding points give a zero vector instead of a division by zero; the hit test relies on that
// to recognise a collapsed frame.
PointT<double> unit(const PointT<double>& a, const PointT<double>& b)
{
    const double d = distance(a, b);
    if (d == 0) return {0, 0};
    return {(b.x - a.x) / d, (b.y - a.y) / d};
}

// Projects p onto the line through a and b; t is the position along it, 0 at a and 1 at b. Beyond
// either end the distance to that end counts. With a (0,0), b (10,0) and p (13,4), t is 1.3 and
// the result is 5, the distance to b, not 4.
double segmentDistance(const PointT<double>& p, const PointT<double>& a, const PointT<double>& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return distance(p, a);
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (t < 0) return distance(p, a);
    if (t > 1) return distance(p, b);
    return distance(p, PointT<double>(a.x + t * dx, a.y + t * dy));
}

}  // namespace

// The document pointer is kept as a reference to the caller's shared_ptr, so that variable must
// outlive this object. The negative ids given to the frame's figures (-1 border, -2 and -3 corner
// marks) are how later updates address them.
Transform::Transform(WorkSpace* ws, shared_ptr<DocumentData>& doc, const sXFromLParam& request, bool marks)
    : workSpace(ws), document(doc), params(request), cornerMarks(marks)
{
    // LocalCommit copies this record, so an item made from it carries the owner set here.
    pending.owner = this;
    frameDeco.BeginConstruct(9, 1.0f, false, 4);
    frameDeco.DrawArea(0, 0, -1, -1, false, true, -1);
    if (cornerMarks) {
        frameDeco.DrawPolyline(nullptr, 0, true, -2);
        frameDeco.DrawPolyline(nullptr, 0, true, -3);
    }
    frameDeco.EndConstruct();
    // Handles are built around the origin and later only translated, so they keep their size on
    // screen at any zoom, rotation or scale of the contents.
    for (int i = 0; i < 8; ++i) {
        GPU::Decoration& h = handleDeco[i];
        h.BeginConstruct(2, 1.0f, false, 4);
        h.SetLineColor(Qt::white);
        h.DrawArea(-2.5, -2.5, 1.5, 1.5, true, true, i + 1);
        h.SetLineColor(Qt::black);
        h.DrawArea(-3.5, -3.5, 2.5, 2.5, false, true, 0);
        h.EndConstruct();
    }
    pivotDeco.BeginConstruct(9, 1.0f, false, 4);
    const PointT<double> origin(0, 0);
    pivotDeco.DrawDots(&origin, 1, true, 0);
    pivotDeco.DrawPie(origin, 3.5, 1.0, 0, 6.2831854820251465, false, true, 0);
    const PointT<double> lines[8] = {{-4.5, 0}, {-7.5, 0}, {3.5, 0}, {6.5, 0}, {0, -4.5}, {0, -7.5}, {0, 3.5}, {0, 6.5}};
    pivotDeco.DrawLines(lines, 8, true, 0);
    pivotDeco.EndConstruct();

    using DataStorage::LoadResourceCursor;
    cursorMove = LoadResourceCursor("move_cursor.png", 6, 5);
    cursorMoveCut = LoadResourceCursor("move_cursor_cut.png", 6, 5);
    cursorMovePivot = LoadResourceCursor("move_pivot_cursor.png", 6, 5);
    // Both lists go in 45 degree steps: horizontal, falling diagonal, vertical, rising diagonal.
    // TransformModeCursor computes an index into this order, so the entries can't be rearranged on
    // their own.
    const char* size[4] = {"size_hor_cursor.png", "size_fdiag_cursor.png", "size_ver_cursor.png", "size_bdiag_cursor.png"};
    const char* skew[4] = {"skew_hor_cursor.png", "skew_fdiag_cursor.png", "skew_ver_cursor.png", "skew_bdiag_cursor.png"};
    for (int i = 0; i < 4; ++i) {
        cursorSize[i] = LoadResourceCursor(size[i], -1, -1);
        cursorSkew[i] = LoadResourceCursor(skew[i], -1, -1);
    }
    rotatePixmap = QPixmap(QStringLiteral(":/cursors/rotate_cursor.png"));
    cursorNone = cursorMove;
}

// Only the timers are stopped here; taking the overlay and the event filter off the view is done
// by InitContentViewport with a null window.
Transform::~Transform()
{
    updateTimer.stop();
    autoScrollTimer.stop();
}

// A window attaches the frame and null detaches it; null with nothing attached does nothing.
// Detach before attaching to another window, because attaching overwrites imageWindow and viewport
// without disconnecting from the old ones.
bool Transform::InitContentViewport(DataView::ImageWindow* w)
{
    if (w) {
        imageWindow = w;
        viewport = w->MasterViewport();
        w->SetDisableLocalTool(true);
        w->SetIgnoreKeyEvents(true);
        if (viewport) {
            viewport->Connect(&frameDeco, GPU::eInsertMode(1), nullptr);
            for (auto& h : handleDeco) viewport->Connect(&h, GPU::eInsertMode(1), nullptr);
            viewport->Connect(&pivotDeco, GPU::eInsertMode(1), nullptr);
            viewport->SetCursor(cursorNone);
            viewport->installEventFilter(this);
        }
        xform.viewport = viewport;
        return true;
    }
    if (imageWindow) {
        if (viewport) {
            viewport->removeEventFilter(this);
        }
        SetAutoScrollTimer(false);
        if (viewport) {
            viewport->Disconnect(&frameDeco);
            for (auto& h : handleDeco) viewport->Disconnect(&h);
            viewport->Disconnect(&pivotDeco);
        }
        imageWindow->SetDisableLocalTool(false);
        imageWindow->SetIgnoreKeyEvents(false);
        imageWindow = nullptr;
        viewport = nullptr;
    }
    return true;
}

bool Transform::CanSnap() const
{
    if (!imageWindow || !imageWindow->GetAssistant()) return false;
    return imageWindow->GetAssistant()->CanSnap(GetSnapMode(), imageWindow->MasterViewport());
}

void Transform::ChangeRestrictMode(eXFormMode m)
{
    // The restriction changes what the same mouse position means, so the hit test runs again at
    // once. Without a window there is no mouse to test and the mode is cleared.
    if (m == params.mode) return;
    params.mode = m;
    if (imageWindow) UpdateTransformModeByMouse();
    else mode = XF_None;
}

// ---- contents, pivot and inner undo -----------------------------------------------------------

void Transform::UpdateContentRect(const RectT<double>& r)
{
    // An unchanged rectangle skips everything below, including the pivot, so a change of
    // pivotOffset alone does not take effect through this call.
    if (r.left == contentRect.left && r.top == contentRect.top && r.right == contentRect.right &&
        r.bottom == contentRect.bottom)
        return;
    contentRect = r;
    const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    const double cx = (l + rr) / 2, cy = (t + b) / 2;
    // Handles run clockwise from the top left: even indices are corners, odd ones side midpoints,
    // and 8 is the pivot. The handle opposite i is therefore (i + 4) % 8. For a rectangle from
    // (0,0) to (100,50), handle 3 is (100,25) and its opposite, 7, is (0,25).
    handlePoints[0] = {l, t};
    handlePoints[1] = {cx, t};
    handlePoints[2] = {rr, t};
    handlePoints[3] = {rr, cy};
    handlePoints[4] = {rr, b};
    handlePoints[5] = {cx, b};
    handlePoints[6] = {l, b};
    handlePoints[7] = {l, cy};
    xform.ChangePivot(PointT<double>(cx + pivotOffset.x, cy + pivotOffset.y));
    handlePoints[8] = xform.pivot;
    if (!imageWindow) return;
    frameDeco.BeginUpdate();
    frameDeco.UpdateArea(-1, l, t, rr - 1, b - 1, false);
    if (cornerMarks) {
        // The arms of a corner mark are a quarter of the side, at most 40 across and 25 down: a
        // 100 by 60 rectangle gets 25 and 15. If a side is shorter than 4 an arm would drop below
        // 1, and both marks are emptied.
        const double mx = std::min(40.0, (rr - l) / 4), my = std::min(25.0, (b - t) / 4);
        if (std::min(mx, my) < 1) {
            frameDeco.UpdatePolyline(-2, nullptr, 0);
            frameDeco.UpdatePolyline(-3, nullptr, 0);
        } else {
            const PointT<double> a[3] = {{l, t + my}, {l, t}, {l + mx, t}};
            const PointT<double> c[3] = {{rr, b - my}, {rr, b}, {rr - mx, b}};
            frameDeco.UpdatePolyline(-2, a, 3);
            frameDeco.UpdatePolyline(-3, c, 3);
        }
    }
    frameDeco.EndUpdate();
    UpdateDecorations();
}

// Picks the point that stays fixed. Scaling or skewing by a handle anchors the opposite handle;
// rotation, a mode without handle bits and altMode use the frame's own pivot. Other kinds leave
// the pivot as it is.
void Transform::ChangeCurrentPivot()
{
    const int32_t kind = XFormKind(mode);
    if (kind == XF_Rotate) {
        xform.ChangePivot(handlePoints[8]);
        return;
    }
    if (kind != XF_Scale && kind != XF_Skew) return;
    const int32_t handle = mode & 0x3F00;
    if (!handle || altMode) {
        xform.ChangePivot(handlePoints[8]);
        return;
    }
    int opposite;
    // A handle's bits combine a vertical and a horizontal part: 0x0900 is the top left corner, so
    // handle 4, the bottom right, is held. A side may come with its centre bit (0x1100) or alone
    // (XF_Left); both give the same opposite.
    switch (handle) {
    case 0x0900: opposite = 4; break;
    case 0x2400: opposite = 0; break;
    case 0x0A00: opposite = 5; break;
    case 0x2200: opposite = 1; break;
    case 0x0C00: opposite = 6; break;
    case 0x2100: opposite = 2; break;
    case 0x1400: opposite = 7; break;
    case 0x1100: opposite = 3; break;
    case XF_Left: opposite = 3; break;
    case XF_Right: opposite = 7; break;
    case XF_Top: opposite = 5; break;
    case XF_Bottom: opposite = 1; break;
    default: opposite = 4; break;
    }
    xform.ChangePivot(handlePoints[opposite]);
}

void Transform::ResetPivot()
{
    // A pivot already at the centre adds no undo step.
    if (std::fabs(pivotOffset.x) <= kTol && std::fabs(pivotOffset.y) <= kTol) return;
    pending.changes = 0x4;
    // The old offset must be recorded before it is cleared on the next line, or the undo item
    // would carry zero.
    pending.pivot = pivotOffset;
    pivotOffset = {0, 0};
    xform.ChangePivot(PointT<double>((contentRect.left + contentRect.right) / 2,
                                     (contentRect.top + contentRect.bottom) / 2));
    handlePoints[8] = xform.pivot;
    if (imageWindow) UpdatePivotDecorations();
    LocalCommit();
}

// Hands the engine a heap copy of the pending record. Clearing the change flags afterwards makes a
// second call do nothing until a new change is recorded.
void Transform::LocalCommit()
{
    if (pending.changes == 0) return;
    appendUndoItem(new XFormUndoItem(pending));
    pending.changes = 0;
    emit MenuActionStateChanged(1);
}

// ---- hit test and cursors ---------------------------------------------------------------------

void Transform::UpdateTransformModeByMouse()
{
    // Needs an attached window; callers test imageWindow first.
    const QPoint p = imageWindow->CurrentMousePosition();
    UpdateTransformModeByMouse(PointT<int>(p.x(), p.y()));
}

// Works in viewport pixels, so the grab distances do not depend on zoom. A handle or the pivot is
// tried first, then an edge, then inside against outside.
void Transform::UpdateTransformModeByMouse(const PointT<int>& pos)
{
    const tAffineTransform<double>& M = frameDeco.Transform();
    const PointT<double> p(pos.x, pos.y);
    PointT<double> S[9];
    for (int i = 0; i < 9; ++i) S[i] = M.map(handlePoints[i]);
    int h = -1;
    double m = DBL_MAX;
    for (int i = 0; i < 8; ++i) {
        const double d = distance(p, S[i]);
        // On equal distances the later handle wins.
        if (d <= m) {
            h = i;
            m = d;
        }
    }
    // The handle that names the side when no handle is hit, also when the pivot leads.
    const int nearest = h;
    if (fullTransform) {
        const double d = distance(p, S[8]);
        // Within this radius the pivot replaces even a closer handle. The limit below is slightly
        // tighter: at 5.45 the pivot is picked here but not hit there, and the edge and inside
        // tests decide.
        if (d <= 5.5) {
            h = 8;
            m = d;
        }
    }
    const int32_t restrict = XFormKind(params.mode);
    int32_t result = 0;
    if (m <= 5.384615384615384) {
        if (h == 8) result = XF_Pivot | XF_Move;
        else result = kHandleBits[h] | (restrict ? restrict : int32_t(XF_Scale));
    } else {
        // The offset from the centre is projected onto the directions of the top and right sides
        // and compared with half their lengths, so a rotated frame needs no inverse mapping. On a
        // frame 100 wide, an offset of 60 along the top side is outside, since 60 exceeds 50.
        const PointT<double> u = unit(S[0], S[2]), v = unit(S[2], S[4]);
        const PointT<double> C((S[0].x + S[4].x) / 2, (S[0].y + S[4].y) / 2);
        const PointT<double> d(p.x - C.x, p.y - C.y);
        // A frame whose sides collapse (coinciding handles) has no inside.
        const bool inside = (u.x != 0 || u.y != 0) && (v.x != 0 || v.y != 0) &&
                            std::fabs(d.x * u.x + d.y * u.y) <= distance(S[0], S[2]) / 2 &&
                            std::fabs(d.x * v.x + d.y * v.y) <= distance(S[2], S[4]) / 2;
        int edge = -1;
        if (fullTransform || !inside) {
            // Each row holds the two corners of an edge and the midpoint handle that stands for it
            // in the mode.
            static const int ends[4][3] = {{0, 2, 1}, {2, 4, 3}, {4, 6, 5}, {6, 0, 7}};
            double best = 3.5;
            for (const auto& e : ends) {
                const double dd = segmentDistance(p, S[e[0]], S[e[1]]);
                if (dd < best) {
                    best = dd;
                    edge = e[2];
                }
            }
        }
        // Without fullTransform the interior gives mode 0, which shows cursorNone.
        if (!fullTransform && inside) {
            result = 0;
        } else if (restrict) {
            // Outside the frame a restricted mode still needs a side to act on, so the nearest
            // handle supplies it when no edge is close enough.
            if (inside) result = XF_Move;
            else result = restrict | kHandleBits[edge >= 0 ? edge : nearest];
        } else if (fullTransform) {
            // With the full frame an edge skews, the interior moves and the outside rotates; in
            // the branch below an edge scales and the outside moves.
            if (edge >= 0) result = kHandleBits[edge] | XF_Skew;
            else if (inside) result = XF_Move;
            else result = kHandleBits[nearest] | XF_Rotate;
        } else {
            if (edge >= 0) result = kHandleBits[edge] | XF_Scale;
            else result = XF_Move;
        }
    }
    if (result != 0 && !(result & XF_Pivot) && IsCutMove(pos)) result |= XF_Cut;
    mode = eXFormMode(result);
    TransformModeCursor(pos);
}

// The key identifies the cursor last set, so mouse moves that keep the same cursor do not set it
// again.
void Transform::setCursor(int32_t key, const QCursor& cursor)
{
    if (key == cursorKey) return;
    cursorKey = key;
    if (viewport) viewport->SetCursor(cursor);
}

void Transform::TransformModeCursor(const PointT<int>& p)
{
    const int32_t kind = XFormKind(mode);
    if (mode == 0) {
        setCursor(-1, cursorNone);
    } else if (kind == XF_Move) {
        setCursor(int32_t(mode), (mode & XF_Pivot) ? cursorMovePivot : (mode & XF_Cut) ? cursorMoveCut : cursorMove);
    } else if (kind == XF_Rotate) {
        const PointT<double> P = xform.viewport ? xform.ContentsToScreen(handlePoints[8]) : xform.forward.map(handlePoints[8]);
        double a = std::atan2(p.y - P.y, p.x - P.x) * kDeg;
        if (a < 0) a += 360;
        // Splits the circle into 45 degree sectors centred on the axes: 30 degrees becomes 53
        // after rounding, sector 1. Near 360 the result is 8, as 350 gives 373 / 45, and the
        // pixmap then turns a full circle further and looks like sector 0.
        const int sector = int(rha(a + 22.5)) / 45;
        if (sector != rotateSector) {
            rotateSector = sector;
            const QPixmap r =
                rotatePixmap.transformed(QTransform().rotate(90 + 45 * sector), Qt::SmoothTransformation);
            cursorRotate = QCursor(r, -1, -1);
            // No sector key is negative, so setCursor below is sure to install the rebuilt pixmap.
            cursorKey = -100;
        }
        setCursor(sector * 16 + 2, cursorRotate);
    } else {
        const PointT<double> h0 = xform.forward.map(handlePoints[0]);
        const PointT<double> h2 = xform.forward.map(handlePoints[2]);
        const PointT<double> h4 = xform.forward.map(handlePoints[4]);
        const int32_t handle = mode & 0x3F00;
        const bool side = (mode & XF_VCenter) != 0;
        const bool isScale = kind == XF_Scale;
        double a;
        // Takes the frame's angle from the top side or from the right side less 90 degrees,
        // whichever the handle moves along. Both give 0 for an upright frame but differ once it is
        // skewed.
        if ((isScale && side) || (!isScale && !side))
            a = std::atan2(h2.y - h0.y, h2.x - h0.x) * kDeg;
        else
            a = std::atan2(h4.y - h2.y, h4.x - h2.x) * kDeg - 90;
        if (a < 0) a += 360;
        const int s = int(rha(a + 22.5)) / 45;
        int o;
        // o is the cursor's direction on an upright frame, in 45 degree steps, and s adds the
        // frame's turn. Scaling by the top left corner has o = 1, the falling diagonal; with the
        // frame turned by 45 degrees s is 1 and index 2 is the vertical cursor.
        if (isScale) {
            if (side) o = 0;
            else if (handle == 0x0A00 || handle == 0x2200) o = 2;
            else if (handle == 0x0900 || handle == 0x2400) o = 1;
            else o = 3;
        } else {
            o = side ? 2 : 0;
        }
        // Mirroring on one axis swaps the diagonals: 1 becomes -1, which wraps to 3. Directions 0
        // and 2 come out the same modulo 4.
        if ((xform.scale.x < 0) != (xform.scale.y < 0)) o = -o;
        const int index = (((s + o + 8) % 4) + 4) % 4;
        setCursor(index * 16 + kind, isScale ? cursorSize[index] : cursorSkew[index]);
    }
}

// ---- decorations ------------------------------------------------------------------------------

void Transform::UpdateDecorations()
{
    if (!viewport) return;
    // The border with its handles and the corner marks are alternatives: marks are considered only
    // while handles are hidden, and only for contents large enough to carry them.
    const bool handles = showHandles || fullTransform;
    bool marks = false;
    if (!handles) {
        const double w = contentRect.right - contentRect.left, h = contentRect.bottom - contentRect.top;
        marks = std::min({40.0, (w + 2) / 4, 25.0, (h + 2) / 4}) >= 1;
    }
    // Contents points go through forward into the image and then into the viewport.
    const tAffineTransform<double> T = xform.forward * viewport->Image2Viewport(nullptr);
    frameDeco.BeginUpdate();
    frameDeco.UpdateVisible(-1, handles);
    if (cornerMarks) {
        frameDeco.UpdateVisible(-2, marks);
        frameDeco.UpdateVisible(-3, marks);
    }
    frameDeco.SetTransform(T);
    frameDeco.SetVisible(handles || marks);
    frameDeco.EndUpdate();
    for (int i = 0; i < 8; ++i) {
        if (handles) {
            const PointT<double> q = T.map(handlePoints[i]);
            handleDeco[i].SetTransform(tAffineTransform<double>::translation(rha(q.x), rha(q.y)));
        }
        handleDeco[i].SetVisible(handles);
    }
    // Has to follow SetTransform on the frame, because the pivot mark is placed through the
    // frame's transform.
    UpdatePivotDecorations();
}

void Transform::UpdatePivotDecorations()
{
    if (!viewport) return;
    pivotDeco.BeginUpdate();
    if (!fullTransform) {
        pivotDeco.SetVisible(false);
    } else {
        const PointT<double> q = frameDeco.Transform().map(handlePoints[8]);
        pivotDeco.SetTransform(tAffineTransform<double>::translation(rha(q.x), rha(q.y)));
        pivotDeco.SetVisible(true);
    }
    pivotDeco.EndUpdate();
}

// ---- snapping ---------------------------------------------------------------------------------

PointT<double> Transform::SnapToGuides(const PointT<double>& imagePoint) const
{
    // Without an assistant the result is a zero shift, so a caller can add it unconditionally.
    if (!imageWindow || !imageWindow->GetAssistant()) return {0, 0};
    const DataView::Assistant* a = imageWindow->GetAssistant();
    // The engine's GetSnapMode has the last word: the base value 0x2b shares no bits with 0x380,
    // so there the added bits are masked out again.
    const DataView::SnapModes m = DataView::SnapModes(int(a->GetSnapMode()) | 0x380) & GetSnapMode();
    return a->SnapToGuides(imagePoint, snapAxes, m);
}

PointT<double> Transform::SnapToGuides(const std::vector<PointT<double>>& imagePoints) const
{
    if (!imageWindow || !imageWindow->GetAssistant()) return {0, 0};
    const DataView::Assistant* a = imageWindow->GetAssistant();
    const DataView::SnapModes m = DataView::SnapModes(int(a->GetSnapMode()) | 0x380) & GetSnapMode();
    return a->SnapToGuides(imagePoints, snapAxes, m);
}

void Transform::HandlesToSnapPoints()
{
    if (!imageWindow) return;
    std::vector<PointT<double>> points;
    // An empty rectangle passes on an empty list instead of returning early.
    if (contentRect.left < contentRect.right && contentRect.top < contentRect.bottom)
        for (int i = 0; i < 8; ++i) points.push_back(xform.forward.map(handlePoints[i]));
    SetSnapPoints(points);
}

void Transform::SetSnapPoints(const std::vector<PointT<double>>& points)
{
    if (imageWindow && imageWindow->GetAssistantRW()) imageWindow->GetAssistantRW()->SetSnapPoints(points);
}

void Transform::BeginSnapping()
{
    snapShift = {0, 0};
    snapAxes = {0, 0};
}

void Transform::EndSnapping()
{
    if (imageWindow && imageWindow->GetAssistant()) imageWindow->GetAssistant()->HideSnapHighlight();
}

// ---- timers -----------------------------------------------------------------------------------

void Transform::SetUpdateXFormTimer(bool on)
{
    if (on) {
        updateInterval = 150;
        // A running timer is left alone, so repeated calls during a drag do not keep postponing
        // the preview. RestartUpdateXFormTimer does the opposite: it begins the interval anew, and
        // only if the timer is running.
        if (!updateTimer.isActive()) updateTimer.start(updateInterval, this);
    } else {
        updateTimer.stop();
    }
}

void Transform::RestartUpdateXFormTimer()
{
    if (updateTimer.isActive()) updateTimer.start(updateInterval, this);
}

void Transform::SetAutoScrollTimer(bool on)
{
    if (on) {
        if (!autoScrollTimer.isActive()) autoScrollTimer.start(150, this);
    } else {
        autoScrollTimer.stop();
        // Clearing the step keeps the next start from scrolling with a leftover one.
        autoScrollStep = {0, 0};
    }
}

void Transform::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == updateTimer.timerId()) {
        // An idle tick renders nothing unless the transform changed since the last preview or the
        // engine reports its preview outdated.
        if (appliedXForm == xform && !PreviewOutdated()) return;
        ApplyTransform(false);
        appliedXForm = xform;
        return;
    }
    if (event->timerId() == autoScrollTimer.timerId()) {
        if (std::fabs(autoScrollStep.x) <= kTol && std::fabs(autoScrollStep.y) <= kTol) return;
        if (!imageWindow) return;
        const PointT<double> pivot = imageWindow->ImagePivot();
        imageWindow->SetImagePivot(PointT<double>(pivot.x + autoScrollStep.x, pivot.y + autoScrollStep.y), true);
        // The press point is held in image coordinates, so scrolling changes its viewport
        // position. If it moved, the drag is recomputed with the last mouse position and continues
        // while the mouse rests; if it stayed on the same pixel, the view did not advance and
        // scrolling ends.
        const PointT<int> press = imageWindow->Image2Viewport(pressImagePos);
        if (press.x != pressPos.x || press.y != pressPos.y) {
            pressPos = press;
            UpdateShapeByMouse(lastMousePos);
            if (XFormKind(mode) == XF_Rotate) TransformModeCursor(lastMousePos);
        } else {
            SetAutoScrollTimer(false);
        }
        return;
    }
    QObject::timerEvent(event);
}

// Shifts the press position by as much as the contents origin has moved on screen since
// pressAnchor was taken. With the anchor at (100,80), the origin now at (90,80) and a press at
// (140,120), the press becomes (130,120).
void Transform::ForceRefreshPressPos()
{
    if (!xform.viewport) return;
    const PointT<double> o = xform.forward.map(PointT<double>(0, 0));
    const PointT<int> s = xform.viewport->Image2Viewport(PointT<int>(int(std::trunc(o.x)), int(std::trunc(o.y))));
    pressPos = PointT<int>(pressPos.x + s.x - pressAnchor.x, pressPos.y + s.y - pressAnchor.y);
    pressAnchor = s;
}

// ---- commands ---------------------------------------------------------------------------------

void Transform::RunCommand(const sXFromLParam& request, bool)
{
    // Runs a command's values through the same shape code as a drag; dragState is 3 only until the
    // shape is updated and is back to 0 before the final apply.
    dragState = 3;
    mode = request.mode;
    BeginUpdateTransform(false);
    UpdateShape(request.value);
    dragState = 0;
    ApplyTransform(true);
    // With a view, the decorations are updated before the hit test, which would otherwise test
    // against the old frame and leave a wrong mode. Without one, nothing is committed to the inner
    // undo here and the command's mode is just cleared.
    if (imageWindow) {
        if (pending.changes != 0) LocalCommit();
        UpdateDecorations();
        UpdateTransformModeByMouse();
    } else {
        mode = XF_None;
    }
}

}  // namespace Nemro::Document::XFormUtils
