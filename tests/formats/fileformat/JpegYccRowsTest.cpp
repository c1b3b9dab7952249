// The JPEG decoder's YCbCr-to-RGB rows, and the rows whose chroma is doubled on the way: every
// vector form gives the plain rows' bytes for every (Y, Cb, Cr) triple and at every row length,
// whatever the processor would pick. (That the plain rows are the library's own RGB output is
// JpegFiles.RawPlanesGiveTheLibrarysRgbRows and JpegFiles.RawPlanesOfEverySampling.)
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/foundation/CpuFeatures.h"
#include "formats/JpegYccRows.h"

namespace JpegYccRowsTestLocal {

namespace Ycc = Nemro::Document::FileFormat::JpegYcc;
using RowsFn = int (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*, int);

struct Planes {
    std::vector<uint8_t> y, cb, cr;
};

// All 2^24 triples, Y fastest.
Planes everyTriple()
{
    Planes p;
    const size_t n = size_t(1) << 24;
    p.y.resize(n);
    p.cb.resize(n);
    p.cr.resize(n);
    for (size_t i = 0; i < n; ++i) {
        p.y[i] = uint8_t(i);
        p.cb[i] = uint8_t(i >> 8);
        p.cr[i] = uint8_t(i >> 16);
    }
    return p;
}

struct Rgb {
    std::vector<uint8_t> r, g, b;
    explicit Rgb(size_t n, uint8_t fill = 0) : r(n, fill), g(n, fill), b(n, fill) {}
};

std::vector<std::pair<const char*, RowsFn>> vectorForms()
{
    std::vector<std::pair<const char*, RowsFn>> forms;
#if defined(__x86_64__) || defined(__i386__)
    forms.emplace_back("SSE2", &Ycc::rowsSSE2);
    if (Nemro::DataStorage::cpuHasAVX2()) forms.emplace_back("AVX2", &Ycc::rowsAVX2);
#endif
    return forms;
}

TEST(JpegYccRows, EveryTripleGivesThePlainRowsBytesInEveryVectorForm)
{
    const Planes p = everyTriple();
    const int n = int(p.y.size());
    Rgb want{size_t(n)};
    Ycc::rowsPlain(p.y.data(), p.cb.data(), p.cr.data(), want.r.data(), want.g.data(), want.b.data(), n);
    // Spot values of the library's arithmetic: grey stays grey, the corners clamp.
    EXPECT_EQ(want.r[0x808080], 0x80);
    EXPECT_EQ(want.g[0x808080], 0x80);
    EXPECT_EQ(want.b[0x808080], 0x80);
    EXPECT_EQ(want.r[0xFF0000 | 0x00FF], 255);  // Y 255, Cr 255
    EXPECT_EQ(want.b[0x00FF00], 225);           // Y 0, Cb 255: 1.772 x 127, rounded
    EXPECT_EQ(want.b[0x000000], 0);
    for (const auto& form : vectorForms()) {
        SCOPED_TRACE(form.first);
        Rgb got(size_t(n), 0xA5);
        const int done = form.second(p.y.data(), p.cb.data(), p.cr.data(), got.r.data(), got.g.data(), got.b.data(), n);
        ASSERT_EQ(done, n);
        EXPECT_TRUE(got.r == want.r);
        EXPECT_TRUE(got.g == want.g);
        EXPECT_TRUE(got.b == want.b);
    }
}

// Short rows and the tails after the whole vectors: exactly n samples written, the plain rows'
// bytes, nothing past the end.
TEST(JpegYccRows, EveryRowLengthWritesItsSamplesAndNoMore)
{
    const Planes all = everyTriple();
    // A stretch of triples that differ in every channel (Cb and Cr vary from sample to sample).
    Planes p;
    for (size_t i = 0; i < 200; ++i) {
        const size_t k = (i * 2654435761u) & 0xFFFFFF;
        p.y.push_back(all.y[k]);
        p.cb.push_back(all.cb[k]);
        p.cr.push_back(all.cr[k]);
    }
    for (int n : {0, 1, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 127, 128, 129, 199}) {
        SCOPED_TRACE(n);
        Rgb want(200, 0x5A);
        Ycc::rowsPlain(p.y.data(), p.cb.data(), p.cr.data(), want.r.data(), want.g.data(), want.b.data(), n);
        Rgb got(200, 0x5A);
        Ycc::rows(p.y.data(), p.cb.data(), p.cr.data(), got.r.data(), got.g.data(), got.b.data(), n);
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b);
        for (const auto& form : vectorForms()) {
            SCOPED_TRACE(form.first);
            Rgb part(200, 0x5A);
            const int done =
                form.second(p.y.data(), p.cb.data(), p.cr.data(), part.r.data(), part.g.data(), part.b.data(), n);
            EXPECT_LE(done, n);
            EXPECT_GT(done, n - (form.first[0] == 'S' ? 16 : 32));
            Ycc::rowsPlain(p.y.data() + done, p.cb.data() + done, p.cr.data() + done, part.r.data() + done,
                           part.g.data() + done, part.b.data() + done, n - done);
            EXPECT_TRUE(part.r == want.r && part.g == want.g && part.b == want.b);
        }
    }
}

