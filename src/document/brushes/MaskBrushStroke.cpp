/*
 * Draws a stroke in two stages: spots of the tip are gathered as 16-bit coverage in a mask track,
 * and the track then mixes a data plane with the source plane into the target. evalJob drains the
 * queued nodes through runStrokePass, which calls back into step1_makeMaskTrack and
 * step2_makeMaskApply. The blending mixes start from the source plane with the track of the whole
 * stroke, so applying them again over the same place does not compound the paint. TransactionBegin
 * has to come before both stages, as it builds the tip, clears the track and sizes the tile flags
 * that they rely on.
 */
#include "document/brushes/MaskBrushStroke.h"

#include <mutex>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "document/brushes/PathOptions.h"
#include "document/brushes/SpotRows.h"
#include "document/brushes/TileMix.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

constexpr double kPi = 3.14159265358979323846;

int maskRoundAway(double v) { return int(TipDetail::roundAway(v)); }

// The blend family of a layer blend mode code; in CMYK six modes take their dual.
BlendFamily familyOf(int mode, bool cmyk)
{
    // In CMYK, mode 11 becomes Screen and mode 21 Multiply, for example. Plus has no such swap;
    // blendMix sets invertedSamples on its operation instead. Dissolve, mode 3, is handled in
    // blendMix before this function is asked.
    switch (mode) {
    case 10: return cmyk ? BlendFamily::Lighten : BlendFamily::Darken;
    case 11: return cmyk ? BlendFamily::Screen : BlendFamily::Multiply;
    case 12: return cmyk ? BlendFamily::ColorDodge : BlendFamily::ColorBurn;
    case 20: return cmyk ? BlendFamily::Darken : BlendFamily::Lighten;
    case 21: return cmyk ? BlendFamily::Multiply : BlendFamily::Screen;
    case 22: return cmyk ? BlendFamily::ColorBurn : BlendFamily::ColorDodge;
    case 23: return BlendFamily::Plus;
    case 30: return BlendFamily::Overlay;
    case 31: return BlendFamily::SoftLight;
    case 32: return BlendFamily::HardLight;
    case 40: return BlendFamily::Difference;
    case 41: return BlendFamily::Exclusion;
    case 42: return BlendFamily::Subtract;
    case 43: return BlendFamily::Divide;
    default: return BlendFamily::Normal;
    }
}

}  // namespace

namespace MaskBrushStrokeLocal {

// Whether any of the n samples differs from `first` (a loop the compiler vectorises).
bool anyDiffers(const uint16_t* p, int n, uint16_t first)
{
    // The differences are collected without leaving early, so the loop has no branch on the data.
    // An empty run gives false.
    unsigned differ = 0;
    for (int x = 0; x < n; ++x) differ |= unsigned(p[x] ^ first);
    return differ != 0;
}

}  // namespace MaskBrushStrokeLocal

MaskBrushStroke::MaskBrushStroke()
{
    // The tip takes its shape from the panel's brush here, with the angle turned from degrees to
    // radians; TransactionBegin later compares that shape with the stroke's own values.
    m_sets = &m_params;
    tip.owner = this;
    tip.elliptic = brush.elliptic;
    tip.aspect = brush.aspect;
    tip.angle = float(brush.angle * kPi / 180.0);
}

MaskBrushStroke::~MaskBrushStroke() = default;

// Writes the panel's values under the node's stroke number, and DrawParams reads them back by the
// same number. A panel change made after this call therefore does not reach that stroke unless the
// call is repeated. The mask values are merged after the base set has been stored.
void MaskBrushStroke::TransactionParams(const NodeInfo& node)
{
    m_params.store(node.stroke, baseParameterSet(brush));
    ParameterSet s;
    s[KeyBlendMode] = mask.blendMode;
    s[KeyOpacity] = double(mask.opacity);
    s[KeyFill] = double(mask.fill);
    s[KeyNoise] = mask.noise;
    s[KeyOpacityFade] = mask.opacityFade;
    s[KeyFillFade] = mask.fillFade;
    s[KeyNodeDrawingMethod] = nodeDrawingMethod;
    m_params.merge(node.stroke, s);
}

void MaskBrushStroke::DrawParams(const NodeInfo& node)
{
    const ParameterSet s = m_params.load(node.stroke);
    draw = DrawParameters::fromSet(s);
    strokeMask.blendMode = paramInt(s, KeyBlendMode);
    strokeMask.opacity = float(paramDouble(s, KeyOpacity));
    strokeMask.fill = float(paramDouble(s, KeyFill));
    strokeMask.noise = paramInt(s, KeyNoise);
    strokeMask.opacityFade = paramInt(s, KeyOpacityFade);
    strokeMask.fillFade = paramInt(s, KeyFillFade);
    // A set without this key falls back to 1, which drawSegment takes as drawing spots at the
    // tip's spacing.
    strokeDrawingMethod = s.value(KeyNodeDrawingMethod, 1).toInt();
}

