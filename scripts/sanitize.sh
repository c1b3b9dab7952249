#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, each in its own build folder, without
# benchmarks. Any sanitizer report fails the run.
#   build-asan/  clang, AddressSanitizer + UndefinedBehaviorSanitizer (float-cast-overflow
#                included): the whole test suite through ctest. The same build holds the fuzz
#                targets scripts/fuzz.sh runs (scripts/sanitizer-build.sh).
#   build-tsan/  ThreadSanitizer: the programs and tests that run threads (TSAN_TESTS below)
# Environment:
#   SANITIZERS="asan tsan"  which of the two to run (default both)
#   JOBS=<n>                parallel build and test jobs (default: all processors)
#   NEMRO_UNITY=ON          unity build of both trees (cmake/NemroUnity.cmake; .ci/run sets it)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT_DIR="$PWD"
bash scripts/deps.sh
JOBS="${JOBS:-$(nproc)}"
SANITIZERS="${SANITIZERS:-asan tsan}"
GEN=()
if command -v ninja >/dev/null; then GEN=(-G Ninja); fi
export QT_QPA_PLATFORM=offscreen
source scripts/sanitizer-build.sh

configure() {
  local dir="$1"
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    # -O1 and line tables only: about half the compile time of -O2 -g, with readable reports.
    cmake -S . -B "$dir" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMRO_BUILD_BENCH=OFF \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DNEMRO_UNITY="${NEMRO_UNITY:-OFF}" "$@"
  fi
}

