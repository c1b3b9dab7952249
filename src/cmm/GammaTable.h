// Tone curves: 16-bit tables evaluated by linear interpolation, built from the ICC parametric
// functions or sampled, inverted, joined and resampled; read from and written to 'curv' and
// 'para' tags.
#pragma once

#include <cstdint>
#include <vector>

#include "cmm/Interpolation.h"

class QDataStream;

namespace Nemro::CMM {

struct sTagIO;

class cGammaTable {
public:
    // Largest table `Build` makes, and largest 'curv' table a profile may hold.
    static constexpr unsigned long kMaxBuildEntries = 65530;
    static constexpr int kMaxEntries = 65535;

    uint32_t checksum = 0;
    // 0: sampled; 1..5: parametric type (ICC function type + 1); -1..-5: its inverse.
    int32_t type = 0;
    float parameters[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint16_t> table;

    cGammaTable() = default;
    cGammaTable(cGammaTable const&) = default;
    // Copies checksum, type and table; the parameters only when `other` is parametric.
    cGammaTable& operator=(cGammaTable const& other);

    // Number of significant parameters of a parametric type (by its absolute value).
    static int ParameterCount(int type);

    cGammaTable& Build(unsigned long count, int type, float const* params);
    uint32_t CalcCrc32() const;
    // Parametric and unchanged since it was built or loaded.
    bool IsPristine() const;
    bool IsMonotonic() const;
    bool HasProperEndpoints() const;
    void SlopeLimiting();
    cGammaTable& Reverse(cGammaTable& out, int count = 0) const;
    void Resample(unsigned long count);
    cGammaTable& Join(cGammaTable const& first, cGammaTable const& second);
    void FromLstarToXYZ(cGammaTable* out) const;
    static void CreateLabPrelinearization(cGammaTable* out);

    // Interpolation parameters of the table.
    cLinearIpol1D Ipol() const { return cLinearIpol1D(int32_t(table.size())); }
    // Evaluation at a 16-bit input. A table of fewer than two entries cannot interpolate:
    // an empty one passes the input through, a single entry is a constant.
    uint16_t Eval016(uint16_t v) const
    {
        if (table.size() >= 2)
            return Ipol().Eval016(v, table.data());
        return table.empty() ? v : table[0];
    }
    uint16_t EvalReverse016(uint16_t v) const
    {
        return table.size() >= 2 ? Ipol().EvalReverse016(v, table.data()) : v;
    }

    // Tag I/O through the tag context of the profile reader and writer; they are defined
    // beside `sTagIO` (stream and profile version) and forward to the stream forms below.
    bool Load(sTagIO& io);
    bool Save(sTagIO& io) const;
    // The same on a plain stream: `LoadFromStream` reads a 'curv' or 'para' tag at the
    // stream's position; `SaveToStream` writes one for a profile of the given version.
    bool LoadFromStream(QDataStream& stream);
    bool SaveToStream(QDataStream& stream, uint32_t profileVersion) const;
    // Table bodies of lut8 and lut16 tags; counts outside 0..65535 are refused as corrupt.
    bool LoadTable8_16(QDataStream& stream, int count);
    bool LoadTable16_16(QDataStream& stream, int count);
};

// A curve as floating-point samples (0..65535), for resampling.
class cSampledCurve {
public:
    std::vector<float> samples;

    cSampledCurve(cGammaTable const& curve, int count);
};

} // namespace Nemro::CMM
