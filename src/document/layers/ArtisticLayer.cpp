/*
 * Keeps an artistic layer's paint rasters and the plane rendered from them in step.
 * UpdateRasterPlane renders a rectangle: it builds the background, lights paint and background by
 * normals taken from height and texture differences, composites them as 8-bit RGBA and writes the
 * result into the plane. The two UpdateInternal overloads re-frame or resample paint, height and
 * auxiliary, but leave the plane to their callers. Translate, Transform and InitValidation
 * therefore change rasters and plane together, after obtaining an exclusive holder, because
 * rendering reads paint and height with the plane's own coordinates.
 */
#include "document/layers/ArtisticLayer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "cmm/ColorTransfer.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerPlacementOps.h"
#include "document/layers/RasterLayerSupport.h"

namespace Nemro::Document {

using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace ArtisticDetail {

// Changes luminance alone: the colour is split into luma and two chroma values, the light acts on
// the luma, and the old chroma is added back. With the flat normal (0, 0, 1) d is 0.643, so the
// luma rises by about 0.021 and a grey of 128 comes out as 133. Paint is therefore slightly
// brightened even where it has no relief.
void LightColor(double& r, double& g, double& b, double nx, double ny, double nz)
{
    // A unit vector pointing to the light. Y grows downwards in the raster, so the negative x and
    // y put the light at the upper left, and slopes facing that way become brighter.
    constexpr double Lx = -0.38302216, Ly = -0.66341400, Lz = 0.64278764;
    const double d = std::max(0.0, nx * Lx + ny * Ly + nz * Lz);
    // The z component of the light direction mirrored about the normal, which is how directly the
    // reflection meets a viewer looking straight down.
    const double e = std::max(0.0, 2 * d * nz - Lz);
    const double Y = 0.299 * r + 0.587 * g + 0.114 * b;
    const double Cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
    const double Cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
    double Yp = Y + (d - 0.6) * 0.5;
    // The exponent confines the highlight to normals that reflect almost straight up; for a flat
    // normal e is 0.643 and the power is below 0.000001. The added amount is bounded by the
    // headroom up to 1 and by 80 percent of the luma, so dark paint gets a weaker highlight than
    // mid-tones.
    if (e > 0) Yp += std::pow(e, 32) * std::min(1 - Yp, 0.8 * Yp);
    r = std::clamp(Yp + 1.402 * Cr, 0.0, 1.0);
    g = std::clamp(Yp - 0.34414 * Cb - 0.71414 * Cr, 0.0, 1.0);
    b = std::clamp(Yp + 1.772 * Cb, 0.0, 1.0);
}

double Grain(int x, int y)
{
    // splitmix64 of the position: a generator private to each pixel of each render.
    uint64_t z = (uint64_t(uint32_t(x)) << 32 | uint32_t(y)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The remainder 0..10 becomes -5..5 and is scaled to steps of 0.08; a remainder of 8 gives
    // 0.24. The magnitude stays below 0.5, so grain added to a whole number never changes its
    // rounded value.
    return (double(int(z % 11)) - 5) / 5 * 0.4;
}

}  // namespace ArtisticDetail

namespace {

using RasterSupport::roundHalfAway;

struct Vec3 {
    double x, y, z;
};

Vec3 normalise(double x, double y, double z)
{
    const double l2 = x * x + y * y + z * z;
    // A vector too short to give a direction counts as a flat surface, which also keeps the
    // division below away from zero.
    if (l2 < 1e-5) return {0, 0, 1};
    const double l = std::sqrt(l2);
    return {x / l, y / l, z / l};
}

// The pixel's 8-bit colour in the plane's colour format (RGB expected), via the colour engine.
void colorBytes(const ColorExchange& c, uint8_t out[3])
{
    // The format below fixes the byte order as red, green, blue, the order in which the renderer
    // stores its pixels.
    uint8_t px[8] = {0};
    c.ConvertTo(PixelFormat({int(Red), int(Green), int(Blue)}, TypeUInt8), ProfilePtr(), px);
    std::memcpy(out, px, 3);
}

}  // namespace

// ---- holder -----------------------------------------------------------------------------------

ArtisticLayer::sDataHolder::sDataHolder() : color1(QColor(Qt::white)), color2(QColor(Qt::lightGray)) {}

// The base is default-constructed rather than copied, because the reference count belongs to the
// object and not to its contents. The rasters are shared through their pointers, so code that
// changes them installs a fresh raster instead of writing into the old one.
ArtisticLayer::sDataHolder::sDataHolder(const sDataHolder& o)
    : RefCounted<MultiThreadedLocks>(), plane(o.plane), flags(o.flags), textureScale(o.textureScale),
      textureRelief(o.textureRelief), texture(o.texture), backgroundOpacity(o.backgroundOpacity), color1(o.color1),
      color2(o.color2), transition(o.transition), paint(o.paint), height(o.height), auxiliary(o.auxiliary)
{
}

void ArtisticLayer::sDataHolder::UpdateRasterPlane(const RectT<int>& rectIn, BufferMgr& buffers)
{
    const RectT<int> rect = rectIn & plane.bounds();
    if (rect.isEmpty()) return;

    // 1. Paint test: any touched tile of the paint's Alpha that is not a flat 0.
    bool hasPaint = false;
    // The test works on 64-pixel tiles and may find paint that lies just outside the rectangle;
    // that costs time but does not alter the result. A rectangle from x 100 to 200 covers tile
    // columns 1 to 3. The upper limits are cut to the tiles the channel has, in case paint is
    // smaller than the plane.
    const DataChannel* paintAlpha = paint ? paint->channelReadOnly(Alpha) : nullptr;
    if (paintAlpha && paintAlpha->width() > 0 && paintAlpha->height() > 0) {
        const int c0 = std::max(0, rect.left / 64), c1 = std::min(paintAlpha->tilesAcross(), std::max(c0 + 1, (rect.right + 63) / 64));
        const int r0 = std::max(0, rect.top / 64), r1 = std::min(paintAlpha->tilesDown(), std::max(r0 + 1, (rect.bottom + 63) / 64));
        for (int r = r0; r < r1 && !hasPaint; ++r)
            for (int c = c0; c < c1 && !hasPaint; ++c) {
                uint8_t v = 1;
                const int n = r * paintAlpha->tilesAcross() + c;
                if (!paintAlpha->getTileMonotoneValue(n, &v) || v != 0) hasPaint = true;
            }
    }
    // The flag alone is not enough: the modulo in texAt divides by the texture's width and height,
    // so both must be positive.
    const bool textureUsable = (flags & TextureOn) && texture && texture->width() > 0 && texture->height() > 0;
    const bool background = (flags & BackgroundOn) && backgroundOpacity > 0;

    // 2. Quick clear.
    const bool backgroundCannotShow = flags == 0 || ((flags & BackgroundOn) && std::fabs(backgroundOpacity) <= 1e-6) ||
                                      ((flags & TextureOn) && !textureUsable);
    if (!hasPaint && backgroundCannotShow) {
        fill(plane, rect, nullptr, plane.pixelFormat(FilterAll));
        return;
    }

    // 3. Work plane.
    const ChannelSet rgba = ChannelSet::standardChannels(ColorSpaceRGB, true);
    PixelPlane* work = buffers.Get(QStringLiteral("cachePP"), TypeUInt8, plane.size(), rgba, true);
    const PixelFormat rgbaFormat({int(Red), int(Green), int(Blue), int(Alpha)}, TypeUInt8);
    const int W = plane.width(), H = plane.height();

    // 4. Background over the rectangle (the work plane keeps what lies around it).
    const int rw = rect.width(), rh = rect.height();
    // Rows are packed without padding, four bytes per pixel, so the stride passed with this buffer
    // has to be rw * 4.
    std::vector<uint8_t> out(size_t(rw) * size_t(rh) * 4, 0);
    getData(*work, rect, out.data(), unsigned(rw * 4), rgbaFormat);
    if (background) {
        uint8_t c1[3], c2[3];
        colorBytes(color1, c1);
        colorBytes(color2, c2);
        const uint8_t alpha = uint8_t(std::clamp(roundHalfAway(double(backgroundOpacity) * 255), 0, 255));
        const double t = transition;
        // The transition moves a ramp along the diagonal. At 0.5 it runs from the middle to the
        // far corner, at -0.5 from the near corner to the middle. With W = 101 and t = 0.5, x0 is
        // 50 and x1 is 100.
        const double a = std::max(t, 0.0), b = std::min(t + 1, 1.0);
        int x0 = roundHalfAway((W - 2) * a), x1 = roundHalfAway((W - 1) * b);
        int y0 = roundHalfAway((H - 2) * a), y1 = roundHalfAway((H - 1) * b);
        // Both ramps need a length of at least one pixel, as it is the divisor below. A plane one
        // pixel wide with t = 0 gives x0 = x1 = 0, and x0 then becomes -1.
        if (x0 >= x1) x0 = x1 - 1;
        if (y0 >= y1) y0 = y1 - 1;
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x) {
                uint8_t* px = &out[(size_t(y) * size_t(rw) + size_t(x)) * 4];
                const int X = rect.left + x, Y = rect.top + y;
                if (t >= 1.0) std::memcpy(px, c1, 3);
                else if (t <= -1.0) std::memcpy(px, c2, 3);
                else {
                    // The mean of the horizontal and vertical position, where 0 is color1 and 1 is
                    // color2. Only the mean is clamped, so a pixel left of x0 can be balanced by
                    // one far down. With both ramps running from 50 to 100, the pixel (100, 50)
                    // gives (1 + 0) / 2 = 0.5.
                    const double s = std::clamp((double(X - x0) / (x1 - x0) + double(Y - y0) / (y1 - y0)) / 2, 0.0, 1.0);
                    // Breaks up the bands that rounding would leave in a slow gradient. A blended
                    // value of 100.3 becomes 101 for the three highest of the eleven grain steps
                    // and 100 for the others. The coordinates are those of the plane, not of the
                    // rectangle, so separately rendered rectangles join without a seam.
                    const double g = ArtisticDetail::Grain(X, Y);
                    for (int k = 0; k < 3; ++k)
                        px[k] = uint8_t(std::clamp(roundHalfAway(c1[k] * (1 - s) + c2[k] * s + g), 0, 255));
                }
                px[3] = alpha;
            }
    } else {
        // Zero alpha tells the shading step that there is no background. The colour bytes still
        // hold what the work plane had, until shading writes the pixel.
        for (size_t i = 0; i < size_t(rw) * size_t(rh); ++i) out[i * 4 + 3] = 0;
    }

    // 5-6. Shading over the rectangle, reading neighbours one pixel around it.
    if (hasPaint || textureUsable) {
        // The extra pixel on each side supplies the neighbours for the height differences, so a
        // partial render gets the same normals at its border as a full one. At the plane's edge
        // there is no such pixel and idx repeats the edge value.
        const RectT<int> area = RectT<int>(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1) & plane.bounds();
        const int aw = area.width(), ah = area.height();
        std::vector<uint8_t> paintPx;
        std::vector<float> heights;
        if (hasPaint) {
            paintPx.assign(size_t(aw) * size_t(ah) * 4, 0);
            getData(*paint, area, paintPx.data(), unsigned(aw * 4), rgbaFormat);
            // Zeros stand for a flat surface, so paint without a height channel is lit with the
            // upright normal.
            heights.assign(size_t(aw) * size_t(ah), 0.f);
            if (height && height->width() > 0) {
                const PixelPlane hp(*height, Gray);
                getData(hp, area, heights.data(), unsigned(aw * 4), PixelFormat({int(Gray)}, TypeFloat));
            }
        }
        std::vector<uint8_t> tex;
        int tw = 0, th = 0;
        if (textureUsable) {
            tw = texture->width();
            th = texture->height();
            tex.assign(size_t(tw) * size_t(th), 0);
            const PixelPlane tp(*texture, Gray);
            getData(tp, tp.bounds(), tex.data(), unsigned(tw), PixelFormat({int(Gray)}, TypeUInt8));
        }
        const bool textureShades = textureUsable && textureRelief > 0;
        const double s = textureScale > 0 ? textureScale : 1.0;
        // Maps a plane position to a texture sample by nearest neighbour, repeating the texture in
        // both directions. A scale of 2 doubles its size on the plane. Neighbour lookups reach X =
        // -1, where the remainder can be negative; adding the width wraps it to the far edge, so
        // -1 becomes tw - 1.
        auto texAt = [&](int X, int Y) {
            int u = roundHalfAway(X / s) % tw, v = roundHalfAway(Y / s) % th;
            if (u < 0) u += tw;
            if (v < 0) v += th;
            return double(tex[size_t(v) * size_t(tw) + size_t(u)]);
        };
        // Turns plane coordinates into an index into the buffers read for area; the clamp makes
        // neighbours beyond its edge valid.
        auto idx = [&](int X, int Y) {
            X = std::clamp(X, area.left, area.right - 1);
            Y = std::clamp(Y, area.top, area.bottom - 1);
            return size_t(Y - area.top) * size_t(aw) + size_t(X - area.left);
        };
        for (int y = 0; y < rh; ++y) {
            for (int x = 0; x < rw; ++x) {
                const int X = rect.left + x, Y = rect.top + y;
                uint8_t* px = &out[(size_t(y) * size_t(rw) + size_t(x)) * 4];
                const int Pa = hasPaint ? paintPx[idx(X, Y) * 4 + 3] : 0;
                const int Ba = px[3];
                // With neither paint nor texture here, the pixel keeps what the background step
                // wrote, unlit.
                if (Pa == 0 && !textureUsable) continue;
                Vec3 t{0, 0, 1};
                const bool textureActive = textureShades && !(Pa == 0 && Ba == 0);
                // Texture samples run from 0 to 255, so a z of 255 / relief amounts to heights of
                // 0..1 multiplied by the relief. With relief 1, a difference of 51 is a slope of
                // 0.2. textureShades guarantees a relief above zero for this division.
                if (textureActive)
                    t = normalise(texAt(X - 1, Y) - texAt(X + 1, Y), texAt(X, Y - 1) - texAt(X, Y + 1), 255.0 / textureRelief);
                int P[3] = {0, 0, 0};
                if (Pa > 0) {
                    // Left minus right and upper minus lower tilt the normal towards the lower
                    // side. If the left neighbour has height 0 and the right one 1, the normal is
                    // (-0.71, 0, 0.71), which faces the light and brightens the paint.
                    Vec3 n = normalise(heights[idx(X - 1, Y)] - heights[idx(X + 1, Y)],
                                       heights[idx(X, Y - 1)] - heights[idx(X, Y + 1)], 1);
                    // Adds the two tilts. Subtracting 1 from z removes one of the two upright
                    // parts, so flat paint yields exactly the texture's normal and a flat texture
                    // yields the paint's.
                    if (textureActive) n = normalise(n.x + t.x, n.y + t.y, n.z + t.z - 1);
                    const uint8_t* pp = &paintPx[idx(X, Y) * 4];
                    double r = pp[0] / 255.0, g = pp[1] / 255.0, b = pp[2] / 255.0;
                    ArtisticDetail::LightColor(r, g, b, n.x, n.y, n.z);
                    P[0] = roundHalfAway(255 * r);
                    P[1] = roundHalfAway(255 * g);
                    P[2] = roundHalfAway(255 * b);
                }
                if (Pa < 255 && Ba > 0) {
                    int Bc[3] = {px[0], px[1], px[2]};
                    // Ba is above zero here, so t already holds the texture's normal whenever
                    // textureShades is set.
                    if (textureShades) {
                        double r = Bc[0] / 255.0, g = Bc[1] / 255.0, b = Bc[2] / 255.0;
                        ArtisticDetail::LightColor(r, g, b, t.x, t.y, t.z);
                        Bc[0] = roundHalfAway(255 * r);
                        Bc[1] = roundHalfAway(255 * g);
                        Bc[2] = roundHalfAway(255 * b);
                    }
                    // Paint over background with colours that are not premultiplied: each colour
                    // is weighted by its alpha and the sum divided by the combined alpha. For Ba =
                    // 255, Pa = 128, background 200 and paint 100, A is 255 and the result is
                    // (25400 + 12800) / 255 = 149.
                    const int A = Ba + Pa - Ba * Pa / 255;
                    const int w = (255 - Pa) * Ba;
                    for (int k = 0; k < 3; ++k) px[k] = uint8_t(std::min(255, A > 0 ? (Bc[k] * w / 255 + P[k] * Pa) / A : 0));
                    px[3] = uint8_t(A);
                } else {
                    // Either the paint is opaque or there is no background, so the paint stands
                    // alone. With Pa = 0 this writes four zeros.
                    for (int k = 0; k < 3; ++k) px[k] = uint8_t(P[k]);
                    px[3] = uint8_t(Pa);
                }
            }
        }
    }

    // 7. Into the work plane and from there into the plane.
    setData(*work, rect, out.data(), unsigned(rw * 4), rgbaFormat);
    if (plane.channelSet(FilterColor).colorSpace() == ColorSpaceRGB || plane.channelSet(FilterColor).isEmpty())
        DataStorage::copy(plane, *work, work->channelSet(FilterAll), rect, rect.topLeft());
    else
        CMM::copy(plane, *work, rect, rect.topLeft());  // other colour spaces through the colour engine
}

// Moves the rasters without resampling. The plane is not touched, so the caller has to give it the
// same size and shift, or paint and height no longer line up with it.
void ArtisticLayer::sDataHolder::UpdateInternal(const SizeT<int>& size, const RectT<int>& source, const PointT<int>& position)
{
    if (size.isEmpty()) {
        paint.reset();
        height.reset();
        auxiliary.reset();
        return;
    }
    if (paint && paint->width() > 0 && paint->height() > 0) paint = ReframePlane(*paint, source, size, position);
    auto reframe = [&](DataChannel::shared_ptr_t& ch) {
        if (!ch || ch->width() <= 0 || ch->height() <= 0) return;
        // A new channel is installed instead of changing the old one, which copies of this holder
        // may share. With an empty source nothing is copied into it.
        DataChannel::shared_ptr_t fresh(new DataChannel(size, ch->type()));
        if (!source.isEmpty()) fresh.exclusiveData()->copy(*ch, source, position);
        ch = fresh;
    };
    reframe(height);
    reframe(auxiliary);
}

bool ArtisticLayer::sDataHolder::UpdateInternal(const sDataHolder* src, const SizeT<int>& size, const RectT<int>& target,
                                                const tAffineTransform<double>& map, int kernel, ProgressData* progress)
{
    if (size.isEmpty() || !src) {
        paint.reset();
        height.reset();
        auxiliary.reset();
        return true;
    }
    const eResampleKernel k = kernel == 1 ? KernelBilinear : kernel == 2 ? KernelBicubic : KernelNearest;
    // Keep the sources alive meanwhile (the source may be this holder).
    const PixelPlane::shared_ptr_t srcPaint = src->paint;
    const DataChannel::shared_ptr_t srcHeight = src->height, srcAux = src->auxiliary;
    const bool hasPaint = srcPaint && srcPaint->width() > 0 && srcPaint->height() > 0;
    auto usable = [](const DataChannel::shared_ptr_t& c) { return c && c->width() > 0 && c->height() > 0; };
    // Counts exactly the rasters processed below, so the shares add up to the whole range and
    // startShare never divides by zero.
    const int rasters = int(hasPaint) + int(usable(srcHeight)) + int(usable(srcAux));
    // Each raster takes an equal share of the progress; a stop keeps the rasters not yet done.
    auto startShare = [&] {
        if (progress) progress->setSubRange(1.0 / rasters);
    };
    auto stopped = [&] { return progress && progress->isStopped(); };
    if (hasPaint) {
        startShare();
        PixelPlane::shared_ptr_t fresh(new PixelPlane(srcPaint->pixelFormat(FilterAll), size, srcPaint->profile()));
        {
            ProgressDataIsolation share(progress);
            if (!PlacementOps::ResamplePlane(*srcPaint, *fresh.exclusiveData(), target, map, k, progress)) return false;
        }
        // The test comes before the assignment, so a raster whose resampling was interrupted is
        // not installed.
        if (stopped()) return false;
        paint = fresh;
    }
    for (auto pair : {std::make_pair(&srcHeight, &height), std::make_pair(&srcAux, &auxiliary)}) {
        const DataChannel::shared_ptr_t& s = *pair.first;
        if (!usable(s)) continue;
        startShare();
        DataChannel::shared_ptr_t fresh(new DataChannel(size, s->type()));
        {
            ProgressDataIsolation share(progress);
            if (!ResampleChannel(*s, *fresh.exclusiveData(), target, map, k, progress)) return false;
        }
        if (stopped()) return false;
        *pair.second = fresh;
    }
    return true;
}

// ---- layer ----------------------------------------------------------------------------------------

QWidget* (*ArtisticLayer::PropertyUIFactory)(const ArtisticLayer*) = nullptr;

QWidget* ArtisticLayer::MakePropertyUI(const void*) const
{
    return PropertyUIFactory ? PropertyUIFactory(this) : nullptr;
}

ArtisticLayer::ArtisticLayer()
{
    setObjectName(QStringLiteral("ArtisticLayer"));
}

ArtisticLayer::ArtisticLayer(const ArtisticLayer& other) : Layer(other), m_holder(other.m_holder) {}

ArtisticLayer::~ArtisticLayer() = default;

void ArtisticLayer::SetDataHolder(const HolderPtr& holder)
{
    RasterSupport::assignHolder(*this, m_holder, holder);
}

ArtisticLayer::HolderPtr& ArtisticLayer::rwDataHolder()
{
    return RasterSupport::writableHolder(*this, m_holder);
}

const PixelPlane& ArtisticLayer::RasterPlane() const
{
    return m_holder ? m_holder->plane : Layer::RasterPlane();
}

void ArtisticLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    const HolderPtr holder = m_holder;  // keeps the plane alive while it is scanned
    RasterSupport::opacityBoundsOfPlane(*this, holder ? &holder->plane : nullptr, changed);
}

