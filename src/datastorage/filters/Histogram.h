// Histograms of chosen channels of a pixel plane or pyramid level, with the combined histogram
// (id 23, the sum of the counted channel histograms) and the luminosity histogram (id 24, RGB
// and CMYK only), and the cached figures the histogram drawing needs.
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/RefCounted.h"

namespace Nemro::DataStorage {

class PyramidLevel;

// Pseudo-channels of a HistogramData (user ids 23 and 24 of a raster are never counted).
constexpr Channel HistogramCombined = UserType6;
constexpr Channel HistogramLuminosity = UserType7;

class HistogramData {
public:
    // One histogram as a plain value: 256 bins for 8-bit samples, 2048 for every other type.
    class Statistic {
    public:
        Statistic() = default;
        Statistic(const Statistic& other) = default;
        Statistic& operator=(const Statistic& other);
        ~Statistic() = default;

        void Swap(Statistic& other);
        void SetId(Channel c) { id = c; }
        // The height to draw to: the smaller of the largest bin and 4 x the mean of the
        // non-empty bins (0 without counts). Cached until the bins change.
        int MaxShow() const;
        // Sum of the bins (32-bit), cached with MaxShow.
        int Total() const;
        // This histogram with n >= 1 bins into `out`: merged bins split at boundaries by
        // fraction, or each target bin taking a whole source bin.
        void GetResampled(Statistic& out, int n) const;

        std::vector<int32_t> bins;
        Channel id = ChannelNone;
        // Cached figures; cachedMaxShow -1 means not computed. Whoever changes `bins` sets it
        // to -1 first.
        mutable int32_t cachedMax = 0;
        mutable int32_t cachedMean = 0;
        mutable int32_t cachedTotal = 0;
        mutable int32_t cachedMaxShow = -1;

    private:
        void computeCache() const;
    };

    // A shared per-channel record.
    class ChannelStat : public RefCounted<MultiThreadedLocks> {
    public:
        ChannelStat() = default;
        ChannelStat(const ChannelStat& other) : RefCounted(other), statistic(other.statistic) {}
        ~ChannelStat() override = default;
        // Zero bins for the sample type (256 for -1, else 2048), cached values reset; the id
        // stays.
        void InitCache(Channel id, int sampleType);

        Statistic statistic;
    };
    using ChannelStatPtr = SharedPtr<ChannelStat, CloneViaCopyConstructor<ChannelStat>>;

    HistogramData() = default;
    ~HistogramData();
    HistogramData(const HistogramData& other) = default;
    HistogramData& operator=(const HistogramData& other) = default;

    // The ids to count; 24 stays only when the colour ids of the set form RGB or CMYK. Marks
    // a full count pending; the statistics are detached from other copies.
    void Init(const ChannelSet& channels, bool unused = false);
    // Counts every requested channel from zero while a full count is pending; otherwise does
    // nothing. Every channel but Alpha is counted where the raster's Alpha is not zero. A stop
    // request leaves the count pending.
    void Validate(const PixelPlane& plane, ProgressData* progress);
    void Validate(const PyramidLevel& level, ProgressData* progress);
    template <typename T>
    void ValidateT(const T& raster, ProgressData* progress);

    const Statistic& GetByIndex(int i) const { return stats[std::size_t(i)]->statistic; }
    // While a full count is pending: drops the statistics whose id is no longer requested.
    void RemoveUnused();

    // Creates the statistic of `id` when `stat` is null (appended to `stats`), then resets it
    // for the sample type.
    void InitChannelStat(ChannelStat*& stat, Channel id, int sampleType);
    // Counts `data` into the statistic of `id` (which must exist) where `mask` is not zero.
    void SimpleProcessing(int id, const DataChannel& data, const DataChannel* mask, ProgressData* progress);
    // One sweep over n colour channels (3 RGB, 4 CMYK, counted inverted) into stats[0..n-1]
    // and the luminosity (weights 299, 587, 114 per thousand) into stats[n].
    void LumProcessing(ChannelStat** stats, const DataChannel** channels, int n, const DataChannel* mask,
                       ProgressData* progress);

    ChannelSet channels;
    bool fullCountPending = true;
    std::vector<ChannelStatPtr> stats;

private:
    // The exclusive statistic of `id`, null when there is none.
    ChannelStat* findExclusive(Channel id);
};

}  // namespace Nemro::DataStorage
