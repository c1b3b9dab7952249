/*
 * Turns a pair of pixel formats and profiles into a processor that converts rows between them.
 * Each format is encoded as a CMM code, the transform cache is asked for a transform between the
 * two codes and profiles, and GetXFormProcessing makes the row processor from it. RowConversion
 * wraps the processor in a callable for pixel storage, which reaches it through the providers that
 * InstallRowConversionProvider sets. A format, profile or transform that cannot be had gives a
 * null or empty result. The scratch buffers at the end are independent of this; they belong to one
 * thread each and so need no lock.
 */
#include "cmm/ProcessingCMM.h"

#include <cstring>

#include <QtGlobal>

#include "cmm/ColorFormat.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ManagerCMM_XForm.h"
#include "cmm/XFormProcessing.h"
#include "datastorage/pixels/ColorConversion.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/PixelPlane.h"

namespace Nemro::CMM {

using namespace Nemro::DataStorage;

namespace {

// The 0 for other colour spaces is a rejection: PixelFormat2CMM_PF returns 0 for the whole format
// when it sees it.
unsigned SpaceField(ColorSpace cs)
{
    switch (cs) {
    case ColorSpaceGray: return CMM::PF_SpaceGray;
    case ColorSpaceRGB: return CMM::PF_SpaceRGB;
    case ColorSpaceCMYK: return CMM::PF_SpaceCMYK;
    case ColorSpaceLab: return CMM::PF_SpaceLab;
    default: return 0;
    }
}

ColorSpace SpaceOfField(unsigned field)
{
    switch (field) {
    case CMM::PF_SpaceGray: return ColorSpaceGray;
    case CMM::PF_SpaceRGB: return ColorSpaceRGB;
    case CMM::PF_SpaceCMYK: return ColorSpaceCMYK;
    case CMM::PF_SpaceLab: return ColorSpaceLab;
    default: return ColorSpaceNone;
    }
}

}  // namespace

unsigned int PixelFormat2CMM_PF(const PixelFormat& format)
{
    const ChannelType type = format.commonType();
    if (type == 0) {
        qCritical("Not identical pixel type in Nemro pixel format not supported\n");
        return 0;
    }
    const ChannelSet channels = format.channels();
    const ColorSpace cs = channels.colorSpace();
    const unsigned space = SpaceField(cs);
    if (space == 0) return 0;
    // Every entry must be a channel of its own, or the code's sample count would not match the
    // pixel's size.
    const int count = format.count();
    if (channels.count() != count) return 0;

    unsigned bytes;
    switch (type) {
    // Float is stored as 0 rather than as its size of 4; CodePixelBytes and CMM_PF2PixelFormat
    // decode it the same way.
    case TypeFloat: bytes = 0; break;
    case TypeUInt8: bytes = 1; break;
    case TypeUInt16: bytes = 2; break;
    default: return 0;
    }

    const int colorCount = cs == ColorSpaceGray ? 1 : (cs == ColorSpaceCMYK ? 4 : 3);
    // The colour channels: consecutive entries, ascending or descending.
    int first = -1;
    for (int k = 0; k < count; ++k)
        if (isColorChannel(Channel(format.entry(k).channel))) {
            first = k;
            break;
        }
    // The second test keeps the loop below inside the format when fewer entries follow the first
    // colour channel than the colour space has.
    if (first < 0 || first + colorCount > count) return 0;
    bool reversed = false;
    if (colorCount > 1) {
        // The ids only have to run in one direction; gaps are allowed. Ids 3, 2, 1 leave only
        // `descending` set, while 1, 3, 2 clears both and the format is rejected.
        bool ascending = true, descending = true;
        for (int k = first; k < first + colorCount; ++k) {
            const int id = format.entry(k).channel;
            if (!isColorChannel(Channel(id))) return 0;
            if (k > first) {
                const int prev = format.entry(k - 1).channel;
                ascending = ascending && id > prev;
                descending = descending && id < prev;
            }
        }
        if (!ascending && !descending) return 0;
        reversed = descending;
    }

    const int extra = count - colorCount;
    if (extra > int(CMM::PF_ExtraMask)) return 0;
    unsigned order = reversed ? unsigned(CMM::PF_Reversed) : 0u;
    if (extra > 0) {
        // Extra channels must form one block at one end. The last entry tells which end, and then
        // the entries of that block are checked to hold no colour channel, so A R G B X is
        // refused.
        const bool lastIsColor = isColorChannel(Channel(format.entry(count - 1).channel));
        if (lastIsColor) {
            for (int k = 0; k < extra; ++k)
                if (isColorChannel(Channel(format.entry(k).channel))) return 0;
            // The reversal applies to the whole pixel, extras included, so PF_ExtraFirst describes
            // the layout before it. A R G B sets PF_ExtraFirst alone; A B G R is R G B A backwards
            // and sets PF_Reversed alone; B G R A is A R G B backwards and sets both.
            if (!reversed) order |= CMM::PF_ExtraFirst;
        } else {
            for (int k = count - extra; k < count; ++k)
                if (isColorChannel(Channel(format.entry(k).channel))) return 0;
            if (reversed) order |= CMM::PF_ExtraFirst;
        }
    }
    return CMM::PF_Make(space, unsigned(colorCount), unsigned(extra), bytes, order);
}

PixelFormat CMM_PF2PixelFormat(unsigned int code)
{
    if (code & 0x2000u) {
        qCritical("CMM Flavor in color format not supported\n");
        return PixelFormat();
    }
    ChannelType type;
    switch (CMM::PF_Bytes(code)) {
    case 0: type = TypeFloat; break;
    case 1: type = TypeUInt8; break;
    case 2: type = TypeUInt16; break;
    default: return PixelFormat();
    }
    // A code with two or more extra channels gets no Alpha, so the format comes out smaller than
    // the code's pixel: three colours and two extras of 8 bits give 3 bytes, not 5. RowConversion
    // compares the sizes to catch this.
    const ChannelSet set = ChannelSet::standardChannels(SpaceOfField(CMM::PF_Space(code)), CMM::PF_Extra(code) == 1);
    int ids[PixelFormat::MaxEntries];
    int n = 0;
    for (Channel id : set) ids[n++] = id;
    // Moving the last id to the front has to come before the reversal, as the order bits are
    // defined that way: R, G, B, A with both bits set becomes A, R, G, B and then B, G, R, A.
    if ((code & CMM::PF_ExtraFirst) && n > 1) {
        const int last = ids[n - 1];
        // Runs from the back so that each id is copied before its slot is overwritten.
        for (int k = n - 1; k > 0; --k) ids[k] = ids[k - 1];
        ids[0] = last;
    }
    if (code & CMM::PF_Reversed)
        for (int a = 0, b = n - 1; a < b; ++a, --b) std::swap(ids[a], ids[b]);
    PixelFormat format;
    for (int k = 0; k < n; ++k) format.addChannel(Channel(ids[k]), type);
    return format;
}

ColorSpace ColorSpaceCMM2Nemro(CMM::icColorSpaceSignature signature)
{
    switch (signature) {
    case CMM::icSigGrayData: return ColorSpaceGray;
    case CMM::icSigRgbData: return ColorSpaceRGB;
    case CMM::icSigCmykData: return ColorSpaceCMYK;
    case CMM::icSigLabData: return ColorSpaceLab;
    default: return ColorSpaceNone;
    }
}

namespace {

// Null when the colour space is none, there is no registry, or the registry has no name for the
// space; GetProcessingCMM then makes no processor.
ProfilePtr DefaultProfile(ColorSpace cs)
{
    if (cs == ColorSpaceNone) return {};
    const cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry) return {};
    const QString name = registry->ProfileName(cs);
    return name.isEmpty() ? ProfilePtr() : registry->Get(name);
}

}  // namespace