void ArtisticLayer::Accept(LayerVisitor* visitor) const
{
    if (visitor) visitor->VisitArtisticLayer(this);
}

void ArtisticLayer::Translate(const PointT<int>& delta, const SizeT<int>& doc, BufferMgr& buffers, XFormStrategies strategy)
{
    if (!m_holder || m_holder->plane.width() <= 0) {
        Layer::Translate(delta, doc, buffers, strategy);
        return;
    }
    // The plan must be made before anything changes, as it depends on the current plane size,
    // offset and opacity bounds.
    const sMovePlan plan = PlanMove(m_holder->plane.size(), Offset(), OpacityBounds(), delta, doc, strategy);
    if (plan.offsetOnly) {
        // The base class takes a distance, while the plan holds the final offset, hence the
        // difference.
        Layer::Translate(plan.offset - Offset(), doc, buffers, strategy);
        return;
    }
    if (!plan.change) return;
    sDataHolder* h = m_holder.exclusiveData();
    h->UpdateInternal(plan.placement.size, plan.copy, plan.placement.shift);
    // The rendered pixels are moved along with the rasters, so no new render is needed.
    h->plane = *ReframePlane(h->plane, plan.copy, plan.placement.size, plan.placement.shift);
    SetDirtyOpacityBounds();
    SetOffset(plan.offset);
    // The plan already knows where the content lies, so the new bounds are set directly after the
    // old ones were marked dirty.
    SetOpacityBounds(plan.bounds, true);
}

