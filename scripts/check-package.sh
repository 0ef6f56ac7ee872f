#!/usr/bin/env bash
# Builds the Debian package and checks it: lintian reports no error and no
# warning, its file list with the links from the program folder into the
# configuration folder, its conffiles, its declared dependencies, and that the
# program unpacked from it into a scratch root starts and connects to an
# embedded database named in a dbconfig.txt that it reaches through its link
# (its connect-time work creates the tables that the database lacks).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

package=$("$root/scripts/package.sh" | tail -n 1)
scratch=$(mktemp -d /tmp/opening-balance-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "check-package: $*" >&2
    exit 1
}

lintian --fail-on error,warning "$package" || fail "lintian reports errors or warnings"

contents=$(dpkg-deb -c "$package")
for path in ./opt/opening-balance/opening-balance ./etc/opt/opening-balance/opening-balance.ini \
    ./usr/bin/opening-balance ./usr/share/applications/opening-balance.desktop \
    ./usr/share/icons/hicolor/scalable/apps/opening-balance.svg \
    ./usr/share/doc/opening-balance/copyright ./usr/share/doc/opening-balance/changelog.gz \
    ./usr/share/man/man1/opening-balance.1.gz; do
    grep -q " $path\$" <<<"$contents" || fail "$path is missing from the package"
done
for config in opening-balance.ini dbconfig.txt; do
    grep -q " ./opt/opening-balance/$config -> /etc/opt/opening-balance/$config\$" <<<"$contents" \
        || fail "the program folder has no link to /etc/opt/opening-balance/$config"
done
dpkg-deb -e "$package" "$scratch/control"
[ "$(cat "$scratch/control/conffiles")" = /etc/opt/opening-balance/opening-balance.ini ] \
    || fail "the installation settings are not the package's only conffile"
depends=$(dpkg-deb -f "$package" Depends)
for dependency in libfbclient2 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n fonts-arphic-uming; do
    grep -q "$dependency" <<<"$depends" || fail "the package does not depend on $dependency"
done
grep -q '^Name=客戶期初帳款開帳作業$' "$root/packaging/opening-balance.desktop" \
    || fail "the desktop entry has another name"

# The links point into the running system's /etc/opt: here they point into
# the scratch root's, so that the program still reads through them.
dpkg -x "$package" "$scratch/root"
folder=$scratch/root/opt/opening-balance
config=$scratch/root/etc/opt/opening-balance
for file in opening-balance.ini dbconfig.txt; do
    ln -sfn "$config/$file" "$folder/$file"
done
database=$scratch/shop.fdb
printf "CREATE DATABASE '%s' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n%s\nCOMMIT;\n" \
    "$database" "$(cat "$root/schema/suite.sql")" \
    | sed '/^CREATE TABLE PRODUCT_PLACE/,/^);/d; /IX_PROD_PLACE_0/d' \
    | isql-fb -q -bail -user SYSDBA > /dev/null
printf 'Database=%s\nuser_name=SYSDBA\npassword=\nsqldialect=3\nservercharset=UTF8\n' \
    "$database" > "$config/dbconfig.txt"

QT_QPA_PLATFORM=offscreen "$folder/opening-balance" > "$scratch/program.log" 2>&1 &
program=$!
sleep 5
kill -0 "$program" 2>/dev/null || { cat "$scratch/program.log" >&2; fail "the program did not stay up"; }
kill -KILL "$program"
wait "$program" 2>/dev/null || true

created=$(isql-fb -q -user SYSDBA "$database" <<<"SELECT COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'PRODUCT_PLACE';" | tr -d ' \n=' | sed 's/COUNT//')
[ "$created" = 1 ] || fail "the program from the package did not connect to its database"
echo "check-package: $package is complete and its program runs"
