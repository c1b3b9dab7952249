// The eraser's pixel operations: the target alpha lowered from the source alpha under the
// stroke's coverage m (16-bit) at the strength s (0..255), optionally through a selection q:
//   invert_mul:  r = (65535 - m s / 255) a / 65535
//   invert_muls: r = (65535 - m s q / 65025) a / 65535
// with integer brackets (computed in 64 bits: m s q reaches 4.26e9) and truncating divisions;
// a float alpha takes the bracket as an integer and the rest in float. Operations are made
// directly for one sample type of the alpha (8-bit, 16-bit or float) and discarded after a run.
#pragma once

#include <cstdint>

#include "datastorage/engine/BaseDataProcessing.h"

namespace Nemro::Document::Tool {

// Result alpha, source alpha, mask.
class DataProcessing_invert_mul : public DataStorage::BaseDataProcessing {
public:
    DataProcessing_invert_mul(int alphaType, uint8_t strength) : m_alphaType(alphaType), strength(strength) {}
    int argumentType(int i) const override;
    bool testEveryTile() const override { return strength == 255; }
    int shortcut(const void* alpha, const void* mask) const override;
    void process(void* result, const void* alpha, const void* mask, const Nemro::Detail::SizeT<int>& size,
                 int tile) const override;

private:
    int m_alphaType;

public:
    uint8_t strength;
};

// Result alpha, source alpha, mask, selection (8-bit; a 16-bit or float selection is taken on
// the same 0..255 scale).
class DataProcessing_invert_muls : public DataStorage::BaseDataProcessing {
public:
    DataProcessing_invert_muls(int alphaType, int selectionType, uint8_t strength)
        : m_alphaType(alphaType), m_selectionType(selectionType), strength(strength)
    {
    }
    int argumentType(int i) const override;
    void process(void* result, const void* alpha, const void* mask, const void* selection,
                 const Nemro::Detail::SizeT<int>& size, int tile) const override;

private:
    int m_alphaType;
    int m_selectionType;

public:
    uint8_t strength;
};

}  // namespace Nemro::Document::Tool
