// The engine's pixel operations block by block: every instance against the reference model
// (shortcut answers included), the listed vectors, and the factories.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <QtGlobal>

#include "EngineReference.h"
#include "datastorage/engine/PixelOperations.h"
#include "support/MessageCatcher.h"

namespace PixelOperationsTestLocal {

using namespace Nemro::DataStorage;
using namespace EngineRef;
using Nemro::Detail::SizeT;

namespace {

// Calls the shortcut overload for n arguments. A null entry means that the argument is not of one
// value in this block, a non-null one points to that value.
int callShortcut(const BaseDataProcessing& op, int n, const std::vector<const void*>& p)
{
    switch (n) {
    case 1: return op.shortcut(p[0]);
    case 2: return op.shortcut(p[0], p[1]);
    case 3: return op.shortcut(p[0], p[1], p[2]);
    case 4: return op.shortcut(p[0], p[1], p[2], p[3]);
    default: return op.shortcut(p[0], p[1], p[2], p[3], p[4]);
    }
}

// Calls the process overload for n arguments, result first. Unlike in callShortcut, p holds the
// address of each argument's block whether or not it is of one value.
void callProcess(const BaseDataProcessing& op, int n, void* r, const std::vector<const void*>& p,
                 const SizeT<int>& size, int tile)
{
    switch (n) {
    case 1: op.process(r, p[0], size, tile); break;
    case 2: op.process(r, p[0], p[1], size, tile); break;
    case 3: op.process(r, p[0], p[1], p[2], size, tile); break;
    case 4: op.process(r, p[0], p[1], p[2], p[3], size, tile); break;
    default: op.process(r, p[0], p[1], p[2], p[3], p[4], size, tile); break;
    }
}

// One block run the way a driver runs it, on buffers with rows 64 samples apart; args and the
// prior result are given compact (w * h). Returns the result block, compact.
std::vector<double> runBlock(const BaseDataProcessing& op, const OpSpec& s, int w, int h,
                             const std::vector<std::vector<double>>& args, const std::vector<bool>& single,
                             const std::vector<double>& prior, int tile)
{
    // The block goes through the same steps as in a walk: ask the shortcut if there is reason to,
    // then copy, spread one sample, leave the result alone or process, depending on the answer.
    const int n = arity(s.op);
    const int R = s.resultType();
    std::vector<TypedBlock> buf;
    for (int k = 0; k < n; ++k) {
        buf.emplace_back(s.argType(k + 1), 64 * h);
        // Compact sample y * w + x moves to y * 64 + x, the row distance that process expects. The
        // same spacing is used for the result.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) buf[k].set(y * 64 + x, args[k][y * w + x]);
    }
    // The earlier result is loaded first because an operation may leave samples, or the whole
    // block, as they were.
    TypedBlock res(R, 64 * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) res.set(y * 64 + x, prior[y * w + x]);

    // Addresses are taken only now that buf is complete, since its growth can move the blocks. ptr
    // serves process; sv serves the shortcut and stays null for arguments not of one value.
    std::vector<const void*> ptr(n), sv(n, nullptr);
    bool any = false;
    for (int k = 0; k < n; ++k) {
        ptr[k] = buf[k].data();
        if (single[k]) { sv[k] = ptr[k]; any = true; }
    }
    int answer = 0;
    // The shortcut has to come before process: it may record a case in the operation which process
    // then follows. With no single-valued argument it is asked only if testEveryTile says so, for
    // instance when the opacity alone decides the block.
    if (any || op.testEveryTile()) answer = callShortcut(op, n, sv);
    if (answer == -1) {
        // Answer -1 means that the whole result has one value. One sample is computed from the
        // first sample of each argument and then spread over the block.
        TypedBlock one(R, 1);
        callProcess(op, n, one.data(), ptr, {1, 1}, tile);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) res.set(y * 64 + x, one.get(0));
    } else if (answer >= 1 && answer <= n) {
        // Answers from 1 to n name the argument to copy, counted from 1, so answer 3 reads buf[2].
        // The samples are converted when the argument's type differs from the result's.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) res.set(y * 64 + x, convRT(buf[answer - 1].get(y * 64 + x), s.argType(answer), R));
    } else if (answer != -2) {
        // Answer -2 skips this branch and keeps the earlier result. Rows of 64 samples follow each
        // other without a gap, so such a block is passed as one long row: 64 x 3 becomes 192 x 1,
        // while 5 x 4 stays as it is.
        const SizeT<int> size = w == 64 ? SizeT<int>(64 * h, 1) : SizeT<int>(w, h);
        callProcess(op, n, res.data(), ptr, size, tile);
    }
    std::vector<double> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[y * w + x] = res.get(y * 64 + x);
    return out;
}

// A one-block run of a fresh operation against explicit samples.
std::vector<double> runOne(const OpSpec& s, int w, int h, const std::vector<std::vector<double>>& args,
                           std::vector<bool> single = {}, int tile = 0, std::vector<double> prior = {})
{
    // An empty list of flags means no single-valued argument, and an empty earlier result means
    // zeros.
    if (single.empty()) single.assign(args.size(), false);
    if (prior.empty()) prior.assign(size_t(w) * h, 0.0);
    DataProcessingPtr op = makeOp(s);
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one;
    // hence the expectation followed by an early return.
    EXPECT_TRUE(op);
    if (!op) return {};
    return runBlock(*op, s, w, h, args, single, prior, tile);
}

// Runs one sample per argument as a 1 x 1 block. The flags still matter, because the same sample
// can take another route when its block counts as single-valued.
double runPixel(const OpSpec& s, std::vector<double> values, std::vector<bool> single = {})
{
    std::vector<std::vector<double>> args;
    for (double v : values) args.push_back({v});
    return runOne(s, 1, 1, args, single)[0];
}

// Builds a spec with the result's code first. Codes not listed stay -1, and a NAN opacity leaves
// setOpacity false, so the operation keeps its own starting opacity.
OpSpec spec(Op op, std::initializer_list<int> codes, float opacity = NAN, int seed = 0)
{
    OpSpec s{op, {-1, -1, -1, -1}};
    int i = 0;
    for (int c : codes) s.codes[i++] = c;
    if (!std::isnan(opacity)) { s.setOpacity = true; s.opacity = opacity; }
    s.seed = seed;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Every instance of every family against the reference model.

struct Shape { int w, h; };
// Blocks of width 64 are passed as one row, the others row by row, so both ways of stepping
// through a block are covered, single samples included.
constexpr Shape kShapes[] = {{64, 3}, {5, 4}, {1, 1}, {64, 1}, {13, 1}, {63, 2}, {7, 7}};
// Besides the unset case (NAN) there are values outside 0 to 1, one just below 1 (0.9999 * 255 =
// 254.97, which is nearly full in 8 bits) and 1/255, a single 8-bit step.
constexpr float kOpacities[] = {NAN, 0.0f, 0.5f, 1.0f, 0.25f, 0.9999f, 1.5f, -0.5f, 0.003921569f, 0.7f};

class EveryInstance : public ::testing::TestWithParam<Op> {};

TEST_P(EveryInstance, MatchesReferenceForEveryTypeCombination)
{
    const Op opKind = GetParam();
    uint64_t state = 0x9E3779B97F4A7C15ull ^ uint64_t(int(opKind) * 7919 + 1);
    int trial = 0;
    // The spec is taken by value because opacity and seed are set on it for each trial.
    for (OpSpec s : allCombinations(opKind)) {
        // trial runs on across type combinations, so they meet different shapes and opacities.
        // Trial 13 takes shape 7 x 7 (13 % 7 = 6), opacity 0.25 (13 / 3 = 4) and seed 6.
        for (int rep = 0; rep < 12; ++rep, ++trial) {
            const Shape shape = kShapes[trial % std::size(kShapes)];
            const float o = kOpacities[(trial / 3) % std::size(kOpacities)];
            s.setOpacity = !std::isnan(o);
            s.opacity = s.setOpacity ? o : 1.0f;
            s.seed = trial % 5 == 0 ? 0 : trial % 7;
            const int n = arity(opKind);
            const int count = shape.w * shape.h;
            std::vector<std::vector<double>> args(n);
            std::vector<bool> single(n);
            for (int k = 0; k < n; ++k) {
                const int t = s.argType(k + 1);
                // Two bits of the state decide, so about one argument in four is single-valued.
                single[k] = ((state >> (k + 3)) & 3) == 0;
                // The value is dropped; the call moves the state on between the flag and the
                // samples.
                randomSample(t, state);
                if (single[k]) args[k].assign(count, randomSample(t, state));
                else for (int i = 0; i < count; ++i) args[k].push_back(randomSample(t, state));
            }
            std::vector<double> prior(count);
            // A random earlier result shows up samples that were written though they should stay,
            // or kept though they should be written. Zeros would hide many of these.
            for (double& v : prior) v = randomSample(s.resultType(), state);
            const int tile = int(state % 50);

            // The model works in place, so it has to start from the same earlier result as the
            // tested operation.
            std::vector<double> expected = prior;
            evaluateBlock(s, shape.w, shape.h, args, single, expected, tile);
            const std::vector<double> got = runOne(s, shape.w, shape.h, args, single, tile, prior);
            for (int i = 0; i < count; ++i) {
                if (!sameSample(got[i], expected[i], s.resultType())) {
                    std::string in;
                    for (int k = 0; k < n; ++k) in += " " + std::to_string(args[k][i]) + (single[k] ? "s" : "");
                    // An "s" after a value marks a single-valued argument. The test ends at the
                    // first differing sample, which keeps one fault from filling the log.
                    ADD_FAILURE() << s.describe() << " block " << shape.w << "x" << shape.h << " sample " << i
                                  << " args" << in << " tile " << tile << ": got " << got[i] << ", expected "
                                  << expected[i];
                    return;
                }
            }
        }
    }
}

// The all-8-bit five-operand interpolation has a vector path (eight pixels at a time, the rest
// of a row one by one): many blocks of every width against the reference, every opacity.
TEST(PixelOperationVectors, EightBitInterpolation5ManyBlocks)
{
    uint64_t state = 0x1505u;
    // Widths around multiples of eight: 8, 16 and 40 leave no rest, 9 leaves one sample, 15 and 63
    // leave seven, and 1 never fills a group. Width 64 goes in as one long row.
    constexpr Shape shapes[] = {{64, 8}, {8, 3}, {9, 5}, {15, 2}, {16, 4}, {63, 3}, {1, 2}, {40, 7}};
    // Shape and opacity repeat together after 40 trials, so each pairing that occurs is tried 15
    // times with new samples.
    for (int trial = 0; trial < 600; ++trial) {
        const Shape shape = shapes[trial % std::size(shapes)];
        OpSpec s = spec(Op::Ipol5, {-1, -1, -1, -1});
        const float o = kOpacities[trial % std::size(kOpacities)];
        s.setOpacity = !std::isnan(o);
        s.opacity = s.setOpacity ? o : 1.0f;
        const int count = shape.w * shape.h;
        std::vector<std::vector<double>> args(5);
        // Odd trials use the test samples, even ones evenly spread bytes: the top eight bits of
        // the state after a multiply and add, which wraps as unsigned arithmetic may.
        for (auto& a : args)
            for (int i = 0; i < count; ++i) a.push_back(trial % 2 ? randomSample(-1, state) : double((state = state * 6364136223846793005ull + 1442695040888963407ull) >> 56));
        // No argument is flagged, so the shortcut cannot answer from argument values and the
        // samples themselves get computed.
        const std::vector<bool> single(5, false);
        std::vector<double> expected(count, 0.0);
        evaluateBlock(s, shape.w, shape.h, args, single, expected, 0);
        const std::vector<double> got = runOne(s, shape.w, shape.h, args, single, 0);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(got[i], expected[i]) << "trial " << trial << " sample " << i << " args " << args[0][i] << " "
                                           << args[1][i] << " " << args[2][i] << " " << args[3][i] << " " << args[4][i]
                                           << " opacity " << s.opacity;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, EveryInstance,
                         ::testing::Values(Op::Invert, Op::Dissolve, Op::Min, Op::Mul, Op::InvertMul, Op::AlphaBlend,
                                           Op::CopyNotZero, Op::Mul3, Op::Ipol3, Op::Ipol5),
                         [](const auto& info) { return std::string(opName(info.param)); });

// ---------------------------------------------------------------------------------------------
// Listed vectors.

struct Vector {
    // One table row: one sample per argument and the expected result, each in the scale of its own
    // type (0 to 255, 0 to 65535 or floating point). Without flags no argument is single-valued.
    OpSpec s;
    std::vector<double> in;
    double expected;
    std::vector<bool> single = {};
};

// Expectations rather than assertions, so one wrong row does not hide the rows after it.
void checkVectors(const std::vector<Vector>& table)
{
    for (const Vector& v : table) {
        const double got = runPixel(v.s, v.in, v.single);
        EXPECT_TRUE(sameSample(got, v.expected, v.s.resultType()))
            << v.s.describe() << " in " << ::testing::PrintToString(v.in) << ": got " << got << ", expected "
            << v.expected;
    }
}

// The opacity of one 8-bit step, small enough that the place of rounding decides the result.
const float kF = float(1.0 / 255.0);

// The rows with a 16-bit argument pin where 16 bits round to 8: the result is still 255 at 127 and
// drops to 254 at 128.
TEST(PixelOperationVectors, Invert)
{
    checkVectors({
        {spec(Op::Invert, {-1, -1}), {0}, 255},
        {spec(Op::Invert, {-1, -1}), {255}, 0},
        {spec(Op::Invert, {-1, -2}), {127}, 255},
        {spec(Op::Invert, {-1, -2}), {128}, 254},
        {spec(Op::Invert, {-1, -3}), {0.25}, 191},
        {spec(Op::Invert, {-3, -1}), {0}, 1.0},
        {spec(Op::Invert, {-2, -1}), {0}, 65535},
    });
}

// Mul is the product over the maximum: 128 * 128 / 255 = 64.25 gives 64. InvertMul multiplies by
// the complement of the second operand: 200 * (255 - 100) / 255 = 121.6 gives 122. In the last
// CopyNotZero row the mask 0.1 is not zero, so 77 is copied, widened to 77 * 257.
TEST(PixelOperationVectors, TwoOperand)
{
    // AlphaBlend joins as a + b - a * b, with b scaled by the opacity first. For 100 and 200 at
    // 128/255, b becomes about 100 and 100 + 100 - 39.2 gives 161; at full opacity 300 - 78.4
    // gives 222. The rows with kF repeat the same samples with and without a single-value flag:
    // the case chosen by the shortcut rounds differently, so 1 and 128 give 2 or 1.
    const OpSpec blend8 = spec(Op::AlphaBlend, {-1, -1, -1}, 128.0f / 255.0f);
    checkVectors({
        {spec(Op::Mul, {-1, -1, -1}), {128, 128}, 64},
        {spec(Op::Mul, {-1, -1, -1}), {2, 128}, 1},
        {spec(Op::Mul, {-1, -1, -1}), {255, 255}, 255},
        {spec(Op::Mul, {-2, -2, -2}), {32768, 32768}, 16384},
        {spec(Op::InvertMul, {-1, -1, -1}), {200, 100}, 122},
        {spec(Op::Min, {-1, -1, -2}), {200, 100 * 257}, 100},
        {blend8, {100, 200}, 161},                                               // case 0
        {spec(Op::AlphaBlend, {-1, -1, -1}, 1.0f), {100, 200}, 222},             // case 2
        {spec(Op::AlphaBlend, {-1, -1, -1}, kF), {1, 128}, 2, {false, true}},    // case 1
        {spec(Op::AlphaBlend, {-1, -1, -1}, kF), {1, 128}, 1},                   // case 0
        {spec(Op::AlphaBlend, {-1, -1, -1}, kF), {0, 128}, 1, {true, false}},    // case 4
        {spec(Op::AlphaBlend, {-1, -1, -1}, kF), {0, 128}, 0},                   // case 0
        {spec(Op::AlphaBlend, {-3, -3, -3}, 0.5f), {0.25, 0.5}, 0.4375},
        {spec(Op::CopyNotZero, {-1, -1, -1}), {77, 0}, 0},                       // untouched prior 0
        {spec(Op::CopyNotZero, {-2, -1, -3}), {77, 0.1}, 77 * 257},
    });
}

TEST(PixelOperationVectors, AlphaBlendShortcuts)
{
    // A new alpha union (opacity 1.0) copies an a tile full of max; opacity 0 copies a.
    DataProcessingPtr op = GetDataProcessing_alpha_blend(-1, -1, -1);
    ASSERT_TRUE(op);
    EXPECT_FLOAT_EQ(op->opacity, 1.0f);
    const uint8_t full = 255, half = 128;
    // Answer 1 means "copy the first argument". The second is null, so it need not be of one value
    // for this.
    EXPECT_EQ(op->shortcut(&full, nullptr), 1);
    EXPECT_TRUE(op->testEveryTile());
    op->setOpacity(0.0f);
    EXPECT_EQ(op->shortcut(&half, &half), 1);
    // With both arguments null the answer rests on the opacity alone.
    EXPECT_EQ(op->shortcut(nullptr, nullptr), 1);
}

// The product is divided by the maximum twice: 128 * 128 * 128 / 65025 = 32.25 gives 32. The row
// 163, 200, 1 guards the integer rounding: the exact quotient is 0.5013, yet the expected result
// is 0, so an exactly rounded formula would fail here.
TEST(PixelOperationVectors, ThreeOperandProduct)
{
    checkVectors({
        {spec(Op::Mul3, {-1, -1, -1, -1}), {255, 255, 255}, 255},
        {spec(Op::Mul3, {-1, -1, -1, -1}), {128, 128, 128}, 32},
        {spec(Op::Mul3, {-1, -1, -1, -1}), {255, 255, 128}, 128},
        {spec(Op::Mul3, {-1, -1, -1, -1}), {163, 200, 1}, 0},
        {spec(Op::Mul3, {-2, -2, -2, -2}), {32768, 32768, 32768}, 8192},
        {spec(Op::Mul3, {-2, -2, -2, -2}), {65535, 65535, 65535}, 65535},
        {spec(Op::Mul3, {-1, -1, -1, -2}), {255, 255, 65535}, 255},
        {spec(Op::Mul3, {-2, -1, -1, -1}), {255, 255, 255}, 65535},
        {spec(Op::Mul3, {-3, -3, -3, -3}), {0.5, 0.5, 0.5}, 0.125},
        {spec(Op::Mul3, {-1, -3, -3, -3}), {0.5, 0.5, 0.5}, 32},
        // A single-valued c of -0.0 is a zero: the block is a copy of c.
        {spec(Op::Mul3, {-1, -3, -3, -3}), {0.5, 0.5, -0.0}, 0, {false, false, true}},
        {spec(Op::Mul3, {-3, -3, -3, -3}), {0.5, 0.5, -0.0}, -0.0, {false, false, true}},
    });
}

// The result goes from the first operand to the second by c times the opacity. Half weight gives
// 128 with an 8-bit c but 127 with a 16-bit one, so the type of c takes part in the rounding.
// Opacities below 0 act like 0 and those above 1 like 1. In the last two rows a single-valued c of
// full or zero weight selects the second or the first operand, widened by 257.
TEST(PixelOperationVectors, ThreeOperandInterpolation)
{
    checkVectors({
        {spec(Op::Ipol3, {-1, -1, -1, -1}, 0.5f), {0, 255, 255}, 128},
        {spec(Op::Ipol3, {-1, -1, -1, -2}, 0.5f), {0, 255, 65535}, 127},
        {spec(Op::Ipol3, {-1, -1, -1, -2}), {0, 255, 40000}, 156},  // full opacity: weight 156 in 8 bits
        {spec(Op::Ipol3, {-1, -1, -1, -1}, 0.0f), {10, 200, 255}, 10},
        {spec(Op::Ipol3, {-1, -1, -1, -1}, -0.5f), {10, 200, 255}, 10},
        {spec(Op::Ipol3, {-1, -1, -1, -1}, 1.5f), {10, 200, 255}, 200},
        {spec(Op::Ipol3, {-2, -1, -1, -1}), {10, 200, 255}, 200 * 257, {false, false, true}},
        {spec(Op::Ipol3, {-2, -1, -1, -1}), {10, 200, 0}, 10 * 257, {false, false, true}},
    });
}

// The operands are colour, its mask, second colour, its mask, and the weight of the second. Each
// colour counts by mask times weight: for 200, 128, 100, 64, 128 the shares are 128 * 127 = 16256
// and 64 * 128 = 8192, and (200 * 16256 + 100 * 8192) / 24448 = 166.5, expected as 166. Where both
// masks are 0 the first colour is expected.
TEST(PixelOperationVectors, FiveOperandInterpolation)
{
    const auto u8 = [](float o = NAN) { return spec(Op::Ipol5, {-1, -1, -1, -1}, o); };
    // Flags the two colours as single-valued. Equal colours then come out unchanged, while the
    // same samples without flags lose something to rounding: 100 becomes 99, and 255 with masks 1
    // and 6 becomes 224.
    const std::vector<bool> colours = {true, false, true, false, false};
    checkVectors({
        {u8(), {200, 255, 100, 255, 128}, 150},
        {u8(0.5f), {200, 255, 100, 255, 255}, 150},
        {u8(), {200, 128, 100, 64, 128}, 166},
        {spec(Op::Ipol5, {-1, -1, -1, -3}), {200, 128, 100, 64, 0.5}, 166},
        {spec(Op::Ipol5, {-2, -1, -1, -1}), {200, 128, 100, 64, 128}, 42566},
        {spec(Op::Ipol5, {-3, -1, -1, -1}), {200, 128, 100, 64, 128}, double(0.6495098f)},
        {u8(), {10, 255, 250, 10, 128}, 19},
        {u8(), {200, 255, 100, 255, 255}, 100},
        {u8(0.9999f), {200, 255, 100, 255, 255}, 100},
        {u8(), {200, 0, 100, 0, 0}, 200},
        {u8(), {200, 255, 100, 0, 128}, 200},
        {u8(), {200, 0, 100, 255, 128}, 100},
        {u8(), {200, 0, 100, 0, 128}, 200},
        {u8(), {255, 1, 255, 6, 128}, 224},
        {u8(), {255, 1, 255, 6, 128}, 255, colours},
        {u8(), {1, 1, 1, 1, 1}, 0},
        {u8(), {1, 1, 1, 1, 1}, 1, colours},
        {u8(), {100, 100, 100, 100, 100}, 99},
        {u8(), {100, 100, 100, 100, 100}, 100, colours},
        {spec(Op::Ipol5, {-2, -2, -2, -2}), {60000, 65535, 1000, 65535, 32768}, 30500},
        {spec(Op::Ipol5, {-2, -2, -2, -2}), {60000, 30000, 1000, 50000, 32768}, 23124},
        {spec(Op::Ipol5, {-3, -3, -3, -3}), {double(0.8f), 0.5, double(0.2f), 0.25, 0.5}, double(0.6f)},
        {spec(Op::Ipol5, {-1, -1, -2, -1}), {200, 128, 20000, 30000, 100}, 154},
        {spec(Op::Ipol5, {-1, -1, -2, -1}), {128, 255, 32896, 65535, 100}, 128, colours},
        {u8(), {10, 255, 200, 255, 255}, 200, {false, false, false, false, true}},
        {spec(Op::Ipol5, {-1, -1, -1, -3}), {10, 255, 200, 255, 1.0}, 200, {false, false, false, false, true}},
    });
    // At opacity 0.5 a single full mask does not decide the block.
    DataProcessingPtr op = GetDataProcessing_ipol5(-1, -1, -1, -1);
    const uint8_t full = 255;
    // Answer 3 names the second colour, which is copied as it is when its weight is full
    // everywhere.
    EXPECT_EQ(op->shortcut(nullptr, nullptr, nullptr, nullptr, &full), 3);
    op->setOpacity(0.5f);
    EXPECT_EQ(op->shortcut(nullptr, nullptr, nullptr, nullptr, &full), 0);
}

TEST(PixelOperationVectors, DissolveThresholds)
{
    // Seed 1, result tile 0, a one-row block: T = 55198, 21972, 38710 for the first three samples.
    const OpSpec d8 = spec(Op::Dissolve, {-1, -1}, 1.0f);
    // An 8-bit alpha is compared in 16 bits: 215 * 257 = 55255 reaches the first threshold 55198,
    // 214 * 257 = 54998 does not.
    EXPECT_EQ(runOne(d8, 1, 1, {{215}}), std::vector<double>{255});
    EXPECT_EQ(runOne(d8, 1, 1, {{214}}), std::vector<double>{0});
    const OpSpec d16 = spec(Op::Dissolve, {-2, -2}, 1.0f);
    // A sample equal to its threshold passes and one below it fails, so this line and the next fix
    // the comparison as "at least".
    EXPECT_EQ(runOne(d16, 3, 1, {{55198, 21972, 38710}}), (std::vector<double>{65535, 65535, 65535}));
    EXPECT_EQ(runOne(d16, 3, 1, {{55197, 21971, 38709}}), (std::vector<double>{0, 0, 0}));

    // A 3 x 2 block at its tile's first sample, alpha 255 everywhere, K = 128 (v = 32896): the
    // first row has the thresholds of tile places 0, 1, 2 (55198, 21972, 38710), the second those
    // of places 64, 65, 66 (45670, 46108, 30840).
    const OpSpec half = spec(Op::Dissolve, {-1, -1}, 0.5f);
    // 32896 reaches only 21972 and 30840, so the second sample of the first row and the third of
    // the second row become 255. The block is passed as 3 x 2; counting places through the block
    // instead of through the tile's rows would give the second row other thresholds.
    EXPECT_EQ(runOne(half, 3, 2, {{255, 255, 255, 255, 255, 255}}),
              (std::vector<double>{0, 255, 0, 0, 0, 255}));

    // Seed 2 in tile 0 gives the thresholds of seed 1 in tile 1.
    std::vector<double> ramp;
    // 256 samples in steps of 977 that wrap at 65536, so low and high alphas are spread over all
    // four rows.
    for (int i = 0; i < 64 * 4; ++i) ramp.push_back(double((i * 977) % 65536));
    EXPECT_EQ(runOne(spec(Op::Dissolve, {-2, -2}, 1.0f, 2), 64, 4, {ramp}, {}, 0),
              runOne(spec(Op::Dissolve, {-2, -2}, 1.0f, 1), 64, 4, {ramp}, {}, 1));
    // The counterpart of the equality above: if the tile number had no effect, that one could hold
    // for the wrong reason.
    EXPECT_NE(runOne(spec(Op::Dissolve, {-2, -2}, 1.0f, 1), 64, 4, {ramp}, {}, 0),
              runOne(spec(Op::Dissolve, {-2, -2}, 1.0f, 1), 64, 4, {ramp}, {}, 1));

    // Alpha 0 always gives 0 and 65535 always the maximum; -0.5 turns every sample into 0.
    std::vector<double> zeros(64, 0.0), fulls(64, 65535.0);
    // The zeros and maxima are not flagged as single-valued, so the answers below do not rest on a
    // shortcut that knows the sample value.
    EXPECT_EQ(runOne(d16, 64, 1, {zeros}), zeros);
    EXPECT_EQ(runOne(d16, 64, 1, {fulls}), fulls);
    EXPECT_EQ(runOne(spec(Op::Dissolve, {-2, -2}, -0.5f), 64, 1, {fulls}), zeros);
    EXPECT_EQ(runOne(spec(Op::Dissolve, {-2, -2}, 1.5f), 64, 1, {fulls}), fulls);
}

TEST(PixelOperationVectors, DissolveShortcut)
{
    DataProcessingPtr op = GetDataProcessing_alpha_dissolve(-1, -1, 0);
    const uint8_t zero = 0, full = 255, mid = 100;
    EXPECT_TRUE(op->testEveryTile());  // K is 0 until the opacity is set
    // The argument is null, that is, not of one value, yet the result is: one computed sample is
    // enough for the block.
    EXPECT_EQ(op->shortcut(nullptr), -1);
    // A block of zeros is its own result and is copied.
    EXPECT_EQ(op->shortcut(&zero), 1);
    op->setOpacity(0.5f);
    EXPECT_FALSE(op->testEveryTile());
    // At half opacity even full alpha has to be compared with the thresholds sample by sample, so
    // nothing can be shortened. At opacity 1 below, the same block is copied.
    EXPECT_EQ(op->shortcut(&full), 0);
    EXPECT_EQ(op->shortcut(&mid), 0);
    op->setOpacity(1.0f);
    EXPECT_EQ(op->shortcut(&full), 1);
}

// ---------------------------------------------------------------------------------------------
// Factories.

TEST(PixelOperationFactories, EveryCombinationExistsWithItsTypes)
{
    for (Op op : {Op::Invert, Op::Dissolve, Op::Min, Op::Mul, Op::InvertMul, Op::AlphaBlend, Op::CopyNotZero,
                  Op::Mul3, Op::Ipol3, Op::Ipol5}) {
        for (const OpSpec& s : allCombinations(op)) {
            DataProcessingPtr p = makeOp(s);
            ASSERT_TRUE(p) << s.describe();
            // The returned handle is the only owner of the new operation.
            EXPECT_EQ(p->refCount(), 1);
            EXPECT_FALSE(p->invertedSamples);
            const int n = arity(op);
            // Number 0 is the result and 1 to n are the arguments. The numbers just outside that
            // range answer 0 instead of a type code.
            EXPECT_EQ(p->argumentType(0), s.resultType()) << s.describe();
            for (int k = 1; k <= n; ++k) EXPECT_EQ(p->argumentType(k), s.argType(k)) << s.describe();
            EXPECT_EQ(p->argumentType(n + 1), 0);
            EXPECT_EQ(p->argumentType(-1), 0);
            // These three start at full opacity, the others at 0. For Dissolve this means that
            // setOpacity must be called before it gives anything but zeros.
            const bool unitOpacity = op == Op::AlphaBlend || op == Op::Ipol3 || op == Op::Ipol5;
            EXPECT_EQ(p->opacity, unitOpacity ? 1.0f : 0.0f) << s.describe();
        }
    }
}

TEST(PixelOperationFactories, UnsupportedCodesGiveEmptyHandleAndMessage)
{
    // The lambdas below capture nothing, so they convert to plain function pointers.
    struct Case {
        DataProcessingPtr (*make)();
        const char* message;
    };
    // The expected messages list at most three codes, even where four were given: a bad fourth
    // code is refused, but the text shows the first three. The seed of Dissolve is not listed
    // either.
    const Case cases[] = {
        {[] { return GetDataProcessing_mul(-1, -1, -4); }, "( -1, -1, -4 ) unsupported parameters type\n"},
        {[] { return GetDataProcessing_invert(1, -1); }, "( 1, -1 ) unsupported parameters type\n"},
        {[] { return GetDataProcessing_mul(-1, -1, -1, 5); }, "( -1, -1, -1 ) unsupported parameters type\n"},
        {[] { return GetDataProcessing_alpha_dissolve(-1, 0, 7); }, "( -1, 0 ) unsupported parameters type\n"},
        {[] { return GetDataProcessing_ipol5(-4, -1, -1, -1); }, "( -4, -1, -1 ) unsupported parameters type\n"},
        {[] { return GetDataProcessing_ipol5(-1, -1, -1, -4); }, "( -1, -1, -1 ) unsupported parameters type\n"},
        {[] { return GetDataProcessing_ipol3(-1, 2, -1, -1); }, "( -1, 2, -1 ) unsupported parameters type\n"},
        {[] { return GetDataProcessing_copy_not_zero(-1, -1, 0); }, "( -1, -1, 0 ) unsupported parameters type\n"},
    };
    for (const Case& c : cases) {
        // A new catcher for each case, made before the call, so the count of one message belongs
        // to this case alone.
        Nemro::TestSupport::MessageCatcher log;
        EXPECT_FALSE(c.make());
        ASSERT_EQ(log.criticals().size(), 1);
        EXPECT_EQ(log.criticals()[0].toStdString(), c.message);
    }
}

TEST(PixelOperationFactories, DissolveSeed)
{
    // Seed 0 leaves the seed at 1: the pattern equals the one made with seed 1.
    std::vector<double> ramp;
    for (int i = 0; i < 64 * 2; ++i) ramp.push_back(double((i * 4099) % 65536));
    EXPECT_EQ(runOne(spec(Op::Dissolve, {-2, -2}, 1.0f, 0), 64, 2, {ramp}),
              runOne(spec(Op::Dissolve, {-2, -2}, 1.0f, 1), 64, 2, {ramp}));
    // Seed 7 must differ from seed 1; otherwise the equality above would also hold for a seed that
    // has no effect.
    EXPECT_NE(runOne(spec(Op::Dissolve, {-2, -2}, 1.0f, 7), 64, 2, {ramp}),
              runOne(spec(Op::Dissolve, {-2, -2}, 1.0f, 1), 64, 2, {ramp}));
}

TEST(PixelOperationContract, DefaultsAndAliases)
{
    // The smallest operation: it defines its types and the two-argument process, and leaves the
    // rest to the base class, whose defaults are tested here. calls is mutable because process is
    // const.
    struct Plain final : BaseDataProcessing {
        int argumentType(int i) const override { return i <= 2 ? -1 : 0; }
        mutable int calls = 0;
        void process(void*, const void*, const void*, const SizeT<int>&, int) const override { ++calls; }
    };
    Plain p;
    const int v = 1;
    // The default shortcut answers -1 if all given arguments are single-valued, since one sample
    // then decides the block, and 0 as soon as one pointer is null.
    EXPECT_EQ(p.shortcut(&v, nullptr), 0);
    EXPECT_EQ(p.shortcut(&v, &v), -1);
    EXPECT_EQ(p.shortcut(&v, &v, &v, &v, &v), -1);
    EXPECT_EQ(p.shortcut(&v, &v, &v, nullptr, &v), 0);
    EXPECT_FALSE(p.testEveryTile());
    EXPECT_FALSE(p.forceShortcut());
    // processBlock forwards to process. The null pointers do no harm here because Plain::process
    // touches no samples.
    p.processBlock(nullptr, nullptr, nullptr, SizeT<int>(1, 1), 0);
    EXPECT_EQ(p.calls, 1);
    p.setOpacity(0.3f);
    EXPECT_FLOAT_EQ(p.opacity, 0.3f);

    // The interpolation's mode is its recorded case; the alias reads the same member.
    DataProcessingPtr ipol = GetDataProcessing_ipol3(-1, -1, -1, -1);
    ipol->setOpacity(0.5f);
    EXPECT_FALSE(ipol->forceShortcut());
    const uint8_t c = 100;
    // Answer 0 tells the caller to process the block, but the call also notes which case applies.
    // The checks below find it as case 2, readable under both names.
    EXPECT_EQ(ipol->shortcut(nullptr, nullptr, &c), 0);
    // The recorded case belongs to a separate class, so it is reached by a cast from the
    // operation, which yields null if the operation does not record one.
    auto* rc = dynamic_cast<const RecordedCase*>(ipol.get());
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->mode(), 2);
    EXPECT_EQ(rc->recordedCase(), 2);
    uint8_t r = 0, a = 0, b = 0;
    // With size 0 x 0 no sample is computed, so the change to 0 comes from the call itself. This
    // keeps a case noted for one block from reaching the next.
    ipol->processBlock(&r, &a, &b, &c, SizeT<int>(0, 0), 0);  // an empty block still resets the mode
    EXPECT_EQ(rc->mode(), 0);
    ipol->setOpacity(1.0f);
    EXPECT_TRUE(ipol->forceShortcut());
}

}  // namespace

}  // namespace PixelOperationsTestLocal
