// Row adapters: the per-sample conversions between stored samples (8-bit, 16-bit, float) and
// the engine's 16-bit working words, and the unpack/pack routines of every layout. Included by
// the converters and the processors that are specialised for fixed layouts; everything here is
// resolved at compile time.
#pragma once

#include <cstdint>
#include <cstring>

#include "cmm/ICCTypes.h"
#include "cmm/Processing.h"

namespace Nemro::CMM::Detail {

inline float FloatFromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// round(p) for a product p formed in single precision, saturated to 0..65535; NaN gives 0.
inline unsigned short RoundFloatToWord(float p)
{
    if (!(p >= 0.0f)) return 0;  // NaN and negatives (a negative product never rounds above 0)
    if (p >= 65535.0f) return 65535;
    return static_cast<unsigned short>(p + 0.5f);
}

// Plain rules: colour channels of every space but Lab, and extra channels everywhere.
inline unsigned short PlainToWord(unsigned char s) { return static_cast<unsigned short>(s * 257u); }
inline unsigned short PlainToWord(unsigned short s) { return s; }
inline unsigned short PlainToWord(float s) { return RoundFloatToWord(s * 65535.0f); }

template <typename T> T WordToPlain(unsigned short w);
template <> inline unsigned char WordToPlain<unsigned char>(unsigned short w) { return static_cast<unsigned char>((w + 127u) / 257u); }
template <> inline unsigned short WordToPlain<unsigned short>(unsigned short w) { return w; }
template <> inline float WordToPlain<float>(unsigned short w) { return float(w) * FloatFromBits(0x37800080u); }  // 1/65535

// Working position of stored sample `i` is decided by the two order bits; this gives, for the
// working position i of an n-sample pixel, the index of the stored sample.
template <int Order>
inline int StoredIndex(int i, int n)
{
    if constexpr (Order == 0) return i;
    else if constexpr (Order == 0x400) return n - 1 - i;
    else if constexpr (Order == 0x800) return i < n - 1 ? i + 1 : 0;
    else return i < n - 1 ? n - 2 - i : n - 1;
}

}  // namespace Nemro::CMM::Detail

namespace Nemro::CMM {

// Layout keys: the two order bits, plus 0x100000 for one colour channel (its word goes to
// slots 0, 1 and 2, extra channels from slot 3 on) or 0x200000 for Lab (working positions 0-2
// converted by the family's Lab rules of Conv).
template <typename T, typename Conv, int Layout>
struct cProcessing::tAdapter<T, Conv, Int2Type<Layout>> {
    static constexpr int kOrder = Layout & 0xC00;
    static constexpr bool kOneChannel = (Layout & 0x100000) != 0;
    static constexpr bool kLab = (Layout & 0x200000) != 0;

    static const void* Unpack(const void* src, unsigned short* words, int n)
    {
        const T* s = static_cast<const T*>(src);
        if constexpr (kOneChannel) {
            const unsigned short g = Detail::PlainToWord(s[Detail::StoredIndex<kOrder>(0, n)]);
            words[0] = words[1] = words[2] = g;
            for (int i = 1; i < n; ++i) words[2 + i] = Detail::PlainToWord(s[Detail::StoredIndex<kOrder>(i, n)]);
        } else {
            for (int i = 0; i < n; ++i) {
                const T v = s[Detail::StoredIndex<kOrder>(i, n)];
                if constexpr (kLab) words[i] = i < 3 ? Conv::LabToWord(v, i) : Detail::PlainToWord(v);
                else words[i] = Detail::PlainToWord(v);
            }
        }
        return s + n;
    }

    // A one-colour-channel output packs like its order bits: the loop has already put the
    // extra channels right behind the colour word.
    static void* Pack(const unsigned short* words, void* dst, int n)
    {
        T* d = static_cast<T*>(dst);
        for (int i = 0; i < n; ++i) {
            T& out = d[Detail::StoredIndex<kOrder>(i, n)];
            if constexpr (kLab) out = i < 3 ? Conv::template WordToLab<T>(words[i], i) : Detail::WordToPlain<T>(words[i]);
            else out = Detail::WordToPlain<T>(words[i]);
        }
        return d + n;
    }
};

}  // namespace Nemro::CMM
