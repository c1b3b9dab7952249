/*
 * Paints a stroke as a row of bristles that each carry colour, a paint amount and a relief level
 * from mark to mark. A press resets the bristles, moves are turned into curved marks between the
 * midpoints of successive points, and a release paints the last piece. Each mark loads the 64 x 64
 * tiles it needs into float buffers with premultiplied colour, steps the bristles along their
 * curves there, and writes the tiles back at the end. The values and then initArrays must come
 * before the press, because the arrays are sized by the diameter. The canvas pointer is set just
 * for the length of a drawOne or drawPair call.
 */
#include "document/artistic/TrackMarks.h"

#include <algorithm>
#include <cmath>

#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

using Pt = TrackMarker::Pt;

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(float k, Pt a) { return {k * a.x, k * a.y}; }
float length(Pt a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// A zero-length or NaN vector gives the zero vector, so callers need no check before they divide
// by the length.
Pt unit(Pt a)
{
    const float l = length(a);
    return l > 0.0f ? Pt{a.x / l, a.y / l} : Pt{0.0f, 0.0f};
}
Pt mid(Pt a, Pt b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }
// A quarter turn: (1, 0) becomes (0, 1). Bristles with positive offsets lie on this side of the
// stroke direction.
Pt perp(Pt d) { return {-d.y, d.x}; }
// The angle between two directions, folded into 0..pi.
float turnBetween(Pt a, Pt b)
{
    // Both angles are measured from the y axis, which leaves their difference unchanged in size.
    // Directions at 170 and -170 degrees differ by 340 here, and the fold below makes that 20.
    float t = std::fabs(float(std::atan2(double(b.x), double(b.y)) - std::atan2(double(a.x), double(a.y))));
    if (t > 3.14159265f) t = 2.0f * 3.14159265f - t;
    return t;
}
// 0 for NaN, else v clamped to 0..1.
float unitClamp(float v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }

// NaN and infinity fail the comparison too, and what passes fits in an int, which the casts to
// pixel positions depend on.
bool finiteCoordinate(float v) { return std::fabs(v) < 1e9f; }

}  // namespace

TrackMarker::TrackMarker(eTrackDrawMode mode)
    : m_mode(mode),
      m_format8(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8),
      m_formatF(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeFloat)
{
    const Channel ids[4] = {Red, Green, Blue, Alpha};
    for (int k = 0; k < 4; ++k) {
        // Byte offsets serve the 8-bit pixels; the float offsets are divided by 4, the size of a
        // float, so that they index float arrays.
        m_pos8[k] = m_format8.channelOffset(ids[k]);
        m_posF[k] = m_formatF.channelOffset(ids[k]) / 4;
    }
    m_paint[m_pos8[3]] = 255;
    m_values.mixing = mode == TrackArtPen ? 0.0f : 1.0f;
}

void TrackMarker::setValues(const TrackDrawValues& v)
{
    m_values = v;
    m_values.diameter = std::clamp(v.diameter, 1, 10000);
    // The negated test sends NaN to the lower limit, where a plain comparison would let it through
    // into the paint arithmetic.
    auto clampF = [](float x, float lo, float hi) { return !(x >= lo) ? lo : (x > hi ? hi : x); };
    m_values.fill = clampF(v.fill, 0.0f, 1.0f);
    m_values.reserve = clampF(v.reserve, 0.0f, 1.0f);
    m_values.tilt = clampF(v.tilt, -1.0f, 1.0f);
    m_values.grain = clampF(v.grain, 0.0f, 1.0f);
    // The pen always lays dry paint.
    if (m_mode == TrackArtPen) m_values.mixing = 0.0f;
}

void TrackMarker::setPaint(const uint8_t* pixel) { std::copy(pixel, pixel + 4, m_paint); }

// Sizes one entry per bristle, one bristle per pixel of diameter, so it has to follow setValues.
// The starting contents that matter for painting are filled in by markPress.
void TrackMarker::initArrays()
{
    const int n = m_values.diameter;
    m_n = n;
    for (auto* v : {&m_offset, &m_travelled, &m_amount, &m_relief, &m_switch, &m_sx, &m_sy, &m_ex, &m_ey, &m_chord,
                    &m_px, &m_py})
        v->assign(size_t(n), 0.0f);
    m_color.assign(size_t(n) * 3, 0.0f);
    m_sampled.assign(size_t(n) * 4, 0.0f);
    m_has.assign(size_t(n), 0);
    m_switchDivisor = 4;
    m_fadeLength = 225.0f;
    m_rampLength = 80.0f;
    // The paint amount, in pixels of path, that the centre bristle starts with: a reserve of 0.5
    // gives 1725. Even a reserve of 0 leaves 225, the length over which the flow fades.
    m_R = m_values.reserve * 3000.0f + 225.0f;
    m_rect = RectT<int>();
}

