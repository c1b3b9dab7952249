// A free-list pool per element type and thread, and the first-in first-out queue of the polygon
// fill built on it. The pool hands out single elements from blocks of 10,240; a block is one
// allocation holding a link to the next block followed by its elements, all threaded onto the
// free list when the block is made. Freed elements go back to the free list, blocks stay for later
// users and are released when the thread ends (the main thread's at program exit). Each thread has
// a pool of its own, so fills on several threads at once need no lock; an element goes back to
// the pool of the thread that took it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>

namespace Nemro {

template <typename T>
class xf_tLinearAllocator {
public:
    struct sMemMgr {
        size_t elementsPerBlock = 10240;
        void* blocks = nullptr;    // first block; each starts with the link to the next one
        void* freeList = nullptr;  // free elements, each holding the link to the next free one
        size_t elementSize = (std::max(sizeof(T), sizeof(void*)) + headerAlign() - 1) / headerAlign() * headerAlign();
        size_t blockCount = 0;
        size_t freeCount = 0;

        // Constant-initialised: the pool is usable before any dynamic initialisation runs.
        constexpr sMemMgr() = default;
        sMemMgr(const sMemMgr&) = delete;
        sMemMgr& operator=(const sMemMgr&) = delete;
        // At the thread's end: walks the block list and releases every block.
        ~sMemMgr()
        {
            while (blocks) {
                void* next = *static_cast<void**>(blocks);
                ::operator delete(blocks, std::align_val_t(headerAlign()));
                blocks = next;
            }
            freeList = nullptr;
            blockCount = freeCount = 0;
        }

        static constexpr size_t headerAlign() { return std::max(alignof(T), alignof(void*)); }
        static constexpr size_t headerSize()
        {
            return (sizeof(void*) + headerAlign() - 1) / headerAlign() * headerAlign();
        }

        void grow()
        {
            char* block = static_cast<char*>(
                ::operator new(headerSize() + elementsPerBlock * elementSize, std::align_val_t(headerAlign())));
            *reinterpret_cast<void**>(block) = blocks;
            blocks = block;
            ++blockCount;
            char* first = block + headerSize();
            for (size_t i = elementsPerBlock; i-- > 0;) {
                void* e = first + i * elementSize;
                *static_cast<void**>(e) = freeList;
                freeList = e;
            }
            freeCount += elementsPerBlock;
        }
        void* take()
        {
            if (!freeList) grow();
            void* e = freeList;
            freeList = *static_cast<void**>(e);
            --freeCount;
            return e;
        }
        void give(void* e)
        {
            *static_cast<void**>(e) = freeList;
            freeList = e;
            ++freeCount;
        }
    };

    static inline thread_local sMemMgr m_MemMgr;

    // One element's storage (not constructed).
    static T* allocate() { return static_cast<T*>(m_MemMgr.take()); }
    static void deallocate(T* p)
    {
        if (p) m_MemMgr.give(p);
    }
};

// A first-in first-out queue of values whose nodes come from the node type's pool.
template <typename T>
class xf_tPooledQueue {
public:
    struct Node {
        T value;
        Node* next;
    };
    using Pool = xf_tLinearAllocator<Node>;

    xf_tPooledQueue() = default;
    xf_tPooledQueue(const xf_tPooledQueue&) = delete;
    xf_tPooledQueue& operator=(const xf_tPooledQueue&) = delete;
    ~xf_tPooledQueue() { clear(); }

    bool empty() const { return !m_head; }
    void push_back(const T& v)
    {
        Node* n = new (Pool::allocate()) Node{v, nullptr};
        if (m_tail) m_tail->next = n;
        else m_head = n;
        m_tail = n;
    }
    // The front value, removed.
    T take_front()
    {
        Node* n = m_head;
        T v = n->value;
        m_head = n->next;
        if (!m_head) m_tail = nullptr;
        n->~Node();
        Pool::deallocate(n);
        return v;
    }
    void clear()
    {
        while (m_head) take_front();
    }

private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
};

}  // namespace Nemro
