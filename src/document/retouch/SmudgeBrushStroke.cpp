/*
 * Drags image pixels along the stroke by carrying a square of samples that is blended with the
 * image at each step. `TransactionBegin` prepares colour, tip and `workingPlane`; the press then
 * optionally paints a dab of colour and loads the carried square; each later pair of nodes walks
 * that square along a line. All painting goes into `workingPlane`, which later segments read back,
 * and `mergeData` transfers the touched rectangle to the target through the selection. `drawOne`
 * must precede `drawPair`, since it sets `alphaInPlay` and thereby the sample type both work in.
 */
#include "document/retouch/SmudgeBrushStroke.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/ColorConversion.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

constexpr double kPi = 3.14159265358979323846;

int roundAway(double v) { return int(TipDetail::roundAway(v)); }

// Rectangles that do not meet give a default rectangle rather than one with negative sides, so
// callers can test `isEmpty` before computing sizes.
RectT<int> intersect(const RectT<int>& a, const RectT<int>& b)
{
    const RectT<int> r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom));
    return r.isEmpty() ? RectT<int>() : r;
}

double fullScale(int type) { return type == TypeUInt8 ? 255.0 : type == TypeUInt16 ? 65535.0 : 1.0; }

int sampleSize(int type) { return type == TypeUInt8 ? 1 : type == TypeUInt16 ? 2 : 4; }

// A sample of `type` at `p` as 0..1.
double readUnit(const unsigned char* p, int type)
{
    if (type == TypeUInt8) return *p / 255.0;
    if (type == TypeUInt16) {
        uint16_t v;
        // Copied bytewise because `p` points into a byte buffer with no promised alignment for
        // wider types.
        std::memcpy(&v, p, 2);
        return v / 65535.0;
    }
    float f;
    std::memcpy(&f, p, 4);
    return double(f);
}

// Floats keep out-of-range values. Integers map NaN to 0, clamp, then round half away from zero,
// so 0.5 becomes 128 in 8 bits and 32768 in 16 bits.
template <typename T>
T fromUnit(double v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return T(v);
    } else {
        const double m = std::is_same_v<T, uint8_t> ? 255.0 : 65535.0;
        const double c = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
        return T(TipDetail::roundAway(c * m));
    }
}

}  // namespace

SmudgeBrushStroke::SmudgeBrushStroke()
{
    tip.owner = this;
    // The smudge's tip is always a circle.
    tip.elliptic = true;
    tip.aspect = 1.0f;
    tip.angle = 0.0f;
}

SmudgeBrushStroke::~SmudgeBrushStroke() = default;

// Stores the panel values under the node's stroke, from which `DrawParams` loads them into the
// `stroke...` members. Drawing reads those copies, so changing the panel does not alter a stroke
// already recorded.
void SmudgeBrushStroke::TransactionParams(const NodeInfo& node)
{
    if (!m_sets) return;
    ParameterSet s;
    s[KeySmudgeStrength] = double(strength);
    s[KeySmudgeFinger] = double(finger);
    s[KeySmudgeColour] = QVariant::fromValue(colour);
    m_sets->merge(node.stroke, s);
}

void SmudgeBrushStroke::DrawParams(const NodeInfo& node)
{
    if (!m_sets) return;
    const ParameterSet s = m_sets->load(node.stroke);
    draw = DrawParameters::fromSet(s);
    strokeStrength = float(paramDouble(s, KeySmudgeStrength));
    strokeFinger = float(paramDouble(s, KeySmudgeFinger));
    const QVariant c = s.value(KeySmudgeColour);
    if (c.canConvert<ColorExchange>()) strokeColour = c.value<ColorExchange>();
    else strokeColour = ColorExchange();
}

