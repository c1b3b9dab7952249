/*
 * Paints spray, eraser and chalk dabs into an artistic canvas. initArrays() prepares drop tables
 * or masks from the current values; drawOne() then clips the dab's box, lets the mode's method
 * change local copies of colour, relief and marks, and reports the box if the method succeeds.
 * Those local arrays hold one box at a time, so each write has to use the rectangle of the read
 * before it.
 */
#include "document/artistic/MixingDabs.h"

#include <algorithm>
#include <cmath>

#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace MixingDetail {

double roundAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// Splits the dab centre into a whole pixel and a remainder of at most half a pixel, then derives
// four weights in ten-thousandths. An odd mask is centred on a pixel's middle, an even one on a
// pixel's edge. For fx = 10.3 and an odd side, ix = 10, the remainder is -0.2, sx = 1 and ax =
// 2000; with ay = 0 that gives w00 = 8000 and w10 = 2000.
void PlacedMask::place(const uint8_t* mask, int maskSide, float fx, float fy)
{
    samples = mask;
    side = maskSide;
    auto axis = [&](float f, int& i, int& s, int& a) {
        i = int(f);  // toward zero
        // The cast turns -0.3 into 0, so negatives step down once more: i = -1 and e = 0.7.
        // Centres do go negative when the box was clipped at its left or top.
        if (f < 0.0f) i -= 1;
        float e = f - float(i);
        if (maskSide % 2 == 0 && e >= 0.5f) {
            i += 1;
            e = f - float(i);
        }
        if (maskSide % 2 != 0) e -= 0.5f;
        s = e >= 0.0f ? -1 : 1;
        a = int(roundAway(double(std::fabs(e)) * 10000.0));
    };
    int ax = 0, ay = 0;
    axis(fx, ix, sx, ax);
    axis(fy, iy, sy, ay);
    w00 = (10000 - ay) * (10000 - ax) / 10000;
    w10 = (10000 - ay) * ax / 10000;
    w01 = (10000 - ax) * ay / 10000;
    w11 = ay * ax / 10000;
}

}  // namespace MixingDetail

using MixingDetail::roundAway;

MixingDabber::MixingDabber(MixingDrawMode mode)
    : m_mode(mode), m_format(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8)
{
    m_pos[0] = m_format.channelOffset(Red);
    m_pos[1] = m_format.channelOffset(Green);
    m_pos[2] = m_format.channelOffset(Blue);
    m_pos[3] = m_format.channelOffset(Alpha);
    m_paint[m_pos[3]] = 255;
    m_values.strength = 0;
    m_values.density = 25;
    m_values.dropSize = 12;
}

void MixingDabber::setValues(const MixingDrawValues& v)
{
    // Masks already built are not touched here: eraser and chalk go on using them until
    // initArrays() runs again. Spray notices a new drop size by itself.
    m_values = v;
    // A stroke whose parameters were lost reads zeros; a dab needs a diameter and a drop of at
    // least one pixel, and strengths in their ranges.
    m_values.diameter = std::clamp(v.diameter, 1, 10000);
    m_values.dropSize = std::clamp(v.dropSize, 1, 1000);
    m_values.density = std::clamp(v.density, 0, 100);
    m_values.strength = std::clamp(v.strength, 0, 100);
}

void MixingDabber::setPaint(const uint8_t* pixel) { std::copy(pixel, pixel + 4, m_paint); }

void MixingDabber::buildMask(Mask& m, float inner, float outer) const
{
    m.elliptic = m_values.elliptic;
    m.aspect = m_values.aspect;
    m.angle = float(double(m_values.angle) * 3.141592653589793 / 180.0);
    m.noise = 0;
    m.buildMaskForBrush(inner, outer);
}

