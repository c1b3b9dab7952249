// Normal blend against a double-precision source-over over random channels: every mix of
// sample types, sizes around the tile edge, with and without alpha, masks of uniform and
// varied tiles, several opacities, in place and into a separate result.
//
// Agreement is measured on the premultiplied colour (colour times union alpha), in code
// values of the coarsest type taking part: where the union alpha is faint, the colour itself
// carries no more precision than the premultiplied value divided by that alpha. A result
// agrees when it lies within one code value of the correctly rounded reference (less than
// 1.5 code values from the exact one); where 16 bits are the coarsest type, within three (the
// 16-bit composite's integer arithmetic rounds four products and the union alpha and
// truncates its quotient, a few parts in a million).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelSamples.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"
#include "support/Random.h"

namespace Nemro::BlendTest {
namespace {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;
using Nemro::TestSupport::Random;

uint64_t baseSeed()
{
    if (const char* s = std::getenv("NEMRO_PROPERTY_SEED")) return std::strtoull(s, nullptr, 10);
    return 20261217;
}

double randomValue(Random& rng, int t)
{
    if (t == -3) {
        const int pick = rng.uniform(0, 9);
        if (pick == 0) return 0.0;
        if (pick == 1) return 1.0;
        return double(float(rng.uniformReal(0.0, 1.0)));
    }
    return rng.uniform(0, int(maxOf(t)));
}

// Channel contents as fractions 0..1, tile by tile: one value (often 0 or the maximum), or
// random samples, or, for `opaque`, the maximum everywhere.
struct Content {
    DataChannel channel;
    std::vector<double> fraction;
};

Content randomChannel(Random& rng, int t, const SizeT<int>& size, bool alpha, bool opaque)
{
    Content c{DataChannel(size, t), std::vector<double>(size_t(size.width) * size.height)};
    const int w = size.width, h = size.height;
    std::vector<unsigned char> buffer(size_t(w) * h * c.channel.elementSize());
    const int es = c.channel.elementSize();
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int kind = opaque ? 0 : rng.uniform(0, alpha ? 5 : 3);
            // 0 max, 1 zero (alpha only), 2 one random value, else random samples
            double one = opaque || kind == 0 ? maxOf(t) : (alpha && kind == 1 ? 0.0 : randomValue(rng, t));
            if (!alpha && kind == 0) one = randomValue(rng, t);
            const bool varied = !opaque && kind >= 3;
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    const double v = varied ? randomValue(rng, t) : one;
                    encode(t, v, &buffer[(size_t(y) * w + x) * es]);
                    c.fraction[size_t(y) * w + x] = double(float(v)) / maxOf(t);
                    if (t != -3) c.fraction[size_t(y) * w + x] = v / maxOf(t);
                }
        }
    setData(c.channel, c.channel.bounds(), buffer.data(), unsigned(w * es));
    return c;
}

std::vector<double> readFractions(const DataChannel& c)
{
    const int w = c.width(), h = c.height(), es = c.elementSize();
    std::vector<unsigned char> buffer(size_t(w) * h * es);
    getData(c, c.bounds(), buffer.data(), unsigned(w * es));
    std::vector<double> out(size_t(w) * h);
    for (size_t i = 0; i < out.size(); ++i) out[i] = decode(c.type(), &buffer[i * es]) / maxOf(c.type());
    return out;
}

// One code value of the coarsest type taking part; float counts as 2^-20 (its rounding
// through a few products and one quotient).
double codeValue(int r, int x, int s, int a)
{
    double m = 1 << 20;
    for (int t : {r, x, s, a})
        if (t != -3) m = std::min(m, maxOf(t));
    return 1.0 / m;
}

// The opacity as the operation holds it: in 256 steps when every input is 8-bit, in 65536
// when the widest is 16-bit.
double workingOpacity(float opacity, int x, int s, int a)
{
    const int w = std::min({x, s, a});
    if (w == -3) return opacity;
    const double m = maxOf(w);
    return std::floor(double(opacity) * m + 0.5) / m;
}

