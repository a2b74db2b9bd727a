#!/usr/bin/env bash
# Builds the parts of the program that can be built for Windows here, with
# their GoogleTest tests, with Debian's mingw-w64 (tests/windows/, into
# build-windows/ or $KAZERUNE_WINDOWS_BUILD_DIR), and runs the tests under
# Wine with a Japanese system locale, so that the ANSI code page is 932 as on
# a Japanese Windows. Wine's folder (WINEPREFIX) is made under the build
# folder on first use. Arguments go to the test program (--gtest_filter=...).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 googletest locales
build="${KAZERUNE_WINDOWS_BUILD_DIR:-$root/build-windows}"
started=$SECONDS

# The code page table generator runs here, on the build machine.
generator="$build/host/gen_cp932_tables"
if [ ! "$generator" -nt "$root/tools/gen_cp932_tables.cpp" ]; then
  mkdir -p "$build/host"
  g++ -std=c++20 -O2 -o "$generator" "$root/tools/gen_cp932_tables.cpp"
fi

source "$root/scripts/compiler-cache.sh"
cmake -S "$root/tests/windows" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DKAZERUNE_HOST_CP932_GENERATOR="$generator" >/dev/null
cmake --build "$build"
built=$SECONDS

source "$root/scripts/wine-japanese.sh"
use_japanese_wine "$build"

status=0
"${japanese[@]}" wine "$build/windows_tests.exe" --gtest_brief=1 "$@" || status=$?
echo "test-windows: built in $((built - started)) s, tests under Wine in $((SECONDS - built)) s"
exit "$status"
