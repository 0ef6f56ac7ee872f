#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests, the demo and the
# benchmarks need, and the packages named as arguments (scripts/fuzz.sh adds
# clang's). Quiet, and quick when everything is there already.
set -euo pipefail

packages=(
    build-essential cmake pkg-config            # compiler and build
    qt6-base-dev                                # Qt 6 Widgets and Core
    qt6-translations-l10n                       # Qt's own texts in Traditional Chinese
    libfbclient2 firebird-dev                   # Firebird client library and headers
    firebird3.0-server firebird3.0-utils        # server and embedded engine, isql-fb
    googletest libgtest-dev libbenchmark-dev    # tests and benchmarks
    xvfb xdotool imagemagick                    # screenshots and GUI checks
    debootstrap                                 # the Debian 13 root of the Firebird 4.0 tests
    shellcheck                                  # the scripts' lint
    poppler-utils                               # the report tests read the PDF as text
    fonts-arphic-uming                          # a Ming typeface for the Chinese texts
    fonts-dejavu-core                           # DejaVu Serif for Latin letters and digits
    locales                                     # a decimal-comma locale for the number tests
    lintian                                     # Debian's checks of the package
    clang-format-14                             # scripts/check-format.sh
    clang-tidy-14                               # the checks of .clang-tidy in scripts/test.sh
    libquazip1-qt6-dev                          # reading the cells of an .xlsx workbook
    "$@"
)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq "${missing[@]}" > /dev/null
fi

# The number tests run under a desktop locale that writes decimal commas.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