// Assigning fresh vectors gives the memory back, where clear() would keep the capacity. With m_n
// at 0 the bristle loops run zero times until initArrays is called again.
void TrackMarker::downArrays()
{
    for (auto* v : {&m_offset, &m_travelled, &m_amount, &m_relief, &m_switch, &m_sx, &m_sy, &m_ex, &m_ey, &m_chord,
                    &m_px, &m_py, &m_color, &m_sampled})
        *v = std::vector<float>();
    m_has = std::vector<uint8_t>();
    m_n = 0;
}

void TrackMarker::freeBuffers()
{
    m_bufColor = std::vector<float>();
    m_bufRelief = std::vector<float>();
    m_bufMark = std::vector<uint8_t>();
    m_bufMarkSnapshot = std::vector<uint8_t>();
    m_save8 = std::vector<uint8_t>();
    m_rect = RectT<int>();
    m_slot = std::vector<int32_t>();
    m_tiles = std::vector<RectT<int>>();
    m_tilesX = m_tilesY = 0;
}

void TrackMarker::addChanged(const RectT<int>& r)
{
    if (m_canvas) m_canvas->addChanged(r);
}

// A press resets stroke state without touching the canvas, so only the release needs a valid one.
void TrackMarker::drawOne(const NodeInfo& node, const ArtisticCanvas& canvas)
{
    m_canvas = &canvas;
    if (node.kind == NodeInfo::Press) markPress(node);
    else if (node.kind == NodeInfo::Release && canvas.valid()) endStroke(node);
    m_canvas = nullptr;
}

void TrackMarker::drawPair(const NodeInfo& a, const NodeInfo& b, const ArtisticCanvas& canvas)
{
    if (!canvas.valid()) return;
    m_canvas = &canvas;
    // Node a serves only to drop pairs that do not move or have unusable coordinates; the geometry
    // comes from the points markMove has kept.
    if ((a.x != b.x || a.y != b.y) && finiteCoordinate(b.x) && finiteCoordinate(b.y) && finiteCoordinate(a.x) &&
        finiteCoordinate(a.y)) {
        // The marks report what they buffered (the pair's own box is no paint of its own).
        RectT<int> changed;
        if (markMove(b, changed)) addChanged(changed);
    }
    if (b.kind == NodeInfo::Release) endStroke(b);
    m_canvas = nullptr;
}

// Paints from the midpoint where the last move mark stopped to the release point. Nothing is
// painted if no mark was started, so a press and release without enough movement leaves no paint,
// and clearing m_started makes a second release do nothing.
void TrackMarker::endStroke(const NodeInfo& e)
{
    if (!m_started || !finiteCoordinate(e.x) || !finiteCoordinate(e.y)) return;
    m_started = false;
    RectT<int> changed;
    const Pt d1 = unit(m_P1 - m_P0);
    const Pt E{e.x, e.y};
    const Pt v = E - m_P1;
    const float lv = length(v);
    // Within 2 pixels of the last kept point the direction to the release would be mostly noise,
    // so the mark keeps the previous direction.
    const Pt d2 = lv >= 2.0f ? Pt{v.x / lv, v.y / lv} : d1;
    if (markDraw(MarkEnd, mid(m_P0, m_P1), d1, E, d2, changed)) addChanged(changed);
}

