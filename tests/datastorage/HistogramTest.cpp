// Histogram statistics and counting against counts made directly from the dense model.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/filters/Histogram.h"
#include "support/DenseChannel.h"
#include "support/DensePlane.h"
#include "support/Random.h"

namespace HistogramTestLocal {

using namespace Nemro::DataStorage;
using Nemro::ISize;
using Nemro::TestSupport::DenseChannel;
using Nemro::TestSupport::DensePlane;
using Nemro::TestSupport::Random;
using Statistic = HistogramData::Statistic;

namespace {

// Only the bins are filled in, so the cache fields keep their defaults and the first Total or
// MaxShow call has to compute them from these bins.
Statistic stat(std::vector<int32_t> bins)
{
    Statistic s;
    s.bins = std::move(bins);
    return s;
}

// The cached fields are read right after the call that fills them, so the order of the
// expectations matters: Total runs before cachedMax and cachedMean are looked at.
TEST(HistogramStatistic, MaxShowTotalAndCache)
{
    Statistic a = stat({0, 10, 0, 2});
    EXPECT_EQ(a.Total(), 12);
    EXPECT_EQ(a.cachedMax, 10);
    // The mean is taken over the non-empty bins: 12 / 2 = 6, where dividing by all four bins would
    // give 3.
    EXPECT_EQ(a.cachedMean, 6);
    EXPECT_EQ(a.MaxShow(), 10);
    // MaxShow is the smaller of the maximum and four times the mean. Here the mean is 102 / 3 = 34
    // and the limit 136, so the maximum of 100 stands.
    EXPECT_EQ(stat({1, 1, 100}).MaxShow(), 100);
    std::vector<int32_t> b(100, 1);
    b[7] = 1000;
    Statistic c = stat(b);
    // One spike among ones: the total is 1099, the integer mean 1099 / 100 = 10, and the limit 4 x
    // 10 = 40 replaces the maximum of 1000.
    EXPECT_EQ(c.MaxShow(), 40);
    EXPECT_EQ(c.cachedMean, 10);
    Statistic z = stat(std::vector<int32_t>(256, 0));
    EXPECT_EQ(z.MaxShow(), 0);
    z.bins[3] = 5;  // without resetting the cache the zero stays
    EXPECT_EQ(z.Total(), 0);
    EXPECT_EQ(Statistic().MaxShow(), 0);
    // 4 x mean beyond 32 bits.
    Statistic big = stat({1000000000, 700000000});
    // The mean is 850000000 and four times that is 3400000000, more than a signed 32-bit integer
    // holds. A wrapped product would be negative and win over the real maximum.
    EXPECT_EQ(big.MaxShow(), 1000000000);

    Statistic x = stat({1, 2}), y = stat({3});
    x.SetId(Red);
    y.SetId(Blue);
    // Only x gets a filled cache before the swap, so the checks below can tell whether the cache
    // moves with the bins: y brings its unset -1, and x gives away its 2.
    x.MaxShow();
    x.Swap(y);
    EXPECT_EQ(x.bins, std::vector<int32_t>{3});
    EXPECT_EQ(x.id, Blue);
    EXPECT_EQ(x.cachedMaxShow, -1);
    EXPECT_EQ(y.id, Red);
    EXPECT_EQ(y.cachedMaxShow, 2);
}

// Covers the same bin count, shrinking, enlarging, reduction to one bin and an empty source. `out`
// is reused throughout, so each call must also replace what the previous one left there.
TEST(HistogramStatistic, Resampling)
{
    std::vector<int32_t> bins(256);
    for (int i = 0; i < 256; ++i) bins[std::size_t(i)] = 1000 + 7 * i;
    Statistic s = stat(bins);
    s.SetId(Green);
    s.MaxShow();
    Statistic out;
    s.GetResampled(out, 256);
    EXPECT_EQ(out.bins, bins);
    // An unchanged bin count carries the cache along. After a real change of size it has to be
    // unset (-1), since the old maximum no longer describes the new bins.
    EXPECT_EQ(out.cachedMaxShow, s.cachedMaxShow);
    s.GetResampled(out, 100);
    ASSERT_EQ(out.bins.size(), 100u);
    EXPECT_EQ(out.id, Green);
    EXPECT_EQ(out.cachedMaxShow, -1);
    // Bins 0 and 1 fall into target 0 whole; bin 2 (0.78125 .. 1.171875) splits 0.56 / 0.44.
    const double f = (1.171875 - 1.0) / 0.390625;
    // Each source bin is 100 / 256 = 0.390625 target bins wide. Bin 2 holds 1014, of which 0.56
    // gives 567 after truncation, so target 0 becomes 1000 + 1007 + 567 = 2574.
    EXPECT_EQ(out.bins[0], bins[0] + bins[1] + int32_t((1.0 - f) * bins[2]));
    // Truncating the split shares can lose counts, so the total is compared with a tolerance of
    // one count per source bin instead of exactly.
    EXPECT_LE(std::abs(out.Total() - s.Total()), 256);
    s.GetResampled(out, 512);
    // Enlarging does not preserve the total: with twice as many bins it doubles exactly.
    EXPECT_EQ(out.Total(), 2 * s.Total());
    Statistic wide = stat(std::vector<int32_t>(2048, 3));
    wide.GetResampled(out, 1);
    EXPECT_EQ(out.bins, std::vector<int32_t>{3 * 2048});
    Statistic empty;
    empty.GetResampled(out, 5);
    // A statistic without bins still yields the requested number of bins, all zero, which also
    // clears the single bin left by the call before.
    EXPECT_EQ(out.bins, std::vector<int32_t>(5, 0));
}

// The luminosity id 24 survives Init only next to a full RGB or CMYK set; gray, Lab and a set
// holding nothing else lose it. In each case Init leaves a full count pending.
TEST(HistogramData, InitKeepsLuminosityOnlyForRgbAndCmyk)
{
    struct Case {
        ChannelSet set;
        bool keeps;
    };
    const Case cases[] = {
        {ChannelSet{Red, Green, Blue, 24}, true},      {ChannelSet{Gray, 24}, false},
        {ChannelSet{L, A, B, 24}, false},              {ChannelSet{24}, false},
        {ChannelSet{Cyan, Magenta, Yellow, Black, Alpha, 24}, true},
    };
    for (const Case& c : cases) {
        HistogramData h;
        h.Init(c.set, false);
        EXPECT_EQ(h.channels.contains(HistogramLuminosity), c.keeps);
        EXPECT_TRUE(h.fullCountPending);
    }
}

// Counts made directly from the dense model by the written rules.
std::vector<int32_t> denseBins(const DensePlane& p, int id, bool useMask, bool invert)
{
    const DenseChannel& c = p.channel(id);
    // 8-bit samples get one bin per value; the wider types are scaled down to 2048 bins.
    std::vector<int32_t> bins(c.type() == TypeUInt8 ? 256 : 2048, 0);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Alpha acts as a yes or no mask, not as a weight: a pixel with any non-zero alpha
            // adds a full count, and one with zero alpha adds nothing.
            if (useMask && p.has(Alpha)) {
                const DenseChannel& a = p.channel(Alpha);
                bool on = true;
                switch (a.type()) {
                case TypeUInt8: on = a.value<uint8_t>(x, y) != 0; break;
                case TypeUInt16: on = a.value<uint16_t>(x, y) != 0; break;
                case TypeFloat: on = a.value<float>(x, y) != 0.0f; break;
                default: break;
                }
                if (!on) continue;
            }
            int bin = 0;
            switch (c.type()) {
            case TypeUInt8: bin = invert ? 255 - c.value<uint8_t>(x, y) : c.value<uint8_t>(x, y); break;
            case TypeUInt16: {
                const uint32_t v = invert ? 65535u - c.value<uint16_t>(x, y) : c.value<uint16_t>(x, y);
                // The product is at most 65535 x 2047 = 134150145, so it fits 32 bits. The
                // division truncates: 32768 gives 1023.5 and lands in bin 1023.
                bin = int(v * 2047u / 65535u);
                break;
            }
            case TypeFloat: {
                const float v = invert ? 1.0f - c.value<float>(x, y) : c.value<float>(x, y);
                // Float samples may lie outside 0..1, and without the clamp they would index
                // outside the bins. For 0.5 the result is 1023.
                bin = std::clamp(int(v * 2047.0f), 0, 2047);
                break;
            }
            }
            ++bins[std::size_t(bin)];
        }
    return bins;
}

// Reads the first three entries of `ids` with the weights 299, 587 and 114, so their order
// matters. For CMYK these are the inverted cyan, magenta and yellow; a fourth id is not read. The
// type of the first channel is taken for all three.
std::vector<int32_t> denseLum(const DensePlane& p, const std::vector<int>& ids, bool cmyk)
{
    const int type = p.channel(ids[0]).type();
    std::vector<int32_t> bins(type == TypeUInt8 ? 256 : 2048, 0);
    const ISize s = p.size();
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (p.has(Alpha) && p.channel(Alpha).value<uint8_t>(x, y) == 0) continue;  // 8-bit alpha in these tests
            double v[3];
            for (int k = 0; k < 3; ++k) {
                const DenseChannel& c = p.channel(ids[std::size_t(k)]);
                double m = 1.0, d = 0.0;
                if (type == TypeUInt8) { d = c.value<uint8_t>(x, y); m = 255; }
                else if (type == TypeUInt16) { d = c.value<uint16_t>(x, y); m = 65535; }
                else { d = c.value<float>(x, y); }
                // Ink amounts are turned into light first, so no ink counts as full brightness: an
                // 8-bit cyan of 0 enters as 255.
                v[k] = cmyk ? m - d : d;
            }
            int bin;
            if (type == TypeUInt8)
                bin = int((299 * int(v[0]) + 587 * int(v[1]) + 114 * int(v[2])) / 1000);
            else if (type == TypeUInt16)
                bin = int(uint32_t((299 * int64_t(v[0]) + 587 * int64_t(v[1]) + 114 * int64_t(v[2])) / 1000) * 2047u / 65535u);
            else
                bin = std::clamp(int(((299.0f * float(v[0]) + 587.0f * float(v[1])) + 114.0f * float(v[2])) / 1000.0f * 2047.0f), 0, 2047);
            ++bins[std::size_t(bin)];
        }
    return bins;
}

