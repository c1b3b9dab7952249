/*
 * Blurs or sharpens pixels under a brush stroke, weighted by the coverage that the base mask brush
 * collects. Settings go into the stroke node through TransactionParams and come back through
 * DrawParams as strokeAmount and strokeRadius, the values the pixel work reads. For Sharpen,
 * makeData puts a blurred copy of the source into the data plane and sharpenMix combines the two;
 * for Blur, makeData does nothing and blurMix keeps its running result in that plane.
 * TransactionBegin must come before the mixing, because it settles alphaAware and prepares the
 * kernels and the last mask. The scratch buffers are members, reused from mix to mix until
 * releaseStrokeBuffers.
 */
#include "document/retouch/BlurBrushStroke.h"

#include <algorithm>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::Document::Tool {

using namespace DataStorage;

namespace {

// True when every sample of the channel holds the same value.
bool uniformChannel(const DataChannel& c)
{
    const int w = c.width(), h = c.height();
    // A channel without pixels counts as uniform, which also keeps the one-pixel read below inside
    // the channel.
    if (w <= 0 || h <= 0) return true;
    const int es = c.elementSize();
    std::vector<unsigned char> first(static_cast<std::size_t>(es)), row(std::size_t(w) * std::size_t(es));
    getData(c, RectT<int>(0, 0, 1, 1), first.data(), unsigned(es));
    for (int y = 0; y < h; ++y) {
        getData(c, RectT<int>(0, y, w, y + 1), row.data(), unsigned(row.size()));
        // Samples are compared as raw bytes, so one loop serves every sample type: with 2-byte
        // samples, x = 3 compares bytes 6 and 7 with the first sample.
        for (int x = 0; x < w; ++x)
            if (!std::equal(first.begin(), first.end(), row.begin() + std::ptrdiff_t(x) * es)) return false;
    }
    return true;
}

// Sizes a byte buffer for count samples of T and returns it typed, so one member serves all sample
// types. The pointer is good only until the same buffer is resized again, and old contents are not
// cleared.
template <typename T>
T* as(std::vector<unsigned char>& v, std::size_t count)
{
    v.resize(count * sizeof(T));
    return reinterpret_cast<T*>(v.data());
}

}  // namespace

BlurBrushStroke::BlurBrushStroke(BlurDrawMode mode) : m_mode(mode)
{
    tipKind = MaskBrush;
    mixKind = 1;
    combiningMode = 1;  // dabs raise the coverage to their own value, never beyond
}

BlurBrushStroke::~BlurBrushStroke() = default;

void BlurBrushStroke::TransactionParams(const NodeInfo& node)
{
    MaskBrushStroke::TransactionParams(node);
    ParameterSet s;
    s[KeyBlurAmount] = amount;
    s[KeyBlurRadius] = radius;
    m_params.merge(node.stroke, s);
}

void BlurBrushStroke::DrawParams(const NodeInfo& node)
{
    MaskBrushStroke::DrawParams(node);
    const ParameterSet s = m_params.load(node.stroke);
    strokeAmount = paramInt(s, KeyBlurAmount);
    strokeRadius = paramInt(s, KeyBlurRadius);
}

// The base has to succeed first. alphaAware then becomes true only when Alpha is worked on
// together with other channels, bit 4 of the target locks is clear and the alpha really varies; a
// constant alpha would weight all pixels alike.
bool BlurBrushStroke::TransactionBegin(int mode, const NodeInfo* node)
{
    if (!MaskBrushStroke::TransactionBegin(mode, node)) return false;
    alphaAware = false;
    const ChannelSet working = workingChannels();
    if (working.contains(Alpha) && working.count() > 1 && !(targetLocks() & 4)) {
        const DataChannel* a = sourcePlane().channelReadOnly(Alpha);
        alphaAware = a && !uniformChannel(*a);
    }
    if (m_mode == Blur) {
        // Blur alone needs the previous coverage and the kernels. The kernels are built once from
        // strokeRadius, so the radius must be loaded by now and stay fixed during the stroke.
        m_lastMask = DataChannel(maskTrack.size(), TypeUInt16);
        m_kernels.build(strokeRadius);
    }
    return true;
}

void BlurBrushStroke::releaseStrokeBuffers()
{
    MaskBrushStroke::releaseStrokeBuffers();
    m_lastMask = DataChannel();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    for (auto* v : {&m_sourceRows, &m_resultRows, &m_sourceAlpha, &m_resultAlpha}) std::vector<unsigned char>().swap(*v);
    std::vector<uint8_t>().swap(m_changed);
    std::vector<uint16_t>().swap(m_effective);
}

