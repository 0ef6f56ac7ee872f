#!/usr/bin/env bash
# Installs what is needed, builds the program twice (as shipped, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test of both
# builds against a private Firebird server that lives only as long as the
# tests; then builds the Debian package and checks it. Exits with the first
# failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/install-deps.sh"
build_tree() {
    local tree=$1
    shift
    cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
    cmake --build "$tree" -j"$(nproc)"
}
build_tree "$root/build"
build_tree "$root/build-sanitize" -DSANITIZE=ON

# fbclient keeps some of its state until the process ends: see the file.
export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
"$root/scripts/with-test-server.sh" bash -c '
    set -e
    for tree in "$@"; do
        echo "== tests of $tree"
        (cd "$tree" && ctest --output-on-failure -j"$(nproc)")
    done' tests "$root/build" "$root/build-sanitize"

# The Debian package: its contents, and its program on an embedded database.
"$root/scripts/check-package.sh"
