#!/usr/bin/env bash
# Builds the program, creates the embedded demo database (schema and demo
# data) beside it when it is missing, names it in dbconfig.txt and starts
# the program. Without a display it runs on a virtual one (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
bin=$build/bin
database=$bin/data/tesmal.fdb

"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" default "$build"
cmake --build "$build" -j"$(nproc)" --target opening-balance

# The embedded engine keeps its lock files in /tmp/firebird, which only root
# and the group firebird may write; anyone else gets a lock folder beside the
# demo database, shared by the creation and the program.
if [ ! -w /tmp/firebird ]; then
    export FIREBIRD_LOCK=$bin/data/lock
    mkdir -p "$FIREBIRD_LOCK"
fi

if [ ! -f "$database" ]; then
    "$root/scripts/create-demo-database.sh" "$database"
    echo "Created the demo database $database"
fi

if [ ! -f "$bin/dbconfig.txt" ]; then
    cat > "$bin/dbconfig.txt" <<CONFIG
drivername=FIREBIRD
Database=$database
user_name=SYSDBA
password=
sqldialect=3
isolationlevel=ReadCommitted
waitonlocks=True
servercharset=UTF8
CONFIG
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$bin/opening-balance"
fi
echo "No display: running the program on a virtual display (Xvfb); stop it with Ctrl+C."
exec xvfb-run -a "$bin/opening-balance"
