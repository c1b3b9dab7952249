// The geometry types as Qt meta types, for the layers that carry them in QVariants or queued
// signals. Kept out of Geometry.h so that code needing only a point does not parse QMetaType.
#pragma once

#include <QMetaType>

#include "datastorage/foundation/Geometry.h"

namespace Nemro {

// Registers Nemro::IPoint with the meta-type system (for queued signals); idempotent.
void registerGeometryMetaTypes();

}  // namespace Nemro

Q_DECLARE_METATYPE(Nemro::IPoint)
