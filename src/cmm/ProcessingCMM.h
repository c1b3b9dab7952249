// The bridge between pixel storage and the colour engine: PixelFormat <-> CMM pixel-format codes
// (ColorFormat.h), the choice of a row processor for two pixel formats under two profiles, and
// the per-thread scratch buffers that rows are converted through.
#pragma once

#include <cstddef>
#include <memory>

#include <QFlags>

#include "cmm/ICCTypes.h"
#include "cmm/Processing.h"
#include "cmm/XForm.h"
#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/pixels/PixelFormat.h"

namespace Nemro::DataStorage {
class PixelPlane;
class PyramidLevel;
}  // namespace Nemro::DataStorage

namespace Nemro::CMM {

// The code of `format`, or 0 when no code describes it: entries of different sample types
// (with a critical message), sample types other than 8-bit, 16-bit and float, a colour space
// other than complete Gray, RGB, CMYK or Lab, colour channels that are not consecutive in
// ascending or descending id order, non-colour channels on both sides of them, more than seven
// non-colour entries, or one channel id (id 0 included) listed twice.
unsigned int PixelFormat2CMM_PF(const DataStorage::PixelFormat& format);

// The format a code describes: the standard channels of its colour space, Alpha when it has
// exactly one extra channel, laid out by its order bits. Empty for a flavor code (with a
// critical message) and for a sample-size field of 3 or more.
DataStorage::PixelFormat CMM_PF2PixelFormat(unsigned int code);

// 'GRAY' Gray, 'RGB ' RGB, 'CMYK' CMYK, 'Lab ' Lab; none for any other signature.
DataStorage::ColorSpace ColorSpaceCMM2Nemro(CMM::icColorSpaceSignature signature);

// The row processor from `srcFormat` pixels in `srcProfile` to `dstFormat` pixels in
// `dstProfile`; null when no colour conversion is needed (same colour space and profile
// object) or none can be made. A null profile stands for the registry's default profile of
// the format's colour space. -1 for an intent, the proofing intent or the flags asks for the
// transform cache's defaults.
SmartPtr<CMM::cProcessing> GetProcessingCMM(const DataStorage::PixelFormat& srcFormat, DataStorage::ProfilePtr srcProfile,
                                            const DataStorage::PixelFormat& dstFormat, DataStorage::ProfilePtr dstProfile,
                                            CMM::icRenderingIntent intent, CMM::icRenderingIntent proofingIntent,
                                            QFlags<CMM::eXForm_Flags> flags);

// The processor for copying the colour channels of `src` into `dst` (their colour-channel
// formats and profiles, default intents and flags). Dst names the destination's type.
template <class Dst, class Src>
SmartPtr<CMM::cProcessing> tGetProcessingCMM(const Src& src, const Dst& dst);

template <>
SmartPtr<CMM::cProcessing> tGetProcessingCMM<DataStorage::PixelPlane, DataStorage::PixelPlane>(const DataStorage::PixelPlane& src, const DataStorage::PixelPlane& dst);
template <>
SmartPtr<CMM::cProcessing> tGetProcessingCMM<DataStorage::PixelPlane, DataStorage::PyramidLevel>(const DataStorage::PyramidLevel& src, const DataStorage::PixelPlane& dst);

// Installs GetProcessingCMM as pixel storage's row-conversion provider and the registry's
// default profiles as its default-profile provider (ColorConversion.h), so that pixel storage's
// own readers and colour values convert colours. Done when this file's code is linked in and on
// the first use of the profile registry or the transform cache; calling it again does no harm.
void InstallRowConversionProvider();

// The calling thread's scratch buffers, at least `size` bytes, the first `size` zeroed when
// `clear` is set. A pointer stays valid on its thread until a later call for the same buffer
// asks for more than it holds. Both start at 64 KiB, grow on demand, never shrink, and are
// freed when the thread ends.
void* GetCMMInpBuf(size_t size, bool clear);
void* GetCMMOutBuf(size_t size, bool clear);

namespace Private {

// One thread's scratch buffers.
struct cCMMBuffers {
    cCMMBuffers();
    ~cCMMBuffers();
    cCMMBuffers(const cCMMBuffers&) = delete;
    cCMMBuffers& operator=(const cCMMBuffers&) = delete;

    unsigned long long inpSize;
    unsigned long long outSize;
    std::unique_ptr<unsigned char[]> inp;
    std::unique_ptr<unsigned char[]> out;
};

}  // namespace Private

}  // namespace Nemro::CMM