void ArtisticLayer::Transform(const Layer* source, const sDocXForm& xf, const SizeT<int>& doc, BufferMgr& buffers,
                              XFormStrategies strategy, ProgressData* progress)
{
    const auto* src = dynamic_cast<const ArtisticLayer*>(source);
    if (!src || !src->m_holder || !m_holder) return;
    const HolderPtr srcHolder = src->m_holder;  // keeps the source alive
    const sTransformPlan plan =
        PlanTransform(src->OpacityBounds(), src->GetXForm(buffers, true), xf, doc, strategy);
    if (!plan.ok) return;
    PixelPlane fresh(srcHolder->plane.pixelFormat(FilterAll), plan.placement.size, srcHolder->plane.profile());
    // A preview resamples just the rendered plane and leaves paint, height and auxiliary alone.
    // The final pass resamples those three bicubically and renders again, so that the light falls
    // on the transformed relief instead of being rotated or stretched with the picture.
    if (strategy.testFlag(XFormPreview)) {
        if (!PlacementOps::ResamplePlane(srcHolder->plane, fresh, plan.destination, plan.map, plan.kernel, progress)) return;
        SetDirtyOpacityBounds();
        m_holder.exclusiveData()->plane = fresh;
    } else {
        sDataHolder* h = m_holder.exclusiveData();
        if (!h->UpdateInternal(srcHolder.data(), plan.placement.size, plan.destination, plan.map, 2, progress)) return;
        // The empty plane has to be in place before rendering, because UpdateRasterPlane takes its
        // size and target from it.
        h->plane = fresh;
        SetDirtyOpacityBounds();
        h->UpdateRasterPlane(h->plane.bounds(), buffers);
    }
    SetOffset(plan.placement.offset);
}

