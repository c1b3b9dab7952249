/*
 * Keeps the rulers, grid and guidelines of an image window in step with its two viewports, and
 * computes how far a point, rectangle or point set must move to snap. Positions are held in image
 * pixels; the redraw methods convert them to viewport segments and replace the lines of
 * decorations built once in the constructor, so a changed zoom or scroll position needs a new
 * redraw. Snapping stays in image coordinates: candidates compete separately in x and y through
 * the _hl functions, and the SnapToGuides overloads pass the winning edges on to be highlighted in
 * the master viewport.
 */
#include "dataview/Assistant.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dataview/ImageWindow.h"
#include "dataview/Rulers.h"

namespace Nemro::DataView {

using GPU::FastViewport;

namespace {
// The factor keeps float rounding, so it lies slightly below 0.01 and one percent of 1000 comes
// out a hair under 10.
const double kPercent = double(0.01f);
bool usableDpi(double dpi) { return std::isfinite(dpi) && dpi > 0; }
}  // namespace

// Gives the length of one unit in image pixels. At 254 dpi a centimetre is 254 / 2.54 = 100 pixels
// and a millimetre 10. Percent ignores the dpi and takes a hundredth of the extent; an unknown
// unit counts as one pixel.
double UnitLength(int units, double dpi, double extent)
{
    // These codes divide the dpi, so a zero, negative or non-finite dpi would give a length no
    // caller could space lines by; they fall back to one pixel.
    if (units >= 1 && units <= 5 && !usableDpi(dpi)) return 1.0;
    switch (units) {
    case UnitPixels: return 1.0;
    case UnitInches: return dpi;
    case UnitCentimeters: return dpi / 2.54;
    case UnitMillimeters: return dpi / 25.4;
    case UnitPoints: return dpi / 72.0;
    case UnitPicas: return dpi / 6.0;
    // An extent near zero would make the percent length vanish, so it is replaced by one pixel as
    // well.
    case UnitPercent: return std::fabs(extent) <= 1e-6 || !std::isfinite(extent) ? 1.0 : extent * kPercent;
    default: return 1.0;
    }
}

double ScreenUnitLength(int units, double dpi, double zoom, double screenExtent)
{
    if (units == UnitPercent)
        return std::fabs(screenExtent) <= 1e-6 || !std::isfinite(screenExtent) ? 1.0 : screenExtent * kPercent;
    // An unknown unit stays at one screen pixel whatever the zoom, whereas UnitLength followed by
    // the multiplication would scale it.
    if (units < 0 || units > 6) return 1.0;
    return UnitLength(units, dpi, 0) * zoom;
}

// Picks the largest table step that fits into 70 pixels, with two nested subdivisions of it. For
// pixels at unitLength 0.5, 140 units fit; that exceeds the limit of 100, so it becomes 14 with m
// = 10, the entry 10 matches, and the step is 100 units (50 pixels), split into 2 parts of 50 and
// those into 5 of 10.
void GetSteps(int units, double unitLength, int& step, int& sub1, int& sub2)
{
    struct E {
        int value, s1, s2;
    };
    static const E points[] = {{1, 1, 1},    {3, 3, 1},   {6, 2, 3},   {12, 2, 2},  {36, 3, 4},
                               {72, 2, 3},   {144, 2, 2}, {360, 5, 2}, {720, 2, 5}, {1440, 2, 5}};
    static const E picas[] = {{1, 4, 3}, {3, 3, 4}, {6, 2, 3}, {12, 2, 2}, {30, 5, 2}, {60, 2, 5}, {120, 2, 5}};
    static const E general[] = {{1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {10, 2, 5}, {20, 2, 5}, {50, 5, 2}};
    const E* table = general;
    int count = 6;
    if (units == UnitPoints) table = points, count = 10;
    else if (units == UnitPicas) table = picas, count = 7;
    sub1 = 1, sub2 = 1;
    step = 1;
    // The negated comparison also catches NaN. The outputs are already set to 1 here, so callers
    // get usable divisors.
    if (!(unitLength > 0) || !std::isfinite(unitLength)) return;
    // Units in 70 pixels, brought down to the table's range by powers of ten m. Very short units
    // give counts beyond any integer (or beyond any double): the count is reduced in floating
    // point, exact for every integer count below 2^50, and m stops growing once it is past the
    // largest step an int holds, since the step saturates there anyway.
    const double limit = 10.0 * table[count - 3].value;
    const long long mMax = std::numeric_limits<int>::max();
    // The cap matters for tiny lengths: an infinite quotient stays infinite when divided by ten,
    // and the loop below would never end.
    double nd = std::min(std::trunc(70.0 / unitLength), 1e300);
    long long m = 1;
    while (nd > limit) {
        nd = std::trunc(nd / 10);
        if (m <= mMax) m *= 10;
    }
    const long long n = (long long)nd;
    const long long mc = std::min(m, mMax);
    // The tables ascend, so searching from the end finds the largest entry that fits. If none
    // fits, one unit is longer than 70 pixels and the subdivisions stay at 1 until the switch
    // below.
    for (int i = count - 1; i >= 0; --i) {
        if (table[i].value <= n) {
            sub1 = table[i].s1, sub2 = table[i].s2;
            // An entry of 1 leaves the loop without returning, because the division of a single
            // unit depends on the kind of unit and not on the table.
            if (table[i].value != 1) {
                step = int(std::min<long long>(table[i].value * mc, std::numeric_limits<int>::max()));
                return;
            }
            break;
        }
    }
    // The scale is still 1 here: a count that was reduced by tens stays large enough to match a
    // bigger table entry and return above.
    step = int(mc);
    // Single units are split in their customary way. At 96 pixels per inch no whole inch fits into
    // 70, so the step is 1 inch, cut into quarters of 24 pixels and sixteenths of 6.
    switch (units) {
    case UnitInches: sub1 = 4, sub2 = 4; break;
    case UnitCentimeters:
    case UnitMillimeters: sub1 = 2, sub2 = 5; break;
    case UnitPicas: sub1 = 4, sub2 = 3; break;
    default: break;
    }
}

// Replaces each unusable field by that of a default scheme and keeps the others, so one bad value
// does not discard the rest. Subdivisions must be at least 1 because the snapping code divides the
// step by them.
GridScheme ValidGridScheme(const GridScheme& s)
{
    GridScheme r = s;
    const GridScheme d;
    if (!std::isfinite(r.step) || r.step <= 0) r.step = d.step;
    if (r.subdivisions < 1) r.subdivisions = d.subdivisions;
    if (r.units < 0 || r.units > 6) r.units = d.units;
    return r;
}

RulersScheme ValidRulersScheme(const RulersScheme& s)
{
    RulersScheme r = s;
    if (r.units < 0 || r.units > 6) r.units = 0;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Construction

Assistant::Assistant(ImageWindow* window) : m_window(window)
{
    m_vRuler = new Ruler(Qt::Vertical, this, window);
    m_hRuler = new Ruler(Qt::Horizontal, this, window);
    m_corner = new CornerWidget(window, this);
    m_vRuler->SetWindow(window);
    m_hRuler->SetWindow(window);
    m_corner->SetWindow(window);
    // The three widgets stay hidden until SetRulersGeometry runs with the rulers switched on.
    m_vRuler->hide();
    m_hRuler->hide();
    m_corner->hide();
    FastViewport* master = window ? window->MasterViewport() : nullptr;
    FastViewport* second = window ? window->SlaveViewport() : nullptr;
    // Registers the line shapes with no lines, numbered from 1. The redraw methods address them by
    // these numbers: in a grid, 1 holds the main lines and 2 the fainter subdivisions.
    auto build = [](GPU::Decoration& d, bool shown, int shapes, const float* opacities) {
        d.BeginConstruct(2, 1.0f, shown, 2);
        for (int i = 0; i < shapes; ++i) {
            d.SetOpacity(opacities[i]);
            d.DrawLines(nullptr, 0, true, i + 1);
        }
        d.EndConstruct();
    };
    const float gridOp[2] = {0.8f, 0.4f}, one[1] = {1.0f};
    build(m_grid[0], true, 2, gridOp);
    build(m_guideDeco[0], true, 1, one);
    build(m_grid[1], true, 2, gridOp);
    build(m_guideDeco[1], true, 1, one);
    build(m_snapHighlight, false, 1, one);
    // The viewports are given the addresses of members of this object, so the connections must be
    // undone before it goes away. The snap highlight belongs to the master viewport alone.
    if (master) {
        master->Connect(&m_grid[0], GPU::InsertAbove, nullptr);
        master->Connect(&m_guideDeco[0], GPU::InsertAbove, nullptr);
        master->Connect(&m_snapHighlight, GPU::InsertAbove, nullptr);
    }
    if (second) {
        second->Connect(&m_grid[1], GPU::InsertAbove, nullptr);
        second->Connect(&m_guideDeco[1], GPU::InsertAbove, nullptr);
        m_secondConnected = true;
    }
}

// Detaches the decorations while they still exist. The viewports are looked up through the window,
// so the window must still be usable when this runs.
Assistant::~Assistant()
{
    if (FastViewport* m = m_window ? m_window->MasterViewport() : nullptr) {
        for (GPU::Decoration* d : {&m_snapHighlight, &m_grid[0], &m_guideDeco[0]})
            if (m->IsConnected(d)) m->Disconnect(d);
    }
    FastViewport* s = m_window ? m_window->SlaveViewport() : nullptr;
    if (s && m_secondConnected) {
        for (GPU::Decoration* d : {&m_grid[1], &m_guideDeco[1]})
            if (s->IsConnected(d)) s->Disconnect(d);
    }
}

// Gives null without a window or for an index that names neither half; the redraw methods then do
// nothing.
FastViewport* Assistant::viewportOf(eSplitIndex index) const
{
    if (!m_window) return nullptr;
    if (index == SplitFirst) return m_window->MasterViewport();
    if (index == SplitSecond) return m_window->SlaveViewport();
    return nullptr;
}

void Assistant::Update(bool rulers, bool grid, bool guides)
{
    if (rulers) RepaintRulers();
    if (grid) {
        RedrawGrid(SplitFirst);
        RedrawGrid(SplitSecond);
    }
    if (guides) {
        RedrawGuides(SplitFirst);
        RedrawGuides(SplitSecond);
    }
}

// ---------------------------------------------------------------------------------------------
// Rulers

int Assistant::RulerSize() const { return int(13 * StyleScale()); }

// Stores the flag and forces a new layout pass. The widgets are shown or hidden in
// SetRulersGeometry, not here.
void Assistant::SetRulersEnabled(bool on)
{
    if (on == m_rulersOn) return;
    m_rulersOn = on;
    if (m_window && m_window->layout()) {
        // A layout that counts as up to date ignores activate(), so it has to be invalidated
        // first.
        m_window->layout()->invalidate();
        m_window->layout()->activate();
    }
}

void Assistant::RepaintRulers()
{
    if (m_corner) m_corner->update();
    for (Ruler* r : {m_hRuler, m_vRuler})
        if (r) r->MarkDirty();
}

// Places the rulers along the top and left of `area` and shrinks it to what remains for the image.
// With a ruler size of 13 an area starting at (0, 0) comes back starting at (13, 13). With the
// rulers off the area is left as it is.
void Assistant::SetRulersGeometry(RectT<int>& area)
{
    if (!m_rulersOn) {
        m_hRuler->hide();
        m_vRuler->hide();
        m_corner->hide();
        return;
    }
    const int t = RulerSize();
    const int left = area.left, top = area.top;
    // A QRect made from two points includes both corners, so ending at t - 2 makes the corner t -
    // 1 pixels wide and lets the rulers begin at t - 1.
    m_corner->setGeometry(QRect(QPoint(left, top), QPoint(left + t - 2, top + t - 2)));
    m_hRuler->setGeometry(QRect(QPoint(left + t - 1, top), QPoint(area.right - 2, top + t - 1)));
    // The order counts: the vertical ruler below starts from the new top but needs the old left,
    // so area.left moves only after that ruler is placed.
    area.top = top + t;
    m_vRuler->setGeometry(QRect(QPoint(area.left, area.top - 1), QPoint(area.left + t - 1, area.bottom - 2)));
    area.left = left + t;
    m_corner->show();
    m_hRuler->show();
    m_vRuler->show();
    RepaintRulers();
    RedrawGrid(SplitFirst);
    RedrawGrid(SplitSecond);
    RedrawGuides(SplitFirst);
    RedrawGuides(SplitSecond);
}

void Assistant::SetRulersDPI(const PointT<double>& dpi)
{
    m_dpi = dpi;
    RepaintRulers();
}

void Assistant::SetSchemeRulers(const RulersScheme& s)
{
    m_rulersScheme = s;
    RepaintRulers();
}

void Assistant::SetRulerUnits(int units)
{
    m_rulersScheme.units = units;
    RepaintRulers();
}

void Assistant::SetMouse(const PointT<int>& global)
{
    for (Ruler* r : {m_hRuler, m_vRuler})
        if (r) r->SetMousePosition(global);
}

void Assistant::RetranslateActions()
{
    if (m_hRuler) m_hRuler->RetranslateActions();
    if (m_vRuler) m_vRuler->RetranslateActions();
}

// The origin shifts the zero of the rulers and the phase of the grid. Guidelines hold absolute
// image positions, so they need no redraw.
void Assistant::SetOrigin(const PointT<int>& o)
{
    m_origin = o;
    RepaintRulers();
    RedrawGrid(SplitFirst);
    RedrawGrid(SplitSecond);
}

// ---------------------------------------------------------------------------------------------
// Guidelines and grid

void Assistant::SetGuidelinesEnabled(bool on)
{
    if (on == m_guidesShown) return;
    m_guidesShown = on;
    RefreshGuidelines();
}

void Assistant::SetGuidelines(const std::vector<Guideline>& list)
{
    // The stored list itself may be passed in; the copy is then skipped and the call just redraws.
    if (&list != &m_guides) m_guides = list;
    RefreshGuidelines();
}

void Assistant::RefreshGuidelines()
{
    RedrawGuides(SplitFirst);
    RedrawGuides(SplitSecond);
}

void Assistant::SetSchemeGuidelines(const GuidelinesScheme& s)
{
    m_guidesScheme = s;
    RefreshGuidelines();
}

// Turns each guideline into a segment across the whole viewport and replaces the previous lines.
void Assistant::RedrawGuides(eSplitIndex index)
{
    FastViewport* vp = viewportOf(index);
    if (!vp) return;
    const double W = vp->width(), H = vp->height();
    std::vector<PointT<double>> seg;
    // Hidden guidelines leave the list empty, and the update below still runs with it; returning
    // early would keep the old lines on screen.
    if (m_guidesShown) {
        for (const Guideline& g : m_guides) {
            if (!std::isfinite(g.position)) continue;
            if (g.orientation == Qt::Vertical) {
                // The shift by one pixel matches the one in RedrawGrid, so a guideline placed on a
                // grid line is drawn exactly over it. Change both together.
                const double x = vp->Image2Viewport(PointT<double>(g.position, 0)).x - 1;
                seg.push_back({x, 0});
                seg.push_back({x, H});
            } else if (g.orientation == Qt::Horizontal) {
                const double y = vp->Image2Viewport(PointT<double>(0, g.position)).y - 1;
                seg.push_back({0, y});
                seg.push_back({W, y});
            }
        }
    }
    GPU::Decoration& d = m_guideDeco[index];
    d.BeginUpdate();
    d.UpdateLineColor(1, m_guidesScheme.color);
    d.UpdateLineStyle(1, m_guidesScheme.style);
    d.UpdateLines(1, seg.data(), seg.size());
    d.EndUpdate();
    // Moved last, since UpdateLines above reads from this vector.
    m_lastGuides[index] = std::move(seg);
}

void Assistant::SetGridEnabled(bool on)
{
    if (on == m_gridShown) return;
    m_gridShown = on;
    RedrawGrid(SplitFirst);
    RedrawGrid(SplitSecond);
}

void Assistant::SetSchemeGrid(const GridScheme& s)
{
    m_gridScheme = s;
    RedrawGrid(SplitFirst);
    RedrawGrid(SplitSecond);
}

namespace {
// Spacing and subdivisions of drawn grid lines; false when the spacing is not a positive finite
// length (no grid is drawn then).
bool gridSpacing(double u, double step, int subdivisions, double& D, int& d)
{
    // From here on D is the distance between main lines in screen pixels.
    D = u * step;
    if (!std::isfinite(D) || D <= 0) return false;
    // Lines closer than 5 pixels would merge into a solid area, so the spacing doubles until it
    // reaches 5: 1.5 becomes 3, then 6. The loop ends because D is known to be positive.
    // Subdivisions are dropped.
    if (D < 5) {
        while (D < 5) D *= 2;
        d = 1;
        return true;
    }
    d = subdivisions;
    if (d > 0 && D / d > 5) return true;
    // When the subdivisions are too dense, the largest proper divisor that leaves more than 5
    // pixels is used, so the lines kept are a subset of the real ones. With D = 40 and d = 10 the
    // gaps would be 4 pixels; 5 divides 10 and gives 8, so every second subdivision remains.
    if (d >= 4) {
        const int start = d / 2;
        for (int c = start; c >= 2; --c) {
            if (d % c == 0 && D / c > 5) {
                d = c;
                return true;
            }
        }
    }
    d = 1;
    return true;
}

// Lines of one axis: main and subdivision positions from y0 while below `end`, each strictly
// between `lo` and `hi` (main lines only above `lo`).
void gridLines(double y0, double D, int d, double end, double lo, double hi, std::vector<double>& mains,
               std::vector<double>& subs)
{
    // A view is at most a few thousand pixels; the cap only guards against absurd extents.
    int guard = 0;
    // The first main line may lie at or above `lo` and is then left out, but the loop must still
    // start there, as the subdivisions between it and the next main line can be visible.
    for (double y = y0; y < end && guard < 200000; y += D, ++guard) {
        if (y > lo) mains.push_back(y);
        for (int j = 1; j < d; ++j) {
            const double ys = y + j * D / d;
            if (lo < ys && ys < hi) subs.push_back(ys);
        }
    }
}
}  // namespace

// Rebuilds the grid of one viewport from the zoom, the image's place on screen and the scheme. The
// update runs even with no lines, which is how a disabled grid disappears.
void Assistant::RedrawGrid(eSplitIndex index)
{
    FastViewport* vp = viewportOf(index);
    if (!vp) return;
    std::vector<PointT<double>> mainSeg, subSeg;
    const double z = vp->ImageZoom();
    const SizeT<int> base = vp->BaseImageSize();
    // The whole image in viewport coordinates, partly outside the viewport when scrolled; VR below
    // is the part in view.
    const RectT<int> R = vp->Image2Viewport(RectT<int>(0, 0, base.width, base.height));
    if (m_gridShown && R.top < R.bottom && R.left < R.right) {
        const RectT<double> VR = vp->Image2Viewport(vp->ImageViewRect(nullptr, true));
        const double step = m_gridScheme.step;
        auto axis = [&](double dpi, double extent, double origin, double zero, double visible, double end, double lo,
                        double hi, std::vector<double>& mains, std::vector<double>& subs) {
            const double u = ScreenUnitLength(m_gridScheme.units, dpi, z, extent);
            double D = 0;
            int d = 1;
            // An unusable step or spacing leaves just this axis without lines.
            if (!std::isfinite(step) || step <= 0 || !gridSpacing(u, step, m_gridScheme.subdivisions, D, d)) return;
            // The lines drawn pass through the origin at the drawn spacing D (which may be the
            // grid's spacing doubled), so they stay on the same image rows whatever the scroll
            // position. The first one is the last at or above the image's top edge or the
            // viewport's, whichever is lower on screen.
            const double Zs = zero + origin * z;
            // Example: an image edge at zero = -30, origin 0, visible = 0 and D = 20 give Zs =
            // -30, n = ceil(-31 / 20) = -1 and y0 = -11. The next line falls at 9, so nothing in
            // view is missed and the loop does not walk through the hidden part.
            const double first = std::max(zero, visible);
            const double n = std::ceil((Zs - 1.0 - first) / D);
            const double y0 = Zs - 1.0 - n * D;
            if (!std::isfinite(y0)) return;
            gridLines(y0, D, d, end, lo, hi, mains, subs);
        };
        std::vector<double> hm, hs, vm, vs;
        // Horizontal lines are spaced along y, so they take the vertical dpi, extent and origin;
        // the second call does the same for vertical lines with x.
        axis(m_dpi.y, R.bottom - R.top, m_origin.y, R.top, VR.top, std::min(VR.bottom, double(R.bottom)), R.top,
             R.bottom, hm, hs);
        axis(m_dpi.x, R.right - R.left, m_origin.x, R.left, VR.left, std::min(VR.right, double(R.right)), R.left,
             R.right, vm, vs);
        for (double y : hm) mainSeg.push_back({VR.left, y}), mainSeg.push_back({VR.right, y});
        for (double y : hs) subSeg.push_back({VR.left, y}), subSeg.push_back({VR.right, y});
        for (double x : vm) mainSeg.push_back({x, VR.top}), mainSeg.push_back({x, VR.bottom});
        for (double x : vs) subSeg.push_back({x, VR.top}), subSeg.push_back({x, VR.bottom});
    }
    GPU::Decoration& g = m_grid[index];
    g.BeginUpdate();
    g.UpdateLineColor(1, m_gridScheme.color);
    g.UpdateLineStyle(1, m_gridScheme.style_main);
    g.UpdateLines(1, mainSeg.data(), mainSeg.size());
    g.UpdateLineColor(2, m_gridScheme.color);
    g.UpdateLineStyle(2, m_gridScheme.style_sub);
    g.UpdateLines(2, subSeg.data(), subSeg.size());
    g.EndUpdate();
    m_lastGrid[index][0] = std::move(mainSeg);
    m_lastGrid[index][1] = std::move(subSeg);
}

// ---------------------------------------------------------------------------------------------
// Snapping

namespace {
// Rounding the difference to float usually makes distances equal that differ only by double noise,
// which helps the == tests below to join edges lying on the same line.
double snapDist(double a, double b) { return double(std::fabs(float(a - b))); }

// Widens the edge to the bounding box of itself and the given segment; its stored distances stay
// untouched.
void grow(SnapEdge& e, double x1, double y1, double x2, double y2)
{
    const double ax = std::min({e.x1, e.x2, x1, x2}), bx = std::max({e.x1, e.x2, x1, x2});
    const double ay = std::min({e.y1, e.y2, y1, y2}), by = std::max({e.y1, e.y2, y1, y2});
    e.x1 = ax, e.x2 = bx, e.y1 = ay, e.y2 = by;
}
}  // namespace

// Offers a vertical candidate edge to the x axis. It wins only when strictly nearer than the best
// so far, so the first of several equal ones decides the result, and since `best` starts at the
// snap distance, a candidate exactly that far away does not snap.
void SnapX_hl(const PointT<double>& p, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
              const SnapEdge& c, SnapEdge& bestEdge)
{
    const double d = snapDist(c.x1, p.x);
    if (best.x > d) {
        result.x = c.x1;
        best.x = d;
        snapped.x = 1;
        bestEdge = c;
        // The winning distance is stored with the edge so that DrawSnapHighlight can later
        // recognise the edges that reached the overall best.
        bestEdge.dx = best.x, bestEdge.dy = best.y;
    }
    // Another candidate at the same distance extends the highlight, so aligned sides of several
    // rectangles show as one long line.
    if (d == best.x) grow(bestEdge, c.x1, c.y1, c.x2, c.y2);
}

// The counterpart for y: the candidate must be horizontal, as only its y1 is measured.
void SnapY_hl(const PointT<double>& p, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
              const SnapEdge& c, SnapEdge& bestEdge)
{
    const double d = snapDist(c.y1, p.y);
    if (best.y > d) {
        result.y = c.y1;
        best.y = d;
        snapped.y = 1;
        bestEdge = c;
        bestEdge.dx = best.x, bestEdge.dy = best.y;
    }
    if (d == best.y) grow(bestEdge, c.x1, c.y1, c.x2, c.y2);
}

void SnapRect_hl(const PointT<double>& p, PointT<double>& result, PointT<double>& best, PointT<int>& snapped,
                 SnapEdge& bestX, SnapEdge& bestY, RectT<double> r, bool centre, bool xEdges, bool yEdges)
{
    // The distances start at -1, which no measured distance can equal; they are filled in when the
    // edge wins.
    auto edge = [](double x1, double y1, double x2, double y2) { return SnapEdge{x1, y1, x2, y2, -1, -1}; };
    if (xEdges) {
        SnapX_hl(p, result, best, snapped, edge(r.left, r.top, r.left, r.bottom), bestX);
        SnapX_hl(p, result, best, snapped, edge(r.right, r.top, r.right, r.bottom), bestX);
    }
    if (yEdges) {
        SnapY_hl(p, result, best, snapped, edge(r.left, r.top, r.right, r.top), bestY);
        SnapY_hl(p, result, best, snapped, edge(r.left, r.bottom, r.right, r.bottom), bestY);
    }
    // The centre lines come after the sides, so at equal distance the side keeps the snap.
    if (centre) {
        const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        if (xEdges) SnapX_hl(p, result, best, snapped, edge(cx, r.top, cx, r.bottom), bestX);
        if (yEdges) SnapY_hl(p, result, best, snapped, edge(r.left, cy, r.right, cy), bestY);
    }
}

// Five screen pixels expressed in image pixels, so snapping feels the same at any zoom: 2.5 at
// zoom 2 and 10 at zoom 0.5.
double Assistant::snapDistance() const
{
    FastViewport* m = m_window ? m_window->MasterViewport() : nullptr;
    const double z = m ? m->ImageZoom() : 1.0;
    return 5.0 / (z > 0 ? z : 1.0);
}

void Assistant::SetSnapEnabled(bool on)
{
    if (on == m_snapEnabled) return;
    m_snapEnabled = on;
    HideSnapHighlight();
}

// Tells whether some requested and permitted source has anything to snap to, not whether it is
// near. SnapToGuides_hl looks at neither m_snapEnabled nor m_snapMode, so callers need this test
// for those settings to count.
bool Assistant::CanSnap(SnapModes mode, FastViewport* viewport) const
{
    if (!m_snapEnabled) return false;
    const SnapModes m = mode & m_snapMode;
    if (!m) return false;
    if ((m & SnapGrid) && m_gridShown) return true;
    if ((m & SnapImage) && viewport && !viewport->BaseImageSize().isEmpty()) return true;
    if ((m & SnapGuides) && m_guidesShown && !m_guides.empty()) return true;
    if ((m & SnapLayers) && !m_snapLayers.empty()) return true;
    if ((m & SnapPoints) && !m_snapPoints.empty()) return true;
    if ((m & SnapSelection) && viewport && !viewport->AntsBounds().isEmpty()) return true;
    return false;
}

// Runs one point against every source in `mode` and returns the shift to apply, not the snapped
// position. The axes are independent, so x may come from a guideline and y from a layer. `snapped`
// is only ever set here, never cleared; the callers reset it, which lets several calls add up
// their flags.
PointT<double> Assistant::SnapToGuides_hl(const PointT<double>& p, PointT<int>& snapped, SnapEdge& bestX,
                                          SnapEdge& bestY, SnapModes mode, PointT<double>* bestDistance) const
{
    const double T = snapDistance();
    PointT<double> result = p, best(T, T);
    const bool X = !(mode & SnapNoX), Y = !(mode & SnapNoY), centre = bool(mode & SnapCentres);
    FastViewport* master = m_window ? m_window->MasterViewport() : nullptr;
    // A target without a length of its own starts as a single point; it is stretched later to the
    // snapped position or by DrawSnapHighlight.
    auto pt = [](double x, double y) { return SnapEdge{x, y, x, y, -1, -1}; };
    if ((mode & SnapImage) && master) {
        const SizeT<int> s = master->BaseImageSize();
        if (s.width > 0 && s.height > 0)
            SnapRect_hl(p, result, best, snapped, bestX, bestY, RectT<double>(0, 0, s.width, s.height), centre, X, Y);
    }
    if ((mode & SnapGuides) && m_guidesShown) {
        for (const Guideline& g : m_guides) {
            // A NaN position fails both comparisons in the helpers and so never snaps.
            if (g.orientation == Qt::Vertical && X) SnapX_hl(p, result, best, snapped, pt(g.position, p.y), bestX);
            else if (g.orientation == Qt::Horizontal && Y)
                SnapY_hl(p, result, best, snapped, pt(p.x, g.position), bestY);
        }
    }
    if ((mode & SnapGrid) && m_gridShown && m_gridScheme.subdivisions != 0) {
        const SizeT<int> s = master ? master->BaseImageSize() : SizeT<int>(0, 0);
        auto lines = [&](double L, double o, double v, double& a, double& b) {
            const double S = L * m_gridScheme.step / m_gridScheme.subdivisions;
            if (!std::isfinite(S) || S <= 0) return false;
            double k = std::trunc((v - o) / S);
            // Truncation rounds towards zero, so left of the origin one more step down is needed:
            // v = -4 gives k = 0, then -1, and the lines -7 and 3.
            if (o > v) k -= 1;
            if (!std::isfinite(k)) return false;
            a = o + k * S, b = o + (k + 1) * S;
            return true;
        };
        double a, b;
        if (Y && lines(UnitLength(m_gridScheme.units, m_dpi.y, s.height), m_origin.y, p.y, a, b)) {
            SnapY_hl(p, result, best, snapped, pt(p.x, a), bestY);
            SnapY_hl(p, result, best, snapped, pt(p.x, b), bestY);
        }
        if (X && lines(UnitLength(m_gridScheme.units, m_dpi.x, s.width), m_origin.x, p.x, a, b)) {
            SnapX_hl(p, result, best, snapped, pt(a, p.y), bestX);
            SnapX_hl(p, result, best, snapped, pt(b, p.y), bestX);
        }
    }
    if ((mode & SnapSelection) && master) {
        const RectT<double> sel = master->AntsBounds();
        if (sel.left < sel.right && sel.top < sel.bottom)
            SnapRect_hl(p, result, best, snapped, bestX, bestY, sel, centre, X, Y);
    }
    if (mode & SnapLayers)
        for (const RectT<double>& r : m_snapLayers) SnapRect_hl(p, result, best, snapped, bestX, bestY, r, centre, X, Y);
    if (mode & SnapPoints) {
        // A point attracts each axis separately, so p can line up with it in x while far away in
        // y.
        for (const PointT<double>& q : m_snapPoints) {
            if (X) SnapX_hl(p, result, best, snapped, pt(q.x, q.y), bestX);
            if (Y) SnapY_hl(p, result, best, snapped, pt(q.x, q.y), bestY);
        }
    }
    // Done last, because the x edge needs the final y and the reverse. With p = (100, 50) and a
    // snap point at (103, 200), the result is (103, 50) and the line runs from there to the point.
    if (X) grow(bestX, result.x, result.y, result.x, result.y);
    if (Y) grow(bestY, result.x, result.y, result.x, result.y);
    if (bestDistance) *bestDistance = best;
    return PointT<double>(result.x - p.x, result.y - p.y);
}

PointT<double> Assistant::SnapToGuides(const PointT<double>& p, PointT<int>& snapped, SnapModes mode) const
{
    snapped = PointT<int>(0, 0);
    SnapEdge e[2];
    PointT<double> best;
    const PointT<double> s = SnapToGuides_hl(p, snapped, e[0], e[1], mode, &best);
    DrawSnapHighlight(best, e, 2);
    return s;
}

// Snaps a rectangle by the midpoints of its four sides, each tested only along the axis in which
// that side can move, and returns the one shift that moves the whole rectangle.
PointT<double> Assistant::SnapToGuides(const RectT<double>& r, PointT<int>& snapped, SnapModes mode) const
{
    const double T = snapDistance();
    PointT<double> D(T, T), shift(0, 0);
    snapped = PointT<int>(0, 0);
    SnapEdge E[4], scratch;
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The order left, top, right, bottom puts x edges at even and y edges at odd places of E, as
    // DrawSnapHighlight expects. `scratch` takes the axis that is switched off.
    struct Call {
        PointT<double> p;
        int extra;
        SnapEdge* bx;
        SnapEdge* by;
    } calls[4] = {{{r.left, cy}, SnapNoY, &E[0], &scratch},
                  {{cx, r.top}, SnapNoX, &scratch, &E[1]},
                  {{r.right, cy}, SnapNoY, &E[2], &scratch},
                  {{cx, r.bottom}, SnapNoX, &scratch, &E[3]}};
    for (Call& c : calls) {
        PointT<double> b;
        const PointT<double> s = SnapToGuides_hl(c.p, snapped, *c.bx, *c.by, mode | SnapModes(c.extra), &b);
        // A probe with x switched off reports the full snap distance and cannot replace the shift.
        // On a tie the left or top side, tested first, wins.
        if (D.x > b.x) shift.x = s.x, D.x = b.x;
        if (D.y > b.y) shift.y = s.y, D.y = b.y;
    }
    const double l = r.left + shift.x, t = r.top + shift.y, rr = r.right + shift.x, bb = r.bottom + shift.y;
    // Stretches the matching lines along the shifted sides. If the right side was equally near but
    // in the other direction, its shifted position misses its target, the edge stops being
    // vertical and the highlight leaves it out.
    if (E[0].dx == D.x) grow(E[0], l, t, l, bb);
    if (E[1].dy == D.y) grow(E[1], l, t, rr, t);
    if (E[2].dx == D.x) grow(E[2], rr, t, rr, bb);
    if (E[3].dy == D.y) grow(E[3], l, bb, rr, bb);
    DrawSnapHighlight(D, E, 4);
    return shift;
}

PointT<double> Assistant::SnapToGuides(const std::vector<PointT<double>>& points, PointT<int>& snapped,
                                       SnapModes mode) const
{
    const double T = snapDistance();
    PointT<double> D(T, T), shift(0, 0);
    snapped = PointT<int>(0, 0);
    // Two edges per point, x before y, to keep the even and odd places DrawSnapHighlight relies
    // on.
    std::vector<SnapEdge> edges(points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
        PointT<double> b;
        const PointT<double> s = SnapToGuides_hl(points[i], snapped, edges[2 * i], edges[2 * i + 1], mode, &b);
        if (D.x > b.x) shift.x = s.x, D.x = b.x;
        if (D.y > b.y) shift.y = s.y, D.y = b.y;
    }
    DrawSnapHighlight(D, edges.data(), int(edges.size()));
    return shift;
}

// Shows the edges whose distance equals the overall best, even entries judged in x and odd ones in
// y. If none match, the empty list removes the previous highlight.
void Assistant::DrawSnapHighlight(const PointT<double>& best, const SnapEdge* edges, int count) const
{
    FastViewport* m = m_window ? m_window->MasterViewport() : nullptr;
    m_lastHighlight.clear();
    if (!m) return;
    const double z = m->ImageZoom() > 0 ? m->ImageZoom() : 1.0;
    const double T = 5 / z, e = 50 / z;
    for (int i = 0; i < count; ++i) {
        SnapEdge g = edges[i];
        if (i % 2 == 0) {
            // Exact comparison works because both values are copies of one computed distance. An
            // edge joined from candidates on opposite sides of the point is no longer vertical and
            // is skipped.
            if (g.dx != best.x || std::fabs(g.x1 - g.x2) >= 1e-6) continue;
            // An edge shorter than 5 screen pixels would hardly show, so it grows by 50 at both
            // ends. At zoom 2, e is 25: a point at y = 40 becomes a line from 15 to 65, 100 pixels
            // on screen.
            if (std::fabs(g.y1 - g.y2) < T) g.y1 += e, g.y2 -= e;
        } else {
            if (g.dy != best.y || std::fabs(g.y1 - g.y2) >= 1e-6) continue;
            if (std::fabs(g.x1 - g.x2) < T) g.x1 += e, g.x2 -= e;
        }
        m_lastHighlight.push_back(m->Image2Viewport(PointT<double>(g.x1, g.y1)));
        m_lastHighlight.push_back(m->Image2Viewport(PointT<double>(g.x2, g.y2)));
    }
    m_snapHighlight.SetVisible(true);
    m_snapHighlight.BeginUpdate();
    m_snapHighlight.UpdateLineColor(1, QColor(255, 0, 255, 255));
    m_snapHighlight.UpdateLines(1, m_lastHighlight.data(), m_lastHighlight.size());
    m_snapHighlight.EndUpdate();
}

void Assistant::HideSnapHighlight() const { m_snapHighlight.SetVisible(false); }

}  // namespace Nemro::DataView
