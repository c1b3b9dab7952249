// The Color Dodge and Linear Dodge blends: source-over of one colour channel on premultiplied
// values in the working type (SeparableComposites.h), for every mix of 8-bit, 16-bit and float
// channels (81 instantiations each).
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/SeparableComposites.h"

namespace Nemro::DataStorage {

using namespace Blend;

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_color_dodge final
    : public DataProcessing_combiner_fn<internalFuncColorDodge, R, X1, A1, X2, A2> {};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_plus final : public DataProcessing_combiner_fn<internalFuncPlus, R, X1, A1, X2, A2> {};

DataProcessingPtr GetDataProcessing_color_dodge(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                                int sourceAlpha)
{
    return tGetBlendProcessing<DataProcessing_color_dodge>(result, backdropColour, backdropAlpha, sourceColour,
                                                           sourceAlpha);
}

DataProcessingPtr GetDataProcessing_plus(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                         int sourceAlpha)
{
    return tGetBlendProcessing<DataProcessing_plus>(result, backdropColour, backdropAlpha, sourceColour,
                                                    sourceAlpha);
}

}  // namespace Nemro::DataStorage
