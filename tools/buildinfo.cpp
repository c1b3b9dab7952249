// Prints the subsystems this build holds and a short self-check of the pixel model.
#include <cstdio>

#include <QtGlobal>

#include "datastorage/Geometry.h"
#include "datastorage/RefCounted.h"

int main()
{
    std::printf("Quorvane %s (Qt %s, C++%ld)\n", NEMRO_VERSION, qVersion(), long(__cplusplus / 100 % 100));
    std::printf("Built subsystems:\n");
    std::printf("  datastorage  geometry, shared objects and handles, global allocation\n");
    Nemro::IRect r(0, 0, 10, 10), out[4];
    const int n = r.subtract(Nemro::IRect(3, 3, 6, 6), out);
    std::printf("Self-check: rectangle subtraction gives %d pieces (expected 4)\n", n);
    return n == 4 ? 0 : 1;
}
