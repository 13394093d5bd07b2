#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and `make run` need, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev libgl-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libglx-dev libegl-dev libvulkan-dev
  sqlite3 postgresql postgresql-client libpq-dev libsqlite3-dev libicu-dev
  xvfb xauth x11-utils poppler-utils qpdf fonts-dejavu-core fonts-liberation2
  libfreetype-dev libharfbuzz-dev libfontconfig-dev zlib1g-dev libxlsxwriter-dev python3-openpyxl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