using HalvedFn = int (*)(const uint8_t*, const uint8_t* const[4], uint8_t*, uint8_t*, uint8_t*, int);

std::vector<std::pair<const char*, HalvedFn>> halvedForms()
{
    std::vector<std::pair<const char*, HalvedFn>> forms;
#if defined(__x86_64__) || defined(__i386__)
    forms.emplace_back("SSE2", &Ycc::halvedRowsSSE2);
    if (Nemro::DataStorage::cpuHasAVX2()) forms.emplace_back("AVX2", &Ycc::halvedRowsAVX2);
#endif
    return forms;
}

// Doubled chroma: the plain rows follow the smoothing's formula on hand-made columns (the two
// rounding offsets, the edge columns), and every vector form gives the plain rows' bytes at
// every length, over luma and chroma of every value (both clamps), writing nothing past its pairs.
TEST(JpegYccRows, DoubledChromaRowsGiveThePlainRowsBytesInEveryVectorForm)
{
    // One pair, grey luma: the chroma of the pair follows (3 s + s' + 8) >> 4 and (3 s + s'' + 7) >> 4.
    {
        const uint8_t luma[2] = {128, 128};
        // Columns -1, 0, 1 of each chroma row; column sums 3 near + far: 40, 84, 128 for Cb.
        const uint8_t cbNear[3] = {10, 20, 30}, cbFar[3] = {10, 24, 38};
        const uint8_t crNear[3] = {128, 128, 128}, crFar[3] = {128, 128, 128};
        const uint8_t* const chroma[4] = {cbNear + 1, cbFar + 1, crNear + 1, crFar + 1};
        uint8_t r[2], g[2], b[2];
        Ycc::halvedRowsPlain(luma, chroma, r, g, b, 1);
        // Cb even (3 x 84 + 40 + 8) >> 4 = 18, odd (3 x 84 + 128 + 7) >> 4 = 24.
        uint8_t wantR[2], wantG[2], wantB[2];
        const uint8_t cb[2] = {18, 24}, cr[2] = {128, 128};
        Ycc::rowsPlain(luma, cb, cr, wantR, wantG, wantB, 2);
        EXPECT_EQ(b[0], wantB[0]);
        EXPECT_EQ(b[1], wantB[1]);
        EXPECT_EQ(g[0], wantG[0]);
        EXPECT_EQ(g[1], wantG[1]);
        EXPECT_EQ(r[0], 128);
    }
    constexpr int kMax = 80;  // pairs
    std::vector<uint8_t> luma(2 * kMax);
    // The vector forms read a vector's width before column 0 and two past their last pairs.
    constexpr int kLead = 16;
    std::vector<std::vector<uint8_t>> chroma(4, std::vector<uint8_t>(kLead + kMax + 64));
    unsigned s = 12345;
    auto next = [&] {
        s = s * 1103515245u + 12345u;
        return s >> 16;
    };
    for (uint8_t& v : luma) v = uint8_t(next() >> 3);
    for (std::vector<uint8_t>& row : chroma)
        for (uint8_t& v : row) {
            const unsigned k = next();
            // Mostly the extremes, so that the sums reach both clamps of the conversion.
            v = (k & 3) == 0 ? uint8_t(k >> 8) : (k & 1) ? 255 : 0;
        }
    const uint8_t* const rows[4] = {chroma[0].data() + kLead, chroma[1].data() + kLead, chroma[2].data() + kLead,
                                    chroma[3].data() + kLead};
    for (int pairs : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 79}) {
        SCOPED_TRACE(pairs);
        Rgb want(2 * kMax, 0x5A);
        Ycc::halvedRowsPlain(luma.data(), rows, want.r.data(), want.g.data(), want.b.data(), pairs);
        Rgb got(2 * kMax, 0x5A);
        Ycc::halvedRows(luma.data(), rows, got.r.data(), got.g.data(), got.b.data(), pairs);
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b);
        for (const auto& form : halvedForms()) {
            SCOPED_TRACE(form.first);
            Rgb part(2 * kMax, 0x5A);
            const int done = form.second(luma.data(), rows, part.r.data(), part.g.data(), part.b.data(), pairs);
            EXPECT_LE(done, pairs);
            EXPECT_GT(done, pairs - (form.first[0] == 'S' ? 8 : 16));
            const uint8_t* const rest[4] = {rows[0] + done, rows[1] + done, rows[2] + done, rows[3] + done};
            Ycc::halvedRowsPlain(luma.data() + 2 * done, rest, part.r.data() + 2 * done, part.g.data() + 2 * done,
                                 part.b.data() + 2 * done, pairs - done);
            EXPECT_TRUE(part.r == want.r && part.g == want.g && part.b == want.b);
        }
    }
}

}  // namespace JpegYccRowsTestLocal
