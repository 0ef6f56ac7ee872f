#!/usr/bin/env bash
# Configures a build tree through a configure preset of CMakePresets.json.
# CMake's output goes to TREE/configure.log; when configuring fails, the log
# is printed and the script fails.
#
#   configure.sh PRESET TREE [CMAKE_ARGS...]    TREE is the preset's binaryDir
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=$1
tree=$2
shift 2

mkdir -p "$tree"
log=$tree/configure.log
if ! (cd "$root" && cmake --preset "$preset" "$@") > "$log" 2>&1; then
    cat "$log" >&2
    echo "configure: the preset $preset did not configure $tree (the output above is in $log)" >&2
    exit 1
fi
