#!/usr/bin/env bash
# How far a change to one of the canvas's state group headers reaches: for each header, touches
# it, runs a real build of the test configuration and counts the objects it recompiles. Also
# counts the sources in src/ and tests/ that name the group themselves (its accessor or its
# types), the files that have a reason to rebuild. Run after ./test.sh has built build-test.
#
# Usage: tools/group-rebuilds.sh [build folder]   (default build-test)
# Prints one line per group: header, objects rebuilt, sources that use the group.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
[ -f "$build/build.ninja" ] || { echo "no build in $build: run ./test.sh first" >&2; exit 1; }
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-3}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# header | accessor | the group's types and free names
groups=(
    "ViewState|View|TViewState|TViewChange|TViewResult|Magnification(Title|Message)"
    "LineStyleState|LinePattern|TLineStyleState"
    "TextState|TextStyle|TTextState"
    "LayerTables|Layers|TLayerTables|TLayerStates|TGroupScaleResult|GroupScaleRefusedMessage"
    "DocumentSettings|DocumentSettings|TDocumentSettings|TDimensionSettings"
    "PrintSettings|PrintSettings|TPrintSettings"
    "JwHeader|JwHeaderState|TJwHeaderState|TJwHeaderValues|TElementCounts"
)

cmake --build "$build" >/dev/null
printf '%-18s %8s %6s\n' header rebuilt users
for group in "${groups[@]}"; do
    header="${group%%|*}"
    rest="${group#*|}"
    accessor="${rest%%|*}"
    types="${rest#*|}"
    touch "src/engine/$header.h"
    rebuilt=$(cmake --build "$build" | grep -c "Building CXX" || true)
    users=$(grep -rlE "\b$accessor\(\)|\b($types)\b" src tests --include='*.cpp' |
                grep -v "^src/engine/$header\.cpp$" | wc -l || true)
    # The group's own source file uses it too.
    [ -f "src/engine/$header.cpp" ] && users=$((users + 1))
    printf '%-18s %8d %6d\n' "$header.h" "$rebuilt" "$users"
done
