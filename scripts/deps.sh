#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing.
set -euo pipefail
packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
          qt6-translations-l10n libsodium-dev
          libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev fonts-dejavu-core
          clang-format-14 locales desktop-file-utils dpkg-dev file libreoffice-calc-nogui
          ninja-build ccache python3 xvfb xdotool libpq-dev postgresql postgresql-client sqlite3
          cups poppler-utils)
# cups and poppler-utils: the printing tests start a CUPS scheduler of their own and read its PDF
# back (tests/support/cups_server.h); they neither need nor touch the system's scheduler.
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
