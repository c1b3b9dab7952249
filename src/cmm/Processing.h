// Row processors: the base of every processor that runs a colour transform over a row of
// interleaved pixels, the two families of run-time converters that pick an unpack and a pack
// routine from a CMM pixel-format code, and the generic per-pixel loop.
#pragma once

#include <algorithm>
#include <concepts>

#include "cmm/ColorFormat.h"
#include "datastorage/foundation/RefCounted.h"

namespace Nemro::CMM {

class cXForm;

using UnpackFn = const void* (*)(const void* src, unsigned short* words, int n);
using PackFn = void* (*)(const unsigned short* words, void* dst, int n);

// Size of the two working buffers of the loop; larger than any code can fill (at most
// max(15, 3) + 7 slots on input).
inline constexpr int kWorkingWords = 32;

// A transform with the 8-bit row path of cXForm::Eval8.
template <typename XForm>
concept cHasEval8 = requires(const XForm* x, const unsigned char* s, unsigned char* d, const int* pos) {
    { x->Eval8(s, 0, pos, d, 0, pos, 0) } -> std::same_as<bool>;
};

// Base of the row processors. It holds the transform it runs but does not own it: whoever
// makes a processor keeps the transform alive for the processor's life.
class cProcessing : public RefCounted<MultiThreadedLocks> {
public:
    explicit cProcessing(const cXForm* transform) : transform(transform) {}
    ~cProcessing() override = default;

    // Converts `count` pixels laid out as the input code says into `dst` (output code).
    virtual void Process(const void* src, void* dst, int count) const = 0;

    // Unpack/Pack of one pixel for sample type T, layout key Int2Type<key>, with the Lab rules of
    // the converter family Conv (RowAdapters.h).
    template <typename T, typename Conv, typename Layout>
    struct tAdapter;

    const cXForm* transform;
};

namespace Detail {

// Engine-internal converters: Lab rules apply to float Lab only (CIE units: L 0..100,
// a and b -128..128); 16-bit Lab words are the working encoding already.
struct sCommonConv : cColorFormat {
    explicit sCommonConv(unsigned code) : cColorFormat(code) {}
};

struct sInputConv : sCommonConv {
    explicit sInputConv(unsigned code);
    static unsigned short LabToWord(float s, int position);
    static unsigned short LabToWord(unsigned short s, int) { return s; }
    static unsigned short LabToWord(unsigned char s, int) { return static_cast<unsigned short>(s * 257u); }
    UnpackFn unpack = nullptr;
};

struct sOutputConv : sCommonConv {
    explicit sOutputConv(unsigned code);
    template <typename T>
    static T WordToLab(unsigned short w, int position);
    PackFn pack = nullptr;
};

template <> float sOutputConv::WordToLab<float>(unsigned short w, int position);
template <> unsigned short sOutputConv::WordToLab<unsigned short>(unsigned short w, int position);
template <> unsigned char sOutputConv::WordToLab<unsigned char>(unsigned short w, int position);

}  // namespace Detail

// The per-pixel loop over a converter pair. XForm is the transform type: it has `routine`, a
// pointer to a const member taking (input words, output words).
template <typename InputConv, typename OutputConv>
class tDynamicProcessor : public InputConv, public OutputConv {
public:
    tDynamicProcessor(unsigned inputCode, unsigned outputCode) : InputConv(inputCode), OutputConv(outputCode) {}

