/*
 * Blends one pixel plane into another over a region, channel by channel, with coverage taken from
 * a separate alpha channel. ApplyCombinerFunction handles Dissolve on its own path, through a
 * pattern channel; other modes are mapped by chooseFamily to a blend family whose factory supplies
 * an operation for the sample types at hand. Colour channels are processed first and the
 * destination's Alpha last, since the colour operations read that Alpha as the backdrop's. The
 * region is in destination coordinates, and the two offsets relate it to the source and to the
 * coverage.
 */
#include "document/layers/CombinerFunction.h"

#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"

#include <algorithm>
#include <memory>

namespace Nemro::Document::Helpers {

using namespace Nemro::DataStorage;

namespace {

struct ModeChoice {
    BlendFamily family;
    bool inverted;  // the operation is told that the samples are stored inverted
};

// The blend family of a mode code; false for Dissolve (no family). Codes without a family of
// their own, Pass Through among them, blend as Normal.
bool chooseFamily(int mode, bool cmyk, ModeChoice& out)
{
    // CMYK samples grow with ink, not with light, so a darkening mode needs its lightening
    // counterpart and the reverse. For Darken with inks 200 and 50, the darker result is ink 200,
    // the larger sample, which is what Lighten picks.
    out.inverted = false;
    switch (mode) {
    case LayerCombiner::Darken: out.family = cmyk ? BlendFamily::Lighten : BlendFamily::Darken; return true;
    case LayerCombiner::Multiply: out.family = cmyk ? BlendFamily::Screen : BlendFamily::Multiply; return true;
    case LayerCombiner::ColorBurn: out.family = cmyk ? BlendFamily::ColorDodge : BlendFamily::ColorBurn; return true;
    case LayerCombiner::Lighten: out.family = cmyk ? BlendFamily::Darken : BlendFamily::Lighten; return true;
    case LayerCombiner::Screen: out.family = cmyk ? BlendFamily::Multiply : BlendFamily::Screen; return true;
    case LayerCombiner::ColorDodge: out.family = cmyk ? BlendFamily::ColorBurn : BlendFamily::ColorDodge; return true;
    case LayerCombiner::LinearDodge:
        out.family = BlendFamily::Plus;
        // Here the family stays the same for CMYK and the operation itself is told about the
        // inversion.
        out.inverted = cmyk;
        return true;
    case LayerCombiner::Overlay: out.family = BlendFamily::Overlay; return true;
    case LayerCombiner::SoftLight: out.family = BlendFamily::SoftLight; return true;
    case LayerCombiner::HardLight: out.family = BlendFamily::HardLight; return true;
    case LayerCombiner::Difference: out.family = BlendFamily::Difference; return true;
    case LayerCombiner::Exclusion: out.family = BlendFamily::Exclusion; return true;
    case LayerCombiner::Subtract: out.family = BlendFamily::Subtract; return true;
    case LayerCombiner::Divide: out.family = BlendFamily::Divide; return true;
    // out.family is left unset here, so the caller must deal with Dissolve before it uses the
    // choice.
    case LayerCombiner::Dissolve: return false;
    default: out.family = BlendFamily::Normal; return true;
    }
}

// Fills with the value that means full opacity in the channel's own type, as fillRect reads one
// sample of that type through the pointer. Types other than the two integer ones are written as
// float.
void fillOpaque(DataChannel& channel, const Detail::RectT<int>& rect)
{
    switch (channel.type()) {
    case TypeUInt8: {
        const uint8_t v = 255;
        channel.fillRect(rect, &v);
        break;
    }
    case TypeUInt16: {
        const uint16_t v = 65535;
        channel.fillRect(rect, &v);
        break;
    }
    default: {
        const float v = 1.0f;
        channel.fillRect(rect, &v);
        break;
    }
    }
}

// Blends the coverage into the destination's Alpha in place: the same channel is both first
// argument and result. A destination without Alpha is left as it is.
void alphaBlend(PixelPlane& destination, const Detail::tRegion<int>& region, const DataChannel& coverage,
                const Detail::PointT<int>& offset, float opacity)
{
    if (!destination.hasChannel(Alpha)) return;
    DataChannel* a = destination.channelReadWrite(Alpha);
    DataProcessingPtr op = GetDataProcessing_alpha_blend(a->type(), a->type(), coverage.type());
    if (!op) return;
    op->setOpacity(opacity);
    DataProcessingResult r;
    r.channel = a;
    r.region = region;
    DataProcessing(*op, r, DataProcessingArgument{a, {0, 0}}, DataProcessingArgument{&coverage, offset}, nullptr);
}

}  // namespace

bool ApplyCombinerFunction(PixelPlane& destination, const Detail::tRegion<int>& region, const PixelPlane& source,
                           const ChannelSet& channels, const DataChannel* sourceAlpha,
                           const Detail::PointT<int>& sourceOffset, const Detail::PointT<int>& alphaOffset,
                           float opacity, LayerCombiner::eMode mode, bool blendAlpha, int seed)
{
    // Coverage comes from this argument alone; an Alpha inside the source plane is skipped by the
    // loops below and does not replace it.
    if (!sourceAlpha) return false;
    const float k = std::clamp(opacity, 0.0f, 1.0f);
    const DataChannel& coverage = *sourceAlpha;

    if (mode == LayerCombiner::Dissolve) {
        if (region.isEmpty()) return true;
        // The pattern in destination coordinates, so it lines up with the region.
        DataChannel dissolved(destination.size(), coverage.type());
        DataProcessingPtr pattern = GetDataProcessing_alpha_dissolve(coverage.type(), coverage.type(), seed);
        if (!pattern) return false;
        pattern->setOpacity(k);
        DataProcessingResult pr;
        pr.channel = &dissolved;
        pr.region = region;
        DataProcessing(*pattern, pr, DataProcessingArgument{&coverage, alphaOffset}, nullptr);
        // A colour channel takes part only if it is requested and present in both planes. The
        // pattern then selects, pixel by pixel, where the source is copied.
        for (Channel c : channels) {
            if (c == Alpha || !destination.hasChannel(c) || !source.hasChannel(c)) continue;
            DataChannel* d = destination.channelReadWrite(c);
            const DataChannel* s = source.channelReadOnly(c);
            DataProcessingPtr op = GetDataProcessing_copy_not_zero(d->type(), s->type(), dissolved.type());
            if (!op) continue;
            op->setOpacity(k);
            DataProcessingResult r;
            r.channel = d;
            r.region = region;
            DataProcessing(*op, r, DataProcessingArgument{s, sourceOffset}, DataProcessingArgument{&dissolved, {0, 0}},
                           nullptr);
        }
        // The opacity is 1 because the pattern was already made with k; the pattern lies in
        // destination coordinates, so its offset is zero.
        if (blendAlpha) alphaBlend(destination, region, dissolved, {0, 0}, 1.0f);
        return true;
    }

    ModeChoice choice;
    // The result can be ignored: Dissolve, the one mode that yields false, has returned above, so
    // family is set.
    chooseFamily(mode, channels.incompleteColorSpace() == ColorSpaceCMYK, choice);
    BlendFactory factory = blendFactory(choice.family);
    if (!factory) return false;
    // Tested after the factory, so a family without one is reported as false even for an empty
    // region.
    if (region.isEmpty()) return true;

    // The backdrop alpha: the destination's own Alpha, or an opaque stand-in. It must have the
    // type of the colour channel it goes with, so a differing Alpha is read through a converted
    // copy.
    std::unique_ptr<DataChannel> opaque;
    const DataChannel* ownAlpha =
        destination.hasChannel(Alpha) && destination.channelCount() > 1 ? destination.channelReadOnly(Alpha) : nullptr;
    for (Channel c : channels) {
        if (c == Alpha || !destination.hasChannel(c) || !source.hasChannel(c)) continue;
        DataChannel* d = destination.channelReadWrite(c);
        const DataChannel* s = source.channelReadOnly(c);
        const DataChannel* backdropAlpha = nullptr;
        std::unique_ptr<DataChannel> converted;
        if (ownAlpha && ownAlpha->type() == d->type()) {
            backdropAlpha = ownAlpha;
        } else if (ownAlpha) {
            // Declared in the loop body, the converted copy lives until this channel's operation
            // has run; backdropAlpha is only a plain pointer to it.
            converted = std::make_unique<DataChannel>(*ownAlpha, d->type());
            backdropAlpha = converted.get();
        } else {
            if (!opaque || opaque->type() != d->type()) {
                opaque = std::make_unique<DataChannel>(destination.size(), d->type());
                Detail::tRegion<int> area(region.BoundsBox());
                area.AlignTo(64, false);
                fillOpaque(*opaque, area.BoundsBox());
            }
            backdropAlpha = opaque.get();
        }
        // The types are given in the order of the result and then the four arguments passed below:
        // destination, backdrop alpha, source, coverage. If there is no operation for the
        // combination, the channel stays unchanged and the others are still blended.
        DataProcessingPtr op = factory(d->type(), d->type(), backdropAlpha->type(), s->type(), coverage.type());
        if (!op) continue;
        op->setOpacity(k);
        op->invertedSamples = choice.inverted;
        DataProcessingResult r;
        r.channel = d;
        r.region = region;
        DataProcessing(*op, r, DataProcessingArgument{d, {0, 0}}, DataProcessingArgument{backdropAlpha, {0, 0}},
                       DataProcessingArgument{s, sourceOffset}, DataProcessingArgument{&coverage, alphaOffset},
                       nullptr);
    }
    // This has to follow the loop. Were Alpha blended earlier, the colour channels would be
    // computed against the new backdrop alpha instead of the one the destination had before the
    // call.
    if (blendAlpha) alphaBlend(destination, region, coverage, alphaOffset, k);
    return true;
}

}  // namespace Nemro::Document::Helpers
