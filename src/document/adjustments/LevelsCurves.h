// Levels and curves: the per-channel parameter records, the lookup tables built from them for
// 8-bit, 16-bit and float samples (the composite entry, channel 0, acting after each channel's
// own mapping; the curves' spline is gui/SplineFunc's, shared with the curve editor), and the
// automatic levels computed from channel histograms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "datastorage/filters/Histogram.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/RefCounted.h"
#include "datastorage/pixels/Channels.h"
#include "gui/SplineFunc.h"

namespace Nemro::DataStorage {

// ---------------------------------------------------------------------------------------------
// Levels

struct LevelsParam {
    // The gamma range of the panel's grey handle. The handle stays below GammaLimit, so that
    // every gamma it gives can be saved in a preset file and read back.
    static constexpr float MinGamma = 0.1f;
    static constexpr float MaxGamma = 9.99f;
    // The largest gamma of the gamma spin box and of the grey-point eye dropper.
    static constexpr float MaxTypedGamma = 9.9f;
    // Preset files hold gammas above 0 and below this limit.
    static constexpr float GammaLimit = 10.0f;

    float SrcDark = 0.0f;
    float SrcLight = 1.0f;
    float Gamma = 1.0f;
    float DstDark = 0.0f;
    float DstLight = 1.0f;

    // Every field within 1e-6 of its identity value.
    bool IsIdentity() const;
    // Every field within 1e-6 of the other's (a NaN field is never equal).
    bool operator==(const LevelsParam& o) const;
    bool operator!=(const LevelsParam& o) const { return !(*this == o); }
};

using LevelsParams = std::map<Channel, LevelsParam>;

// True when both maps hold the same keys in order with equal records.
bool EqualLevelsParams(const LevelsParams& a, const LevelsParams& b);

// The stored form of a map for a set of colour channels: a non-identity composite with an
// entry for every channel of the set, or no composite and only entries that change something.
void NormalizeLevelsParams(const ChannelSet& channels, LevelsParams& params);

class LevelsLUT_Base : public RefCounted<MultiThreadedLocks> {
public:
    ~LevelsLUT_Base() override = default;
    LevelsParam params;
};

template <typename T>
class LevelsLUT : public LevelsLUT_Base {
    static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, float>);

public:
    static constexpr int N = std::is_same_v<T, uint8_t> ? 256 : 1024;

    // Fills the table from `params` and `cmyk` (all zero for identity parameters).
    void calcLUT();

    // One sample through the table. 16-bit samples are read at 5 fraction bits between the
    // 1024 entries, float samples linearly; positions are clamped to the table, so negative
    // and NaN float samples read the first entry and samples at or above 1 the last.
    T Lookup(T s) const
    {
        if constexpr (std::is_same_v<T, uint8_t>) {
            return table[s];
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            const uint32_t P = uint32_t(s) * 32736u / 65535u;  // at most 32736: fits 32 bits
            const uint32_t i = P >> 5, f = P & 31u;
            if (f == 0) return table[i];
            const int32_t d = (int32_t(table[i + 1]) - int32_t(table[i])) * int32_t(f);
            const int32_t q = d >= 0 ? (d + 16) >> 5 : -((-d + 16) >> 5);
            return T(int32_t(table[i]) + q);
        } else {
            const float p = 1023.0f * s;
            if (!(p > 0.0f)) return table[0];
            if (p >= 1023.0f) return table[1023];
            const int i = int(p);
            return table[i] + (table[i + 1] - table[i]) * (p - float(i));
        }
    }

    T table[N] = {};
    bool cmyk = false;
};

using LevelsTables = std::map<Channel, SmartPtr<LevelsLUT_Base>>;

// Replaces `tables` by the tables of `params` for sample type T.
template <typename T>
void Create(LevelsTables& tables, const LevelsParams& params, bool cmyk);

// ---------------------------------------------------------------------------------------------
// Curves