# The test programs that run threads, with the tests in them that do (all when empty). Of the
# blur sweep's tests the one over the sizes around a tile on one and three threads runs here (68 s
# on two processors); the large images (114 s) run in the other two trees, and the blur's threads
# also meet here in ThreadCount.BlurIsTheSameOnAnyNumberOfThreads. The
# plug-in and channel tests run whole: the plug-in's selector thread and watchdog, the forked
# editors and the semaphore waits are everywhere in them. Work threads built on QThread and
# Qt's blocking signals stay out: Qt from Debian is not instrumented, its futex-based locks
# and event queue are invisible to the sanitizer, and every hand-over through them reads as a
# race.
TSAN_TESTS=(
  "test_datastorage:*ParallelWalk*:ChannelConcurrency.*:PyramidScaledPP.ValidationEqualsTheTileByTileReferenceOnAnyNumberOfThreads:Progress.ConcurrentStepsAreAllCounted:Progress.StopFlagSetFromAnotherThread:RefCounted.HandlesReleasedConcurrentlyDestroyOnce:BlurStripOrder.*:BlurSweep.SameBitsAsThePassesOneTileApartAroundTheTileSize:ThreadCount.BlurIsTheSameOnAnyNumberOfThreads:ThreadCount.ScopedTileReadsGiveTheBitsOfLockedOpensOnAnyNumberOfThreads:TileSampleArena.ThreadsAllocateAndFreeAcrossThreads:TileSampleArena.ManyBlocksGivenBackAtOnceAreUsedAgain:TileMemory.DroppedChannelsReleaseTheirTilesAtOnceOnAnyNumberOfThreads:BoxHalving.AStoppedReductionLeavesWholeTiles:AreaSumming.*:BilinearTransform.ScaledRowsGiveTheSameBitsAsTheEarlierPathsAndPerPixelMapping:BilinearTransform.WeightedRowsGiveTheSameBitsAsThePerPixelLoop:BilinearTransform.HalfRowsGiveTheSameBitsAsTheEarlierPaths:WorkerPool.*:ThreadCount.HalvingsInPartsSizedByTheCallGiveTheReferenceOnAnyNumberOfThreads:BicubicKernels.ChannelRescalingCasesMatchThePerPixelForm:PyramidBlockBuild.*:ReductionsByTwo.*:UnalignedCopy.*:BilinearTransform.SkippedWrittenRowsGiveTheBitsOfTheRowLoop:BilinearTransform.QuarterRowsGiveTheBitsOfTheFloatRows:BlurSweep.BandPipelineGivesTheBandsBits:WholeTileWriters.*:BlurSweep.BandPartsGiveTheWholeBandsBits:TileMemory.PooledDescriptorsAreDestroyedOnceAndReusedOnAnyThread:TileMemoryLock.HoldersExcludeEachOther:TileMemory.ChannelsKeepSamplesAndLifetimes:NearestGather.*:BilinearTransform.TwiceMapPathsGiveTheBitsOfThePathsBefore:BilinearTransform.StoppedTwiceMapsLeaveTheFillOrTheMappedValue:BilinearTransform.NarrowTapsGiveTheBitsOfTheTapsBefore:AffineTransformChannels.SharedAxisTablesGiveTheBitsOfEachPartsOwn:NearestTransform.WideFormsGiveTheBitsOfTheFormsBefore:ChannelDrops.*:BilinearTransform.HalfPlanePathsGiveTheBitsOfThePathsBefore:AffineTransform.ChannelPartsGiveTheBitsOfThePartsBefore:HalfStreamedTiles.*:WorkBoundThreads.APoolCallTakesNoMoreThreadsThanItsBound:WorkBoundThreads.ReductionsGiveTheBitsOfCallsOnEveryThread"
  "test_cmm:IccFormat.ConcurrentSavesOfASharedProfile:CMMBuffers.PerThreadGrowAndClear:XFormCache.ThreadsShareOneTransformAndConvertAtOnce"
  "test_RPC:"
  "test_plugin:"
  "test_document_brushes:BrushThreads.*"
  "test_datastorage_heal:ParallelSolves.SharedProgressCountsEverySolveAndEndsFull:ParallelSolves.StopEndsEverySolveEarly"
  "test_document_heal:Heal.ChannelsSolvedAtOnceGiveTheBitsOfOneAfterTheOther"
  "test_camera:XTransDemosaic.BandsAndThreadsGiveTheSamePixels:ParallelSteps.*:BayerDemosaic.*"
)
# The files that hold those tests (and what they need), for the programs that run only some of
# theirs: build-tsan/ compiles these programs from them alone (NEMRO_TEST_SOURCES) instead of
# building every test of the folder under the sanitizer. Each pattern of a filter must still
# match a test, so a test moved to another file fails the run instead of silently not running.
declare -A TSAN_SOURCES=(
  [test_datastorage]="ChannelConcurrencyTest.cpp,ParallelWalkTest.cpp,EngineReference.cpp,ProgressTest.cpp,RefCountedTest.cpp,PyramidPPTest.cpp,BlurStripOrderTest.cpp,BlurSweepTest.cpp,ThreadCountTest.cpp,TileMemoryTest.cpp,BoxHalvingTest.cpp,AreaSummingTest.cpp,AffineTransformTest.cpp,WorkerPoolTest.cpp,BicubicKernelsTest.cpp,PyramidBlockBuildTest.cpp,ReductionFetchTest.cpp,UnalignedCopyTest.cpp,WholeTileWriterTest.cpp,NearestGatherTest.cpp,ChannelDropsTest.cpp,HalfStreamedTilesTest.cpp,WorkBoundThreadsTest.cpp"
  [test_cmm]="IccFormatTest.cpp,ProcessingCMMTest.cpp,XFormCacheTest.cpp"
  [test_document_brushes]="BrushThreadTest.cpp"
  [test_datastorage_heal]="ParallelSolvesTest.cpp,HealReference.cpp"
  [test_document_heal]="HealingStrokeTest.cpp"
  [test_camera]="XTransDemosaicTest.cpp,ParallelStepsTest.cpp,BayerDemosaicTest.cpp"
)

