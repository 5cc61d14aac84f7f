#!/usr/bin/env bash
# Installs the Debian packages the suite builds and tests with, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-mysql
  qt6-serialport-dev libgl-dev
  libcurl4-openssl-dev libxlsxwriter-dev libzint-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  mariadb-server mariadb-client python3 python3-pyftpdlib python3-openssl python3-openpyxl socat iputils-ping poppler-utils zbar-tools
  openssh-server openssh-client lld
  sqlite3 libsqlite3-dev openssl clang libclang-rt-14-dev
  chromium php-cli
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
