// The engine's vector kernels against its plain loops (the same operation object with the vector
// kernels switched off), bit for bit: whole domains of the arithmetic where they fit in a test,
// every block width around the vector widths, and the opacities that reach the edges of the
// weight (0, 1/255, just below 1, 1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PathOptions.h"
#include "datastorage/engine/SampleArithmetic.h"
#include "datastorage/engine/VectorKernels.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/engine/PixelOperations.h"

namespace EngineKernelsTestLocal {

using namespace Nemro::DataStorage;
using Nemro::Detail::SizeT;

namespace {

// Switches the vector kernels off for the scope.
struct PlainKernels {
    PlainKernels() { enginePathOptions.change([](EnginePathOptions& o) { o.vectorKernels = false; }); }
    ~PlainKernels() { enginePathOptions.change([](EnginePathOptions& o) { o.vectorKernels = true; }); }
};

// Runs the baseline (SSE2) vector kernels in place of the AVX2 ones for the scope.
struct BaselineKernels {
    BaselineKernels() { enginePathOptions.change([](EnginePathOptions& o) { o.avx2Kernels = false; }); }
    ~BaselineKernels() { enginePathOptions.change([](EnginePathOptions& o) { o.avx2Kernels = true; }); }
};

uint8_t hashByte(uint64_t i, uint64_t salt)
{
    uint64_t z = (i + 1) * 0x9E3779B97F4A7C15ull ^ salt * 0xBF58476D1CE4E5B9ull;
    z ^= z >> 31;
    z *= 0x94D049BB133111EBull;
    return uint8_t(z >> 56);
}

// Five 8-bit argument blocks of 64 x rows samples and the results of both paths.
struct Ipol5Case {
    explicit Ipol5Case(int rows) : rows(rows)
    {
        for (auto& a : args) a.assign(size_t(64 * rows), 0);
    }
    int rows;
    std::vector<uint8_t> args[5];

    // Runs the block of width x rows through both paths; returns the first differing index or -1.
    int compare(const BaseDataProcessing& op, int width, std::string& detail) const
    {
        const SizeT<int> size(width, rows);
        std::vector<uint8_t> vec(size_t(64 * rows), 0x5A), plain(size_t(64 * rows), 0x5A);
        op.process(vec.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), size, 0);
        {
            PlainKernels off;
            op.process(plain.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), size,
                       0);
        }
        for (size_t i = 0; i < vec.size(); ++i)
            if (vec[i] != plain[i]) {
                detail = "cA " + std::to_string(args[0][i]) + " aA " + std::to_string(args[1][i]) + " cB " +
                         std::to_string(args[2][i]) + " aB " + std::to_string(args[3][i]) + " m " +
                         std::to_string(args[4][i]) + ": vector " + std::to_string(vec[i]) + ", plain " +
                         std::to_string(plain[i]);
                return int(i);
            }
        return -1;
    }
};

// The 8-bit unpremultiplying division of the vector kernels against the scalar pixel's
// to8(min(floor((65535 p + floor(257 a / 2)) / (257 a)), 65535)) over every premultiplied 16-bit
// colour p and every alpha a in 1..255 (a superset of the pairs the interpolation can reach).
__attribute__((target("avx2"))) void unpremultiplyRow8(const uint16_t* p, const uint16_t* a, uint16_t* out)
{
    const __m256i v = Vector::unpremultiply8x16(Vector::loadw(p), Vector::loadw(a));
    Vector::storew(out, v);
}

TEST(EngineKernels, UnpremultiplyEightBitEveryPair)
{
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<uint16_t> p(65536), a(65536), got(65536);
    for (uint32_t i = 0; i < 65536; ++i) p[i] = uint16_t(i);
    for (uint32_t alpha = 1; alpha < 256; ++alpha) {
        std::fill(a.begin(), a.end(), uint16_t(alpha));
        for (size_t i = 0; i < 65536; i += 16) unpremultiplyRow8(&p[i], &a[i], &got[i]);
        const uint32_t aW = 257u * alpha;
        for (uint32_t i = 0; i < 65536; ++i) {
            const uint32_t q = (i * 65535u + aW / 2u) / aW;
            const uint32_t want = ((q > 65535u ? 65535u : q) + 127u) / 257u;
            ASSERT_EQ(got[i], want) << "p " << i << " a " << alpha;
        }
    }
}

