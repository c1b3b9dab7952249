/*
 * Keeps a grid of tile textures filled with one pyramid level's pixels, converted for the display,
 * and refills only the tiles whose pixels are stale. InitCache first finds or makes a registry
 * entry, shared by grids showing the same pyramid, which settles the texture format and the way
 * pixels are converted. UpdateTextures then lays out the tiles through InitGrid, takes all stale
 * tiles or a batch sized by measured time, and fillNodes reads and uploads them. The Mark methods
 * mostly clear flags and counters; the refilling waits for the next InitCache and UpdateTextures.
 * Queue entries point into the node array, so replacing the nodes must be followed by CreateQueue,
 * which empties the old queue first.
 */
#include "gpu/TextureGrid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <QElapsedTimer>

#include "cmm/ColorFormat.h"
#include "cmm/ColorMath.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ManagerCMM_XForm.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/pixels/ColorExchange.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/foundation/WorkerPool.h"
#include "gpu/PathOptions.h"
#include "gpu/TextureProcessing.h"

namespace Nemro::GPU {

using namespace Nemro::DataStorage;

// Constant initialisation gives the options their value before any dynamic initialiser runs, so
// other statics may read them at start-up.
constinit DataStorage::PathOptionsWord<GpuPathOptions> gpuPathOptions;

namespace {

// Output format codes handed to the transform manager. This one goes with the Blue, Green, Red,
// Alpha layout, the next with three bytes and no alpha, so they must change together with
// textureLayout and outputLayout in InitData.
constexpr unsigned kCodeBGRA = 396441u;
constexpr unsigned kCodeBGR = 394265u;

using Registry = std::vector<SmartPtr<cTextureGrid::sCacheEntry>>;
// Made on first use. The atomics guard only the creation of the vector, not later changes to its
// contents.
std::atomic<Registry*> g_registry{nullptr};

// Returns the one vector of cache entries. Two threads may both allocate on first use; the
// exchange lets one win, and the loser deletes its copy and uses the winner's.
Registry& registry()
{
    Registry* r = g_registry.load(std::memory_order_acquire);
    if (r) return *r;
    auto* fresh = new Registry;
    Registry* expected = nullptr;
    // On failure the exchange writes the winner's pointer into expected, which is why expected can
    // be returned just after.
    if (!g_registry.compare_exchange_strong(expected, fresh)) {
        delete fresh;
        return *expected;
    }
    // Only the winning thread gets here, so the clean-up is registered once. The exchange leaves
    // null behind, so a call during later static destruction makes a new vector and does not touch
    // the freed one.
    static struct Cleanup {
        ~Cleanup() { delete g_registry.exchange(nullptr); }
    } cleanup;
    return *fresh;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5)
// alone would give -2. The result has to fit an int.
int gridRoundHalfAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

ChannelSet colourOf(const ChannelSet& s) { return s.filter(FilterColor); }

// Relies on the ink channels having consecutive ids from Cyan to Black.
bool isInk(int id) { return id >= Cyan && id <= Black; }

// Turns ink amounts into 8-bit brightness, so no ink gives 255 and full ink gives 0. The steps are
// in bytes, which lets one packed channel be written into interleaved texels. A type without a
// case leaves its destination byte as it was.
void invertInks(unsigned char* dst, int count, int step, int type, const unsigned char* src, int srcStep)
{
    for (int i = 0; i < count; ++i) {
        const unsigned char* s = src + size_t(i) * srcStep;
        unsigned char& d = dst[size_t(i) * step];
        switch (type) {
        case TypeUInt8: d = static_cast<unsigned char>(255 - s[0]); break;
        case TypeUInt16: {
            uint16_t v;
            // Copied out with memcpy because the source address need not be aligned for a 16-bit
            // read.
            std::memcpy(&v, s, 2);
            // Divides by 257 with rounding to bring 16 bits down to 8: v = 0 gives 65662 / 257 =
            // 255, v = 32768 gives 32894 / 257 = 127, and v = 65535 gives 127 / 257 = 0.
            d = static_cast<unsigned char>((65535u - v + 127u) / 257u);
            break;
        }
        case TypeFloat: {
            float v;
            std::memcpy(&v, s, 4);
            if (std::isnan(v)) v = 0.0f;  // no ink, as the sample conversions read NaN
            double r = (1.0 - double(v)) * 255.0;
            r = r < 0 ? -std::floor(-r + 0.5) : std::floor(r + 0.5);
            // The clamp takes ink values outside 0..1: 1.2 would give -51 and becomes 0, -0.1
            // would give 281 and becomes 255. An ordinary 0.25 gives 191.25, rounded to 191.
            d = static_cast<unsigned char>(std::clamp(r, 0.0, 255.0));
            break;
        }
        case TypeDouble: {
            double v;
            std::memcpy(&v, s, 8);
            double r = (1.0 - v) * 255.0;
            r = r < 0 ? -std::floor(-r + 0.5) : std::floor(r + 0.5);
            d = static_cast<unsigned char>(std::clamp(r, 0.0, 255.0));
            break;
        }
        default: break;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cache entries

cTextureGrid::sCacheEntry::sCacheEntry(const DataPyramid* p, const ChannelSet& ch, const SmartPtr<CMM::cProfile>& display)
    : pyramid(p)
{
    // A new entry starts at change id 0. While it stays there, an InitCache from a grid with a
    // non-zero id runs InitData once more.
    InitData(0, ch, display);
}

cTextureGrid::sCacheEntry::~sCacheEntry() = default;

// Settles how this entry reads pixels and may run again on a live entry, so each way out must
// leave format, layouts, processor and processed in agreement. Mode 0 reads the level without a
// processor, mode 1 converts pixels into the processed pyramid, and mode 2 converts only the
// palette. A format of TexNone means the image cannot be shown, and GetData then refuses to read.
void cTextureGrid::sCacheEntry::InitData(int change, const ChannelSet& set, const SmartPtr<CMM::cProfile>& display)
{
    changeId = change;
    channels = set;
    hiddenRGB = false;
    hidden.clear();
    displayProfile = display;
    PixelFormat pf;
    if (pyramid && pyramid->levelCount() > 0) pf = pyramid->level(0).pixelFormat(FilterColor | FilterAuxiliary);
    ChannelSet C = pf.channels();
    bool seenAux = false;
    // The texture formats have room for one auxiliary channel at most, so the first one found from
    // Alpha to Extra stays and later ones are dropped from both the set and the layout.
    for (int id = Alpha; id <= Extra; ++id) {
        if (!C.contains(Channel(id))) continue;
        if (seenAux) {
            C.removeChannel(Channel(id));
            pf.removeChannel(Channel(id));
        }
        seenAux = true;
    }
    readLayout = pf;
    levelLayout = pf;
    const ChannelSet colourC = colourOf(C);
    if (colourC != colourOf(channels)) {
        hidden = colourC - colourOf(channels);
        // Hidden channels become skips and are not removed, so the shown ones keep their offsets
        // and the pixel still fits the input format the transform was made for.
        readLayout = pf.skipped(hidden);
    }
    const bool withAlpha = pf.hasChannel(Alpha);
    const ColorSpace cs = C.colorSpace();
    const ChannelSet shown = colourOf(channels);
    format = TexNone;
    textureLayout.clear();
    sourceCode = displayCode = 0;
    unsigned pfCode = 0;
    switch (cs) {
    case ColorSpaceNone:
        // With no colour channels, a single auxiliary channel is shown through an alpha texture;
        // any other set leaves the format at TexNone.
        if (C.count() == 1 && C.front() >= Alpha && C.front() <= Extra) {
            format = TexAlpha8;
            textureLayout = PixelFormat({int(C.front())}, TypeUInt8);
        }
        break;
    case ColorSpaceGray:
        format = withAlpha ? TexGrayAlpha8 : TexGray8;
        textureLayout = withAlpha ? PixelFormat({Gray, Alpha}, TypeUInt8) : PixelFormat({Gray}, TypeUInt8);
        break;
    case ColorSpaceRGB:
    case ColorSpaceCMYK:
    case ColorSpaceLab:
        pfCode = CMM::PixelFormat2CMM_PF(pf);
        // A zero code means the colour management has no name for this layout. The format stays
        // TexNone and the rejection below applies.
        if (pfCode == 0) break;
        // One shown channel becomes a grey texture, and sourceCode stays 0 so that no colour
        // transform is looked up. A single ink is then inverted by readInks, while the other
        // colour spaces are read as they are.
        if (shown.count() == 1) {
            format = withAlpha ? TexGrayAlpha8 : TexGray8;
            textureLayout = withAlpha ? PixelFormat({int(shown.front()), Alpha}, TypeUInt8)
                                      : PixelFormat({int(shown.front())}, TypeUInt8);
        } else if (withAlpha) {
            format = TexARGB32;
            textureLayout = PixelFormat({Blue, Green, Red, Alpha}, TypeUInt8);
            sourceCode = pfCode;
            displayCode = kCodeBGRA;
        } else {
            format = TexXRGB32;
            // The channel id 0 stands for a byte that reads skip; GetData or fillNodes makes it
            // opaque afterwards.
            textureLayout = PixelFormat({Blue, Green, Red, 0}, TypeUInt8);
            sourceCode = pfCode;
            displayCode = kCodeBGR;
        }
        break;
    case ColorSpaceIndexed:
        // Indexed pixels are looked up through the palette, so both codes describe the palette's
        // 32-bit entries and the transform runs on those instead of on the pixels.
        format = TexARGB32;
        textureLayout = pf;
        sourceCode = displayCode = CMM::PixelFormat2CMM_PF(PixelFormat::qrgbaFormat());
        break;
    default: break;
    }
    // What the processor writes differs from the texel only for XRGB: three bytes a pixel against
    // four. GetData widens the rows.
    outputLayout = format == TexXRGB32 ? PixelFormat({Blue, Green, Red}, TypeUInt8) : textureLayout;
    // Clears what an earlier successful run may have left, so a rejected entry does not hold on to
    // a converted pyramid or a transform.
    if (format == TexNone) {
        sourceCode = displayCode = 0;
        textureLayout.clear();
        transform = {};
        processor = {};
        processed.reset();
        qCritical("Unsupported channel set format\n");
        return;
    }
    // The image's profile, or the default profile of its colour space; the display's, or
    // "*sRGB". A CMYK or Lab image must never reach the screen without a transform.
    sourceProfile = pyramid->profile();
    SmartPtr<CMM::cProfile> target = display;
    if (sourceCode != 0) {
        if (!sourceProfile) sourceProfile = CMM::ManagerCMM_Profile()->Get(CMM::ManagerCMM_Profile()->ProfileName(cs));
        if (!target) target = CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    }
    SmartPtr<CMM::cXForm> xf;
    SmartPtr<CMM::cProcessing> proc;
    // When both sides are the same profile object there is nothing to convert, so both pointers
    // stay null and the samples may go to the texture unchanged.
    if (sourceCode != 0 && sourceProfile && target && sourceProfile.get() != target.get()) {
        // The old processor is reused only if the manager returns the very same transform object
        // for today's profiles and codes. Because displayProfile has already been overwritten with
        // the argument, a null display fails this test and the pair is fetched again.
        if (transform && transform->inputFormat == sourceCode && displayProfile.get() == target.get() && processor &&
            transform.get() == CMM::ManagerCMM_XForm()
                                   ->Get(sourceProfile, sourceCode, target, displayCode, {},
                                         CMM::icRenderingIntent(0xFFFFFFFF), CMM::icRenderingIntent(0xFFFFFFFF),
                                         QFlags<CMM::eXForm_Flags>(0xFFFFFFFF))
                                   .get()) {
            xf = transform;
            proc = processor;
        } else {
            xf = CMM::ManagerCMM_XForm()->Get(sourceProfile, sourceCode, target, displayCode, {},
                                         CMM::icRenderingIntent(0xFFFFFFFF), CMM::icRenderingIntent(0xFFFFFFFF),
                                         QFlags<CMM::eXForm_Flags>(0xFFFFFFFF));
            if (xf) proc = GetXFormForTextures(xf.get());
        }
    }
    // RGB samples are still viewable without a transform, so only CMYK and Lab must find some
    // processor or be rejected.
    const bool needsTransform = cs == ColorSpaceCMYK || cs == ColorSpaceLab;
    if (!proc && sourceCode != 0 && needsTransform && cs != ColorSpaceIndexed) {
        // No fixed-format processor: any row processor into the texture layout will do.
        proc = CMM::GetProcessingCMM(readLayout.withoutSkips(), sourceProfile, outputLayout, target,
                                CMM::icRenderingIntent(0xFFFFFFFF), CMM::icRenderingIntent(0xFFFFFFFF),
                                QFlags<CMM::eXForm_Flags>(0xFFFFFFFF));
    }
    transform = xf;
    processor = proc;
    // Stores the profile really used, which may be the default one. InitCache compares the next
    // display profile with it to notice a change.
    displayProfile = target ? target : display;
    if (processor) {
        // Without a palette the converted pixels are cached in a pyramid of the image's size, so
        // that later reads of the same tiles need no second conversion.
        if (!pyramid->palette()) {
            const PixelFormat layout = textureLayout.withoutSkips();
            const SizeT<int> size = pyramid->level(0).size();
            // An existing pyramid of the right size and channels is kept and only marked stale,
            // which saves the allocation. Mode can be left alone, because a non-null processed
            // exists only when mode is already 1.
            if (processed && processed->levelCount() > 0 && processed->level(0).size() == size &&
                processed->level(0).plane.channelSet(FilterAll) == layout.channels()) {
                // Staleness is looked up under the plane's first channel only, as GetData does, so
                // marking that one channel makes whole pixels stale.
                processed->InvalidateData(ChannelSet{int(processed->level(0).plane.channelSet(FilterAll).front())});
                return;
            }
            mode = 1;
            paletteRefresh = false;
            processed = std::make_unique<PyramidPP>(layout, size, ProfilePtr(), -1);
        } else {
            // Palette images need no converted pyramid: the flag makes the next GetData convert a
            // copy of the palette, and the pixels are then looked up in it.
            processed.reset();
            mode = 2;
            paletteRefresh = true;
            outputLayout = pf;
        }
        return;
    }
    if (needsTransform && sourceCode != 0) {
        // Nothing can convert these samples for the screen.
        format = TexNone;
        textureLayout.clear();
        sourceCode = displayCode = 0;
        qCritical("Unsupported channel set format\n");
        return;
    }
    // True when part of an RGB image is hidden but the texture still has three colours, such as
    // Red and Green shown without Blue. With one channel shown the texture is grey and there is
    // nothing to blank.
    hiddenRGB = !hidden.isEmpty() && C.colorSpace() == ColorSpaceRGB && (format == TexXRGB32 || format == TexARGB32);
    mode = 0;
    processed.reset();
    paletteRefresh = bool(pyramid->palette());
    outputLayout = textureLayout;
}

// True when GetData would come down to one plain read in textureLayout. fillNodes relies on it to
// read on the worker pool without calling GetData, so a new case added to GetData must be excluded
// here too.
bool cTextureGrid::sCacheEntry::ReadsLevelDirectly() const
{
    return format != TexNone && pyramid && mode == 0 && !hiddenRGB && !pyramid->palette() &&
           channels.incompleteColorSpace() != ColorSpaceCMYK;
}

// Several grids can share this entry and report the same change, so a repeated id does nothing.
// Only mode 1 keeps converted pixels, and only the changed region of them is marked stale.
void cTextureGrid::sCacheEntry::SourcePartialDirty(int change)
{
    if (change == changeId) return;
    changeId = change;
    if (mode == 1 && processed && processed->levelCount() > 0)
        processed->InvalidateData(pyramid->updatedRegion(),
                                  ChannelSet{int(processed->level(0).plane.channelSet(FilterAll).front())});
}

// Builds the texels one channel at a time, for single inks and for RGB with hidden colours. Each
// channel is read packed into a temporary and then spread into its byte of the texel. It returns
// true even when a channel had to be passed over.
bool cTextureGrid::sCacheEntry::readInks(const PyramidLevel& level, const RectT<int>& rect, unsigned char* dst,
                                         unsigned pitch)
{
    const int ps = textureLayout.pixelSize();
    const int w = rect.width(), h = rect.height();
    std::vector<unsigned char> tmp;
    for (int i = 0; i < textureLayout.count(); ++i) {
        const int id = textureLayout.entry(i).channel;
        if (id == 0) continue;
        const int off = textureLayout.offset(i);
        // A missing alpha is written as opaque; other missing channels leave their bytes as the
        // caller prepared them.
        if (!level.hasChannel(Channel(id))) {
            if (id == Alpha)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) dst[size_t(y) * pitch + size_t(x) * ps + off] = 255;
            continue;
        }
        const bool isHidden = hidden.contains(Channel(id));
        // Hidden colours are written as 0, so the shown ones appear without them and no old bytes
        // show through.
        if (isHidden && hiddenRGB) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) dst[size_t(y) * pitch + size_t(x) * ps + off] = 0;
            continue;
        }
        const int type = level.channelType(Channel(id));
        const int ts = channelTypeSize(type);
        // The test leans on the enum order of the sample types. An ink of another type is logged
        // and its bytes stay as they were.
        if (isInk(id) && !(type >= TypeDouble && type <= TypeUInt8)) {
            qCritical("can't convert memory for src type: %d, dst type: %d\n", type, -1);
            continue;
        }
        tmp.resize(size_t(w) * size_t(h) * size_t(ts));
        getData(level, rect, tmp.data(), unsigned(w * ts), PixelFormat({id}, type));
        for (int y = 0; y < h; ++y) {
            unsigned char* row = dst + size_t(y) * pitch + off;
            const unsigned char* src = tmp.data() + size_t(y) * size_t(w) * size_t(ts);
            // Inks are subtractive: full ink has to look dark in a grey texture, so they are
            // inverted, while the other channels are only converted to 8 bits.
            if (isInk(id))
                invertInks(row, w, ps, type, src, ts);
            else
                convertMemory2D(row, src, TypeUInt8, type, w, 1, ps, ts, int(pitch), w * ts);
        }
    }
    return true;
}

// Shortcut for a tile in which each channel has a single value: one pixel goes through the
// processor and its result fills the area, in place of up to 4096 conversions. It returns false
// before writing to target if some channel varies, and the caller then converts the pixels. The
// area may be only part of the tile, as the value holds for the whole tile.
bool cTextureGrid::sCacheEntry::convertSingleValue(const PyramidLevel& level, int tx, int ty, const RectT<int>& area,
                                                  const std::vector<unsigned char>& hiddenValue, PixelPlane& target)
{
    // One pixel of the read layout from the single values of the source tiles; hidden (skipped)
    // channels keep what they enter the transform as.
    std::vector<unsigned char> in(hiddenValue);
    for (int i = 0; i < readLayout.count(); ++i) {
        const Channel id = Channel(readLayout.entry(i).channel);
        if (id == ChannelNone) continue;
        // Reading the channel over the area comes first because a level brings itself up to date
        // where it is read; the tile's single value is then asked of current data.
        const DataChannel* ch = level.channelReadOnly(area, id);
        if (!ch) return false;
        // Tiles are numbered row by row: with 10 tiles across, tx = 3 and ty = 2 give tile 23.
        const int n = ty * ch->tilesAcross() + tx;
        if (!ch->getTileMonotoneValue(n, in.data() + readLayout.offset(i))) return false;
    }
    std::vector<unsigned char> out(size_t(outputLayout.pixelSize()), 0);
    processor->Process(in.data(), out.data(), 1);
    fill(target, area, out.data(), outputLayout);
    return true;
}

// Writes the rectangle as texels in textureLayout, with pitch bytes between rows. False means
// nothing could be read, and the callers pass that on to the upload; an empty rectangle counts as
// success. It can change the entry, by refreshing the palette copy or the processed pyramid, so
// the calls must not run in parallel on one entry.
bool cTextureGrid::sCacheEntry::GetData(int levelIndex, const RectT<int>& rect, void* dstV, unsigned pitch)
{
    if (format == TexNone || !pyramid || levelIndex >= pyramid->levelCount()) return false;
    auto* dst = static_cast<unsigned char*>(dstV);
    const PyramidLevel& level = pyramid->level(levelIndex);
    const int w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0) return true;
    if (mode == 2) {
        // The palette is converted once and then reused until InitData sets the flag again. Source
        // and result entries have the same size, so the conversion can run in place.
        if (paletteRefresh) {
            paletteRefresh = false;
            paletteCopy = *pyramid->palette();
            auto& e = paletteCopy.entries();
            if (!e.empty()) processor->Process(e.data(), e.data(), int(e.size()));
        }
        getData(level, rect, dst, pitch, paletteCopy);
        return true;
    }
    if (mode == 1) {
        const int inSize = readLayout.pixelSize();
        const int outSize = outputLayout.pixelSize();
        // What hidden channels enter the transform as: the neutral grey L 50, a 0, b 0 for Lab,
        // zero otherwise. The grey is written in the level's own layout, whose colour channels sit
        // where the read layout's skipped ones do.
        const bool neutralLab = !hidden.isEmpty() && levelLayout.channels().colorSpace() == ColorSpaceLab &&
                                levelLayout.pixelSize() == inSize;
        std::vector<unsigned char> neutral(size_t(inSize), 0);
        if (neutralLab) ColorExchange::fromLab(50, 0, 0).ConvertTo(levelLayout, sourceProfile, neutral.data());
        auto convertRows = [&](const RectT<int>& area, unsigned char* out, unsigned outPitch) {
            const int aw = area.width();
            auto* in = static_cast<unsigned char*>(CMM::GetCMMInpBuf(size_t(inSize) * size_t(aw), true));
            // The hidden channels' bytes are set once before the row loop and last for all rows,
            // because reading with readLayout leaves the skipped places alone.
            if (neutralLab)
                for (int x = 0; x < aw; ++x) std::memcpy(in + size_t(x) * inSize, neutral.data(), size_t(inSize));
            for (int y = 0; y < area.height(); ++y) {
                getData(level, RectT<int>(area.left, area.top + y, area.right, area.top + y + 1), in,
                        unsigned(inSize * aw), readLayout);
                processor->Process(in, out + size_t(y) * outPitch, aw);
            }
        };
        const bool singleValues = gpuPathOptions().singleValueConversions;
        // The cached pyramid is used only if its level has the same size as the source level;
        // otherwise the rows are converted straight into the destination and nothing is kept.
        if (processed && levelIndex < processed->levelCount() && processed->level(levelIndex).size() == level.size()) {
            PyramidLevelPP& P = processed->level(levelIndex);
            const ChannelSet planeSet = P.plane.channelSet(FilterAll);
            const tRegion<int>& stale = P.dirty[planeSet.front()];
            if (stale.intersects(rect)) {
                // Works on a copy, so that clipping to the requested rectangle does not shrink the
                // level's own stale region.
                tRegion<int> todo = stale;
                todo.ClipTo(rect);
                std::vector<unsigned char> out;
                for (const RectT<int>& r : todo) {
                    // 64 x 64 tile by tile, so that each conversion runs on at most 4096 pixels.
                    for (int ty = r.top >> 6; ty < ((r.bottom + 63) >> 6); ++ty)
                        for (int tx = r.left >> 6; tx < ((r.right + 63) >> 6); ++tx) {
                            // The tile is cut to the stale rectangle: columns 100 to 200 touch
                            // tiles 1, 2 and 3 and give the areas 100-128, 128-192 and 192-200.
                            RectT<int> area(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64);
                            area &= r;
                            if (area.isEmpty()) continue;
                            if (singleValues && convertSingleValue(level, tx, ty, area, neutral, P.plane)) continue;
                            out.resize(size_t(outSize) * size_t(area.width()) * size_t(area.height()));
                            convertRows(area, out.data(), unsigned(outSize * area.width()));
                            setData(P.plane, area, out.data(), unsigned(outSize * area.width()), outputLayout);
                        }
                }
                // Only the requested rectangle becomes current. The rest stays stale and is
                // converted when a later read asks for it.
                P.dirty.Exclude(planeSet, rect);
            }
            getData(P.plane, rect, dst, pitch, textureLayout);
        } else {
            auto* out = static_cast<unsigned char*>(CMM::GetCMMOutBuf(size_t(outSize) * size_t(w), false));
            for (int y = 0; y < h; ++y) {
                convertRows(RectT<int>(rect.left, rect.top + y, rect.right, rect.top + y + 1), out, unsigned(outSize * w));
                unsigned char* row = dst + size_t(y) * pitch;
                // The processor wrote three bytes a pixel and the texel has four: pixel 2 comes
                // from bytes 6 to 8 and goes to bytes 8 to 10.
                if (format == TexXRGB32) {
                    for (int x = 0; x < w; ++x) {
                        row[4 * x] = out[3 * x];
                        row[4 * x + 1] = out[3 * x + 1];
                        row[4 * x + 2] = out[3 * x + 2];
                    }
                } else {
                    std::memcpy(row, out, size_t(outSize) * size_t(w));
                }
            }
        }
        // Neither way above writes the fourth byte, so it is made opaque here for both.
        if (format == TexXRGB32)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) dst[size_t(y) * pitch + size_t(x) * 4 + 3] = 255;
        return true;
    }
    if (hiddenRGB && pyramid->palette()) {
        if (paletteRefresh) {
            paletteRefresh = false;
            paletteCopy = *pyramid->palette();
            // Hides colours by clearing their byte in the copied entries and leaves the pyramid's
            // palette alone: with Red hidden, 0xFF123456 becomes 0xFF003456.
            for (uint32_t& c : paletteCopy.entries()) {
                if (hidden.contains(Red)) c &= 0xFF00FFFFu;
                if (hidden.contains(Green)) c &= 0xFFFF00FFu;
                if (hidden.contains(Blue)) c &= 0xFFFFFF00u;
            }
        }
        getData(level, rect, dst, pitch, paletteCopy);
        return true;
    }
    if (!hiddenRGB) {
        if (pyramid->palette()) {
            getData(level, rect, dst, pitch, *pyramid->palette());
            return true;
        }
        if (channels.incompleteColorSpace() != ColorSpaceCMYK) {
            getData(level, rect, dst, pitch, textureLayout);
            return true;
        }
    }
    // What is left is an ink shown alone or RGB with hidden channels and no palette; both need
    // per-channel work that a plain read cannot do.
    return readInks(level, rect, dst, pitch);
}

