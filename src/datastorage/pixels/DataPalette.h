// The colour table of an indexed raster: 32-bit 0xAARRGGBB entries and a one-byte flag.
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/foundation/RefCounted.h"

namespace Nemro::DataStorage {

// Shared through PalettePtr (copy on write). Derives from RefCounted<> alone (see
// ForeignHandles.h).
class DataPalette : public RefCounted<> {
public:
    DataPalette() = default;
    explicit DataPalette(std::vector<uint32_t> entries, uint8_t flag = 0) : m_entries(std::move(entries)), m_flag(flag) {}
    DataPalette(const DataPalette& other) = default;
    ~DataPalette() override;

    uint64_t count() const { return m_entries.size(); }
    uint8_t flag() const { return m_flag; }
    void setFlag(uint8_t flag) { m_flag = flag; }
    const std::vector<uint32_t>& entries() const { return m_entries; }
    std::vector<uint32_t>& entries() { return m_entries; }
    // Entry i, or opaque black for an index at or beyond the count.
    uint32_t entry(uint64_t i) const { return i < m_entries.size() ? m_entries[size_t(i)] : 0xff000000u; }

    bool operator==(const DataPalette& o) const { return m_flag == o.m_flag && m_entries == o.m_entries; }
    bool operator!=(const DataPalette& o) const { return !(*this == o); }

private:
    std::vector<uint32_t> m_entries;
    uint8_t m_flag = 0;
};

}  // namespace Nemro::DataStorage
