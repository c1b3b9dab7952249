/*
 * Creates, operates and removes System V semaphore sets that let two processes wait for each
 * other. A creating constructor makes a set, zeroes it and then keeps the id for the destructor to
 * remove; an opening one makes no system call, so a dead id shows up only at a later operation.
 * post adds one and the waiting methods take one, repeating the call when a signal interrupts it.
 * removeOrphan and removeUnused clean up for a creator that has died, by id and by key.
 */
#include "RPC/RpcSemaphore.h"

#include "RPC/RpcLog.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <sys/ipc.h>
#include <sys/random.h>
#include <sys/sem.h>
#include <sys/types.h>
#include <unistd.h>

namespace Nemro::RPC {

namespace {

const char Source[] = "../RPC/RpcSemaphore";
const char Function[] = "RpcSemaphore";

// The C library leaves this union to the caller; semctl takes it as its fourth argument.
union semun {
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};

int createSet()
{
    return ::semget(IPC_PRIVATE, 1, IPC_CREAT | IPC_EXCL | 0600);
}

void removeSet(int id) noexcept
{
    ::semctl(id, 0, IPC_RMID);
}

// Sets the set's one semaphore to 0; false when the system refuses.
bool zeroSet(int id) noexcept
{
    unsigned short zero[1] = {0};
    semun arg{};
    arg.array = zero;
    return ::semctl(id, 0, SETALL, arg) == 0;
}

void storeKey(std::uint32_t& word, std::uint32_t key)
{
    std::atomic_ref<std::uint32_t>(word).store(key, std::memory_order_seq_cst);
}

// A random key that is neither IPC_PRIVATE nor the failure value.
std::uint32_t randomKey()
{
    for (;;) {
        std::uint32_t key = 0;
        // GRND_NONBLOCK fails instead of blocking while the system's random source is not ready;
        // the clock mixed with the process id then serves as the key.
        if (::getrandom(&key, sizeof key, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof key))
            key = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() *
                                             2654435761u) ^ static_cast<std::uint32_t>(::getpid());
        if (key != 0 && key != 0xFFFFFFFFu)
            return key;
    }
}

// Makes a set under a fresh key that is in slot before the set exists. -1 when the system
// refuses; slot is 0 again then.
int createKeyedSet(std::uint32_t& slot)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::uint32_t key = randomKey();
        // Storing first means that a maker killed before semget leaves a key that finds nothing,
        // which removeUnused tolerates. The other order could leave a set that no key leads to.
        storeKey(slot, key);
        const int id = ::semget(static_cast<key_t>(key), 1, IPC_CREAT | IPC_EXCL | 0600);
        if (id >= 0)
            return id;
        // IPC_EXCL refuses a key already in use instead of adopting a foreign set, and another key
        // is tried. Other errors would not go away with a new key.
        if (errno != EEXIST)
            break;
    }
    storeKey(slot, 0);
    return -1;
}

} // namespace

RpcSemaphore::RpcSemaphore(std::int32_t id_or_name, std::int32_t mode) : id_(id_or_name), mode_(mode)
{
    if (mode == Create) {
        NEMRO_RPC_ASSERT(id_or_name == 0, Source, Function, "id_or_name == 0");
        int id = createSet();
        if (id == 0) {
            // Id 0 means "no semaphore" to the opening side: take another set, then give this
            // one back.
            const int second = createSet();
            // Set 0 is removed only after the second exists; freed earlier, id 0 could be handed
            // out again.
            removeSet(0);
            id = second;
        }
        if (id <= 0)
            throw std::runtime_error("RpcSemaphore: semget/create failed");
        if (!zeroSet(id)) {
            // A constructor that throws gets no destructor call, so the set must be removed here.
            removeSet(id);
            throw std::runtime_error("RpcSemaphore: SETALL failed");
        }
        id_ = id;
    } else if (mode == Open) {
        NEMRO_RPC_ASSERT(id_or_name != 0, Source, Function, "id_or_name");
    } else {
        throw std::runtime_error("RpcSemaphore mode error");
    }
}