// Pieces of the 8-bit kernels over their whole domains: the rounded division by 255 of every x
// up to 65407 and the rounded product times 257 of every pair of 8-bit samples.
__attribute__((target("avx2"))) void eightBitPieces(const uint16_t* x, const uint16_t* y, uint16_t* div, uint16_t* prod)
{
    const __m256i vx = Vector::loadw(x), vy = Vector::loadw(y);
    Vector::storew(div, Vector::div255Rounded(vx));
    Vector::storew(prod, Vector::mul8x16Times257(_mm256_and_si256(vx, _mm256_set1_epi16(255)), vy));
}

TEST(EngineKernels, EightBitPiecesWholeDomains)
{
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<uint16_t> x(65536), y(65536), div(65536), prod(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        x[i] = uint16_t(i);
        y[i] = uint16_t(i >> 8);
    }
    for (size_t i = 0; i < 65536; i += 16) eightBitPieces(&x[i], &y[i], &div[i], &prod[i]);
    for (uint32_t i = 0; i < 65536; ++i) {
        if (i <= 65407) {
            ASSERT_EQ(div[i], (i + 127) / 255) << "x " << i;
        }
        const uint32_t a = i & 255, b = i >> 8;
        ASSERT_EQ(prod[i], 257 * ((a * b + 127) / 255)) << a << " times " << b;
    }
}

// The vector float-to-16-bit conversion against conv<-3, -2>: every float from 2^-20 up to 2
// (every rounding step of the 16-bit range and the saturation above 1), then every 4099th bit
// pattern of the whole 32-bit space (negatives, huge values, infinities, NaNs, denormals).
__attribute__((target("avx2"))) void floatTo16Row(const float* v, int32_t* out)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Vector::floatTo16x8(_mm256_loadu_ps(v)));
}

TEST(EngineKernels, FloatToSixteenBitEveryStep)
{
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
    constexpr size_t kChunk = 1 << 16;
    std::vector<float> v(kChunk);
    std::vector<int32_t> got(kChunk);
    auto check = [&](uint64_t first, uint64_t stride, uint64_t count) {
        for (uint64_t done = 0; done < count; done += kChunk) {
            const size_t n = size_t(std::min<uint64_t>(kChunk, count - done));
            for (size_t i = 0; i < n; ++i) {
                const uint32_t bits = uint32_t(first + (done + i) * stride);
                std::memcpy(&v[i], &bits, 4);
            }
            for (size_t i = 0; i < n; i += 8) floatTo16Row(&v[i], &got[i]);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(got[i], int32_t(Samples::conv<-3, -2>(v[i]))) << "value " << v[i];
        }
    };
    const uint32_t from = 0x35800000u;  // 2^-20
    const uint32_t to = 0x40000000u;    // 2
    check(from, 1, to - from);
    check(0, 4099, (uint64_t(1) << 32) / 4099);
}

constexpr float kEdgeOpacities[] = {1.0f, 0.8f, 1.0f / 255.0f, 0.99999f, 0.5f, 0.0f};

// Every (alpha A, alpha B, mask) triple, colours hashed from the place, at every edge opacity;
// then every (colour A, alpha A, colour B) triple with hashed alpha B and mask.
TEST(EngineKernels, Interpolation5EightBitWholeDomains)
{
    DataProcessingPtr op = GetDataProcessing_ipol5(-1, -1, -1, -1);
    ASSERT_TRUE(op);
    const int rows = 1024;  // 65536 samples per block: 256 blocks cover 2^24 triples
    Ipol5Case c(rows);
    struct Sweep {
        int free[3];  // the argument indices that run through every triple
        int hashed[2];
    };
    constexpr Sweep sweeps[] = {{{1, 3, 4}, {0, 2}}, {{0, 1, 2}, {3, 4}}};
    for (const Sweep& sw : sweeps) {
        for (float o : kEdgeOpacities) {
            // The weight is 0 everywhere at opacity 0; 0.5 adds nothing to the edges.
            if (o == 0.0f || o == 0.5f || (sw.free[0] == 0 && o != 0.8f)) continue;
            op->setOpacity(o);
            for (uint32_t block = 0; block < 256; ++block) {
                for (uint32_t i = 0; i < 65536; ++i) {
                    const uint32_t triple = block * 65536u + i;
                    c.args[sw.free[0]][i] = uint8_t(triple >> 16);
                    c.args[sw.free[1]][i] = uint8_t(triple >> 8);
                    c.args[sw.free[2]][i] = uint8_t(triple);
                    c.args[sw.hashed[0]][i] = hashByte(triple, 1);
                    c.args[sw.hashed[1]][i] = hashByte(triple, 2);
                }
                std::string detail;
                const int at = c.compare(*op, 64, detail);
                ASSERT_EQ(at, -1) << "opacity " << o << " block " << block << ": " << detail;
            }
        }
    }
}