// A plane with random samples, whole flat tiles and alpha tiles that are zero, opaque or
// varying; sizes that are no multiple of 64.
PixelPlane makePlane(Random& rng, const std::vector<int>& ids, int type, ISize size, bool alpha, DensePlane& model)
{
    PixelFormat f;
    for (int id : ids) f.addChannel(Channel(id), type);
    // Alpha is 8-bit whatever the type of the other channels; denseLum reads it as uint8_t and
    // relies on this.
    if (alpha) f.addChannel(Alpha, TypeUInt8);
    PixelPlane plane(f, size);
    model = DensePlane(size);
    for (int e = 0; e < f.count(); ++e) {
        const int id = f.entry(e).channel, t = f.entry(e).type, es = channelTypeSize(t);
        std::vector<unsigned char> buf(std::size_t(size.width) * size.height * es);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // Three is added per tile row, so tile % 3 depends on the tile column alone.
                // Numbers repeat in planes wider than three tiles: column 3 of row 0 and column 0
                // of row 1 are both tile 3.
                const int tile = (x / 64) + 3 * (y / 64);
                unsigned char* p = buf.data() + (std::size_t(y) * size.width + x) * es;
                double v = rng.uniformReal(0, 1);
                // Tile columns go transparent, opaque, mixed and so on, with about half the pixels
                // of a mixed tile at zero. A plane up to 64 pixels wide with alpha is therefore
                // fully transparent, and its masked counts are all zero.
                if (id == Alpha) v = tile % 3 == 0 ? 0.0 : (tile % 3 == 1 ? 1.0 : (rng.chance(0.5) ? 0.0 : v));
                else if ((tile + id) % 4 == 0) v = 0.25 * (id % 4);
                if (t == TypeUInt8) *p = (unsigned char)std::lround(v * 255);
                else if (t == TypeUInt16) { const uint16_t w = (uint16_t)std::lround(v * 65535); std::memcpy(p, &w, 2); }
                else { const float w = float(v); std::memcpy(p, &w, 4); }
            }
        setData(*plane.channelReadWrite(Channel(id)), plane.bounds(), buf.data(), unsigned(size.width * es));
        // The model is read back from the stored channel, so it holds the rounded samples that the
        // histogram sees and not the doubles generated above.
        model.setChannel(id, DenseChannel::fromChannel(*plane.channelReadOnly(Channel(id))));
    }
    return plane;
}

