/*
 * Builds lookup tables for levels and curves from per-channel parameters, and derives automatic
 * levels from histograms. Parameters are first normalised against a channel set, then Create turns
 * each entry into a table of 8-bit, 16-bit or float samples. The entry under ChannelNone is the
 * composite: its table is folded into the tables of the entries that follow it, so one lookup
 * applies both steps. AutoLevelsParam::ToParams fills levels parameters of the same kind, which
 * can then go through the same path.
 */
#include "document/adjustments/LevelsCurves.h"

#include <algorithm>
#include <limits>

namespace Nemro::DataStorage {

using Nemro::Detail::PointT;

namespace LevelsCurvesLocal {

// The tolerance decides both identity and equality of parameters. A NaN is near nothing, itself
// included, so parameters holding one are never identity and never equal.
inline bool near(float a, float b) { return std::fabs(a - b) <= 1e-6f; }

template <typename T>
constexpr float scaleOf()
{
    if constexpr (std::is_same_v<T, uint8_t>) return 255.0f;
    else if constexpr (std::is_same_v<T, uint16_t>) return 65535.0f;
    else return 1.0f;
}

// v x V rounded half away from zero and limited to the sample range (NaN gives 0); float
// values limited to 0..1.
template <typename T>
inline T conv(float v)
{
    // Comparisons are ordered so that NaN fails the first one and gives 0.
    if constexpr (std::is_same_v<T, float>) {
        return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    } else {
        const float s = v * scaleOf<T>();
        if (!(s > 0.0f)) return T(0);
        const float r = s + 0.5f;
        // The limit is tested before the cast, since converting an out-of-range float to an
        // integer is undefined. For uint8_t, 0.5 gives 127.5 + 0.5 = 128, and 0.999 gives 255.245,
        // which is limited to 255.
        if (r >= scaleOf<T>()) return T(scaleOf<T>());
        return T(r);
    }
}

}  // namespace LevelsCurvesLocal


// ---------------------------------------------------------------------------------------------
// Levels

bool LevelsParam::IsIdentity() const
{
    return LevelsCurvesLocal::near(SrcDark, 0.0f) && LevelsCurvesLocal::near(SrcLight, 1.0f) && LevelsCurvesLocal::near(Gamma, 1.0f) && LevelsCurvesLocal::near(DstDark, 0.0f) &&
           LevelsCurvesLocal::near(DstLight, 1.0f);
}

bool LevelsParam::operator==(const LevelsParam& o) const
{
    return LevelsCurvesLocal::near(SrcDark, o.SrcDark) && LevelsCurvesLocal::near(SrcLight, o.SrcLight) && LevelsCurvesLocal::near(Gamma, o.Gamma) &&
           LevelsCurvesLocal::near(DstDark, o.DstDark) && LevelsCurvesLocal::near(DstLight, o.DstLight);
}

bool EqualLevelsParams(const LevelsParams& a, const LevelsParams& b)
{
    if (a.size() != b.size()) return false;
    // The size check above keeps j from running past its end while only i is tested. Values
    // compare with the tolerance of LevelsParam, keys exactly.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second != j->second) return false;
    return true;
}

void NormalizeLevelsParams(const ChannelSet& channels, LevelsParams& params)
{
    // With no channels the parameters stay as they are, identity entries included.
    if (channels.isEmpty()) return;
    const auto composite = params.find(ChannelNone);
    if (composite != params.end() && !composite->second.IsIdentity()) {
        // An active composite must reach each channel, so channels without an entry get a default
        // one and existing entries are kept. Identity entries stay too: Create gives them the
        // composite's table.
        for (Channel c : channels) params.try_emplace(c);
        return;
    }
    if (composite != params.end()) params.erase(composite);
    // Keys are collected first because erasing an entry while iterating over the map would
    // invalidate the loop's iterator.
    std::vector<Channel> keys;
    for (const auto& [c, p] : params) keys.push_back(c);
    for (Channel c : keys)
        if (params[c].IsIdentity()) params.erase(c);
}

template <typename T>
void LevelsLUT<T>::calcLUT()
{
    std::fill(std::begin(table), std::end(table), T(0));
    // An identity leaves the table all zeros, not a ramp, so such a table must not be used for
    // lookups; Create skips identity entries before coming here.
    if (params.IsIdentity()) return;
    const float M = std::is_same_v<T, uint8_t> ? 255.0f : 1023.0f;
    const LevelsParam& p = params;
    const bool gamma = std::fabs(p.Gamma - 1.0f) > 1e-6f;
    const float inv = 1.0f / p.Gamma;
    for (int k = 0; k < N; ++k) {
        // For CMYK the curve works on the complement of the sample, and the result is complemented
        // back below before it is stored.
        const float x = cmyk ? 1.0f - float(k) / M : float(k) / M;
        float v;
        // Testing SrcDark first keeps the division below from meeting a zero or negative span:
        // with SrcDark = SrcLight = 0.5, levels up to 0.5 give DstDark and those above give
        // DstLight.
        if (x <= p.SrcDark) {
            v = p.DstDark;
        } else if (x >= p.SrcLight) {
            v = p.DstLight;
        } else {
            float t = (x - p.SrcDark) / (p.SrcLight - p.SrcDark);
            // Here t lies strictly between 0 and 1, so the power is well defined for a positive
            // Gamma. Gamma 2 turns t = 0.25 into 0.5, lightening the midtones.
            if (gamma) t = std::pow(t, inv);
            v = (p.DstLight - p.DstDark) * t + p.DstDark;
            v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        }
        if (cmyk) v = 1.0f - v;
        table[k] = LevelsCurvesLocal::conv<T>(v);
    }
}

// Folding works only if ChannelNone comes before the other keys in the map's order, because
// composite is set when its entry is met. An identity entry gets no table of its own: it shares
// the composite's object, or is left out of tables when there is none.
template <typename T>
void Create(LevelsTables& tables, const LevelsParams& params, bool cmyk)
{
    tables.clear();
    const LevelsLUT<T>* composite = nullptr;
    for (const auto& [c, p] : params) {
        if (p.IsIdentity()) {
            if (composite) tables[c] = SmartPtr<LevelsLUT_Base>(const_cast<LevelsLUT<T>*>(composite));
            continue;
        }
        auto* lut = new LevelsLUT<T>;
        lut->params = p;
        lut->cmyk = cmyk;
        lut->calcLUT();
        tables[c] = SmartPtr<LevelsLUT_Base>(lut);
        if (c == ChannelNone) composite = lut;
        else if (composite)
            for (T& e : lut->table) e = composite->Lookup(e);
    }
}

// The template bodies live in this source file, so other files can link only against the sample
// types instantiated here.
template class LevelsLUT<uint8_t>;
template class LevelsLUT<uint16_t>;
template class LevelsLUT<float>;
template void Create<uint8_t>(LevelsTables&, const LevelsParams&, bool);
template void Create<uint16_t>(LevelsTables&, const LevelsParams&, bool);
template void Create<float>(LevelsTables&, const LevelsParams&, bool);

// ---------------------------------------------------------------------------------------------
// Curves

bool CurvesParam::IsIdentity() const
{
    // A sampled curve is identity only when empty; a straight ramp of samples still counts as a
    // change. Likewise a spline with a third point on the diagonal is not identity.
    if (!splineMode) return curve.empty();
    if (points.size() < 2) return true;
    return points.size() == 2 && LevelsCurvesLocal::near(points[0].x, 0.0f) && LevelsCurvesLocal::near(points[0].y, 0.0f) && LevelsCurvesLocal::near(points[1].x, 1.0f) &&
           LevelsCurvesLocal::near(points[1].y, 1.0f);
}

bool CurvesParam::operator==(const CurvesParam& o) const
{
    if (splineMode != o.splineMode || points.size() != o.points.size() || curve.size() != o.curve.size())
        return false;
    // The sizes were found equal above, so one index serves both vectors.
    for (size_t i = 0; i < points.size(); ++i)
        if (!LevelsCurvesLocal::near(points[i].x, o.points[i].x) || !LevelsCurvesLocal::near(points[i].y, o.points[i].y)) return false;
    for (size_t i = 0; i < curve.size(); ++i)
        if (!LevelsCurvesLocal::near(curve[i], o.curve[i])) return false;
    return true;
}

bool EqualCurvesParams(const CurvesParams& a, const CurvesParams& b)
{
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second != j->second) return false;
    return true;
}