// ---------------------------------------------------------------------------------------------
// The grid

cTextureGrid::cTextureGrid() = default;

cTextureGrid::~cTextureGrid() { ResetCacheEntry(); }

int cTextureGrid::RegistrySize() { return int(registry().size()); }

// InitData reports an image it cannot show through TexNone, so an entry may exist and still not be
// valid.
bool cTextureGrid::IsValidCache() const
{
    return m_entry && m_entry->pyramid && m_entry->pyramid->levelCount() > 0 && m_entry->format != TexNone;
}

// Lets go of the shared entry and takes it out of the registry if this grid was its last user.
void cTextureGrid::ResetCacheEntry()
{
    if (!m_entry) return;
    Registry& r = registry();
    // The registry holds one reference and this grid another, so a count below 3 means no other
    // grid uses the entry. The count has to be read before m_entry is cleared.
    if (m_entry->refCount() < 3) {
        auto it = std::find_if(r.begin(), r.end(), [&](const auto& e) { return e.get() == m_entry.get(); });
        if (it != r.end()) r.erase(it);
    }
    m_entry = {};
}

// Attaches the grid to an entry for this pyramid and these channels, and returns whether it can be
// drawn. Without a pending full mark or a new display profile it only reports the present state,
// so a changed pyramid or filter is noticed only after MarkFullDirty or another request to start
// again.
bool cTextureGrid::InitCache(const DataPyramid* pyramid, const ChannelSet& filter,
                             const SmartPtr<CMM::cProfile>& display)
{
    // A new display profile rebuilds the entry's colour transform, whatever the change id.
    const bool displayChanged = m_entry && m_entry->sourceCode != 0 && display &&
                                m_entry->displayProfile.get() != display.get();
    if (!m_reinit && !displayChanged) return IsValidCache();
    m_reinit = false;
    ChannelSet L;
    if (pyramid && pyramid->levelCount() > 0) L = pyramid->level(0).channelSet(FilterColor);
    ChannelSet W = filter.filter(FilterColor);
    // A filter for another colour space cannot select from this image, so all its colour channels
    // are shown: an RGB filter on a CMYK image gives the four inks.
    if (L.incompleteColorSpace() != W.incompleteColorSpace()) W = L;
    Registry& r = registry();
    SmartPtr<sCacheEntry> found;
    for (const auto& e : r) {
        if (e->pyramid != pyramid) continue;
        // Two single-channel views may share an entry even if the channels differ. InitData below
        // then switches it to the new channel, for each grid that holds it.
        if (e->channels == W || (e->channels.count() == 1 && W.count() == 1)) {
            found = e;
            break;
        }
    }
    if (found) {
        // The search loop has ended, so ResetCacheEntry may erase from the registry, and found
        // keeps the new entry alive meanwhile.
        if (found.get() != m_entry.get()) {
            ResetCacheEntry();
            m_entry = found;
        }
        // An entry that another grid has already brought to this state is used as it is. A change
        // id of 0 means the grid has none to compare, and the entry then keeps its own.
        if ((m_changeId != 0 && m_changeId != m_entry->changeId) || m_entry->channels != W || displayChanged ||
            (m_entry->sourceCode != 0 && display && m_entry->displayProfile.get() != display.get()))
            m_entry->InitData(m_changeId ? m_changeId : m_entry->changeId, W, display);
    } else {
        ResetCacheEntry();
        m_entry = SmartPtr<sCacheEntry>(new sCacheEntry(pyramid, W, display));
        r.push_back(m_entry);
    }
    return IsValidCache();
}

