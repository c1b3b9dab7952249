// The pixel plane as a toolkit meta type, as the raw and DNG loaders hand their kept planes over
// in the document's metadata. One declaration for every test source of a program (batched
// builds compile several sources as one).
#pragma once

#include <QMetaType>

#include "datastorage/pixels/PixelPlane.h"

Q_DECLARE_METATYPE(Nemro::DataStorage::PixelPlane)
