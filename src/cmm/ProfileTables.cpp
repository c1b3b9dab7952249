// Curve and lookup-table tag objects of profiles.
#include "cmm/GammaTable.h"
#include "cmm/IccFormat.h"
#include "cmm/Profile.h"

namespace Nemro::CMM {

bool cGammaTable::Load(sTagIO& io)
{
    return LoadFromStream(*io.stream);
}

bool cGammaTable::Save(sTagIO& io) const
{
    return SaveToStream(*io.stream, io.profile ? io.profile->version : 0x02300000u);
}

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
    delete static_cast<cGammaTable*>(object);
}
void* ReadLutTag(sTagIO&, uint64_t) { return nullptr; }
bool WriteLutTag(sTagIO&) { return false; }
void DestroyLutTag(void*) {}

}  // namespace Nemro::CMM
