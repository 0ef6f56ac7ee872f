#!/usr/bin/env bash
# Builds the program and its Debian package; prints the package's path.
#
#   package.sh [PRESET]
#
# PRESET is a configure preset of build/: release (the default), where a
# warning stays a warning, or default, where it stops the build
# (scripts/test.sh, whose tree is configured so already).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
preset=${1:-release}
case "$preset" in
    release | default) ;;
    *) echo "package: the package is built in build/, by the preset release or default" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" "$preset" "$build"
cmake --build "$build" -j"$(nproc)" --target opening-balance package_changelog package_manual
(cd "$build" && cpack -G DEB > /dev/null)
ls "$build"/opening-balance_*.deb
