// The arithmetic that turns a drag position or a numeric amount into a new layer transform.
// Every drag step is computed from the state when the change began and the press position, so
// the same mouse position always gives the same result.
#include <QPoint>
#include <algorithm>
#include <cmath>

#include "dataview/ImageWindow.h"
#include "document/xform/Transform.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::XFormUtils {

using Detail::PointT;

namespace {

constexpr double kTol = 1e-6;
// 180/pi at single precision, used for the rotation angle. The skew code multiplies and divides by
// the double constant below, so angles and tangents convert back without a shift.
constexpr double kDeg = 57.295780181884766;
constexpr double kDegAtan = 57.29577951308232;

bool nearZero(const PointT<double>& v) { return std::fabs(v.x) <= kTol && std::fabs(v.y) <= kTol; }
bool differs(const PointT<double>& a, const PointT<double>& b)
{
    return std::fabs(a.x - b.x) > kTol || std::fabs(a.y - b.y) > kTol;
}
// Zero counts as positive, so the result can be used in a divisor.
double sgn(double v) { return v < 0 ? -1.0 : 1.0; }

// Brings an angle into -180..180 in single precision.
float wrapAngle(float a)
{
    while (a < -180.f) a += 360.f;
    while (a > 180.f) a -= 360.f;
    return a;
}

float roundHundredths(float a) { return float(std::round(double(a) * 100.0) / 100.0); }

// The tangent grows without bound towards 90 degrees; stopping at 89 keeps the shear finite.
double clampSkew(double degrees) { return std::max(-89.0, std::min(89.0, degrees)); }

// The ratio of one scale to the other as the drag geometry takes it: in single precision.
double ratio(double num, double den) { return double(float(std::fabs(num / den))); }

}  // namespace

// Samples the handle at d1 and one unit further along each axis, then inverts that motion. If a
// unit in x moves it by (2, 0), a unit in y by (0, 2), and c is (6, 0), only x is wanted: rowX is
// 4, k is 1.5 and delta is (3, 0).
bool ContentsCorrection(const std::function<bool(const PointT<double>&, PointT<double>&)>& at, const PointT<double>& d1,
                        const PointT<double>& c, PointT<double>& delta)
{
    PointT<double> p0, px, py;
    if (!at(d1, p0) || !at(PointT<double>(d1.x + 1, d1.y), px) || !at(PointT<double>(d1.x, d1.y + 1), py))
        return false;
    const PointT<double> jx(px.x - p0.x, px.y - p0.y), jy(py.x - p0.x, py.y - p0.y);
    const bool wantX = std::fabs(c.x) > kTol, wantY = std::fabs(c.y) > kTol;
    const double rowX = jx.x * jx.x + jy.x * jy.x, rowY = jx.y * jx.y + jy.y * jy.y;
    const double det = jx.x * jy.y - jy.x * jx.y;
    const double scale = std::max(rowX, rowY);
    // The determinant is compared with the size of the motion itself, so the test for a usable
    // pair of directions does not depend on the scale.
    if (wantX && wantY && std::fabs(det) > 1e-9 * scale) {
        delta = PointT<double>((c.x * jy.y - c.y * jy.x) / det, (c.y * jx.x - c.x * jx.y) / det);
    } else {
        // One constraint: the axis asked for, or of two the one the points move along most.
        const bool useX = wantX && (!wantY || rowX >= rowY);
        const double n2 = useX ? rowX : rowY;
        // Written as a negated comparison so that a NaN fails too, along with a handle that does
        // not move in the wanted direction.
        if (!(n2 > 1e-18)) return false;
        const double k = (useX ? c.x : c.y) / n2;
        delta = useX ? PointT<double>(jx.x * k, jy.x * k) : PointT<double>(jx.y * k, jy.y * k);
    }
    return std::isfinite(delta.x) && std::isfinite(delta.y);
}