// Resets everything one stroke hands from mark to mark: the kept points, the step carry and the
// state of each bristle. m_P1 is a placeholder until m_p1Set is true.
void TrackMarker::markPress(const NodeInfo& q)
{
    m_P0 = {q.x, q.y};
    m_P1 = {-1.0f, -1.0f};
    m_p1Set = false;
    m_started = false;
    m_carry = 0.0f;
    const float fill = m_values.fill;
    m_low = m_high = 0.0f;
    switch (m_mode) {
    case TrackOilBrush:
        m_deposit = 1.0f;
        m_high = fill;
        break;
    case TrackRoller:
        // The roller spends the lower half of the fill range on flow and the upper half on relief:
        // fill 0.3 gives deposit 0.6 and no relief, fill 0.8 gives deposit 1 and relief 0.15.
        if (fill > 0.5f) {
            m_deposit = 1.0f;
            m_high = (fill - 0.5f) * 0.5f;
        } else {
            m_deposit = 2.0f * fill;
        }
        break;
    case TrackFeltTip: m_deposit = 0.1f + 0.2f * fill; break;
    case TrackArtPen: m_deposit = 0.1f + 0.9f * fill; break;
    }
    const int n = m_n;
    const float half = float(n - 1) / 2.0f;
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        // Offsets run from -1 to 1 across the row: five bristles get -1, -0.5, 0, 0.5, 1. A single
        // bristle sits at 0, which also avoids dividing by a half width of zero.
        const float p = n > 1 ? (float(i) - half) / half : 0.0f;
        m_offset[k] = p;
        m_travelled[k] = 0.0f;
        for (int c = 0; c < 3; ++c) m_color[k * 3 + size_t(c)] = float(m_paint[m_pos8[c]]) / 255.0f;
        // Edge bristles start with three quarters of the centre's amount, so the sides of a stroke
        // run dry first.
        m_amount[k] = (1.0f - 0.25f * std::fabs(p)) * m_R;
        switch (m_mode) {
        case TrackRoller: m_relief[k] = m_high; break;
        case TrackFeltTip:
        case TrackArtPen: m_relief[k] = 0.0f; break;
        case TrackOilBrush:
            m_relief[k] = m_random.next() % m_switchDivisor == 0 ? m_low : m_high;
            // The sign holds the direction of the relief walk and the size holds the path length
            // where it may begin. At -81 the bristle may first change level after 81 pixels, going
            // downwards.
            m_switch[k] = -(1.0f + m_rampLength);
            break;
        }
    }
}

// Keeps two points, m_P0 and m_P1, and paints from the midpoint before m_P1 to the midpoint after
// it. The paint therefore trails the pointer by half a segment, which endStroke makes up. Points
// too close to the last kept one are ignored, as their direction would be unsteady.
bool TrackMarker::markMove(const NodeInfo& node, RectT<int>& changed)
{
    const float r = float(m_values.diameter) / 2.0f;
    const Pt m{node.x, node.y};
    if (!m_p1Set) {
        if (length(m - m_P0) >= std::min(r, 7.0f)) {
            m_P1 = m;
            m_p1Set = true;
        }
        return false;
    }
    if (length(m - m_P1) < std::min(r, 12.0f)) return false;
    const Pt d1 = unit(m_P1 - m_P0);
    bool any = false;
    if (!m_started) {
        m_started = true;
        // The roller starts flat at the press point; the others start one radius behind the first
        // midpoint, which leaves room for the shape of the tip.
        if (m_mode == TrackRoller) any |= markDraw(MarkStart, m_P0, d1, mid(m_P0, m_P1), d1, changed);
        else any |= markDraw(MarkStart, mid(m_P0, m_P1) - r * d1, d1, mid(m_P0, m_P1), d1, changed);
    }
    const Pt d2 = unit(m - m_P1);
    const float turn = turnBetween(d1, d2);
    // The limit is about 99 degrees. Beyond it a single curve would fold over itself, so the turn
    // is painted as a run up to the corner, a pivot on the spot and a run out.
    if (turn < 1.727876f) {
        any |= markDraw(MarkMove, mid(m_P0, m_P1), d1, mid(m_P1, m), d2, changed);
    } else {
        any |= markDraw(MarkMove, mid(m_P0, m_P1), d1, m_P1, d1, changed);
        // The pivot starts from the reversed direction, which mirrors perp(). Negating the offsets
        // cancels that, since (-p) * perp(-d1) equals p * perp(d1), so each bristle stays where
        // the first mark left it. The flip must come after that mark and stays in force for the
        // rest of the stroke.
        for (float& p : m_offset) p = -p;
        any |= markDraw(MarkMove, m_P1, Pt{-d1.x, -d1.y}, m_P1, d2, changed);
        any |= markDraw(MarkMove, m_P1, d2, mid(m_P1, m), d2, changed);
    }
    m_P0 = m_P1;
    m_P1 = m;
    return any;
}