void NormalizeCurvesParams(const ChannelSet& channels, CurvesParams& params)
{
    if (channels.isEmpty()) return;
    const auto composite = params.find(ChannelNone);
    if (composite != params.end() && !composite->second.IsIdentity()) {
        for (Channel c : channels) params.try_emplace(c);
        return;
    }
    if (composite != params.end()) params.erase(composite);
    std::vector<Channel> keys;
    for (const auto& [c, p] : params) keys.push_back(c);
    for (Channel c : keys)
        if (params[c].IsIdentity()) params.erase(c);
}

template <typename T>
void CurvesLUT<T>::CreateSpline(const std::vector<PointT<float>>& P)
{
    table.assign(size_t(N), T(0));
    const int n = int(P.size());
    if (n == 0) return;
    const std::vector<float> D = GUI::SplineSecondDerivatives(P);
    const int k0 = std::clamp(int(P[0].x * float(M)), 0, N - 1);
    // Entries before the first point and from the last point on hold those points' y. With a
    // single point k0 equals kL, so these two fills cover the whole table.
    for (int k = 0; k < k0; ++k) table[size_t(k)] = LevelsCurvesLocal::conv<T>(P[0].y);
    const int kL = std::clamp(int(P[size_t(n - 1)].x * float(M)), 0, N - 1);
    for (int k = kL; k < N; ++k) table[size_t(k)] = LevelsCurvesLocal::conv<T>(P[size_t(n - 1)].y);
    if (n == 2) {
        // Two points make a straight line. The entry at kL already holds the second point's value,
        // so the loop stops before it, and when both points fall on one entry there is nothing to
        // divide by.
        if (kL > k0)
            for (int j = 0; j < kL - k0; ++j)
                table[size_t(k0 + j)] = LevelsCurvesLocal::conv<T>(P[0].y + float(j) * (P[1].y - P[0].y) / float(kL - k0));
        return;
    }
    if (n < 3) return;
    // k runs on across the segments, so each entry is computed once, and an entry exactly on an
    // inner point belongs to the segment ending there. The spline can overshoot between points,
    // hence the limit to 0..1.
    int k = k0;
    for (int i = 0; i <= n - 2; ++i)
        while (k < N && float(k) / float(M) <= P[size_t(i + 1)].x) {
            const float v = GUI::SplineValue(P, D, i, float(k) / float(M));
            table[size_t(k)] = LevelsCurvesLocal::conv<T>(v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v));
            ++k;
        }
}

