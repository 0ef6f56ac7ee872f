#!/usr/bin/env bash
# Builds and runs a benchmark against a private Firebird server; it prints
# its figures.
#
#   bench.sh [numbering] [NUMBERS_PER_PROCESS]   bill numbers/s of 1, 2 and 4 workstations
#   bench.sh posting [CUSTOMERS]                 customers/s of "確定開帳", with and without indexes
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

benchmark=numbering
case "${1:-}" in
    numbering | posting) benchmark=$1; shift ;;
esac
targets=("${benchmark}_bench")
[ "$benchmark" = numbering ] && targets+=(numbering_worker)

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

"$root/scripts/with-test-server.sh" "$build/bin/${benchmark}_bench" "$@"