// Looks a statistic up by channel id, as its position depends on which ids were requested. The
// pointer refers into `h`, so it must not be kept across calls that change the statistics; null
// means the id has none.
const Statistic* find(const HistogramData& h, int id)
{
    for (std::size_t i = 0; i < h.stats.size(); ++i)
        if (h.GetByIndex(int(i)).id == id) return &h.GetByIndex(int(i));
    return nullptr;
}

TEST(HistogramCount, AgainstTheDenseModel)
{
    Random rng(41);
    struct Case {
        std::vector<int> ids;
        int type;
        bool alpha;
        ChannelSet request;
        bool lum;
    };
    const Case cases[] = {
        {{Red, Green, Blue}, TypeUInt8, false, ChannelSet{Red, Green, Blue, 23}, false},
        {{Red, Green, Blue}, TypeUInt8, true, ChannelSet{Red, Green, Blue, Alpha, 24, 23}, true},
        {{Red, Green, Blue}, TypeUInt16, true, ChannelSet{Red, Blue, 23}, false},
        {{Red, Green, Blue}, TypeFloat, true, ChannelSet{Red, Green, Blue, 24, 23}, true},
        {{Cyan, Magenta, Yellow, Black}, TypeUInt8, false, ChannelSet{Cyan, Magenta, Yellow, Black, 23}, false},
        {{Cyan, Magenta, Yellow, Black}, TypeUInt16, true, ChannelSet{Cyan, Magenta, Yellow, Black, 24, 23}, true},
        {{Gray, Mask}, TypeUInt16, true, ChannelSet{Alpha, Mask, 23}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " first id " << c.ids[0] << " lum " << c.lum);
        DensePlane model;
        // 150 x 100 is 3 x 2 tiles with partial ones at the right and bottom, so transparent,
        // opaque and mixed alpha columns all occur.
        const PixelPlane plane = makePlane(rng, c.ids, c.type, ISize(150, 100), c.alpha, model);
        HistogramData h;
        h.Init(c.request, false);
        // Init only registers the request and marks it pending; the counting happens here and
        // clears the mark.
        h.Validate(plane, nullptr);
        EXPECT_FALSE(h.fullCountPending);
        std::vector<int32_t> sum;
        std::vector<int> colourIds;
        for (Channel id : c.request) {
            // Ids from 23 up are derived histograms without a channel of their own in the model;
            // they are checked separately below.
            if (id >= 23) continue;
            // Asking for luminosity also changes the single CMYK histograms: they are then counted
            // inverted, while without it they hold the plain ink values.
            const bool cmykInverted = c.lum && id >= Cyan && id <= Black;
            // Alpha is not masked by itself, otherwise its own bin 0 would always be empty.
            const std::vector<int32_t> want = denseBins(model, id, id != Alpha, cmykInverted);
            const Statistic* s = find(h, id);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->bins, want) << channelName(id);
            if (isColorChannel(id)) colourIds.push_back(id);
        }
        if (c.lum) {
            const Statistic* l = find(h, 24);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->bins, denseLum(model, colourIds, colourIds[0] == Cyan));
        }
        const Statistic* combined = find(h, 23);
        ASSERT_NE(combined, nullptr);
        // The sum of the counted channels (the colour channels of a luminosity count) that have
        // the combined histogram's bin count.
        sum.assign(combined->bins.size(), 0);
        int added = 0;
        for (Channel id : c.request) {
            if (id >= 23 || (c.lum && !isColorChannel(id))) continue;
            const Statistic* s = find(h, id);
            // With an 8-bit Alpha and a 16-bit Mask the bin counts are 256 and 2048; only the one
            // that matches the combined histogram can be added bin by bin.
            if (s->bins.size() != sum.size()) continue;
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += s->bins[i];
            ++added;
        }
        // Guards against an empty comparison: if no channel matched, the sum would be all zeros
        // and could equal a combined histogram that was never counted.
        EXPECT_GT(added, 0);
        EXPECT_EQ(combined->bins, sum);
        // The order: ordinary channels by id, then 24, then 23.
        EXPECT_EQ(h.GetByIndex(int(h.stats.size()) - 1).id, 23);
    }
}

