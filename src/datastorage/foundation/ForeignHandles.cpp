#include "datastorage/foundation/ForeignHandles.h"

namespace Nemro {
namespace {

// The RefCounted<> base of an object whose class derives from it alone (see the header).
inline const RefCounted<>* counted(const void* p) noexcept { return static_cast<const RefCounted<>*>(p); }

void addRef(const void* p) noexcept { counted(p)->addRef(); }
void release(const void* p) noexcept
{
    const RefCounted<>* c = counted(p);
    if (c->releaseRef()) delete c;  // virtual destructor
}

}  // namespace

namespace CMM {
void intrusiveAddRef(const cProfile* p) noexcept { addRef(p); }
void intrusiveRelease(const cProfile* p) noexcept { release(p); }
}  // namespace CMM

namespace DataStorage {
void intrusiveAddRef(const DataPalette* p) noexcept { addRef(p); }
void intrusiveRelease(const DataPalette* p) noexcept { release(p); }
}  // namespace DataStorage
}  // namespace Nemro