// The part of a tile that lies on the image: with 128-pixel tiles and an image 300 wide, tile 2
// spans 256 to 384 and is cut to 256 to 300. Tiles wholly outside give an empty rectangle.
RectT<int> cTextureGrid::dataRectOf(int tx, int ty) const
{
    RectT<int> r(tx * TileSize, ty * TileSize, tx * TileSize + TileSize, ty * TileSize + TileSize);
    r &= m_image;
    return r;
}

// Replaces the nodes with blank ones, a reversed range counting as none. InitGrid moves the old
// nodes out first when their textures are to be carried over.
void cTextureGrid::resizeNodes(const RectT<int>& range)
{
    const size_t n = size_t(std::max(range.width(), 0)) * size_t(std::max(range.height(), 0));
    std::vector<sNodeInfo> fresh(n);
    m_nodes.swap(fresh);
}

// Moves the grid to a new tile range, level, filter or position while keeping as many GL objects
// and filled tiles as it can. It tries the cheap cases first: nothing changed, only the position
// changed, first use, only the filters changed. After that come a shift within the same level and,
// last, a new level or a range without overlap, where all tiles must be refilled.
void cTextureGrid::InitGrid(const RectT<int>& tileRange, const RectT<int>& imageRect, int level,
                            const PointT<double>& scale, const tAffineTransform<double>& t, eTexFilter minFilter,
                            eTexFilter magFilter)
{
    // The shift is compared in whole pixels, so moving from 10.2 to 10.4 leaves both at 10 and
    // does not recompute the tiles.
    const int tx = gridRoundHalfAway(t.m31), ty = gridRoundHalfAway(t.m32);
    if (tileRange == m_tileRange && level == m_level && minFilter == m_minFilter && magFilter == m_magFilter &&
        !m_nodes.empty()) {
        if (imageRect == m_image && scale == m_scale && tx == m_tx && ty == m_ty) return;
        m_image = imageRect;
        m_scale = scale;
        m_tx = tx;
        m_ty = ty;
        UpdateScreenCoord(t);
        return;
    }
    m_image = imageRect;
    m_tx = tx;
    m_ty = ty;
    // First use, or use after an empty range: there is nothing to carry over, so each node gets a
    // new texture and counts as stale.
    if (m_nodes.empty()) {
        m_tileRange = tileRange;
        m_level = level;
        m_scale = scale;
        m_minFilter = minFilter;
        m_magFilter = magFilter;
        resizeNodes(tileRange);
        for (auto& n : m_nodes) n.texture = new cTexture2D;
        UpdateScreenCoord(t);
        m_dirty = int(m_nodes.size());
        CreateQueue(PointT<int>(0, 0));
        return;
    }
    // Filters are a setting of the texture and not of its pixels, so filled tiles stay valid.
    if (minFilter != m_minFilter || magFilter != m_magFilter) {
        m_minFilter = minFilter;
        m_magFilter = magFilter;
        for (auto& n : m_nodes)
            if (n.texture) {
                n.texture->SetFilterMin(minFilter);
                n.texture->SetFilterMag(magFilter);
            }
        if (tileRange == m_tileRange && level == m_level) {
            m_scale = scale;
            UpdateScreenCoord(t);
            return;
        }
    }
    m_scale = scale;
    const RectT<int> oldRange = m_tileRange;
    std::vector<sNodeInfo> old;
    // Moved out before resizeNodes replaces the array, so the old textures can still be handed on.
    old.swap(m_nodes);
    resizeNodes(tileRange);
    auto oldAt = [&](int x, int y) -> sNodeInfo& {
        return old[size_t((y - oldRange.top) * oldRange.width() + (x - oldRange.left))];
    };
    if (level == m_level && oldRange.intersects(tileRange)) {
        m_dirty = int(m_nodes.size());
        // How many GL objects may be kept as spares, at most 256 with those carried over. When a
        // grid of 4 by 3 filled tiles moves one column, 12 is lowered by the 9 shared tiles and 3
        // spares remain for the new column.
        int keep = std::min<int>(int(std::min(old.size(), m_nodes.size())), 256);
        const RectT<int> both = oldRange & tileRange;
        for (int y = both.top; y < both.bottom; ++y)
            for (int x = both.left; x < both.right; ++x) {
                sNodeInfo& o = oldAt(x, y);
                sNodeInfo& n = m_nodes[size_t((y - tileRange.top) * tileRange.width() + (x - tileRange.left))];
                // The pointer is moved and the old one cleared, so a texture has one owner. Only
                // bit 1, the mark of a filled tile, goes along.
                n.texture = o.texture;
                o.texture = nullptr;
                n.flags = o.flags & 1u;
                if (n.texture && n.texture->HasObject()) --keep;
                if (n.flags & 1u) --m_dirty;
            }
        std::vector<cTexture2D*> spares;
        for (auto& o : old) {
            if (!o.texture) continue;
            // Textures that left the view keep their GL object while spares are wanted; beyond
            // that the object is released.
            if (o.texture->HasObject() && int(spares.size()) < keep) {
                spares.push_back(o.texture);
                o.texture = nullptr;
            } else if (o.texture->HasObject()) {
                o.texture->Release();
            }
        }
        if (m_dirty != 0) {
            for (auto& n : m_nodes) {
                if (!n.texture) {
                    if (!spares.empty()) {
                        n.texture = spares.back();
                        spares.pop_back();
                    } else {
                        n.texture = new cTexture2D;
                    }
                } else if (!n.texture->HasObject() && !spares.empty()) {
                    // A node whose texture has no GL object takes a spare that has one, which
                    // saves creating an object during the refill.
                    delete n.texture;
                    n.texture = spares.back();
                    spares.pop_back();
                }
            }
        }
        for (cTexture2D* s : spares) {
            s->Release();
            delete s;
        }
        for (auto& n : m_nodes)
            if (!n.texture) n.texture = new cTexture2D;
        m_tileRange = tileRange;
        UpdateScreenCoord(t);
        // The origin tells the direction of the move: an old left edge at 5 and a new one at 3
        // give 2, and a positive value makes CreateQueue begin at the left, where the new tiles
        // appeared.
        CreateQueue(PointT<int>(oldRange.left - tileRange.left, oldRange.top - tileRange.top));
        return;
    }
    // The pixels are of no use on another level, but the texture objects are, so they are handed
    // over in order. The new nodes have no filled mark and will be refilled.
    m_level = level;
    size_t i = 0;
    for (; i < std::min(old.size(), m_nodes.size()); ++i) {
        m_nodes[i].texture = old[i].texture;
        old[i].texture = nullptr;
    }
    for (size_t j = i; j < old.size(); ++j)
        if (old[j].texture) old[j].texture->Release();
    for (; i < m_nodes.size(); ++i) m_nodes[i].texture = new cTexture2D;
    m_tileRange = tileRange;
    UpdateScreenCoord(t);
    m_dirty = int(m_nodes.size());
    CreateQueue(PointT<int>(0, 0));
}

