// The per-sample operation of the tone step: a float sample, clamped to 0..1, indexes a tone
// table and becomes an unsigned 16-bit sample.
#pragma once

#include <vector>

#include "datastorage/engine/BaseDataProcessing.h"

namespace Nemro::Document::FileFormat {

class ProcessingToneCurve : public DataStorage::BaseDataProcessing {
public:
    // The table is the caller's, read while the operation runs; it must not be empty.
    explicit ProcessingToneCurve(const std::vector<float>& table) : m_table(table) {}
    int argumentType(int i) const override { return i == 0 ? -2 : i == 1 ? -3 : 0; }
    void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int resultTileIndex) const override;
    // One sample (a not-a-number sample takes entry 0).
    uint16_t map(float v) const;

private:
    const std::vector<float>& m_table;
};

}  // namespace Nemro::Document::FileFormat
