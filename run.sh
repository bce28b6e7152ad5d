#!/usr/bin/env bash
# Builds the Release configuration and starts the program with the given drawing files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# ./test.sh names the program its test build made, and the end-to-end tests start that one through
# here instead of building the Release configuration a second time. KS_RUN_BUILD_ONLY=1 makes the
# program ready and starts nothing (a test times that apart from the program's start).
if [ -n "${KS_RUN_PROGRAM:-}" ]; then
    [ -n "${KS_RUN_BUILD_ONLY:-}" ] && exit 0
    exec "$KS_RUN_PROGRAM" "$@"
fi
cd "$here"
./tools/install-deps.sh

export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_BUILD_TESTS=OFF \
      -DKS_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build"
[ -n "${KS_RUN_BUILD_ONLY:-}" ] && exit 0
cd "$OLDPWD" 2>/dev/null || true
exec "$here/$build/korvelshaper" "$@"
