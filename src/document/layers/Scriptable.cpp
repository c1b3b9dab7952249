/*
 * Gives document objects a copy whose count starts at zero, separates a shared object from its
 * handle before a write, and grows raw scratch blocks.
 */
#include "document/layers/Scriptable.h"

#include <QWidget>

namespace Nemro::Document {

Scriptable::Scriptable() = default;

Scriptable::Scriptable(const Scriptable& other) : QObject(other.parent()), RefCounted<MultiThreadedLocks>()
{
    setObjectName(other.objectName());
}

Scriptable::~Scriptable() = default;

QWidget* Scriptable::MakePropertyUI(const void*) const
{
    return nullptr;
}

void BaseScriptablePtr::ExclusiveData()
{
    Scriptable* cur = m_p.get();
    if (!cur || cur->refCount() < 2) return;
    SmartPtr<Scriptable> copy(cur->Clone());
    m_p = std::move(copy);
}

void* Scriptable::sBuffer::reserve(uint64_t bytes)
{
    if (bytes > m_capacity) {
        if (bytes > uint64_t(SIZE_MAX)) throw std::bad_alloc();
        // The result goes to a local first: when realloc fails, the old block stays allocated and
        // m_data and m_capacity still describe it.
        void* grown = std::realloc(m_data, size_t(bytes));
        if (!grown) throw std::bad_alloc();
        m_data = grown;
        m_capacity = bytes;
    }
    return m_data;
}

}  // namespace Nemro::Document