// Shear is stored relative to the scales, so their ratio is taken out before the angle is formed:
// scale (2, 1) with shear.x 2 gives atan(0.5 * 2), 45 degrees. Both scales must be nonzero.
PointT<double> Transform::SkewAngles(const sDocXForm& t)
{
    const double sx = t.scale.x, sy = t.scale.y;
    return {std::atan(std::fabs(sy / sx) * t.shear.x) * kDegAtan, std::atan(std::fabs(sx / sy) * t.shear.y) * kDegAtan};
}

// The inverse of SkewAngles for the same scales: 45 degrees at scale (2, 1) gives shear.x 2 again.
PointT<double> Transform::ShearOfAngles(const sDocXForm& t, const PointT<double>& degrees)
{
    const double sx = t.scale.x, sy = t.scale.y;
    return {std::tan(degrees.x / kDegAtan) * std::fabs(sx / sy), std::tan(degrees.y / kDegAtan) * std::fabs(sy / sx)};
}

// Takes h from 0 to 7, and the modulo keeps the pivot at index 8 out. For a middle handle the
// three points span its side: 3 gives 2, 3, 4. Handle 0 gives 0, 1, 7 after sorting.
std::vector<PointT<double>> Transform::neighbourPoints(const sDocXForm& t, int h) const
{
    int index[3] = {(h + 7) % 8, h, (h + 1) % 8};
    std::sort(index, index + 3);
    std::vector<PointT<double>> points;
    for (int i : index) points.push_back(t.forward.map(handlePoints[i]));
    return points;
}

PointT<double> Transform::screenToImage(const PointT<int>& p) const
{
    return viewport->Viewport2Image(PointT<double>(p.x, p.y));
}

// Needs an image window; callers that may lack one have to test first.
void Transform::UpdateShapeByMouse()
{
    const QPoint p = imageWindow->CurrentMousePosition();
    UpdateShapeByMouse(PointT<int>(p.x(), p.y()));
}

void Transform::UpdateShapeByMouse(const PointT<int>& p)
{
    // The pivot is tested ahead of the kind because its drag edits the frame's pivot, not the
    // transform, and needs no new matrices.
    if (mode & XF_Pivot) {
        dragPivot(p);
        return;
    }
    bool changed = false;
    switch (XFormKind(mode)) {
    case XF_None: return;
    case XF_Move: changed = dragMove(p); break;
    case XF_Rotate: changed = dragRotate(p); break;
    case XF_Scale: changed = dragScale(p); break;
    case XF_Skew: changed = dragSkew(p); break;
    default: UpdateDecorations(); return;
    }
    // The drag functions return true only when they stored a new value, so a mouse move without
    // effect costs no redraw.
    if (!changed) return;
    xform.UpdateMatrices();
    UpdateDecorations();
}

void Transform::dragPivot(const PointT<int>& p)
{
    PointT<double> I = screenToImage(p);
    if (CanSnap()) {
        const PointT<double> c = SnapToGuides(I);
        if (!nearZero(c)) I = PointT<double>(I.x + c.x, I.y + c.y);
    }
    // The pivot is kept in contents coordinates, so it follows the frame when the transform
    // changes.
    const PointT<double> C = xform.inverse.map(I);
    if (differs(C, handlePoints[8])) {
        handlePoints[8] = C;
        // Kept as a distance from the centre of the contents: for contents from 0 to 100 a pivot
        // at x = 70 gives 20.
        pivotOffset = PointT<double>(C.x - (contentRect.left + contentRect.right) / 2,
                                     C.y - (contentRect.top + contentRect.bottom) / 2);
        pending.changes |= 0x4;
    }
    UpdatePivotDecorations();
}