// Maps each tile's data rectangle to the screen as four rounded corners and their bounding box.
// Neighbouring tiles that meet share corner coordinates, so rounding gives both the same pixel and
// no gap opens between them. It must run after the range, image or transform has changed.
void cTextureGrid::UpdateScreenCoord(const tAffineTransform<double>& t)
{
    for (int ty = m_tileRange.top; ty < m_tileRange.bottom; ++ty)
        for (int tx = m_tileRange.left; tx < m_tileRange.right; ++tx) {
            sNodeInfo& n = nodeAt(tx, ty);
            // Clears bit 2, so AddDirtyBackground reports the tile again at its new place.
            n.flags &= ~2u;
            const RectT<int> d = dataRectOf(tx, ty);
            if (d.isEmpty()) {
                n.screen = RectT<int>();
                n.dataSize = SizeT<int>();
                continue;
            }
            n.dataSize = d.size();
            const PointT<double> c[4] = {{double(d.left), double(d.top)},
                                         {double(d.right), double(d.top)},
                                         {double(d.right), double(d.bottom)},
                                         {double(d.left), double(d.bottom)}};
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (int k = 0; k < 4; ++k) {
                const PointT<double> m = t.map(c[k]);
                n.corners[k] = PointT<float>(float(gridRoundHalfAway(m.x)), float(gridRoundHalfAway(m.y)));
                minX = std::min(minX, n.corners[k].x);
                minY = std::min(minY, n.corners[k].y);
                maxX = std::max(maxX, n.corners[k].x);
                maxY = std::max(maxY, n.corners[k].y);
            }
            n.screen = RectT<int>(int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)),
                                  int(std::ceil(maxY)));
            // A tile shrunk to nothing still gets a box one pixel wide and high; an empty box
            // would drop it from the background region.
            if (n.screen.right == n.screen.left) ++n.screen.right;
            if (n.screen.bottom == n.screen.top) ++n.screen.bottom;
        }
}

