// Layer-blend operations: one colour channel of a source laid over the same colour channel of
// a backdrop, pixel by pixel, with the backdrop's alpha, the source's alpha and an opacity.
//
// Every blend family is made by a factory of one signature, taking the sample-type codes of
// its five channels in argument order:
//   0 result colour, 1 backdrop colour, 2 backdrop alpha (same type as 1), 3 source colour,
//   4 source alpha (a layer mask or the layer's alpha; the opacity multiplies it).
// The operation runs with the engine's four-argument driver (DataProcessing.h): result =
// the result channel (it may be the backdrop colour channel itself at offset 0, 0), then the
// four arguments in that order. Backdrop colour and backdrop alpha of different types end
// the process ("Assert x1 channelType same as a1 channelType\n"); a code other than -1, -2
// or -3 gives "( %d, %d, %d ) unsupported parameters type\n" (result, backdrop colour, source
// colour) and an empty handle. A new operation has opacity 1.0; setOpacity replaces it.
#pragma once

#include "datastorage/engine/BaseDataProcessing.h"

namespace Nemro::DataStorage {

using BlendFactory = DataProcessingPtr (*)(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                           int sourceAlpha);

// Normal: source-over compositing, r = ((1 - a) ab cb + a cs) / (ab + a - ab a) with a = the
// source alpha times the opacity (the backdrop colour where the union alpha is 0). Opaque
// backdrops interpolate, uniform source alphas compute their factor once per block.
DataProcessingPtr GetDataProcessing_blend(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                          int sourceAlpha);

// The separable families composited on premultiplied values in the working type (the widest
// of the backdrop colour, source colour and source alpha types): r = co / ao with ao = ab +
// a - ab a, a the source alpha times the opacity, and co = (1 - ab) a cs + (1 - a) ab cb +
// ab a B(cb, cs) for B = min (darken), cb cs (multiply), max (lighten), cb + cs - cb cs
// (screen); co >= ao gives the maximum. A transparent source (a = 0) keeps the backdrop
// colour exactly, a transparent backdrop (ab = 0) gives the source colour exactly.
DataProcessingPtr GetDataProcessing_darken(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                           int sourceAlpha);
DataProcessingPtr GetDataProcessing_multiply(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                             int sourceAlpha);
DataProcessingPtr GetDataProcessing_lighten(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                            int sourceAlpha);
DataProcessingPtr GetDataProcessing_screen(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                           int sourceAlpha);

// The other separable families, on the same premultiplied frame with their blend functions
// B(cb, cs): subtract max(cb - cs, 0); divide 1 when cb >= cs, else cb / cs; difference
// |cb - cs|; exclusion cb + cs - 2 cb cs; overlay and hard light the multiply or screen of
// 2 cb cs and 1 - 2 (1 - cb)(1 - cs), chosen by the backdrop (overlay) or the source (hard
// light); soft light the soft-light function of the W3C compositing recommendation; color
// burn 1 - min(1, (1 - cb) / cs); color dodge min(1, cb / (1 - cs)); plus (Linear Dodge)
// min(1, cb + cs). With the operation's inverted flag set (CMYK colour channels) both colours
// are complemented before the blend and the result after it; a transparent source or
// backdrop gives the stored samples as they are.
DataProcessingPtr GetDataProcessing_subtract(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                             int sourceAlpha);
DataProcessingPtr GetDataProcessing_divide(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                           int sourceAlpha);
DataProcessingPtr GetDataProcessing_difference(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                               int sourceAlpha);
DataProcessingPtr GetDataProcessing_exclusion(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                              int sourceAlpha);
DataProcessingPtr GetDataProcessing_overlay(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                            int sourceAlpha);
DataProcessingPtr GetDataProcessing_hard_light(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                               int sourceAlpha);
DataProcessingPtr GetDataProcessing_soft_light(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                               int sourceAlpha);
DataProcessingPtr GetDataProcessing_color_burn(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                               int sourceAlpha);
DataProcessingPtr GetDataProcessing_color_dodge(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                                int sourceAlpha);
DataProcessingPtr GetDataProcessing_plus(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                         int sourceAlpha);

// The blend families the compositing routines choose from.
enum class BlendFamily : int {
    Normal,
    Subtract,
    Divide,
    Difference,
    Exclusion,
    Overlay,
    HardLight,
    SoftLight,
    Darken,
    Multiply,
    ColorBurn,
    Lighten,
    Screen,
    ColorDodge,
    Plus,  // Linear Dodge
};
constexpr int kBlendFamilyCount = 15;

// The factory of a family, or null while the family is not part of the program; callers
// refuse a mode whose family is missing (they never fall back to another family).
BlendFactory blendFactory(BlendFamily family);
// The family's name in messages ("normal", "multiply", ...).
const char* blendFamilyName(BlendFamily family);

}  // namespace Nemro::DataStorage