// Blocks of every width from 1 to 64 (the vector kernel takes 16 at a time and leaves the rest
// of a row to the plain loop), rows 1 and 3, random samples with frequent 0 and 255.
TEST(EngineKernels, Interpolation5EightBitEveryWidth)
{
    DataProcessingPtr op = GetDataProcessing_ipol5(-1, -1, -1, -1);
    uint64_t n = 0;
    for (float o : kEdgeOpacities) {
        op->setOpacity(o);
        for (int rows : {1, 3}) {
            Ipol5Case c(rows);
            for (int width = 1; width <= 64; ++width) {
                for (auto& a : c.args)
                    for (uint8_t& v : a) {
                        const uint8_t h = hashByte(n++, 7);
                        v = h < 24 ? 0 : h > 232 ? 255 : hashByte(n, 9);
                    }
                std::string detail;
                const int at = c.compare(*op, width, detail);
                ASSERT_EQ(at, -1) << "opacity " << o << " width " << width << " rows " << rows << ": " << detail;
            }
        }
    }
}

// Runs one five-argument block of `width` x `rows` (rows 64 samples apart) through both paths;
// returns the first index where they differ (bits, or NaN against not NaN), or -1.
template <typename T>
int comparePaths(const BaseDataProcessing& op, const std::vector<T> (&args)[5], int width, int rows)
{
    const SizeT<int> size(width, rows);
    std::vector<T> vec(size_t(64 * rows), T(7)), plain(size_t(64 * rows), T(7));
    op.process(vec.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), size, 0);
    {
        PlainKernels off;
        op.process(plain.data(), args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), size, 0);
    }
    for (size_t i = 0; i < vec.size(); ++i) {
        if constexpr (std::is_same_v<T, float>) {
            if (std::isnan(vec[i]) && std::isnan(plain[i])) continue;
        }
        if (std::memcmp(&vec[i], &plain[i], sizeof(T)) != 0) return int(i);
    }
    return -1;
}

template <typename T>
std::string describe(const std::vector<T> (&args)[5], int i)
{
    std::string s;
    for (const auto& a : args) s += " " + std::to_string(double(a[size_t(i)]));
    return s;
}

// A 16-bit sample: frequent 0, 65535 and the small values where the division by the alpha is
// steep, otherwise anything.
uint16_t sample16(uint64_t i, uint64_t salt)
{
    const uint8_t kind = hashByte(i, salt);
    const uint16_t v = uint16_t(hashByte(i, salt + 101) << 8 | hashByte(i, salt + 202));
    if (kind < 20) return 0;
    if (kind < 40) return 65535;
    if (kind < 60) return uint16_t(v % 4);
    if (kind < 80) return uint16_t(65535 - v % 300);
    return v;
}

// A float sample: mostly in 0..1 with 0, -0, 1, values beyond 0..1, denormals, infinities and
// NaN among them.
float sampleF(uint64_t i, uint64_t salt)
{
    const uint8_t kind = hashByte(i, salt);
    const uint32_t bits = uint32_t(hashByte(i, salt + 1)) << 24 | uint32_t(hashByte(i, salt + 2)) << 16 |
                          uint32_t(hashByte(i, salt + 3)) << 8 | hashByte(i, salt + 4);
    const float unit = float(bits >> 8) / float(1 << 24);
    switch (kind % 16) {
    case 0: return 0.0f;
    case 1: return kind < 128 ? -0.0f : 1.0f;
    case 2: return kind < 64 ? std::numeric_limits<float>::quiet_NaN()
                   : kind < 128 ? std::numeric_limits<float>::infinity()
                   : kind < 192 ? std::numeric_limits<float>::denorm_min() * float(bits % 1000)
                                : -unit;
    case 3: return 1.0f + unit;
    case 4: return unit * 1e-3f;
    default: return unit;
    }
}

