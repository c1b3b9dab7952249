// Shared objects with an intrusive atomic count, their handles and copy-on-write handles.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace Nemro {

// The only locking policy: the count changes by atomic read-modify-write operations.
struct MultiThreadedLocks {
    static int32_t increment(std::atomic<int32_t>& c) { return c.fetch_add(1, std::memory_order_relaxed) + 1; }
    static int32_t decrement(std::atomic<int32_t>& c) { return c.fetch_sub(1, std::memory_order_acq_rel) - 1; }
};

// Base of every shared object. A (copy-)constructed object starts with count 0; a copy never
// inherits the count of the object it copies.
template <typename Locks = MultiThreadedLocks>
class RefCounted {
public:
    RefCounted() noexcept : m_refCount(0) {}
    RefCounted(const RefCounted&) noexcept : m_refCount(0) {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() = default;

    int32_t refCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }
    void addRef() const noexcept { Locks::increment(m_refCount); }
    // Returns true when this call dropped the last reference (the caller then destroys).
    bool releaseRef() const noexcept { return Locks::decrement(m_refCount) == 0; }

private:
    mutable std::atomic<int32_t> m_refCount;
};

// Hooks used by SmartPtr; any type with addRef()/releaseRef() works (tiles use their own).
template <typename T>
inline void intrusiveAddRef(const T* p) noexcept { p->addRef(); }
template <typename T>
inline void intrusiveRelease(const T* p) noexcept { if (p->releaseRef()) delete p; }

// Intrusive handle: one pointer, null allowed.
template <typename T>
class SmartPtr {
public:
    using element_type = T;

    SmartPtr() noexcept = default;
    SmartPtr(std::nullptr_t) noexcept {}
    SmartPtr(T* p) noexcept : m_p(p) { if (m_p) intrusiveAddRef(m_p); }
    SmartPtr(const SmartPtr& o) noexcept : m_p(o.m_p) { if (m_p) intrusiveAddRef(m_p); }
    SmartPtr(SmartPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SmartPtr(const SmartPtr<U>& o) noexcept : m_p(o.get()) { if (m_p) intrusiveAddRef(m_p); }
    ~SmartPtr() { if (m_p) intrusiveRelease(m_p); }

    // Takes the new object first, then releases the old: self-assignment is safe.
    SmartPtr& operator=(const SmartPtr& o) noexcept { reset(o.m_p); return *this; }
    SmartPtr& operator=(SmartPtr&& o) noexcept {
        if (this != &o) { T* old = m_p; m_p = o.m_p; o.m_p = nullptr; if (old) intrusiveRelease(old); }
        return *this;
    }
    SmartPtr& operator=(T* p) noexcept { reset(p); return *this; }

    void reset(T* p = nullptr) noexcept {
        if (p) intrusiveAddRef(p);
        T* old = m_p;
        m_p = p;
        if (old) intrusiveRelease(old);
    }
    // Gives up the pointer without releasing its reference.
    T* detach() noexcept { T* p = m_p; m_p = nullptr; return p; }
    // Takes over a reference the caller already holds (detach's counterpart), releasing the old
    // pointer.
    void attach(T* p) noexcept { T* old = m_p; m_p = p; if (old) intrusiveRelease(old); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool isNull() const noexcept { return m_p == nullptr; }

    friend bool operator==(const SmartPtr& a, const SmartPtr& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator==(const SmartPtr& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

template <typename T>
struct CloneViaCopyConstructor {
    static T* clone(const T& o) { return new T(o); }
};

// Copy-on-write handle: readers share; exclusiveData() gives this handle a private copy when
// the object is shared (count 2 or more).
template <typename T, typename Clone = CloneViaCopyConstructor<T>>
class SharedPtr {
public:
    SharedPtr() noexcept = default;
    SharedPtr(std::nullptr_t) noexcept {}
    explicit SharedPtr(T* p) noexcept : m_p(p) {}
    SharedPtr(const SmartPtr<T>& p) noexcept : m_p(p) {}

    // Makes this handle the only owner before a change. If the copy fails the handle is
    // unchanged and the exception propagates.
    T* exclusiveData() {
        T* cur = m_p.get();
        if (!cur || cur->refCount() < 2) return cur;
        SmartPtr<T> copy(Clone::clone(*cur));
        m_p = std::move(copy);
        return m_p.get();
    }

    const T* constData() const noexcept { return m_p.get(); }
    const T* data() const noexcept { return m_p.get(); }
    const T* operator->() const noexcept { return m_p.get(); }
    const T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return bool(m_p); }
    bool isNull() const noexcept { return m_p.isNull(); }
    void reset(T* p = nullptr) noexcept { m_p.reset(p); }
    const SmartPtr<T>& handle() const noexcept { return m_p; }

    friend bool operator==(const SharedPtr& a, const SharedPtr& b) noexcept { return a.m_p == b.m_p; }

private:
    SmartPtr<T> m_p;
};

class NotCopyable {
protected:
    NotCopyable() = default;
    ~NotCopyable() = default;
public:
    NotCopyable(const NotCopyable&) = delete;
    NotCopyable& operator=(const NotCopyable&) = delete;
};

}  // namespace Nemro
