#!/usr/bin/env bash
# Runs a command beside a private Firebird 4.0 server, as with-test-server.sh
# runs one beside a 3.0 server: the server of the Debian 13 root that
# scripts/firebird4-root.sh makes (or finds in its cache), on a free loopback
# port from 3061 up, with a fresh security database and a random SYSDBA
# password, handed to the command as FB_TEST_SERVER, FB_TEST_USER,
# FB_TEST_PASSWORD and FB_TEST_DIR, the root's isql as FB_TEST_ISQL, and
# FB_TEST_FIREBIRD4=1, under which a test of Firebird 4's types fails where
# it would skip for want of them. The
# server stops when the command ends, whatever happens. Exits with 75 and a
# message when the machine cannot make the root; else with the command's code.
#
#   with-firebird4-server.sh COMMAND [ARGS...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fb_root=$("$root/scripts/firebird4-root.sh") || exit 75

run_dir=$(mktemp -d /tmp/opening-balance-server4.XXXXXX)
cleanup() {
    "$root/scripts/firebird4-server.sh" stop "$run_dir/server" || true
    rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

port=3061
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    port=$((port + 1))
done
password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
"$root/scripts/firebird4-server.sh" start "$fb_root" "$run_dir/server" "$port" "$password" $$

export FB_TEST_SERVER="127.0.0.1/$port"
export FB_TEST_USER=SYSDBA
export FB_TEST_PASSWORD=$password
export FB_TEST_DIR=$run_dir/server/data
export FB_TEST_ISQL=$run_dir/server/isql-fb
export FB_TEST_FIREBIRD4=1
"$@"