bool MaskBrushStroke::TransactionBegin(int mode, const NodeInfo* node)
{
    // Tiles held open from the last stroke are let go before the base class begins, so that none
    // of them outlives the planes it belongs to.
    m_tileMix.releaseKept();
    if (!RasterBrushTarget::TransactionBegin(mode, node)) return false;

    // The tip, rebuilt only when the stroke's size, hardness or shape differ from the last build.
    const int d = draw.diameter, h = draw.hardness;
    const float r = tip.outerRadius, a = tip.innerRadius;
    const int builtKind = tipKind == MaskPen ? 1 : tipKind == MaskSpray ? 3 : 2;
    const bool shapeChanged = tip.aspect != draw.aspect ||
                              maskRoundAway(double(tip.angle) * 180.0 / kPi) != draw.angle ||
                              tip.elliptic != draw.elliptic;
    // Diameter and hardness are read back from the radii and compared as rounded integers, which
    // keeps float noise from forcing a rebuild. Radii of 20 and 10 read back as diameter 40 and
    // hardness 50. The lower limit of 0.5 keeps a zero radius out of the division.
    const bool rebuild = tip.kind != builtKind || maskRoundAway(2.0 * r) != d ||
                         maskRoundAway(100.0 * a / std::max(0.5, double(r))) != h || shapeChanged;
    // Noise is put on while spots are laid, in laySpotRows, so a new value is taken over without
    // making a rebuild necessary.
    if (tip.noise != strokeMask.noise) tip.noise = strokeMask.noise;
    if (rebuild) {
        tip.elliptic = draw.elliptic;
        tip.aspect = draw.aspect;
        tip.angle = float(draw.angle * kPi / 180.0);
        const float radius = float(d) / 2.0f;
        // The brush tip is the one that takes hardness: diameter 40 at hardness 50 asks for an
        // inner radius of 10 and an outer one of 20.
        if (tipKind == MaskPen) tip.buildMaskForPen(radius);
        else if (tipKind == MaskSpray) tip.buildMaskForSpray(radius);
        else tip.buildMaskForBrush(float(d * h) / 100.0f / 2.0f, radius);
    }

    // Both counters start at the fade length and prepareSpot lowers them by one per spot; fadedOut
    // ends the drawing when one that is in use reaches 0.
    opacityCountdown = strokeMask.opacityFade;
    fillCountdown = strokeMask.fillFade;
    const SizeT<int> size = resetWorkChannels();

    dataReady = false;
    // Partial tiles at the right and bottom count as whole ones: a plane of 130 by 64 needs three
    // flags. step2_makeMaskApply indexes the flags with the same rounding of the width.
    const size_t tiles = size_t((size.width + 63) / 64) * size_t((size.height + 63) / 64);
    tileFlags.assign(tiles, 0);
    strokeBounds = RectT<int>(0, 0, 0, 0);
    changedTiles.clear();
    m_mixBox = RectT<int>();
    // The number also goes into the dissolve operation. Without a node the previous number stays
    // in place.
    if (node) strokeNumber = node->stroke;
    return true;
}

// The data plane starts as the source plane, so channels that makeData does not touch still hold
// source values. Track and combined mask are reused when size and type fit. The track has to start
// at 0, because laySpotRows takes the old sample as coverage already laid and a leftover would
// show up in the new stroke.
SizeT<int> MaskBrushStroke::resetWorkChannels()
{
    m_tileMix.releaseKept();
    dataPlane = sourcePlane();
    const SizeT<int> size = sourcePlane().size();
    if (maskTrack.size() != size || maskTrack.type() != TypeUInt16) maskTrack = DataChannel(size, TypeUInt16);
    else maskTrack.fillRect(maskTrack.bounds(), nullptr);
    if (combinedMask.size() != size || combinedMask.type() != TypeUInt16) combinedMask = DataChannel(size, TypeUInt16);
    else combinedMask.fillRect(combinedMask.bounds(), nullptr);

    // The blend operations take an alpha argument in any case. When the target's alpha is not in
    // use, blendMix hands them this channel, filled with the highest value of the working type.
    if (!alphaInUse()) {
        const int type = workingType();
        if (opaqueAlpha.size() != size || opaqueAlpha.type() != type) opaqueAlpha = DataChannel(size, type);
        const uint8_t max8 = 255;
        const uint16_t max16 = 65535;
        const float maxF = 1.0f;
        const void* full = type == TypeUInt8 ? static_cast<const void*>(&max8)
                           : type == TypeUInt16 ? static_cast<const void*>(&max16)
                                                : static_cast<const void*>(&maxF);
        opaqueAlpha.fillRect(opaqueAlpha.bounds(), full);
    }
    return size;
}

// The kept tiles are released even when no transaction is open, since that has to happen before
// the planes go. The data plane is dropped after the base class has finished its commit.
void MaskBrushStroke::TransactionCommit(const NodeInfo* node)
{
    m_tileMix.releaseKept();
    if (!inTransaction()) return;
    RasterBrushTarget::TransactionCommit(node);
    dataPlane = PixelPlane();
}

void MaskBrushStroke::TransactionRollback(const NodeInfo* node)
{
    m_tileMix.releaseKept();
    if (!inTransaction()) return;
    RasterBrushTarget::TransactionRollback(node);
    dataPlane = PixelPlane();
}

void MaskBrushStroke::clearData()
{
    m_tileMix.releaseKept();
    RasterBrushTarget::clearData();
}

// Clearing a vector keeps its memory, so the two buffers are shrunk as well. The track and flags
// are empty after this, and a new TransactionBegin must size them before another spot is laid or
// applied.
void MaskBrushStroke::releaseStrokeBuffers()
{
    m_tileMix.releaseKept();
    m_ops.clear();
    dataPlane = PixelPlane();
    tileFlags.clear();
    tileFlags.shrink_to_fit();
    opaqueAlpha = DataChannel();
    combinedMask = DataChannel();
    maskTrack = DataChannel();
    m_trackBuffer.clear();
    m_trackBuffer.shrink_to_fit();
}

// With a job the request goes to the GUI as a signal; without one it is handled at once on the
// calling thread. Both ways carry the same code and node pointer.
void MaskBrushStroke::request(int code, const void* data)
{
    if (m_job) m_job->SendSignalToGUI(code, data);
    else handleRequest(code, data);
}

void MaskBrushStroke::handleRequest(int code, const void* data)
{
    // The const is cast away because a begin request may fill in the node's position, which the
    // sender then sees through its own pointer.
    NodeInfo* node = const_cast<NodeInfo*>(static_cast<const NodeInfo*>(data));
    switch (code) {
    case StrokeRequestBegin:
        // A node without a kind takes the document's last point, if it has one, and becomes a
        // Release there. Without a last point it goes into TransactionBegin unchanged.
        if (node && node->kind == NodeInfo::None && m_document) {
            float x = 0, y = 0;
            if (m_document->lastPoint(x, y)) {
                node->kind = NodeInfo::Release;
                node->x = x;
                node->y = y;
            }
        }
        TransactionBegin(66, node);
        break;
    case StrokeRequestCommit:
        // The last point is stored ahead of the commit, while the document can still report its
        // transaction as open.
        if (node && m_document && m_document->inTransaction()) m_document->setLastPoint(node->x, node->y);
        TransactionCommit(node);
        break;
    case StrokeRequestRollback: TransactionRollback(node); break;
    case StrokeRequestShow: InvalidateLayer(node); break;
    default: break;
    }
}

