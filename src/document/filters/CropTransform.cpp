/*
 * Lets the user shape a crop frame with mouse and keys on top of an image viewport.
 * InitContentViewport connects the decorations and installs the event filter, and from then on
 * viewport events drive the work. Outside a drag the mouse position picks a mode, which is an
 * action plus handle bits. A left press freezes the current state in startXForm, and later mouse
 * moves compute xform from that frozen state and the press position. A changed shape rebuilds the
 * matrices, emits TransformChanged and redraws the decorations. Points live in three spaces:
 * contents (the frame's own rectangle), image, and screen (the viewport).
 */
#include "document/filters/CropTransform.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "document/filters/CropEditor.h"
#include "document/workspace/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::Filters {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using namespace XFormUtils;

namespace {

// Degrees per radian, for the results of atan2.
constexpr double kDegrees = 57.295780181884766;
// Grab radius around a handle, about 5.38 viewport pixels. Distances are measured after mapping to
// the screen, so the radius does not shrink or grow with the zoom.
constexpr double kHandleHit = 70.0 / 13.0;

double roundHalfAway(double v) { return std::round(v); }

double dist(const PointT<double>& a, const PointT<double>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// NaN fails this comparison and so does not count as near zero, which is why code that divides
// also tests std::isfinite.
bool near0(double v) { return std::fabs(v) <= 1e-6; }

int kindOf(int32_t mode) { return mode & XF_KindMask; }

// The 45-degree sector of a direction, as the cursors count them.
int sectorOf(double dy, double dx)
{
    // Straight down on the screen (dx 0, dy 1) gives 90, then 112.5, rounded to 113, and 113 / 45
    // is sector 2. The result runs from 0 to 8: 359 degrees becomes 381.5 and lands in 8, which
    // turns a cursor picture just like 0 does, a full circle later.
    double a = std::atan2(dy, dx) * kDegrees;
    if (a < 0) a += 360;
    a += 22.5;
    return int(roundHalfAway(a)) / 45;
}

// The mark is drawn around the origin, so UpdatePivotDecorations can place it with a plain
// translation.
void drawPivotMark(GPU::Decoration& d)
{
    d.BeginConstruct(9, 1.0f, false, 4);
    const PointT<double> dot(0, 0);
    d.DrawDots(&dot, 1, true, 0);
    d.DrawPie(PointT<double>(0, 0), 3.5, 1.0, 0.0, 6.2831854820251465, false, true, 0);
    const PointT<double> ticks[8] = {{-4.5, 0}, {-7.5, 0}, {3.5, 0}, {6.5, 0}, {0, -4.5}, {0, -7.5}, {0, 3.5}, {0, 6.5}};
    d.DrawLines(ticks, 8, true, 0);
    d.EndConstruct();
}

}  // namespace

// The decorations are built once with placeholder areas. They appear on a viewport only after
// InitContentViewport connects them, and UpdateContentRect fills in the real sizes.
CropTransform::CropTransform(WorkSpace* ws, CropEditor* owner) : workSpace(ws), editor(owner)
{
    cursorMove = DataStorage::LoadResourceCursor("move_cursor.png", 6, 5);
    cursorMovePivot = DataStorage::LoadResourceCursor("move_pivot_cursor.png", 6, 5);
    const char* sizes[4] = {"size_hor_cursor.png", "size_fdiag_cursor.png", "size_ver_cursor.png",
                            "size_bdiag_cursor.png"};
    for (int i = 0; i < 4; ++i) cursorSize[i] = DataStorage::LoadResourceCursor(sizes[i], -1, -1);
    rotatePixmap = QPixmap(QStringLiteral(":/cursors/rotate_cursor.png"));

    frameDeco.BeginConstruct(8, 1.0f, true, 4);
    // The last argument identifies the area: UpdateContentRect passes the same -1 to UpdateArea,
    // so the two must stay equal.
    frameDeco.DrawArea(0, 0, -1, -1, false, true, -1);
    frameDeco.EndConstruct();

    shieldClip = new GPU::ClipperItem;
    shieldDeco.BeginConstruct(2, 1.0f, false, 0);
    // Item number 1 is used again by UpdateArea and UpdateLineColor to reach the shield.
    shieldDeco.DrawArea(0, 0, -1, -1, true, true, 1);
    shieldDeco.EndConstruct();
    shieldDeco.SetClipperItem(shieldClip);

    for (int i = 0; i < 8; ++i) {
        GPU::Decoration& d = handleDeco[i];
        d.BeginConstruct(2, 1.0f, true, 4);
        // The three top handles are cyan: they show which side of a turned frame is the top.
        d.SetLineColor(i <= 2 ? QColor(Qt::cyan) : QColor(Qt::white));
        d.DrawArea(-2.5, -2.5, 1.5, 1.5, true, true, i + 1);
        d.SetLineColor(Qt::black);
        d.DrawArea(-3.5, -3.5, 2.5, 2.5, false, true, 0);
        d.EndConstruct();
    }
    drawPivotMark(pivotDeco);
}

CropTransform::~CropTransform()
{
    // The viewport was given the addresses of decorations that are members of this object, so they
    // are disconnected before they are destroyed. For the same reason the shield lets go of its
    // clipper before the clipper is deleted.
    if (imageWindow) InitContentViewport(nullptr);
    shieldDeco.SetClipperItem(nullptr);
    delete shieldClip;
    shieldClip = nullptr;
    autoScrollTimer.stop();
}

// ---- connection ------------------------------------------------------------------------------------

void CropTransform::InitContentViewport(DataView::ImageWindow* w)
{
    // A window connects this object and nullptr disconnects it. The frame geometry is set up
    // before the hit test and the snap points, because both read handlePoints and xform.
    if (w) {
        imageWindow = w;
        viewport = w->MasterViewport();
        w->SetIgnoreKeyEvents(true);
        if (viewport) {
            viewport->Connect(&frameDeco, GPU::eInsertMode(1), nullptr);
            for (GPU::Decoration& d : handleDeco) viewport->Connect(&d, GPU::eInsertMode(1), nullptr);
            viewport->Connect(&pivotDeco, GPU::eInsertMode(1), nullptr);
            viewport->Connect(&shieldDeco, GPU::eInsertMode(1), nullptr);
            viewport->SetCursor(QCursor(Qt::ArrowCursor));
            // The key TransformModeCursor uses for the arrow, so its cache agrees with the cursor
            // just set.
            cursorKey = -1;
        }
        UpdateContentRect();
        const QPoint m = w->CurrentMousePosition();
        UpdateTransformModeByMouse(PointT<int>(m.x(), m.y()));
        HandlesToSnapPoints();
        // Installed last, so that no event reaches eventFilter while the geometry is still being
        // prepared.
        if (viewport) viewport->installEventFilter(this);
        return;
    }
    if (!imageWindow) return;
    // Events and the scroll timer are stopped first, since both would go on to use the viewport
    // that is dropped below.
    if (viewport) viewport->removeEventFilter(this);
    autoScrollTimer.stop();
    autoScrollStep = PointT<double>(0, 0);
    if (DataView::Assistant* a = imageWindow->GetAssistantRW()) a->SetSnapPoints({});
    if (viewport) {
        viewport->Disconnect(&frameDeco);
        for (GPU::Decoration& d : handleDeco) viewport->Disconnect(&d);
        viewport->Disconnect(&pivotDeco);
        viewport->Disconnect(&shieldDeco);
    }
    imageWindow->SetIgnoreKeyEvents(false);
    imageWindow = nullptr;
    viewport = nullptr;
    // Both states carry their own viewport pointer for screen conversions, so clearing the member
    // alone would leave them holding the old one.
    xform.viewport = nullptr;
    startXForm.viewport = nullptr;
}

// ---- geometry ------------------------------------------------------------------------------------

void CropTransform::UpdateContentRect()
{
    xform.viewport = viewport;
    const RectT<int>& r = editor->cropRect;
    const int w = std::max(0, r.right - r.left), h = std::max(0, r.bottom - r.top);
    xform.ContentsResize(PointT<int>(r.left, r.top), SizeT<int>(w, h));
    startXForm = xform;
    // contentRect starts at 0,0 and so records only the size. A crop rectangle that moved without
    // resizing has already been passed to xform above and needs no new handles.
    if (contentRect == RectT<double>(0, 0, w, h)) return;
    contentRect = RectT<double>(0, 0, w, h);
    const double cx = w * 0.5, cy = h * 0.5;
    // Handles run clockwise from the top left: even numbers are corners, odd numbers are side
    // centres, and number 8 is the pivot. A frame of 200 by 100 has handle 3 at (200, 50). Other
    // code relies on this order: the handle opposite h is (h + 4) % 8, and the neighbours are h -
    // 1 and h + 1 modulo 8.
    handlePoints[0] = {0, 0};
    handlePoints[1] = {cx, 0};
    handlePoints[2] = {double(w), 0};
    handlePoints[3] = {double(w), cy};
    handlePoints[4] = {double(w), double(h)};
    handlePoints[5] = {cx, double(h)};
    handlePoints[6] = {0, double(h)};
    handlePoints[7] = {0, cy};
    // The pivot is remembered as an offset from the centre, so it keeps that offset when the frame
    // is resized. With an offset of (30, -10), a 200 by 100 frame gets its pivot at (130, 40).
    const bool atCentre = near0(pivotOffset.x) && near0(pivotOffset.y) && xform.pivot.x == cx && xform.pivot.y == cy;
    if (!atCentre) xform.ChangePivot(PointT<double>(cx + pivotOffset.x, cy + pivotOffset.y));
    handlePoints[8] = xform.pivot;
    // Copied a second time because ChangePivot may have altered xform since the copy above.
    startXForm = xform;
    if (!viewport) return;
    // The far corner is given as the last pixel, so a width of 200 ends at 199.
    frameDeco.UpdateArea(-1, 0, 0, w - 1, h - 1, false);
    const SizeT<int> image = viewport->BaseImageSize();
    shieldDeco.UpdateArea(1, 0, 0, image.width - 1, image.height - 1, true);
    UpdateDecorations();
}

// Sets the ratio of width to height and reshapes the current frame to it with the same area. Zero
// releases the ratio: it is stored, the frame stays as it is, and scaleFactors then treats both
// axes as free.
void CropTransform::SetFixedAspect(double a)
{
    if (std::fabs(a - fixedAspect) <= 1e-6) return;
    fixedAspect = a;
    if (near0(a) || !std::isfinite(a)) return;
    const double w = std::max(0.0, contentRect.right - contentRect.left);
    const double h = std::max(0.0, contentRect.bottom - contentRect.top);
    // An empty frame has no area to keep: it stays as it is (the ratio applies to later drags).
    if (w <= 0 || h <= 0) return;
    const double sx = xform.scale.x, sy = xform.scale.y;
    // The new width is s and the new height is s / a, so their product is still the old area. A
    // 200 by 50 frame at scale 1 with ratio 1 gives s = 100, hence scales 0.5 and 2 and a frame of
    // 100 by 100. copysign keeps a mirrored frame mirrored.
    const double s = std::sqrt(std::fabs(w * h * sx * sy * a));
    const double nx = std::copysign(s / w, sx), ny = std::copysign(s / (h * std::fabs(a)), sy);
    if (!std::isfinite(nx) || !std::isfinite(ny) || near0(nx) || near0(ny)) return;
    // An earlier drag may have left the pivot on a handle; the reshaping is done about the user's
    // pivot instead.
    xform.ChangePivot(handlePoints[8]);
    xform.scale = PointT<double>(nx, ny);
    xform.UpdateMatrices();
    emit TransformChanged();
    UpdateDecorations();
}

// The left factor applies first: contents to image, then image to viewport. With no viewport the
// result stays in image coordinates.
tAffineTransform<double> CropTransform::contentsToScreen() const
{
    return viewport ? xform.forward * viewport->Image2Viewport(nullptr) : xform.forward;
}

// ---- hit test and cursors ------------------------------------------------------------------------

void CropTransform::UpdateTransformModeByMouse(const PointT<int>& pi)
{
    // Decides what a press at this position would do. The order sets the priority: pivot, handles,
    // edges, interior, and finally rotation for everything outside. Only mode and the cursor
    // change here, so it can run on every mouse move outside a drag.
    const tAffineTransform<double> M = contentsToScreen();
    const PointT<double> p(pi.x, pi.y);
    PointT<double> S[9];
    for (int i = 0; i < 9; ++i) S[i] = M.map(handlePoints[i]);
    int best = -1, nearest = 0;
    double m = std::numeric_limits<double>::max(), nearestDistance = m;
    for (int i = 0; i < 8; ++i) {
        const double d = dist(p, S[i]);
        // With equal distances the higher index wins, which matters when a narrow frame puts
        // several handles on the same spot.
        if (d <= m) {
            m = d;
            best = i;
        }
        // Kept separately because the pivot may replace best and m below, while rotation still
        // needs the nearest real handle.
        if (d <= nearestDistance) {
            nearestDistance = d;
            nearest = i;
        }
    }
    // The pivot is tested after the handles and can replace a closer one, so it stays reachable
    // when it lies on a handle.
    const double dp = dist(p, S[8]);
    if (dp <= 5.5) {
        best = 8;
        m = dp;
    }
    int32_t result = 0;
    if (m <= kHandleHit) {
        result = best == 8 ? (XF_Pivot | XF_Move) : (kHandleBits[best] | XF_Scale);
    } else {
        auto unit = [](const PointT<double>& a, const PointT<double>& b) {
            const double l = dist(a, b);
            return l > 0 ? PointT<double>((b.x - a.x) / l, (b.y - a.y) / l) : PointT<double>(0, 0);
        };
        // The frame may be turned, so the mouse offset from the centre is projected on the frame's
        // own two axes and compared with half of each side. For an unturned 200 by 100 frame, an
        // offset of (50, 30) passes as 50 <= 100 and 30 <= 50. A side of zero length yields a zero
        // axis, and such a frame has no interior.
        const PointT<double> u = unit(S[0], S[2]), v = unit(S[2], S[4]);
        const PointT<double> C((S[0].x + S[4].x) / 2, (S[0].y + S[4].y) / 2);
        const PointT<double> q(p.x - C.x, p.y - C.y);
        const bool inside = std::fabs(q.x * u.x + q.y * u.y) <= dist(S[0], S[2]) / 2 &&
                            std::fabs(q.x * v.x + q.y * v.y) <= dist(S[2], S[4]) / 2 &&
                            (u.x != 0 || u.y != 0) && (v.x != 0 || v.y != 0);
        // Distance to the edge itself, not to its endless line: t is the position along the edge,
        // 0 at A and 1 at B, and beyond either end the distance to that end counts. An edge of
        // zero length is treated as the point A.
        auto segment = [&](const PointT<double>& A, const PointT<double>& B) {
            const double dx = B.x - A.x, dy = B.y - A.y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? ((p.x - A.x) * dx + (p.y - A.y) * dy) / l2 : 0;
            if (t < 0) return dist(p, A);
            if (t > 1) return dist(p, B);
            return dist(p, PointT<double>(A.x + t * dx, A.y + t * dy));
        };
        // Start corner, end corner, and the side handle that the edge stands for.
        const int edges[4][3] = {{0, 2, 1}, {2, 4, 3}, {4, 6, 5}, {6, 0, 7}};
        // An edge must be closer than 3.5 viewport pixels. Dragging it anywhere along its length
        // then acts like dragging its centre handle.
        double edgeBest = 3.5;
        int edge = -1;
        for (const auto& e : edges) {
            const double d = segment(S[e[0]], S[e[1]]);
            if (d < edgeBest) {
                edgeBest = d;
                edge = e[2];
            }
        }
        if (edge >= 0)
            result = kHandleBits[edge] | XF_Scale;
        else if (inside)
            result = XF_Move;
        else
            result = kHandleBits[nearest] | XF_Rotate;
    }
    mode = result;
    TransformModeCursor(pi);
}

// Each cursor gets a key, and the viewport is called only when the key differs from the last one,
// since this runs on every mouse move.
void CropTransform::TransformModeCursor(const PointT<int>& p)
{
    if (!viewport) return;
    const int kind = kindOf(mode);
    int key;
    QCursor cursor;
    if (mode == 0) {
        key = -1;
        cursor = QCursor(Qt::ArrowCursor);
    } else if (kind == XF_Move) {
        key = mode;
        cursor = (mode & XF_Pivot) ? cursorMovePivot : cursorMove;
    } else if (kind == XF_Rotate) {
        const PointT<double> P = xform.ContentsToScreen(handlePoints[8]);
        const int sector = sectorOf(p.y - P.y, p.x - P.x);
        // The rotated picture is rebuilt only when the mouse enters another sector around the
        // pivot. If the picture is missing, a cross takes its place.
        if (sector != rotateSector || cursorRotate.pixmap().isNull()) {
            rotateSector = sector;
            QPixmap turned = rotatePixmap.isNull()
                                 ? QPixmap()
                                 : rotatePixmap.transformed(QTransform().rotate(90 + 45 * sector), Qt::SmoothTransformation);
            cursorRotate = turned.isNull() ? QCursor(Qt::CrossCursor) : QCursor(turned, -1, -1);
        }
        key = sector * 16 + 2;
        cursor = cursorRotate;
    } else if (kind == XF_Scale) {
        // The angle of the frame picks one of four resize cursors. Side handles measure along the
        // top edge; the others measure along the right edge and subtract 90, so an unturned frame
        // gives 0 in both cases. Turned by 30 degrees, a side handle gets 52.5, rounded to 53, and
        // 53 / 45 selects cursor 1, the first diagonal.
        const bool side = mode & XF_VCenter;
        const PointT<double> a = side ? xform.ContentsToImage(handlePoints[0]) : xform.ContentsToImage(handlePoints[2]);
        const PointT<double> b = side ? xform.ContentsToImage(handlePoints[2]) : xform.ContentsToImage(handlePoints[4]);
        double angle = std::atan2(b.y - a.y, b.x - a.x) * kDegrees;
        if (!side) angle -= 90;
        if (angle < 0) angle += 360;
        if (angle < 0) angle += 360;
        const int s = int(roundHalfAway(angle + 22.5)) / 45;
        const int h = HandleIndex(mode);
        int o = 0;
        // Offset of the handle from the horizontal cursor: 2 for the top and bottom centres, 1 for
        // corners 0 and 4, 3 for corners 2 and 6.
        if (!side) o = (h == 1 || h == 5) ? 2 : (h == 0 || h == 4) ? 1 : 3;
        // Mirroring on one axis swaps the diagonals: corner 0 goes from 1 to -1, which the modulo
        // turns into 3. Mirroring on both axes cancels out.
        if ((xform.scale.x < 0) != (xform.scale.y < 0)) o = -o;
        const int index = ((s + o + 8) % 4 + 4) % 4;
        key = index * 16 + kind;
        cursor = cursorSize[index];
    } else {
        return;
    }
    if (key == cursorKey) return;
    cursorKey = key;
    viewport->SetCursor(cursor);
}

// Chooses the point that stays fixed during the drag. Rotation turns about the user's pivot;
// scaling holds the opposite handle, or the user's pivot while Alt is down. Moving leaves the
// pivot as it is.
void CropTransform::ChangeCurrentPivot()
{
    const int kind = kindOf(mode);
    const bool handle = mode & (XF_HandleMask & ~XF_Pivot);
    if (kind == XF_Rotate || (kind == XF_Scale && (!handle || altMode))) {
        xform.ChangePivot(handlePoints[8]);
    } else if (kind == XF_Scale) {
        const int h = HandleIndex(mode);
        // Dragging the right side, handle 3, holds (3 + 4) % 8 = 7, the left side.
        const int opposite = h < 8 ? (h + 4) % 8 : 4;
        xform.ChangePivot(handlePoints[opposite]);
    }
}

// ---- drag steps ------------------------------------------------------------------------------------

bool CropTransform::scaleFactors(const PointT<double>& d0, const PointT<double>& d1, int h, PointT<double>& f) const
{
    // On the pivot's own line the ratio is undefined: that factor keeps its start value.
    const double rx = d0.x != 0 ? d1.x / d0.x : 1.0;
    // d0 and d1 are the offsets from the pivot at the press and now, both in contents coordinates.
    // Their quotient is the growth: an offset going from 100 to 150 gives 1.5, and crossing the
    // pivot gives a negative factor, which mirrors the frame.
    const double ry = d0.y != 0 ? d1.y / d0.y : 1.0;
    const bool side = mode & XF_VCenter;
    const bool middle = h == 1 || h == 5;
    if (!keepAspect && near0(fixedAspect)) {
        f = middle ? PointT<double>(1, ry) : side ? PointT<double>(rx, 1) : PointT<double>(rx, ry);
    } else {
        // k is the horizontal factor needed per unit of vertical factor. It stays 1 when only
        // Shift is held, which keeps the current proportions. For a 200 by 100 frame at scale 1
        // and a fixed ratio of 1, k is 0.5, so a corner with ry = 2 gives (1, 2) and a 200 by 200
        // frame. A fixed ratio takes precedence over Shift.
        double k = 1;
        if (!near0(fixedAspect)) {
            const double w = contentRect.right - contentRect.left, hh = contentRect.bottom - contentRect.top;
            const double den = w * startXForm.scale.x;
            k = fixedAspect * (hh * startXForm.scale.y) / den;
            if (!std::isfinite(k) || near0(k)) return false;
        }
        // The axis being dragged leads and the other follows. fabs keeps the following axis from
        // flipping when a side is pulled across the pivot. A corner is led by its vertical
        // movement alone.
        if (side)
            f = PointT<double>(rx, std::fabs(rx) / k);
        else if (middle)
            f = PointT<double>(k * std::fabs(ry), ry);
        else
            f = PointT<double>(k * ry, ry);
    }
    // A factor near zero would collapse the frame into a state that cannot be inverted, so it is
    // refused and the caller keeps the previous shape.
    return std::isfinite(f.x) && std::isfinite(f.y) && !near0(f.x) && !near0(f.y);
}

// Performs one drag step for the mouse at p. Moves, rotations and scalings are computed from
// startXForm and pressPos, not from the previous step, so rounding does not add up and redoStep
// can repeat a step after a modifier key changes.
void CropTransform::UpdateShapeByMouse(const PointT<int>& p)
{
    const int kind = kindOf(mode);
    // Dragging the pivot changes only the stored pivot and its offset from the centre. The frame
    // keeps its shape, so TransformChanged is not emitted.
    if (mode & XF_Pivot) {
        if (!viewport) return;
        const PointT<double> C = xform.ScreenToContents(PointT<double>(p.x, p.y));
        if (C.x != handlePoints[8].x || C.y != handlePoints[8].y) {
            handlePoints[8] = C;
            pivotOffset = PointT<double>(C.x - (contentRect.left + contentRect.right) / 2,
                                         C.y - (contentRect.top + contentRect.bottom) / 2);
        }
        UpdatePivotDecorations();
        return;
    }
    if (kind == 0) return;
    if (!viewport) return;
    bool changed = false;
    if (kind == XF_Move) {
        // Both points are whole image pixels, so without snapping the frame moves by whole pixels:
        // pressed at x = 10 and now at 25, a start translation of 100 becomes 115.
        const PointT<int> A = startXForm.ScreenToImage(pressPos), Bi = startXForm.ScreenToImage(p);
        PointT<double> B(Bi.x, Bi.y);
        PointT<double> Q(startXForm.translation.x + (B.x - A.x), startXForm.translation.y + (B.y - A.y));
        if (CanSnap()) {
            // The guides are tested against the handles where this move would put them, so a trial
            // copy is transformed first.
            sXFromState copy = xform;
            copy.translation = Q;
            copy.UpdateMatrices();
            std::vector<PointT<double>> points;
            for (int i = 0; i < 8; ++i) points.push_back(copy.forward.map(handlePoints[i]));
            const PointT<double> c = SnapToGuides(points);
            if (!near0(c.x) || !near0(c.y)) {
                B = PointT<double>(B.x + c.x, B.y + c.y);
                Q = PointT<double>(startXForm.translation.x + (B.x - A.x), startXForm.translation.y + (B.y - A.y));
            }
        }
        if (std::fabs(Q.x - xform.translation.x) > 1e-6 || std::fabs(Q.y - xform.translation.y) > 1e-6) {
            xform.translation = Q;
            changed = true;
        }
    } else if (kind == XF_Rotate) {
        // The pivot is projected with the start state, which keeps the centre of the turn still
        // while the angle changes.
        const PointT<double> P = startXForm.ContentsToScreen(xform.pivot);
        const double a0 = std::atan2(pressPos.y - P.y, pressPos.x - P.x);
        const double a1 = std::atan2(p.y - P.y, p.x - P.x);
        // Wrapped to the range -180 to 180: a start angle of 170 turned by another 20 gives 190,
        // stored as -170.
        float angle = float((a1 - a0) * kDegrees + double(startXForm.angle));
        while (angle < -180.f) angle += 360.f;
        while (angle > 180.f) angle -= 360.f;
        // Alt rounds to steps of 5 degrees, so 47.3 becomes 45; otherwise the angle is rounded to
        // hundredths.
        if (altMode)
            angle = float(roundHalfAway(double(angle) / 5.0) * 5.0);
        else
            angle = float(roundHalfAway(double(angle) * 100.0) / 100.0);
        if (std::fabs(double(angle) - double(xform.angle)) > 0.01) {
            xform.angle = angle;
            changed = true;
        }
    } else if (kind == XF_Scale) {
        // Converting through the start state removes the rotation and start scale, so a turned
        // frame can be scaled along its own axes with plain x and y factors.
        const PointT<double> C0 = startXForm.ScreenToContents(PointT<double>(pressPos.x, pressPos.y));
        const PointT<double> C1 = startXForm.ScreenToContents(PointT<double>(p.x, p.y));
        const PointT<double> Pv = xform.pivot;
        const PointT<double> d0(C0.x - Pv.x, C0.y - Pv.y);
        PointT<double> d1(C1.x - Pv.x, C1.y - Pv.y);
        const int h = HandleIndex(mode);
        PointT<double> f;
        if (!scaleFactors(d0, d1, h, f)) return;
        PointT<double> candidate(f.x * startXForm.scale.x, f.y * startXForm.scale.y);
        if (CanSnap() && h < 8) {
            sXFromState copy = xform;
            copy.scale = candidate;
            copy.UpdateMatrices();
            PointT<double> c(0, 0);
            // A corner snaps as a single point; a side offers its centre and both its corners.
            if (h % 2 == 0) {
                c = SnapToGuides(copy.forward.map(handlePoints[h]));
            } else {
                // For handle 7 these are 6, 7 and 0, sorted to 0, 6, 7.
                int ids[3] = {(h + 7) % 8, h, (h + 1) % 8};
                std::sort(ids, ids + 3);
                std::vector<PointT<double>> points;
                for (int i : ids) points.push_back(copy.forward.map(handlePoints[i]));
                c = SnapToGuides(points);
            }
            if (!near0(c.x) || !near0(c.y)) {
                // The correction is an image offset: the contents offset that moves the handle by it.
                auto handleAt = [&](const PointT<double>& d, PointT<double>& point) {
                    // Trial offsets pass through scaleFactors too, so a snapped frame still obeys
                    // the fixed ratio or Shift.
                    PointT<double> g;
                    if (!scaleFactors(d0, d, h, g)) return false;
                    sXFromState moved = xform;
                    moved.scale = PointT<double>(g.x * startXForm.scale.x, g.y * startXForm.scale.y);
                    moved.UpdateMatrices();
                    point = moved.forward.map(handlePoints[h]);
                    return true;
                };
                PointT<double> delta;
                // delta is the change of mouse offset that shifts the handle by c in the image. If
                // none is found, the unsnapped candidate stands.
                if (XFormUtils::ContentsCorrection(handleAt, d1, c, delta)) {
                    d1 = PointT<double>(d1.x + delta.x, d1.y + delta.y);
                    if (!scaleFactors(d0, d1, h, f)) return;
                    candidate = PointT<double>(f.x * startXForm.scale.x, f.y * startXForm.scale.y);
                }
            }
        }
        if (std::fabs(candidate.x - xform.scale.x) > 1e-6 || std::fabs(candidate.y - xform.scale.y) > 1e-6) {
            // Limits each side of the frame to the size of the document, not its position. A crop
            // 200 wide in a document 1000 wide allows scales from -5 to 5; the negative bound
            // leaves room for mirrored frames.
            if (restrictToImage && workSpace && workSpace->Document()) {
                const SizeT<int> D = workSpace->Document()->Size();
                const int cw = editor->cropRect.right - editor->cropRect.left;
                const int ch = editor->cropRect.bottom - editor->cropRect.top;
                if (cw > 0) candidate.x = std::clamp(candidate.x, -double(D.width) / cw, double(D.width) / cw);
                if (ch > 0) candidate.y = std::clamp(candidate.y, -double(D.height) / ch, double(D.height) / ch);
            }
            if (!near0(candidate.x) && !near0(candidate.y)) {
                xform.scale = candidate;
                changed = true;
            }
        }
    } else {
        UpdateDecorations();
        return;
    }
    if (changed) finishChange();
}

// The matrices come first, because listeners to the signal and the decorations read the finished
// transform.
void CropTransform::finishChange()
{
    xform.UpdateMatrices();
    emit TransformChanged();
    UpdateDecorations();
}

// ---- decorations -----------------------------------------------------------------------------------

void CropTransform::UpdateDecorations()
{
    if (!viewport) return;
    const tAffineTransform<double> T = contentsToScreen();
    // The frame takes the whole transform and turns with the contents. The handles below take only
    // a translation, rounded to whole pixels, so they keep their size and stay upright at any zoom
    // or angle.
    frameDeco.SetTransform(T);
    for (int i = 0; i < 8; ++i) {
        const PointT<double> s = T.map(handlePoints[i]);
        handleDeco[i].SetTransform(tAffineTransform<double>::translation(roundHalfAway(s.x), roundHalfAway(s.y)));
        handleDeco[i].SetVisible(true);
    }
    frameDeco.SetVisible(true);
    UpdatePivotDecorations();
    UpdateShieldDeco();
}

void CropTransform::UpdatePivotDecorations()
{
    if (!viewport) return;
    const PointT<double> s = contentsToScreen().map(handlePoints[8]);
    pivotDeco.BeginUpdate();
    pivotDeco.SetTransform(tAffineTransform<double>::translation(roundHalfAway(s.x), roundHalfAway(s.y)));
    pivotDeco.SetVisible(true);
    pivotDeco.EndUpdate();
}

void CropTransform::UpdateShieldDeco()
{
    if (!viewport) return;
    if (!editor->isShieldColor) {
        shieldDeco.SetVisible(false);
        return;
    }
    shieldDeco.BeginUpdate();
    shieldDeco.UpdateLineColor(1, editor->shieldColor.GetQColor());
    // The shield covers the image and follows the image transform, while its clipper follows the
    // frame's transform. Both must be refreshed when either the view or the frame changes.
    shieldDeco.SetTransform(viewport->Image2Viewport(nullptr));
    shieldDeco.SetVisible(true);
    shieldDeco.EndUpdate();
    shieldClip->BeginConstruct(false);
    shieldClip->SetArea(contentRect.left, contentRect.top, contentRect.right - 1, contentRect.bottom - 1);
    shieldClip->SetTransform(contentsToScreen());
    shieldClip->EndConstruct();
}

// ---- snapping --------------------------------------------------------------------------------------

bool CropTransform::CanSnap() const
{
    if (!imageWindow || !viewport) return false;
    const DataView::Assistant* a = imageWindow->GetAssistant();
    return a && a->CanSnap(GetSnapMode(), viewport);
}

PointT<double> CropTransform::SnapToGuides(const PointT<double>& point) const
{
    if (!imageWindow || !imageWindow->GetAssistant()) return PointT<double>(0, 0);
    const DataView::Assistant* a = imageWindow->GetAssistant();
    // The three bits in 0x380 count as enabled whatever the assistant's own mode says, but
    // GetSnapMode can still mask them out. Callers read a zero result as no correction.
    return a->SnapToGuides(point, snapAxes, (a->GetSnapMode() | DataView::SnapModes(0x380)) & GetSnapMode());
}

PointT<double> CropTransform::SnapToGuides(const std::vector<PointT<double>>& points) const
{
    if (!imageWindow || !imageWindow->GetAssistant()) return PointT<double>(0, 0);
    const DataView::Assistant* a = imageWindow->GetAssistant();
    return a->SnapToGuides(points, snapAxes, (a->GetSnapMode() | DataView::SnapModes(0x380)) & GetSnapMode());
}

// Publishes the frame's own handles in image coordinates. An empty frame publishes an empty list,
// which replaces points set earlier.
void CropTransform::HandlesToSnapPoints()
{
    if (!imageWindow || !imageWindow->GetAssistantRW()) return;
    std::vector<PointT<double>> points;
    if (contentRect.left < contentRect.right && contentRect.top < contentRect.bottom)
        for (int i = 0; i < 8; ++i) points.push_back(xform.forward.map(handlePoints[i]));
    imageWindow->GetAssistantRW()->SetSnapPoints(points);
}

// ---- events ----------------------------------------------------------------------------------------

void CropTransform::redoStep()
{
    // Pressing or releasing a modifier brings no mouse event, so the step is repeated at the
    // current mouse position.
    if (!imageWindow) return;
    const QPoint m = imageWindow->CurrentMousePosition();
    UpdateShapeByMouse(PointT<int>(m.x(), m.y()));
}

// Starts, adjusts or stops scrolling while the mouse is dragged beyond the visible part of the
// image. Dragging the pivot does not scroll.
bool CropTransform::prepareAutoScroll(const PointT<int>& p)
{
    if (!imageWindow || !viewport || kindOf(mode) == 0 || (mode & XF_Pivot) || !imageWindow->VirtImageLargerViewport())
        return false;
    const double zoom = viewport->ImageZoom();
    // About 6 viewport pixels per tick, expressed in image pixels: 12 at zoom 0.5 and 3 at zoom 2.
    // Above zoom 12 this rounds to 0 and no scrolling starts.
    const double s = zoom > 0 ? roundHalfAway(6.0 / zoom) : 0;
    const RectT<double> visible = imageWindow->ImageViewRect(false);
    const SizeT<int> image = viewport->BaseImageSize();
    const PointT<double> ip = viewport->Viewport2Image(PointT<double>(p.x, p.y));
    PointT<double> step(0, 0);
    // A direction counts only while the image continues past the visible edge on that side.
    if (ip.x > visible.right && visible.right < image.width)
        step.x = s;
    else if (ip.x < visible.left && visible.left > 0)
        step.x = -s;
    if (ip.y > visible.bottom && visible.bottom < image.height)
        step.y = s;
    else if (ip.y < visible.top && visible.top > 0)
        step.y = -s;
    if (step.x == 0 && step.y == 0) {
        autoScrollTimer.stop();
        return false;
    }
    autoScrollStep = step;
    lastMousePos = p;
    // The press point is kept in image coordinates so that timerEvent can find it on the screen
    // again after the view has moved.
    pressImagePos = viewport->Viewport2Image(pressPos);
    if (!autoScrollTimer.isActive()) autoScrollTimer.start(32, this);
    return true;
}

// Returning true consumes the event, false passes it on to the viewport. Mouse events are
// consumed, as are most keys.
bool CropTransform::eventFilter(QObject* object, QEvent* event)
{
    if (!viewport || object != viewport) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        altMode = e->modifiers() & Qt::AltModifier;
        keepAspect = e->modifiers() & Qt::ShiftModifier;
        const PointT<int> p(e->pos().x(), e->pos().y());
        if (dragging) {
            if (event->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
                // The last step is applied before the drag ends. The mode is read for the pivot
                // test before UpdateTransformModeByMouse replaces it with what now lies under the
                // mouse.
                autoScrollTimer.stop();
                UpdateShapeByMouse(p);
                dragging = false;
                const bool pivotDrag = mode & XF_Pivot;
                if (!pivotDrag) HandlesToSnapPoints();
                UpdateTransformModeByMouse(p);
                if (imageWindow && imageWindow->GetAssistant()) imageWindow->GetAssistant()->HideSnapHighlight();
            } else if (event->type() == QEvent::MouseMove) {
                UpdateShapeByMouse(p);
                const int kind = kindOf(mode);
                if (kind == XF_Rotate || kind == XF_Scale) TransformModeCursor(p);
                prepareAutoScroll(p);
            }
            return true;
        }
        // The mode is refreshed before the press is examined, so the drag starts with the action
        // at exactly this position.
        UpdateTransformModeByMouse(p);
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            e->button() == Qt::LeftButton && kindOf(mode) != 0 && contentRect.left < contentRect.right &&
            contentRect.top < contentRect.bottom && viewport->BaseImageSize().width > 0 &&
            viewport->BaseImageSize().height > 0) {
            if (CanSnap()) {
                snapShift = PointT<double>(0, 0);
                snapAxes = PointT<int>(0, 0);
            }
            dragging = true;
            pressPos = p;
            // Copied before ChangeCurrentPivot, so startXForm keeps the state without the drag's
            // pivot. Changing Alt during a drag relies on this to go back and choose another one.
            startXForm = xform;
            ChangeCurrentPivot();
        }
        return true;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        const int kind = kindOf(mode);
        if (dragging) {
            if (e->key() == Qt::Key_Alt) {
                altMode = true;
                if (kind == XF_Rotate || kind == XF_Scale || kind == XF_Skew) {
                    if (kind != XF_Rotate) {
                        // Alt changes the fixed point of a scaling, so the drag restarts from the
                        // frozen state with the new pivot. A rotation uses the same pivot either
                        // way and only has to repeat its step.
                        xform = startXForm;
                        ChangeCurrentPivot();
                    }
                    redoStep();
                }
            } else if (e->key() == Qt::Key_Shift) {
                keepAspect = true;
                if (kind == XF_Scale) redoStep();
            }
            // All other keys are swallowed during a drag, so Enter and Escape take effect only
            // after the button is released.
            return true;
        }
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (editor->ui && editor->ui->buttonBox) editor->ui->buttonBox->setEnabled(false);
            // Runs from the event loop once this handler has returned. The disabled buttons
            // prevent a second start in the meantime.
            QTimer::singleShot(0, editor, &CropEditor::DefferedStart);
            return true;
        case Qt::Key_Space:
            return false;
        case Qt::Key_Escape:
            editor->OnCancel();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            double step = (e->modifiers() & Qt::ShiftModifier) ? 10 : 1;
            const double zoom = viewport->ImageZoom();
            // When zoomed out, the step grows to about as many screen pixels as requested: at zoom
            // 0.3, 1 becomes 3.33 and is cut to 3 image pixels. At zoom 1 and above it stays at 1
            // or 10 image pixels.
            if (zoom > 0 && zoom < 1) step = std::trunc(step / zoom);
            if (e->key() == Qt::Key_Left) xform.translation.x -= step;
            if (e->key() == Qt::Key_Right) xform.translation.x += step;
            if (e->key() == Qt::Key_Up) xform.translation.y -= step;
            if (e->key() == Qt::Key_Down) xform.translation.y += step;
            xform.UpdateMatrices();
            UpdateDecorations();
            emit TransformChanged();
            return true;
        }
        default:
            return true;
        }
    }
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        const int kind = kindOf(mode);
        if (e->key() == Qt::Key_Alt) {
            // The flag may already have been cleared by a mouse event that carried no Alt; then
            // there is nothing to undo.
            if (altMode) {
                altMode = false;
                if (dragging && (kind == XF_Rotate || kind == XF_Scale || kind == XF_Skew)) {
                    if (kind != XF_Rotate) {
                        xform = startXForm;
                        ChangeCurrentPivot();
                    }
                    redoStep();
                }
            }
            return true;
        }
        if (e->key() == Qt::Key_Shift) {
            if (keepAspect) {
                keepAspect = false;
                if (dragging && kind == XF_Scale) redoStep();
            }
            return true;
        }
        // Space is passed on outside a drag, as its press is, and held back during one.
        if (e->key() == Qt::Key_Space) return dragging;
        return true;
    }
    default:
        return false;
    }
}