// Uses `draw` and `strokeColour`, so `DrawParams` must have loaded this stroke's values
// beforehand. A refusal by the base class leaves tip, colour and working plane as they were.
bool SmudgeBrushStroke::TransactionBegin(int mode, const NodeInfo* node)
{
    if (!RasterBrushTarget::TransactionBegin(mode, node)) return false;
    makeColor(strokeColour);
    // The tip is rebuilt only when the stroke's diameter or hardness differs from the last build.
    const int d = std::max(1, draw.diameter);
    const int h = std::clamp(draw.hardness, 0, 100);
    // Diameter and hardness are recovered from the radii: diameter 20 with hardness 50 builds
    // radii 5 and 10, which read back as 2 x 10 = 20 and 5 x 100 / 10 = 50. The positive-radius
    // test comes before the division by that radius.
    const bool same = tip.kind != 0 && roundAway(2.0 * double(tip.outerRadius)) == d &&
                      tip.outerRadius > 0.0f &&
                      roundAway(double(tip.innerRadius) * 100.0 / double(tip.outerRadius)) == h;
    if (!same) {
        tip.elliptic = true;
        tip.aspect = 1.0f;
        tip.angle = 0.0f;
        tip.buildMaskForBrush(float(d * h) / 100.0f * 0.5f, float(d) * 0.5f);
    }
    // Each stroke starts from the source pixels, dropping whatever the previous stroke left in the
    // working plane.
    workingPlane = sourcePlane();
    return true;
}

// Converts the stroke colour once into the layout that the dab and `fullColour` read. When no
// colour channel is being worked on, or just one of several in the document, the colour is reduced
// to a single gray sample with the default gray profile; otherwise the document's profile applies.
void SmudgeBrushStroke::makeColor(const ColorExchange& c)
{
    if (!m_document) return;
    const ChannelSet W = workingChannels().filter(FilterColor);
    const ChannelSet D = m_document->documentChannels().filter(FilterColor);
    const bool oneAlone = W.count() == 1 && D.count() > 1;
    const bool gray = W.count() == 0 || oneAlone;
    const ColorSpace cs = gray ? ColorSpaceGray : W.incompleteColorSpace();
    const int type = workingType() ? workingType() : int(TypeUInt8);
    colourFormat = PixelFormat(ChannelSet::standardChannels(cs, W.count() > 0), ChannelType(type));
    const ProfilePtr profile = gray ? findDefaultProfile(ColorSpaceGray) : m_document->documentProfile();
    std::memset(colourPixel, 0, sizeof colourPixel);
    // `colourPixel` has a fixed size, so a layout that would overrun it is refused. The empty
    // format left behind makes `drawOne` and `paintDab` skip the colour dab.
    if (colourFormat.pixelSize() <= 0 || std::size_t(colourFormat.pixelSize()) > sizeof colourPixel) {
        colourFormat = PixelFormat();
        return;
    }
    c.ConvertTo(colourFormat, profile, colourPixel);
    // Ink channels run opposite to gray, where a low sample is dark, so a lone CMYK channel takes
    // the inverted sample.
    if (oneAlone && W.incompleteColorSpace() == ColorSpaceCMYK) invertSample(colourPixel, type);
}

// Gives the layout used for carrying pixels, and depends on `alphaInPlay` from the press. Alpha
// that cannot change is left out, as are locked colours. Varying alpha forces float, which
// premultiplying needs, and 8-bit images are carried in 16 bits so that repeated blending loses
// less precision. An empty format means there is nothing to smudge.
PixelFormat SmudgeBrushStroke::workingFormat() const
{
    ChannelSet channels = workingChannels();
    if (alphaInUse() && !alphaInPlay) channels.removeChannel(Alpha);
    if (targetLocks() & LockColors) channels -= channels.filter(FilterColor);
    const int t = workingType();
    const int type = alphaInPlay ? TypeFloat : t == TypeUInt8 ? TypeUInt16 : t;
    if (channels.count() == 0 || (type != TypeUInt16 && type != TypeFloat)) return PixelFormat();
    return PixelFormat(channels, ChannelType(type));
}

void SmudgeBrushStroke::releaseStrokeBuffers()
{
    // Swapping with a temporary gives the memory back, whereas `clear` would keep the capacity.
    std::vector<uint16_t>().swap(m_dab);
    std::vector<unsigned char>().swap(m_segment);
    carried16 = Retouch::CarriedSquare<uint16_t>();
    carriedF = Retouch::CarriedSquare<float>();
    workingPlane = PixelPlane();
}

// ---------------------------------------------------------------------------------------------
// Tip placement

