#!/usr/bin/env bash
# Builds the Debian package and checks it: lintian reports no error and no
# warning, its file list with the links from the program folder into the
# configuration folder, its conffiles, its declared dependencies, and that the
# program unpacked from it into a scratch root starts and connects to an
# embedded database named in a dbconfig.txt that it reaches through its link
# (its connect-time work creates the tables that the database lacks).
# Then, as root, it installs the package with apt as an administrator does:
# the group opening-balance and the installation settings readable only by
# root and that group; a clerk (a plain account of the group, made for the
# check) starts the program through the launcher on an embedded database
# while /tmp/firebird is closed to it; a clerk outside the group is told who
# may read the settings; an upgrade keeps an edited dbconfig.txt; a purge
# leaves nothing of the package behind.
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
for script in postinst postrm; do
    [ -x "$scratch/control/$script" ] || fail "the package has no $script"
done
mode=$(dpkg-deb -c "$package" | awk '$6 == "./etc/opt/opening-balance/opening-balance.ini" { print $1 }')
[ "$mode" = -rw-r----- ] || fail "the installation settings are shipped as $mode, not -rw-r-----"
depends=$(dpkg-deb -f "$package" Depends)
for dependency in libfbclient2 libqt6widgets6 libquazip1-qt6-1 qt6-qpa-plugins qt6-translations-l10n \
    fonts-arphic-uming fonts-dejavu-core adduser; do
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

# Installed as an administrator installs it: only root may, and a package of
# this name that is installed already is left alone.
[ "$(id -u)" = 0 ] || fail "installing the package needs root"
if dpkg-query -W -f='${Status}' opening-balance 2> /dev/null | grep -q ' installed$'; then
    fail "opening-balance is installed on this machine already; remove it before the check"
fi
clerk=obclerk$$
stranger=obother$$
clerk_folder=$(mktemp -d /tmp/opening-balance-clerk.XXXXXX)
cleanup() {
    apt-get purge -y -q opening-balance > /dev/null 2>&1 || true
    for account in "$clerk" "$stranger"; do
        if id "$account" > /dev/null 2>&1; then
            rm -rf "/tmp/opening-balance-$(id -u "$account")"
            userdel "$account"
        fi
    done
    rm -rf "$scratch" "$clerk_folder"
}
trap cleanup EXIT
install_package() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$1" > "$scratch/apt.log" 2>&1 \
        || { cat "$scratch/apt.log" >&2; fail "apt-get cannot install $1"; }
}
settings=/etc/opt/opening-balance/opening-balance.ini
settings_mode() {
    [ "$(stat -c '%a %U %G' "$settings")" = "640 root opening-balance" ] \
        || fail "$1: the installation settings are $(stat -c '%a %U %G' "$settings"), not 640 root opening-balance"
}

install_package "$package"
getent group opening-balance > /dev/null || fail "the package made no group opening-balance"
settings_mode "after the installation"

# A clerk in the group, and an account outside it; /tmp/firebird, where
# only root and the group firebird write, is no folder of theirs.
useradd --no-create-home --home-dir "$clerk_folder" --shell /bin/sh --groups opening-balance "$clerk"
useradd --no-create-home --home-dir "$clerk_folder" --shell /bin/sh "$stranger"
runuser -u "$clerk" -- cat "$settings" > /dev/null || fail "a clerk of the group cannot read the settings"
if runuser -u "$stranger" -- cat "$settings" > /dev/null 2>&1; then
    fail "an account outside the group reads the settings"
fi
shop=$clerk_folder/shop.fdb
printf "CREATE DATABASE '%s' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n%s\nCOMMIT;\n" \
    "$shop" "$(cat "$root/schema/suite.sql")" \
    | sed '/^CREATE TABLE PRODUCT_PLACE/,/^);/d; /IX_PROD_PLACE_0/d' \
    | isql-fb -q -bail -user SYSDBA > /dev/null
chown -R "$clerk:" "$clerk_folder"
chmod 0755 "$clerk_folder"
printf 'Database=%s\nuser_name=SYSDBA\npassword=\nsqldialect=3\nservercharset=UTF8\n' "$shop" \
    > "$scratch/dbconfig.txt"
install -m 0640 -g opening-balance "$scratch/dbconfig.txt" /etc/opt/opening-balance/dbconfig.txt

# The clerk starts the program from the PATH as the desktop entry does, with
# the environment of a login without a desktop session.
runuser -u "$clerk" -- env -i PATH=/usr/bin:/bin HOME="$clerk_folder" QT_QPA_PLATFORM=offscreen \
    opening-balance > "$scratch/clerk.log" 2>&1 &
program=$!
sleep 5
kill -0 "$program" 2> /dev/null || { cat "$scratch/clerk.log" >&2; fail "the clerk's program did not stay up"; }
# The program is the clerk's own process under runuser.
clerk_program=$(pgrep -u "$clerk" -x opening-balance) || fail "the clerk's program is not running"
kill -TERM "$clerk_program"
wait "$program" || { cat "$scratch/clerk.log" >&2; fail "the clerk's program did not end cleanly on SIGTERM"; }
lock=/tmp/opening-balance-$(id -u "$clerk")
[ "$(stat -c '%U %a' "$lock" 2> /dev/null)" = "$clerk 700" ] \
    || fail "the launcher gave the clerk no lock folder of its own ($lock)"
created=$(isql-fb -q -user SYSDBA "$shop" <<<"SELECT COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'PRODUCT_PLACE';" | tr -d ' \n=' | sed 's/COUNT//')
[ "$created" = 1 ] || { cat "$scratch/clerk.log" >&2; fail "the clerk's program did not connect to its embedded database"; }

# An upgrade keeps what the administrator edited, and the settings' modes.
printf '[database]\ndefault_password=edited\n' > "$settings"
dpkg-deb -R "$package" "$scratch/next"
sed -i 's/^Version: \(.*\)$/Version: \1+next/' "$scratch/next/DEBIAN/control"
dpkg-deb -b --root-owner-group "$scratch/next" "$scratch/next.deb" > /dev/null
install_package "$scratch/next.deb"
[ "$(dpkg-query -W -f='${Version}' opening-balance)" = "$(dpkg-deb -f "$package" Version)+next" ] \
    || fail "the upgrade did not install"
grep -q '^default_password=edited$' "$settings" || fail "the upgrade lost the edited settings"
grep -q "^Database=$shop\$" /etc/opt/opening-balance/dbconfig.txt || fail "the upgrade lost dbconfig.txt"
settings_mode "after the upgrade"

# A purge leaves nothing of the package: neither its files nor the
# administrator's dbconfig.txt nor the folders.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q opening-balance > "$scratch/apt.log" 2>&1 \
    || { cat "$scratch/apt.log" >&2; fail "apt-get cannot purge the package"; }
for path in /etc/opt/opening-balance /opt/opening-balance /usr/bin/opening-balance \
    /usr/share/doc/opening-balance /usr/share/man/man1/opening-balance.1.gz; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        fail "the purge left $path"
    fi
done
if dpkg-query -W opening-balance > /dev/null 2>&1; then
    fail "dpkg still knows the package after the purge"
fi
echo "check-package: $package is complete, installs, runs for a clerk and purges cleanly"
