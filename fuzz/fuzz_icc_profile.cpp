// ICC profile bytes: the reader must give its error or a profile that saves again; never a
// crash, a leak, an overlong loop or an unbounded allocation.
#include <QBuffer>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "cmm/HostProfile.h"
#include "cmm/Profile.h"

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (qInstallMessageHandler(&quiet), true);
    (void)once;
    Nemro::CMM::cProfile::ptr_t profile(new Nemro::CMM::cProfile());
    if (profile->Load(data, static_cast<unsigned long>(size))) {
        QBuffer out;
        profile->Save(out);
        (void)profile->TakeProductName();
        (void)profile->IsMatrixShaper();
    }
    // The same bytes as a host's document profile, in every kind of image mode.
    namespace DS = Nemro::DataStorage;
    for (DS::ColorSpace expected : {DS::ColorSpaceNone, DS::ColorSpaceGray, DS::ColorSpaceRGB, DS::ColorSpaceCMYK,
                                    DS::ColorSpaceLab})
        (void)Nemro::CMM::HostDocumentProfile(data, size, expected,
                                              expected == DS::ColorSpaceNone ? DS::ColorSpaceRGB : expected);
    return 0;
}
