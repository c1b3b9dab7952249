#!/usr/bin/env bash
# Compiler launcher for a build whose run-time dispatch never picks the AVX-512 kernels, to measure
# on an AVX-512 processor what a processor with AVX2 alone runs:
#
#   BUILD_DIR=build-avx2 JOBS=4 TARGETS="bench_blur" bash scripts/build.sh \
#       -DCCACHE_PROGRAM="$PWD/scripts/avx2-launcher.sh"
#
# Every question the code asks the processor goes through __builtin_cpu_supports (CpuFeatures.h and
# a few kernels' own checks); here it answers "no" for every "avx512..." name and asks the processor
# for the others. The AVX-512 kernels are still compiled, only never chosen. The build is not for
# tests or production. Run its programs with the libraries held to AVX2 as well:
#   GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX512CD
#   OPENCV_CPU_DISABLE=AVX512_SKX,AVX512_COMMON,AVX512_CLX,AVX512_ICL
set -euo pipefail
launcher=()
if command -v ccache >/dev/null; then launcher=(ccache); fi
exec "${launcher[@]}" "$@" '-D__builtin_cpu_supports(x)=(__builtin_strncmp((x), "avx512", 6) != 0 && __builtin_cpu_supports(x))'