void MaskBrushStroke::queueNode(const NodeInfo& node) { m_queue.push(node); }

bool MaskBrushStroke::prepareJobData() { return m_queue.prepare(); }

void MaskBrushStroke::dropQueuedNodes() { m_queue.drop(); }

void MaskBrushStroke::drawSegment(const NodeInfo& previous, const NodeInfo& node)
{
    // Method 1 spaces the spots by the tip's own step; other values lay about one spot per pixel
    // of movement.
    step1_makeMaskTrack(previous, node, strokeDrawingMethod == 1);
}

// Supplies the actions of a drawing pass as callbacks, while the order in which nodes trigger them
// is left to runStrokePass. `carried` is a member, so what the pass leaves in it is there for the
// next call.
void MaskBrushStroke::evalJob()
{
    StrokePassSteps steps;
    steps.enabled = [this] { return jobEnabled(); };
    steps.request = [this](int code, const void* data) { request(code, data); };
    steps.strokeOpen = [this] { return inTransaction(); };
    steps.documentBusy = [this] { return m_document && m_document->inTransaction(); };
    steps.loadParams = [this](const NodeInfo& n) { DrawParams(n); };
    // Drops the distance left over from an earlier path, so that spacing starts afresh.
    steps.restart = [this] { spots.reset(); };
    steps.drawOne = [this](const NodeInfo& n) { step1_makeMaskTrack(n); };
    steps.drawSegment = [this](const NodeInfo& a, const NodeInfo& b) { drawSegment(a, b); };
    // The track is applied and the family's task runs before the commit, and the track before
    // each show.
    steps.finish = [this](const NodeInfo& n) {
        step2_makeMaskApply();
        DoTask(n);
    };
    steps.flush = [this] { step2_makeMaskApply(); };
    steps.task = [this](const NodeInfo& n) { DoTask(n); };
    runStrokePass(m_queue, carried, steps);
}

// A fade length below 1 means no fade, and its counter is then ignored. With both fades on, the
// shorter one ends the stroke.
bool MaskBrushStroke::fadedOut() const
{
    return (strokeMask.opacityFade >= 1 && opacityCountdown == 0) || (strokeMask.fillFade >= 1 && fillCountdown == 0);
}

// Moves a value at random by up to half its distance to the nearer end of the range, that distance
// being capped at 21845. For v = 1000 and a non-negative r the result lies in 500..1499. Values of
// 0, 1, 65534 and 65535 come back unchanged, so empty and full areas stay clean. Each draw
// advances tip.random, which makes the result depend on the order in which samples are visited.
uint16_t MaskBrushStroke::noiseStep(uint16_t v)
{
    int q = std::min<int>(v, 65535 - v);
    if (q <= 1) return v;
    BrushRandom generator{tip.random};
    const int r = generator.next();
    tip.random = generator.state;
    q = std::min(q, 21845);
    return uint16_t(std::clamp(int(v) + r % q - q / 2, 0, 65535));
}

// Sets the tip's position and weights for one spot and uses up one step of the fades, so it must
// run once per spot and before laySpotRows. It returns false when nothing of the spot lies in the
// clip, but the fade step is spent by then, and so a spot beyond the clip still counts towards the
// fade.
bool MaskBrushStroke::prepareSpot(const NodeInfo& node, const RectT<int>& clip, PreparedSpot& spot)
{
    const int w = tip.extentWidth, h = tip.extentHeight;
    const int W = tip.sideWidth, H = tip.sideHeight;
    const float x = node.x, y = node.y;

    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    // A tip with an even side has its centre on a pixel border, so the position goes to the nearer
    // border. At x = 10.7 an even tip uses pixel 11 with a fraction of -0.3, while an odd one
    // stays at pixel 10 and measures 0.2 from that pixel's middle.
    if (W % 2 == 0 && fx >= 0.5f) {
        ++ix;
        fx = x - float(ix);
    }
    if (H % 2 == 0 && fy >= 0.5f) {
        ++iy;
        fy = y - float(iy);
    }
    tip.spotX = x, tip.spotY = y, tip.pixelX = ix, tip.pixelY = iy;
    if (tipKind == MaskPen) {
        // The pen is laid without interpolation: the whole weight rests on the sample itself,
        // which keeps its edge hard.
        tip.w00 = 10000, tip.w01 = tip.w10 = tip.w11 = 0;
        tip.stepX = tip.stepY = 0;
    } else {
        if (W % 2 == 1) fx -= 0.5f;
        if (H % 2 == 1) fy -= 0.5f;
        // The neighbour is taken from the side opposite to the shift. For fx = 0.2 and fy = 0 the
        // weights are 8000 and 2000 with stepX = -1, so a pixel takes 0.8 of its own sample and
        // 0.2 of the one to its left, which moves the tip right by 0.2. The divisions truncate, so
        // the four weights can add up to slightly under 10000.
        tip.stepX = fx >= 0.0f ? -1 : 1;
        tip.stepY = fy >= 0.0f ? -1 : 1;
        const int ax = maskRoundAway(std::fabs(double(fx)) * 10000.0);
        const int ay = maskRoundAway(std::fabs(double(fy)) * 10000.0);
        tip.w00 = (10000 - ay) * (10000 - ax) / 10000;
        tip.w01 = (10000 - ay) * ax / 10000;
        tip.w10 = (10000 - ax) * ay / 10000;
        tip.w11 = ay * ax / 10000;
        // The spray's samples are filled anew for each spot, before any row of it is laid.
        if (tipKind == MaskSpray && tip.fill) tip.fill(this, tip.samples, W, H);
    }

    // The factor is taken before the counter drops: a fade of 4 gives 1, 0.75, 0.5 and 0.25 to
    // four spots, after which fadedOut stops the stroke.
    float ff = 1.0f, fo = 1.0f;
    if (strokeMask.fillFade >= 1) {
        ff = float(fillCountdown) / float(strokeMask.fillFade);
        --fillCountdown;
    }
    if (strokeMask.opacityFade >= 1) {
        fo = float(opacityCountdown) / float(strokeMask.opacityFade);
        --opacityCountdown;
    }
    spot.ix = ix, spot.iy = iy;
    // P scales the spot's samples in ten-thousandths, and O is the 16-bit ceiling that coverage
    // may reach. The opacity fade goes into O, whereas the stroke's opacity itself is left to
    // blendMix.
    spot.P = maskRoundAway(double(ff) * double(strokeMask.fill) * 10000.0);
    spot.O = std::clamp(maskRoundAway(double(fo) * 65535.0), 0, 65535);
    spot.full = spot.P == 10000 && spot.O == 65535;
    spot.noisy = tip.noise > 0;

    // The rectangle is two pixels larger than the tip's extent both ways, leaving room for
    // interpolation to spill past the edge. step1_makeMaskTrack works out the same rectangle for a
    // single node.
    const int left = int(std::trunc(x - float(w + 2) / 2.0f));
    const int top = int(std::trunc(y - float(h + 2) / 2.0f));
    spot.rect = RectT<int>(left, top, left + w + 2, top + h + 2) & clip;
    return !spot.rect.isEmpty();
}