SmudgeBrushStroke::Placement SmudgeBrushStroke::place(float x, float y) const
{
    Placement p;
    const int W = tip.sideWidth, H = tip.sideHeight;
    auto axis = [](float v, int side, int& i, float& f) {
        i = int(std::trunc(v));
        if (v < 0.0f) --i;
        f = v - float(i);
        if (f >= 0.5f && side % 2 == 0) {
            ++i;
            f = v - float(i);
        }
        if (side % 2 == 1) f -= 0.5f;
    };
    float fx = 0, fy = 0;
    axis(x, W, p.ix, fx);
    axis(y, H, p.iy, fy);
    p.sx = fx >= 0.0f ? -1 : 1;
    p.sy = fy >= 0.0f ? -1 : 1;
    const int64_t ax = roundAway(std::fabs(double(fx)) * 10000.0), ay = roundAway(std::fabs(double(fy)) * 10000.0);
    // Each product is rounded down, so the weights may add up to slightly less than 10000 but
    // never more. An interpolated tip value therefore cannot exceed the largest sample it blends.
    p.w00 = (10000 - ay) * (10000 - ax) / 10000;
    p.w10 = (10000 - ay) * ax / 10000;
    p.w01 = (10000 - ax) * ay / 10000;
    p.w11 = ay * ax / 10000;
    return p;
}

// Interpolates the tip at image pixel (X, Y). Cells outside the tip count as 0, which lets its
// border fade when the position falls between pixels; adding 5000 rounds the quotient to nearest.
int64_t SmudgeBrushStroke::tipValue(const Placement& p, int X, int Y) const
{
    const int W = tip.sideWidth, H = tip.sideHeight;
    auto M = [&](int64_t r, int64_t c) -> int64_t {
        if (r < 0 || c < 0 || r >= H || c >= W) return 0;
        return tip.samples[std::size_t(r * W + c)];
    };
    const int64_t r0 = int64_t(Y) - p.iy + H / 2, c0 = int64_t(X) - p.ix + W / 2;
    const int64_t r1 = r0 + p.sy, c1 = c0 + p.sx;
    return (M(r0, c0) * p.w00 + M(r0, c1) * p.w10 + M(r1, c0) * p.w01 + M(r1, c1) * p.w11 + 5000) / 10000;
}

// Takes just the whole-pixel part of the placement. The line walk advances by integer points, so
// the blend weights have no use here.
Retouch::SmudgeTipMask SmudgeBrushStroke::segmentMask(const Placement& p) const
{
    Retouch::SmudgeTipMask m;
    m.width = tip.sideWidth;
    m.height = tip.sideHeight;
    m.cells = tip.samples;
    m.ix = p.ix;
    m.iy = p.iy;
    return m;
}

// The rectangle is widened by `aligned64` first and cut to the editable bounds afterwards, as the
// widening may reach past them.
void SmudgeBrushStroke::markChanged(const RectT<int>& rect)
{
    const RectT<int> a = intersect(aligned64(rect), editBounds());
    if (!a.isEmpty()) addChanged(a);
}

// ---------------------------------------------------------------------------------------------
// The press