template <typename T>
void CurvesLUT<T>::calcLUT()
{
    table.clear();
    if (!params.splineMode) {
        // Samples convert one to one, so the table has as many entries as the curve, not
        // necessarily N.
        table.reserve(params.curve.size());
        for (float s : params.curve) table.push_back(LevelsCurvesLocal::conv<T>(s));
        return;
    }
    // The table stays empty here, unlike the zero-filled one of levels.
    if (params.IsIdentity()) return;
    CreateSpline(GUI::ValidSplinePoints(params.points));
}

template <typename T>
void Create(CurvesTables& tables, const CurvesParams& params)
{
    tables.clear();
    const CurvesLUT<T>* composite = nullptr;
    for (const auto& [c, p] : params) {
        if (p.IsIdentity()) {
            if (composite) tables[c] = SmartPtr<CurvesLUT_Base>(const_cast<CurvesLUT<T>*>(composite));
            continue;
        }
        // No calcLUT call follows, yet the folding loop below walks lut->table, so it relies on
        // the table being filled during construction.
        auto* lut = new CurvesLUT<T>(p);
        tables[c] = SmartPtr<CurvesLUT_Base>(lut);
        if (c == ChannelNone) composite = lut;
        else if (composite)
            for (T& e : lut->table) e = composite->Lookup(e);
    }
}

template class CurvesLUT<uint8_t>;
template class CurvesLUT<uint16_t>;
template class CurvesLUT<float>;
template void Create<uint8_t>(CurvesTables&, const CurvesParams&);
template void Create<uint16_t>(CurvesTables&, const CurvesParams&);
template void Create<float>(CurvesTables&, const CurvesParams&);

}  // namespace Nemro::DataStorage