SmartPtr<CMM::cProcessing> GetProcessingCMM(const PixelFormat& srcFormat, ProfilePtr srcProfile,
                                            const PixelFormat& dstFormat, ProfilePtr dstProfile,
                                            CMM::icRenderingIntent intent, CMM::icRenderingIntent proofingIntent,
                                            QFlags<CMM::eXForm_Flags> flags)
{
    const ColorSpace srcSpace = srcFormat.channels().colorSpace();
    const ColorSpace dstSpace = dstFormat.channels().colorSpace();
    // This early test also covers two null profiles in one colour space, which need no registry
    // lookup. It is repeated once the defaults are filled in, because a null profile may resolve
    // to the very object the other side names.
    if (srcSpace == dstSpace && srcProfile.get() == dstProfile.get()) return {};
    if (!srcProfile) srcProfile = DefaultProfile(srcSpace);
    if (!dstProfile) dstProfile = DefaultProfile(dstSpace);
    if (!srcProfile || !dstProfile) return {};
    if (srcSpace == dstSpace && srcProfile.get() == dstProfile.get()) return {};
    const unsigned srcCode = PixelFormat2CMM_PF(srcFormat);
    if (srcCode == 0) return {};
    const unsigned dstCode = PixelFormat2CMM_PF(dstFormat);
    if (dstCode == 0) return {};
    const cManagerCMM_XForm* cache = ManagerCMM_XForm();
    if (!cache) return {};
    const CMM::cXForm::ptr_t transform =
        cache->Get(srcProfile, srcCode, dstProfile, dstCode, CMM::cProfile::ptr_t(), intent, proofingIntent, flags);
    // The pixel loop calls through `routine`, so a transform without one cannot be run.
    if (!transform || !transform->routine) return {};
    return GetXFormProcessing(transform.get());
}

template <>
SmartPtr<CMM::cProcessing> tGetProcessingCMM<PixelPlane, PixelPlane>(const PixelPlane& src, const PixelPlane& dst)
{
    const auto defaults = CMM::icRenderingIntent(0xFFFFFFFFu);
    return GetProcessingCMM(src.pixelFormat(FilterColor), src.profile(), dst.pixelFormat(FilterColor), dst.profile(),
                            defaults, defaults, QFlags<CMM::eXForm_Flags>(CMM::eXForm_Flags(0xFFFFFFFFu)));
}

