#!/usr/bin/env bash
# Layer check: fails when a file under src/ or tests/ includes from a folder above its own.
#
# The order is the table in tools/layer-levels.txt (folders on one level may include each other).
# A test folder tests/X may include src/X and the folders below it, and tests/support. The shared
# test support serves every test folder and may include from any level.
#
# Usage: tools/check-layers.sh [root]   (root defaults to the repository holding this script)
# Prints one line per offending include and exits 1 when there is any, 0 otherwise.
set -euo pipefail

tools="$(cd "$(dirname "$0")" && pwd)"
levels="$tools/layer-levels.txt"
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Every file in src/ and tests/ that can hold an include, with its quoted and bracketed includes
# as "file<TAB>line<TAB>included path"; the awk program below judges each one.
list_includes() {
    find src tests -path tests/data -prune -o -type f \
        \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) -print0 |
        sort -z |
        xargs -0 -r awk '
            /^[ \t]*#[ \t]*include[ \t]*["<]/ {
                path = $0
                sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", path)
                sub(/[">].*$/, "", path)
                printf "%s\t%d\t%s\n", FILENAME, FNR, path
            }'
}

list_includes | awk -F'\t' -v levels="$levels" -f "$tools/layer-levels.awk" -f /dev/fd/3 3<<'AWK'
    BEGIN {
        top = read_levels(levels)
        failures = 0
    }
    function fail(message) {
        print $1 ":" $2 ": " message
        failures++
    }
    {
        file = $1
        included = $3
        if (file ~ /^src\//) {
            own = folder_of(substr(file, 5))
            if (own == "") {
                fail("the folder of this file has no layer; add it to tools/layer-levels.txt")
                next
            }
            ownLevel = level[own]
        } else if (file ~ /^tests\/support\//) {
            ownLevel = top
        } else {
            own = folder_of(substr(file, 7))
            if (own == "") {
                fail("the test folder of this file has no layer; add it to tools/layer-levels.txt")
                next
            }
            ownLevel = level[own]
        }
        if (included !~ /\//)
            next # the own folder, a generated file, or a library header
        if (included ~ /^support\//) {
            if (file !~ /^tests\//)
                fail("\"" included "\": only tests include the test support")
            next
        }
        target = folder_of(included)
        if (target == "")
            next # a library header (Qt, GoogleTest, the standard library)
        if (level[target] > ownLevel)
            fail("\"" included "\" is in " target ", above the layer of this file")
    }
    END {
        if (failures > 0) {
            print failures " include(s) break the layer order (see docs/architecture.md)"
            exit 1
        }
    }
AWK