    template <typename XForm>
    void _Do(const void* src, void* dst, int count, const XForm* transform) const
    {
        const InputConv& in = *this;
        const OutputConv& out = *this;
        const int ci = in.colorChannels(), ei = in.extraChannels();
        const int co = out.colorChannels(), eo = out.extraChannels();
        const int inExtra = std::max(ci, 3);
        const int nIn = ci + ei, nOut = co + eo;
        unsigned short inWords[kWorkingWords] = {};
        unsigned short outWords[kWorkingWords] = {};
        for (int k = inExtra + ei; k < inExtra + eo; ++k) inWords[k] = 65535;  // full extra without input
        if (count <= 0 || !in.unpack || !out.pack) return;
        if constexpr (cHasEval8<XForm>)
            if (ci == 3 && co == 3 && in.bytesField() == 1 && out.bytesField() == 1 && in.colorSpace() != PF_SpaceLab
                && out.colorSpace() != PF_SpaceLab && Run8(src, dst, count, transform))
                return;
        const auto routine = transform->routine;
        for (int p = 0; p < count; ++p) {
            src = in.unpack(src, inWords, nIn);
            (transform->*routine)(inWords, outWords);
            for (int k = 0; k < eo; ++k) outWords[co + k] = inWords[inExtra + k];
            dst = out.pack(outWords, dst, nOut);
        }
    }

private:
    // Stored index of working position i of an n-sample pixel with order bits `order` (the
    // run-time form of Detail::StoredIndex).
    static int StoredAt(unsigned order, int i, int n)
    {
        if (order == 0) return i;
        if (order == 0x400) return n - 1 - i;
        if (order == 0x800) return i < n - 1 ? i + 1 : 0;
        return i < n - 1 ? n - 2 - i : n - 1;
    }

    // Three 8-bit colour samples through the transform's 8-bit table path, extra channels as
    // the per-pixel loop writes them; false when the transform has no such path.
    template <typename XForm>
    bool Run8(const void* source, void* target, int count, const XForm* transform) const
    {
        const InputConv& in = *this;
        const OutputConv& out = *this;
        const unsigned inOrder = in.orderBits(), outOrder = out.orderBits();
        const int nIn = in.samples(), nOut = out.samples(), ei = in.extraChannels(), eo = out.extraChannels();
        if (source == target && (nIn != nOut || inOrder != outOrder)) return false;
        const auto* src = static_cast<const unsigned char*>(source);
        auto* dst = static_cast<unsigned char*>(target);
        const int srcPos[3] = {StoredAt(inOrder, 0, nIn), StoredAt(inOrder, 1, nIn), StoredAt(inOrder, 2, nIn)};
        const int dstPos[3] = {StoredAt(outOrder, 0, nOut), StoredAt(outOrder, 1, nOut), StoredAt(outOrder, 2, nOut)};
        if (!transform->Eval8(src, nIn, srcPos, dst, nOut, dstPos, 0)) return false;
        for (int k = 0; k < eo; ++k) {
            const int to = StoredAt(outOrder, 3 + k, nOut), from = k < ei ? StoredAt(inOrder, 3 + k, nIn) : -1;
            for (int p = 0; p < count; ++p) dst[size_t(p) * size_t(nOut) + size_t(to)] = from < 0 ? 255 : src[size_t(p) * size_t(nIn) + size_t(from)];
        }
        transform->Eval8(src, nIn, srcPos, dst, nOut, dstPos, count);
        return true;
    }
};

}  // namespace Nemro::CMM

namespace Nemro::CMM::CMMDetail {

// Pixel-storage converters: every Lab code (any sample type) uses the scaled 8-bit Lab encoding
// (L 100 at the sample maximum, a = b = 0 at 128/255 of it).
struct sCommonConv : CMM::cColorFormat {
    explicit sCommonConv(unsigned code) : CMM::cColorFormat(code) {}
};

struct InputConvDo {
    static unsigned short LabToWord(unsigned char s, int) { return static_cast<unsigned short>(s * 256u); }
    static unsigned short LabToWord(unsigned short s, int) { return static_cast<unsigned short>((256u * s + 128u) / 257u); }
    static unsigned short LabToWord(float s, int);
};

struct OutputConvDo {
    template <typename T>
    static T WordToLab(unsigned short w, int position);
};

template <> unsigned char OutputConvDo::WordToLab<unsigned char>(unsigned short w, int);
template <> unsigned short OutputConvDo::WordToLab<unsigned short>(unsigned short w, int);
template <> float OutputConvDo::WordToLab<float>(unsigned short w, int);

struct sInputConv : sCommonConv, InputConvDo {
    explicit sInputConv(unsigned code);
    CMM::UnpackFn unpack = nullptr;
};

struct sOutputConv : sCommonConv, OutputConvDo {
    explicit sOutputConv(unsigned code);
    CMM::PackFn pack = nullptr;
};

}  // namespace Nemro::CMM::CMMDetail