namespace Nemro::Document {

using namespace DataStorage;

float AutoLevelsParam::ClampClip(float clip)
{
    // The clip is a percentage; NaN and negative values become 0.
    return clip > 0.0f ? (clip < 9.99f ? clip : 9.99f) : 0.0f;
}

void AutoLevelsParam::ToParams(const ChannelSet& channels, const std::vector<HistogramData::Statistic>& stats,
                               LevelsParams& levels) const
{
    ChannelSet C = channels.filter(FilterColor);
    const ColorSpace space = C.incompleteColorSpace();
    float darkClip = ClampClip(shadowsClip), brightClip = ClampClip(highlightsClip);
    if (space == ColorSpaceCMYK) {
        C.removeChannel(Black);
        // The dark clip is counted from bin 0 and the bright clip from the last bin, so for CMYK
        // the two swap ends. Black is left out and its entry in levels is not touched.
        std::swap(darkClip, brightClip);
    }
    auto find = [&](Channel c) -> const HistogramData::Statistic* {
        for (const HistogramData::Statistic& s : stats)
            if (s.id == c) return &s;
        return nullptr;
    };
    for (Channel c : C) {
        const HistogramData::Statistic* s = find(c);
        static const std::vector<int32_t> none;
        const std::vector<int32_t>& bins = s ? s->bins : none;
        const int n = int(bins.size());
        // Negative bins count as 0, and the 64-bit sum cannot overflow from adding many 32-bit
        // counts.
        int64_t T = 0;
        for (int32_t b : bins) T += b > 0 ? b : 0;
        int i = 0, j = n - 1;
        if (n >= 2) {
            // The scan stops at the first bin where the running count reaches the clipped share.
            // Bins {1, 2, 47, 50} with a dark clip of 2.5 give T = 100 and t = 2; the sums 1, 3
            // stop at i = 1, so SrcDark is 1/3.
            const int64_t t = int64_t(darkClip * (float(T) * 0.01f));
            int64_t sum = 0;
            for (i = 0; i < n - 1; ++i) {
                sum += std::max(bins[size_t(i)], 0);
                if (sum >= t) break;
            }
            const int64_t u = int64_t(brightClip * (float(T) * 0.01f));
            sum = 0;
            for (j = n - 1; j >= 0; --j) {
                sum += std::max(bins[size_t(j)], 0);
                if (sum >= u) break;
            }
        }
        // Bin k stands for the level k / (n - 1): a full-range histogram with no clip gives 0..1.
        const float scale = n >= 2 ? float(n - 1) : 1.0f;
        LevelsParam& p = levels[c];
        p.SrcDark = float(i) / scale;
        p.SrcLight = j < 0 ? 0.0f : float(j) / scale;
        p.Gamma = 1.0f;
        p.DstDark = 0.0f;
        p.DstLight = 1.0f;
    }
    // Algorithm 2 keeps a separate range for each channel; the others go on to merge them.
    if (algorithm == 2) return;
    // Returns a copy, so the entries can be overwritten below without changing the values being
    // averaged.
    auto get = [&](Channel c) { return levels[c]; };
    if (space == ColorSpaceRGB && C.contains(Red) && C.contains(Green) && C.contains(Blue)) {
        const LevelsParam r = get(Red), g = get(Green), b = get(Blue);
        // The weights add up to 1, so the mean stays within the channels' own range. Giving all
        // three the same range stretches them alike instead of shifting their balance.
        const float dark = 0.3f * r.SrcDark + 0.59f * g.SrcDark + 0.11f * b.SrcDark;
        const float light = 0.3f * r.SrcLight + 0.59f * g.SrcLight + 0.11f * b.SrcLight;
        for (Channel c : {Red, Green, Blue}) {
            levels[c].SrcDark = dark;
            levels[c].SrcLight = light;
        }
    } else if (space == ColorSpaceCMYK && C.contains(Cyan) && C.contains(Magenta) && C.contains(Yellow)) {
        const LevelsParam cy = get(Cyan), ma = get(Magenta), ye = get(Yellow);
        // The weighting is done on complements and turned back: dark values 0.2, 0 and 0 give 1 -
        // (0.24 + 0.59 + 0.11) = 0.06.
        const float dark = 1.0f - (0.3f * (1.0f - cy.SrcDark) + 0.59f * (1.0f - ma.SrcDark) + 0.11f * (1.0f - ye.SrcDark));
        const float light =
            1.0f - (0.3f * (1.0f - cy.SrcLight) + 0.59f * (1.0f - ma.SrcLight) + 0.11f * (1.0f - ye.SrcLight));
        for (Channel c : {Cyan, Magenta, Yellow}) {
            levels[c].SrcDark = dark;
            levels[c].SrcLight = light;
        }
    } else if (space == ColorSpaceLab) {
        // A and B return to the full source range, dropping what the histogram loop set; the
        // remaining channels keep their stretch.
        for (Channel c : {A, B})
            if (C.contains(c)) {
                levels[c].SrcDark = 0.0f;
                levels[c].SrcLight = 1.0f;
            }
    }
}

}  // namespace Nemro::Document
