/*
 * Turns rows of YCbCr samples into separate R, G and B rows. On x86 a vector routine converts the
 * leading samples and rowsPlain finishes the rest; on other processors rowsPlain does the whole
 * row.
 */
#include "document/fileformat/JpegYccRows.h"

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
        // For l = 200 and cr = 228, e is 100 and the term is (9188100 + 32768) >> 16 = 140, so 340
        // is clamped to 255.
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

}  // namespace Nemro::Document::FileFormat::JpegYcc