void MixingDabber::initArrays()
{
    const float R = float(m_values.diameter) * 0.5f;
    const float s = float(m_values.strength);
    switch (m_mode) {
    case MixingArtSpray: {
        const int d = m_values.dropSize;
        if (m_dropSide == d && m_dropProfile.size() == size_t(d) * size_t(d)) break;
        m_dropSide = d;
        m_dropProfile.assign(size_t(d) * size_t(d), 0.0f);
        m_dropCoverage.assign(size_t(d) * size_t(d), 0.0f);
        const double z = d < 10 ? double(d) / 10.0 : 1.0;
        const double r = double(d) * 0.5;
        for (int i = 0; i < d; ++i) {
            for (int j = 0; j < d; ++j) {
                const double e = std::hypot(j + 0.5 - r, i + 0.5 - r);
                const size_t k = size_t(i) * size_t(d) + size_t(j);
                m_dropProfile[k] = e < r ? float(z * std::sqrt(1.0 - (e / r) * (e / r))) : 0.0f;
                // Half a pixel's diagonal is about 0.707, so pixels farther than 0.71 from the rim
                // are wholly outside or inside. Only the ring between is sampled, 9 by 9; a
                // one-pixel drop gets 69 of 81 points, a coverage of 0.85.
                if (e >= r + 0.71) {
                    m_dropCoverage[k] = 0.0f;
                } else if (e <= r - 0.71) {
                    m_dropCoverage[k] = 1.0f;
                } else {
                    int count = 0;
                    for (int a = 0; a < 9; ++a)
                        for (int b = 0; b < 9; ++b) {
                            const double px = (b + 0.5) / 9.0 + j - r, py = (a + 0.5) / 9.0 + i - r;
                            if (px * px + py * py < r * r) ++count;
                        }
                    m_dropCoverage[k] = float(count) / 81.0f;
                }
            }
        }
        break;
    }
    case MixingArtEraser:
        // Strength sets the inner radius. Diameter 40 and strength 50 give radii 10 and 20 for the
        // colour mask, but 18 and 20 for the relief mask, which keeps a narrow edge at every
        // strength.
        buildMask(m_mask1, s * R / 100.0f, R);
        buildMask(m_mask2, std::max(s * R / 100.0f, 0.9f * R), R);
        break;
    case MixingChalk:
        buildMask(m_mask1, (s / 100.0f) * (0.75f * R), R);
        break;
    }
}

void MixingDabber::downArrays()
{
    if (m_mode != MixingArtSpray) return;
    m_dropProfile = std::vector<float>();
    m_dropCoverage = std::vector<float>();
    // A side of 0 matches no clamped drop size, so the next spray dab builds the tables again.
    m_dropSide = 0;
}

void MixingDabber::freeWorking()
{
    m_colors = std::vector<uint8_t>();
    m_reliefs = std::vector<float>();
    m_marks = std::vector<uint8_t>();
}

void MixingDabber::readArrays(const RectT<int>& rect, const ArtisticCanvas& canvas)
{
    const int w = rect.width(), h = rect.height();
    const size_t n = size_t(w) * size_t(h);
    m_colors.assign(n * 4, 0);
    m_reliefs.assign(n, 0.0f);
    m_marks.assign(n, 0);
    getData(*canvas.color, rect, m_colors.data(), unsigned(w) * 4u, m_format);
    getData(*canvas.relief, rect, m_reliefs.data(), unsigned(w) * 4u);
    getData(*canvas.mark, rect, m_marks.data(), unsigned(w));
}

void MixingDabber::writeColor(const RectT<int>& rect, const ArtisticCanvas& canvas)
{
    setData(*canvas.color, rect, m_colors.data(), unsigned(rect.width()) * 4u, m_format);
}

void MixingDabber::writeRelief(const RectT<int>& rect, const ArtisticCanvas& canvas)
{
    setData(*canvas.relief, rect, m_reliefs.data(), unsigned(rect.width()) * 4u);
}

void MixingDabber::writeMark(const RectT<int>& rect, const ArtisticCanvas& canvas)
{
    setData(*canvas.mark, rect, m_marks.data(), unsigned(rect.width()));
}

bool MixingDabber::drawOne(const NodeInfo& node, const ArtisticCanvas& canvas)
{
    if (!canvas.valid()) return false;
    const int D = m_values.diameter;
    // The box is the diameter plus one pixel on each side for the fractional position: diameter 10
    // at x = 50.3 gives 44 to 56.
    const float h = float(D + 2) * 0.5f;
    const float fl = node.x - h, ft = node.y - h;
    // Positions far outside any paint buffer cannot dab (and would not fit an int).
    if (!(std::fabs(fl) < 1e9f && std::fabs(ft) < 1e9f)) return false;
    RectT<int> rect;
    rect.left = int(fl);
    rect.top = int(ft);
    rect.right = rect.left + D + 2;
    rect.bottom = rect.top + D + 2;
    const RectT<int>& b = canvas.editBounds;
    rect = RectT<int>(std::max(rect.left, b.left), std::max(rect.top, b.top), std::min(rect.right, b.right),
                      std::min(rect.bottom, b.bottom));
    if (rect.isEmpty()) return false;
    if (node.kind != NodeInfo::Press && node.kind != NodeInfo::Move && node.kind != NodeInfo::Repeat) return false;
    // The spray widens rect to the area its drops can reach, and the widened box is what gets
    // reported. An eraser dab that altered nothing returns false and reports nothing.
    if (!markPress(node, rect, canvas)) return false;
    canvas.addChanged(rect);
    return true;
}

