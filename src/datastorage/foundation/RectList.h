// The rectangle list of a region: a vector of trivially copyable rectangles that keeps its first
// few in the object itself, so that the common regions (one to four rectangles) and the
// scratch lists of region operations make no heap allocation. Grows by doubling beyond that.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Nemro::Detail {

template <typename R, size_t N = 4>
class RectList {
    static_assert(std::is_trivially_copyable_v<R>, "the list moves its rectangles as bytes");

public:
    using value_type = R;
    using size_type = size_t;
    using iterator = R*;
    using const_iterator = const R*;
    using reference = R&;
    using const_reference = const R&;

    RectList() = default;
    RectList(const RectList& o) { append(o.data(), o.size()); }
    RectList(RectList&& o) noexcept { take(o); }
    ~RectList() { release(); }
    RectList& operator=(const RectList& o)
    {
        if (this != &o) {
            m_size = 0;
            append(o.data(), o.size());
        }
        return *this;
    }
    RectList& operator=(RectList&& o) noexcept
    {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    R* data() { return m_data; }
    const R* data() const { return m_data; }
    R* begin() { return m_data; }
    R* end() { return m_data + m_size; }
    const R* begin() const { return m_data; }
    const R* end() const { return m_data + m_size; }
    R& operator[](size_t i) { return m_data[i]; }
    const R& operator[](size_t i) const { return m_data[i]; }
    R& front() { return m_data[0]; }
    const R& front() const { return m_data[0]; }
    R& back() { return m_data[m_size - 1]; }
    const R& back() const { return m_data[m_size - 1]; }

    void clear() { m_size = 0; }
    void reserve(size_t n)
    {
        if (n > capacity()) grow(n);
    }
    void push_back(const R& r)
    {
        if (m_size == m_capacity) {
            const R copy = r;  // r may be one of ours
            grow(m_size + 1);
            m_data[m_size++] = copy;
            return;
        }
        m_data[m_size++] = r;
    }
    void pop_back() { --m_size; }
    // Removes the element at `at`, keeping the order of the others.
    R* erase(const R* at)
    {
        R* p = m_data + (at - m_data);
        std::memmove(static_cast<void*>(p), p + 1, sizeof(R) * size_t(end() - p - 1));
        --m_size;
        return p;
    }
    void swap(RectList& o) noexcept
    {
        RectList t(std::move(o));
        o = std::move(*this);
        *this = std::move(t);
    }

    operator std::vector<R>() const { return std::vector<R>(begin(), end()); }

    friend bool operator==(const RectList& a, const RectList& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    friend bool operator!=(const RectList& a, const RectList& b) { return !(a == b); }
    friend bool operator==(const RectList& a, const std::vector<R>& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    friend bool operator==(const std::vector<R>& a, const RectList& b) { return b == a; }
    friend bool operator!=(const RectList& a, const std::vector<R>& b) { return !(a == b); }
    friend bool operator!=(const std::vector<R>& a, const RectList& b) { return !(b == a); }

private:
    void grow(size_t need)
    {
        const size_t cap = std::max(need, 2 * m_capacity);
        // Raw storage: the rectangles are copied in as bytes, never constructed one by one.
        HeapBlock fresh(static_cast<R*>(::operator new(sizeof(R) * cap)));
        std::memcpy(static_cast<void*>(fresh.get()), m_data, sizeof(R) * m_size);
        m_heap = std::move(fresh);
        m_data = m_heap.get();
        m_capacity = cap;
    }
    void append(const R* p, size_t n)
    {
        reserve(m_size + n);
        std::memcpy(static_cast<void*>(m_data + m_size), p, sizeof(R) * n);
        m_size += n;
    }
    // This list empty and inline, o's elements moved in; o left empty.
    void take(RectList& o) noexcept
    {
        if (o.m_heap) {
            m_heap = std::move(o.m_heap);
            m_data = m_heap.get();
            m_capacity = o.m_capacity;
        } else {
            std::memcpy(static_cast<void*>(m_inline), o.m_inline, sizeof(R) * o.m_size);
        }
        m_size = o.m_size;
        o.m_data = o.m_inline;
        o.m_capacity = N;
        o.m_size = 0;
    }
    void release() noexcept
    {
        m_heap.reset();
        m_data = m_inline;
        m_capacity = N;
        m_size = 0;
    }

    struct FreeBlock {
        void operator()(R* p) const { ::operator delete(p); }
    };
    using HeapBlock = std::unique_ptr<R, FreeBlock>;

    HeapBlock m_heap;             // null while the elements fit in m_inline
    R* m_data = m_inline;         // m_heap's block or m_inline
    size_t m_capacity = N;
    size_t m_size = 0;
    R m_inline[N];
};

}  // namespace Nemro::Detail
