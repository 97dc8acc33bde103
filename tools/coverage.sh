#!/usr/bin/env bash
# make coverage: statement (line) and branch coverage from the native tests, with
# gcovr: of frame/ and the five modules, and of host/. A build of its own in
# build/coverage (gcc --coverage, no sanitizers); the Wine tests run the Windows
# build and add nothing here. Reports in out/coverage/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-6}
build=$root/build/coverage
out=$root/out/coverage
mkdir -p "$out"

bash "$root/tools/setup/install-deps.sh" coverage

echo "coverage: building build/coverage"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAUGE_SANITIZE=OFF \
    "-DCMAKE_C_FLAGS=--coverage" "-DCMAKE_CXX_FLAGS=--coverage" \
    "-DCMAKE_EXE_LINKER_FLAGS=--coverage" "-DGAUGE_ART_DIR=$build/art" \
    "-DGAUGE_WIN32_BUILD_DIR=$root/build/win32" > "$out/configure.log" 2>&1 ||
    { echo "coverage: configuring failed, see $out/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" > "$out/build.log" 2>&1 ||
    { echo "coverage: building failed, see $out/build.log"; exit 1; }

echo "coverage: running the native tests"
find "$build" -name '*.gcda' -delete
# Notes of objects whose source is gone since the last run would be reported as
# files that were never run: drop the objects the build no longer makes, then
# their notes.
ninja -C "$build" -t cleandead > /dev/null
find "$build" -name '*.gcno' | while read -r notes; do
    [ -e "${notes%.gcno}.o" ] || rm -f "$notes"
done
# The second build of the reproducibility check covers nothing new.
ctest --test-dir "$build" -j "$jobs" -LE wine -E '^modules_build_reproducibly$' \
    > "$out/tests.log" 2>&1 || { echo "coverage: tests failed, see $out/tests.log"; exit 1; }

# Branches the compiler adds for exceptions it may throw (a failed allocation in
# every std::string) and for code it proves unreachable are left out: they are
# not branches of ours. gcov runs in the build folder, where its working files
# belong; the Wine prefix some tests make there is not searched (its z: drive is /).
report() {
    local name=$1
    shift
    local filters=()
    for folder in "$@"; do filters+=(--filter "$root/$folder/"); done
    echo "coverage of $name:"
    (cd "$build" && gcovr --root "$root" "$build" --exclude-directories '.*wine-prefix.*' \
        "${filters[@]}" --exclude '.*/tests/.*' --exclude '.*/artwork/.*' \
        --exclude-unreachable-branches --exclude-throw-branches \
        --txt "$out/$name-lines.txt" --print-summary) |
        sed -n 's/^\(lines\|branches\)/  &/p'
    (cd "$build" && gcovr --root "$root" "$build" --exclude-directories '.*wine-prefix.*' \
        "${filters[@]}" --exclude '.*/tests/.*' --exclude '.*/artwork/.*' \
        --exclude-unreachable-branches --exclude-throw-branches \
        --branches --txt "$out/$name-branches.txt")
    echo "  per file: out/coverage/$name-lines.txt, $name-branches.txt"
}
report modules frame climb engine modepanel talvik throttlearm
report host host