// Combines one prepared spot with the coverage already in the window. `rect` must lie inside
// window.rect, as samples are addressed from its corner. It may be just a part of the spot:
// layDirectSpot calls this once per tile for the same prepared spot.
void MaskBrushStroke::laySpotRows(const PreparedSpot& spot, const RectT<int>& rect, TrackWindow& window)
{
    const int W = tip.sideWidth, H = tip.sideHeight;
    const int ix = spot.ix, iy = spot.iy, P = spot.P, O = spot.O;
    const bool full = spot.full, noisy = spot.noisy;

    const uint16_t* M = tip.samples.data();
    // Samples outside the tip read as 0, which lets interpolation fade out at the border without
    // special cases.
    auto at = [&](int r, int c) -> int64_t {
        if (r < 0 || c < 0 || r >= H || c >= W) return 0;
        return M[size_t(r) * size_t(W) + size_t(c)];
    };
    const int sx = tip.stepX, sy = tip.stepY;
    const int64_t w00 = tip.w00, w01 = tip.w01, w10 = tip.w10, w11 = tip.w11;
    // The sum is formed in 64 bits, and 5000 is added to round to the nearest value.
    auto interpolated = [&](int r, int c) {
        return int((at(r, c) * w00 + at(r, c + sx) * w01 + at(r + sy, c) * w10 + at(r + sy, c + sx) * w11 + 5000) /
                   10000);
    };
    // Noise comes first, then the fill, then the ceiling. For m = 65535, P = 5000 and O = 32768
    // the fill gives 32767 and the ceiling then 16383.
    auto strength = [&](int m) -> int {
        const int mm = noisy ? noiseStep(uint16_t(m)) : m;
        return int(((int64_t(mm) * P) / 10000 * O) / 65535);
    };

    // Soft tips of full strength without noise: the common case, with the tip rows read
    // directly when every neighbour the interpolation reads lies inside the tip array.
    const int r0 = rect.top - iy + H / 2, c0 = rect.left - ix + W / 2;
    // These are the last row and column, inclusive. The steps are -1 or 1, so one spare sample on
    // each side is enough for direct reads.
    const int r1 = rect.bottom - 1 - iy + H / 2, c1 = rect.right - 1 - ix + W / 2;
    if (tipKind != MaskPen && combiningMode == 2 && full && !noisy && r0 >= 1 && c0 >= 1 && r1 + 1 < H && c1 + 1 < W) {
        const ptrdiff_t dr = ptrdiff_t(sy) * W;
        // 32 bits suffice here: the weights add up to at most 10000, so the sum stays at or below
        // 65535 * 10000 + 5000.
        const uint32_t a00 = uint32_t(w00), a01 = uint32_t(w01), a10 = uint32_t(w10), a11 = uint32_t(w11);
        if (brushPathOptions().vectorSoftSpots && SpotRows::softRowsAVX2()) {
            uint16_t* first = window.samples + size_t(rect.top - window.rect.top) * size_t(window.stride) +
                              (rect.left - window.rect.left);
            SpotRows::softRowsCombine(first, window.stride, M + ptrdiff_t(rect.top - iy + H / 2) * W + c0, W,
                                      rect.width(), rect.height(), sx, dr, {a00, a01, a10, a11});
        } else
        for (int py = rect.top; py < rect.bottom; ++py) {
            uint16_t* row = window.samples + size_t(py - window.rect.top) * size_t(window.stride) + (rect.left - window.rect.left);
            const uint16_t* m = M + ptrdiff_t(py - iy + H / 2) * W + c0;
            for (int i = 0, n = rect.width(); i < n; ++i, ++m) {
                const uint32_t t = row[i];
                if (t == 65535) continue;
                const uint32_t v = (uint32_t(m[0]) * a00 + uint32_t(m[sx]) * a01 + uint32_t(m[dr]) * a10 +
                                    uint32_t(m[dr + sx]) * a11 + 5000u) / 10000u;
                // Adds coverage as a union, so overlaps approach 65535 without passing it: 32768
                // laid over 32768 gives 65536 - 16384 = 49152. The largest product, 65535 squared,
                // still fits in 32 unsigned bits.
                row[i] = uint16_t(v + t - (v * t) / 65535u);
            }
        }
    } else
    for (int py = rect.top; py < rect.bottom; ++py) {
        uint16_t* row = window.samples + size_t(py - window.rect.top) * size_t(window.stride);
        const int r = py - iy + H / 2;
        for (int px = rect.left; px < rect.right; ++px) {
            uint16_t& cell = row[px - window.rect.left];
            const int t = cell;
            const int c = px - ix + W / 2;
            if (tipKind == MaskPen) {
                // The pen writes just where the track is still 0, so overlapping spots do not
                // build up and the first value laid in a pixel stays.
                if (t == 0) {
                    const int S = int(at(r, c));
                    cell = uint16_t(full ? S : int(int64_t(S) * O / 65535));
                }
            } else if (combiningMode == 2) {
                if (full) {
                    if (t != 65535) {
                        int m = interpolated(r, c);
                        if (noisy) m = noiseStep(uint16_t(m));
                        cell = uint16_t(m + t - int(int64_t(m) * t / 65535));
                    }
                } else if (t < O) {
                    const int a = strength(interpolated(r, c));
                    cell = uint16_t(t + a - int(int64_t(a) * t / O));
                }
            } else {
                // The other combining mode keeps the larger of old and new coverage, so going over
                // the same place again does not make it denser.
                if (full && !noisy) {
                    if (t != 65535) cell = uint16_t(std::max(t, interpolated(r, c)));
                } else if (t < O) {
                    cell = uint16_t(std::max(t, strength(interpolated(r, c))));
                }
            }
        }
    }
}

