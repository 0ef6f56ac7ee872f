#!/usr/bin/env bash
# Builds and runs benchmarks against a private Firebird server; they print
# their figures.
#
#   bench.sh [all]                               numbering, connect and startup, as below
#   bench.sh numbering [NUMBERS_PER_PROCESS]     bill numbers/s of 1, 2 and 4 workstations
#   bench.sh posting [CUSTOMERS]                 "確定開帳" beside its floor (indexed), then the growth table
#   bench.sh growth [CUSTOMERS...]               posting time as customers grow (2000 5000 10000)
#   bench.sh connect [ROUNDS]                    milliseconds of the after-connect work (50 rounds)
#   bench.sh startup [CUSTOMERS [ROUNDS]]        start-up and peak memory beside isql-fb (100000, 5)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

mode=${1:-all}
case "$mode" in
    all | numbering | posting | growth | connect | startup) [ $# -eq 0 ] || shift ;;
    *) mode=numbering ;; # a count alone is the numbering benchmark's, as it always was
esac
case "$mode" in
    all) targets=(numbering_bench numbering_worker connect_bench startup_bench) ;;
    numbering) targets=(numbering_bench numbering_worker) ;;
    posting | growth) targets=(posting_bench) ;;
    *) targets=("${mode}_bench") ;;
esac

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

run() {
    "$root/scripts/with-test-server.sh" "$build/bin/$1" "${@:2}"
}
case "$mode" in
    all)
        for benchmark in numbering connect startup; do
            echo "== $benchmark"
            run "${benchmark}_bench"
        done
        ;;
    growth) run posting_bench growth "$@" ;;
    *) run "${mode}_bench" "$@" ;;
esac
