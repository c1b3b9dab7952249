// Throughput of the plug-in channel: a 256 MiB data stream between this process (the plug-in's
// master broker) and a forked editor (slave broker), beside a plain memcpy of the same bytes.
// The arguments: the threads each side copies a block with (1: the calling thread alone), how
// long (microseconds) a broker watches for the answer before it sleeps on its semaphore, and
// whether the two sides overlap their copies through a stage (RpcStream.h);
// threads:1/spin_us:0/overlap:0 is the channel as it was before any of them. Run with
// --benchmark_enable_random_interleaving=true to alternate the variants.

#include "RPC/MappedFile.h"
#include "RPC/PathOptions.h"
#include "RPC/RpcCopy.h"
#include "RPC/RpcMasterBroker.h"
#include "RPC/RpcMsgPad.h"
#include "RPC/RpcSlaveBroker.h"
#include "RPC/RpcStream.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Nemro::RPC;

namespace {

constexpr std::uint64_t StreamSize = 256ull << 20;

pid_t g_child = -1;
bool childProbe()
{
    return Nemro::Platform::processIsAlive(g_child);
}

// One channel with a forked editor that runs editorLoop until the plug-in stops it.
class Channel {
public:
    template <class Loop>
    explicit Channel(Loop editorLoop)
    {
        // The plug-in's own channel: a memory file, opened by the editor through the descriptor
        // it inherits.
        RpcMasterBroker::initBroker();
        path_ = RpcMasterBroker::editorPath();
        RpcMasterBroker::setChildRunningProbe(&childProbe);
        const pid_t pid = ::fork();
        if (pid == 0) {
            int status = 0;
            try {
                RpcSlaveBroker::initBroker(path_.c_str());
                RpcSlaveBroker::slave_wait(100); // M2S_Init
                Msg_Inited inited;
                inited.pid = static_cast<std::int32_t>(::getpid());
                RpcSlaveBroker::send_message(S2M_Inited, inited);
                editorLoop();
            } catch (...) {
                status = 1;
            }
            std::_Exit(status);
        }
        g_child = pid;
        if (!RpcMasterBroker::connectToChild())
            throw std::runtime_error("connect failed");
    }

    ~Channel()
    {
        RpcMasterBroker::disconnectFromChild();
        ::waitpid(g_child, nullptr, 0);
        g_child = -1;
        RpcMasterBroker::doneBroker();
        RpcMasterBroker::setChildRunningProbe(nullptr);
    }

private:
    std::string path_;
};

std::vector<unsigned char> makeData()
{
    std::vector<unsigned char> data(StreamSize);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 131 + (i >> 12));
    return data;
}

void configure(const benchmark::State& state)
{
    setCopyThreads(static_cast<int>(state.range(0)));
    setAnswerSpinMicroseconds(static_cast<int>(state.range(1)));
    changeRpcPathOptions([&](RpcPathOptions& o) { o.overlappedCopies = state.range(2) != 0; });
}

void restoreDefaults()
{
    setCopyThreads(0);
    setAnswerSpinMicroseconds(-1);
    setRpcPathOptions({});
}

void BM_Memcpy256MiB(benchmark::State& state)
{
    const std::vector<unsigned char> src = makeData();
    std::vector<unsigned char> dst(StreamSize, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * StreamSize));
}

