#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (build-fuzz/, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and fuzzes each, or only
# those named in FUZZ_TARGETS, for
# SECONDS (60 by default), two at a time, starting from tests/fuzz/seeds/
# and tests/fuzz/corpus/ (and tests/fuzz/<target>.dict where there is one).
# An input that breaks a target stops it and is copied to
# tests/fuzz/corpus/<target>/, which the ordinary test suite replays; the
# script then fails. Each target's final figures
# (executions, cov:, ft:) go to build-fuzz/logs/<target>.log.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz
read -r -a targets <<< "${FUZZ_TARGETS:-settings_file installation_settings statement_text data_packet number_text csv_file xlsx_workbook}"

"$root/scripts/install-deps.sh" clang-14 libclang-rt-14-dev
"$root/scripts/configure.sh" fuzz "$build"
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/logs"
fuzz_one() {
    local target=$1 work=$build/work/$1 kept=$root/tests/fuzz/corpus/$1 options=()
    mkdir -p "$work/corpus" "$work/faults" "$kept"
    rm -f "$work"/faults/*
    [ -f "$root/tests/fuzz/$target.dict" ] && options+=(-dict="$root/tests/fuzz/$target.dict")
    # New coverage stays in the work folder, so later runs go on from it.
    if "$build/bin/fuzz_$target" "$work/corpus" "$kept" "$root/tests/fuzz/seeds/$target" \
        -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/faults/" \
        -rss_limit_mb=2048 "${options[@]}" > "$build/logs/$target.log" 2>&1; then
        echo "$target: $(grep -E 'stat::number_executed_units' "$build/logs/$target.log")" \
             "$(grep -E '^#[0-9]+.*DONE' "$build/logs/$target.log" | tail -1)"
    else
        cp "$work"/faults/* "$kept"/
        echo "$target: FAULT, input kept in $kept; see $build/logs/$target.log" >&2
        return 1
    fi
}

status=0
pids=()
for target in "${targets[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
    if [ ${#pids[@]} -eq 2 ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
