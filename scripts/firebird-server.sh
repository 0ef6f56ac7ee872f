#!/usr/bin/env bash
# Private Firebird 3 server for one test run: its own folder, port, lock
# directory and copy of the security database, so it can run beside any
# other Firebird server on the machine.
#
#   firebird-server.sh start DIR PORT PASSWORD   start, wait until it listens
#   firebird-server.sh stop DIR                  stop it (guard and server)
set -euo pipefail

fb_lib=/usr/lib/x86_64-linux-gnu/firebird/3.0
security_db=/var/lib/firebird/3.0/system/security3.fdb

listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
    local dir=$1 port=$2 password=$3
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
    for _ in $(seq 1 100); do
        listening "$port" && return 0
        sleep 0.1
    done
    echo "firebird-server: the server did not listen on 127.0.0.1:$port" >&2
    return 1
}

stop() {
    local dir=$1 guard
    guard=$(pgrep -f -x "/usr/sbin/fbguard -daemon -forever -pidfile $dir/server.pid" || true)
    [ -n "$guard" ] && kill -TERM $guard 2>/dev/null || true
    for _ in $(seq 1 50); do
        [ -z "$(pgrep -f -x "/usr/sbin/fbguard -daemon -forever -pidfile $dir/server.pid" || true)" ] && break
        sleep 0.1
    done
    if [ -f "$dir/server.pid" ]; then
        kill -TERM "$(cat "$dir/server.pid")" 2>/dev/null || true
    fi
}

case "${1:-}" in
    start) start "$2" "$3" "$4" ;;
    stop) stop "$2" ;;
    *) echo "usage: $0 start DIR PORT PASSWORD | stop DIR" >&2; exit 2 ;;
esac