// Paints one mark from A, heading dA, to C, heading dC. Returns false when the mark is too short,
// misses the edit bounds or is stopped part way. On true, the changed area is either merged into
// `changed` or already reported to the canvas.
bool TrackMarker::markDraw(int kind, Pt A, Pt dA, Pt C, Pt dC, RectT<int>& changed)
{
    const float r = float(m_values.diameter) / 2.0f;
    // The turn term adds the arc swept by an outer bristle, so a pivot with A equal to C still has
    // a length: 60 degrees at radius 10 gives about 10.5. An exact reversal needs no pivot, comes
    // out near 0 and is skipped here.
    const float L = length(C - A) + turnBetween(dA, dC) * r;
    if (!(L >= 1.0f)) return false;
    // The outer bristles lie r away from the centre line, and the extra 3 pixels hold their 5 x 5
    // footprint.
    if (!markBox(A, C, r + 3.0f)) return false;
    const int n = m_n;
    const bool oil = m_mode == TrackOilBrush;

    std::vector<float> jitter;
    if (oil && (kind == MarkStart || kind == MarkEnd)) {
        jitter.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const float p = m_offset[size_t(i)], ap = std::fabs(p);
            const float u = 2.0f * float(m_random.next()) / 32767.0f - 1.0f;
            // At the start the sixth power moves the outermost bristles forward by a full radius,
            // which rounds the tip, while the random part is largest in the middle and zero at the
            // edges. At the end the edges are pulled back by up to a quarter radius.
            jitter[size_t(i)] = kind == MarkStart ? std::pow(ap, 6.0f) + 0.32f * std::pow(1.0f - ap, 0.4f) * u
                                                  : -0.25f * p * p + 0.12f * u;
        }
    }
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        const float p = m_offset[k];
        Pt S = A + (r * p) * perp(dA);
        Pt E = C + (r * p) * perp(dC);
        if (oil && kind == MarkStart) S = A + r * (jitter[k] * dC + (p * std::fabs(p)) * perp(dC));
        if (oil && kind == MarkEnd) E = C + r * (jitter[k] * dC + (0.95f * p) * perp(dC));
        float chord = length(E - S);
        // On the inside of a tight bend a bristle would travel backwards. A chord of -1 marks it,
        // and both selectTiles and the stepping loop skip it for this mark.
        if (!oil && kind == MarkMove && ((E.x - S.x) * dA.x + (E.y - S.y) * dA.y) < 0.0f) chord = -1.0f;
        m_sx[k] = S.x, m_sy[k] = S.y, m_ex[k] = E.x, m_ey[k] = E.y, m_chord[k] = chord;
    }
    // Tile selection reads the end points and chords stored above, and loading reads the tile
    // list, so this order is fixed.
    selectTiles(kind, dA, dC);
    loadTiles();

    Context ctx;
    ctx.kind = kind;
    ctx.L = L;
    ctx.dt = 0.8f / L;
    // Steps are 0.8 pixel apart along L, and the carry keeps that spacing across marks. With L =
    // 10 the steps end at t = 0.96, the next would be 1.04, and the carry of 0.4 starts a
    // following mark of length 20 at t = 0.02.
    float t = m_carry / L;
    while (t <= 1.0f) {
        // Stopping here skips buffSaveData, so the canvas receives nothing of this mark, although
        // the bristles have already moved on.
        if (m_enabled && !m_enabled()) return false;
        // All bristles sample the canvas before any of them paints. In a single loop, later
        // bristles would pick up what their neighbours had laid down in the same step.
        for (int i = 0; i < n; ++i) {
            const size_t k = size_t(i);
            m_px[k] = m_py[k] = -1.0f;
            m_has[k] = 0;
            const float chord = m_chord[k];
            if (chord < 0.0f) continue;
            Pt T0 = dA;
            if (oil && kind == MarkStart && chord >= 0.01f) T0 = (1.0f / chord) * Pt{m_ex[k] - m_sx[k], m_ey[k] - m_sy[k]};
            const Pt T3 = dC;
            // Handles of about a third of the chord keep the speed nearly even on a straight path:
            // for a chord of 30 they sit at 9.9 and 20.1.
            const float h = 0.33f * chord;
            const Pt S{m_sx[k], m_sy[k]}, E{m_ex[k], m_ey[k]};
            const Pt c1 = S + h * T0, c2 = E - h * T3;
            const float u = 1.0f - t;
            const float b0 = u * u * u, b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
            const float x = b0 * S.x + b1 * c1.x + b2 * c2.x + b3 * E.x;
            const float y = b0 * S.y + b1 * c1.y + b2 * c2.y + b3 * E.y;
            if (!finiteCoordinate(x) || !finiteCoordinate(y)) continue;
            const int ix = int(x), iy = int(y);
            if (ix < m_rect.left || iy < m_rect.top || ix >= m_rect.right || iy >= m_rect.bottom) continue;
            const ptrdiff_t q = at(ix, iy);
            if (q < 0) continue;  // not reached: the buffered tiles hold every position
            m_px[k] = x, m_py[k] = y;
            m_has[k] = 1;
            const float* src = &m_bufColor[size_t(q) * 4];
            std::copy(src, src + 4, &m_sampled[k * 4]);
        }
        for (int i = 0; i < n; ++i) {
            const size_t k = size_t(i);
            if (!m_has[k]) continue;
            ctx.chord = m_chord[k];
            markPoint(t, m_px[k], m_py[k], i, ctx);
            ++m_points;
        }
        t += ctx.dt;
    }
    m_carry = (t - 1.0f) * L;
    buffSaveData();
    ++m_marks;
    if (m_rect.isEmpty()) return false;
    // The buffered tiles are what the mark may have changed: a mark that buffers its whole box
    // reports the box, a larger one its tiles.
    if (m_tiles.size() == size_t(m_tilesX) * size_t(m_tilesY)) {
        if (changed.isEmpty()) changed = m_rect;
        else changed |= m_rect;
    } else {
        // These tiles go straight to the canvas, and `changed` keeps only what earlier marks gave
        // it, even though the result is true.
        for (const RectT<int>& tile : m_tiles) addChanged(tile);
    }
    return true;
}

