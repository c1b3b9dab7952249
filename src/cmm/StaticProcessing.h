// Static row processors: one class per pair of CMM pixel-format codes, generated from the
// template tDefCMMProcessing<in, out>, whose unpacking, packing and extra-channel handling are
// fixed at compile time. They write exactly what the generic processor writes for the same two
// codes (the pixel-storage rules of the row adapters, RowAdapters.h).
//
// Only the translation units that instantiate the pairs include this header; everybody else
// gets processors through GetXFormProcessing (XFormProcessing.h) or the view's texture factory.
#pragma once

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "cmm/RowAdapters.h"
#include "cmm/XFormProcessing.h"

namespace Nemro::CMM {

// Compile-time reading of a code's fields.
template <unsigned Code>
struct tColorFormat {
    static constexpr unsigned kFormat = Code;
    static constexpr unsigned kBytes = PF_Bytes(Code);
    static constexpr int kColor = int(PF_Channels(Code));
    static constexpr int kExtra = int(PF_Extra(Code));
    static constexpr int kSamples = kColor + kExtra;
    static constexpr unsigned kSpace = PF_Space(Code);
    static constexpr unsigned kOrder = PF_Order(Code);
    // Input slot of the first extra channel.
    static constexpr int kInputExtraSlot = std::max(kColor, 3);
    using sample_t = std::conditional_t<kBytes == 1, unsigned char, std::conditional_t<kBytes == 2, unsigned short, float>>;
    static_assert(kBytes <= 2, "static processors take 8-bit, 16-bit and float samples only");
    static_assert((Code & PF_NotSupported) == 0, "bits 12 and 13 have no processor");
    static_assert(kInputExtraSlot + kExtra <= kWorkingWords && kSamples <= kWorkingWords);
};

// The per-pixel loop over two compile-time converters.
template <typename InputConv, typename OutputConv>
class tStaticProcessor : public InputConv, public OutputConv {
public:
    template <typename XForm>
    void _Do(const void* src, void* dst, int count, const XForm* transform) const
    {
        constexpr int ci = InputConv::kColor, ei = InputConv::kExtra;
        constexpr int co = OutputConv::kColor, eo = OutputConv::kExtra;
        constexpr int inExtra = InputConv::kInputExtraSlot;
        unsigned short inWords[kWorkingWords] = {};
        unsigned short outWords[kWorkingWords] = {};
        if constexpr (ei < eo)
            for (int k = inExtra + ei; k < inExtra + eo; ++k) inWords[k] = 65535;  // full extra without input
        if (count <= 0) return;
        if constexpr (cHasEval8<XForm> && InputConv::kBytes == 1 && OutputConv::kBytes == 1 && ci == 3 && co == 3
                      && InputConv::kSpace != PF_SpaceLab && OutputConv::kSpace != PF_SpaceLab) {
            if (Run8(static_cast<const unsigned char*>(src), static_cast<unsigned char*>(dst), count, transform)) return;
        }
        const auto routine = transform->routine;
        (void)ci;
        for (int p = 0; p < count; ++p) {
            src = InputConv::Unpack(src, inWords);
            (transform->*routine)(inWords, outWords);
            for (int k = 0; k < eo; ++k) outWords[co + k] = inWords[inExtra + k];
            dst = OutputConv::Pack(outWords, dst);
        }
    }

private:
    // Three 8-bit colour samples in and out through the transform's 8-bit table path; extra
    // channels as the per-pixel loop writes them (the input's, or full without one).
    template <typename XForm>
    static bool Run8(const unsigned char* src, unsigned char* dst, int count, const XForm* transform)
    {
        constexpr int nIn = InputConv::kSamples, nOut = OutputConv::kSamples;
        constexpr int ei = InputConv::kExtra, eo = OutputConv::kExtra;
        constexpr int inOrder = int(InputConv::kOrder), outOrder = int(OutputConv::kOrder);
        const int srcPos[3] = {Detail::StoredIndex<inOrder>(0, nIn), Detail::StoredIndex<inOrder>(1, nIn),
                               Detail::StoredIndex<inOrder>(2, nIn)};
        const int dstPos[3] = {Detail::StoredIndex<outOrder>(0, nOut), Detail::StoredIndex<outOrder>(1, nOut),
                               Detail::StoredIndex<outOrder>(2, nOut)};
        // Extras go first, so one row converted in place keeps the per-pixel loop only when
        // the two layouts differ.
        if (static_cast<const void*>(src) == static_cast<const void*>(dst) && (nIn != nOut || inOrder != outOrder))
            return false;
        if (!transform->Eval8(src, nIn, srcPos, dst, nOut, dstPos, 0)) return false;
        if constexpr (eo > 0) {
            for (int p = 0; p < count; ++p)
                for (int k = 0; k < eo; ++k)
                    dst[p * nOut + Detail::StoredIndex<outOrder>(3 + k, nOut)] =
                        k < ei ? src[p * nIn + Detail::StoredIndex<inOrder>(3 + k, nIn)] : 255;
        }
        transform->Eval8(src, nIn, srcPos, dst, nOut, dstPos, count);
        return true;
    }
};

}  // namespace Nemro::CMM