// Sorts the stale tiles by distance from a focus tile, but only if there are more of them than one
// batch may fill. An empty queue therefore tells UpdateTextures to fill all that is stale at once.
// A negative budget means no slow refill has been measured yet.
void cTextureGrid::CreateQueue(const PointT<int>& origin)
{
    m_queue.clear();
    if (m_budget < 0 || m_dirty <= m_budget) return;
    // Picks the focus along one axis: the first tile for a positive origin, the last for a
    // negative one, the middle for 0. A range of 0 to 5 gives 0, 4 or 2.
    auto centre = [](int o, int first, int end) { return o > 0 ? first : (o == 0 ? (first + end) / 2 : end - 1); };
    const int cx = centre(origin.x, m_tileRange.left, m_tileRange.right);
    const int cy = centre(origin.y, m_tileRange.top, m_tileRange.bottom);
    for (int ty = m_tileRange.top; ty < m_tileRange.bottom; ++ty)
        for (int tx = m_tileRange.left; tx < m_tileRange.right; ++tx) {
            sNodeInfo& n = nodeAt(tx, ty);
            const RectT<int> d = dataRectOf(tx, ty);
            if (d.isEmpty() || (n.flags & 1u)) continue;
            // The squared distance stays in integers and sorts the same way as the real one: two
            // tiles right and one down give 5.
            sTexGenPriority e{(tx - cx) * (tx - cx) + (ty - cy) * (ty - cy), d, &n};
            // Equal distances are settled by row and then column, so the order does not depend on
            // how the tiles were visited.
            auto less = [](const sTexGenPriority& a, const sTexGenPriority& b) {
                if (a.distance != b.distance) return a.distance < b.distance;
                if (a.data.top != b.data.top) return a.data.top < b.data.top;
                return a.data.left < b.data.left;
            };
            m_queue.insert(std::lower_bound(m_queue.begin(), m_queue.end(), e, less), e);
        }
}