void SmudgeBrushStroke::drawOne(const NodeInfo& node)
{
    if (node.kind != NodeInfo::Press || !inTransaction()) return;
    const float x = node.x, y = node.y;
    const int d = std::max(1, draw.diameter);
    last = PointT<int>(int(std::trunc(x)), int(std::trunc(y)));
    lastValid = true;

    // Alpha is in play when the target's alpha varies and may change.
    alphaInPlay = false;
    if (alphaInUse() && !(targetLocks() & LockTransparency)) {
        const DataChannel* a = sourcePlane().channelReadOnly(Alpha);
        float value[1];
        // Alpha with a single value everywhere counts as not in play, since dragging it around
        // would change nothing.
        alphaInPlay = a && !a->isMonotone(value);
    }
    const RectT<int> bounds = editBounds();

    if (strokeFinger > 0.0f && colourFormat.count() > 0) {
        const int left = int(std::trunc(x - float(d) * 0.5f)), top = int(std::trunc(y - float(d) * 0.5f));
        // One pixel wider and higher than the pick-up square, because a tip at a fractional
        // position can touch an extra column or row. At x = 50.7 with diameter 20, the dab covers
        // columns 40 to 60 and the pick-up 40 to 59.
        const RectT<int> dab = intersect(RectT<int>(left, top, left + d + 1, top + d + 1), bounds);
        if (!dab.isEmpty()) {
            const Placement p = place(x, y);
            // A finger strength of 0.5 gives F = 32768, which scales a full tip value of 65535 to
            // 32768. The product needs 64 bits, as 65535 x 65535 overflows a signed 32-bit
            // integer.
            const int64_t F = roundAway(double(strokeFinger) * 65535.0);
            m_dab.resize(std::size_t(dab.width()) * std::size_t(dab.height()));
            std::size_t i = 0;
            for (int Y = dab.top; Y < dab.bottom; ++Y)
                for (int X = dab.left; X < dab.right; ++X) m_dab[i++] = uint16_t(tipValue(p, X, Y) * F / 65535);
            makeData(dab);
            mergeData(dab);
            markChanged(dab);
        }
    }

    const PixelFormat format = workingFormat();
    if (format.count() == 0) return;
    const int left = int(std::trunc(x - float(d) * 0.5f)), top = int(std::trunc(y - float(d) * 0.5f));
    const RectT<int> pick(left, top, left + d, top + d);
    const RectT<int> clipped = intersect(pick, bounds);
    // One carried square is sized for this press and the other emptied, so data from an earlier
    // stroke with another sample type does not linger.
    if (format.commonType() == TypeFloat) {
        carriedF.reset(d, format.count());
        carried16 = Retouch::CarriedSquare<uint16_t>();
    } else {
        carried16.reset(d, format.count());
        carriedF = Retouch::CarriedSquare<float>();
    }
    if (clipped.isEmpty()) return;
    // With finger, strength and hardness all at maximum, the square is filled directly with the
    // stroke colour. Unlike a pick-up, this also fills cells that lie outside the image.
    const bool full = strokeFinger >= 1.0f && strokeStrength >= 1.0f && draw.hardness >= 100;
    if (format.commonType() == TypeFloat) {
        if (full) fullColour<float>(format, d, carriedF);
        else pressPickUp<float>(node, format, d, pick, clipped, carriedF);
    } else {
        if (full) fullColour<uint16_t>(format, d, carried16);
        else pressPickUp<uint16_t>(node, format, d, pick, clipped, carried16);
    }
}

// Loads the carried square from the working plane. Colour is premultiplied when alpha is in play,
// matching the form `walkSegment` works in; such buffers are always float, so the products need no
// rescaling.
template <typename T>
void SmudgeBrushStroke::pressPickUp(const NodeInfo&, const PixelFormat& format, int d, const RectT<int>& pick,
                                    const RectT<int>& clipped, Retouch::CarriedSquare<T>& carried)
{
    const int n = format.count();
    const std::size_t count = std::size_t(clipped.width()) * std::size_t(clipped.height()) * std::size_t(n);
    m_segment.resize(count * sizeof(T));
    T* buffer = reinterpret_cast<T*>(m_segment.data());
    getData(workingPlane, clipped, buffer, unsigned(clipped.width() * format.pixelSize()), format);
    if (alphaInPlay) {
        const int a = format.position(Alpha);
        if (a >= 0)
            for (std::size_t p = 0; p < count; p += std::size_t(n))
                for (int i = 0; i < n; ++i)
                    if (i != a) buffer[p + std::size_t(i)] *= buffer[p + std::size_t(a)];
    }
    // The unclipped corner is passed with the clipped buffer so pixels keep their place in the
    // square: with the pick starting at -5 and the image at 0, the first column read belongs to
    // cell column 5.
    Retouch::pickUp<T>(buffer, clipped, pick.left, pick.top, carried);
    (void)d;
}

// Repeats one converted pixel over all d x d cells and marks them valid. A channel absent from
// `colourFormat` takes its first sample, and differing types go through 0..1, so an 8-bit 128
// becomes 32896 in 16 bits.
template <typename T>
void SmudgeBrushStroke::fullColour(const PixelFormat& format, int d, Retouch::CarriedSquare<T>& carried)
{
    const int n = format.count();
    const int ctype = colourFormat.commonType();
    std::vector<T> pixel(std::size_t(n), T(0));
    for (int i = 0; i < n; ++i) {
        const Channel id = Channel(format.entry(i).channel);
        int pos = colourFormat.position(id);
        if (pos < 0) pos = 0;  // the gray sample
        const unsigned char* s = colourPixel + colourFormat.offset(pos);
        if (ctype == int(format.commonType())) std::memcpy(&pixel[std::size_t(i)], s, sizeof(T));
        else pixel[std::size_t(i)] = fromUnit<T>(readUnit(s, ctype));
    }
    for (std::size_t k = 0; k < std::size_t(d) * std::size_t(d); ++k)
        std::copy(pixel.begin(), pixel.end(), carried.pixels.begin() + std::ptrdiff_t(k * std::size_t(n)));
    std::fill(carried.valid.begin(), carried.valid.end(), uint8_t(1));
}

