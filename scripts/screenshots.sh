#!/usr/bin/env bash
# Remakes the guides' pictures in docs/images/ from the real program, on a
# fresh embedded demo database made as scripts/demo.sh makes its own (in a
# folder of its own: the demo's database stays as it is), on Qt's offscreen
# platform: the window with its list, "檢查"'s findings, the completion box,
# the re-run question with its groups and the report's first pages. Run it
# again whenever a window, a box or the report changes.
#
#   screenshots.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
images=$root/docs/images

"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" default "$build"
cmake --build "$build" -j"$(nproc)" --target guide_screenshots

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/program
database=$folder/data/tesmal.fdb

# The embedded engine's lock files go to a folder of the run's own, which
# the creation and the program share.
export FIREBIRD_LOCK=$work/lock
mkdir -p "$FIREBIRD_LOCK"
"$root/scripts/create-demo-database.sh" "$database"
cat > "$folder/dbconfig.txt" <<CONFIG
drivername=FIREBIRD
Database=data/tesmal.fdb
user_name=SYSDBA
password=
sqldialect=3
isolationlevel=ReadCommitted
waitonlocks=True
servercharset=UTF8
CONFIG

# Started in the program folder, whose database the connection names by its
# place there, as the report and the findings show it. The offscreen
# platform's note that it cannot size windows' frames is left out.
mkdir -p "$work/shots"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi
(cd "$folder" && QT_QPA_PLATFORM=offscreen "$build/bin/guide_screenshots" . "$work/shots") \
    2> >(grep -v 'does not support propagateSizeHints' >&2)

mkdir -p "$images"
for picture in window findings completion question; do
    cp "$work/shots/$picture.png" "$images/$picture.png"
done
# The report's first two pages: the run and the documents written; the
# differences, the amounts left unwritten and the reconciliation.
pdftoppm -png -r 96 -f 1 -l 2 "$work/shots/report.pdf" "$work/shots/report-page"
for page in "$work/shots"/report-page-*.png; do
    number=${page##*-}
    cp "$page" "$images/report-page-${number#0}"
done
echo "Pictures written to $images:"
ls "$images"