// Brings the grid up to date, in full or by one batch, and returns how many tiles are still stale.
// The caller repeats the call until it gets 0, which also comes back when there is no entry or no
// such level.
int cTextureGrid::UpdateTextures(const RectT<int>& tileRange, int level, const PointT<double>& scale,
                                 const tAffineTransform<double>& t, eTexFilter minFilter, eTexFilter magFilter,
                                 bool checkSingleValue)
{
    if (!m_entry || !m_entry->pyramid || level >= m_entry->pyramid->levelCount()) return 0;
    const SizeT<int> ls = m_entry->pyramid->level(level).size();
    InitGrid(tileRange, RectT<int>(0, 0, ls.width, ls.height), level, scale, t, minFilter, magFilter);
    if (m_dirty == 0) return 0;
    QElapsedTimer timer;
    timer.start();
    if (m_queue.empty() || m_budget < 0) {
        m_fills.clear();
        for (int ty = m_tileRange.top; ty < m_tileRange.bottom; ++ty)
            for (int tx = m_tileRange.left; tx < m_tileRange.right; ++tx) {
                sNodeInfo& n = nodeAt(tx, ty);
                const RectT<int> d = dataRectOf(tx, ty);
                if (!d.isEmpty() && !(n.flags & 1u)) m_fills.push_back({&n, d, false, false, {}});
            }
        fillNodes(m_fills, minFilter, magFilter, checkSingleValue);
        // The first full refill is timed in microseconds to set the batch size. A quick one leaves
        // the budget negative, so the next refill is full and timed again.
        if (m_budget < 0) m_budget = FirstBudget(m_dirty, timer.nsecsElapsed() / 1000);
        // The count includes tiles outside the image, which have no data and are not filled, so it
        // is set to 0 and not reduced by the number of fills.
        m_dirty = 0;
        m_queue.clear();
        return 0;
    }
    const int n = std::min(int(m_queue.size()), m_budget);
    m_fills.clear();
    for (int i = 0; i < n; ++i) m_fills.push_back({m_queue[size_t(i)].node, m_queue[size_t(i)].data, false, false, {}});
    fillNodes(m_fills, minFilter, magFilter, checkSingleValue);
    // Only a full batch says something about the speed, so a last short one does not change the
    // budget.
    if (n == m_budget) m_budget = AdaptedBudget(m_budget, n, timer.nsecsElapsed() / 1000);
    m_queue.erase(m_queue.begin(), m_queue.begin() + n);
    m_dirty -= n;
    if (m_dirty < 0) m_dirty = 0;
    // MarkPartialDirty makes tiles stale without queueing them. If the queue is nearly used up and
    // many stale tiles remain, it is built again: with a budget of 20, when at most 20 are queued
    // and more than 30 are stale. Otherwise an emptied queue lets the next call fill the rest at
    // once.
    if (int(m_queue.size()) <= m_budget && m_dirty > m_budget * 3 / 2) CreateQueue(PointT<int>(0, 0));
    return m_dirty;
}

