// Curve and lookup-table tag objects of profiles.
#include "cmm/IccFormat.h"

namespace Nemro::CMM {

void* ReadCurveTag(sTagIO&, uint64_t) { return nullptr; }
bool WriteCurveTag(sTagIO&) { return false; }
void DestroyCurveTag(void*) {}
void* ReadLutTag(sTagIO&, uint64_t) { return nullptr; }
bool WriteLutTag(sTagIO&) { return false; }
void DestroyLutTag(void*) {}

}  // namespace Nemro::CMM
