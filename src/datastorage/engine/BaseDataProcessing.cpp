/*
 * Supplies the fallback behaviour of a pixel operation: shortcut tests that answer one value when
 * no pointer is null, and block processes that write nothing, so an operation overrides the
 * overloads for its own number of arguments. It also keeps, per thread, the pointer to the slot
 * through which a shortcut test hands its note to the block process. A scope redirects that
 * pointer and puts the former one back at its end.
 */
#include "datastorage/engine/BaseDataProcessing.h"

namespace Nemro::DataStorage {

int BaseDataProcessing::shortcut(const void* p1) const
{
    return p1 ? ShortcutOneValue : ShortcutProcess;
}

int BaseDataProcessing::shortcut(const void* p1, const void* p2) const
{
    return p1 && p2 ? ShortcutOneValue : ShortcutProcess;
}

int BaseDataProcessing::shortcut(const void* p1, const void* p2, const void* p3) const
{
    return p1 && p2 && p3 ? ShortcutOneValue : ShortcutProcess;
}

int BaseDataProcessing::shortcut(const void* p1, const void* p2, const void* p3, const void* p4) const
{
    return p1 && p2 && p3 && p4 ? ShortcutOneValue : ShortcutProcess;
}

int BaseDataProcessing::shortcut(const void* p1, const void* p2, const void* p3, const void* p4,
                                 const void* p5) const
{
    return p1 && p2 && p3 && p4 && p5 ? ShortcutOneValue : ShortcutProcess;
}

namespace {
thread_local int t_threadSlot = 0;
thread_local int* t_slot = nullptr;
}  // namespace

RecordedCase::Scope::Scope(int& slot) : m_previous(t_slot)
{
    // The former pointer is already saved in m_previous, so scopes nest; they have to end in
    // reverse order, on the thread that opened them, or a dead slot would stay current.
    slot = 0;
    t_slot = &slot;
}

RecordedCase::Scope::~Scope() { t_slot = m_previous; }

int* RecordedCase::currentSlot() { return t_slot ? t_slot : &t_threadSlot; }

void BaseDataProcessing::process(void*, const void*, const Nemro::Detail::SizeT<int>&, int) const {}
void BaseDataProcessing::processPlaced(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size,
                                       int resultTileIndex, int) const
{
    process(result, a1, size, resultTileIndex);
}
void BaseDataProcessing::process(void*, const void*, const void*, const Nemro::Detail::SizeT<int>&, int) const {}
void BaseDataProcessing::process(void*, const void*, const void*, const void*, const Nemro::Detail::SizeT<int>&,
                                 int) const
{
}
void BaseDataProcessing::process(void*, const void*, const void*, const void*, const void*,
                                 const Nemro::Detail::SizeT<int>&, int) const
{
}
void BaseDataProcessing::process(void*, const void*, const void*, const void*, const void*, const void*,
                                 const Nemro::Detail::SizeT<int>&, int) const
{
}

}  // namespace Nemro::DataStorage
