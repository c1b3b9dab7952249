#include "document/retouch/RepaintBrushStroke.h"

#include <cstring>

#include "cmm/ColorTransfer.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::Document::Tool {

using namespace DataStorage;

RepaintBrushStroke::RepaintBrushStroke(Retouch::RepaintMode mode) : m_mode(mode)
{
    tipKind = MaskBrush;
    mixKind = 1;        // source + (made data - source) x coverage
    combiningMode = 2;  // overlapping dabs raise the coverage
    mask.opacity = 0.3f;
}

RepaintBrushStroke::~RepaintBrushStroke() = default;

void RepaintBrushStroke::TransactionParams(const NodeInfo& node)
{
    MaskBrushStroke::TransactionParams(node);
    ParameterSet s;
    s[KeyToneRange] = toneRange;
    s[KeySpongeMode] = spongeMode;
    m_params.merge(node.stroke, s);
}

void RepaintBrushStroke::DrawParams(const NodeInfo& node)
{
    MaskBrushStroke::DrawParams(node);
    const ParameterSet s = m_params.load(node.stroke);
    strokeToneRange = paramInt(s, KeyToneRange);
    strokeSpongeMode = paramInt(s, KeySpongeMode);
}

void RepaintBrushStroke::releaseStrokeBuffers()
{
    MaskBrushStroke::releaseStrokeBuffers();
    std::vector<unsigned char>().swap(m_buffer);
}

void RepaintBrushStroke::makeData(const RectT<int>& rect, const PixelPlane& source, PixelPlane& data)
{
    const RectT<int> r = rect & source.bounds();
    if (r.isEmpty()) return;
    switch (source.colorChannelType()) {
    case TypeUInt8: retouch<uint8_t>(r, source, data); break;
    case TypeUInt16: retouch<uint16_t>(r, source, data); break;
    case TypeFloat: retouch<float>(r, source, data); break;
    default: break;  // other sample types keep the source copy
    }
}

template <typename T>
void RepaintBrushStroke::retouch(const RectT<int>& rect, const PixelPlane& source, PixelPlane& data)
{
    const ChannelSet working = workingChannels();
    const ChannelSet colour = working.filter(FilterColor);
    const ColorSpace cs = working.incompleteColorSpace();
    Retouch::RepaintSettings settings;
    settings.mode = m_mode;
    settings.toneRange = strokeToneRange;
    settings.spongeMode = strokeSpongeMode;
    settings.strength = strokeMask.opacity;
    settings.cmyk = cs == ColorSpaceCMYK;

    const int64_t pixels = int64_t(rect.width()) * rect.height();
    const unsigned rowBytes = unsigned(rect.width()) * unsigned(sizeof(T));
    m_buffer.resize(std::size_t(pixels) * sizeof(T) * 3);
    T* buffer = reinterpret_cast<T*>(m_buffer.data());

    // Reads one channel of the source into `to` (pixels apart by `step` samples) and writes back.
    std::vector<T> row;
    const auto readChannel = [&](Channel id, T* to, int step) -> bool {
        const DataChannel* c = source.channelReadOnly(id);
        if (!c || c->type() != source.colorChannelType()) return false;
        if (step == 1) {
            getData(*c, rect, to, rowBytes);
            return true;
        }
        row.resize(std::size_t(pixels));
        getData(*c, rect, row.data(), rowBytes);
        for (int64_t i = 0; i < pixels; ++i) to[i * step] = row[std::size_t(i)];
        return true;
    };
    const auto writeChannel = [&](Channel id, const T* from, int step) {
        DataChannel* c = data.channelReadWrite(rect, id);
        if (!c || c->type() != source.colorChannelType()) return;
        if (step == 1) {
            setData(*c, rect, from, rowBytes);
            return;
        }
        row.resize(std::size_t(pixels));
        for (int64_t i = 0; i < pixels; ++i) row[std::size_t(i)] = from[i * step];
        setData(*c, rect, row.data(), rowBytes);
    };

    const bool sponge = m_mode == Retouch::RepaintMode::Sponge;
    if (!sponge && (working.count() == 1 || cs == ColorSpaceLab)) {
        // One channel: the first working one, or L of a Lab set.
        const Channel one = cs == ColorSpaceLab && working.count() > 1 ? L : working.front();
        if (!working.contains(one) || !readChannel(one, buffer, 1)) return;
        Retouch::makeBuffer<T>(buffer, pixels, 1, settings);
        writeChannel(one, buffer, 1);
        return;
    }
    if (!sponge && (cs == ColorSpaceRGB || cs == ColorSpaceCMYK)) {
        // The curve is the same for every sample: each working colour channel alone gives the
        // interleaved result.
        for (Channel id : colour) {
            if (!readChannel(id, buffer, 1)) continue;
            Retouch::makeBuffer<T>(buffer, pixels, 1, settings);
            writeChannel(id, buffer, 1);
        }
        return;
    }

    // The sponge, and dodge and burn in any other space, work on R, G and B: the plane's colour
    // channels are read as they are when they are RGB, else through the colour engine's default
    // profiles and back; a layout without a converter keeps the source copy.
    const ChannelType type = ChannelType(source.colorChannelType());
    const ChannelSet planeColour = source.channelSet(FilterColor);
    const ChannelSet rgbSet = ChannelSet::standardChannels(ColorSpaceRGB, false);
    if (planeColour == rgbSet) {
        const Channel rgb[3] = {Red, Green, Blue};
        for (int i = 0; i < 3; ++i)
            if (!readChannel(rgb[i], buffer + i, 3)) return;
        Retouch::makeBuffer<T>(buffer, pixels, 3, settings);
        for (int i = 0; i < 3; ++i) writeChannel(rgb[i], buffer + i, 3);
        return;
    }
    if (planeColour.isEmpty()) return;
    const PixelFormat layout(planeColour, type);
    const PixelFormat rgbLayout(rgbSet, type);
    const auto defaults = QFlags<CMM::eXForm_Flags>(-1);
    const auto intent = CMM::icRenderingIntent(-1);
    const SmartPtr<CMM::cProcessing> toRgb =
        CMM::GetProcessingCMM(layout, ProfilePtr(), rgbLayout, ProfilePtr(), intent, intent, defaults);
    const SmartPtr<CMM::cProcessing> back =
        CMM::GetProcessingCMM(rgbLayout, ProfilePtr(), layout, ProfilePtr(), intent, intent, defaults);
    if (!toRgb || !back) return;
    const unsigned stride = unsigned(rect.width()) * 3u * unsigned(sizeof(T));
    getData(source, rect, buffer, stride, toRgb.get());
    Retouch::makeBuffer<T>(buffer, pixels, 3, settings);
    setData(data, rect, buffer, stride, back.get());
}

}  // namespace Nemro::Document::Tool
