/*
 * Picks, at run time, the routines that unpack and pack one pixel for a pixel-format code. Each
 * converter constructor forms a layout key from its own code, chooses the sample type from the
 * byte field and stores the matching tAdapter function pointer, which the pixel loop in
 * tDynamicProcessor then calls. A null pointer marks a code without a routine, and that loop then
 * returns before it writes a pixel. Two converter families share the switch templates; they differ
 * in which codes take the Lab key and in how they scale Lab samples.
 */
#include "cmm/Processing.h"

#include <QtGlobal>

#include "cmm/RowAdapters.h"

namespace Nemro::CMM {

int cColorFormat::sampleSize() const
{
    switch (bytesField()) {
    case 0: return 4;
    case 1: return 1;
    case 2: return 2;
    default: return 0;
    }
}

namespace {

// Marker bits above the order bits (0x400 and 0x800), so one switch value names both the rule set
// and the layout: 0x200400 is Lab with order 0x400.
constexpr unsigned kOneKey = 0x100000;
constexpr unsigned kLabKey = 0x200000;

// The layout is a template argument of the adapter, so a run-time key has to be mapped to one
// instantiation per case. A key outside these cases gives null.
template <typename T, typename Conv>
UnpackFn UnpackFor(unsigned key)
{
    switch (key) {
    case 0x000: return &cProcessing::tAdapter<T, Conv, Int2Type<0x000>>::Unpack;
    case 0x400: return &cProcessing::tAdapter<T, Conv, Int2Type<0x400>>::Unpack;
    case 0x800: return &cProcessing::tAdapter<T, Conv, Int2Type<0x800>>::Unpack;
    case 0xC00: return &cProcessing::tAdapter<T, Conv, Int2Type<0xC00>>::Unpack;
    case kOneKey | 0x000: return &cProcessing::tAdapter<T, Conv, Int2Type<kOneKey | 0x000>>::Unpack;
    case kOneKey | 0x400: return &cProcessing::tAdapter<T, Conv, Int2Type<kOneKey | 0x400>>::Unpack;
    case kOneKey | 0x800: return &cProcessing::tAdapter<T, Conv, Int2Type<kOneKey | 0x800>>::Unpack;
    case kOneKey | 0xC00: return &cProcessing::tAdapter<T, Conv, Int2Type<kOneKey | 0xC00>>::Unpack;
    case kLabKey | 0x000: return &cProcessing::tAdapter<T, Conv, Int2Type<kLabKey | 0x000>>::Unpack;
    case kLabKey | 0x400: return &cProcessing::tAdapter<T, Conv, Int2Type<kLabKey | 0x400>>::Unpack;
    case kLabKey | 0x800: return &cProcessing::tAdapter<T, Conv, Int2Type<kLabKey | 0x800>>::Unpack;
    case kLabKey | 0xC00: return &cProcessing::tAdapter<T, Conv, Int2Type<kLabKey | 0xC00>>::Unpack;
    default: return nullptr;
    }
}

// Has no one-channel cases, unlike UnpackFor: a key with kOneKey set gives null here, so the
// output constructors build their keys without that bit.
template <typename T, typename Conv>
PackFn PackFor(unsigned key)
{
    switch (key) {
    case 0x000: return &cProcessing::tAdapter<T, Conv, Int2Type<0x000>>::Pack;
    case 0x400: return &cProcessing::tAdapter<T, Conv, Int2Type<0x400>>::Pack;
    case 0x800: return &cProcessing::tAdapter<T, Conv, Int2Type<0x800>>::Pack;
    case 0xC00: return &cProcessing::tAdapter<T, Conv, Int2Type<0xC00>>::Pack;
    case kLabKey | 0x000: return &cProcessing::tAdapter<T, Conv, Int2Type<kLabKey | 0x000>>::Pack;
    case kLabKey | 0x400: return &cProcessing::tAdapter<T, Conv, Int2Type<kLabKey | 0x400>>::Pack;
    case kLabKey | 0x800: return &cProcessing::tAdapter<T, Conv, Int2Type<kLabKey | 0x800>>::Pack;
    case kLabKey | 0xC00: return &cProcessing::tAdapter<T, Conv, Int2Type<kLabKey | 0xC00>>::Pack;
    default: return nullptr;
    }
}

// The unpack key of a code. A one-colour-channel code replicates its word into slots 0-2 and
// puts its extra channels from slot 3 on, whatever its order bits.
unsigned UnpackKey(const cColorFormat& f, bool lab)
{
    // Lab is decided first, so the two marker bits are never set together; neither switch has a
    // case for both.
    if (lab) return kLabKey | f.orderBits();
    return f.orderBits() | (f.colorChannels() == 1 ? kOneKey : 0u);
}

template <typename Conv>
UnpackFn ChooseUnpack(const cColorFormat& f, unsigned key)
{
    switch (f.bytesField()) {
    case 0: return UnpackFor<float, Conv>(key);
    case 1: return UnpackFor<unsigned char, Conv>(key);
    case 2: return UnpackFor<unsigned short, Conv>(key);
    // The null left here reaches the converter's unpack member, which the pixel loop tests before
    // its first pixel.
    default:
        qCritical("Unsupported bytes size: %d\n", int(f.bytesField()));
        return nullptr;
    }
}

template <typename Conv>
PackFn ChoosePack(const cColorFormat& f, unsigned key)
{
    switch (f.bytesField()) {
    case 0: return PackFor<float, Conv>(key);
    case 1: return PackFor<unsigned char, Conv>(key);
    case 2: return PackFor<unsigned short, Conv>(key);
    default:
        qCritical("Unsupported bytes size: %d\n", int(f.bytesField()));
        return nullptr;
    }
}

}  // namespace

namespace Detail {

// Engine-internal family: Lab rules for float Lab only.
static bool EngineLab(const cColorFormat& f) { return f.colorSpace() == PF_SpaceLab && f.bytesField() == 0; }

sInputConv::sInputConv(unsigned code) : sCommonConv(code)
{
    // The base is already built from the code at this point, so the fields read through *this are
    // valid.
    unpack = ChooseUnpack<sInputConv>(*this, UnpackKey(*this, EngineLab(*this)));
}

sOutputConv::sOutputConv(unsigned code) : sCommonConv(code)
{
    // One-colour-channel outputs of the engine carry no extra channels: they pack straight.
    pack = ChoosePack<sOutputConv>(*this, EngineLab(*this) ? kLabKey | orderBits() : orderBits());
}

// L 0..100 becomes 0..0xFF00; a and b take the whole word with zero at 0x8000. L 50 gives 50 *
// 652.8 = 32640, and a = 0 gives 128 * 256 = 32768.
unsigned short sInputConv::LabToWord(float s, int position)
{
    if (position == 0) {
        // The negated comparison also catches NaN, whose conversion to an integer would be
        // undefined; the test for a and b below works the same way.
        if (!(s >= 0.0f)) return 0;
        if (s > 100.0f) return 0xFF00;
        return static_cast<unsigned short>(s * FloatFromBits(0x44233333u) + 0.5f);  // 652.8
    }
    if (!(s >= -128.0f)) return 0;
    // At this limit the sum below is about 65535.5; larger values would soon pass 65535 and no
    // longer fit the word.
    if (s > FloatFromBits(0x42FFFE01u)) return 0xFFFF;  // 127.9961
    return static_cast<unsigned short>((s + 128.0f) * 256.0f + 0.5f);
}

template <>
float sOutputConv::WordToLab<float>(unsigned short w, int position)
{
    // Nothing is clamped on the way back: 0xFF00 gives L 100, and 0xFFFF gives about 100.39.
    if (position == 0) return float(w) * FloatFromBits(0x3AC8C8C9u);  // 100/65280
    return float(w) * (1.0f / 256.0f) - 128.0f;
}
template <>
unsigned short sOutputConv::WordToLab<unsigned short>(unsigned short w, int) { return w; }
template <>
unsigned char sOutputConv::WordToLab<unsigned char>(unsigned short w, int) { return WordToPlain<unsigned char>(w); }

}  // namespace Detail
}  // namespace Nemro::CMM