TEST(NormalBlendReference, RandomChannelsEveryTypeMix)
{
    const uint64_t seed = baseSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (NEMRO_PROPERTY_SEED replays it)");
    Random rng(seed);
    const int codes[] = {-1, -2, -3};
    const SizeT<int> sizes[] = {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65),
                                SizeT<int>(200, 131)};
    const float opacities[] = {0.0f, 0.3f, 0.5f, 0.8f, 1.0f};
    double worst = 0;
    for (int r : codes)
        for (int x : codes)
            for (int s : codes)
                for (int a : codes) {
                    const double code = codeValue(r, x, s, a);
                    // The 16-bit fixed-point composite rounds four products and the union alpha
                    // and truncates its quotient: within three code values where 16 bits are
                    // the coarsest type.
                    const double tolerance = code == 1.0 / 65535 ? 3.5 : 1.5;
                    for (const SizeT<int>& size : sizes)
                        for (bool withAlpha : {true, false}) {
                            const float opacity = opacities[rng.uniform(0, 4)];
                            const bool inPlace = r == x && rng.chance(0.5);
                            SCOPED_TRACE("blend<" + std::to_string(r) + ", " + std::to_string(x) + ", " +
                                         std::to_string(s) + ", " + std::to_string(a) + "> " +
                                         std::to_string(size.width) + "x" + std::to_string(size.height) +
                                         (withAlpha ? " alpha" : " opaque") + " opacity " + std::to_string(opacity) +
                                         (inPlace ? " in place" : ""));
                            Content cb = randomChannel(rng, x, size, false, false);
                            Content ab = randomChannel(rng, x, size, true, !withAlpha);
                            Content cs = randomChannel(rng, s, size, false, false);
                            Content as = randomChannel(rng, a, size, true, false);  // the mask
                            DataChannel separate(size, r);
                            DataChannel& out = inPlace ? cb.channel : separate;

                            DataProcessingPtr op = GetDataProcessing_blend(r, x, x, s, a);
                            ASSERT_TRUE(op);
                            op->setOpacity(opacity);
                            DataProcessingResult res;
                            res.channel = &out;
                            res.region = tRegion<int>(out.bounds());
                            DataProcessing(*op, res, {&cb.channel, {0, 0}}, {&ab.channel, {0, 0}},
                                           {&cs.channel, {0, 0}}, {&as.channel, {0, 0}}, nullptr);
                            const std::vector<double> got = readFractions(out);
                            const double k = workingOpacity(opacity, x, s, a);
                            int failures = 0;
                            for (size_t i = 0; i < got.size() && failures < 3; ++i) {
                                const double fa = as.fraction[i] * k, fab = ab.fraction[i];
                                const double ar = fab + fa - fab * fa;
                                const double ref =
                                    ar == 0 ? cb.fraction[i] : ((1 - fa) * fab * cb.fraction[i] + fa * cs.fraction[i]) / ar;
                                // Where both are transparent the colour carries nothing (a tile of
                                // transparent backdrop takes the source colour whatever its alpha).
                                const double err = std::abs(got[i] - ref) * ar / code;
                                worst = std::max(worst, err);
                                if (err > tolerance) {
                                    ++failures;
                                    ADD_FAILURE() << "pixel " << i % size.width << "," << i / size.width << " cb "
                                                  << cb.fraction[i] << " ab " << fab << " cs " << cs.fraction[i]
                                                  << " as " << as.fraction[i] << ": got " << got[i] << " want " << ref
                                                  << " (" << err << " code values premultiplied)";
                                }
                            }
                        }
                }
    RecordProperty("worst", std::to_string(worst));
    std::printf("worst premultiplied difference: %.3f code values\n", worst);
}

}  // namespace
}  // namespace Nemro::BlendTest
