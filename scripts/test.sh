#!/usr/bin/env bash
# Installs what is needed, builds, starts a private Firebird server on a free
# loopback port with credentials of its own, runs every test against it and
# stops it again, whatever happens. Exits with the tests' result.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)"

run_dir=$(mktemp -d /tmp/opening-balance-tests.XXXXXX)
cleanup() {
    "$root/scripts/firebird-server.sh" stop "$run_dir/server" || true
    rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

port=3051
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    port=$((port + 1))
done
password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
"$root/scripts/firebird-server.sh" start "$run_dir/server" "$port" "$password"

export FB_TEST_SERVER="127.0.0.1/$port"
export FB_TEST_USER=SYSDBA
export FB_TEST_PASSWORD=$password
export FB_TEST_DIR=$run_dir/server/data
cd "$build"
ctest --output-on-failure -j"$(nproc)"