// 8-bit counts at tile borders and in small planes, with and without alpha, with and without
// the luminosity count.
TEST(HistogramCount, EightBitSizesAgainstTheDenseModel)
{
    Random rng(43);
    // One pixel below, at and above the tile side of 64, plus a narrow tall plane and one that
    // reaches two pixels into a third tile column.
    for (ISize size : {ISize(1, 1), ISize(63, 63), ISize(64, 64), ISize(65, 65), ISize(3, 200), ISize(130, 67)}) {
        for (bool alpha : {false, true}) {
            for (bool lum : {false, true}) {
                SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " alpha " << alpha << " lum " << lum);
                DensePlane model;
                const PixelPlane plane = makePlane(rng, {Red, Green, Blue}, TypeUInt8, size, alpha, model);
                HistogramData h;
                h.Init(lum ? ChannelSet{Red, Green, Blue, 24, 23} : ChannelSet{Red, Green, Blue, 23}, false);
                h.Validate(plane, nullptr);
                std::vector<int> colourIds;
                for (Channel id : {Red, Green, Blue}) {
                    const Statistic* s = find(h, id);
                    ASSERT_NE(s, nullptr);
                    EXPECT_EQ(s->bins, denseBins(model, id, true, false)) << channelName(id);
                    colourIds.push_back(id);
                }
                if (lum) {
                    const Statistic* l = find(h, 24);
                    ASSERT_NE(l, nullptr);
                    EXPECT_EQ(l->bins, denseLum(model, colourIds, false));
                }
            }
        }
    }
}