namespace Nemro::CMM::CMMDetail {

template <unsigned Code>
struct tCommonConv : CMM::tColorFormat<Code> {};

// Unpacking with the pixel-storage rules: Lab codes by the Lab variants, one-channel codes by
// the replicating variants, all others by their order bits.
template <unsigned Code>
struct tInputConv : tCommonConv<Code>, InputConvDo {
    using F = CMM::tColorFormat<Code>;
    static constexpr unsigned kKey = F::kSpace == CMM::PF_SpaceLab ? 0x200000u | F::kOrder
                                                                   : F::kOrder | (F::kColor == 1 ? 0x100000u : 0u);
    static const void* Unpack(const void* src, unsigned short* words)
    {
        return CMM::cProcessing::tAdapter<typename F::sample_t, InputConvDo, Int2Type<int(kKey)>>::Unpack(src, words, F::kSamples);
    }
};

template <unsigned Code>
struct tOutputConv : tCommonConv<Code>, OutputConvDo {
    using F = CMM::tColorFormat<Code>;
    static constexpr unsigned kKey = F::kSpace == CMM::PF_SpaceLab ? 0x200000u | F::kOrder : F::kOrder;
    static void* Pack(const unsigned short* words, void* dst)
    {
        return CMM::cProcessing::tAdapter<typename F::sample_t, OutputConvDo, Int2Type<int(kKey)>>::Pack(words, dst, F::kSamples);
    }
};

}  // namespace Nemro::CMM::CMMDetail

namespace Nemro::CMM {

template <unsigned In, unsigned Out>
class tDefCMMProcessing : public cCountedProcessing,
                          private CMM::tStaticProcessor<CMMDetail::tInputConv<In>, CMMDetail::tOutputConv<Out>> {
public:
    explicit tDefCMMProcessing(const CMM::cXForm* transform) : cCountedProcessing(transform) {}
    void Process(const void* src, void* dst, int count) const override { this->_Do(src, dst, count, transform); }
};

namespace CMMDetail {

// The 24 ordinary codes: Lab, Gray, RGB, CMYK; 8-bit, 16-bit, float; no extra channel or one.
inline constexpr std::array<unsigned, 8> kCodes8 = {0x40019, 0x40099, 0x50009, 0x50089, 0x60019, 0x60099, 0x80021, 0x800A1};
inline constexpr std::array<unsigned, 8> kCodes16 = {0x4001A, 0x4009A, 0x5000A, 0x5008A, 0x6001A, 0x6009A, 0x80022, 0x800A2};
inline constexpr std::array<unsigned, 8> kCodesFloat = {0x40018, 0x40098, 0x50008, 0x50088, 0x60018, 0x60098, 0x80020, 0x800A0};
inline constexpr std::array<unsigned, 16> kCodesInteger = {0x40019, 0x40099, 0x50009, 0x50089, 0x60019, 0x60099, 0x80021, 0x800A1,
                                                            0x4001A, 0x4009A, 0x5000A, 0x5008A, 0x6001A, 0x6009A, 0x80022, 0x800A2};
// The view's texture layouts: bytes B, G, R and B, G, R, A.
inline constexpr unsigned kTextureBGR = 0x60419;
inline constexpr unsigned kTextureBGRA = 0x60C99;

template <unsigned In, unsigned Out>
CMM::cProcessing* MakeStaticProcessing(const CMM::cXForm* transform)
{
    return new tDefCMMProcessing<In, Out>(transform);
}

// Every input of `Ins` with every output of `Outs`.
template <const auto& Ins, const auto& Outs, std::size_t... I>
constexpr std::array<sStaticPair, sizeof...(I)> CrossPairs(std::index_sequence<I...>)
{
    constexpr std::size_t n = std::tuple_size_v<std::remove_cvref_t<decltype(Outs)>>;
    return {{sStaticPair{Ins[I / n], Outs[I % n], &MakeStaticProcessing<Ins[I / n], Outs[I % n]>}...}};
}

template <const auto& Ins, const auto& Outs>
constexpr auto CrossPairs()
{
    constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(Ins)>> *
                                  std::tuple_size_v<std::remove_cvref_t<decltype(Outs)>>;
    return CrossPairs<Ins, Outs>(std::make_index_sequence<count>());
}

}  // namespace CMMDetail

}  // namespace Nemro::CMM
