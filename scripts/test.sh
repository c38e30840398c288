#!/usr/bin/env bash
# Installs what is needed, checks the format, builds and runs every test: the plain build (its
# store and window suites also under a German locale), the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzzers for a bounded time; builds the release
# configuration of scripts/run.sh too. Warnings are errors in all four.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

# Every source in the one format of .clang-format (and tests/.clang-format).
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_WERROR=ON
cmake --build build/test -j"$jobs"

# Two tests of one name would let a result, or a -R filter, stand for the wrong one.
twice=$(ctest --test-dir build/test -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort | uniq -d)
if [ -n "$twice" ]; then
  echo "test names listed more than once:" >&2
  echo "$twice" >&2
  exit 1
fi
ctest --test-dir build/test --output-on-failure -j"$jobs" --no-tests=error

# The store and window suites once more as a German user runs them, where the C library prints
# a decimal comma. The locale is built into a folder of our own, so the machine's locale
# settings stay as they are.
locales="$PWD/build/locale"
if [ ! -f "$locales/de_DE.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$locales"
  localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"
fi
export LOCPATH="$locales"
if [ "$(LC_ALL=de_DE.UTF-8 locale decimal_point)" != "," ]; then
  echo "the German locale in $locales does not work" >&2
  exit 1
fi
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
  ctest --test-dir build/test --output-on-failure -j"$jobs" --no-tests=error -L '^(store|ui)$'
unset LOCPATH

# The configuration that scripts/run.sh builds for users: -O3 warns where the others do not.
cmake -S . -B build/release-werror -DCMAKE_BUILD_TYPE=Release -DKORVO_TESTS=OFF -DKORVO_BENCH=OFF \
  -DKORVO_WERROR=ON
cmake --build build/release-werror -j"$jobs"

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DKORVO_SANITIZE=ON -DKORVO_BENCH=OFF -DKORVO_WERROR=ON
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs" --no-tests=error

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVO_WERROR=ON -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKORVO_FUZZ=ON -DKORVO_UI=OFF -DKORVO_TESTS=OFF
cmake --build build/fuzz -j"$jobs"
ctest --test-dir build/fuzz --output-on-failure -j"$jobs" --no-tests=error
