#!/usr/bin/env bash
# Checks the layer order of the includes, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer), checks the layer order of the definitions the objects use, and
# runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
./tools/check-layers.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKS_SANITIZE=ON -DKS_WERROR=ON \
      -DKS_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build"
./tools/check-link-layers.sh "$build"
# The end-to-end tests start the program through ./run.sh, which starts this build's program.
export KS_RUN_PROGRAM="$PWD/$build/korvelshaper"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
