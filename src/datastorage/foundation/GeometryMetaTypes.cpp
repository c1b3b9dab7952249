/*
 * Registers the integer point type with Qt on the first call only.
 */
#include "datastorage/foundation/GeometryMetaTypes.h"

namespace Nemro {

void registerGeometryMetaTypes()
{
    static const int id = qRegisterMetaType<Nemro::IPoint>("Nemro::IPoint");
    (void)id;
}

}  // namespace Nemro
