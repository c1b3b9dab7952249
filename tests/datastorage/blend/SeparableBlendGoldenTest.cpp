// Published sample values of the Darken, Multiply, Lighten and Screen blends, each run through
// the real four-argument driver on tiled channels: the pixel among other values in its tiles
// (a computed block), in an inner tile of a larger channel, and with every tile holding one
// value (one computed pixel filling the block), in place where the result is the backdrop.
// Float results are compared bit for bit.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ChannelSamples.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"

namespace Nemro::BlendTest {
namespace {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;

// Checks exact blend results one pixel at a time. Each table row gives the sample types, the
// opacity, four input samples and the expected result as text. The test takes each row through
// each layout, builds fresh input channels that hold the row's samples at one known pixel, lets
// the factory for the row's family make an operation, sets its opacity and inversion, and runs the
// driver over the whole channel. Only the known pixel is then compared. No state passes from one
// run to the next, so an in-place run may overwrite its own backdrop.
enum Fam { D, M, L, S };

// Returns the factory itself rather than an operation, since the operation also depends on the
// five sample types, which runGolden supplies from the row when it calls the returned pointer.
BlendFactory factoryOf(Fam f)
{
    switch (f) {
    case D: return &GetDataProcessing_darken;
    case M: return &GetDataProcessing_multiply;
    case L: return &GetDataProcessing_lighten;
    // Screen is reached through the default, so each path returns a factory. A family added to Fam
    // needs its own case above, or its rows would be run as Screen; it also needs a letter in the
    // trace text of runGolden.
    default: return &GetDataProcessing_screen;
    }
}

// The rows of kGolden fill this struct by position, so the order of the fields is part of the
// table's format. A new field belongs at the end with a default value, as inverted has, so that
// the existing rows keep their meaning.
struct Golden {
    Fam family;
    // Type codes: -1 is 8-bit, -2 is 16-bit and -3 is float. The blend works in the widest of x, s
    // and a, and r only converts its outcome. Multiply of 200 and 100, all 8-bit and opaque, gives
    // 200 * 100 / 255 = 78; with a 16-bit result the row expects 78 * 257 = 20046, not the 20157
    // that a blend carried out in 16 bits would give.
    int r, x, s, a;  // result, backdrop colour and alpha, source colour, source alpha
    // Scales the source alpha only. At 0 an opaque source counts as transparent: the Darken row
    // with backdrop 77, both types 8-bit and opacity 0 keeps 77 even though the backdrop alpha is
    // 0 as well, and expects 77 * 257 = 19789.
    float opacity;
    // Given in the stored units of each channel's own type: 0 to 255, 0 to 65535, or a float with
    // 1 as full scale. Float colours may lie outside 0..1, as in the Multiply rows with 1.5, 20
    // and -0.5.
    double cb, ab, cs, as;
    // Kept as text so that the comparison can parse it according to the result type: straight to
    // single precision for float results, and as a whole code value for integer ones.
    const char* expected;
    // Example: Lighten of 100 and 200 in 8 bits takes the larger of the complements 155 and 55,
    // and the complement of 155 is the expected 100. Without inversion the same samples give 200.
    bool inverted = false;  // CMYK colour channels: the colours complemented before and after
};

// An opacity that falls on a whole 8-bit code, here 100. A source alpha of 1 scaled by it is 100 /
// 255 = 0.39, which rounds to 0, so the Darken row that uses it keeps its backdrop of 33.
constexpr float k100 = 100.0f / 255.0f;
// Slightly above one half, since 8 bits have no exact half. Darken of 200 by 100 moves 128 / 255
// of the way, to 149.8, which rounds to 150; as a 16-bit result that is 150 * 257 = 38550.
constexpr float k128 = 128.0f / 255.0f;
// The 16-bit counterpart. Multiply of 40000 and 30000 gives 18311 at full opacity, and moving
// 32768 / 65535 of the way there from 40000 gives the expected 29155.
constexpr float kHalf16 = 32768.0f / 65535.0f;

// clang-format off
const Golden kGolden[] = {
    // Darken, 8-bit results
    {D, -1, -1, -1, -1, 1.0f, 200, 255, 100, 255, "100"},
    {D, -1, -1, -1, -1, 1.0f, 36, 186, 216, 34, "44"},
    {D, -1, -1, -1, -1, k100, 33, 0, 77, 1, "33"},
    {D, -1, -2, -2, -2, 1.0f, 40000, 65535, 20000, 65535, "78"},
    {D, -1, -2, -2, -2, 1.0f, 51912, 318, 62767, 185, "217"},
    {D, -1, -2, -2, -2, 1.0f, 128, 0, 5000, 0, "0"},
    {D, -1, -2, -1, -1, 1.0f, 32896, 0, 50, 0, "128"},
    {D, -1, -1, -1, -2, 1.0f, 200, 0, 50, 0, "200"},
    {D, -1, -3, -3, -3, 1.0f, 0.5, 1.0, 0.25, 1.0, "64"},
    // Darken, 16-bit results
    {D, -2, -1, -1, -1, 1.0f, 200, 255, 100, 255, "25700"},
    {D, -2, -1, -1, -1, 1.0f, 200, 128, 100, 128, "33924"},
    {D, -2, -1, -1, -1, k128, 200, 255, 100, 255, "38550"},
    {D, -2, -1, -1, -1, 1.0f, 10, 255, 250, 0, "2570"},
    {D, -2, -1, -1, -1, 0.0f, 77, 0, 200, 255, "19789"},
    {D, -2, -2, -2, -2, 1.0f, 65535, 65535, 65535, 65535, "65535"},
    {D, -2, -2, -2, -2, 1.0f, 40000, 30000, 20000, 50000, "22489"},
    {D, -2, -2, -1, -1, 1.0f, 40000, 65535, 100, 255, "25700"},
    {D, -2, -3, -3, -3, 1.0f, 0.25, 1.0, 0.75, 1.0, "16384"},
    {D, -2, -3, -3, -3, 1.0f, 0.8, 0.5, 0.2, 0.5, "26214"},
    {D, -2, -3, -3, -3, 1.0f, 0.0, 0.0, 0.9, 0.7, "58982"},
    {D, -2, -3, -3, -3, 1.0f, 1.0, 1.0, 1.0, 1.0, "65535"},
    {D, -2, -3, -3, -3, 0.5f, 0.8, 1.0, 0.2, 1.0, "32768"},
    {D, -2, -3, -3, -3, 0.0f, 0.3, 0.6, 0.9, 0.7, "19661"},
    {D, -2, -1, -1, -3, 1.0f, 200, 255, 100, 1.0, "25700"},
    {D, -2, -1, -1, -1, 1.0f, 200, 0, 100, 0, "51400"},
    {D, -2, -2, -2, -2, 1.0f, 40000, 0, 100, 0, "40000"},
    {D, -2, -3, -3, -3, 1.0f, 0.5, 0.0, 0.1, 0.0, "32768"},
    // Darken, float results
    {D, -3, -1, -1, -1, 1.0f, 100, 255, 50, 255, "0.19607845"},
    {D, -3, -1, -1, -1, 1.0f, 255, 255, 255, 255, "1"},
    {D, -3, -3, -3, -3, 1.0f, 0.8, 0.5, 0.2, 0.5, "0.4"},
    {D, -3, -3, -3, -3, 1.0f, 0.3, 0.0, 0.6, 0.5, "0.6"},
    {D, -3, -1, -1, -1, 1.0f, 77, 0, 5, 0, "0.30196080"},
    {D, -3, -1, -1, -2, 1.0f, 77, 0, 5, 0, "0.30196080"},
    // Multiply, integer working types
    {M, -1, -1, -1, -1, 1.0f, 200, 255, 100, 255, "78"},
    {M, -2, -1, -1, -1, 1.0f, 200, 255, 100, 255, "20046"},
    {M, -3, -1, -1, -1, 1.0f, 200, 255, 100, 255, "0.30588236"},
    {M, -1, -1, -1, -1, 1.0f, 37, 255, 255, 255, "37"},
    {M, -1, -1, -1, -1, 1.0f, 37, 255, 0, 255, "0"},
    {M, -1, -1, -1, -1, 1.0f, 100, 0, 100, 255, "100"},
    {M, -1, -1, -1, -1, k128, 200, 255, 100, 255, "139"},
    {M, -1, -1, -1, -1, 1.0f, 255, 1, 255, 128, "255"},
    {M, -2, -2, -2, -2, 1.0f, 40000, 65535, 30000, 65535, "18311"},
    {M, -2, -2, -2, -2, kHalf16, 40000, 65535, 30000, 65535, "29155"},
    {M, -1, -2, -2, -2, 1.0f, 40000, 65535, 30000, 65535, "71"},
    {M, -3, -2, -2, -2, 1.0f, 40000, 65535, 30000, 65535, "0.27940795"},
    {M, -2, -2, -2, -2, 1.0f, 12345, 65535, 65535, 65535, "12345"},
    {M, -2, -2, -2, -2, 1.0f, 65535, 65535, 65535, 65535, "65535"},
    {M, -2, -2, -2, -2, 1.0f, 700, 0, 30000, 65535, "30000"},
    {M, -1, -1, -1, -2, 1.0f, 200, 255, 100, 65535, "78"},
    // Multiply, float working type
    {M, -1, -3, -3, -3, 1.0f, 0.5, 1, 0.5, 1, "64"},
    {M, -2, -3, -3, -3, 1.0f, 0.5, 1, 0.5, 1, "16384"},
    {M, -3, -3, -3, -3, 1.0f, 0.5, 1, 0.5, 1, "0.25"},
    {M, -1, -3, -3, -3, 1.0f, 1, 1, 1, 1, "255"},
    {M, -2, -3, -3, -3, 1.0f, 1, 1, 1, 1, "65535"},
    {M, -3, -3, -3, -3, 1.0f, 1, 1, 1, 1, "1"},
    {M, -1, -3, -3, -3, 1.0f, 0.3, 1, 1, 1, "77"},
    {M, -2, -3, -3, -3, 1.0f, 0.3, 1, 1, 1, "19661"},
    {M, -3, -3, -3, -3, 1.0f, 0.3, 1, 1, 1, "0.3"},
    {M, -3, -3, -3, -3, 1.0f, 0.8, 1, 0, 1, "0"},
    {M, -1, -3, -3, -3, 1.0f, 0.3, 1, 0.5, 0, "77"},
    {M, -2, -3, -3, -3, 0.0f, 0.3, 1, 0.5, 1, "19661"},
    {M, -3, -3, -3, -3, 1.0f, 0.3, 1, 0.5, 0, "0.3"},
    {M, -1, -3, -3, -3, 1.0f, 0.7, 0, 0.3, 1, "77"},
    {M, -3, -3, -3, -3, 1.0f, 0.7, 0, 0.3, 1, "0.3"},
    {M, -1, -3, -3, -3, 1.0f, 0.8, 0.5, 0.4, 0.5, "129"},
    {M, -2, -3, -3, -3, 1.0f, 0.8, 0.5, 0.4, 0.5, "33204"},
    {M, -3, -3, -3, -3, 1.0f, 0.8, 0.5, 0.4, 0.5, "0.50666672"},
    {M, -1, -3, -3, -3, 0.5f, 0.8, 1, 0.4, 1, "143"},
    {M, -2, -3, -3, -3, 0.5f, 0.8, 1, 0.4, 1, "36700"},
    {M, -3, -3, -3, -3, 0.5f, 0.8, 1, 0.4, 1, "0.56"},
    {M, -1, -3, -3, -3, 1.0f, 1.5, 1, 0.5, 1, "191"},
    {M, -2, -3, -3, -3, 1.0f, 1.5, 1, 0.5, 1, "49151"},
    {M, -3, -3, -3, -3, 1.0f, 1.5, 1, 0.5, 1, "0.75"},
    {M, -3, -3, -3, -3, 1.0f, -0.5, 1, 1, 1, "-0.5"},
    {M, -3, -3, -3, -3, 1.0f, 0.5, 0.5, -1, 1, "-0.75"},
    {M, -1, -3, -3, -3, 1.0f, 20, 0.5, 0, 0.6, "255"},
    {M, -2, -3, -3, -3, 1.0f, 20, 0.5, 0, 0.6, "65535"},
    {M, -3, -3, -3, -3, 1.0f, 20, 0.5, 0, 0.6, "1"},
    {M, -1, -3, -3, -3, 1.0f, 0.5, 0, 0.2, 0, "128"},
    {M, -2, -3, -3, -3, 1.0f, 0.5, 0, 0.2, 0, "32768"},
    {M, -3, -3, -3, -3, 1.0f, 0.5, 0, 0.2, 0, "0.5"},
    {M, -1, -1, -3, -3, 1.0f, 128, 255, 0.5, 1, "64"},
    {M, -2, -1, -3, -3, 1.0f, 128, 255, 0.5, 1, "16448"},
    {M, -3, -1, -3, -3, 1.0f, 128, 255, 0.5, 1, "0.25098041"},
    {M, -1, -1, -3, -3, 1.0f, 200, 128, 0.25, 0.5, "105"},
    {M, -2, -1, -3, -3, 1.0f, 200, 128, 0.25, 0.5, "26905"},
    {M, -3, -1, -3, -3, 1.0f, 200, 128, 0.25, 0.5, "0.41054887"},
    {M, -1, -1, -3, -3, 0.5f, 200, 128, 0.25, 0.5, "143"},
    {M, -2, -1, -3, -3, 0.5f, 200, 128, 0.25, 0.5, "36719"},
    {M, -3, -1, -3, -3, 0.5f, 200, 128, 0.25, 0.5, "0.56028879"},
    {M, -1, -1, -3, -3, 1.0f, 128, 0, 0.5, 0, "128"},
    {M, -2, -1, -3, -3, 1.0f, 128, 0, 0.5, 0, "32896"},
    {M, -3, -1, -3, -3, 1.0f, 128, 0, 0.5, 0, "0.50196081"},
    {M, -1, -2, -3, -3, 1.0f, 128, 0, 0.5, 0, "0"},
    {M, -2, -2, -3, -3, 1.0f, 128, 0, 0.5, 0, "128"},
    {M, -3, -2, -3, -3, 1.0f, 128, 0, 0.5, 0, "0.0019531548"},
    // Lighten and Screen, 8-bit working type
    {L, -1, -1, -1, -1, 1.0f, 77, 0, 9, 0, "77"},
    {S, -2, -1, -1, -1, 1.0f, 77, 0, 9, 0, "19789"},
    {L, -3, -1, -1, -1, 1.0f, 77, 0, 9, 0, "0.30196080"},
    {L, -1, -1, -1, -1, 1.0f, 100, 255, 200, 255, "200"},
    {S, -1, -1, -1, -1, 1.0f, 100, 255, 200, 255, "222"},
    {L, -1, -1, -1, -1, 1.0f, 10, 200, 250, 100, "118"},
    {S, -1, -1, -1, -1, 1.0f, 10, 200, 250, 100, "118"},
    {L, -2, -1, -1, -1, 1.0f, 10, 200, 250, 100, "30326"},
    {S, -2, -1, -1, -1, 1.0f, 10, 200, 250, 100, "30326"},
    {L, -3, -1, -1, -1, 1.0f, 10, 200, 250, 100, "0.46274513"},
    {S, -3, -1, -1, -1, 1.0f, 10, 200, 250, 100, "0.46274513"},
    {L, -1, -1, -1, -1, k128, 10, 200, 250, 100, "66"},
    {S, -1, -1, -1, -1, k128, 10, 200, 250, 100, "66"},
    {L, -1, -1, -1, -1, k128, 100, 255, 200, 255, "150"},
    {S, -1, -1, -1, -1, k128, 100, 255, 200, 255, "161"},
    {L, -1, -1, -1, -1, 1.0f, 100, 128, 50, 255, "75"},
    {S, -1, -1, -1, -1, 1.0f, 100, 128, 50, 255, "90"},
    {L, -1, -1, -1, -1, 1.0f, 255, 1, 0, 1, "127"},
    {L, -1, -1, -1, -1, 1.0f, 128, 1, 255, 129, "255"},
    {L, -2, -1, -1, -1, 1.0f, 128, 1, 255, 129, "65535"},
    {L, -3, -1, -1, -1, 1.0f, 128, 1, 255, 129, "1"},
    {L, -1, -1, -1, -1, 1.0f, 255, 2, 255, 2, "255"},
    // Lighten and Screen, 16-bit working type
    {L, -1, -2, -2, -2, 1.0f, 32767, 0, 9, 0, "127"},
    {S, -2, -1, -1, -2, 1.0f, 200, 0, 9, 0, "51400"},
    {L, -3, -1, -1, -2, 1.0f, 200, 0, 9, 0, "0.7843138"},
    {S, -2, -2, -2, -2, 1.0f, 1234, 65535, 4321, 65535, "5474"},
    {L, -2, -2, -2, -2, 1.0f, 1234, 65535, 4321, 65535, "4321"},
    {L, -2, -2, -2, -2, 1.0f, 65535, 32768, 65535, 32768, "65533"},
    {S, -2, -2, -2, -2, 1.0f, 65535, 32768, 65535, 32768, "65535"},
    {L, -2, -2, -2, -2, 1.0f, 65535, 65534, 45226, 31184, "65535"},
    {L, -1, -2, -2, -2, 1.0f, 129, 65535, 0, 65535, "0"},
    {S, -1, -2, -2, -2, 1.0f, 129, 65535, 0, 65535, "0"},
    // Lighten and Screen, float working type (the grouping of each product decides the bits)
    {L, -3, -3, -3, -3, 1.0f, 0.25, 1, 0.75, 1, "0.75"},
    {S, -3, -3, -3, -3, 1.0f, 0.25, 1, 0.75, 1, "0.8125"},
    {L, -1, -3, -3, -3, 1.0f, 0.5, 1, 0.25, 1, "128"},
    {S, -1, -3, -3, -3, 1.0f, 0.5, 1, 0.25, 1, "159"},
    {L, -3, -3, -3, -3, 1.0f, 1, 0.5, 1, 0.5, "1"},
    {S, -3, -3, -3, -3, 1.0f, 1, 0.5, 1, 0.5, "1"},
    {L, -1, -3, -3, -3, 1.0f, 1, 0.5, 1, 0.5, "255"},
    {L, -3, -3, -3, -3, 1.0f, 1, 0.01, 1, 0.03, "1"},
    {L, -1, -3, -3, -3, 1.0f, 0.5, 0, 0.2, 0, "128"},
    {L, -2, -3, -3, -3, 1.0f, 0.5, 0, 0.2, 0, "32768"},
    {S, -1, -3, -3, -3, 1.0f, 0.3, 0, 0.2, 0, "77"},
    {L, -3, -1, -3, -3, 1.0f, 200, 0, 0.2, 0, "0.7843138"},
    {S, -1, -1, -3, -3, 1.0f, 0, 51, 0.7, 1.0, "179"},
    {L, -2, -3, -3, -3, 1.0f, 0.1, 0.75, 0.1, 0.9, "6554"},
    {L, -1, -3, -3, -3, 1.0f, 0.0019607842, 0, 0.5, 0, "1"},
    // A transparent source keeps the backdrop colour and a transparent backdrop gives the
    // source colour exactly, inside computed blocks as in shortcut ones (rounding through the
    // composite would give 255, 255, 85, 51, 99, 12849, 199 / 255, 85 and 0 here).
    {D, -1, -1, -1, -1, 1.0f, 132, 0, 254, 109, "254"},
    {D, -1, -1, -1, -1, 1.0f, 222, 2, 116, 0, "222"},
    {D, -1, -1, -1, -1, 1.0f, 100, 3, 40, 0, "100"},
    {M, -1, -1, -1, -1, 1.0f, 50, 100, 40, 0, "50"},
    {M, -1, -1, -1, -1, 1.0f, 7, 0, 100, 128, "100"},
    {M, -2, -2, -2, -2, 1.0f, 12850, 25700, 40, 0, "12850"},
    {D, -3, -1, -1, -1, 1.0f, 200, 128, 40, 0, "0.78431380"},
    {L, -1, -1, -1, -1, 1.0f, 100, 3, 20, 0, "100"},
    {S, -1, -1, -1, -1, 1.0f, 100, 3, 20, 0, "100"},
    {S, -2, -2, -2, -2, 1.0f, 1000, 1, 20, 0, "1000"},
    // Lighten and Screen inverted: the complements blended (Lighten then darkens), the result
    // complemented in its own type, the clamp at the top giving 0; 8-bit and 16-bit colours are
    // complemented as integers before they become floats.
    {L, -3, -3, -3, -3, 1.0f, 0.25, 1, 0.75, 1, "0.25", true},
    {S, -3, -3, -3, -3, 1.0f, 0.25, 1, 0.75, 1, "0.1875", true},
    {L, -1, -3, -3, -3, 1.0f, 0.5, 1, 0.25, 1, "64", true},
    {S, -1, -3, -3, -3, 1.0f, 0.5, 1, 0.25, 1, "32", true},
    {L, -1, -1, -1, -1, 1.0f, 100, 255, 200, 255, "100", true},
    {S, -1, -1, -1, -1, 1.0f, 100, 255, 200, 255, "78", true},
    {L, -3, -1, -1, -1, 1.0f, 100, 255, 200, 255, "0.392156839", true},  // 1 - 155 K8
    {L, -3, -3, -3, -3, 1.0f, 0, 0.01, 0, 0.03, "0", true},  // num above ar: clamped, then 0 exactly
    {S, -3, -3, -3, -3, 1.0f, 0, 0.01, 0, 0.03, "0", true},
    {L, -1, -3, -3, -3, 1.0f, 0, 0.5, 0, 0.5, "0", true},
    {S, -2, -3, -3, -3, 1.0f, 0, 0.5, 0, 0.5, "0", true},
    {L, -3, -1, -3, -3, 1.0f, 3, 255, 1.0, 1.0, "0.0117646456", true},  // 1 - 252 K8, not 3 K8
    {L, -3, -2, -3, -3, 1.0f, 257, 65535, 1.0, 1.0, "0.00392156839", true},  // 1 - 65278 K16
    {S, -1, -1, -3, -3, 1.0f, 255, 51, 0.3, 1.0, "76", true},  // 255 - 179: the grouping decides
    {L, -2, -3, -3, -3, 1.0f, 0.9, 0.75, 0.9, 0.9, "58981", true},
    {L, -3, -3, -3, -3, 0.5f, 0.2, 0.6, 0.7, 0.8, "0.305263102", true},
    {S, -2, -2, -3, -1, 0.5f, 1234, 40000, 0.3, 200, "4652", true},
    {S, -3, -1, -1, -3, 1.0f, 10, 200, 250, 0.4, "0.132208169", true},
    // Inverted too, a transparent source keeps the backdrop as stored and a transparent backdrop
    // gives the source as stored (a complement in one type and back in another would move them:
    // 127, 32767, 128, 0 and 1 - 252 K8 here).
    {L, -1, -3, -3, -3, 1.0f, 0.5, 0, 0.2, 0, "128", true},
    {L, -2, -3, -3, -3, 1.0f, 0.5, 0, 0.2, 0, "32768", true},
    {S, -1, -2, -2, -3, 1.0f, 32767, 0, 9, 0, "127", true},
    {L, -3, -3, -3, -3, 1.0f, 1e-9, 0, 0.5, 0, "1e-9", true},
    {L, -3, -1, -3, -3, 1.0f, 3, 0, 0.5, 0, "0.011764707", true},
    {S, -1, -1, -1, -3, 1.0f, 10, 0, 200, 1.0, "200", true},
};
// clang-format on

double otherThan(int t, double v)
{
    // The result must differ from v, or the tile around the pixel would hold one value and take
    // the shortcut instead of being computed. A sample of 0.25 is therefore surrounded by 0.75,
    // and any other float by 0.25. The exact comparison is sound because 0.25 has an exact binary
    // form.
    if (t == -3) return v == 0.25 ? 0.75 : 0.25;
    // Both integer types share this rule: the neighbours hold code 1, or 2 when the sample itself
    // is 1. Neither is 0, which the destination fill in runGolden relies on.
    return v == 1 ? 2 : 1;
}

// Builds one input channel of type t with v at (gx, gy). The uniform flag chooses which route
// through the driver is exercised: a channel of one value lets a block be settled by a single
// computed pixel, while a lone differing sample forces the block to be computed in full.
DataChannel makeChannel(int t, const SizeT<int>& size, int gx, int gy, double v, bool uniform)
{
    DataChannel c(size, t);
    if (uniform) {
        fillAll(c, v);
    } else {
        fillAll(c, otherThan(t, v));
        // Has to follow the fill, which would otherwise overwrite the sample.
        setSample(c, gx, gy, v);
    }
    return c;
}

// One placement of the tested pixel. The point (gx, gy) must lie inside size, because it is used
// both to write the inputs and to read the result.
struct Layout {
    const char* name;
    SizeT<int> size;
    int gx, gy;
    bool uniform;  // every tile one value: the block is one computed pixel
};

// Tiles are 64 pixels on a side. Pixel (70, 66) is at (6, 2) within the second tile across and
// down. In the 65 by 63 channel, pixel (64, 62) ends a tile that is only one pixel wide and still
// has 62 neighbours of another value. The 1 by 1 channel has to be uniform, as its tile has no
// room for a second value.
const Layout kLayouts[] = {
    {"one tile", SizeT<int>(64, 64), 5, 9, false},
    {"inner tile of a larger channel", SizeT<int>(150, 100), 70, 66, false},
    {"last pixel of a ragged channel", SizeT<int>(65, 63), 64, 62, false},
    {"one pixel", SizeT<int>(1, 1), 0, 0, true},
    {"filled blocks", SizeT<int>(150, 100), 70, 66, true},
};

// Runs one row in one layout. With inPlace set, the backdrop colour channel is also the
// destination, so the caller must make sure that g.r equals g.x.
void runGolden(const Golden& g, const Layout& l, bool inPlace)
{
    // The family letter is picked by using the enumerator as an index, so the string must keep the
    // order of Fam. The trace stays active until the function returns and thus labels each failure
    // below with its row and layout, which the shared loop could not otherwise tell apart.
    SCOPED_TRACE(std::string("family ") + "DMLS"[g.family] + (g.inverted ? " inverted" : "") + " <" + std::to_string(g.r) + ", " +
                 std::to_string(g.x) + ", " + std::to_string(g.s) + ", " + std::to_string(g.a) + "> opacity " +
                 std::to_string(g.opacity) + " (" + std::to_string(g.cb) + ", " + std::to_string(g.ab) + ", " +
                 std::to_string(g.cs) + ", " + std::to_string(g.as) + "), " + l.name + (inPlace ? ", in place" : ""));
    // Not const, because an in-place run writes its result here. Backdrop colour and alpha share
    // the type g.x, while source colour and alpha have a type each.
    DataChannel cb = makeChannel(g.x, l.size, l.gx, l.gy, g.cb, l.uniform);
    DataChannel ab = makeChannel(g.x, l.size, l.gx, l.gy, g.ab, l.uniform);
    DataChannel cs = makeChannel(g.s, l.size, l.gx, l.gy, g.cs, l.uniform);
    DataChannel as = makeChannel(g.a, l.size, l.gx, l.gy, g.as, l.uniform);
    DataChannel separate(l.size, g.r);
    // Puts 1, or 0.25 for float, in the destination beforehand, so that a row expecting 0 cannot
    // pass on a pixel the driver never wrote.
    fillAll(separate, otherThan(g.r, 0));
    // In place, the result and the first argument refer to the same channel, so the driver has to
    // read each backdrop sample before it replaces it.
    DataChannel& out = inPlace ? cb : separate;

    // The types go in as result, backdrop colour, backdrop alpha, source colour, source alpha. The
    // row's single backdrop type therefore appears twice.
    DataProcessingPtr op = factoryOf(g.family)(g.r, g.x, g.x, g.s, g.a);
    // A null operation ends only this run, before it is dereferenced; the loop in the test goes on
    // with the next layout. An ASSERT returns without a value, which is why this function has to
    // be void.
    ASSERT_TRUE(op);
    // Opacity and inversion belong to the operation and not to the driver call, so both must be
    // set before DataProcessing runs.
    op->setOpacity(g.opacity);
    op->invertedSamples = g.inverted;
    DataProcessingResult result;
    result.channel = &out;
    // Covers the whole output. All channels have the same size and each argument starts at (0, 0),
    // so the pixel at (gx, gy) is composited from the samples stored at those same coordinates.
    result.region = tRegion<int>(out.bounds());
    DataProcessing(*op, result, DataProcessingArgument{&cb, PointT<int>(0, 0)},
                   DataProcessingArgument{&ab, PointT<int>(0, 0)}, DataProcessingArgument{&cs, PointT<int>(0, 0)},
                   DataProcessingArgument{&as, PointT<int>(0, 0)}, nullptr);
    if (g.r == -3) {
        // Parsed directly as a float, since going through double and then narrowing could round
        // twice and miss the last bit.
        const float want = std::strtof(g.expected, nullptr);
        const float got = floatSample(out, l.gx, l.gy);
        // Comparing bits is stricter than comparing floats: a result of -0 would equal 0 as a
        // number but fails here against a row that expects "0".
        EXPECT_EQ(bitsOf(got), bitsOf(want)) << "got " << got << " want " << g.expected;
    } else {
        // Integer codes up to 65535 are exact in double, so plain equality allows no tolerance,
        // not even one code.
        EXPECT_EQ(sample(out, l.gx, l.gy), std::strtod(g.expected, nullptr));
    }
}

TEST(SeparableBlendGolden, EveryPublishedValueThroughTheDriver)
{
    for (const Golden& g : kGolden) {
        for (const Layout& l : kLayouts) {
            runGolden(g, l, false);
            // The backdrop can receive the result only when both have the same type. A row with
            // 8-bit inputs and a 16-bit result, for example, runs with a separate destination
            // alone.
            if (g.r == g.x) runGolden(g, l, true);
        }
    }
}

}  // namespace
}  // namespace Nemro::BlendTest
