// The Lighten and Screen blends: source-over of one colour channel with B(cb, cs) =
// max(cb, cs) and B(cb, cs) = cb + cs - cb cs, on premultiplied values in the working type,
// for every mix of 8-bit, 16-bit and float channels (81 instantiations each).
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/SeparableComposites.h"

namespace Nemro::DataStorage {

using namespace Blend;

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_lighten final : public DataProcessing_combiner_fn<internalFuncLighten, R, X1, A1, X2, A2> {};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_screen final : public DataProcessing_combiner_fn<internalFuncScreen, R, X1, A1, X2, A2> {};

DataProcessingPtr GetDataProcessing_lighten(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                            int sourceAlpha)
{
    return tGetBlendProcessing<DataProcessing_lighten>(result, backdropColour, backdropAlpha, sourceColour,
                                                       sourceAlpha);
}

DataProcessingPtr GetDataProcessing_screen(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                           int sourceAlpha)
{
    return tGetBlendProcessing<DataProcessing_screen>(result, backdropColour, backdropAlpha, sourceColour,
                                                      sourceAlpha);
}

}  // namespace Nemro::DataStorage