// Records a spot at several extents: the exact box since the last application, the tiles that
// application has to visit, and the exact bounds of the whole stroke. An empty box is replaced
// rather than united, so the result does not hang on how an empty rectangle is joined.
void MaskBrushStroke::noteSpot(const RectT<int>& rect)
{
    const RectT<int> al = aligned64(rect);
    if (m_mixBox.isEmpty()) m_mixBox = rect;
    else m_mixBox |= rect;
    changedTiles.Include(al);
    addChanged(al);
    if (strokeBounds.isEmpty()) strokeBounds = rect;
    else strokeBounds |= rect;
}

void MaskBrushStroke::layPreparedSpot(const NodeInfo& node, const RectT<int>& clip, TrackWindow& window)
{
    PreparedSpot spot;
    if (!prepareSpot(node, clip, spot)) return;
    laySpotRows(spot, spot.rect, window);
    noteSpot(spot.rect);
}

// Lays a prepared spot straight into the track, opening one tile at a time. The tile itself serves
// as the window, with its own rectangle as origin and a stride of 64. The spot is recorded once at
// the end, after its parts have been laid.
void MaskBrushStroke::layDirectSpot(const PreparedSpot& spot)
{
    using namespace MaskBrushStrokeLocal;
    const RectT<int> clip = spot.rect & maskTrack.bounds();
    if (!clip.isEmpty()) {
        const int across = maskTrack.tilesAcross();
        const int lastColumn = across - 1, lastRow = maskTrack.tilesDown() - 1;
        const bool ragged = maskTrack.width() % 64 != 0 || maskTrack.height() % 64 != 0;
        for (int ty = clip.top / 64; ty <= (clip.bottom - 1) / 64; ++ty)
            for (int tx = clip.left / 64; tx <= (clip.right - 1) / 64; ++tx) {
                const RectT<int> tileRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64);
                const RectT<int> part = tileRect & clip;
                DataChannel::TileReadWrite writer(&maskTrack, ty * across + tx);
                uint16_t* tile = writer.dataT<uint16_t>();
                if (!tile) continue;
                // As storeTrackWindow finishes a tile: the samples of the part against the
                // tile's first sample as it was before.
                const uint16_t first = tile[0];
                TrackWindow window{tileRect, tile, 64};
                laySpotRows(spot, part, window);
                bool diff = false;
                // The scan stops at the first row holding a differing sample, since one is enough
                // to show that the tile is varied.
                for (int y = part.top; y < part.bottom && !diff; ++y)
                    diff = anyDiffers(tile + (y - ty * 64) * 64 + (part.left - tx * 64), part.width(), first);
                const bool inside = !ragged || (tx != lastColumn && ty != lastRow);
                if (diff && inside) writer.finishChecked(false);
            }
    }
    noteSpot(spot.rect);
}

// Writes the buffer back to the track, where `rect` must be the rectangle it was read with, as its
// width gives the row length. With variedTrackWrites off, one setData call does the work;
// otherwise the tiles are written here, and the flatness test runs over the samples being copied.
void MaskBrushStroke::storeTrackWindow(const RectT<int>& rect)
{
    const unsigned stride = unsigned(rect.width()) * 2u;
    if (!brushPathOptions().variedTrackWrites) {
        setData(maskTrack, rect, m_trackBuffer.data(), stride);
        return;
    }
    const RectT<int> clip = rect & maskTrack.bounds();
    if (clip.isEmpty()) return;
    // A track whose size is no multiple of 64 has partly filled tiles in its last column or row,
    // and these are kept from the shortcut further down.
    const int across = maskTrack.tilesAcross();
    const int lastColumn = across - 1, lastRow = maskTrack.tilesDown() - 1;
    const bool ragged = maskTrack.width() % 64 != 0 || maskTrack.height() % 64 != 0;
    for (int ty = clip.top / 64; ty <= (clip.bottom - 1) / 64; ++ty)
        for (int tx = clip.left / 64; tx <= (clip.right - 1) / 64; ++tx) {
            const RectT<int> part = RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64) & clip;
            DataChannel::TileReadWrite writer(&maskTrack, ty * across + tx);
            uint16_t* tile = writer.dataT<uint16_t>();
            if (!tile) continue;
            const uint16_t first = tile[0];
            bool diff = false;
            for (int y = part.top; y < part.bottom; ++y) {
                uint16_t* dst = tile + (y - ty * 64) * 64 + (part.left - tx * 64);
                const uint16_t* src = m_trackBuffer.data() + size_t(y - rect.top) * size_t(rect.width()) + (part.left - rect.left);
                const int n = part.width();
                std::memcpy(dst, src, size_t(n) * sizeof(uint16_t));
                if (!diff) diff = MaskBrushStrokeLocal::anyDiffers(src, n, first);
            }
            // A sample unlike the tile's first: not flat, nothing to check. The quick check's
            // shortcut is only for tiles wholly inside the track; the others, and tiles that may
            // be flat, finish with the writer's own check.
            const bool inside = !ragged || (tx != lastColumn && ty != lastRow);
            if (diff && inside) writer.finishChecked(false);
        }
}