// The template arguments name the destination type first, the reverse of the parameter order.
template <>
SmartPtr<CMM::cProcessing> tGetProcessingCMM<PixelPlane, PyramidLevel>(const PyramidLevel& src, const PixelPlane& dst)
{
    const auto defaults = CMM::icRenderingIntent(0xFFFFFFFFu);
    return GetProcessingCMM(src.pixelFormat(FilterColor), src.profile(), dst.pixelFormat(FilterColor), dst.profile(),
                            defaults, defaults, QFlags<CMM::eXForm_Flags>(CMM::eXForm_Flags(0xFFFFFFFFu)));
}

// ---------------------------------------------------------------------------------------------
// Row conversions for pixel storage's own readers

namespace {

// The code's pixel size; 0 for a sample-size field the processors do not know.
int CodePixelBytes(unsigned code)
{
    const unsigned bytes = CMM::PF_Bytes(code);
    if (bytes > 2) return 0;
    return int(CMM::PF_Channels(code) + CMM::PF_Extra(code)) * (bytes == 0 ? 4 : int(bytes));
}

// The row layout comes from the codes the transform carries, not from the formats asked for, so a
// caller has to gather its pixels in `input` and provide outputPixelSize bytes for each converted
// one.
sRowConversion RowConversion(const PixelFormat& srcFormat, const ProfilePtr& srcProfile, const PixelFormat& dstFormat,
                             const ProfilePtr& dstProfile, int intent, int proofIntent, unsigned flags)
{
    // Going through unsigned turns an intent of -1 into 0xFFFFFFFF, the same value
    // tGetProcessingCMM passes to ask for defaults.
    SmartPtr<CMM::cProcessing> processing =
        GetProcessingCMM(srcFormat, srcProfile, dstFormat, dstProfile, CMM::icRenderingIntent(unsigned(intent)),
                         CMM::icRenderingIntent(unsigned(proofIntent)), QFlags<CMM::eXForm_Flags>(CMM::eXForm_Flags(flags)));
    if (!processing) return {};
    sRowConversion conversion;
    const unsigned in = processing->transform->inputFormat;
    const unsigned out = processing->transform->outputFormat;
    conversion.input = CMM_PF2PixelFormat(in);
    // A code whose layout has no pixel format of the same size cannot be gathered.
    if (conversion.input.pixelSize() != CodePixelBytes(in)) return {};
    conversion.outputPixelSize = CodePixelBytes(out);
    // The lambda captures the smart pointer by value, so the processor lives as long as some copy
    // of `convert` does.
    conversion.convert = [processing](const void* src, void* dst, int count) { processing->Process(src, dst, count); };
    return conversion;
}

// Also installed when this file is linked in; the registry and the transform cache install
// them again on first use, so any program that manages colour has them.
const bool s_providerInstalled = (InstallRowConversionProvider(), true);

}  // namespace

// May run from the initialiser of s_providerInstalled itself, so nothing here may depend on the
// value of that flag.
void InstallRowConversionProvider()
{
    (void)s_providerInstalled;
    setRowConversionProvider(&RowConversion);
    setDefaultProfileProvider(&DefaultProfile);
}

// ---------------------------------------------------------------------------------------------
// Per-thread scratch buffers

namespace Private {

namespace {
constexpr unsigned long long kInitialBufferSize = 65536;
}

cCMMBuffers::cCMMBuffers()
    : inpSize(kInitialBufferSize), outSize(kInitialBufferSize), inp(new unsigned char[kInitialBufferSize]),
      out(new unsigned char[kInitialBufferSize])
{
}

cCMMBuffers::~cCMMBuffers() = default;

}  // namespace Private

// The calling thread's record; created on the thread's first request and freed when the
// thread ends.
thread_local std::unique_ptr<Private::cCMMBuffers> _CMMBuffers_;

namespace {

Private::cCMMBuffers& ThreadBuffers()
{
    if (!_CMMBuffers_) _CMMBuffers_ = std::make_unique<Private::cCMMBuffers>();
    return *_CMMBuffers_;
}

// Growing replaces the block and does not carry its contents over. With 65536 bytes held, a
// request for 100000 allocates anew, and a later one for 70000 returns that same block.
void* Grow(unsigned long long& have, std::unique_ptr<unsigned char[]>& buffer, size_t size, bool clear)
{
    if (have < size) {
        // Frees the old block first, so that both are never held at once.
        buffer.reset();
        buffer.reset(new unsigned char[size]);
        have = size;
    }
    // Clears the requested bytes only. Without `clear` the caller may find data from earlier rows,
    // or indeterminate bytes in a new block.
    if (clear && size > 0) std::memset(buffer.get(), 0, size);
    return buffer.get();
}

}  // namespace

// Input and output have separate blocks, so a request for one never invalidates a pointer to the
// other.
void* GetCMMInpBuf(size_t size, bool clear)
{
    Private::cCMMBuffers& b = ThreadBuffers();
    return Grow(b.inpSize, b.inp, size, clear);
}

void* GetCMMOutBuf(size_t size, bool clear)
{
    Private::cCMMBuffers& b = ThreadBuffers();
    return Grow(b.outSize, b.out, size, clear);
}

}  // namespace Nemro::CMM