bool Transform::dragMove(const PointT<int>& p)
{
    const PointT<double> A = screenToImage(pressPos);
    PointT<double> B = screenToImage(p);
    // The image distance from press to mouse is added to the start translation: 20 screen pixels
    // at zoom 2 move a layer from x = 50 to 60.
    PointT<double> Q(startXForm.translation.x + B.x - A.x, startXForm.translation.y + B.y - A.y);
    if (CanSnap()) {
        // Guides are tried against the frame where it would land, so the eight handles are mapped
        // by a moved copy and xform stays untouched until the end.
        sDocXForm copy = xform;
        copy.translation = Q;
        copy.UpdateMatrices();
        std::vector<PointT<double>> points;
        for (int i = 0; i < 8; ++i) points.push_back(copy.forward.map(handlePoints[i]));
        const PointT<double> c = SnapToGuides(points);
        if (!nearZero(c)) {
            B = PointT<double>(B.x + c.x, B.y + c.y);
            Q = PointT<double>(startXForm.translation.x + B.x - A.x, startXForm.translation.y + B.y - A.y);
        }
    }
    if (!differs(Q, xform.translation)) return false;
    xform.translation = Q;
    return true;
}

bool Transform::dragRotate(const PointT<int>& p)
{
    // The angle is measured on screen, where both mouse positions already are. The view stored
    // with the start state is preferred over the current one.
    const PointT<double> P = startXForm.viewport ? startXForm.viewport->Image2Viewport(startXForm.forward.map(xform.pivot))
                                                 : viewport->Image2Viewport(startXForm.forward.map(xform.pivot));
    const double a0 = std::atan2(pressPos.y - P.y, pressPos.x - P.x);
    const double a1 = std::atan2(p.y - P.y, p.x - P.x);
    // Screen y grows downwards, so going from right of the pivot to straight below it adds 90
    // degrees. With a start angle of 100 that makes 190, which wraps to -170.
    float angle = wrapAngle(float((a1 - a0) * kDeg + double(startXForm.angle)));
    // Alt gives steps of 5 degrees, so 47.4 becomes 45; otherwise two decimals are kept. Rounding
    // comes before the exact comparison, so tiny mouse noise is no change.
    if (altMode) angle = float(std::round(double(angle) / 5.0) * 5.0);
    else angle = roundHundredths(angle);
    if (angle == xform.angle) return false;
    xform.angle = angle;
    return true;
}

