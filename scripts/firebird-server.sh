#!/usr/bin/env bash
# Private Firebird 3 server for one test run: its own folder, port, lock
# directory and copy of the security database, so it can run beside any
# other Firebird server on the machine.
#
#   firebird-server.sh start DIR PORT PASSWORD [OWNER]
#       start, wait until it listens; with OWNER (a process id) the server
#       also stops once that process has ended, whatever way it ended
#   firebird-server.sh stop DIR      stop it (guard and server)
set -euo pipefail

fb_lib=/usr/lib/x86_64-linux-gnu/firebird/3.0
security_db=/var/lib/firebird/3.0/system/security3.fdb
self=$(readlink -f "${BASH_SOURCE[0]}")

listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
    local dir=$1 port=$2 password=$3 owner=${4:-}
    mkdir -p "$dir/lock" "$dir/data"
    chmod 0777 "$dir/data"
    for entry in plugins firebird.msg; do
        ln -sfn "$fb_lib/$entry" "$dir/$entry"
    done
    # The server finds no character set beyond the built-in ones (BIG_5,
    # WIN1252, ...) in a module reached through a link: copy the module and
    # its settings.
    rm -rf "$dir/intl"
    mkdir "$dir/intl"
    cp -L "$fb_lib"/intl/* "$dir/intl/"
    cp /etc/firebird/3.0/plugins.conf "$dir/plugins.conf"
    cp "$security_db" "$dir/security3.fdb"
    {
        grep -v -E '^\s*(RemoteServicePort|RemoteBindAddress|SecurityDatabase)\b' /etc/firebird/3.0/firebird.conf
        echo "RemoteServicePort = $port"
        echo "RemoteBindAddress = 127.0.0.1"
        echo "SecurityDatabase = $dir/security3.fdb"
    } > "$dir/firebird.conf"

    export FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" \
        | isql-fb -q -user SYSDBA "$dir/security3.fdb" > "$dir/isql.log" 2>&1 \
        || { cat "$dir/isql.log" >&2; return 1; }

    /usr/sbin/fbguard -daemon -forever -pidfile "$dir/server.pid"
    [ -z "$owner" ] || watch_owner "$dir" "$owner"
    for _ in $(seq 1 100); do
        listening "$port" && return 0
        sleep 0.1
    done
    echo "firebird-server: the server did not listen on 127.0.0.1:$port" >&2
    return 1
}

# The guard leaves its starter's process group, so a test process that dies
# by a signal or an abort takes no server with it: a watcher in a session of
# its own waits for the owner's end and then stops the server. Its output goes
# nowhere, or a test runner would wait for it as for the owner's output.
watch_owner() {
    local dir=$1 owner=$2
    setsid "$self" watch "$dir" "$owner" < /dev/null > /dev/null 2>&1 &
    echo $! > "$dir/watcher.pid"
}

watch() {
    local dir=$1 owner=$2
    tail --pid="$owner" -f /dev/null
    rm -f "$dir/watcher.pid"
    stop "$dir"
}

# An orderly stop ends the watcher (a session and process group of its own)
# too, or it would wait on for an owner that may live long.
stop_watcher() {
    local dir=$1
    [ -f "$dir/watcher.pid" ] || return 0
    kill -TERM -- "-$(cat "$dir/watcher.pid")" 2>/dev/null || true
    rm -f "$dir/watcher.pid"
}

stop() {
    local dir=$1 guard
    stop_watcher "$dir"
    guard=$(pgrep -f -x "/usr/sbin/fbguard -daemon -forever -pidfile $dir/server.pid" || true)
    if [ -n "$guard" ]; then
        # shellcheck disable=SC2086 # one process id a word
        kill -TERM $guard 2>/dev/null || true
    fi
    for _ in $(seq 1 50); do
        [ -z "$(pgrep -f -x "/usr/sbin/fbguard -daemon -forever -pidfile $dir/server.pid" || true)" ] && break
        sleep 0.1
    done
    if [ -f "$dir/server.pid" ]; then
        kill -TERM "$(cat "$dir/server.pid")" 2>/dev/null || true
    fi
}

case "${1:-}" in
    start) start "$2" "$3" "$4" "${5:-}" ;;
    stop) stop "$2" ;;
    watch) watch "$2" "$3" ;;
    *) echo "usage: $0 start DIR PORT PASSWORD [OWNER] | stop DIR" >&2; exit 2 ;;
esac
