#!/usr/bin/env bash
# Runs a command beside a private Firebird 3 server: a free loopback port from
# 3051 up, a fresh security database and a random SYSDBA password, handed to
# the command as FB_TEST_SERVER, FB_TEST_USER, FB_TEST_PASSWORD and
# FB_TEST_DIR. The server stops when the command ends, whatever happens (also
# when this script is killed); the command's exit code is the script's.
#
#   with-test-server.sh COMMAND [ARGS...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

run_dir=$(mktemp -d /tmp/opening-balance-server.XXXXXX)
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
"$root/scripts/firebird-server.sh" start "$run_dir/server" "$port" "$password" $$

export FB_TEST_SERVER="127.0.0.1/$port"
export FB_TEST_USER=SYSDBA
export FB_TEST_PASSWORD=$password
export FB_TEST_DIR=$run_dir/server/data
"$@"
