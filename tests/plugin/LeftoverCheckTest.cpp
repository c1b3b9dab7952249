// The check for semaphore sets left behind, inside the program's own IPC namespace: a set whose
// maker is gone counts as left behind until it is removed, a set with a live user does not.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PluginTest;

namespace {

union semun {
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};

// A set made (and given a value) by a child process that then ends; its id, or -1.
int setOfAGoneProcess()
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const int id = ::semget(IPC_PRIVATE, 1, IPC_CREAT | IPC_EXCL | 0600);
        semun arg{};
        arg.val = 0;
        if (id >= 0)
            ::semctl(id, 0, SETVAL, arg);
        (void)!::write(pipeEnds[1], &id, sizeof id);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    int id = -1;
    if (::read(pipeEnds[0], &id, sizeof id) != sizeof id)
        id = -1;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return id;
}

} // namespace

TEST(LeftoverCheck, SeesASetOfAGoneProcessAndNotALiveOnesOrARemovedOne)
{
    // In the machine's namespace other programs' sets come and go meanwhile.
    if (!inPrivateIpcNamespace())
        GTEST_SKIP() << "no IPC namespace of its own";
    const auto before = semaphoreSets();
    EXPECT_TRUE(noNewSemaphoreSets(before, 100));
    // One in use by this live process.
    const int live = ::semget(IPC_PRIVATE, 1, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(live, 0);
    semun arg{};
    arg.val = 1;
    ASSERT_EQ(::semctl(live, 0, SETVAL, arg), 0);
    EXPECT_TRUE(semaphoreSets().count(live));
    EXPECT_TRUE(noNewSemaphoreSets(before, 100));
    // One whose maker is gone.
    const int left = setOfAGoneProcess();
    ASSERT_GE(left, 0);
    EXPECT_TRUE(semaphoreSets().count(left));
    EXPECT_FALSE(noNewSemaphoreSets(before, 100));
    ASSERT_EQ(::semctl(left, 0, IPC_RMID), 0);
    EXPECT_TRUE(noNewSemaphoreSets(before, 100));
    ASSERT_EQ(::semctl(live, 0, IPC_RMID), 0);
    EXPECT_EQ(semaphoreSets(), before);
}