struct CurvesParam {
    bool splineMode = true;
    std::vector<Nemro::Detail::PointT<float>> points;
    std::vector<float> curve;

    // Spline mode with fewer than 2 points or exactly (0,0), (1,1); free-hand with no samples.
    bool IsIdentity() const;
    bool operator==(const CurvesParam& o) const;
    bool operator!=(const CurvesParam& o) const { return !(*this == o); }
};

using CurvesParams = std::map<Channel, CurvesParam>;

bool EqualCurvesParams(const CurvesParams& a, const CurvesParams& b);
void NormalizeCurvesParams(const ChannelSet& channels, CurvesParams& params);

class CurvesLUT_Base : public RefCounted<MultiThreadedLocks> {
public:
    ~CurvesLUT_Base() override = default;
    CurvesParam params;
};

template <typename T>
class CurvesLUT : public CurvesLUT_Base {
    static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, float>);

public:
    static constexpr int N = std::is_same_v<T, uint8_t> ? 256 : 4096;
    static constexpr int M = N - 1;

    explicit CurvesLUT(const CurvesParam& p)
    {
        params = p;
        calcLUT();
    }
    void calcLUT();
    void CreateSpline(const std::vector<Nemro::Detail::PointT<float>>& points);

    // One sample through a table of L entries: 8-bit directly when L is 256, else with the
    // number of fraction steps S = 65536 / 2L (16-bit) or 256 / 2L (8-bit) between entries,
    // the nearest lower entry when S is 0; float linearly. Positions are clamped to the table.
    T Lookup(T s) const
    {
        const size_t L = table.size();
        if (L == 0) return s;
        if constexpr (std::is_same_v<T, float>) {
            const float f = float(L - 1) * s;
            if (!(f > 0.0f)) return table[0];
            if (f >= float(L - 1)) return table[L - 1];
            const size_t i = std::min(size_t(f), L - 1);
            if (i >= L - 1) return table[L - 1];
            return table[i] + (table[i + 1] - table[i]) * (f - float(i));
        } else {
            if constexpr (std::is_same_v<T, uint8_t>)
                if (L == 256) return table[s];
            constexpr uint64_t P = std::is_same_v<T, uint8_t> ? 256 : 65536;
            constexpr uint64_t MAX = std::is_same_v<T, uint8_t> ? 255 : 65535;
            const uint64_t S = P / (2 * uint64_t(L));
            if (S == 0) return table[size_t(uint64_t(L - 1) * s / MAX)];
            const uint64_t p = uint64_t(L - 1) * s * S / MAX;
            const size_t i = size_t(p / S);
            const int64_t f = int64_t(p % S);
            if (f == 0) return table[i];
            const int64_t d = (int64_t(table[i + 1]) - int64_t(table[i])) * f;
            const int64_t S2 = int64_t(S);
            const int64_t q = d >= 0 ? (2 * d + S2) / (2 * S2) : -((-2 * d + S2) / (2 * S2));
            return T(int64_t(table[i]) + q);
        }
    }

    std::vector<T> table;
};

using CurvesTables = std::map<Channel, SmartPtr<CurvesLUT_Base>>;

template <typename T>
void Create(CurvesTables& tables, const CurvesParams& params);

}  // namespace Nemro::DataStorage

namespace Nemro::Document {

// The options of the automatic colour correction and the levels computed from histograms.
struct AutoLevelsParam {
    int32_t algorithm = 1;  // 1 one common range for the colour channels, 2 each channel alone
    float shadowsClip = 0.1f;
    float highlightsClip = 0.1f;

    // The clip percentages in use: limited to 0..9.99 (NaN gives 0).
    static float ClampClip(float clip);

    // Writes the input levels of the colour channels of `channels` into `levels`, found from
    // the statistic of each channel by id; other entries stay.
    void ToParams(const DataStorage::ChannelSet& channels, const std::vector<DataStorage::HistogramData::Statistic>& stats,
                  DataStorage::LevelsParams& levels) const;
};

}  // namespace Nemro::Document
