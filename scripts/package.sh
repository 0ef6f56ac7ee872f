#!/usr/bin/env bash
# Builds the program and its Debian package; prints the package's path.
# build/ is the tree of the preset default, which scripts/test.sh and
# scripts/demo.sh build too.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" default "$build"
cmake --build "$build" -j"$(nproc)" --target opening-balance package_changelog package_manual
(cd "$build" && cpack -G DEB > /dev/null)
ls "$build"/opening-balance_*.deb
