// The reference paths of the RPC layer: the forms that faster ones replaced, kept so that the
// tests can compare the two and the benchmarks can measure what each saves. Production never
// changes them. One word holds them; a stream or a mapping reads it once where it starts
// (rpcPathOptions()), and an editor forked afterwards inherits it.
//
// An internal header: only the layer's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include <atomic>

namespace Nemro::RPC {

// Every option true is the path production takes; false is the path before it.
struct alignas(4) RpcPathOptions {
    // A new mapping gets the backing of its first pages (the pad and one data area) at once;
    // false: they fault in one by one on the first stream.
    bool populatedMappings : 1 = true;
    // Streams of more than one block overlap the copies on either side through the process's
    // stage (RpcStream.h, overlappedCopies); false: every block goes straight between the
    // caller's bytes and the area (the earlier form). Not while a stream runs.
    bool overlappedCopies : 1 = true;
};

// The options in force, as one read.
RpcPathOptions rpcPathOptions();
// Replaces them ({}: the production paths).
void setRpcPathOptions(const RpcPathOptions& options);
// Changes some of them: `change` is called with the options in force, which it may change.
template <class Change>
void changeRpcPathOptions(Change&& change)
{
    RpcPathOptions options = rpcPathOptions();
    change(options);
    setRpcPathOptions(options);
}

// The overlapped stream's judgement of the machine and a hook into its copies, for the tests
// that drive every form of a stream (RpcStream.h, overlappedCopies). Set while no stream runs.
namespace streamTesting {
// How the overlapped form judges the machine: by the run-queue wait (Measured, the default),
// as free or busy whatever it measures, or busy every other block (a block-by-block change of
// form in the middle of a stream).
enum class Pace { Measured, Free, Busy, Alternate };
void setPace(Pace pace);
// Whether the process last found the machine busy (a Measured pace).
bool machineLooksBusy();
// Called before each copy between the caller's bytes and the stage, that is while the peer
// handles the message just sent; null for none.
void setStageCopyHook(void (*hook)());
} // namespace streamTesting

namespace channelTesting {
// The moments of the plug-in's semaphore making at which a test may stop the process (as a
// kill there would): after the first set is made, and after both, before their ids are
// published.
enum class SemaphoreStage { FirstMade, BothMade };
// Called at each of them on the thread that makes the sets; null for none.
void setSemaphoreStageHook(void (*hook)(SemaphoreStage));
} // namespace channelTesting

}  // namespace Nemro::RPC
