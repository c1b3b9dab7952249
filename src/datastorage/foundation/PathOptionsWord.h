// The word that holds a library's reference-path options (its PathOptions.h): a struct of one-bit
// fields whose defaults are the paths production takes, at most 64 of them. A call reads the
// word once where it starts and keeps the copy for its parts; tests and benchmarks set it while
// no call of the library runs.
#pragma once

#include <atomic>

namespace Nemro::DataStorage {

template <class Options>
class PathOptionsWord {
    static_assert(std::atomic<Options>::is_always_lock_free, "the options are one word");

public:
    constexpr PathOptionsWord() noexcept = default;

    // The options in force, as one read.
    Options operator()() const noexcept { return m_word.load(std::memory_order_relaxed); }
    // Replaces them ({}: the production paths).
    void set(const Options& options) noexcept { m_word.store(options, std::memory_order_relaxed); }
    // Changes some of them: `change` is called with the options in force, which it may change.
    template <class Change>
    void change(Change&& change) noexcept
    {
        Options options = (*this)();
        change(options);
        set(options);
    }

private:
    // A cache line of its own: every call reads it, and no write near it may evict it.
    alignas(64) std::atomic<Options> m_word{Options{}};
};

}  // namespace Nemro::DataStorage