// Alpha is left out when it accompanies other channels and alphaAware is false, but stays when it
// is the only working channel. Bit 2 of the target locks takes out the colour channels afterwards,
// so the count above still includes them.
ChannelSet BlurBrushStroke::channelsToProcess() const
{
    ChannelSet channels = workingChannels();
    if (channels.contains(Alpha) && channels.count() > 1 && !alphaAware) channels.removeChannel(Alpha);
    if (targetLocks() & 2) channels -= channels.filter(FilterColor);
    return channels;
}

void BlurBrushStroke::makeData(const RectT<int>& rect, const PixelPlane& source, PixelPlane& data)
{
    if (m_mode != Sharpen) return;
    // The radius is in tenths here: strokeRadius 25 gives a sigma of 2.5.
    const float sigma = float(strokeRadius) / 10.0f;
    const RectT<int> r = rect & source.bounds();
    if (r.isEmpty()) return;
    const ChannelSet channels = workingChannels();
    switch (source.colorChannelType()) {
    case TypeUInt8:
        Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(source, data, {sigma, sigma}, r, channels, source.bounds(),
                                                           nullptr, true, alphaAware);
        break;
    case TypeUInt16:
        Bluring_CLT<unsigned short, PixelPlane, PixelPlane>(source, data, {sigma, sigma}, r, channels, source.bounds(),
                                                            nullptr, true, alphaAware);
        break;
    case TypeFloat:
        Bluring_CLT<float, PixelPlane, PixelPlane>(source, data, {sigma, sigma}, r, channels, source.bounds(), nullptr,
                                                   true, alphaAware);
        break;
    default: break;
    }
}

// Reads the coverage of the clipped rectangle into m_effective, one 16-bit value per pixel in
// tightly packed rows, then picks the mix by mode and sample type. Both mixes index m_effective in
// step with their own rows of R.
void BlurBrushStroke::mixDataOnMask(const RectT<int>& rect, const DataChannel& mask, const PixelPlane& source,
                                    const PixelPlane& data, PixelPlane& target)
{
    const RectT<int> R = rect & source.bounds();
    if (R.isEmpty()) return;
    // The effective coverage: the track, times the selection when one takes part.
    const DataChannel* K = &mask;
    // The product goes to combinedMask and not back into the track, which would otherwise be
    // multiplied by the selection again at each mix.
    if (selectionMaskInUse()) {
        DataProcessingResult result;
        result.region = tRegion<int>(R);
        result.channel = &combinedMask;
        const PointT<int> zero(0, 0);
        DataProcessingPtr op = GetDataProcessing_mul(TypeUInt16, mask.type(), selectionMask().type());
        if (op) DataProcessing(*op, result, {&mask, zero}, {&selectionMask(), zero}, nullptr);
        K = &combinedMask;
    }
    // m_effective holds 16-bit samples, so coverage of another type cannot be read into it and the
    // target stays as it is.
    if (K->type() != TypeUInt16) return;
    const std::size_t pixels = std::size_t(R.width()) * std::size_t(R.height());
    m_effective.resize(pixels);
    getData(*K, R, m_effective.data(), unsigned(R.width()) * 2u);

    const ChannelSet channels = channelsToProcess();
    auto& dataPlane = const_cast<PixelPlane&>(data);  // the made data is the stroke's own plane
    switch (source.colorChannelType()) {
    case TypeUInt8:
        m_mode == Blur ? blurMix<uint8_t>(R, channels, source, dataPlane, target)
                       : sharpenMix<uint8_t>(R, channels, source, data, target);
        break;
    case TypeUInt16:
        m_mode == Blur ? blurMix<uint16_t>(R, channels, source, dataPlane, target)
                       : sharpenMix<uint16_t>(R, channels, source, data, target);
        break;
    case TypeFloat:
        m_mode == Blur ? blurMix<float>(R, channels, source, dataPlane, target)
                       : sharpenMix<float>(R, channels, source, data, target);
        break;
    default: break;
    }
}