// Fits the layer to the document's frame and pixel format. It is const but works through
// mutableThis, so it leaves an object with more than one reference alone.
void ArtisticLayer::InitValidation(const DocumentFrame* document) const
{
    if (refCount() > 1 || !document) return;
    BaseInitValidation(document);
    if (!m_holder) return;
    ArtisticLayer* self = static_cast<ArtisticLayer*>(mutableThis());
    const PixelPlane& plane = m_holder->plane;
    const RectT<int> B = OpacityBounds();
    // lt is where the content starts inside the plane. A layer without content is placed by its
    // whole plane instead.
    const PointT<int> lt = B.isEmpty() ? PointT<int>(0, 0) : B.topLeft();
    const RectT<int> K = B.isEmpty() ? plane.bounds() : B;
    const RectT<int64_t> D = RasterSupport::documentRect64(K, Offset());
    sPlacement p;
    if (!PlaceContent(D, document->Size(), false, p)) return;
    // The frame also counts as changed when size and offset agree but the content would sit
    // elsewhere inside the plane.
    const bool frameChanged = p.size != plane.size() || p.offset != Offset() || p.shift != lt;
    const bool formatChanged = plane.channelType(ChannelNone) != document->SampleType() ||
                               plane.channelSet(FilterColor | FilterAuxiliary) != document->ChannelSet() ||
                               plane.profile() != document->Profile();
    if (!frameChanged && !formatChanged) return;
    // Use h->plane from here on: the reference named plane may belong to the holder this call has
    // just detached from.
    sDataHolder* h = self->m_holder.exclusiveData();
    if (frameChanged) {
        h->UpdateInternal(p.size, B, p.shift);
        self->SetOffset(p.offset);
    }
    PixelPlane fresh(document->ChannelSet(), document->SampleType(), p.size, document->Profile());
    if (!B.isEmpty()) {
        if (!formatChanged) {
            DataStorage::copy(fresh, h->plane, h->plane.channelSet(FilterAll), B, p.shift);
        } else {
            PixelPlane source(h->plane);
            // A plane without a profile, in the document's colour space, is taken to be in the
            // document's profile. The profile is set on the local copy, not on the layer's plane.
            if (!source.profile() && source.channelSet(FilterColor).incompleteColorSpace() ==
                                         document->ChannelSet().incompleteColorSpace())
                source.setProfile(document->Profile());
            CMM::copy(fresh, source, B, p.shift);
        }
    }
    h->plane = fresh;
    // The content kept its size and moved to p.shift, so its bounds are known without a scan.
    SetOpacityBounds(B.isEmpty() ? RectT<int>() : RectT<int>(p.shift, B.size()), true);
}

}  // namespace Nemro::Document
