#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when all
# of them are there already.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-qpa-plugins
  # Running: Qt's own texts (context menus, key names) in German, qtbase_de.qm.
  qt6-translations-l10n
  libudev-dev
  clang libclang-rt-14-dev
  # Testing: the sources from which the test command builds a German locale of its own.
  locales
  fonts-dejavu-core fonts-dejavu-extra
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
