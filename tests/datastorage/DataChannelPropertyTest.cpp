// Random sequences of channel operations on channels of every sample type, checked sample for
// sample against the dense model after every step. A failure names the seed and the step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "support/DenseChannel.h"
#include "support/MessageCatcher.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace DataChannelPropertyTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::DenseChannel;
using Nemro::TestSupport::Random;
using Nemro::TestSupport::randomSamples;
using Nemro::TestSupport::sameSamples;

namespace {

// The negative types are the standard ones and convert into each other. The positive ones can only
// be copied to a channel of the same type.
constexpr int kTypes[] = {-1, -2, -3, -4, 3, 4, 12};

// A channel and the model that must hold the same samples. Each operation that changes one has to
// be applied to the other. The channel is held by pointer so that a type conversion can replace
// it.
struct Entry {
    DataChannel::ptr_t channel;
    DenseChannel model;
};

bool convertible(int dst, int src) { return dst == src || (isStandardType(dst) && isStandardType(src)); }

std::vector<unsigned char> sample(Random& rng, int type)
{
    std::vector<unsigned char> v(static_cast<size_t>(channelTypeSize(type)));
    randomSamples(rng, type, v.data(), 1);
    return v;
}

// A destination point on the tile grid, on it in one direction only, or anywhere.
IPoint randomPoint(Random& rng, const ISize& size, bool aligned)
{
    const int mode = aligned ? rng.uniform(0, 2) : 3;
    // Multiples of 64 from one tile before the channel to beyond its far edge, so copies are also
    // clipped on each side.
    const int ax = 64 * rng.uniform(-1, size.width / 64 + 1), ay = 64 * rng.uniform(-1, size.height / 64 + 1);
    const int fx = rng.uniform(-40, size.width + 10), fy = rng.uniform(-40, size.height + 10);
    switch (mode) {
    case 0: return IPoint(ax, ay);
    case 1: return IPoint(ax, fy);
    case 2: return IPoint(fx, ay);
    default: return IPoint(fx, fy);
    }
}

IRect randomRect(Random& rng, const ISize& size)
{
    // A resize can leave a width or height of 0. Raising it to 1 keeps the generator's range
    // valid, and the rectangle drawn may then lie outside the channel.
    const IRect b(0, 0, std::max(size.width, 1), std::max(size.height, 1));
    return rng.chance(0.3) ? rng.alignedRect(b, 64, 1.0) : rng.rect(b, 20, 0.05);
}

// Every tile of `dst` that an aligned copy filled from one whole source tile must be that tile.
void expectSharedTiles(const DataChannel& dst, const DataChannel& src, const IRect& srcRect, const IPoint& dstPoint)
{
    // Samples of different sizes cannot share a tile. In a copy within one channel the source
    // tiles may already have been overwritten, so there is nothing left to compare with.
    if (dst.elementSize() != src.elementSize() || &dst == &src) return;
    const IRect s = srcRect & src.bounds();
    if (srcRect.isEmpty() || s.isEmpty()) return;
    // The shift from source to destination. D below is what was really written, after clipping to
    // both channels: a source rectangle starting at (64, 0) copied to (0, 0) gives a shift of
    // (-64, 0).
    const IPoint d(dstPoint.x - srcRect.left, dstPoint.y - srcRect.top);
    const IRect D = s.translated(d) & dst.bounds();
    if (D.isEmpty()) return;
    for (int n = 0; n < dst.tileCount(); ++n) {
        const IRect t = dst.tileRect(n);
        // A tile that D covers only in part also holds samples that were not copied, so it need
        // not be shared.
        if (!(t.left >= D.left && t.top >= D.top && t.right <= D.right && t.bottom <= D.bottom)) continue;
        const IRect st = t.translated(-d.x, -d.y);
        // A tile whose source does not start on the 64 grid is put together from several source
        // tiles and cannot be one of them.
        if ((st.left & 63) || (st.top & 63)) continue;
        // Tiles are numbered row after row: the tile at (128, 64) in a channel 5 tiles across is 1
        // * 5 + 2 = 7.
        const int m = (st.top / 64) * src.tilesAcross() + st.left / 64;
        EXPECT_EQ(dst.pointer_by_number(n), src.pointer_by_number(m)) << "tile " << n << " from " << m;
    }
}

// Runs one random sequence on a pool of channels and their models. The random choices come from
// the seed, so the same seed and step count repeat the same operations.
void runSequence(uint64_t seed, int steps)
{
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Random rng(seed);
    Nemro::TestSupport::MessageCatcher quiet;  // unsupported conversions are not generated, but stay quiet
    std::vector<Entry> pool;
    for (int type : kTypes) {
        // Up to 260 by 200 samples, so at most 5 by 4 tiles, often with edge tiles that are partly
        // outside the channel.
        const ISize size{rng.uniform(1, 260), rng.uniform(1, 200)};
        pool.push_back({DataChannel::ptr_t(new DataChannel(size, type)), DenseChannel(size, type)});
    }
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const int i = rng.uniform(0, int(pool.size()) - 1);
        Entry& e = pool[i];
        DataChannel& ch = *e.channel;
        const int op = rng.uniform(0, 10);
        std::string what;
        switch (op) {
        case 0:
        case 1: {  // fill
            const IRect r = randomRect(rng, ch.size());
            const auto v = sample(rng, ch.type());
            // A null value fills with zero, in the channel and in the model.
            const bool zero = rng.chance(0.1);
            what = "fill";
            ch.fillRect(r, zero ? nullptr : v.data());
            e.model.fill(r, zero ? nullptr : v.data());
            break;
        }
        case 2:
        case 3: {  // copy, aligned or not, between channels of convertible types (itself included)
            std::vector<int> sources;
            // A channel is convertible to its own type, so the list holds at least the destination
            // itself and the draw below has a valid range.
            for (int j = 0; j < int(pool.size()); ++j)
                if (convertible(ch.type(), pool[j].channel->type())) sources.push_back(j);
            const Entry& s = pool[sources[rng.uniform(0, int(sources.size()) - 1)]];
            const bool aligned = rng.chance(0.5);
            const IRect sr = aligned ? rng.alignedRect(s.channel->bounds(), 64, 1.0) : randomRect(rng, s.channel->size());
            const IPoint dp = randomPoint(rng, ch.size(), aligned);
            what = "copy";
            const DenseChannel srcModel = s.model;  // (the model copies from a snapshot anyway)
            ch.copy(*s.channel, sr, dp);
            e.model.copy(&s == &e ? e.model : srcModel, sr, dp);
            if (&s != &e) expectSharedTiles(ch, *s.channel, sr, dp);
            break;
        }
        case 4: {  // setData
            const IRect r = randomRect(rng, ch.size());
            if (r.isEmpty()) break;
            // Up to 9 spare bytes a row, so the code may not assume that rows follow each other
            // directly or are aligned to the sample size.
            const unsigned stride = unsigned(r.width() * ch.elementSize() + rng.uniform(0, 9));
            std::vector<unsigned char> buf(size_t(stride) * r.height());
            // Random noise would hardly ever give a tile of a single value, so some writes repeat
            // one sample over the whole rectangle.
            if (rng.chance(0.3)) {
                const auto v = sample(rng, ch.type());
                for (int y = 0; y < r.height(); ++y)
                    for (int x = 0; x < r.width(); ++x)
                        std::memcpy(buf.data() + size_t(y) * stride + size_t(x) * ch.elementSize(), v.data(), v.size());
            } else {
                for (int y = 0; y < r.height(); ++y) randomSamples(rng, ch.type(), buf.data() + size_t(y) * stride, r.width());
            }
            what = "setData";
            setData(ch, r, buf.data(), stride);
            e.model.setData(r, buf.data(), stride);
            break;
        }
        case 5: {  // getData
            const IRect r = randomRect(rng, ch.size());
            if (r.isEmpty()) break;
            const unsigned stride = unsigned(r.width() * ch.elementSize() + 3);
            // Both buffers start with the same filler. Comparing them whole therefore also shows
            // whether getData wrote into the spare bytes at the row ends.
            std::vector<unsigned char> got(size_t(stride) * r.height(), 0x77), want(got);
            getData(ch, r, got.data(), stride);
            e.model.getData(r, want.data(), stride);
            EXPECT_EQ(got, want) << "getData " << r;
            break;
        }
        case 6: {  // resize
            const ISize old = ch.size();
            const ISize size{rng.uniform(0, 220), rng.uniform(0, 150)};
            const bool keep = rng.chance(0.7);
            what = "resize";
            ch.resize(size, keep);
            e.model.resize(size, keep);
            // A kept edge tile can hold samples beyond the old bounds, and growing the channel
            // brings them into view. The model never saw them, so it is given the channel and its
            // old size to take them over.
            if (keep) e.model.adoptRevealed(ch, old);
            break;
        }
        case 7: {  // type conversion
            if (!isStandardType(ch.type())) break;
            const int type = -rng.uniform(1, 4);
            what = "convert";
            // Replaces the channel in the entry, so ch must not be used after this line in the
            // same step.
            e.channel = new DataChannel(ch, type);
            e.model = e.model.converted(type);
            break;
        }
        case 8: {  // a copy that shares every tile, then a write that separates one
            Entry copy{DataChannel::ptr_t(new DataChannel(ch)), e.model};
            for (int n = 0; n < ch.tileCount(); ++n) ASSERT_EQ(copy.channel->pointer_by_number(n), ch.pointer_by_number(n));
            // A channel without tiles has no sample to write, and the draws below would get an
            // upper bound of -1.
            if (ch.tileCount() > 0) {
                const IPoint p(rng.uniform(0, ch.width() - 1), rng.uniform(0, ch.height() - 1));
                const int n = (p.y / 64) * ch.tilesAcross() + p.x / 64;
                const auto v = sample(rng, ch.type());
                setData(*copy.channel, IRect(p, ISize(1, 1)), v.data(), unsigned(v.size()));
                copy.model.setData(IRect(p, ISize(1, 1)), v.data(), unsigned(v.size()));
                // Writing the value already there changes no sample, so only a different value
                // must separate the tile and show up as a difference.
                const bool sameValue = std::memcmp(e.model.at(p.x, p.y), v.data(), v.size()) == 0;
                if (!sameValue) {
                    EXPECT_NE(copy.channel->pointer_by_number(n), ch.pointer_by_number(n));
                }
                IRegion diff;
                ch.fastAddDifferences(*copy.channel, diff);
                if (!sameValue) {
                    EXPECT_TRUE(diff.intersects(IRect(p, ISize(1, 1))));
                }
            }
            what = "clone";
            // The pool grows from 7 to at most 12 entries. push_back can move the entries and a
            // replacement can hit the current one, so e and ch must not be used after this.
            if (pool.size() < 12) pool.push_back(std::move(copy));
            else pool[rng.uniform(0, int(pool.size()) - 1)] = std::move(copy);
            break;
        }
        case 9: {  // single-value test
            const IRect r = randomRect(rng, ch.size());
            std::vector<unsigned char> got(static_cast<size_t>(ch.elementSize())), want(got);
            const bool a = ch.isMonotone(r, got.data());
            const bool b = e.model.isMonotone(r, want.data());
            EXPECT_EQ(a, b) << "isMonotone " << r;
            // The value buffers mean something only when both sides found a single value.
            if (a && b) {
                EXPECT_EQ(got, want) << "isMonotone value " << r;
            }
            break;
        }
        case 10: {  // difference of two channels of equal size covers every differing sample
            for (Entry& o : pool) {
                if (&o == &e || o.channel->size() != ch.size() || o.channel->type() != ch.type()) continue;
                IRegion diff;
                ch.fastAddDifferences(*o.channel, diff);
                // The reported region may be larger than the real difference, since it is made of
                // tiles. Only a differing sample outside it is a failure.
                for (int y = 0; y < ch.height(); ++y)
                    for (int x = 0; x < ch.width(); ++x)
                        if (std::memcmp(e.model.at(x, y), o.model.at(x, y), size_t(ch.elementSize())) != 0 &&
                            !diff.intersects(IRect(x, y, x + 1, y + 1))) {
                            ADD_FAILURE() << "difference at (" << x << ", " << y << ") not reported";
                            return;
                        }
                // One partner of the same size and type is enough for a step.
                break;
            }
            break;
        }
        }
        // Checks the whole pool, not just the entry that was changed: a write that reached a tile
        // shared with a clone shows up in the other entry.
        for (const Entry& p : pool) {
            const ::testing::AssertionResult same = sameSamples(*p.channel, p.model);
            if (!same) {
                ADD_FAILURE() << "after " << what << ": " << same.message();
                // Later steps would build on the wrong samples and hide the first cause, so the
                // sequence ends here.
                return;
            }
        }
    }
}

TEST(DataChannelProperty, RandomOperationsMatchTheDenseModel)
{
    uint64_t first = 1, count = 12;
    // The variable holds the seed in decimal, as a failure message names it. Just that one
    // sequence is then run, in place of seeds 1 to 12.
    if (const char* s = std::getenv("NEMRO_PROPERTY_SEED")) {  // replay one seed
        first = std::strtoull(s, nullptr, 10);
        count = 1;
    }
    for (uint64_t seed = first; seed < first + count; ++seed) {
        runSequence(seed, 120);
        // Stops after the first failing seed, so the output is about one sequence.
        if (HasFailure()) break;
    }
}

}  // namespace

}  // namespace DataChannelPropertyTestLocal