bool Transform::dragScale(const PointT<int>& p)
{
    const GPU::FastViewport* view = startXForm.viewport ? startXForm.viewport : viewport;
    // Both points go back through the start transform, not the current one; otherwise the growing
    // frame would feed into its own factor.
    const PointT<double> C0 = startXForm.inverse.map(view->Viewport2Image(PointT<double>(pressPos.x, pressPos.y)));
    const PointT<double> C1 = startXForm.inverse.map(view->Viewport2Image(PointT<double>(p.x, p.y)));
    const PointT<double> Pv = xform.pivot;
    const PointT<double> d0(C0.x - Pv.x, C0.y - Pv.y);
    PointT<double> d1(C1.x - Pv.x, C1.y - Pv.y);
    const int h = HandleIndex(mode);
    const bool side = (mode & XF_VCenter) != 0;
    const bool topBottom = h == 1 || h == 5;
    const bool corner = h < 8 && (h % 2) == 0;
    // The factor is the distance from the pivot now over that at the press: 50 to 75 gives 1.5.
    // Crossing the pivot makes it negative and mirrors the contents.
    auto scaleFor = [&](const PointT<double>& d, PointT<double>& result) {
        // A press on the pivot's line leaves that ratio undefined: the factor keeps its start.
        const double rx = d0.x != 0 ? d.x / d0.x : 1.0;
        const double ry = d0.y != 0 ? d.y / d0.y : 1.0;
        double fx, fy;
        if (keepAspect) {
            // With the ratio kept, a side handle sets both factors, but the other axis takes the
            // absolute value and is never mirrored by it. A corner takes both from the vertical
            // ratio.
            if (side) { fx = rx; fy = std::fabs(rx); }
            else if (topBottom) { fx = std::fabs(ry); fy = ry; }
            else { fx = ry; fy = ry; }
        } else {
            if (topBottom) { fx = 1; fy = ry; }
            else if (side) { fx = rx; fy = 1; }
            else { fx = rx; fy = ry; }
        }
        // A factor of almost zero would flatten the contents and leave no usable inverse, so the
        // last good scale stays.
        if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) <= kTol || std::fabs(fy) <= kTol) return false;
        result = PointT<double>(fx * startXForm.scale.x, fy * startXForm.scale.y);
        return true;
    };
    auto handleAt = [&](const PointT<double>& d, PointT<double>& point) {
        sDocXForm copy = xform;
        if (!scaleFor(d, copy.scale)) return false;
        copy.UpdateMatrices();
        point = copy.forward.map(handlePoints[h]);
        return true;
    };
    PointT<double> candidate = xform.scale;
    // The first pass finds the free scale and its snap correction, the second computes the scale
    // from the corrected offset and stops. Without a correction the first result stands.
    for (int pass = 0; pass < 2; ++pass) {
        if (!scaleFor(d1, candidate)) return false;
        if (pass == 1 || !CanSnap() || h >= 8) break;
        sDocXForm copy = xform;
        copy.scale = candidate;
        copy.UpdateMatrices();
        PointT<double> c;
        if (corner) {
            c = SnapToGuides(copy.forward.map(handlePoints[h]));
        } else {
            c = SnapToGuides(neighbourPoints(copy, h));
        }
        if (nearZero(c)) break;
        // The correction is an image offset: the contents offset that moves the handle by it.
        PointT<double> delta;
        if (!ContentsCorrection(handleAt, d1, c, delta)) break;
        d1 = PointT<double>(d1.x + delta.x, d1.y + delta.y);
    }
    if (!differs(candidate, xform.scale)) return false;
    xform.scale = candidate;
    return true;
}

bool Transform::dragSkew(const PointT<int>& p)
{
    const GPU::FastViewport* view = startXForm.viewport ? startXForm.viewport : viewport;
    const PointT<double> C0 = startXForm.inverse.map(view->Viewport2Image(PointT<double>(pressPos.x, pressPos.y)));
    const PointT<double> C1 = startXForm.inverse.map(view->Viewport2Image(PointT<double>(p.x, p.y)));
    const PointT<double> Pv = xform.pivot;
    const PointT<double> d0(C0.x - Pv.x, C0.y - Pv.y);
    PointT<double> d1(C1.x - Pv.x, C1.y - Pv.y);
    const double sx = startXForm.scale.x, sy = startXForm.scale.y;
    // These are the tangents of the start skew angles, the same products SkewAngles feeds to atan,
    // so the drag adds to them directly.
    const double tx0 = ratio(sy, sx) * startXForm.shear.x;
    const double ty0 = ratio(sx, sy) * startXForm.shear.y;
    const int h = HandleIndex(mode);
    const bool horizontal = (mode & (XF_Top | XF_Bottom)) != 0;
    auto shearFor = [&](const PointT<double>& d, PointT<double>& result) {
        const PointT<double> D(d.x - d0.x, d.y - d0.y);
        double tx = tx0, ty = ty0;
        if (horizontal) {
            const int hh = int(contentRect.bottom - contentRect.top);
            if (hh == 0) return false;
            // With positive scales, no skew yet and contents 100 high, pulling the bottom edge 20
            // to the right gives e = 0.2, about 11.3 degrees. The same pull on the top edge gives
            // -0.2 through the sign change below.
            double e = D.x / (sgn(sy) * hh) + tx * D.y / (sgn(sx) * hh);
            if ((sx > 0 && (mode & XF_Top)) || (sx < 0 && (mode & XF_Bottom))) e = -e;
            tx += e;
        } else {
            const int ww = int(contentRect.right - contentRect.left);
            if (ww == 0) return false;
            double e = D.y / (sgn(sx) * ww) + ty * D.x / (sgn(sy) * ww);
            if ((sy > 0 && (mode & XF_Left)) || (sy < 0 && (mode & XF_Right))) e = -e;
            ty += e;
        }
        // The limit is applied to the angle, and the shear is then rebuilt with the start scales
        // as in ShearOfAngles.
        const double ax = clampSkew(std::atan(tx) * kDegAtan), ay = clampSkew(std::atan(ty) * kDegAtan);
        result = PointT<double>(std::tan(ax / kDegAtan) * std::fabs(sx / sy), std::tan(ay / kDegAtan) * std::fabs(sy / sx));
        return std::isfinite(result.x) && std::isfinite(result.y);
    };
    auto handleAt = [&](const PointT<double>& d, PointT<double>& point) {
        sDocXForm copy = xform;
        if (!shearFor(d, copy.shear)) return false;
        copy.UpdateMatrices();
        point = copy.forward.map(handlePoints[h]);
        return true;
    };
    PointT<double> candidate = xform.shear;
    for (int pass = 0; pass < 2; ++pass) {
        if (!shearFor(d1, candidate)) return false;
        if (pass == 1 || !CanSnap() || h >= 8) break;
        sDocXForm copy = xform;
        copy.shear = candidate;
        copy.UpdateMatrices();
        const PointT<double> c = SnapToGuides(neighbourPoints(copy, h));
        if (nearZero(c)) break;
        // The correction is an image offset, d1 a contents offset of the start state: the
        // change of d1 that moves the skewed edge by it (the edge moves along itself only).
        PointT<double> delta;
        if (!ContentsCorrection(handleAt, d1, c, delta)) break;
        d1 = PointT<double>(d1.x + delta.x, d1.y + delta.y);
    }
    if (!differs(candidate, xform.shear)) return false;
    xform.shear = candidate;
    return true;
}

