// The Soft Light blend: source-over of one colour channel on premultiplied values in the working
// type (SeparableComposites.h), for every mix of 8-bit, 16-bit and float channels (81
// instantiations).
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/SeparableComposites.h"

namespace Nemro::DataStorage {

using namespace Blend;

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_soft_light final
    : public DataProcessing_combiner_fn<internalFuncSoftLight, R, X1, A1, X2, A2> {};

// 8-bit channels through the one-pass rows (the reference path of the two-pass ones).
using SoftLightPlainRows8 =
    DataProcessing_combiner_fn<SoftLightPlainRowsComposite, TypeUInt8, TypeUInt8, TypeUInt8, TypeUInt8, TypeUInt8>;

DataProcessingPtr GetDataProcessing_soft_light(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                               int sourceAlpha)
{
    if (!blendPathOptions().twoPassSoftLight8 && result == TypeUInt8 && backdropColour == TypeUInt8 &&
        backdropAlpha == TypeUInt8 && sourceColour == TypeUInt8 && sourceAlpha == TypeUInt8)
        return Dispatch::makeOperation<SoftLightPlainRows8>();
    return tGetBlendProcessing<DataProcessing_soft_light>(result, backdropColour, backdropAlpha, sourceColour,
                                                          sourceAlpha);
}

}  // namespace Nemro::DataStorage
