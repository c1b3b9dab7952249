// The busy-waiting lock of channels and planes: a 32-bit word taken by a compare-and-swap from
// 0 to 1 repeated until it succeeds, released by storing 0. Not recursive; held only for short
// exchanges of handles, never while pixels are processed.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace Nemro {
namespace DataStorage {

inline void spinLock(std::atomic<uint32_t>& word) noexcept
{
    for (;;) {
        uint32_t expected = 0;
        if (word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
        for (int i = 0; word.load(std::memory_order_relaxed) != 0; ++i) {
#if defined(__x86_64__) || defined(__i386__)
            if (i < 64) {
                __builtin_ia32_pause();
                continue;
            }
#endif
            std::this_thread::yield();
        }
    }
}

inline void spinUnlock(std::atomic<uint32_t>& word) noexcept { word.store(0, std::memory_order_release); }

class SpinLockGuard {
public:
    explicit SpinLockGuard(std::atomic<uint32_t>& word) noexcept : m_word(word) { spinLock(m_word); }
    ~SpinLockGuard() { spinUnlock(m_word); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    std::atomic<uint32_t>& m_word;
};

// Two locks taken in address order, so that two threads locking the same pair never wait on
// each other; one lock when both are the same word.
class SpinLockPairGuard {
public:
    SpinLockPairGuard(std::atomic<uint32_t>& a, std::atomic<uint32_t>& b) noexcept
        : m_first(&a < &b ? &a : &b), m_second(&a < &b ? &b : &a)
    {
        spinLock(*m_first);
        if (m_second != m_first) spinLock(*m_second);
    }
    ~SpinLockPairGuard()
    {
        if (m_second != m_first) spinUnlock(*m_second);
        spinUnlock(*m_first);
    }
    SpinLockPairGuard(const SpinLockPairGuard&) = delete;
    SpinLockPairGuard& operator=(const SpinLockPairGuard&) = delete;

private:
    std::atomic<uint32_t>* m_first;
    std::atomic<uint32_t>* m_second;
};

}  // namespace DataStorage
}  // namespace Nemro