// The 16-bit and float kernels (float both in AVX2 and in the baseline SSE2): every block width
// 1..64 and full tiles, random samples with the edge values above, at every edge opacity.
TEST(EngineKernels, Interpolation5SixteenBitAndFloat)
{
    DataProcessingPtr op16 = GetDataProcessing_ipol5(-2, -2, -2, -2);
    DataProcessingPtr opF = GetDataProcessing_ipol5(-3, -3, -3, -3);
    ASSERT_TRUE(op16 && opF);
    uint64_t n = 0;
    for (float o : kEdgeOpacities) {
        op16->setOpacity(o);
        opF->setOpacity(o);
        for (int width = 1; width <= 64; ++width) {
            const int rows = width == 64 ? 64 : 2;
            std::vector<uint16_t> a16[5];
            std::vector<float> aF[5];
            for (int k = 0; k < 5; ++k) {
                a16[k].resize(size_t(64 * rows));
                aF[k].resize(size_t(64 * rows));
                for (size_t i = 0; i < a16[k].size(); ++i, ++n) {
                    a16[k][i] = sample16(n, 11);
                    aF[k][i] = sampleF(n, 13);
                }
            }
            const int at16 = comparePaths(*op16, a16, width, rows);
            ASSERT_EQ(at16, -1) << "16-bit opacity " << o << " width " << width << " args" << describe(a16, at16);
            const int atF = comparePaths(*opF, aF, width, rows);
            ASSERT_EQ(atF, -1) << "float opacity " << o << " width " << width << " args" << describe(aF, atF);
            {
                BaselineKernels sse2;
                const int atBase = comparePaths(*opF, aF, width, rows);
                ASSERT_EQ(atBase, -1) << "float, baseline kernel, opacity " << o << " width " << width << " args"
                                      << describe(aF, atBase);
            }
        }
    }
}

// Many 16-bit pixels at one opacity that is not an edge, for the division's whole range.
TEST(EngineKernels, Interpolation5SixteenBitMany)
{
    DataProcessingPtr op = GetDataProcessing_ipol5(-2, -2, -2, -2);
    op->setOpacity(0.7f);
    std::vector<uint16_t> args[5];
    for (auto& a : args) a.resize(64 * 1024);
    uint64_t n = 0;
    for (int block = 0; block < 64; ++block) {
        for (int k = 0; k < 5; ++k)
            for (uint16_t& v : args[k]) {
                v = (block & 1) ? sample16(n, 17) : uint16_t(hashByte(n, 19) << 8 | hashByte(n, 23));
                ++n;
            }
        const int at = comparePaths(*op, args, 64, 1024);
        ASSERT_EQ(at, -1) << "block " << block << " args" << describe(args, at);
    }
}

// Runs one three-argument block through both paths, each after the shortcut test `ask` (which
// leaves the block's case for the process, as a driver's walk does); returns the first index
// where they differ, or -1.
template <typename T, typename Ask>
int compareThree(const BaseDataProcessing& op, const std::vector<T> (&args)[3], int width, int rows, Ask&& ask)
{
    const SizeT<int> size(width, rows);
    std::vector<T> vec(size_t(64 * rows), T(7)), plain(size_t(64 * rows), T(7));
    ask();
    op.process(vec.data(), args[0].data(), args[1].data(), args[2].data(), size, 0);
    {
        PlainKernels off;
        ask();
        op.process(plain.data(), args[0].data(), args[1].data(), args[2].data(), size, 0);
    }
    for (size_t i = 0; i < vec.size(); ++i)
        if (vec[i] != plain[i]) return int(i);
    return -1;
}

// The three-operand interpolation's weights: the mask times the opacity, the mask alone (opacity
// 1) and one flat mask value for the block.
enum class Ipol3Case { Product, Mask, Constant };

void askIpol3(const BaseDataProcessing& op, Ipol3Case c, const void* flatMask)
{
    op.shortcut(nullptr, nullptr, c == Ipol3Case::Constant ? flatMask : nullptr);
}

