#!/usr/bin/env bash
# Installs the Debian packages that are needed and not there yet; does nothing when all of them
# are there already.
#   deps.sh run    what building and running the program need (scripts/run.sh)
#   deps.sh test   that, and what the tests need on top (scripts/test.sh); the default
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev
  # Qt's own texts (context menus, key names) in German: qtbase_de.qm.
  qt6-translations-l10n
  libudev-dev
  fonts-dejavu-core fonts-dejavu-extra
)
test_packages=(
  clang-format
  libgtest-dev libgmock-dev
  qt6-qpa-plugins
  clang libclang-rt-14-dev
  # The sources from which the test command builds a German locale of its own.
  locales
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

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