bool MixingDabber::markPress(const NodeInfo& node, RectT<int>& rect, const ArtisticCanvas& canvas)
{
    switch (m_mode) {
    case MixingArtSpray: return sprayDab(node, rect, canvas);
    case MixingArtEraser: return eraserDab(node, rect, canvas);
    case MixingChalk: return chalkDab(node, rect, canvas);
    }
    return false;
}

bool MixingDabber::sprayDab(const NodeInfo& node, RectT<int>& rect, const ArtisticCanvas& canvas)
{
    const int d = m_values.dropSize;
    const int D = m_values.diameter;
    if (m_dropSide != d) initArrays();
    const int hd = (d + 1) / 2;
    // Drops are centred within the brush circle but overhang it by up to half their size, so the
    // box grows by that much.
    RectT<int> g(rect.left - hd, rect.top - hd, rect.right + hd, rect.bottom + hd);
    if (!g.isEmpty()) {
        const RectT<int>& b = canvas.editBounds;
        g = RectT<int>(std::max(g.left, b.left), std::max(g.top, b.top), std::min(g.right, b.right),
                       std::min(g.bottom, b.bottom));
    }
    if (g.isEmpty()) {
        rect = RectT<int>();
        return false;
    }
    rect = g;
    readArrays(rect, canvas);
    const int w = rect.width(), h = rect.height();

    // Same height factor as in initArrays(); the two must agree, or drops would rest at a height
    // that does not fit their profile.
    const float z = d < 10 ? float(d) / 10.0f : 1.0f;
    const int px = int(node.x), py = int(node.y);
    const int hr = (D + 1) / 2;

    // The count grows with the brush area and falls with the drop area: diameter 100, density 25
    // and drops of 12 give 10000 * 0.25 / 36, so 69 drops.
    const float f = float(D) * float(D) * (float(m_values.density) / 100.0f) / (float(hd) * float(hd));
    int count = int(roundAway(double(f)));
    if (count == 0 && f > 0.0f) {
        // Less than half a drop per dab becomes a chance: diameter 4 with density 25 and drops of
        // 12 gives f = 0.11, so m = 9 and roughly one dab in nine gets a drop. Without this, small
        // thin sprays would never paint.
        const int m = std::max(1, int(std::min(roundAway(1.0 / double(f)), 1e9)));
        const int u = m_spray.next();
        count = u % m == 0 ? 1 : 0;
    }
    for (int k = 0; k < count; ++k) {
        int dx = 0, dy = 0;
        // A diameter of 1 must not enter the loop: every draw would give dx = dy = -1 with hr = 1,
        // which the circle test rejects forever. Averaging two draws favours positions near the
        // centre.
        if (D >= 2) {
            do {
                const int a1 = m_spray.next(), a2 = m_spray.next(), a3 = m_spray.next(), a4 = m_spray.next();
                dx = int(float((a1 % D + a2 % D) / 2) - float(hr));
                dy = int(float((a3 % D + a4 % D) / 2) - float(hr));
            } while (dx * dx + dy * dy >= hr * hr);
        }
        const int x0 = px - rect.left + dx - d / 2, y0 = py - rect.top + dy - d / 2;
        const int i0 = std::max(0, -y0), i1 = std::min(d, h - y0);
        const int j0 = std::max(0, -x0), j1 = std::min(d, w - x0);
        if (i0 >= i1 || j0 >= j1) continue;
        float Hmax = 0.0f;
        for (int i = i0; i < i1; ++i)
            for (int j = j0; j < j1; ++j) Hmax = std::max(Hmax, m_reliefs[size_t(y0 + i) * size_t(w) + size_t(x0 + j)]);
        // Levels the drop's top with the highest relief under it: Hmax 1.5 and z 1 give base 0.5.
        // Over lower paint base is 0, so a drop never raises relief above the larger of Hmax and
        // z.
        const float base = std::max(0.0f, Hmax - z);
        for (int i = i0; i < i1; ++i) {
            for (int j = j0; j < j1; ++j) {
                const size_t cell = size_t(i) * size_t(d) + size_t(j);
                const int c = int(roundAway(double(m_dropCoverage[cell]) * 255.0));
                if (c <= 0) continue;
                const size_t at = size_t(y0 + i) * size_t(w) + size_t(x0 + j);
                m_reliefs[at] = std::max(m_reliefs[at], m_dropProfile[cell] + base);
                m_marks[at] = 1;
                MixingDetail::paintPixel(&m_colors[at * 4], m_paint, std::min(c, 255), m_pos);
            }
        }
    }
    writeRelief(rect, canvas);
    writeMark(rect, canvas);
    writeColor(rect, canvas);
    return true;
}