// Checks single bins against values worked out by hand, so an error shared by the counting code
// and the dense model would still show.
TEST(HistogramCount, ListedMappings)
{
    // 16-bit and float bins; luminosity of single pixels.
    PixelPlane p16(ChannelSet{Red, Green, Blue}, TypeUInt16, ISize(4, 1));
    const uint16_t r[4] = {65535, 32768, 33, 1000}, g[4] = {0, 0, 32, 2000}, b[4] = {0, 0, 0, 3000};
    setData(*p16.channelReadWrite(Red), p16.bounds(), r, 8);
    setData(*p16.channelReadWrite(Green), p16.bounds(), g, 8);
    setData(*p16.channelReadWrite(Blue), p16.bounds(), b, 8);
    HistogramData h;
    h.Init(ChannelSet{Red, Green, Blue, 24}, false);
    h.Validate(p16, nullptr);
    const Statistic* red = find(h, Red);
    // v x 2047 / 65535, truncated: 33 gives 67551 / 65535 = 1 and 1000 gives 2047000 / 65535 = 31.
    EXPECT_EQ(red->bins[2047], 1);
    EXPECT_EQ(red->bins[1023], 1);
    EXPECT_EQ(red->bins[1], 1);
    EXPECT_EQ(red->bins[31], 1);
    EXPECT_EQ(find(h, Green)->bins[0], 3);
    // The last pixel (1000, 2000, 3000) has luminosity 1815000 / 1000 = 1815, and 1815 x 2047 /
    // 65535 = 56.
    EXPECT_EQ(find(h, 24)->bins[56], 1);

    PixelPlane pf(ChannelSet{Red, Green, Blue}, TypeFloat, ISize(4, 1));
    const float fr[4] = {1.0f, 0.5f, 0.99999f, -0.0001f};
    setData(*pf.channelReadWrite(Red), pf.bounds(), fr, 16);
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    setData(*pf.channelReadWrite(Green), pf.bounds(), half, 16);
    setData(*pf.channelReadWrite(Blue), pf.bounds(), half, 16);
    HistogramData hf;
    hf.Init(ChannelSet{Red, Green, Blue, 24}, false);
    hf.Validate(pf, nullptr);
    const Statistic* fred = find(hf, Red);
    EXPECT_EQ(fred->bins[2047], 1);
    EXPECT_EQ(fred->bins[1023], 1);
    // 0.99999 x 2047 is about 2046.98 and truncates to 2046: only a full 1.0 reaches the last bin.
    // The slightly negative sample ends in bin 0.
    EXPECT_EQ(fred->bins[2046], 1);
    EXPECT_EQ(fred->bins[0], 1);
    EXPECT_EQ(find(hf, 24)->bins[1023], 1);  // (0.5, 0.5, 0.5) among the four pixels
    EXPECT_EQ(find(hf, 24)->Total(), 4);

    PixelPlane p8(ChannelSet{Red, Green, Blue}, TypeUInt8, ISize(3, 1));
    const uint8_t r8[3] = {10, 200, 255}, g8[3] = {20, 100, 255}, b8[3] = {30, 50, 255};
    setData(*p8.channelReadWrite(Red), p8.bounds(), r8, 3);
    setData(*p8.channelReadWrite(Green), p8.bounds(), g8, 3);
    setData(*p8.channelReadWrite(Blue), p8.bounds(), b8, 3);
    HistogramData h8;
    h8.Init(ChannelSet{Red, Green, Blue, 24}, false);
    h8.Validate(p8, nullptr);
    const Statistic* lum = find(h8, 24);
    EXPECT_EQ(lum->bins[18], 1);
    // (200, 100, 50) gives 59800 + 58700 + 5700 = 124200, and 124200 / 1000 truncates to 124.
    EXPECT_EQ(lum->bins[124], 1);
    EXPECT_EQ(lum->bins[255], 1);

    PixelPlane cmyk(ChannelSet{Cyan, Magenta, Yellow, Black}, TypeUInt8, ISize(2, 1));
    const uint8_t cmy[2] = {0, 255}, k[2] = {0, 0};
    for (Channel id : {Cyan, Magenta, Yellow}) setData(*cmyk.channelReadWrite(id), cmyk.bounds(), cmy, 2);
    setData(*cmyk.channelReadWrite(Black), cmyk.bounds(), k, 2);
    HistogramData hc;
    hc.Init(ChannelSet{Cyan, Magenta, Yellow, Black, 24}, false);
    hc.Validate(cmyk, nullptr);
    // Luminosity is requested, so the inks are counted inverted: cyan 0 lands in bin 255 and cyan
    // 255 in bin 0. Both black samples are 0 and land in bin 255.
    EXPECT_EQ(find(hc, Cyan)->bins[255], 1);
    EXPECT_EQ(find(hc, Cyan)->bins[0], 1);
    EXPECT_EQ(find(hc, Black)->bins[255], 2);
    EXPECT_EQ(find(hc, 24)->bins[255], 1);
    EXPECT_EQ(find(hc, 24)->bins[0], 1);
}

