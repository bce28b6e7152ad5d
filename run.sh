#!/usr/bin/env bash
# Builds the Release configuration and starts the program with the given drawing files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
./tools/install-deps.sh

export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_BUILD_TESTS=OFF \
      -DKS_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build"
# ./test.sh builds the program this way before its end-to-end test runs it through here.
[ "${KS_RUN_BUILD_ONLY:-}" = 1 ] && exit 0
cd "$OLDPWD" 2>/dev/null || true
exec "$here/$build/korvelshaper" "$@"
