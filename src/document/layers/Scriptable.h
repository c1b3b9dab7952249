// The base of every object a document snapshot holds: a QObject with an intrusive atomic
// count, shared between snapshots by counted handles and copied on write, and the per-user
// cache of scratch planes, raw buffers and derived objects that lives beside the immutable
// objects.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>

#include <QObject>
#include <QString>

#include "datastorage/pixels/Channels.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/foundation/RefCounted.h"

class QWidget;

namespace Nemro::Document {

// The locking of the document objects' counts. Named so in the base list: the meta-object's
// cast by the name "RefCounted<LockingStrategy>" reaches the count base.
using LockingStrategy = MultiThreadedLocks;

class Scriptable : public QObject, public RefCounted<LockingStrategy> {
    Q_OBJECT
public:
    template <typename P>
    class tBufferMgr;
    class sBuffer;

    Scriptable();
    // A new object (count 0) with the source's object name and QObject parent; children and
    // connections are not copied.
    Scriptable(const Scriptable& other);
    ~Scriptable() override;

    // A new object of the same concrete class made by its copy constructor (count 0).
    virtual Scriptable* Clone() const = 0;
    // A new property panel for the object, owned by the caller; none by default.
    virtual QWidget* MakePropertyUI(const void* context) const;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
};

// The untyped handle: one counted pointer. Every typed handle shares its ExclusiveData.
class BaseScriptablePtr {
public:
    BaseScriptablePtr() noexcept = default;
    explicit BaseScriptablePtr(Scriptable* p) noexcept : m_p(p) {}

    // Replaces a shared object (count 2 or more) by a private clone; nothing for a null handle
    // or an object held by this handle alone. Reads the count once: it is not a lock.
    void ExclusiveData();

    Scriptable* rawPointer() const noexcept { return m_p.get(); }
    explicit operator bool() const noexcept { return bool(m_p); }
    bool isNull() const noexcept { return m_p.isNull(); }
    void reset(Scriptable* p = nullptr) noexcept { m_p.reset(p); }

protected:
    SmartPtr<Scriptable> m_p;
};

// The typed handle of a document object. A const handle reads; a writer calls ExclusiveData
// first and then writes through a non-const handle.
template <typename T>
class shared_ptr : public BaseScriptablePtr {
public:
    shared_ptr() noexcept = default;
    shared_ptr(std::nullptr_t) noexcept {}
    explicit shared_ptr(T* p) noexcept : BaseScriptablePtr(p) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    shared_ptr(const shared_ptr<U>& o) noexcept : BaseScriptablePtr(o.rawPointer()) {}

    const T* get() const noexcept { return static_cast<const T*>(m_p.get()); }
    T* get() noexcept { return static_cast<T*>(m_p.get()); }
    const T* operator->() const noexcept { return get(); }
    T* operator->() noexcept { return get(); }
    const T& operator*() const noexcept { return *get(); }
    T& operator*() noexcept { return *get(); }

    // A handle of another class to the same object, or null when the object is not one.
    template <typename U>
    shared_ptr<U> dynamicCast() const {
        shared_ptr<U> r;
        if (auto* p = dynamic_cast<U*>(m_p.get())) r = shared_ptr<U>(p);
        return r;
    }

    // A shared null handle for failed lookups; never written.
    static const shared_ptr& Null() {
        static const shared_ptr n;
        return n;
    }
    // A writable null handle for failed write lookups, reset on every call.
    static shared_ptr& rwNull() {
        thread_local shared_ptr n;
        n.reset();
        return n;
    }

    friend bool operator==(const shared_ptr& a, const shared_ptr& b) noexcept { return a.rawPointer() == b.rawPointer(); }
    friend bool operator!=(const shared_ptr& a, const shared_ptr& b) noexcept { return !(a == b); }
};

// A counted block of raw memory, grown by reallocation and never shrunk.
class Scriptable::sBuffer : public RefCounted<MultiThreadedLocks> {
public:
    sBuffer() = default;
    sBuffer(const sBuffer&) = delete;
    sBuffer& operator=(const sBuffer&) = delete;
    ~sBuffer() override { std::free(m_data); }

