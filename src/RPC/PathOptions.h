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

}  // namespace Nemro::RPC
