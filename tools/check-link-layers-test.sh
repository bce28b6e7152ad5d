#!/usr/bin/env bash
# Self-test of the link-level layer check: each case compiles two small sources into the object
# folders of a stand-in build, runs tools/check-link-layers.sh on it and compares the verdict.
set -uo pipefail

tools="$(cd "$(dirname "$0")" && pwd)"
check="$tools/check-link-layers.sh"
source "$tools/check-cases.sh"
compiler="${CXX:-c++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | user's source | definer's source | verdict | source of the user kept (no: a left-over)
cases=(
    "lower layer used|shapes/User.cpp|engine/Definer.cpp|pass|yes"
    "same layer used|commands/draw/User.cpp|dialogs/Definer.cpp|pass|yes"
    "higher layer used|engine/User.cpp|shapes/Definer.cpp|fail|yes"
    "frame used from a dialog's control|dialogs/controls/User.cpp|frame/Definer.cpp|fail|yes"
    "left-over object of a moved source|engine/User.cpp|shapes/Definer.cpp|pass|no"
    "folder without a layer|widgets/User.cpp|engine/Definer.cpp|fail|yes"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name user definer expected kept <<<"$row"
    tree="$work/tree"
    rm -rf "$tree"
    objects="$tree/build/CMakeFiles/ks_core.dir/src"
    mkdir -p "$tree/build/CMakeFiles/ks_platform.dir/src" "$tree/src"
    for source in "$user" "$definer"; do
        mkdir -p "$tree/src/$(dirname "$source")" "$objects/$(dirname "$source")"
    done
    printf 'int Defined() { return 7; }\n' >"$tree/src/$definer"
    printf 'int Defined();\nint User() { return Defined(); }\n' >"$tree/src/$user"
    for source in "$user" "$definer"; do
        "$compiler" -c "$tree/src/$source" -o "$objects/$source.o" || exit 2
    done
    [ "$kept" = yes ] || rm "$tree/src/$user"
    expect_verdict "$name: $user using $definer" "$expected" "$check" "$tree/build" "$tree/src"
done
report_cases "${#cases[@]}" "link layer check"