RpcSemaphore::RpcSemaphore(std::int32_t id_or_name, std::int32_t mode, std::uint32_t keys[2])
    : id_(id_or_name), mode_(mode)
{
    if (mode != Create)
        throw std::runtime_error("RpcSemaphore mode error");
    NEMRO_RPC_ASSERT(id_or_name == 0, Source, Function, "id_or_name == 0");
    int id = createKeyedSet(keys[0]);
    if (id == 0) {
        // Id 0 means "no semaphore" to the opening side: take another set under the second
        // key, then give this one back; both keys stay readable until then.
        const int second = createKeyedSet(keys[1]);
        // Say set 0 was made under key A and set 5 under key B. The words go from A, B to B, B and
        // then B, 0, so the surviving set's key is readable at every step.
        removeSet(0);
        if (second > 0)
            storeKey(keys[0], keys[1]);
        else
            storeKey(keys[0], 0);
        storeKey(keys[1], 0);
        id = second;
    }
    if (id <= 0)
        throw std::runtime_error("RpcSemaphore: semget/create failed");
    if (!zeroSet(id)) {
        // The set goes before its key is cleared, so a maker killed in between leaves no set
        // without a key.
        removeSet(id);
        storeKey(keys[0], 0);
        throw std::runtime_error("RpcSemaphore: SETALL failed");
    }
    id_ = id;
}

bool RpcSemaphore::removeUnused(std::uint32_t key) noexcept
{
    if (key == 0 || key == 0xFFFFFFFFu)
        return false;
    // A count and flags of 0 look up an existing set and never create one.
    const int id = ::semget(static_cast<key_t>(key), 0, 0);
    if (id < 0)
        return false;
    semid_ds info{};
    semun arg{};
    arg.buf = &info;
    // sem_otime stays 0 until the first semop; zeroing by SETALL does not change it. A set that
    // was already posted or waited on is therefore kept.
    if (::semctl(id, 0, IPC_STAT, arg) != 0 || info.sem_perm.uid != ::geteuid() ||
        info.sem_nsems != 1 || info.sem_otime != 0)
        return false;
    return ::semctl(id, 0, IPC_RMID) == 0;
}

bool RpcSemaphore::exists() const noexcept
{
    if (id_ < 0)
        return false;
    semid_ds info{};
    semun arg{};
    arg.buf = &info;
    if (::semctl(id_, 0, IPC_STAT, arg) == 0)
        return true;
    // Only these two errors mean that the set is gone. Another failure, such as missing
    // permission, counts as still existing.
    return errno != EINVAL && errno != EIDRM;
}

RpcSemaphore::~RpcSemaphore()
{
    if (mode_ == Create && id_ > 0)
        removeSet(id_);
}

bool RpcSemaphore::removeOrphan() noexcept
{
    if (id_ <= 0)
        return false;
    semid_ds info{};
    semun arg{};
    arg.buf = &info;
    // Unlike removeUnused, this does not look at sem_otime, because an orphaned set has normally
    // been used.
    if (::semctl(id_, 0, IPC_STAT, arg) != 0 || info.sem_perm.uid != ::geteuid() ||
        info.sem_nsems != 1)
        return false;
    return ::semctl(id_, 0, IPC_RMID) == 0;
}

void RpcSemaphore::post()
{
    // Semaphore 0, plus one, no flags. Without SEM_UNDO the post remains when the posting process
    // ends.
    sembuf op{0, 1, 0};
    while (::semop(id_, &op, 1) != 0) {
        if (errno != EINTR)
            throw std::runtime_error("RpcSemaphore::post() failed");
    }
}

void RpcSemaphore::wait()
{
    sembuf op{0, -1, 0};
    while (::semop(id_, &op, 1) != 0) {
        // Removing the set wakes a blocked caller with an error other than EINTR. The slave broker
        // catches this exception and takes it as a normal end after M2S_Stop.
        if (errno != EINTR)
            throw std::runtime_error("RpcSemaphore::wait() failed");
    }
}

bool RpcSemaphore::try_wait()
{
    sembuf op{0, -1, IPC_NOWAIT};
    while (::semop(id_, &op, 1) != 0) {
        // With IPC_NOWAIT, EAGAIN reports a value of 0, which is an ordinary result here.
        if (errno == EAGAIN)
            return false;
        if (errno != EINTR)
            throw std::runtime_error("RpcSemaphore::try_wait() failed");
    }
    return true;
}

bool RpcSemaphore::timed_wait(int /*milliseconds*/)
{
    wait();
    return true;
}

bool RpcSemaphore::wait_for(int milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    // 1500 ms becomes 1 s and 500000000 ns; a negative time was raised to 0, which makes this a
    // single look without sleeping.
    timespec timeout{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    sembuf op{0, -1, 0};
    while (::semtimedop(id_, &op, 1, &timeout) != 0) {
        // For semtimedop, EAGAIN means that the time ran out.
        if (errno == EAGAIN)
            return false;
        if (errno != EINTR)
            throw std::runtime_error("RpcSemaphore::wait() failed");
    }
    return true;
}

} // namespace Nemro::RPC