// ---------------------------------------------------------------------------------------------
// Segments

void SmudgeBrushStroke::drawPair(const NodeInfo& a, const NodeInfo& b)
{
    if (!inTransaction()) return;
    if (a.samePosition(b)) {
        lastValid = false;
        return;
    }
    const int d = std::max(1, draw.diameter);
    float bx = b.x, by = b.y;
    if (a.x == b.x) bx += 0.00001f;
    if (a.y == b.y) by += 0.00001f;
    const float minx = std::min(a.x, bx), maxx = std::max(a.x, bx);
    const float miny = std::min(a.y, by), maxy = std::max(a.y, by);
    const int Wp = tip.extentWidth, Hp = tip.extentHeight;
    const RectT<int> rect(int(std::trunc(minx)) - (Wp + 1) / 2, int(std::trunc(miny)) - (Hp + 1) / 2,
                          int(std::trunc(maxx)) + 1 + (Wp + 1) / 2, int(std::trunc(maxy)) + 1 + (Hp + 1) / 2);
    if (!rect.isEmpty()) {
        const int64_t w = rect.width(), h = rect.height();
        const int64_t area = w * h;
        // A long diagonal leaves most of its rectangle untouched, yet all of it would be read,
        // written and merged. With a 20-pixel tip and 300 x 200 of travel, the box is 321 x 221 =
        // 70941 and the travel part 301 x 201 = 60501, over half, so both halves are drawn
        // separately. Nearly horizontal or vertical lines stay whole because one factor is tiny.
        if (area > 16384 && (w - Wp) * (h - Hp) > area / 2) {
            NodeInfo m = b;
            m.x = (a.x + b.x) * 0.5f;
            m.y = (a.y + b.y) * 0.5f;
            drawPair(a, m);
            drawPair(m, b);
            return;
        }
    }
    const RectT<int> clipped = intersect(rect, editBounds());
    if (clipped.isEmpty()) {
        lastValid = false;
        return;
    }
    const PointT<int> end(int(std::trunc(b.x)), int(std::trunc(b.y)));
    const PointT<int> start = lastValid ? last : PointT<int>(int(std::trunc(a.x)), int(std::trunc(a.y)));
    // Movement inside one pixel draws nothing, but keeps the point valid so that the next pair
    // continues from it.
    if (end.x == start.x && end.y == start.y) {
        last = end;
        lastValid = true;
        return;
    }
    const PixelFormat format = workingFormat();
    if (format.count() == 0) {
        lastValid = false;
        return;
    }
    (void)d;
    if (format.commonType() == TypeFloat) walkSegment<float>(format, clipped, start, end, carriedF);
    else walkSegment<uint16_t>(format, clipped, start, end, carried16);
    lastValid = false;
}