// Lowers the flow from one end of the row to the other. With 100 bristles and tilt 0.5, bristle 50
// gets 0.75 squared, about 0.56. It goes by index and not by offset, so the same bristles stay
// light after markMove negates the offsets.
float TrackMarker::tiltFlow(int i) const
{
    const float tilt = m_values.tilt, n = float(m_n);
    if (tilt > 0.0f) {
        const float f = 1.0f - float(i) * tilt / n;
        return f * f;
    }
    if (tilt < 0.0f) {
        const float f = 1.0f + float(m_n - 1 - i) * tilt / n;
        return f * f;
    }
    return 1.0f;
}

// Moves one bristle by one step and stamps it into the buffers. The position must lie in a loaded
// tile, as markDraw ensures through m_has, because the slot is used below without a check.
void TrackMarker::markPoint(float t, float x, float y, int i, const Context& ctx)
{
    const size_t k = size_t(i);
    const int px = int(x), py = int(y);
    const float p = m_offset[k], ap = std::fabs(p);
    const float a = m_amount[k];
    const size_t at = size_t(this->at(px, py));

    // 1. The bristle's path this step.
    const float step = ctx.dt * ctx.chord;
    m_travelled[k] += step;

    // 2. Flow.
    float flow = m_deposit;
    float an = a;
    bool scaled = false;
    switch (m_mode) {
    case TrackOilBrush:
    case TrackRoller: {
        // One unit of paint is spent per pixel of path. Below 225 the flow falls with the square
        // of what is left, so 112.5 gives a quarter.
        an = std::max(0.0f, a - step);
        const float f = an >= m_fadeLength ? 1.0f : (an >= 0.0001f ? (an / m_fadeLength) * (an / m_fadeLength) : 0.0f);
        flow *= f;
        if (m_mode == TrackRoller) {
            if (ctx.kind == MarkStart) flow *= t;
            else if (ctx.kind == MarkEnd) flow *= 1.0f - t;
            scaled = true;
        } else {
            scaled = flow < 1.0f;
        }
        break;
    }
    case TrackFeltTip:
        flow *= 1.0f - p * p;
        scaled = true;
        break;
    case TrackArtPen:
        flow *= tiltFlow(i);
        scaled = !(m_values.fill >= 1.0f && m_values.tilt == 0.0f);
        break;
    }
    // Every bristle is stamped equally often, so one with a short path would pile up paint on the
    // inside of a bend. A chord of 5 in a mark of length 20 gets a quarter of the flow. An oil
    // brush at full flow is left out and stays opaque.
    if (scaled && ctx.L > ctx.chord) flow *= ctx.chord / ctx.L;

    // 3. Pick-up from the canvas under the bristle.
    if (ctx.kind != MarkStart) {
        const bool mixing = m_values.mixing != 0.0f;
        bool allowed = false;
        // 255 is the value step 7 writes for paint laid with mixing on. Reading the snapshot
        // limits pick-up to places that had it before this mark, not places the mark has just
        // painted.
        if (m_mode == TrackOilBrush || m_mode == TrackRoller) allowed = mixing && m_bufMarkSnapshot[at] == 255;
        else if (m_mode == TrackFeltTip) allowed = true;
        if (allowed) {
            const float* s = &m_sampled[k * 4];
            const float ca = s[m_posF[3]];
            float* col = &m_color[k * 3];
            if (ca >= 0.001f) {
                float kk = 0.0f;
                if (m_mode == TrackOilBrush) kk = 0.95f - 0.05f * ap;
                else if (m_mode == TrackRoller) kk = 0.995f - 0.005f * ap;
                else kk = 0.98f - 0.02f * p * p;
                // The sample is premultiplied, so dividing by its alpha gives the plain colour;
                // the threshold above keeps that division away from zero. An oil bristle takes 5%
                // of the canvas colour per step at the centre and 10% at the edge.
                for (int c = 0; c < 3; ++c) col[c] = kk * col[c] + (1.0f - kk) * s[m_posF[c]] / ca;
            }
            if (m_mode == TrackFeltTip) {
                // Pulls the tip back towards its own paint by 0.5% to 1% per step, so picked-up
                // colour fades out again along the stroke.
                const float k2 = 0.995f - 0.005f * p * p;
                for (int c = 0; c < 3; ++c) col[c] = k2 * col[c] + (1.0f - k2) * float(m_paint[m_pos8[c]]) / 255.0f;
            }
            if ((m_mode == TrackOilBrush || m_mode == TrackRoller) && ca >= 0.01f) {
                // Refill stops at 270 or at the amount held before this step, whichever is larger,
                // so a full bristle cannot gain. At the centre on opaque paint, 100.8 less a step
                // of 0.8 plus 2.6 * 0.8 gives 102.08.
                const float limit = std::max(270.0f, an + step);
                an = std::min(an + (2.6f - 1.1f * ap) * ca * step, limit);
            }
        }
    }
    // 4.
    m_amount[k] = an;

    // 5. The oil brush's relief walk between its low and high levels.
    float& relief = m_relief[k];
    if (m_mode == TrackOilBrush && m_values.fill > 0.0f) {
        float& sw = m_switch[k];
        // About one draw in 275 opens a new walk at the current path length, heading for the level
        // farther from the present relief.
        if (m_random.next() % 275 == 0) sw = (m_low + m_high) / 2.0f > relief ? m_travelled[k] : -m_travelled[k];
        const float g = m_travelled[k] - std::fabs(sw);
        if (g >= 0.0f && g <= m_rampLength) {
            if (m_random.next() % m_switchDivisor == 0) {
                // With fill 0.8, and so levels 0 and 0.8, one change is 0.032. About one step in
                // four applies it, so crossing the whole range takes around 100 steps.
                const float delta = (4.0f / m_rampLength) * (m_high - m_low) * m_values.fill;
                if (sw < 0.0f) {
                    relief -= delta;
                    if (relief <= m_low) {
                        relief = m_low;
                        // Flipping the sign turns the walk round while its start stays put, so the
                        // relief heads back for whatever remains of the ramp length.
                        sw = -sw;
                    }
                } else if (sw > 0.0f) {
                    relief += delta;
                    if (relief >= m_high) {
                        relief = m_high;
                        sw = -sw;
                    }
                }
            }
        }
    }
    // 6. The roller's ramps.
    if (m_mode == TrackRoller && m_values.fill > 0.5f) {
        if (ctx.kind == MarkStart) relief = m_high * t;
        else if (ctx.kind == MarkEnd) relief = m_high * (1.0f - t);
    }

    // 7. The footprint.
    const bool gentle = m_mode == TrackFeltTip || m_mode == TrackArtPen;
    const bool mixing = m_values.mixing != 0.0f;
    const float* K = &m_color[k * 3];
    const int y0 = std::max(py - 2, m_rect.top), y1 = std::min(py + 2, m_rect.bottom - 1);
    const int x0 = std::max(px - 2, m_rect.left), x1 = std::min(px + 2, m_rect.right - 1);
    for (int yy = y0; yy <= y1; ++yy) {
        for (int xx = x0; xx <= x1; ++xx) {
            const float dx = float(xx) + 0.5f - x, dy = float(yy) + 0.5f - y;
            float W = TrackDetail::footprintWeight(dx * dx + dy * dy);
            if (m_mode == TrackArtPen && m_values.grain > 0.0f) {
                // The second random number is drawn only when the first lets it, so changing this
                // condition also shifts every later random value of the stroke.
                if (m_random.next() % 200 >= 100) W -= m_values.grain * float(m_random.next() % 255) / 255.0f;
                if (W <= 0.0f) continue;
            } else if (m_mode == TrackRoller) {
                if (m_random.next() % 200 >= 50) W -= 0.5f;
                if (W <= 0.0f) continue;
            }
            const ptrdiff_t slot = this->at(xx, yy);
            if (slot < 0) continue;  // not reached: the buffered tiles hold every footprint
            const size_t q = size_t(slot);
            if (W > 0.0f) {
                float& v = m_bufRelief[q];
                // Moves the canvas relief towards the bristle's level by the weight: from 0.2
                // towards 0.6 at weight 0.5 gives 0.4. The felt tip and pen move it by at most
                // half their flow.
                float change = (relief - v) * W;
                if (gentle) change *= flow / 2.0f;
                v += change;
            }
            const float c = W * flow;
            // Coverage of 0.1 or less leaves the mark as it was, so faint rims do not count as
            // painted.
            if (m_mode != TrackFeltTip && c > 0.1f) m_bufMark[q] = (mixing && m_mode != TrackArtPen) ? 255 : 1;
            if (c > 0.0f) {
                float* P = &m_bufColor[q * 4];
                const float Pa = P[m_posF[3]];
                if (m_mode == TrackFeltTip) {
                    for (int ch = 0; ch < 3; ++ch) {
                        const float Pc = P[m_posF[ch]], Q = c * K[ch];
                        // A darken blend on premultiplied colour, so going over an area again
                        // cannot lighten it. On opaque 0.8 with c = 0.4, paint 0.5 gives 0.48 +
                        // 0.2 = 0.68, while paint 0.9 gives 0.48 + 0.32 and leaves 0.8.
                        P[m_posF[ch]] = Pc * (1.0f - c) + Q * (1.0f - Pa) + std::min(c * Pc, Pa * Q);
                    }
                    P[m_posF[3]] = c + Pa - c * Pa;
                } else {
                    for (int ch = 0; ch < 3; ++ch) P[m_posF[ch]] = P[m_posF[ch]] * (1.0f - c) + c * K[ch];
                    P[m_posF[3]] = Pa * (1.0f - c) + c;
                }
            }
        }
    }
}

