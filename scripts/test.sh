#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test against a private
# Firebird server that lives only as long as the tests; then builds the
# Debian package and checks it. Exits with the first failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)"

cd "$build"
"$root/scripts/with-test-server.sh" ctest --output-on-failure -j"$(nproc)"

# The Debian package: its contents, and its program on an embedded database.
"$root/scripts/check-package.sh"
