#!/usr/bin/env bash
# Self-test of the layer check: each case builds a small tree in a temporary folder holding one
# file with one include, runs tools/check-layers.sh on it and compares the verdict.
set -uo pipefail

tools="$(cd "$(dirname "$0")" && pwd)"
check="$tools/check-layers.sh"
source "$tools/check-cases.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | file | include line | expected verdict
cases=(
    "same folder|src/engine/A.cpp|#include \"engine/B.h\"|pass"
    "lower folder|src/document/A.cpp|#include \"shapes/B.h\"|pass"
    "platform from the top|src/frame/A.cpp|#include \"platform/B.h\"|pass"
    "sibling on one level|src/commands/draw/A.cpp|#include \"dialogs/B.h\"|pass"
    "library header|src/engine/A.cpp|#include <QtGui/QImage>|pass"
    "no folder|src/engine/A.cpp|#include \"B.h\"|pass"
    "engine from document|src/engine/A.h|#include \"document/B.h\"|fail"
    "engine from document, brackets|src/engine/A.h|#include <document/B.h>|fail"
    "platform from engine|src/platform/A.cpp|#include \"engine/B.h\"|fail"
    "commands from frame|src/commands/edit/A.cpp|#include \"frame/B.h\"|fail"
    "controls from frame|src/dialogs/controls/A.cpp|  #  include \"frame/B.h\"|fail"
    "folder without a layer|src/widgets/A.cpp|#include \"engine/B.h\"|fail"
    "test of its own folder|tests/shapes/ATest.cpp|#include \"shapes/B.h\"|pass"
    "test of a lower folder|tests/files/ATest.cpp|#include \"engine/B.h\"|pass"
    "test with its support|tests/platform/ATest.cpp|#include \"support/Fixtures.h\"|pass"
    "support from any level|tests/support/Fixtures.h|#include \"frame/B.h\"|pass"
    "test above its folder|tests/platform/ATest.cpp|#include \"engine/B.h\"|fail"
    "test of engine from document|tests/engine/ATest.cpp|#include \"document/B.h\"|fail"
    "source with test support|src/engine/A.cpp|#include \"support/Fixtures.h\"|fail"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name file include expected <<<"$row"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/src/platform" "$tree/tests/support" "$(dirname "$tree/$file")"
    printf '// case: %s\n%s\n' "$name" "$include" >"$tree/$file"
    expect_verdict "$name: $file with '$include'" "$expected" "$check" "$tree"
done
report_cases "${#cases[@]}" "layer check"