for sanitizer in $SANITIZERS; do
  case "$sanitizer" in
  asan)
    sanitizer_build
    # allocator_may_return_null: the out-of-memory tests ask for 64 TiB and expect std::bad_alloc.
    (
      cd "$SAN_BUILD_DIR"
      export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1:${ASAN_OPTIONS:-}"
      # The suppressions reach the programs the tests start too (the file tool, the editor).
      export LSAN_OPTIONS="suppressions=$ROOT_DIR/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
      # Mesa's software renderer draws on the calling thread: LeakSanitizer's tracer crashes at
      # exit now and then beside its worker threads (the GL tests failed about one run in three).
      export LP_NUM_THREADS=0
      # A test that fails once gets one more run: under load the X server and semaphore tests
      # can flake. One test a processor (not scripts/test-jobs.sh's three): instrumented editors
      # start several times slower, and with three tests a processor on two processors the 30
      # editors that HostKilled.AtRandomMomentsLeavesNothingBehind leaves starting could not all
      # finish their start-up within the minute its check of the semaphore sets waits.
      ctest --output-on-failure --parallel "$JOBS" --timeout 1800 --repeat until-pass:2
    )
    ;;
  tsan)
    sources=()
    for program in "${!TSAN_SOURCES[@]}"; do sources+=("$program=${TSAN_SOURCES[$program]}"); done
    # The same targets as in build-asan/ compile unoptimised (NEMRO_UNOPTIMISED_TARGETS,
    # scripts/sanitizer-build.sh): the test programs whose time is the libraries' and the
    # toolkit's, the widget libraries, and the blend modes (a quarter of a sanitizer tree's compile
    # time at -O1; they run here only under the brush threads' strokes).
    configure build-tsan -DNEMRO_TSAN=ON -DNEMRO_TEST_SOURCES="$(IFS=';'; echo "${sources[*]}")" \
      -DNEMRO_UNOPTIMISED_TARGETS="$SAN_UNOPTIMISED"
    targets=()
    for entry in "${TSAN_TESTS[@]}"; do targets+=("${entry%%:*}"); done
    cmake --build build-tsan --parallel "$JOBS" --target "${targets[@]}"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:${TSAN_OPTIONS:-}"
    # tsan_run ENTRY: one entry of TSAN_TESTS (each pattern of its filter must match a test).
    tsan_run() {
      local program="${1%%:*}" filter="${1#*:}" binary pattern patterns
      binary="$(find build-tsan/tests -type f -name "$program" -perm -u+x | head -n1)"
      echo "== ThreadSanitizer: $program ${filter:-(all tests)}"
      if [ -n "$filter" ]; then
        IFS=':' read -r -a patterns <<<"$filter"
        for pattern in "${patterns[@]}"; do
          if ! (cd "$(dirname "$binary")" && "./$program" --gtest_list_tests --gtest_filter="$pattern") | grep -q '^  '; then
            echo "ThreadSanitizer: no test of $program matches $pattern (moved to a file not in TSAN_SOURCES?)" >&2
            return 1
          fi
        done
      fi
      (cd "$(dirname "$binary")" && "./$program" --gtest_brief=1 ${filter:+--gtest_filter="$filter"})
    }
    # Two chains side by side: the programs that count the machine's semaphore sets one after the
    # other (as their ctest resource lock has them), the others beside them. test_plugin mostly
    # waits on its hosts and editors, so on two processors the pair takes about the time of the
    # longest chain instead of the sum.
    tsan_chain() {
      local entry
      for entry in "$@"; do tsan_run "$entry" || return 1; done
    }
    semaphore_users=()
    others=()
    for entry in "${TSAN_TESTS[@]}"; do
      case "${entry%%:*}" in
      test_RPC | test_plugin) semaphore_users+=("$entry") ;;
      *) others+=("$entry") ;;
      esac
    done
    tsan_logs="$(mktemp -d)"
    tsan_chain "${semaphore_users[@]}" >"$tsan_logs/semaphores.log" 2>&1 &
    semaphores_pid=$!
    tsan_chain "${others[@]}" >"$tsan_logs/others.log" 2>&1 &
    others_pid=$!
    tsan_failed=0
    wait "$semaphores_pid" || tsan_failed=1
    wait "$others_pid" || tsan_failed=1
    cat "$tsan_logs/others.log" "$tsan_logs/semaphores.log"
    rm -rf "$tsan_logs"
    [ "$tsan_failed" -eq 0 ] || exit 1
    ;;
  *)
    echo "unknown sanitizer: $sanitizer" >&2
    exit 2
    ;;
  esac
done