// Lays one spot at the node itself, regardless of spacing. It returns false when the stroke has
// faded out or the spot misses the edit bounds, and in those cases no fade step is used.
bool MaskBrushStroke::step1_makeMaskTrack(const NodeInfo& node)
{
    if (fadedOut()) return false;
    const int w = tip.extentWidth, h = tip.extentHeight;
    const int left = int(std::trunc(node.x - float(w + 2) / 2.0f));
    const int top = int(std::trunc(node.y - float(h + 2) / 2.0f));
    RectT<int> rect(left, top, left + w + 2, top + h + 2);
    rect &= editBounds();
    if (rect.isEmpty() || editBounds().isEmpty()) return false;
    const BrushPathOptions paths = brushPathOptions();
    if (paths.directTrackSpots && paths.variedTrackWrites && tip.noise <= 0) {
        // Without noise every track sample's new value depends on its own old one alone: the
        // spot goes straight into the track's tiles, one part a tile.
        PreparedSpot spot;
        if (prepareSpot(node, rect, spot)) layDirectSpot(spot);
        return true;
    }
    // The window way reads the rectangle, lays the spot in the buffer and writes it back, going
    // through the samples row by row over the whole spot. With noise this fixes the order of the
    // random draws.
    m_trackBuffer.resize(size_t(rect.width()) * size_t(rect.height()));
    getData(maskTrack, rect, m_trackBuffer.data(), unsigned(rect.width()) * 2u);
    TrackWindow window{rect, m_trackBuffer.data(), rect.width()};
    layPreparedSpot(node, rect, window);
    storeTrackWindow(rect);
    return true;
}

// Lays the spots between two nodes. The first one falls a full step after the last spot of the
// previous segment, so the start point is not drawn again. Two nodes at the same position add
// nothing.
bool MaskBrushStroke::step1_makeMaskTrack(const NodeInfo& previous, const NodeInfo& node, bool spotDrawing)
{
    if (fadedOut() || previous.samePosition(node)) return false;
    const int w = tip.extentWidth, h = tip.extentHeight;
    const float x1 = previous.x, y1 = previous.y, x2 = node.x, y2 = node.y;
    const int hx = (w + 3) / 2, hy = (h + 3) / 2;
    const float maxX = x1 == x2 ? x2 + 0.00001f : std::max(x1, x2);
    const float maxY = y1 == y2 ? y2 + 0.00001f : std::max(y1, y2);
    RectT<int> box(int(std::trunc(std::min(x1, x2))) - hx, int(std::trunc(std::min(y1, y2))) - hy,
                   int(std::trunc(maxX)) + 1 + hx, int(std::trunc(maxY)) + 1 + hy);

    // A long diagonal has a large box that the tip barely fills, so it is halved until the box is
    // small or mostly tip. With a 10 pixel tip, a box of 600 by 600 is split, as 180000 < 588 *
    // 588, while a level line with a box of 1000 by 13 is not, as 6500 > 988 * 1.
    const int64_t area = box.isEmpty() ? 0 : int64_t(box.width()) * int64_t(box.height());
    if (!box.isEmpty() && area > 16384 &&
        area / 2 < int64_t(box.height() - (h + 2)) * int64_t(box.width() - (w + 2))) {
        NodeInfo middle = node;
        middle.x = (x1 + x2) / 2.0f;
        middle.y = (y1 + y2) / 2.0f;
        // Both halves are drawn before the results are joined; calling them inside the || would
        // skip the second half whenever the first had laid a spot. The leftover distance in
        // spots.remainder carries the spacing across the middle.
        const bool first = step1_makeMaskTrack(previous, middle, spotDrawing);
        const bool second = step1_makeMaskTrack(middle, node, spotDrawing);
        return first || second;
    }

    box &= editBounds();
    if (box.isEmpty() || editBounds().isEmpty()) return false;
    // Without noise the spots go straight into the track's tiles, one after the other, as
    // they would into the window.
    const BrushPathOptions paths = brushPathOptions();
    const bool direct = paths.directTrackSpots && paths.variedTrackWrites && tip.noise <= 0;
    if (!direct) {
        m_trackBuffer.resize(size_t(box.width()) * size_t(box.height()));
        getData(maskTrack, box, m_trackBuffer.data(), unsigned(box.width()) * 2u);
    }
    TrackWindow window{box, m_trackBuffer.data(), box.width()};

    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float angle = float(std::atan2(double(dy), double(dx)));
    float step;
    // The tip's spacing may depend on the direction of travel, so the angle is passed along. In
    // the other method the step follows the longer axis: a move from (0, 0) to (3, 4) has length 5
    // and k = 4, giving steps of 1.25.
    if (spotDrawing) {
        step = draw.spotStep(angle);
    } else {
        const int k = std::max({std::abs(int(std::floor(x2)) - int(std::floor(x1))),
                                std::abs(int(std::floor(y2)) - int(std::floor(y1))), 1});
        step = length / float(k);
    }
    // The distance left from earlier segments counts towards the next spot. With c = 3, length 10
    // and step 4, R is 13 and the spots fall at 1, 5 and 9 along the segment, leaving a remainder
    // of 1.
    const float c = spots.remainder;
    float R = length + c;
    // The segment is too short for a spot, so its length is saved up. Many tiny moves thus still
    // produce evenly spaced spots.
    if (R < step) {
        spots.remainder = R;
        return false;
    }
    bool laid = false;
    for (int i = 1; step <= R; ++i) {
        if (!jobEnabled()) {
            spots.remainder = 0.0f;
            return false;
        }
        // The distance is used up before the fade test, so the remainder stays right even when the
        // fade ends the drawing within the segment.
        R -= step;
        if (fadedOut()) continue;
        NodeInfo spot = node;
        const float along = float(i) * step - c;
        spot.x = x1 + along * dx / length;
        spot.y = y1 + along * dy / length;
        if (direct) {
            PreparedSpot prepared;
            if (prepareSpot(spot, box, prepared)) layDirectSpot(prepared);
        } else {
            layPreparedSpot(spot, box, window);
        }
        laid = true;
    }
    spots.remainder = R;
    if (!laid) return false;
    if (!direct) storeTrackWindow(box);
    return true;
}