// Fills a batch in three steps: give each tile a buffer, read the pixels into the buffers, then
// upload them. With both options off, each tile is read straight into the staging memory instead.
// The list is empty on return.
void cTextureGrid::fillNodes(std::vector<sFill>& fills, eTexFilter minFilter, eTexFilter magFilter,
                             bool checkSingleValue)
{
    if (fills.empty()) return;
    const GpuPathOptions options = gpuPathOptions();
    if (!options.pooledTileFills && !options.keepUnchangedTiles) {
        for (sFill& f : fills) FillNodeTexture(*f.node, f.data, minFilter, magFilter, checkSingleValue);
        fills.clear();
        return;
    }
    eTexFormat F = m_entry ? m_entry->format : TexNone;
    // Without a usable format the tile still gets a grey texture. uploadNode makes the same
    // choice, and the two must agree because the buffer's pitch follows from it.
    if (F == TexNone) F = TexGray8;
    const int ps = TexPixelSize(F);
    const unsigned pitch = unsigned(TileSize * ps);
    const size_t bytes = size_t(pitch) * TileSize;
    for (sFill& f : fills) {
        if (!f.node->texture) f.node->texture = new cTexture2D;
        // Takes over a buffer from an earlier refill, so a steady flow of tiles does not allocate
        // each time.
        if (!m_spare.empty()) {
            f.pixels.swap(m_spare.back());
            m_spare.pop_back();
        }
        f.pixels.resize(bytes);
    }
    const bool keep = options.keepUnchangedTiles;
    // After the read (into a buffer cleared first, so that the bytes outside the data and the
    // skipped fourth byte of XRGB texels are the same on every refill and equal pixels compare
    // equal): each fill writes only its own buffer and flags, and reads the texture it alone
    // refills.
    const auto finish = [&](sFill& f) {
        unsigned char* data = f.pixels.data();
        // The fourth byte of XRGB texels opaque, as the upload makes it where the GL takes no
        // XRGB textures (in place): the bytes kept are then the bytes given.
        if (F == TexXRGB32)
            for (size_t i = 3; i < bytes; i += 4) data[i] = 255;
        // Fills the part of an edge tile beyond the image with its first pixel. Left at zero, that
        // part would add a second value, and a tile of one colour could no longer share a
        // single-value texture.
        if (f.ok && checkSingleValue) {
            const RectT<int> whole(0, 0, TileSize, TileSize);
            RectT<int> parts[4];
            const int count = whole.subtract(RectT<int>(0, 0, f.data.width(), f.data.height()), parts);
            for (int k = 0; k < count; ++k)
                for (int y = parts[k].top; y < parts[k].bottom; ++y)
                    for (int x = parts[k].left; x < parts[k].right; ++x)
                        std::memcpy(data + size_t(y) * pitch + size_t(x) * ps, data, size_t(ps));
        }
        const cTexture2D& tex = *f.node->texture;
        // Equal bytes are enough only if the texture also has the format and size the upload would
        // use; otherwise it must be made anew.
        f.same = keep && f.ok && tex.Format() == F && tex.Width() == TileSize && tex.Height() == TileSize &&
                 tex.Holds(data, bytes);
    };
    if (options.pooledTileFills && fills.size() >= 2 && m_entry && m_entry->ReadsLevelDirectly() &&
        m_level < m_entry->pyramid->levelCount()) {
        // A level validates where it is read, and that changes the level: so it is brought up to
        // date here, over every tile to read, and the reads on the pool go through a plane that
        // shares its channels as they are then.
        const PyramidLevel& level = m_entry->pyramid->level(m_level);
        // One rectangle around all tiles, so a single read per channel brings the level up to date
        // for the whole batch.
        RectT<int> all = fills.front().data;
        for (const sFill& f : fills)
            all = RectT<int>(std::min(all.left, f.data.left), std::min(all.top, f.data.top),
                             std::max(all.right, f.data.right), std::max(all.bottom, f.data.bottom));
        const PixelFormat& layout = m_entry->textureLayout;
        DataChannel::ptr_t shared[PyramidLevel::SlotCount];
        int count = 0;
        for (int i = 0; i < layout.count(); ++i) {
            const Channel id = Channel(layout.entry(i).channel);
            // Skipped bytes and channels the level lacks are passed over, and a channel already
            // taken is not counted twice.
            if (id == ChannelNone || !level.hasChannel(id) || shared[id]) continue;
            shared[id] = const_cast<DataChannel*>(level.channelReadOnly(all, id));
            ++count;
        }
        const PixelPlane plane(level.size(), level.channelType(ChannelNone), count, level.palette(), level.profile(),
                               shared, PyramidLevel::SlotCount);
        DataStorage::parallelFor(int64_t(fills.size()), [&](int64_t i) {
            sFill& f = fills[size_t(i)];
            unsigned char* data = f.pixels.data();
            std::memset(data, 0, bytes);
            getData(plane, f.data, data, pitch, layout);
            f.ok = true;
            finish(f);
        });
    } else {
        // GetData may refresh the entry's palette copy or converted pyramid, so these reads stay
        // in order on the calling thread.
        for (sFill& f : fills) {
            std::memset(f.pixels.data(), 0, bytes);
            f.ok = m_entry && m_entry->GetData(m_level, f.data, f.pixels.data(), pitch);
            finish(f);
        }
    }
    // Uploads run one by one on the calling thread, because GL calls need the context that is
    // current there.
    for (sFill& f : fills) {
        uploadNode(f, minFilter, magFilter, checkSingleValue);
        m_spare.push_back(std::move(f.pixels));
    }
    // Enough spare buffers for the next refill of as many tiles; the rest go.
    if (m_spare.size() > fills.size()) m_spare.resize(fills.size());
    fills.clear();
}

// Sends one filled buffer to the tile's texture and marks the node filled. If the lock fails, the
// node stays unmarked.
void cTextureGrid::uploadNode(sFill& f, eTexFilter minFilter, eTexFilter magFilter, bool checkSingleValue)
{
    sNodeInfo& node = *f.node;
    cTexture2D& tex = *node.texture;
    // The texture already shows these pixels, so no GL call is needed. The tile still counts in
    // m_uploads, and m_kept tells how many of those were spared.
    if (f.same) {
        node.flags = 1;
        ++m_uploads;
        ++m_kept;
        return;
    }
    eTexFormat F = m_entry ? m_entry->format : TexNone;
    if (F == TexNone) F = TexGray8;
    sTexLockInfo info;
    const int flags = checkSingleValue ? 1 : 0;
    const RectT<int> whole(0, 0, TileSize, TileSize);
    // Pixels may be written into the present GL object only if it is this tile's own. A texture
    // with a single-value code shares its object with others, so Init must run first or their
    // tiles would change too.
    const bool update = tex.HasObject() && tex.Format() == F && tex.MonotoneCode() == 0;
    if (!update) tex.Init(TileSize, TileSize, F, TexClamp, false, minFilter, magFilter);
    if (tex.Width() != TileSize || tex.Height() != TileSize) {
        // A texture smaller than the tile (a GL limit below it): read and upload as it needs.
        FillNodeTexture(node, f.data, minFilter, magFilter, checkSingleValue);
        return;
    }
    if (!(update ? tex.Lock(info, whole, flags) : tex.Lock(info, flags))) return;
    cTexture2D::AdoptData(info, f.pixels.data());
    // Tells Unlock that the read failed. The node is marked filled all the same, so the tile is
    // not tried again until something marks it stale.
    if (!f.ok) info.flags = -666;
    tex.Unlock(info);
    // The texture keeps the pixels it was given (unless it failed); the buffer it held comes back
    // as the spare.
    if (f.ok && gpuPathOptions().keepUnchangedTiles && tex.HasObject()) tex.Hold(f.pixels);
    node.flags = 1;
    ++m_uploads;
}

