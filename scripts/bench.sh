#!/usr/bin/env bash
# Builds and runs benchmarks against a private Firebird server; they print
# their figures.
#
#   bench.sh [all]                               numbering, connect and startup, as below
#   bench.sh numbering [NUMBERS_PER_PROCESS]     bill numbers/s of 1, 2 and 4 workstations
#   bench.sh posting [CUSTOMERS]                 "確定開帳" beside its reference (the DBA's isql-fb
#                                                script) and its floor (indexed), then the growth table
#   bench.sh posting lan [CUSTOMERS [ONE_WAY_MS]] the same on loopback and through relays that delay
#                                                each packet (2000 customers; 0.25, 2 and 20 ms one way)
#   bench.sh posting check [CUSTOMERS...]         a posting beside one after "檢查" (10000 30000)
#   bench.sh posting correction [CUSTOMERS...]    a posting beside a correction of 100 changed
#                                                customers after it (10000)
#   bench.sh growth [indexed] [CUSTOMERS...]     posting beside its reference as customers grow, on the
#                                                plain tables unless indexed (2000 10000 30000)
#   bench.sh connect [ROUNDS]                    milliseconds of the after-connect work (50 rounds)
#   bench.sh import                              preview and write of a CSV file of 10,000 customers
#                                                (targets 1 s and 2 s), best of 3 rounds
#   bench.sh startup [CUSTOMERS [ROUNDS]]        start-up from the process's start and peak memory
#                                                beside a fresh isql-fb, best of ROUNDS (100000, 3)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

mode=${1:-all}
case "$mode" in
    all | numbering | posting | growth | connect | startup | import) [ $# -eq 0 ] || shift ;;
    *) mode=numbering ;; # a count alone is the numbering benchmark's, as it always was
esac
case "$mode" in
    all) targets=(numbering_bench numbering_worker connect_bench startup_bench) ;;
    numbering) targets=(numbering_bench numbering_worker) ;;
    posting | growth) targets=(posting_bench) ;;
    *) targets=("${mode}_bench") ;;
esac

"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" default "$build"
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

run() {
    "$root/scripts/with-test-server.sh" "$build/bin/$1" "${@:2}"
}

# Runs posting_bench's LAN comparison beside the private server: one relay
# per one-way delay, each on a free port (from 3151 up, clear of the
# servers' ports) and delaying each direction by its ONE_WAY_MS, started when
# the server is up and stopped with it. Without ONE_WAY_MS, relays of 0.25 ms
# (a quiet office LAN), 2 ms and 20 ms (a branch office over a VPN). The
# relay is the team's latency-proxy.py beside the project (LATENCY_PROXY
# names another).
lan() {
    local customers=${1:-2000}
    local one_way_ms=("${@:2:1}")
    [ ${#one_way_ms[@]} -gt 0 ] || one_way_ms=(0.25 2 20)
    # shellcheck disable=SC2016 # expanded by the inner shell, beside the server
    "$root/scripts/with-test-server.sh" bash -c '
        set -euo pipefail
        proxy=$1 bench=$2 customers=$3
        shift 3
        relays=()
        trap "kill \${relays[*]} 2>/dev/null" EXIT
        routes=()
        port=3151
        for ms in "$@"; do
            while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
            python3 "$proxy" "$port" "${FB_TEST_SERVER#*/}" "$ms" &
            relays+=($!)
            until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do sleep 0.1; done
            echo "relay 127.0.0.1/$port: $ms ms one way"
            routes+=("$ms" "127.0.0.1/$port")
        done
        "$bench" lan "$customers" "${routes[@]}"
    ' lan "${LATENCY_PROXY:-$root/../shared/tools/latency-proxy.py}" "$build/bin/posting_bench" \
        "$customers" "${one_way_ms[@]}"
}
# The start-up's window shows on a display as a clerk's does: a virtual one
# when there is none.
startup() {
    if [ -n "${DISPLAY:-}" ]; then
        run startup_bench "$@"
    else
        xvfb-run -a "$root/scripts/with-test-server.sh" "$build/bin/startup_bench" "$@"
    fi
}
case "$mode" in
    all)
        for benchmark in numbering connect; do
            echo "== $benchmark"
            run "${benchmark}_bench"
        done
        echo "== startup"
        startup
        ;;
    growth) run posting_bench growth "$@" ;;
    posting)
        if [ "${1:-}" = lan ]; then
            lan "${@:2}"
        else
            run posting_bench "$@"
        fi
        ;;
    startup) startup "$@" ;;
    *) run "${mode}_bench" "$@" ;;
esac