// Applies the spots laid since the last call and then forgets them; without new spots it does
// nothing. The data plane must be filled for a tile before that tile is mixed, which sets the
// order here.
void MaskBrushStroke::step2_makeMaskApply()
{
    if (changedTiles.isEmpty()) return;
    const RectT<int> B = changedTiles.BoundsBox();
    const PixelPlane& source = sourcePlane();
    // The tile box can reach past the image's right and bottom edges, so it is cut to the source
    // before tiles are counted or filled.
    const RectT<int> T = B & source.bounds();
    const int across = (source.width() + 63) / 64;
    if (!T.isEmpty()) {
        const int c0 = T.left / 64, c1 = (T.right + 63) / 64, r0 = T.top / 64, r1 = (T.bottom + 63) / 64;
        // The first application fills the whole box with one makeData call. Later ones fill just
        // the tiles whose flag is still 0, so a tile already made is not made again during the
        // stroke.
        if (!dataReady) {
            makeData(T, source, dataPlane);
            for (int r = r0; r < r1; ++r)
                for (int c = c0; c < c1; ++c) tileFlags[size_t(r) * size_t(across) + size_t(c)] = 1;
            dataReady = true;
        } else {
            for (int r = r0; r < r1; ++r) {
                for (int c = c0; c < c1; ++c) {
                    uint8_t& flag = tileFlags[size_t(r) * size_t(across) + size_t(c)];
                    if (flag) continue;
                    const RectT<int> tileRect = RectT<int>(c * 64, r * 64, c * 64 + 64, r * 64 + 64) & source.bounds();
                    makeData(tileRect, source, dataPlane);
                    flag = 1;
                }
            }
        }
    }
    // Outside the spots laid since the last application the track is unchanged, and where it
    // is 0 every blending mix gives the source back, so those mixes run over the spots' box
    // alone. The copy mix takes whole tiles, and so does dissolve, whose grain is hashed from
    // positions within whole tiles.
    const bool wholeTiles = mixKind == 0 || (mixKind == 2 && strokeMask.blendMode == 3);
    const RectT<int> mixRect = wholeTiles || m_mixBox.isEmpty() ? B : m_mixBox;
    mixDataOnMask(mixRect, maskTrack, source, dataPlane, targetPlane());
    changedTiles.clear();
    m_mixBox = RectT<int>();
}

// Adds nothing to the data plane, which keeps the source values given by resetWorkChannels. A
// brush with paint of its own overrides this, as ColorBrushStroke does.
void MaskBrushStroke::makeData(const RectT<int>& rect, const PixelPlane& source, PixelPlane& data)
{
    (void)rect, (void)source, (void)data;
}

void MaskBrushStroke::mixDataOnMask(const RectT<int>& rect, const DataChannel& mask, const PixelPlane& source,
                                    const PixelPlane& data, PixelPlane& target)
{
    // The copy mix ignores the mask: the data plane is taken over for the whole rectangle, so
    // makeData must already have put the finished result there.
    if (mixKind == 0) {
        const ChannelSet writable = writableChannels();
        for (auto it = writable.begin(); it != writable.end(); ++it) {
            const Channel id = Channel(it.id());
            const DataChannel* from = data.channelReadOnly(id);
            DataChannel* to = target.channelReadWrite(id);
            if (from && to) to->copy(*from, rect, rect.topLeft());
        }
        return;
    }
    blendMix(rect, mask, source, data, target);
}

