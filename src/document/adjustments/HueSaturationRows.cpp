// Hue/saturation's rows: the choice between the AVX2 lanes and the pixel code.
#include "document/adjustments/HueSaturationRows.h"

#include <cstring>

#include "datastorage/foundation/CpuFeatures.h"

namespace Nemro::Document {

namespace HueSaturationRows {

bool lanesAvailable()
{
#if defined(__x86_64__)
    return DataStorage::cpuHasAVX2();
#else
    // Other builds compile no AVX2 branch in toHsi or adjust, so a constant false matches what
    // those functions do.
    return false;
#endif
}

size_t toHsi(const float* r, const float* g, const float* b, float* h, float* s, float* i, size_t n)
{
#if defined(__x86_64__)
    if (lanesAvailable()) return toHsiAVX2(r, g, b, h, s, i, n);
#endif
    for (size_t k = 0; k < n; ++k) HueSaturationRGB2HSI(r[k], g[k], b[k], h[k], s[k], i[k]);
    // The pixel loop did the whole row, so all n count as given to the pixel code; the lanes
    // return only the pixels they had redone.
    return n;
}

bool uniformTable(const Adjustment_HueSaturation::sDelta* table)
{
    // Bytes are compared, not values: an entry with -0.0 where the first has 0.0 makes the table
    // non-uniform, while identical NaN bits still match. A true answer lets the lanes read
    // table[0] alone for the whole row.
    for (size_t k = 1; k < 1025; ++k)
        if (std::memcmp(&table[k], &table[0], sizeof(table[0])) != 0) return false;
    return true;
}

size_t adjust(const Adjustment_HueSaturation::sDelta* table, bool uniform, const float* h, const float* s, const float* i,
              const float* sr, const float* sg, const float* sb, float* dr, float* dg, float* db, size_t n)
{
    (void)uniform;
#if defined(__x86_64__)
    if (lanesAvailable()) return adjustAVX2(table, uniform, h, s, i, sr, sg, sb, dr, dg, db, n);
#endif
    // The uniform flag is not used here; each pixel is given the full table.
    for (size_t k = 0; k < n; ++k)
        HueSaturationAdjustPixel(table, h[k], s[k], i[k], sr[k], sg[k], sb[k], dr[k], dg[k], db[k]);
    return n;
}

#if !defined(__x86_64__)
// No AVX2 rows in this build: the pixel code under their names (lanesAvailable() is false).
size_t toHsiAVX2(const float* r, const float* g, const float* b, float* h, float* s, float* i, size_t n)
{
    // This cannot recurse: toHsi's call back to this name is compiled out in the same builds that
    // compile this body.
    return toHsi(r, g, b, h, s, i, n);
}

size_t adjustAVX2(const Adjustment_HueSaturation::sDelta* table, bool uniform, const float* h, const float* s,
                  const float* i, const float* sr, const float* sg, const float* sb, float* dr, float* dg, float* db,
                  size_t n)
{
    return adjust(table, uniform, h, s, i, sr, sg, sb, dr, dg, db, n);
}
#endif

}  // namespace HueSaturationRows

}  // namespace Nemro::Document
