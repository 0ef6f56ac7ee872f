#!/usr/bin/env bash
# Private Firebird 4.0 server for one test run, from the files of a Debian 13
# root (scripts/firebird4-root.sh) on this machine: the root's own loader and
# libraries run its server, which gets its own folder, port, lock directory
# and copy of the security database, so it runs beside any other Firebird
# server. Its databases are files of this machine, named by their paths here.
#
#   firebird4-server.sh start ROOT DIR PORT PASSWORD [OWNER]
#       start, wait until it listens, and write DIR/isql-fb, the root's isql
#       as a command of this machine; with OWNER (a process id) the server
#       also stops once that process has ended, whatever way it ended
#   firebird4-server.sh stop DIR      stop it
set -euo pipefail

self=$(readlink -f "${BASH_SOURCE[0]}")

listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# DIR/run PROGRAM ARGS...: a program of the root, run by the root's loader on
# the root's libraries with DIR as its Firebird folder.
write_runner() {
    local root=$1 dir=$2 libs
    libs=$root/usr/lib/x86_64-linux-gnu
    cat > "$dir/run" << EOF
#!/bin/sh
export FIREBIRD='$dir' FIREBIRD_LOCK='$dir/lock'
exec '$root/usr/lib64/ld-linux-x86-64.so.2' --library-path '$libs' "\$@"
EOF
    printf '#!/bin/sh\nexec %q %q "$@"\n' "$dir/run" "$root/usr/lib/firebird/4.0/bin/isql-fb" > "$dir/isql-fb"
    chmod +x "$dir/run" "$dir/isql-fb"
}

start() {
    local root=$1 dir=$2 port=$3 password=$4 owner=${5:-}
    local fb_lib=$root/usr/lib/x86_64-linux-gnu/firebird/4.0 conf=$root/etc/firebird/4.0
    mkdir -p "$dir/lock" "$dir/data"
    chmod 0777 "$dir/data"
    # The engine refuses a plugin that it reaches through a link to the
    # root: the plugins are copied, and the messages beside them.
    rm -rf "$dir/plugins"
    cp -r "$fb_lib/plugins" "$fb_lib/firebird.msg" "$dir/"
    # As with 3.0, the character sets' module and its settings are copied
    # (the root's links to the settings are absolute: into /etc of the root).
    rm -rf "$dir/intl"
    mkdir "$dir/intl"
    cp "$fb_lib/intl/libfbintl.so" "$conf/fbintl.conf" "$dir/intl/"
    cp "$conf/plugins.conf" "$dir/plugins.conf"
    cp "$root/var/lib/firebird/4.0/system/security4.fdb" "$dir/security4.fdb"
    {
        grep -v -E '^\s*(RemoteServicePort|RemoteBindAddress|SecurityDatabase|include)\b' \
            "$conf/firebird.conf"
        echo "RemoteServicePort = $port"
        echo "RemoteBindAddress = 127.0.0.1"
        echo "SecurityDatabase = $dir/security4.fdb"
    } > "$dir/firebird.conf"
    write_runner "$root" "$dir"

    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" \
        | "$dir/isql-fb" -q -user SYSDBA "$dir/security4.fdb" > "$dir/isql.log" 2>&1 \
        || { cat "$dir/isql.log" >&2; return 1; }

    setsid "$dir/run" "$root/usr/lib/firebird/4.0/bin/firebird" < /dev/null > "$dir/server.log" 2>&1 &
    echo $! > "$dir/server.pid"
    [ -z "$owner" ] || watch_owner "$dir" "$owner"
    for _ in $(seq 1 100); do
        listening "$port" && return 0
        sleep 0.1
    done
    echo "firebird4-server: the server did not listen on 127.0.0.1:$port" >&2
    cat "$dir/server.log" >&2
    return 1
}

# As in firebird-server.sh: a watcher in a session of its own stops the
# server once the owner has ended, however it ended.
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

stop_watcher() {
    local dir=$1
    [ -f "$dir/watcher.pid" ] || return 0
    kill -TERM -- "-$(cat "$dir/watcher.pid")" 2>/dev/null || true
    rm -f "$dir/watcher.pid"
}

stop() {
    local dir=$1 server
    stop_watcher "$dir"
    [ -f "$dir/server.pid" ] || return 0
    server=$(cat "$dir/server.pid")
    kill -TERM "$server" 2>/dev/null || true
    for _ in $(seq 1 50); do
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$server" 2>/dev/null || true
    rm -f "$dir/server.pid"
}

case "${1:-}" in
    start) start "$2" "$3" "$4" "$5" "${6:-}" ;;
    stop) stop "$2" ;;
    watch) watch "$2" "$3" ;;
    *) echo "usage: $0 start ROOT DIR PORT PASSWORD [OWNER] | stop DIR" >&2; exit 2 ;;
esac