// Applies a numeric amount on top of the current transform, not the start state, so repeated calls
// add up. The meaning of value follows the kind, and a pivot mode or no kind changes nothing.
void Transform::UpdateShape(const PointT<double>& value)
{
    const int32_t kind = XFormKind(mode);
    if (kind == 0 || (mode & XF_Pivot)) return;
    switch (kind) {
    case XF_Move:
        xform.translation = PointT<double>(xform.translation.x + value.x, xform.translation.y + value.y);
        xform.UpdateMatrices();
        break;
    case XF_Rotate:
        // Wrapping comes before rounding: 170 plus 20 becomes -170.
        xform.angle = roundHundredths(wrapAngle(float(double(xform.angle) + value.x)));
        xform.UpdateMatrices();
        break;
    case XF_Scale:
        if (value.x != 0 && value.y != 0) {
            xform.scale = PointT<double>(xform.scale.x * value.x, xform.scale.y * value.y);
        } else {
            if (value.x == -1) xform.scale.x = -xform.scale.x;
            else xform.scale.y = -xform.scale.y;
            // Mirroring one axis reverses the sense of turning and slanting, so a layer at 30
            // degrees must go to -30 to appear as its mirror image.
            xform.angle = -xform.angle;
            xform.shear = PointT<double>(-xform.shear.x, -xform.shear.y);
        }
        xform.UpdateMatrices();
        break;
    case XF_Skew: {
        if (nearZero(value)) return;
        const PointT<double> a = xform.IsEmpty() ? PointT<double>(0, 0) : SkewAngles(xform);
        // The amounts are added as angles, since shear does not grow evenly with them; 80 plus 20
        // stops at 89.
        xform.shear = ShearOfAngles(xform, PointT<double>(clampSkew(a.x + value.x), clampSkew(a.y + value.y)));
        xform.UpdateMatrices();
        break;
    }
    default: break;
    }
    // Without an image window there is no frame to redraw, and only the numbers change.
    if (imageWindow) UpdateDecorations();
}

}  // namespace Nemro::Document::XFormUtils