// One tick of scrolling: move the view, find the press point's new place on the screen, and repeat
// the drag step with the mouse where it was.
void CropTransform::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != autoScrollTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (near0(autoScrollStep.x) && near0(autoScrollStep.y)) return;
    if (!imageWindow || !viewport) {
        autoScrollTimer.stop();
        return;
    }
    const PointT<double> pivot = imageWindow->ImagePivot();
    imageWindow->SetImagePivot(Nemro::DPoint(pivot.x + autoScrollStep.x, pivot.y + autoScrollStep.y), true);
    // If the view shifts by 6 pixels, a press at x = 300 becomes 294 while the mouse stays put, so
    // the drag grows by 6 pixels although no mouse event arrived.
    const PointT<int> press = imageWindow->Image2Viewport(pressImagePos);
    if (press.x != pressPos.x || press.y != pressPos.y) {
        pressPos = press;
        UpdateShapeByMouse(lastMousePos);
        // The pivot moved on the screen with the view, so the mouse may now be in another sector
        // around it.
        if (kindOf(mode) == XF_Rotate) TransformModeCursor(lastMousePos);
    } else {
        // The press point did not move, so scrolling no longer has an effect and the timer ends.
        autoScrollTimer.stop();
        autoScrollStep = PointT<double>(0, 0);
    }
}

}  // namespace Nemro::Document::Filters
