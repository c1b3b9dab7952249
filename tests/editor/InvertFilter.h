#pragma once

// A filter entry point for tests and CI: Start reads the host image through the host-exchange
// functions into a pixel plane, inverts its colour channels (or leaves them unchanged) and
// writes it back, so the whole pixel path can be checked without a window.

#include <cstdint>

namespace TestEditor {

// How Start moves through the host image.
enum class Walk {
    // Through the editor's host exchange into a pixel plane and back (channels outer, tiles inner).
    Exchange,
    // advanceState with the whole image as input and output, one plane after another.
    Whole,
    // advanceState on 64 x 64 tiles, all planes of a tile before the next tile.
    TilesPlanesInner,
    // advanceState on 64 x 64 tiles, all tiles of a plane before the next plane.
    TilesPlanesOuter,
};
// The walks by name ("exchange", "whole", "tiles-planes-inner", "tiles-planes-outer"); false for
// an unknown name.
bool walkFromName(const char* name, Walk& walk);
// The walk of every later Start (Exchange until set). The advanceState walks invert the colour
// planes in the host's own samples and copy the alpha plane unchanged.
void setWalk(Walk walk);

void invertEntryPoint(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result);
void identityEntryPoint(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result);
// Reads the host image and then ends Start as a user's Cancel would, writing nothing back.
void cancelEntryPoint(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result);

} // namespace TestEditor
