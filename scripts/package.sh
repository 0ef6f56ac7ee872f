#!/usr/bin/env bash
# Builds the program and its Debian package; prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target opening-balance package_changelog package_manual
(cd "$build" && cpack -G DEB > /dev/null)
ls "$build"/opening-balance_*.deb
