#include "document/brushes/ColorBrushStroke.h"

#include <mutex>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/brushes/EraserOperations.h"

namespace Nemro::Document::Tool {

using namespace Nemro::DataStorage;

namespace {

struct DropOwner {};

double roundAway(double v) { return TipDetail::roundAway(v); }

}  // namespace

ColorBrushStroke::ColorBrushStroke(ColorDrawMode mode) : m_mode(mode)
{
    mixKind = 2;
    combiningMode = 2;
    switch (mode) {
    case ColorPencil: tipKind = MaskPen; break;
    case ColorSpray:
        tipKind = MaskSpray;
        brush.spacing = 0.2f;
        tip.fill = &ColorBrushStroke::sprayFunc;
        makeOneDrop(dropSize, dropIntensity);
        break;
    default: tipKind = MaskBrush; break;
    }
}

ColorBrushStroke::~ColorBrushStroke() = default;

void ColorBrushStroke::TransactionParams(const NodeInfo& node)
{
    MaskBrushStroke::TransactionParams(node);
    ParameterSet s;
    s[KeyStrokeColor] = QVariant::fromValue(paintColor);
    s[KeyDropDensity] = dropDensity;
    s[KeyDropSize] = dropSize;
    s[KeyDropIntensity] = dropIntensity;
    s[KeySampling] = sampling;
    s[KeyTolerance] = tolerance;
    m_params.merge(node.stroke, s);
}

void ColorBrushStroke::DrawParams(const NodeInfo& node)
{
    MaskBrushStroke::DrawParams(node);
    const ParameterSet s = m_params.load(node.stroke);
    const QVariant colour = s.value(KeyStrokeColor);
    strokeColor = colour.canConvert<ColorExchange>() && colour.userType() == qMetaTypeId<ColorExchange>()
                      ? colour.value<ColorExchange>()
                      : ColorExchange();
    strokeDropDensity = paramInt(s, KeyDropDensity);
    strokeDropSize = paramInt(s, KeyDropSize);
    strokeDropIntensity = paramInt(s, KeyDropIntensity);
    strokeSampling = paramBool(s, KeySampling);
    strokeTolerance = paramInt(s, KeyTolerance);
}

void ColorBrushStroke::makeColor(const ColorExchange& colour)
{
    if (!m_document) return;
    const ChannelSet C = workingChannels().filter(FilterColor);
    const ChannelSet D = m_document->documentChannels().filter(FilterColor);
    const bool oneOfSeveral = C.count() == 1 && D.count() > 1;
    const bool grey = C.isEmpty() || oneOfSeveral;
    const ColorSpace space = grey ? ColorSpaceGray : C.incompleteColorSpace();
    colorFormat = PixelFormat(ChannelSet::standardChannels(space, !C.isEmpty()), workingType());
    ProfilePtr profile;
    if (grey) {
        const CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
        if (registry) profile = registry->Get(registry->ProfileName(ColorSpaceGray));
    } else {
        profile = m_document->documentProfile();
    }
    colorPixel.assign(size_t(std::max(colorFormat.pixelSize(), 1)), 0);
    colour.ConvertTo(colorFormat, profile, colorPixel.data());
    if (oneOfSeveral && workingChannels().incompleteColorSpace() == 3) {
        const int at = colorFormat.channelOffset(Gray);
        if (at >= 0) invertSample(colorPixel.data() + at, workingType());
    }
}

void ColorBrushStroke::fillDataPlane()
{
    const ChannelSet C = workingChannels().filter(FilterColor);
    const ChannelSet D = m_document->documentChannels().filter(FilterColor);
    const bool oneOfSeveral = C.count() == 1 && D.count() > 1;
    const ChannelSet working = workingChannels();
    for (auto it = working.begin(); it != working.end(); ++it) {
        const Channel id = Channel(it.id());
        DataChannel* channel = dataPlane.channelReadWrite(id);
        if (!channel) continue;
        const Channel from = (C.isEmpty() || oneOfSeveral) ? Gray : id;
        const int at = colorFormat.channelOffset(from);
        if (at < 0) continue;
        channel->fillRect(channel->bounds(), colorPixel.data() + at);
    }
    if (!C.isEmpty() && dataPlane.hasChannel(Alpha)) dataPlane.dropChannel(Alpha);
}

PointT<int> ColorBrushStroke::targetToLayer() const
{
    const PointT<int> layer = m_document->layerOffset(m_document->activeLayer());
    return PointT<int>(targetOffset().x - layer.x, targetOffset().y - layer.y);
}

void ColorBrushStroke::prepareSampling(const NodeInfo* node)
{
    const SizeT<int> size = sourcePlane().size();
    if (samplingMask.size() != size || samplingMask.type() != TypeUInt16) samplingMask = DataChannel(size, TypeUInt16);
    const uint16_t full = 65535;
    samplingMask.fillRect(samplingMask.bounds(), &full);
    if (!node || node->kind != NodeInfo::Press) return;
    const PixelPlane* plane = m_document->rasterLayerPlane(m_document->activeLayer());
    if (!plane) return;
    // The press is in the target's coordinates (a mask or selection has offsets of its own): the
    // colour is the layer's under the same place of the document.
    const PointT<int> d = targetToLayer();
    const float lx = std::trunc(node->x) + float(d.x), ly = std::trunc(node->y) + float(d.y);
    // A press outside the layer's raster has no colour under it: the previous sample stays.
    if (!(node->x >= 0.0f && node->y >= 0.0f && lx >= 0.0f && ly >= 0.0f && lx < float(plane->width()) &&
          ly < float(plane->height())))
        return;
    const int px = int(lx), py = int(ly);
    const PixelFormat format = plane->pixelFormat(FilterAll);
    std::vector<unsigned char> pixel(size_t(std::max(format.pixelSize(), 1)), 0);
    getData(*plane, RectT<int>(px, py, px + 1, py + 1), pixel.data(), unsigned(pixel.size()), format);
    sampledColor = ColorExchange(format, m_document->documentProfile(), pixel.data());
}

bool ColorBrushStroke::TransactionBegin(int mode, const NodeInfo* node)
{
    if (!MaskBrushStroke::TransactionBegin(mode, node)) return false;
    makeColor(strokeColor);
    fillDataPlane();
    if (m_mode == ColorEraser && strokeSampling) prepareSampling(node);
    if (m_mode == ColorSpray) {
        const int D = strokeDropSize;
        if (draw.diameter <= D && int(roundAway(2.0 * tip.outerRadius)) < D) tip.buildMaskForSpray(float(D) / 2.0f);
    }
    return true;
}

void ColorBrushStroke::releaseStrokeBuffers()
{
    MaskBrushStroke::releaseStrokeBuffers();
    drop.clear();
    drop.shrink_to_fit();
    dropBuiltSize = 0;
    dropBuiltIntensity = -1;
    accumulator.clear();
    accumulator.shrink_to_fit();
    samplingMask = DataChannel();
    sampledColor = ColorExchange();
}

void ColorBrushStroke::makeData(const RectT<int>& rect, const PixelPlane& source, PixelPlane& data)
{
    (void)source, (void)data;
    if (m_mode != ColorEraser || !strokeSampling || !m_document) return;
    const PixelPlane* plane = m_document->rasterLayerPlane(m_document->activeLayer());
    if (!plane) return;
    // The sampling mask is in the target's coordinates, the colours are read from the layer at the
    // same places of the document.
    const PointT<int> d = targetToLayer();
    const RectT<int> r = rect & samplingMask.bounds() & plane->bounds().translated(-d.x, -d.y);
    if (r.isEmpty()) return;
    const RectT<int> inLayer = r.translated(d.x, d.y);
    const ChannelSet colours = plane->channelSet(FilterColor);
    const int n = colours.count();
    if (n == 0) return;
    const PixelFormat format(colours, TypeFloat);
    const size_t w = size_t(r.width()), h = size_t(r.height());
    std::vector<float> values(w * h * size_t(n));
    getData(*plane, inLayer, values.data(), unsigned(w * size_t(n) * sizeof(float)), format);
    std::vector<uint16_t> m(w * h);
    getData(samplingMask, r, m.data(), unsigned(w * 2));
    const double t = strokeTolerance / 100.0, t1 = 0.2 * t;
    for (size_t i = 0; i < w * h; ++i) {
        if (m[i] == 0) continue;
        double d2 = 0.0;
        for (int c = 0; c < n; ++c) {
            const double dv = double(values[i * size_t(n) + size_t(c)]) - double(sampledColor.components[std::min(c, 4)]);
            d2 += dv * dv;
        }
        const double dist = std::sqrt(3.0 * d2 / n);
        double weight;
        if (dist <= t1) weight = 1.0;
        else if (dist >= t) weight = 0.0;
        else weight = 1.0 - (dist - t1) / (t - t1);
        m[i] = uint16_t(roundAway(double(m[i]) * weight));
    }
    setData(samplingMask, r, m.data(), unsigned(w * 2));
}

void ColorBrushStroke::mixDataOnMask(const RectT<int>& rect, const DataChannel& mask, const PixelPlane& source,
                                     const PixelPlane& data, PixelPlane& target)
{
    if (m_mode != ColorEraser) {
        MaskBrushStroke::mixDataOnMask(rect, mask, source, data, target);
        return;
    }
    const DataChannel* coverage = &mask;
    if (strokeSampling && samplingMask.size() == mask.size()) {
        DataProcessingPtr op = GetDataProcessing_mul(combinedMask.type(), mask.type(), samplingMask.type());
        if (op) {
            DataProcessingResult result;
            result.channel = &combinedMask;
            result.region = tRegion<int>(rect);
            DataProcessing(*op, result, {&mask, {0, 0}}, {&samplingMask, {0, 0}}, nullptr);
            coverage = &combinedMask;
        }
    }
    if (alphaInUse() && !(targetLocks() & LockTransparency)) {
        EraserDataMix(rect, *coverage, source, target);
        return;
    }
    MaskBrushStroke::mixDataOnMask(rect, *coverage, source, data, target);
}

void ColorBrushStroke::EraserDataMix(const RectT<int>& rect, const DataChannel& mask, const PixelPlane& source,
                                     PixelPlane& target)
{
    const uint8_t s = uint8_t(std::clamp(roundAway(double(strokeMask.opacity) * 255.0), 0.0, 255.0));
    DataChannel* result = target.channelReadWrite(Alpha);
    const DataChannel* alpha = source.channelReadOnly(Alpha);
    if (!result || !alpha) return;
    DataProcessingResult r;
    r.channel = result;
    r.region = tRegion<int>(rect);
    if (selectionMaskInUse()) {
        DataProcessing_invert_muls op(workingType(), selectionMask().type(), s);
        DataProcessing(op, r, {alpha, {0, 0}}, {&mask, {0, 0}}, {&selectionMask(), {0, 0}}, nullptr);
    } else {
        DataProcessing_invert_mul op(workingType(), s);
        DataProcessing(op, r, {alpha, {0, 0}}, {&mask, {0, 0}}, nullptr);
    }
}

void ColorBrushStroke::makeOneDrop(int size, int intensity)
{
    const int D = std::max(size, 1);
    s_MaskBuild<float, DropOwner> builder;
    builder.buildMaskForBrush(0.0f, float(D) / 2.0f);
    drop.assign(size_t(D) * size_t(D), 0.0f);
    for (int j = 0; j < D; ++j)
        for (int i = 0; i < D; ++i)
            drop[size_t(j) * size_t(D) + size_t(i)] =
                builder.sample(j + 2, i + 2) * float(intensity) / 100.0f;
    dropBuiltSize = D;
    dropBuiltIntensity = intensity;
    sprayPhase = 0;
}

void ColorBrushStroke::sprayFunc(MaskBrushStroke* owner, std::vector<uint16_t>& samples, int width, int height)
{
    static_cast<ColorBrushStroke*>(owner)->generateSprayTip(samples, width, height);
}

void ColorBrushStroke::generateSprayTip(std::vector<uint16_t>& samples, int w, int h)
{
    if (w <= 0 || h <= 0 || samples.size() < size_t(w) * size_t(h)) return;
    if (dropRebuild.exchange(false, std::memory_order_acq_rel)) {
        dropBuiltSize = 0;
        sprayPhase = 0;
    }
    if (sprayPhase == 1) {
        for (int y = 0; y < h; ++y) std::reverse(samples.begin() + ptrdiff_t(y) * w, samples.begin() + ptrdiff_t(y + 1) * w);
        sprayPhase = 2;
        return;
    }
    if (sprayPhase == 2) {
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(samples.begin() + ptrdiff_t(y) * w, samples.begin() + ptrdiff_t(y + 1) * w,
                             samples.begin() + ptrdiff_t(h - 1 - y) * w);
        sprayPhase = 0;
        return;
    }

    sprayPhase = 1;
    // The drop follows the stroke's own values only, so the panel never races the drawing.
    const int D = std::max(strokeDropSize, 1);
    if (dropBuiltSize != D || dropBuiltIntensity != strokeDropIntensity) makeOneDrop(D, strokeDropIntensity);
    accumulator.assign(size_t(w) * size_t(h), 0.0f);

    const int d = draw.diameter;
    const int S = d > D / 3 ? d - D / 3 : 1;
    const float E = float(S * S) * float(strokeDropDensity) / 100.0f * 0.3f;
    int N = int(roundAway(E));
    if (N == 0 && E > 0.0f) {
        const int K = std::max(1, int(roundAway(1.0f / E)));
        N = (std::rand() % K == 0) ? 1 : 0;
    }
    BrushRandom generator{uint32_t(N) + 1u};
    auto draw15 = [&generator]() { return generator.next(); };
    const float halfW = float(w) / 2.0f, halfH = float(h) / 2.0f, halfD = float(D) / 2.0f;
    for (int k = 0; k < N; ++k) {
        float dx, dy;
        do {
            const float u1 = 2.0f * float(draw15()) / 32767.0f - 1.0f;
            const float u2 = 2.0f * float(draw15()) / 32767.0f - 1.0f;
            const float u3 = 2.0f * float(draw15()) / 32767.0f - 1.0f;
            const float u4 = 2.0f * float(draw15()) / 32767.0f - 1.0f;
            dx = (u1 + u2) / 2.0f;
            dy = (u3 + u4) / 2.0f;
        } while (dx * dx + dy * dy >= 1.0f);
        const int x0 = int(std::trunc(float(roundAway(dx * float(S) / 2.0f + halfW)) - halfD));
        const int y0 = int(std::trunc(float(roundAway(dy * float(S) / 2.0f + halfH)) - halfD));
        for (int j = 0; j < D; ++j) {
            const int ty = y0 + j;
            if (ty < 0 || ty >= h) continue;
            for (int i = 0; i < D; ++i) {
                const int tx = x0 + i;
                if (tx < 0 || tx >= w) continue;
                float& a = accumulator[size_t(ty) * size_t(w) + size_t(tx)];
                const float v = drop[size_t(j) * size_t(D) + size_t(i)];
                a = a + v - a * v;
            }
        }
    }
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        samples[i] = uint16_t(std::clamp(roundAway(double(accumulator[i]) * 65535.0), 0.0, 65535.0));
}

}  // namespace Nemro::Document::Tool