TEST(HistogramCount, EmptySetsRecountsCopiesAndRemoval)
{
    Random rng(42);
    DensePlane model;
    const PixelPlane plane = makePlane(rng, {Red, Green, Blue}, TypeUInt8, ISize(100, 70), true, model);
    HistogramData empty;
    // Nothing was requested, so the call creates no statistics but still leaves nothing pending.
    empty.Validate(plane, nullptr);
    EXPECT_TRUE(empty.stats.empty());
    EXPECT_FALSE(empty.fullCountPending);

    HistogramData only23;
    only23.Init(ChannelSet{23}, false);
    only23.Validate(plane, nullptr);
    ASSERT_EQ(only23.stats.size(), 1u);
    // Without a counted channel there is nothing to sum; the combined histogram exists all the
    // same, with 256 empty bins.
    EXPECT_EQ(only23.GetByIndex(0).bins, std::vector<int32_t>(256, 0));

    HistogramData h;
    h.Init(ChannelSet{Red, Green, Blue, Alpha, 23}, false);
    h.Validate(plane, nullptr);
    const std::vector<int32_t> red = find(h, Red)->bins;
    h.Validate(plane, nullptr);  // nothing pending: unchanged
    EXPECT_EQ(find(h, Red)->bins, red);
    // A copy counted again leaves the original's statistics alone.
    HistogramData copy(h);
    PixelPlane other(plane);
    const uint8_t zero = 0;
    other.channelReadWrite(Red)->fillRect(other.bounds(), &zero);
    // Init marks the copy pending again. Without it the Validate below would change nothing, as
    // the repeated call on `h` above shows.
    copy.Init(copy.channels, false);
    copy.Validate(other, nullptr);
    EXPECT_EQ(find(h, Red)->bins, red);
    // Red is now 0 everywhere, so the copy counts all visible pixels in bin 0: the opaque second
    // tile column, 36 x 70 = 2520.
    EXPECT_NE(find(copy, Red)->bins, red);
    // Init with a smaller set: RemoveUnused drops exactly the dropped ids, keeping the order.
    h.Init(ChannelSet{Red, Alpha}, false);
    h.RemoveUnused();
    ASSERT_EQ(h.stats.size(), 2u);
    EXPECT_EQ(h.GetByIndex(0).id, Red);
    EXPECT_EQ(h.GetByIndex(1).id, Alpha);
    HistogramData counted;
    counted.Init(ChannelSet{Red}, false);
    counted.Validate(plane, nullptr);
    // The set is replaced directly, not through Init, so no count is pending and RemoveUnused
    // keeps Red although the set no longer names it.
    counted.channels = ChannelSet{};
    counted.RemoveUnused();  // nothing pending: nothing erased
    EXPECT_EQ(counted.stats.size(), 1u);
}