// 8-bit: every (a, b, mask) triple for each case, at opacities that make the product's weight
// small, middling and full.
TEST(EngineKernels, Interpolation3EightBitWholeDomain)
{
    DataProcessingPtr op = GetDataProcessing_ipol3(-1, -1, -1, -1);
    ASSERT_TRUE(op);
    std::vector<uint8_t> args[3];
    for (auto& a : args) a.resize(65536);
    struct Run {
        Ipol3Case c;
        float opacity;
    };
    constexpr Run runs[] = {{Ipol3Case::Product, 0.8f}, {Ipol3Case::Product, 1.0f / 255.0f}, {Ipol3Case::Product, 0.99f},
                            {Ipol3Case::Mask, 1.0f}, {Ipol3Case::Constant, 0.6f}};
    for (const Run& run : runs) {
        op->setOpacity(run.opacity);
        for (uint32_t a = 0; a < 256; ++a) {
            for (uint32_t i = 0; i < 65536; ++i) {
                args[0][i] = uint8_t(a);
                args[1][i] = uint8_t(i >> 8);
                args[2][i] = uint8_t(i);
            }
            // The constant case takes its weight from the block's first mask sample: every value
            // comes first once over the sweep.
            if (run.c == Ipol3Case::Constant) args[2][0] = uint8_t(a);
            const uint8_t flat = args[2][0];
            const int at = compareThree(*op, args, 64, 1024, [&] { askIpol3(*op, run.c, &flat); });
            ASSERT_EQ(at, -1) << "case " << int(run.c) << " opacity " << run.opacity << " a " << a << " b "
                              << int(args[1][size_t(at)]) << " mask " << int(args[2][size_t(at)]);
        }
    }
}

// 16-bit: every block width 1..64 and full tiles, samples with the edge values, each case.
TEST(EngineKernels, Interpolation3SixteenBitEveryWidth)
{
    DataProcessingPtr op = GetDataProcessing_ipol3(-2, -2, -2, -2);
    uint64_t n = 0;
    for (Ipol3Case c : {Ipol3Case::Product, Ipol3Case::Mask, Ipol3Case::Constant}) {
        for (float o : kEdgeOpacities) {
            if ((c == Ipol3Case::Mask) != (o == 1.0f) || o == 0.0f) continue;
            op->setOpacity(o);
            for (int width = 1; width <= 64; ++width) {
                const int rows = width == 64 ? 64 : 3;
                std::vector<uint16_t> args[3];
                for (auto& a : args) {
                    a.resize(size_t(64 * rows));
                    for (uint16_t& v : a) v = sample16(n++, 29);
                }
                const uint16_t flat = args[2][0];
                const int at = compareThree(*op, args, width, rows, [&] { askIpol3(*op, c, &flat); });
                ASSERT_EQ(at, -1) << "case " << int(c) << " opacity " << o << " width " << width << " args "
                                  << args[0][size_t(at)] << " " << args[1][size_t(at)] << " " << args[2][size_t(at)];
            }
        }
    }
}

// Runs one two-argument block through both paths, each after the shortcut test `ask`; returns
// the first index where they differ, or -1.
template <typename T, typename Ask>
int compareTwo(const BaseDataProcessing& op, const std::vector<T> (&args)[2], int width, int rows, Ask&& ask)
{
    const SizeT<int> size(width, rows);
    std::vector<T> vec(size_t(64 * rows), T(7)), plain(size_t(64 * rows), T(7));
    ask();
    op.process(vec.data(), args[0].data(), args[1].data(), size, 0);
    {
        PlainKernels off;
        ask();
        op.process(plain.data(), args[0].data(), args[1].data(), size, 0);
    }
    for (size_t i = 0; i < vec.size(); ++i)
        if (vec[i] != plain[i]) return int(i);
    return -1;
}

// The alpha union: b times the opacity, b alone (opacity 1) and one flat b for the block.
enum class UnionCase { Product, Whole, FlatB };

// 8-bit: every (a, b) pair at every 8-bit opacity (the product's case), at opacity 1, and with
// every flat b at a middling opacity.
TEST(EngineKernels, AlphaUnionEightBitWholeDomain)
{
    DataProcessingPtr op = GetDataProcessing_alpha_blend(-1, -1, -1);
    ASSERT_TRUE(op);
    std::vector<uint8_t> args[2];
    for (auto& a : args) a.resize(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        args[0][i] = uint8_t(i >> 8);
        args[1][i] = uint8_t(i);
    }
    for (int k = 1; k <= 255; ++k) {
        op->setOpacity(float(k) / 255.0f);
        const int at = compareTwo(*op, args, 64, 1024, [&] { op->shortcut(nullptr, nullptr); });
        ASSERT_EQ(at, -1) << "opacity " << k << "/255 a " << int(args[0][size_t(at)]) << " b " << int(args[1][size_t(at)]);
    }
    std::vector<uint8_t> flatArgs[2] = {args[0], args[1]};
    op->setOpacity(0.6f);
    for (int b0 = 1; b0 <= 255; ++b0) {
        flatArgs[1][0] = uint8_t(b0);
        const uint8_t flat = uint8_t(b0);
        const int at = compareTwo(*op, flatArgs, 64, 1024, [&] { op->shortcut(nullptr, &flat); });
        ASSERT_EQ(at, -1) << "flat b " << b0 << " a " << int(flatArgs[0][size_t(at)]);
    }
}

