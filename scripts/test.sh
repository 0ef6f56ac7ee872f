#!/usr/bin/env bash
# Installs what is needed, checks the formatting of the sources and the
# scripts with shellcheck, builds the program twice (as shipped, and with
# AddressSanitizer and UndefinedBehaviorSanitizer; a compiler warning fails
# either build), runs the checks of .clang-tidy over src/ and runs every test
# of both builds against a private Firebird 3.0 server that lives only as
# long as the tests, and the default build's tests that speak to the server
# once more against a private Firebird 4.0 server; then builds the Debian
# package and checks it. Exits with the first failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
shellcheck "$root"/scripts/*.sh

# The presets default and sanitize of CMakePresets.json, and their trees.
build_tree() {
    local preset=$1 tree=$2
    "$root/scripts/configure.sh" "$preset" "$tree"
    cmake --build "$tree" -j"$(nproc)"
}
build_tree default "$root/build"
# The checks of .clang-tidy over the program's sources, on the default
# tree's compile commands; a finding fails the run.
run-clang-tidy-14 -p "$root/build" -quiet -j"$(nproc)" "$root/src/" > "$root/build/clang-tidy.log" 2>&1 ||
    { cat "$root/build/clang-tidy.log" >&2; exit 1; }
build_tree sanitize "$root/build-sanitize"

# The test presets run each tree's tests; the sanitize preset adds the
# sanitizers' options (fbclient keeps some of its state until the process
# ends: see tests/sanitizers/lsan.supp).
# shellcheck disable=SC2016 # expanded by the inner shell, beside the server
"$root/scripts/with-test-server.sh" bash -c '
    set -e
    cd "$1"
    shift
    for preset in "$@"; do
        echo "== tests of the $preset build"
        ctest --preset "$preset" -j"$(nproc)"
    done' tests "$root" default sanitize

# The tests that speak to the server (label firebird4) of the default build
# once more, on the Firebird 4.0 server of a Debian 13 root. A machine that
# cannot make the root says so; the run on 3.0 above still counts.
echo "== tests of the default build on Firebird 4.0"
status=0
"$root/scripts/with-firebird4-server.sh" ctest --test-dir "$root/build" --output-on-failure \
    -L firebird4 -j"$(nproc)" || status=$?
if [ "$status" -eq 75 ]; then
    echo "== no Firebird 4.0 server on this machine (see above): its run is left out"
elif [ "$status" -ne 0 ]; then
    exit "$status"
fi

# The Debian package, built in build/ as configured above: its contents, and
# its program on an embedded database.
"$root/scripts/check-package.sh"