TEST(HistogramCount, CombinedOfMixedTypesTakesTheNarrowest)
{
    // Without colour channels the combined histogram takes the narrowest of the counted types
    // and sums the histograms of that bin count: here the 8-bit Alpha, not the 16-bit Mask.
    PixelPlane plane(ChannelSet{Alpha}, TypeUInt8, ISize(3, 1));
    plane.addChannel(Mask, TypeUInt16);
    const uint8_t a[3] = {10, 10, 255};
    const uint16_t m[3] = {65535, 0, 32768};
    setData(*plane.channelReadWrite(Alpha), plane.bounds(), a, 3);
    setData(*plane.channelReadWrite(Mask), plane.bounds(), m, 6);
    HistogramData h;
    h.Init(ChannelSet{Alpha, Mask, 23}, false);
    h.Validate(plane, nullptr);
    const Statistic* combined = find(h, 23);
    ASSERT_NE(combined, nullptr);
    ASSERT_EQ(combined->bins.size(), 256u);
    EXPECT_EQ(combined->bins, find(h, Alpha)->bins);
    EXPECT_EQ(combined->bins[10], 2);
    EXPECT_EQ(combined->bins[255], 1);
    // The narrower combined histogram does not affect the Mask statistic, which keeps its own 2048
    // bins.
    EXPECT_EQ(find(h, Mask)->bins.size(), 2048u);
}

// Stops the work after a number of steps.
class StoppingProgress : public ProgressData {
public:
    explicit StoppingProgress(int64_t after) : m_after(after) {}
    void done() override
    {
        ProgressData::done();
        // The stop is requested from within the step that reaches the limit, so that step still
        // counts as done; whoever does the work has to notice the flag afterwards.
        if (++m_steps >= m_after) setStop(true);
    }

private:
    int64_t m_after;
    int64_t m_steps = 0;
};

TEST(HistogramCount, StopAndProgressAndPyramidLevel)
{
    Random rng(43);
    DensePlane model;
    const PixelPlane plane = makePlane(rng, {Red, Green, Blue}, TypeUInt8, ISize(200, 130), false, model);
    // 4 x 3 tiles per channel: stop during the second channel.
    StoppingProgress stop(12 + 5);
    HistogramData h;
    h.Init(ChannelSet{Red, Green, Blue}, false);
    h.Validate(plane, &stop);
    // A stopped count stays pending, so the partial statistics are not taken for a finished
    // result.
    EXPECT_TRUE(h.fullCountPending);
    EXPECT_EQ(find(h, Red)->Total(), 200 * 130);
    // Blue was never reached, but its statistic already exists with nothing counted.
    EXPECT_EQ(find(h, Blue)->Total(), 0);
    // Progress levels opened during the count must be closed again even when it is stopped early.
    EXPECT_EQ(stop.depth(), 0);
    ProgressData full;
    HistogramData h2;
    h2.Init(ChannelSet{Red, Green, Blue, 24, 23}, false);
    h2.Validate(plane, &full);
    EXPECT_NEAR(full.fraction(), 1.0, 1e-9);
    // The combined histogram adds the three colour channels only: 3 x 26000 = 78000. Including
    // luminosity would make it four times 26000.
    EXPECT_EQ(find(h2, 23)->Total(), 3 * 200 * 130);

    // A pyramid level: the counts are those of the level's reduced pixels.
    DataPyramid pyramid(plane);
    ASSERT_GE(pyramid.levelCount(), 2);
    const PyramidLevel& level = pyramid.level(1);
    HistogramData hl;
    hl.Init(ChannelSet{Red, Green, Blue, 24}, false);
    hl.Validate(level, nullptr);
    const DataChannel* red = level.channelReadOnly(level.bounds(), Red);
    ASSERT_NE(red, nullptr);
    DensePlane lm(level.size());
    // The model is built from the level's own samples, since counts of the full-size plane would
    // differ in both total and distribution.
    for (Channel id : {Red, Green, Blue}) lm.setChannel(id, DenseChannel::fromChannel(*level.channelReadOnly(level.bounds(), id)));
    // The plane has no alpha, so no mask applies and the total below is the level's full pixel
    // count.
    EXPECT_EQ(find(hl, Red)->bins, denseBins(lm, Red, false, false));
    EXPECT_EQ(find(hl, 24)->bins, denseLum(lm, {Red, Green, Blue}, false));
    EXPECT_EQ(find(hl, Red)->Total(), level.width() * level.height());
}

}  // namespace

}  // namespace HistogramTestLocal
