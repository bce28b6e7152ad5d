#!/usr/bin/env bash
# Link-level layer check: fails when an object file of the program uses a function or variable
# that a source file of a higher layer defines. The include check cannot see this: the canvas is
# one class whose members are declared in engine/ and defined across several folders, so a call
# from a lower folder to a member defined higher up compiles and links without any include.
#
# The order is the table in tools/layer-levels.txt. Only strong definitions count: inline
# functions and template instances are defined weakly in every object that uses them.
#
# Usage: tools/check-link-layers.sh BUILD_FOLDER [SOURCE_FOLDER]
# Reads the objects of the program's libraries in BUILD_FOLDER whose source is still in
# SOURCE_FOLDER (the repository's src/ unless given), prints one line per use of a higher
# layer's definition and exits 1 when there is any, 0 otherwise.
set -euo pipefail

tools="$(cd "$(dirname "$0")" && pwd)"
levels="$tools/layer-levels.txt"
build="${1:?usage: check-link-layers.sh BUILD_FOLDER [SOURCE_FOLDER]}"
sources="${2:-$(cd "$tools/.." && pwd)/src}"
objects=()
for library in ks_platform ks_core; do
    folder="$build/CMakeFiles/$library.dir/src"
    [ -d "$folder" ] || { echo "no objects of $library in $build"; exit 2; }
    while IFS= read -r -d '' object; do
        # An object whose source was moved or removed is left over from an earlier build.
        source="${object#"$folder"/}"
        [ -f "$sources/${source%.o}" ] && objects+=("$object")
    done < <(find "$folder" -name '*.o' -print0 | sort -z)
done

demangle() { if command -v c++filt >/dev/null; then c++filt; else cat; fi; }

# "object<TAB>kind<TAB>symbol" for every global definition and every undefined symbol.
list_symbols() {
    nm -A "${objects[@]}" | awk '
        {
            object = $1
            sub(/:[0-9a-f]*$/, "", object)
            if (NF == 3) { kind = $2; symbol = $3 } else { kind = $1; symbol = $2 }
            if (kind ~ /^[TDBRU]$/)
                printf "%s\t%s\t%s\n", object, kind, symbol
        }'
}

list_symbols | awk -F'\t' -v levels="$levels" -f "$tools/layer-levels.awk" -f /dev/fd/3 3<<'AWK' | demangle
    BEGIN {
        read_levels(levels)
    }
    # The source file of an object: the path below ".../src/", without ".o".
    function source_of(object,    path) {
        path = object
        sub(/^.*\.dir\/src\//, "", path)
        sub(/\.o$/, "", path)
        return path
    }
    {
        source = source_of($1)
        if ($2 == "U") {
            uses[++useCount] = source "\t" $3
        } else {
            definer[$3] = source
        }
    }
    END {
        failures = 0
        for (i = 1; i <= useCount; i++) {
            split(uses[i], use, "\t")
            if (!(use[2] in definer))
                continue # a library, or a symbol of the same object
            user = folder_of(use[1])
            owner = folder_of(definer[use[2]])
            if (user == "" || owner == "") {
                print use[1] ": its folder has no layer; add it to tools/layer-levels.txt"
                failures++
            } else if (level[owner] > level[user]) {
                print use[1] "\t" definer[use[2]] "\t" use[2]
                failures++
            }
        }
        if (failures > 0) {
            print failures " use(s) of a higher layer's definitions (see docs/architecture.md)" > "/dev/stderr"
            exit 1
        }
    }
AWK