bool MixingDabber::eraserDab(const NodeInfo& node, const RectT<int>& rect, const ArtisticCanvas& canvas)
{
    if (m_mask1.samples.empty() || m_mask2.samples.empty()) initArrays();
    readArrays(rect, canvas);
    const int w = rect.width(), h = rect.height();
    MixingDetail::PlacedMask cover, relief;
    // Taken relative to the clipped box, so clipping cuts the mask instead of shifting it.
    const float fx = node.x - float(rect.left), fy = node.y - float(rect.top);
    cover.place(m_mask1.samples.data(), m_mask1.sideWidth, fx, fy);
    relief.place(m_mask2.samples.data(), m_mask2.sideWidth, fx, fy);
    const int s = m_values.strength;
    bool colorChanged = false, reliefChanged = false, markChanged = false;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const size_t at = size_t(r) * size_t(w) + size_t(c);
            // Mask 0..255 times strength 0..100, so a / 100 is the share of alpha to remove. Mask
            // 255 at strength 50 gives 127, and alpha 200 falls to 128 * 200 / 255 = 100. The
            // division rounds down, so nonzero alpha loses at least 1 and repeated dabs reach 0.
            const int a = cover.value(c, r) * s;
            if (a >= 100) {
                uint8_t& A = m_colors[at * 4 + size_t(m_pos[3])];
                const int An = ((255 - a / 100) * int(A)) / 255;
                if (An != A) {
                    A = uint8_t(An);
                    colorChanged = true;
                    if (An == 0 && m_marks[at] != 0) {
                        m_marks[at] = 0;
                        markChanged = true;
                    }
                }
            }
            const int q = relief.value(c, r);
            if (q != 0) {
                // A ceiling, not a subtraction: q = 51 caps relief at 0.8, and another pass with
                // the same q takes off nothing more.
                const float hh = float(255 - q) / 255.0f;
                if (hh < m_reliefs[at]) {
                    m_reliefs[at] = hh;
                    reliefChanged = true;
                }
            }
        }
    }
    if (colorChanged) writeColor(rect, canvas);
    if (reliefChanged) writeRelief(rect, canvas);
    if (markChanged) writeMark(rect, canvas);
    return colorChanged || reliefChanged || markChanged;
}

bool MixingDabber::chalkDab(const NodeInfo& node, const RectT<int>& rect, const ArtisticCanvas& canvas)
{
    if (m_mask1.samples.empty()) initArrays();
    readArrays(rect, canvas);
    const int w = rect.width(), h = rect.height();
    MixingDetail::PlacedMask mask;
    mask.place(m_mask1.samples.data(), m_mask1.sideWidth, node.x - float(rect.left), node.y - float(rect.top));
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const size_t at = size_t(r) * size_t(w) + size_t(c);
            int v = mask.value(c, r);
            const int g1 = m_grain.next();
            // About half the pixels lose a random 0..254, which makes the grain: v = 200 less 120
            // paints at 80, less 220 leaves the pixel alone.
            if (g1 % 200 >= 100) {
                const int g2 = m_grain.next();
                v -= g2 % 255;
            }
            if (v <= 0) continue;
            MixingDetail::paintPixel(&m_colors[at * 4], m_paint, std::min(v, 255), m_pos);
            float& rel = m_reliefs[at];
            if (rel > 0.0f) {
                // Chalk rubs existing relief down, by 0.1 at full mask, and stops at 0.
                rel = rel - 0.1f * float(v) / 255.0f;
                if (rel < 0.0f) rel = 0.0f;
            }
            // Fainter touches tint the pixel but leave its mark as it was.
            if (v > 25) m_marks[at] = 1;
        }
    }
    writeColor(rect, canvas);
    writeRelief(rect, canvas);
    writeMark(rect, canvas);
    return true;
}

}  // namespace Nemro::Document::Tool