namespace Nemro::CMM::CMMDetail {

using CMM::Detail::FloatFromBits;

// Float Lab runs 0..1 at every position in this family, so the position is not needed: a neutral a
// of 128/255 becomes 128 * 256 = 32768.
unsigned short InputConvDo::LabToWord(float s, int)
{
    return CMM::Detail::RoundFloatToWord(s * 65280.0f);
}

template <>
unsigned char OutputConvDo::WordToLab<unsigned char>(unsigned short w, int)
{
    // Divides by 256 to the nearest, with ties going down: 384 gives 511 / 256 = 1, 385 gives 2.
    // Words above 0xFF00 saturate.
    return w > 0xFF00 ? 255 : static_cast<unsigned char>((w + 127u) / 256u);
}
template <>
unsigned short OutputConvDo::WordToLab<unsigned short>(unsigned short w, int)
{
    // Stretches 0xFF00 to 65535: 0x8000 gives 32896, which is 128 * 257. Without the test, 0xFF01
    // would already come to 65536 and wrap to 0.
    return w > 0xFF00 ? 65535 : static_cast<unsigned short>((257u * w + 128u) / 256u);
}
template <>
float OutputConvDo::WordToLab<float>(unsigned short w, int)
{
    return w > 0xFF00 ? 1.0f : float(w) * FloatFromBits(0x37808081u);  // 1/65280
}

sInputConv::sInputConv(unsigned code) : sCommonConv(code)
{
    unpack = CMM::ChooseUnpack<sInputConv>(*this, CMM::UnpackKey(*this, colorSpace() == CMM::PF_SpaceLab));
}

sOutputConv::sOutputConv(unsigned code) : sCommonConv(code)
{
    // The literal has to stay equal to kLabKey, because PackFor switches on that value.
    const unsigned key = colorSpace() == CMM::PF_SpaceLab ? 0x200000 | orderBits() : orderBits();
    pack = CMM::ChoosePack<sOutputConv>(*this, key);
}

}  // namespace Nemro::CMM::CMMDetail
