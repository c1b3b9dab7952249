// The per-sample operation of the tone step: a float sample, clamped to 0..1, indexes a tone
// table and becomes an unsigned 16-bit sample.
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/engine/BaseDataProcessing.h"

namespace Nemro::Document::FileFormat {

class ProcessingToneCurve : public DataStorage::BaseDataProcessing {
public:
    // The table is the caller's, read while the operation runs; it must not be empty.
    explicit ProcessingToneCurve(const std::vector<float>& table);
    int argumentType(int i) const override { return i == 0 ? -2 : i == 1 ? -3 : 0; }
    void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int resultTileIndex) const override;
    // One sample (a not-a-number sample takes entry 0).
    uint16_t map(float v) const;

private:
    const std::vector<float>& m_table;
    // The 16-bit result of every table entry, so that a sample costs its index alone.
    std::vector<uint16_t> m_samples;
};

}  // namespace Nemro::Document::FileFormat