// Sets m_rect to the mark's box cut to the edit bounds, and the tile grid over it. On failure
// m_rect is left empty. Right and bottom are exclusive, hence the added 1.
bool TrackMarker::markBox(const Pt& A, const Pt& C, float margin)
{
    const float cx = A.x == C.x ? C.x + 0.00001f : C.x, cy = A.y == C.y ? C.y + 0.00001f : C.y;
    const float lx = std::min(A.x, cx) - margin, ly = std::min(A.y, cy) - margin;
    const float hx = std::max(A.x, cx) + margin, hy = std::max(A.y, cy) + margin;
    if (!finiteCoordinate(lx) || !finiteCoordinate(ly) || !finiteCoordinate(hx) || !finiteCoordinate(hy)) {
        m_rect = RectT<int>();
        return false;
    }
    RectT<int> r(int(lx), int(ly), int(hx) + 1, int(hy) + 1);
    if (!r.isEmpty()) {
        const RectT<int>& b = m_canvas->editBounds;
        r = RectT<int>(std::max(r.left, b.left), std::max(r.top, b.top), std::min(r.right, b.right),
                       std::min(r.bottom, b.bottom));
    }
    if (r.isEmpty()) {
        m_rect = RectT<int>();
        return false;
    }
    m_rect = r;
    // Rounded up, so a width of 130 needs three tiles, the last of them 2 pixels wide.
    m_tilesX = (r.width() + 63) / 64;
    m_tilesY = (r.height() + 63) / 64;
    return true;
}

