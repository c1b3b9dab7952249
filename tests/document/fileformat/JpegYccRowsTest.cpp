// The JPEG decoder's YCbCr-to-RGB rows: every vector form gives the plain rows' bytes for every
// (Y, Cb, Cr) triple and at every row length, whatever the processor would pick. (That the plain
// rows are the library's own RGB output is JpegFiles.RawPlanesGiveTheLibrarysRgbRows.)
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/foundation/CpuFeatures.h"
#include "document/fileformat/JpegYccRows.h"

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

}  // namespace JpegYccRowsTestLocal