void BM_RpcStreamPluginToEditor(benchmark::State& state)
{
    const std::vector<unsigned char> data = makeData();
    configure(state); // both sides: the editor is forked
    Channel channel([] {
        std::vector<unsigned char> buffer(StreamSize);
        // The editor asks for the next stream until the plug-in stops it.
        while (RpcSlaveBroker::message_code() != M2S_Stop) {
            RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0);
            if (RpcSlaveBroker::message_code() == M2S_Stop)
                break;
            RpcSlaveBroker::receive_data_block(buffer.data(), buffer.size());
        }
    });
    RpcMasterBroker::send_message(M2S_Start, nullptr, 0); // answered by the first request
    for (auto _ : state) {
        if (!RpcMasterBroker::send_data_block(data.data(), data.size()))
            state.SkipWithError("stream failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * StreamSize));
    restoreDefaults();
}

void BM_RpcStreamEditorToPlugin(benchmark::State& state)
{
    configure(state);
    Channel channel([] {
        const std::vector<unsigned char> data = makeData();
        while (RpcSlaveBroker::message_code() != M2S_Stop) {
            RpcSlaveBroker::send_message(S2M_StoreHandleMemory, nullptr, 0);
            if (RpcSlaveBroker::message_code() == M2S_Stop)
                break;
            RpcSlaveBroker::send_data_block(data.data(), data.size()); // answered by M2S_Void
        }
    });
    // Allocated and touched after the fork, so that no copy-on-write faults are timed.
    std::vector<unsigned char> buffer(StreamSize, 0);
    RpcMasterBroker::send_message(M2S_Start, nullptr, 0);
    for (auto _ : state) {
        RpcMasterBroker::send_message(M2S_ClearToSend, nullptr, 0);
        if (!RpcMasterBroker::receive_data_block(buffer.data(), buffer.size()))
            state.SkipWithError("stream failed");
        RpcMasterBroker::send_message(M2S_Void, nullptr, 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * StreamSize));
    restoreDefaults();
}

// One message and its answer, no payload: the cost of a round trip through the semaphores.
void BM_RpcRoundTrip(benchmark::State& state)
{
    setAnswerSpinMicroseconds(static_cast<int>(state.range(0)));
    Channel channel([] {
        while (RpcSlaveBroker::message_code() != M2S_Stop)
            RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0);
    });
    for (auto _ : state) {
        if (!RpcMasterBroker::send_message(M2S_Void, nullptr, 0))
            state.SkipWithError("round trip failed");
    }
    restoreDefaults();
}

// The first stream of a fresh channel (16 MiB, plug-in to editor), whose data area has not been
// touched by either side yet; populate:0 leaves its pages to fault in during the stream.
void BM_RpcFirstStream(benchmark::State& state)
{
    constexpr std::uint64_t Size = 16ull << 20;
    const std::vector<unsigned char> data(Size, 0x5A);
    changeRpcPathOptions([&](RpcPathOptions& o) { o.populatedMappings = state.range(0) != 0; });
    for (auto _ : state) {
        state.PauseTiming();
        {
            Channel channel([] {
                std::vector<unsigned char> buffer(Size, 0);
                RpcSlaveBroker::send_message(S2M_LoadHandleMemory, nullptr, 0);
                if (RpcSlaveBroker::message_code() != M2S_Stop)
                    RpcSlaveBroker::receive_data_block(buffer.data(), buffer.size());
                RpcSlaveBroker::send_message(S2M_Return, nullptr, 0);
            });
            RpcMasterBroker::send_message(M2S_Start, nullptr, 0);
            state.ResumeTiming();
            if (!RpcMasterBroker::send_data_block(data.data(), data.size()))
                state.SkipWithError("stream failed");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Size));
    changeRpcPathOptions([](RpcPathOptions& o) { o.populatedMappings = true; });
}

} // namespace

BENCHMARK(BM_RpcFirstStream)->ArgName("populate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RpcRoundTrip)->ArgName("spin_us")->Arg(0)->Arg(DefaultAnswerSpinUs)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Memcpy256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
void streamVariants(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"threads", "spin_us", "overlap"})->Args({1, 0, 0});
    for (int threads : {1, 2, 3, 4})
        b->Args({threads, DefaultAnswerSpinUs, 0});
    for (int threads : {1, 2, 3})
        b->Args({threads, DefaultAnswerSpinUs, 1});
    // Sleeping at once, as on a machine whose processors are all taken.
    for (int threads : {1, 2})
        b->Args({threads, 0, 1});
    b->Args({2, 0, 0});
}

BENCHMARK(BM_RpcStreamPluginToEditor)->Apply(streamVariants)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RpcStreamEditorToPlugin)->Apply(streamVariants)->Unit(benchmark::kMillisecond)->UseRealTime();