// 16-bit: every block width 1..64 and full tiles, samples with the edge values, each case.
TEST(EngineKernels, AlphaUnionSixteenBitEveryWidth)
{
    DataProcessingPtr op = GetDataProcessing_alpha_blend(-2, -2, -2);
    uint64_t n = 0;
    for (UnionCase c : {UnionCase::Product, UnionCase::Whole, UnionCase::FlatB}) {
        for (float o : kEdgeOpacities) {
            if ((c == UnionCase::Whole) != (o == 1.0f) || o == 0.0f) continue;
            op->setOpacity(o);
            for (int width = 1; width <= 64; ++width) {
                const int rows = width == 64 ? 64 : 3;
                std::vector<uint16_t> args[2];
                for (auto& a : args) {
                    a.resize(size_t(64 * rows));
                    for (uint16_t& v : a) v = sample16(n++, 31);
                }
                if (c == UnionCase::FlatB && (args[1][0] == 0 || args[1][0] == 65535)) args[1][0] = 12345;
                const uint16_t flat = args[1][0];
                const int at = compareTwo(*op, args, width, rows,
                                          [&] { op->shortcut(nullptr, c == UnionCase::FlatB ? &flat : nullptr); });
                ASSERT_EQ(at, -1) << "case " << int(c) << " opacity " << o << " width " << width << " args "
                                  << args[0][size_t(at)] << " " << args[1][size_t(at)];
            }
        }
    }
}

// Through the tile walk: channels of sizes around the tile (1, 63, 64, 65 and several tiles),
// arguments at tile-aligned and unaligned offsets (blocks of every width, whole tiles handed over
// as one run), random samples with flat tiles among them; the result with the vector kernels
// equals the result with the plain loops.
TEST(EngineKernels, WalkedOperationsEqualThePlainLoops)
{
    struct Made {
        const char* name;
        int arity;
        DataProcessingPtr (*make)(int);
        float opacity;
    };
    const Made ops[] = {
        {"ipol5", 5, [](int c) { return GetDataProcessing_ipol5(c, c, c, c); }, 0.7f},
        {"ipol3", 3, [](int c) { return GetDataProcessing_ipol3(c, c, c, c); }, 0.7f},
        {"ipol3 full", 3, [](int c) { return GetDataProcessing_ipol3(c, c, c, c); }, 1.0f},
        {"alpha union", 2, [](int c) { return GetDataProcessing_alpha_blend(c, c, c); }, 0.7f},
        {"alpha union full", 2, [](int c) { return GetDataProcessing_alpha_blend(c, c, c); }, 1.0f},
    };
    uint64_t n = 0;
    for (int type : {-1, -2, -3}) {
        const int bytes = type == -1 ? 1 : type == -2 ? 2 : 4;
        for (int side : {1, 63, 64, 65, 200}) {
            for (int offset : {0, 5}) {
                const Nemro::ISize size(side, side + 3);
                std::vector<DataChannel> args;
                for (int k = 0; k < 5; ++k) {
                    std::vector<uint8_t> buf(size_t(size.width * size.height * bytes));
                    for (int i = 0; i < size.width * size.height; ++i, ++n) {
                        // Samples of the argument's own type; the first tile of every other
                        // argument holds one value.
                        const bool flat = k % 2 == 1 && (i % size.width) < 64 && (i / size.width) < 64;
                        const uint64_t at = flat ? uint64_t(k) : n;
                        if (type == -1) buf[size_t(i)] = hashByte(at, 41);
                        else if (type == -2) {
                            const uint16_t v = sample16(at, 43);
                            std::memcpy(&buf[size_t(i) * 2], &v, 2);
                        } else {
                            float v = sampleF(at, 47);
                            if (std::isnan(v)) v = 0.25f;
                            std::memcpy(&buf[size_t(i) * 4], &v, 4);
                        }
                    }
                    DataChannel ch(size, type);
                    setData(ch, Nemro::IRect(0, 0, size.width, size.height), buf.data(), unsigned(size.width * bytes));
                    args.push_back(ch);
                }
                for (const Made& m : ops) {
                    DataProcessingPtr op = m.make(type);
                    op->setOpacity(m.opacity);
                    std::vector<uint8_t> got[2];
                    for (int plain = 0; plain < 2; ++plain) {
                        std::optional<PlainKernels> off;
                        if (plain) off.emplace();
                        DataChannel r(Nemro::ISize(side + offset, side + 3 + offset), type);
                        DataProcessingResult res;
                        res.channel = &r;
                        res.region = r.bounds();
                        std::vector<DataProcessingArgument> a;
                        for (int k = 0; k < 5; ++k) a.push_back({&args[size_t(k)], {offset, offset}});
                        if (m.arity == 5) DataProcessing(*op, res, a[0], a[1], a[2], a[3], a[4], nullptr);
                        else if (m.arity == 3) DataProcessing(*op, res, a[0], a[1], a[2], nullptr);
                        else DataProcessing(*op, res, a[0], a[1], nullptr);
                        got[plain].resize(size_t(r.width() * r.height() * bytes));
                        getData(r, r.bounds(), got[plain].data(), unsigned(r.width() * bytes));
                    }
                    ASSERT_EQ(got[0], got[1]) << m.name << " type " << type << " side " << side << " offset " << offset;
                }
            }
        }
    }
}

