#!/usr/bin/env bash
# Builds and runs the benchmarks against a private Firebird server; they
# print their figures.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target numbering_bench numbering_worker

"$root/scripts/with-test-server.sh" "$build/bin/numbering_bench" "$@"
