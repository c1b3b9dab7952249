#!/usr/bin/env bash
# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: configures and builds build-asan/, the one
# clang build both share. Every library, program and test is compiled with AddressSanitizer and
# UndefinedBehaviorSanitizer (float-cast-overflow included), the libraries of the fuzzed readers
# also with libFuzzer's coverage hooks (NEMRO_FUZZ, fuzz/CMakeLists.txt), at -O1 with line tables
# for readable reports; no benchmarks. The test programs and the widget libraries compile at -O0
# (NEMRO_UNOPTIMISED_TARGETS, about half the compile time): their run time is the libraries' and
# the toolkit's. The pixel and colour tests keep -O1: their dense reference models are the hot loops
# of the slowest tests under the sanitizers. The blend library compiles at -O0 too: its files cost
# 466 CPU-s at -O1 and 142 at -O0, while its tests run 75 CPU-s longer. The sanitizer run
# takes the test programs from it, the fuzz run the fuzz targets, and the product's code is held
# to build with clang on the way.
# The project's libraries are shared libraries here (NEMRO_SHARED_LIBS): instrumented code is
# large (test_app alone held 142 MB of it), and linked statically every one of the 89 programs and
# fuzz targets carried its own copy of nearly all of it (14 GB for the tree, against under 2 GB).
# The suite registers one ctest test per GoogleTest suite (NEMRO_CTEST_PER_SUITE): an instrumented
# program's start-up and exit cost about 0.2 s of CPU (relocations, allocator set-up, the leak scan
# at exit), and one per test started about 2000 of them.
# Needs: JOBS, GEN (generator arguments), run from the source root. NEMRO_UNITY=ON (set by
# .ci/run) compiles each target in batches (cmake/NemroUnity.cmake): a cold build costs far less.
SAN_BUILD_DIR=build-asan
SAN_UNOPTIMISED='^test_(RPC|app|camera|document|formats|dataview|editor|gpu|gui|hostile|plugin|settings|shell|style);^nemro_(gui|style|app|document_panels|datastorage_blend)$'

sanitizer_build() {
  if [ ! -f "$SAN_BUILD_DIR/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$SAN_BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DNEMRO_FUZZ=ON -DNEMRO_BUILD_BENCH=OFF -DNEMRO_SHARED_LIBS=ON -DNEMRO_UNITY="${NEMRO_UNITY:-OFF}" \
      -DNEMRO_UNOPTIMISED_TARGETS="$SAN_UNOPTIMISED" -DNEMRO_CTEST_PER_SUITE=ON
  fi
  cmake --build "$SAN_BUILD_DIR" --parallel "$JOBS"
}