// Turns the time of the first full refill into tiles per 33333 microseconds, about a thirtieth of
// a second. 200 tiles in 100000 give 66; the result is held between 5 and 500, and -1 means the
// refill was quick enough to need no batches.
int cTextureGrid::FirstBudget(int dirty, int64_t elapsed)
{
    if (elapsed <= 33333) return -1;
    return int(std::clamp<int64_t>(int64_t(dirty) * 33333 / elapsed, 5, 500));
}

// Follows a faster batch at once and a slower one only halfway. With a budget of 60, 60 tiles in
// 25000 microseconds give 79, and in 40000 they give 49 and so a budget of 54. In 100000 they give
// 19, less than half, which is ignored as a single hitch. A time of 0 would divide by zero and
// keeps the budget.
int cTextureGrid::AdaptedBudget(int budget, int filled, int64_t elapsed)
{
    if (elapsed == 0) return budget;
    const int r = int(std::clamp<int64_t>(int64_t(filled) * 33333 / elapsed, 5, 500));
    if (r > budget) return r;
    if (r < budget && r * 2 >= budget) return (budget + r) / 2;
    return budget;
}

// Reads one tile straight into the locked staging memory, without a buffer in between. It follows
// the same rules as uploadNode for reusing the object and for failed reads, so changes to one
// belong in the other. uploadNode also comes here when the texture turns out smaller than a tile.
void cTextureGrid::FillNodeTexture(sNodeInfo& node, const RectT<int>& dataRect, eTexFilter minFilter,
                                   eTexFilter magFilter, bool checkSingleValue)
{
    eTexFormat F = m_entry ? m_entry->format : TexNone;
    if (F == TexNone) F = TexGray8;
    if (!node.texture) node.texture = new cTexture2D;
    cTexture2D& tex = *node.texture;
    sTexLockInfo info;
    const int flags = checkSingleValue ? 1 : 0;
    const RectT<int> whole(0, 0, TileSize, TileSize);
    bool locked;
    if (tex.HasObject() && tex.Format() == F && tex.MonotoneCode() == 0) {
        locked = tex.Lock(info, whole, flags);
    } else {
        tex.Init(TileSize, TileSize, F, TexClamp, false, minFilter, magFilter);
        locked = tex.Lock(info, flags);
    }
    if (!locked) return;
    const bool ok = m_entry && m_entry->GetData(m_level, dataRect, info.data, unsigned(info.pitch));
    if (!ok) {
        info.flags = -666;
    } else if (checkSingleValue) {
        const int ps = TexPixelSize(F);
        RectT<int> parts[4];
        const int count = whole.subtract(RectT<int>(0, 0, dataRect.width(), dataRect.height()), parts);
        for (int k = 0; k < count; ++k)
            for (int y = parts[k].top; y < parts[k].bottom; ++y)
                for (int x = parts[k].left; x < parts[k].right; ++x)
                    std::memcpy(info.data + size_t(y) * info.pitch + size_t(x) * ps, info.data, size_t(ps));
    }
    tex.Unlock(info);
    node.flags = 1;
    ++m_uploads;
}

// Makes all tiles stale and has the next InitCache look at the entry again. The textures stay, so
// the refill can reuse their GL objects, and the old pixels remain until then.
void cTextureGrid::MarkFullDirty(int changeId)
{
    m_reinit = true;
    m_changeId = changeId;
    m_queue.clear();
    m_dirty = int(m_nodes.size());
    for (auto& n : m_nodes) n.flags = 0;
}

// Makes only the tiles under the pyramid's updated region stale, so it must be called while that
// region still describes the change.
void cTextureGrid::MarkPartialDirty(int changeId)
{
    if (!IsValidCache()) {
        m_reinit = true;
        m_changeId = changeId;
        return;
    }
    // With an InitCache pending the entry is not told: it would take over the new id, and
    // InitCache would then find equal ids and could skip the InitData it needs.
    if (!m_reinit)
        m_entry->SourcePartialDirty(changeId);
    m_changeId = changeId;
    if (m_level < 0 || m_nodes.empty()) return;
    const int s = 1 << m_level;
    for (const RectT<int>& r : m_entry->pyramid->updatedRegion()) {
        // Scales the region to the level, rounding outwards so that partly covered pixels count.
        // On level 1, columns 1000 to 1100 become 500 to 550, which touch tiles 3 and 4 of 128
        // pixels.
        const RectT<int> l(r.left / s, r.top / s, (r.right + s - 1) / s, (r.bottom + s - 1) / s);
        RectT<int> tiles(l.left >> 7, l.top >> 7, (l.right + 127) >> 7, (l.bottom + 127) >> 7);
        if (tiles.right <= tiles.left) tiles.right = tiles.left + 1;
        if (tiles.bottom <= tiles.top) tiles.bottom = tiles.top + 1;
        tiles &= m_tileRange;
        if (tiles.isEmpty()) continue;
        for (int ty = tiles.top; ty < tiles.bottom; ++ty)
            for (int tx = tiles.left; tx < tiles.right; ++tx) {
                sNodeInfo& n = nodeAt(tx, ty);
                // Tiles without the mark are already in m_dirty, and counting them again would
                // leave a remainder that no refill removes.
                if (n.flags & 1u) {
                    n.flags = 0;
                    ++m_dirty;
                }
            }
    }
}

// Adds the screen boxes of tiles without bit 2, cut to clip. Filling a tile sets its flags to 1
// and so clears bit 2, which brings the tile back into the region.
void cTextureGrid::AddDirtyBackground(tRegion<int>& region, const RectT<int>& clip)
{
    for (auto& n : m_nodes) {
        if (n.screen.isEmpty() || (n.flags & 2u)) continue;
        RectT<int> r = n.screen;
        r &= clip;
        if (!r.isEmpty()) region.Include(r);
    }
}

bool cTextureGrid::IsResourcesGPU() const
{
    for (const auto& n : m_nodes)
        if (n.texture && n.texture->HasObject()) return true;
    return false;
}

// Frees the GL objects but keeps the layout and the texture objects. Clearing the flags is needed,
// as a tile still marked filled would have nothing to draw and would not be refilled.
void cTextureGrid::CleanupGPU()
{
    m_queue.clear();
    m_dirty = int(m_nodes.size());
    for (auto& n : m_nodes) {
        n.flags = 0;
        if (n.texture) n.texture->Release();
    }
}

bool cTextureGrid::DirectCopy() const { return IsValidCache() && m_entry->DirectCopy(); }
eTexFormat cTextureGrid::TextureFmt() const { return m_entry ? m_entry->format : TexNone; }

}  // namespace Nemro::GPU