// Reads the segment's rectangle once, runs every step of the line in that buffer, then writes it
// back. Steps therefore see the result of earlier ones, and `carried` passes the dragged colour on
// to the next segment.
template <typename T>
void SmudgeBrushStroke::walkSegment(const PixelFormat& format, const RectT<int>& rect, PointT<int> start,
                                    PointT<int> end, Retouch::CarriedSquare<T>& carried)
{
    const int n = format.count();
    const int d = std::max(1, draw.diameter);
    // A carried square of another press (or none) cannot take part: the walk only reads the
    // image then.
    if (carried.diameter != d || carried.samples != n) carried.reset(d, n);
    const std::size_t count = std::size_t(rect.width()) * std::size_t(rect.height()) * std::size_t(n);
    m_segment.resize(count * sizeof(T));
    T* buffer = reinterpret_cast<T*>(m_segment.data());
    const unsigned stride = unsigned(rect.width() * format.pixelSize());
    getData(workingPlane, rect, buffer, stride, format);
    const int a = alphaInPlay ? format.position(Alpha) : -1;
    // With alpha in play the walk works on premultiplied colour. Pixels the walk leaves alone
    // get their samples back as they were read: multiplying and dividing by alpha is not exact
    // in float, and it would clear the colour of fully transparent pixels anywhere in the
    // segment's rectangle.
    std::vector<T> original, premultiplied;
    if (a >= 0) {
        original.assign(buffer, buffer + count);
        for (std::size_t p = 0; p < count; p += std::size_t(n))
            for (int i = 0; i < n; ++i)
                if (i != a) buffer[p + std::size_t(i)] *= buffer[p + std::size_t(a)];
        // This snapshot must follow the multiplication, as it is compared with the walked buffer
        // to find the pixels that the walk left alone.
        premultiplied.assign(buffer, buffer + count);
    }

    // The tip is placed once, at the centre of a d x d square (pixel 10 for diameter 20). Movement
    // along the line comes from the point given to `processShape`.
    const Retouch::SmudgeTipMask mask = segmentMask(place(float(d) * 0.5f, float(d) * 0.5f));
    Retouch::walkLine(start, end, [&](IPoint p) {
        Retouch::processShape<T>(buffer, rect, p, mask, strokeStrength, carried);
    });

    if (a >= 0)
        for (std::size_t p = 0; p < count; p += std::size_t(n)) {
            if (std::equal(buffer + p, buffer + p + std::size_t(n), premultiplied.begin() + std::ptrdiff_t(p))) {
                std::copy(original.begin() + std::ptrdiff_t(p), original.begin() + std::ptrdiff_t(p + std::size_t(n)),
                          buffer + p);
                continue;
            }
            const T alpha = buffer[p + std::size_t(a)];
            // Nearly transparent pixels keep their premultiplied colour, because dividing by so
            // small an alpha would magnify rounding noise or divide by zero. The negated test
            // catches NaN as well.
            if (!(alpha >= T(0.000001))) continue;
            for (int i = 0; i < n; ++i)
                if (i != a) buffer[p + std::size_t(i)] /= alpha;
        }
    // The working plane has to be updated before the merge, which reads from it and not from this
    // buffer.
    setData(workingPlane, rect, buffer, stride, format);
    mergeData(rect);
    markChanged(rect);
}

// ---------------------------------------------------------------------------------------------
// Colour dab and merge

void SmudgeBrushStroke::makeData(const RectT<int>& rect)
{
    switch (workingType()) {
    case TypeUInt8: paintDab<uint8_t>(rect); break;
    case TypeUInt16: paintDab<uint16_t>(rect); break;
    case TypeFloat: paintDab<float>(rect); break;
    default: break;
    }
}

// Composites the stroke colour into the working plane through the coverage in `m_dab`, which
// `drawOne` must have filled for this same rectangle. Locked colours stop it at once. Alpha is
// handled apart from colour, and is painted as an ordinary channel only when no colour channel is
// being worked on.
template <typename T>
void SmudgeBrushStroke::paintDab(const RectT<int>& rect)
{
    const ChannelSet W = workingChannels().filter(FilterColor);
    const ChannelSet D = m_document ? m_document->documentChannels().filter(FilterColor) : ChannelSet();
    const bool oneAlone = W.count() == 1 && D.count() >= 2;
    if (W.count() > 0 && (targetLocks() & LockColors)) return;
    ChannelSet painted = workingChannels();
    if (W.count() > 0) painted.removeChannel(Alpha);
    if (painted.count() == 0 || colourFormat.count() == 0) return;

    const std::size_t count = std::size_t(rect.width()) * std::size_t(rect.height());
    if (m_dab.size() < count) return;
    const unsigned stride = unsigned(rect.width()) * unsigned(sizeof(T));
    const int ctype = colourFormat.commonType();

    // Composite over the alpha when the target has alpha that is not fully opaque here.
    std::vector<T> A;
    if (alphaInUse()) {
        if (const DataChannel* a = workingPlane.channelReadOnly(Alpha)) {
            T value{};
            const T full = std::is_floating_point_v<T> ? T(1) : T(fullScale(int(a->type())));
            // Fully opaque alpha over the rectangle leaves `A` empty, which selects compositing
            // without alpha and skips the alpha update below.
            if (!(a->isMonotone(rect, &value) && value == full)) {
                A.resize(count);
                getData(*a, rect, A.data(), stride);
            }
        }
    }
    std::vector<T> C(count);
    for (Channel id : painted) {
        DataChannel* ch = workingPlane.channelReadWrite(id);
        if (!ch || ch->type() != workingType()) continue;
        int pos = (oneAlone || W.count() == 0) ? 0 : colourFormat.position(id);
        if (pos < 0) continue;
        const unsigned char* s = colourPixel + colourFormat.offset(pos);
        T col;
        // The supported types occupy 1, 2 and 4 bytes, so equal size means equal type and the
        // sample can be copied as it is.
        if (sampleSize(ctype) == int(sizeof(T))) std::memcpy(&col, s, sizeof(T));
        else col = fromUnit<T>(readUnit(s, ctype));
        getData(*ch, rect, C.data(), stride);
        Retouch::paintDabChannel<T>(C.data(), A.empty() ? nullptr : A.data(), m_dab.data(), int64_t(count), col);
        setData(*ch, rect, C.data(), stride);
    }
    // Alpha is raised after the colour loop because every colour channel must be composited
    // against the alpha from before the dab.
    if (!A.empty() && !(targetLocks() & LockTransparency)) {
        for (std::size_t i = 0; i < count; ++i) A[i] = Retouch::dabAlpha<T>(A[i], m_dab[i]);
        if (DataChannel* a = workingPlane.channelReadWrite(Alpha)) setData(*a, rect, A.data(), stride);
    }
}

