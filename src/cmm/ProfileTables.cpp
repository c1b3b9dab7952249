// Curve and lookup-table tag objects of profiles.
#include "cmm/GammaTable.h"
#include "cmm/IccFormat.h"
#include "cmm/LUT.h"
#include "cmm/LutTags.h"
#include "cmm/Profile.h"

namespace Nemro::CMM {

bool cGammaTable::Load(sTagIO& io)
{
    return LoadFromStream(*io.stream);
}

bool cGammaTable::Save(sTagIO& io) const
{
    // Without a profile in `io` the curve is written as version 0x02300000, the version a new
    // cProfile starts with.
    return SaveToStream(*io.stream, io.profile ? io.profile->version : 0x02300000u);
}

// The caller owns the returned curve; null means the load failed, and the half-read curve is
// already deleted.
void* ReadCurveTag(sTagIO& io, uint64_t)
{
    auto* curve = new cGammaTable();
    if (!curve->Load(io)) {
        delete curve;
        return nullptr;
    }
    return curve;
}

bool WriteCurveTag(sTagIO& io)
{
    return static_cast<const cGammaTable*>(io.object)->Save(io);
}

void DestroyCurveTag(void* object)
{
    // Tags are kept as void pointers, so the cast back is what lets the destructor run.
    delete static_cast<cGammaTable*>(object);
}
void* ReadLutTag(sTagIO& io, uint64_t)
{
    auto* lut = new cLUT();
    if (!LoadLUT(io, *lut)) {
        delete lut;
        return nullptr;
    }
    // Validity is asked only after this step, so a LUT that loaded without error can still be
    // refused below.
    lut->CalcEvaluators();
    // A table the engine cannot evaluate is bad profile data, refused here rather than later.
    if (!lut->IsValid()) {
        delete lut;
        MarkCorrupt(*io.stream);
        qCritical("Invalid CLUT structure\n");
        return nullptr;
    }
    return lut;
}

bool WriteLutTag(sTagIO& io)
{
    return SaveLUT(io, *static_cast<const cLUT*>(io.object));
}

void DestroyLutTag(void* object)
{
    delete static_cast<cLUT*>(object);
}

}  // namespace Nemro::CMM