    // At least `bytes` bytes; existing bytes stay when the block grows.
    void* reserve(uint64_t bytes);
    uint64_t capacity() const { return m_capacity; }
    void* data() const { return m_data; }

private:
    uint64_t m_capacity = 0;
    void* m_data = nullptr;
};

// Scratch data of one user (a render node, a tool, an editor): work planes by name and sample
// type, raw buffers by name and derived objects by name. Not synchronised: one thread at a time.
template <typename P>
class Scriptable::tBufferMgr {
public:
    tBufferMgr() = default;
    // Shares every entry with the source.
    tBufferMgr(const tBufferMgr&) = default;
    tBufferMgr& operator=(const tBufferMgr&) = default;

    void Swap(tBufferMgr& other) {
        m_planes.swap(other.m_planes);
        m_buffers.swap(other.m_buffers);
        m_objects.swap(other.m_objects);
    }

    // A work plane of at least (with `exact`: exactly) the size, holding at least the channels.
    // The content is whatever the last user left.
    P* Get(const QString& name, DataStorage::ChannelType type, const Detail::SizeT<int>& size,
           const DataStorage::ChannelSet& channels, bool exact);

    // A raw buffer of at least `count` elements.
    template <typename E>
    E* Get(const QString& name, unsigned long count) {
        static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4, "raw buffers hold bytes, words or floats");
        SmartPtr<sBuffer>& slot = m_buffers[name];
        if (!slot) slot = SmartPtr<sBuffer>(new sBuffer);
        // A count whose byte size does not fit 64 bits fails like any other refused growth.
        if (uint64_t(count) > UINT64_MAX / sizeof(E)) throw std::bad_alloc();
        return static_cast<E*>(slot->reserve(uint64_t(count) * sizeof(E)));
    }

    // The object stored under the name, made by its default constructor when there is none.
    // One name must always be used for one type.
    template <typename O>
    SmartPtr<O> Get(const QString& name) {
        SmartPtr<RefCounted<MultiThreadedLocks>>& slot = m_objects[name];
        if (!slot) slot = SmartPtr<RefCounted<MultiThreadedLocks>>(new O);
        return SmartPtr<O>(static_cast<O*>(slot.get()));
    }

    size_t planeCount() const { return m_planes.size(); }

private:
    std::map<QString, SmartPtr<P>> m_planes;
    std::map<QString, SmartPtr<sBuffer>> m_buffers;
    std::map<QString, SmartPtr<RefCounted<MultiThreadedLocks>>> m_objects;
};

template <typename P>
P* Scriptable::tBufferMgr<P>::Get(const QString& name, DataStorage::ChannelType type, const Detail::SizeT<int>& size,
                                  const DataStorage::ChannelSet& channels, bool exact)
{
    QString key = name;
    if (type == DataStorage::TypeUInt8) key += QLatin1String("_8bit");
    else if (type == DataStorage::TypeUInt16) key += QLatin1String("_16bit");
    else if (type == DataStorage::TypeFloat) key += QLatin1String("_Float");
    SmartPtr<P>& slot = m_planes[key];
    if (!slot) slot = SmartPtr<P>(new P(channels, type, size, DataStorage::ProfilePtr()));
    P& plane = *slot;
    if (exact) {
        if (plane.size() != size) plane.resize(size, false);
    } else if (size.width > plane.width() || size.height > plane.height()) {
        plane.resize(Detail::SizeT<int>(std::max(size.width, plane.width()), std::max(size.height, plane.height())), false);
    }
    for (DataStorage::Channel c : channels)
        if (!plane.hasChannel(c)) plane.addChannel(c, type);
    return slot.get();
}

using BufferMgr = Scriptable::tBufferMgr<DataStorage::PixelPlane>;

}  // namespace Nemro::Document