void TrackMarker::selectTiles(int kind, const Pt& dA, const Pt& dC)
{
    const size_t total = size_t(m_tilesX) * size_t(m_tilesY);
    m_slot.assign(total, -1);
    m_tiles.clear();
    // Gives a tile the next buffer slot the first time it is asked for; later requests do nothing.
    // A slot of -1 means the tile is not loaded.
    auto take = [&](int tx, int ty) {
        int32_t& s = m_slot[size_t(ty) * size_t(m_tilesX) + size_t(tx)];
        if (s >= 0) return;
        s = int32_t(m_tiles.size());
        const int l = m_rect.left + tx * 64, t = m_rect.top + ty * 64;
        m_tiles.push_back(RectT<int>(l, t, std::min(l + 64, m_rect.right), std::min(t + 64, m_rect.bottom)));
    };
    if (total <= m_wholeBoxTiles) {
        for (int ty = 0; ty < m_tilesY; ++ty)
            for (int tx = 0; tx < m_tilesX; ++tx) take(tx, ty);
        return;
    }
    // Every bristle's curve, sampled so that consecutive samples lie at most `gap` pixels of
    // path apart (the curve's speed is at most three times its control polygon's length); each
    // sample takes the tiles within gap + 4 pixels (its pixel and the 5 x 5 footprint).
    constexpr float gap = 8.0f, reach = gap + 4.0f;
    const bool oil = m_mode == TrackOilBrush;
    for (int i = 0; i < m_n; ++i) {
        const size_t k = size_t(i);
        const float chord = m_chord[k];
        if (chord < 0.0f) continue;
        Pt T0 = dA;
        if (oil && kind == MarkStart && chord >= 0.01f) T0 = (1.0f / chord) * Pt{m_ex[k] - m_sx[k], m_ey[k] - m_sy[k]};
        const float h = 0.33f * chord;
        const Pt S{m_sx[k], m_sy[k]}, E{m_ex[k], m_ey[k]};
        // This must stay the same curve as the one markDraw steps along, or bristles would reach
        // tiles that were never loaded and their paint would be dropped.
        const Pt c1 = S + h * T0, c2 = E - h * dC;
        const float polygon = length(c1 - S) + length(c2 - c1) + length(E - c2);
        if (!finiteCoordinate(polygon)) continue;
        // A polygon of 20 pixels gives 60 / 8 = 7.5, so 8 steps.
        const int steps = std::max(1, int(std::ceil(3.0f * polygon / gap)));
        for (int j = 0; j <= steps; ++j) {
            const float t = float(j) / float(steps), u = 1.0f - t;
            const float b0 = u * u * u, b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
            const float x = b0 * S.x + b1 * c1.x + b2 * c2.x + b3 * E.x;
            const float y = b0 * S.y + b1 * c1.y + b2 * c2.y + b3 * E.y;
            if (!finiteCoordinate(x) || !finiteCoordinate(y)) continue;
            const float x0 = x - reach - float(m_rect.left), x1 = x + reach - float(m_rect.left);
            const float y0 = y - reach - float(m_rect.top), y1 = y + reach - float(m_rect.top);
            if (x1 < 0.0f || y1 < 0.0f || x0 >= float(m_rect.width()) || y0 >= float(m_rect.height())) continue;
            const int tx0 = std::max(0, int(std::floor(x0)) >> 6), tx1 = std::min(m_tilesX - 1, int(x1) >> 6);
            const int ty0 = std::max(0, int(std::floor(y0)) >> 6), ty1 = std::min(m_tilesY - 1, int(y1) >> 6);
            for (int ty = ty0; ty <= ty1; ++ty)
                for (int tx = tx0; tx <= tx1; ++tx) take(tx, ty);
        }
    }
}

