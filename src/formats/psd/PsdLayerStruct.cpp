/*
 * Puts a blend range's limits in order and gives each new record four channel ranges.
 */
#include "formats/psd/PsdLayerStruct.h"

namespace Nemro::Document::FileFormat {

void BlendingRange::MakeMonotone()
{
    // Working from the top settles each cap before its use: 0, 200, 100, 50 becomes 0, 50, 50, 50.
    if (whiteHigh < whiteLow) whiteLow = whiteHigh;
    if (whiteLow < blackHigh) blackHigh = whiteLow;
    if (blackHigh < blackLow) blackLow = blackHigh;
}

PSDLayerStruct::PSDLayerStruct() : channelRanges(4) {}

}  // namespace Nemro::Document::FileFormat
