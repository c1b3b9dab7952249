/*
 * Converts YCbCr rows to RGB, with chroma at full resolution or halved both ways. On x86 a vector
 * form takes the leading samples and returns how many it did, and the plain form carries on from
 * that count. On other processors the count stays zero and the plain form does the whole row.
 */
#include "formats/JpegYccRows.h"

#include "datastorage/foundation/CpuFeatures.h"

namespace Nemro::Document::FileFormat::JpegYcc {

namespace JpegYccRowsLocal {

inline uint8_t clamped(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace JpegYccRowsLocal

void rowsPlain(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* r, uint8_t* g, uint8_t* b, int n)
{
    using JpegYccRowsLocal::clamped;
    // 91881, 22554, 46802 and 116130 are 1.402, 0.34414, 0.71414 and 1.772 scaled by 2^16.
    for (int i = 0; i < n; ++i) {
        const int l = y[i], c = int(cb[i]) - 128, e = int(cr[i]) - 128;
        // With y 200 and Cr 255 the red term comes to 178, and the sum of 378 is clamped to 255.
        r[i] = clamped(l + ((91881 * e + 32768) >> 16));
        g[i] = clamped(l + ((-22554 * c - 46802 * e + 32768) >> 16));
        b[i] = clamped(l + ((116130 * c + 32768) >> 16));
    }
}

void rows(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* r, uint8_t* g, uint8_t* b, int n)
{
    int done = 0;
#if defined(__x86_64__) || defined(__i386__)
    done = DataStorage::cpuHasAVX2() ? rowsAVX2(y, cb, cr, r, g, b, n) : rowsSSE2(y, cb, cr, r, g, b, n);
#endif
    if (done < n) rowsPlain(y + done, cb + done, cr + done, r + done, g + done, b + done, n - done);
}

void halvedRowsPlain(const uint8_t* y, const uint8_t* const chroma[4], uint8_t* r, uint8_t* g, uint8_t* b, int pairs)
{
    for (int i = 0; i < pairs; ++i) {
        uint8_t up[2][2];  // [Cb, Cr][even, odd]
        for (int c = 0; c < 2; ++c) {
            const uint8_t* near = chroma[2 * c];
            const uint8_t* far = chroma[2 * c + 1];
            auto sum = [&](int k) { return 3 * int(near[k]) + int(far[k]); };
            // Flat rows of 100 near and 60 far give column sums of 360, so the even sample is
            // (1080 + 360 + 8) >> 4 = 90.
            const int here = 3 * sum(i);
            up[c][0] = uint8_t((here + sum(i - 1) + 8) >> 4);
            up[c][1] = uint8_t((here + sum(i + 1) + 7) >> 4);
        }
        for (int k = 0; k < 2; ++k)
            rowsPlain(y + 2 * i + k, &up[0][k], &up[1][k], r + 2 * i + k, g + 2 * i + k, b + 2 * i + k, 1);
    }
}

void halvedRows(const uint8_t* y, const uint8_t* const chroma[4], uint8_t* r, uint8_t* g, uint8_t* b, int pairs)
{
    int done = 0;
#if defined(__x86_64__) || defined(__i386__)
    done = DataStorage::cpuHasAVX2() ? halvedRowsAVX2(y, chroma, r, g, b, pairs) : halvedRowsSSE2(y, chroma, r, g, b, pairs);
#endif
    if (done < pairs) {
        // Chroma advances one column per pair, luma and output two. Column -1 of the shifted rows
        // is the last column already converted, so the seam interpolates like the interior.
        const uint8_t* const rest[4] = {chroma[0] + done, chroma[1] + done, chroma[2] + done, chroma[3] + done};
        halvedRowsPlain(y + 2 * done, rest, r + 2 * done, g + 2 * done, b + 2 * done, pairs - done);
    }
}

}  // namespace Nemro::Document::FileFormat::JpegYcc