// Brings a rectangle of the working plane into the target. Without a selection it is a plain copy.
// With one, the result is interpolated from the stroke's source, not from the current target, so
// merging the same area again for overlapping segments does not build up the effect.
void SmudgeBrushStroke::mergeData(const RectT<int>& rect)
{
    PixelPlane& result = targetPlane();
    const ChannelSet all = workingPlane.channelSet(ChannelFilter(7));
    if (!selectionMaskInUse()) {
        for (Channel id : all) {
            const DataChannel* from = workingPlane.channelReadOnly(id);
            DataChannel* to = result.channelReadWrite(id);
            if (from && to) to->copy(*from, rect, rect.topLeft());
        }
        return;
    }
    DataProcessingResult r;
    r.region = tRegion<int>(rect);
    const PointT<int> zero(0, 0);
    const DataChannel& K = selectionMask();
    const PixelPlane& source = sourcePlane();
    if (!alphaInUse()) {
        for (Channel id : workingChannels()) {
            const DataChannel* s = source.channelReadOnly(id);
            const DataChannel* w = workingPlane.channelReadOnly(id);
            DataChannel* t = result.channelReadWrite(id);
            if (!s || !w || !t) continue;
            DataProcessingPtr op = GetDataProcessing_ipol3(t->type(), s->type(), w->type(), K.type());
            if (!op) continue;
            r.channel = t;
            DataProcessing(*op, r, {s, zero}, {w, zero}, {&K, zero}, nullptr);
        }
        return;
    }
    const DataChannel* sa = source.channelReadOnly(Alpha);
    const DataChannel* wa = workingPlane.channelReadOnly(Alpha);
    if (!sa || !wa) return;
    // Colours are mixed together with both alphas, so that a transparent pixel's colour can be
    // weighed by its opacity. Alpha itself follows as a plain three-operand mix, unless
    // transparency is locked.
    for (Channel id : workingChannels().filter(FilterColor)) {
        const DataChannel* s = source.channelReadOnly(id);
        const DataChannel* w = workingPlane.channelReadOnly(id);
        DataChannel* t = result.channelReadWrite(id);
        if (!s || !w || !t) continue;
        DataProcessingPtr op = GetDataProcessing_ipol5(t->type(), s->type(), w->type(), K.type());
        if (!op) continue;
        r.channel = t;
        DataProcessing(*op, r, {s, zero}, {sa, zero}, {w, zero}, {wa, zero}, {&K, zero}, nullptr);
    }
    if (!(targetLocks() & LockTransparency)) {
        DataChannel* t = result.channelReadWrite(Alpha);
        if (!t) return;
        DataProcessingPtr op = GetDataProcessing_ipol3(t->type(), sa->type(), wa->type(), K.type());
        if (!op) return;
        r.channel = t;
        DataProcessing(*op, r, {sa, zero}, {wa, zero}, {&K, zero}, nullptr);
    }
}

}  // namespace Nemro::Document::Tool