void MaskBrushStroke::blendMix(const RectT<int>& rect, const DataChannel& mask, const PixelPlane& source,
                               const PixelPlane& data, PixelPlane& target)
{
    // The operations are gathered first and then run: tile by tile where every channel lines
    // up (each argument tile opened once for all the channels), else one after the other.
    TileMix& mix = m_tileMix;
    mix.clear();
    const PointT<int> zero(0, 0);

    const DataChannel* A = alphaInUse() ? source.channelReadOnly(Alpha) : &opaqueAlpha;
    const DataChannel* K = &mask;
    const bool selection = selectionMaskInUse();
    // Nothing writes the source plane or the opaque alpha during the stroke: their tiles stay
    // open from one mix to the next.
    const bool kept = brushPathOptions().keptSourceTiles;
    // A new source generation means the open tiles may belong to an earlier plane, so they are
    // released and the stored operations dropped before anything is gathered.
    if (m_keptGeneration != sourceGeneration()) {
        m_tileMix.releaseKept();
        m_ops.clear();
        m_keptGeneration = sourceGeneration();
    }
    // Tiles are kept open just for planes that do not change between mixes: the stroke's own
    // source, and the data plane when the brush declares it fixed. A plane passed in from
    // elsewhere fails the address test.
    const bool ownSource = kept && &source == &sourcePlane();
    const bool fixedData = kept && dataPlaneFixed() && &data == &dataPlane;
    if (ownSource) mix.keep(A);
    // The data's alpha weighs the mask when there are other channels beside it. A plane holding
    // alpha alone is being painted as such, so its alpha is not used as a weight.
    const DataChannel* dataAlpha = data.hasChannel(Alpha) && data.channelCount() > 1 ? data.channelReadOnly(Alpha) : nullptr;
    // Here the coverage becomes the product of data alpha, track and, where there is one,
    // selection. These products go into combinedMask and leave the track untouched, because later
    // spots go on building on it. They are added ahead of the channel operations, which read K.
    if (mixKind == 2 && dataAlpha) {
        if (selection) {
            DataProcessingPtr op = GetDataProcessing_mul(TypeUInt16, dataAlpha->type(), mask.type(), selectionMask().type());
            mix.add(op, &combinedMask, {{dataAlpha, dataOffset}, {&mask, zero}, {&selectionMask(), zero}});
        } else {
            DataProcessingPtr op = GetDataProcessing_mul(TypeUInt16, dataAlpha->type(), mask.type());
            mix.add(op, &combinedMask, {{dataAlpha, dataOffset}, {&mask, zero}});
        }
        K = &combinedMask;
    } else if (selection) {
        DataProcessingPtr op = GetDataProcessing_mul(TypeUInt16, mask.type(), selectionMask().type());
        mix.add(op, &combinedMask, {{&mask, zero}, {&selectionMask(), zero}});
        K = &combinedMask;
    }

    ChannelSet channels = workingChannels();
    // Transparency has its own operation at the end, so it is taken out of the channels mixed like
    // colours.
    if (alphaInUse()) channels.removeChannel(Alpha);

    // This mix interpolates between source and data by K. Blend mode and opacity play no part, and
    // the return skips the transparency step below, so an alpha in use is not written.
    if (mixKind == 1) {
        for (auto it = channels.begin(); it != channels.end(); ++it) {
            const Channel id = Channel(it.id());
            const DataChannel* s = source.channelReadOnly(id);
            const DataChannel* d = data.channelReadOnly(id);
            DataChannel* t = target.channelReadWrite(id);
            if (!s || !d || !t) continue;
            DataProcessingPtr op = GetDataProcessing_ipol3(t->type(), s->type(), d->type(), K->type());
            if (ownSource) mix.keep(s);
            if (fixedData) mix.keep(d);
            mix.add(op, t, {{s, zero}, {d, dataOffset}, {K, zero}});
        }
        runMix(rect);
        return;
    }

    const float o = strokeMask.opacity;
    // The same stroke number is passed at each application, which gives the grain a constant seed
    // within a stroke. K may already be combinedMask, in which case dissolve reads and writes one
    // and the same channel. Its result then replaces K for the colour and alpha operations that
    // follow.
    if (strokeMask.blendMode == 3) {
        DataProcessingPtr dissolve = GetDataProcessing_alpha_dissolve(TypeUInt16, K->type(), strokeNumber);
        if (dissolve) {
            dissolve->setOpacity(o);
            mix.add(dissolve, &combinedMask, {{K, zero}});
            K = &combinedMask;
        }
        for (auto it = channels.begin(); it != channels.end(); ++it) {
            const Channel id = Channel(it.id());
            const DataChannel* d = data.channelReadOnly(id);
            DataChannel* t = target.channelReadWrite(id);
            if (!d || !t) continue;
            DataProcessingPtr op = GetDataProcessing_copy_not_zero(t->type(), d->type(), K->type());
            if (!op) continue;
            op->setOpacity(o);
            if (fixedData) mix.keep(d);
            mix.add(op, t, {{d, dataOffset}, {K, zero}});
        }
    } else {
        const bool cmyk = workingChannels().incompleteColorSpace() == 3;
        const BlendFamily family = familyOf(strokeMask.blendMode, cmyk);
        const BlendFactory factory = blendFactory(family);
        // Without a factory the colour channels are skipped and the mode is logged; the
        // transparency step below still runs.
        if (!factory) {
            qCritical("Brush blend mode %d has no blend family in this program\n", strokeMask.blendMode);
        } else {
            for (auto it = channels.begin(); it != channels.end(); ++it) {
                const Channel id = Channel(it.id());
                const DataChannel* s = source.channelReadOnly(id);
                const DataChannel* d = data.channelReadOnly(id);
                DataChannel* t = target.channelReadWrite(id);
                if (!s || !d || !t || !A) continue;
                const bool inverted = family == BlendFamily::Plus && cmyk;
                // The key holds what the operation is built from: sample types, family and
                // inversion. Channels that agree in these share one operation. The leading 1 sets
                // colour operations apart from the alpha operation, whose key starts with 2.
                DataProcessingPtr op = strokeOp({1, int(family), t->type(), s->type(), A->type(), d->type(), K->type(), inverted}, o, [&] {
                    DataProcessingPtr made = factory(t->type(), s->type(), A->type(), d->type(), K->type());
                    if (made) {
                        made->setOpacity(o);
                        made->invertedSamples = inverted;
                    }
                    return made;
                });
                if (!op) continue;
                if (ownSource) mix.keep(s);
                if (fixedData) mix.keep(d);
                mix.add(op, t, {{s, zero}, {A, zero}, {d, dataOffset}, {K, zero}});
            }
        }
    }

    // Alpha is built from the source alpha and K, without the data plane. A transparency lock
    // skips this step while the colours are still mixed.
    if (alphaInUse() && !(targetLocks() & LockTransparency)) {
        DataChannel* t = target.channelReadWrite(Alpha);
        if (t && A) {
            DataProcessingPtr op = strokeOp({2, t->type(), A->type(), K->type()}, o, [&] {
                DataProcessingPtr made = GetDataProcessing_alpha_blend(t->type(), A->type(), K->type());
                if (made) made->setOpacity(o);
                return made;
            });
            if (op) mix.add(op, t, {{A, zero}, {K, zero}});
        }
    }
    runMix(rect);
}

// Returns a stored operation with the same key and opacity, or makes one. Opacity is compared bit
// for bit, so even the slightest change makes a new operation. At most 16 are stored; further ones
// are made at each request, and a failed make is not stored, so it is tried again next time.
template <class Make>
DataProcessingPtr MaskBrushStroke::strokeOp(std::initializer_list<int> key, float opacity, const Make& make)
{
    if (!brushPathOptions().strokeOperations) return make();
    StrokeOp wanted;
    std::copy(key.begin(), key.begin() + std::min<size_t>(key.size(), std::size(wanted.key)), wanted.key);
    wanted.opacity = opacity;
    for (const StrokeOp& e : m_ops)
        if (std::equal(std::begin(e.key), std::end(e.key), wanted.key) && std::memcmp(&e.opacity, &opacity, sizeof opacity) == 0)
            return e.op;
    wanted.op = make();
    if (wanted.op && m_ops.size() < 16) m_ops.push_back(wanted);
    return wanted.op;
}

// Runs what blendMix has gathered, by tile when the option is on and the plane's size allows it,
// otherwise operation by operation. The list is cleared afterwards so that the next mix starts
// empty.
void MaskBrushStroke::runMix(const RectT<int>& rect)
{
    if (brushPathOptions().tileMajorMix && m_tileMix.supports(sourcePlane().size())) m_tileMix.run(rect);
    else m_tileMix.runEach(rect);
    m_tileMix.clear();
}

}  // namespace Nemro::Document::Tool
