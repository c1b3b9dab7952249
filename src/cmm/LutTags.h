// The lookup-table tag types of ICC profiles, lut8 ('mft1'), lut16 ('mft2'), lutAtoB ('mAB ')
// and lutBtoA ('mBA '), read into and written from a cLUT.
#pragma once

#include <cstdint>
#include <vector>

#include "cmm/LUT.h"
#include "cmm/TagIO.h"

class QDataStream;

namespace Nemro::CMM {

// Reads the tag at the stream's position (the tag's first byte) into an empty table. Every
// count is checked against the tag size before anything is allocated or read; tables whose
// grid no kernel evaluates, or whose stages do not fit together, are refused.
bool LoadLUT(sTagIO& io, cLUT& lut);
// Writes the table as a tag of its `tagType` at the stream's position.
bool SaveLUT(sTagIO& io, cLUT const& lut);

// Elements of the version 4 types, at absolute device offsets inside the tag.
bool ReadCLUT_V4(sTagIO& io, cLUT& lut, uint32_t offset);
bool ReadSetOfCurves_V4(sTagIO& io, cLUT& lut, uint32_t offset, int set);
bool ReadMatrix_V4(sTagIO& io, cLUT& lut, uint32_t offset, eLUT_Flags stage);
bool WriteCLUT_V4(QDataStream& stream, int points, int precision, std::vector<uint16_t> const& samples);

}  // namespace Nemro::CMM
