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

void BaseDataProcessing::process(void*, const void*, const Nemro::Detail::SizeT<int>&, int) const {}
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