// Dissolve: the thresholds depend only on the seed, the result tile and the sample's place in
// that tile. Every block shape up to a tile, whole tiles handed over
// as one run of 4096, seeds and tile numbers at the edges of their ranges, every depth, random
// coverage at opacities below and at 1.
TEST(EngineKernels, DissolveEqualsThePlainLoop)
{
    constexpr int32_t seeds[] = {1, -1, 7, 123456789, 2147483647, -2147483647 - 1};
    constexpr int tiles[] = {0, 1, 63, 4095, 65535, 1 << 24};
    struct Shape {
        int w, h;
    };
    std::vector<Shape> shapes = {{4096, 1}, {64, 64}};
    for (int w = 1; w <= 64; w += 7)
        for (int h = 1; h <= 64; h += 9) shapes.push_back({w, h});
    uint64_t n = 0;
    for (int type : {-1, -2, -3}) {
        for (int32_t seed : seeds) {
            DataProcessingPtr op = GetDataProcessing_alpha_dissolve(type, type, seed);
            ASSERT_TRUE(op);
            for (float o : {0.6f, 1.0f}) {
                op->setOpacity(o);
                for (const Shape& sh : shapes) {
                    const int tile = tiles[n % std::size(tiles)];
                    const size_t count = size_t(sh.w == 4096 ? 4096 : 64 * sh.h);
                    std::vector<uint8_t> in(count * 4), vec(count * 4, 3), plain(count * 4, 3);
                    for (size_t i = 0; i < count; ++i, ++n) {
                        if (type == -1) in[i] = hashByte(n, 53);
                        else if (type == -2) {
                            const uint16_t v = sample16(n, 59);
                            std::memcpy(&in[i * 2], &v, 2);
                        } else {
                            const float v = sampleF(n, 61);
                            std::memcpy(&in[i * 4], &v, 4);
                        }
                    }
                    // The block at the tile's start, and at the last place the shape fits.
                    const int place = sh.w >= 64 ? 0 : (64 - sh.h) * 64 + (64 - sh.w);
                    for (int at : {0, place}) {
                        op->processPlaced(vec.data(), in.data(), SizeT<int>(sh.w, sh.h), tile, at);
                        {
                            PlainKernels off;
                            op->processPlaced(plain.data(), in.data(), SizeT<int>(sh.w, sh.h), tile, at);
                        }
                        ASSERT_EQ(vec, plain) << "type " << type << " seed " << seed << " opacity " << o << " block "
                                              << sh.w << "x" << sh.h << " tile " << tile << " place " << at;
                    }
                }
            }
        }
    }
}

}  // namespace

}  // namespace EngineKernelsTestLocal