void TrackMarker::loadTiles()
{
    // Each tile takes a full block of 64 x 64 pixels, even when the box edge cuts it short, so row
    // strides and slot arithmetic are the same for all tiles. The unused part stays zero.
    const size_t n = m_tiles.size() * 4096;
    m_peakPixels = std::max(m_peakPixels, n);
    m_bufColor.assign(n * 4, 0.0f);
    m_bufRelief.assign(n, 0.0f);
    m_bufMark.assign(n, 0);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const RectT<int>& r = m_tiles[i];
        getData(*m_canvas->color, r, &m_bufColor[i * 4096 * 4], 64u * 16u, m_formatF);
        getData(*m_canvas->relief, r, &m_bufRelief[i * 4096], 64u * 4u);
        getData(*m_canvas->mark, r, &m_bufMark[i * 4096], 64u);
    }
    // Has to be copied before any bristle paints, as the pick-up test relies on the marks from
    // before this one.
    m_bufMarkSnapshot = m_bufMark;
    for (size_t q = 0; q < n; ++q) {
        float* P = &m_bufColor[q * 4];
        const float a = P[m_posF[3]];
        // Blending works on premultiplied colour; buffSaveData divides the alpha out again.
        for (int c = 0; c < 3; ++c) P[m_posF[c]] *= a;
    }
}

void TrackMarker::buffSaveData()
{
    if (m_rect.isEmpty()) return;
    const size_t n = m_tiles.size() * 4096;
    // The colour goes back as 8-bit samples by the sample conversion's rule (scaled by 255, plus
    // one half where not negative, NaN giving 0, at most 255, truncated), converted here in one
    // pass with the division by alpha instead of channel by channel on the way in.
    auto to8 = [](float v) {
        const float x = v * 255.0f;
        float y = x >= 0.0f ? x + 0.5f : 0.0f;
        if (y > 255.0f) y = 255.0f;
        return uint8_t(int(y));
    };
    m_save8.resize(n * 4);
    for (size_t q = 0; q < n; ++q) {
        const float* P = &m_bufColor[q * 4];
        uint8_t* o = &m_save8[q * 4];
        const float a = P[m_posF[3]];
        for (int c = 0; c < 3; ++c) {
            float v = P[m_posF[c]];
            // Alpha above 1 is treated as 1, and at 0.001 or less the colour becomes 0, because
            // dividing by so small a value would only magnify rounding errors.
            if (a > 1.0f) v = unitClamp(v);
            else if (a > 0.001f) v = unitClamp(v / a);
            else v = 0.0f;  // also for a negative or NaN alpha
            o[m_pos8[c]] = to8(v);
        }
        o[m_pos8[3]] = to8(a);
    }
    // The rectangles are already cut to the box, so the padding in edge tiles never reaches the
    // canvas.
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const RectT<int>& r = m_tiles[i];
        setData(*m_canvas->color, r, &m_save8[i * 4096 * 4], 64u * 4u, m_format8);
        setData(*m_canvas->relief, r, &m_bufRelief[i * 4096], 64u * 4u);
        setData(*m_canvas->mark, r, &m_bufMark[i * 4096], 64u);
    }
}

}  // namespace Nemro::Document::Tool
