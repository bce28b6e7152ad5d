#!/usr/bin/env bash
# Self-test of ./run.sh on a copy of it beside stand-ins for the dependency script and cmake: a
# start builds the Release configuration without tests and starts the program it built in the
# caller's folder with the caller's arguments; with KS_RUN_PROGRAM set it starts that program the
# same way and builds nothing; with KS_RUN_BUILD_ONLY set it builds as it would and starts
# nothing. Each case compares what the stand-ins noted.
set -uo pipefail

script="$(cd "$(dirname "$0")/.." && pwd)/run.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

repo="$work/repo"
mkdir -p "$repo/tools" "$work/bin" "$work/caller"
cp "$script" "$repo/run.sh"
notes="$work/notes"
cat >"$repo/tools/install-deps.sh" <<EOF
#!/usr/bin/env bash
echo "deps" >>"$notes"
EOF
# cmake notes its arguments; a build makes a program that notes its folder and arguments.
cat >"$work/bin/cmake" <<EOF
#!/usr/bin/env bash
echo "cmake \$*" >>"$notes"
if [ "\$1" = --build ]; then
    mkdir -p "\$2"
    printf '#!/usr/bin/env bash\necho "started in \$PWD with [\$*]" >>"$notes"\n' >"\$2/korvelshaper"
    chmod +x "\$2/korvelshaper"
fi
EOF
cat >"$work/bin/other-program" <<EOF
#!/usr/bin/env bash
echo "other started in \$PWD with [\$*]" >>"$notes"
EOF
chmod +x "$repo/run.sh" "$repo/tools/install-deps.sh" "$work/bin/cmake" "$work/bin/other-program"

failures=0
expect() { # case name, then the lines the notes must hold in this order
    local name="$1"
    shift
    local wanted
    wanted="$(printf '%s\n' "$@")"
    if [ "$(cat "$notes" 2>/dev/null)" != "$wanted" ]; then
        echo "run-script case \"$name\": the notes differ" >&2
        diff <(printf '%s\n' "$wanted") "$notes" >&2
        failures=$((failures + 1))
    fi
    rm -f "$notes"
}

(cd "$work/caller" && env -u KS_RUN_PROGRAM PATH="$work/bin:$PATH" ../repo/run.sh a.KST "b c.KST")
expect "builds Release, starts in the caller's folder" \
    "deps" \
    "cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_BUILD_TESTS=OFF -DKS_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache" \
    "cmake --build build-release" \
    "started in $work/caller with [a.KST b c.KST]"

(cd "$work/caller" && env -u KS_RUN_PROGRAM PATH="$work/bin:$PATH" ../repo/run.sh)
expect "no files" \
    "deps" \
    "cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_BUILD_TESTS=OFF -DKS_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache" \
    "cmake --build build-release" \
    "started in $work/caller with []"

(cd "$work/caller" && KS_RUN_PROGRAM="$work/bin/other-program" PATH="$work/bin:$PATH" \
    ../repo/run.sh a.KST)
expect "a named program, nothing built" \
    "other started in $work/caller with [a.KST]"

(cd "$work/caller" && env -u KS_RUN_PROGRAM KS_RUN_BUILD_ONLY=1 PATH="$work/bin:$PATH" \
    ../repo/run.sh a.KST)
expect "build only: builds Release, starts nothing" \
    "deps" \
    "cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKS_BUILD_TESTS=OFF -DKS_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache" \
    "cmake --build build-release"

(cd "$work/caller" && KS_RUN_PROGRAM="$work/bin/other-program" KS_RUN_BUILD_ONLY=1 \
    PATH="$work/bin:$PATH" ../repo/run.sh a.KST)
expect "build only with a named program: nothing built, nothing started"

if ((failures)); then
    echo "$failures run-script case(s) failed" >&2
    exit 1
fi
echo "run-script cases passed"