// Blurs from the source, not from the earlier result, so repeated mixes over a spot do not blur
// what is already blurred. The result goes to the data plane as well as the target, and the next
// mix starts from it.
template <typename T>
void BlurBrushStroke::blurMix(const RectT<int>& R, const ChannelSet& channels, const PixelPlane& source,
                              PixelPlane& data, PixelPlane& target)
{
    const int h = Retouch::blurHalfWindow(strokeRadius);
    // The kernel window reaches past R, so the source is read with a margin of h. With h = 5,
    // columns 10 to 20 of R need 5 to 25, cut at the source bounds.
    const RectT<int> E = RectT<int>(R.left - h, R.top - h, R.right + h, R.bottom + h) & source.bounds();
    const std::size_t rPixels = std::size_t(R.width()) * std::size_t(R.height());
    const std::size_t ePixels = std::size_t(E.width()) * std::size_t(E.height());

    // Pixels whose coverage changed since the previous mix.
    m_changed.assign(rPixels, 0);
    // A pixel whose coverage went from 100 to 140 is flagged; if it is still 140 at the next mix,
    // it is not. Without a last mask that covers R, all pixels are flagged.
    if (m_lastMask.width() >= R.right && m_lastMask.height() >= R.bottom) {
        std::vector<uint16_t> last(rPixels);
        getData(m_lastMask, R, last.data(), unsigned(R.width()) * 2u);
        for (std::size_t i = 0; i < rPixels; ++i) m_changed[i] = m_effective[i] != last[i];
    } else {
        std::fill(m_changed.begin(), m_changed.end(), uint8_t(1));
    }

    const unsigned eStride = unsigned(E.width()) * unsigned(sizeof(T));
    const unsigned rStride = unsigned(R.width()) * unsigned(sizeof(T));
    // Loads the source over E and the running result over R. A missing channel, differing types or
    // a sample size other than T returns false, and the channel is skipped.
    const auto one = [&](Channel id, T* src, T* res) -> bool {
        const DataChannel* s = source.channelReadOnly(id);
        const DataChannel* d = data.channelReadOnly(id);
        if (!s || !d || s->type() != d->type() || channelTypeSize(s->type()) != int(sizeof(T))) return false;
        getData(*s, E, src, eStride);
        getData(*d, R, res, rStride);
        return true;
    };
    const auto store = [&](Channel id, const T* res) {
        if (DataChannel* d = data.channelReadWrite(R, id)) setData(*d, R, res, rStride);
        if (DataChannel* t = target.channelReadWrite(R, id)) setData(*t, R, res, rStride);
    };

    ChannelSet rest = channels;
    T* srcAlpha = nullptr;
    T* resAlpha = nullptr;
    // Alpha goes first because the weighted blur of the other channels takes both its source and
    // its new values. If it cannot be loaded, the null pointers send the others to the plain blur.
    if (channels.contains(Alpha)) {
        srcAlpha = as<T>(m_sourceAlpha, ePixels);
        resAlpha = as<T>(m_resultAlpha, rPixels);
        if (one(Alpha, srcAlpha, resAlpha)) {
            Retouch::maskBluring<T>(E, srcAlpha, resAlpha, R, m_effective.data(), m_changed.data(), m_kernels);
            store(Alpha, resAlpha);
        } else {
            srcAlpha = resAlpha = nullptr;
        }
        // Taken out even after a failed load, so that the loop below does not handle Alpha again.
        rest.removeChannel(Alpha);
    }
    // These buffers are separate from the two alpha buffers, whose contents must survive the whole
    // loop.
    T* src = as<T>(m_sourceRows, ePixels);
    T* res = as<T>(m_resultRows, rPixels);
    for (Channel id : rest) {
        if (!one(id, src, res)) continue;
        if (srcAlpha)
            Retouch::maskBluringWeighted<T>(E, src, res, R, m_effective.data(), m_changed.data(), m_kernels, srcAlpha,
                                            resAlpha);
        else
            Retouch::maskBluring<T>(E, src, res, R, m_effective.data(), m_changed.data(), m_kernels);
        store(id, res);
    }
    // Stored only after the comparison above; done earlier, no pixel would count as changed.
    if (m_lastMask.width() >= R.right && m_lastMask.height() >= R.bottom)
        setData(m_lastMask, R, m_effective.data(), unsigned(R.width()) * 2u);
}

// Computes the output afresh from the source and its blurred copy, and writes only the target, so
// repeated mixes do not sharpen twice. m_sourceAlpha merely serves as scratch space for the
// blurred samples.
template <typename T>
void BlurBrushStroke::sharpenMix(const RectT<int>& R, const ChannelSet& channels, const PixelPlane& source,
                                 const PixelPlane& data, PixelPlane& target)
{
    const std::size_t pixels = std::size_t(R.width()) * std::size_t(R.height());
    const unsigned stride = unsigned(R.width()) * unsigned(sizeof(T));
    T* S = as<T>(m_sourceRows, pixels);
    T* B = as<T>(m_sourceAlpha, pixels);
    T* out = as<T>(m_resultRows, pixels);
    // The amount is a percentage: 150 becomes a factor of 1.5.
    const float a = float(strokeAmount) / 100.0f;
    for (Channel id : channels) {
        const DataChannel* s = source.channelReadOnly(id);
        const DataChannel* b = data.channelReadOnly(id);
        if (!s || !b || s->type() != b->type() || channelTypeSize(s->type()) != int(sizeof(T))) continue;
        getData(*s, R, S, stride);
        getData(*b, R, B, stride);
        Retouch::unsharpMask<T>(int64_t(pixels), S, B, m_effective.data(), out, a);
        if (DataChannel* t = target.channelReadWrite(R, id)) setData(*t, R, out, stride);
    }
}

}  // namespace Nemro::Document::Tool
