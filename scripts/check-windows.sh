#!/usr/bin/env bash
# Compiles every source file of the program for Windows with Debian's
# mingw-w64 (C++20, syntax only, warnings as errors) and names each file and
# line that fails. The sources are those of every top folder with a
# CMakeLists.txt except tests, bench, tools and fuzz, so new files are checked
# without being listed here; of a part with a file per system, the
# *_windows.cpp file (never the *_posix.cpp one).
#
# Only Linux headers of the libraries are at hand: libcurl, SQLite, CLI11,
# OpenSSL and libxlsxwriter are portable as Debian ships them; Qt's Linux
# headers serve for a syntax check of the window. Nothing is linked and nothing runs on Windows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh" g++-mingw-w64-x86-64-posix

compiler=x86_64-w64-mingw32-g++-posix
multiarch="$(gcc -print-multiarch)"
qt="/usr/include/$multiarch/qt6"

# The library headers in a folder of their own: the Linux system headers
# beside them must stay out of the Windows compile.
headers="$(mktemp -d)"
logs="$(mktemp -d)"
trap 'rm -rf "$headers" "$logs"' EXIT
ln -s "/usr/include/$multiarch/curl" "$headers/curl"
ln -s /usr/include/sqlite3.h "$headers/sqlite3.h"
ln -s /usr/include/CLI "$headers/CLI"
ln -s /usr/include/xlsxwriter.h "$headers/xlsxwriter.h"
ln -s /usr/include/xlsxwriter "$headers/xlsxwriter"
# OpenSSL's headers with their configuration, which Debian keeps apart.
mkdir "$headers/openssl"
ln -s /usr/include/openssl/* "/usr/include/$multiarch/openssl/"* "$headers/openssl/"

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror
       # as CMakeLists.txt defines them for Windows
       -DUNICODE -D_UNICODE -DNOMINMAX
       -I"$root" -isystem "$headers" -isystem "$qt")
for module in "$qt"/Qt*; do flags+=(-isystem "$module"); done

sources=()
for listing in "$root"/*/CMakeLists.txt; do
  folder="$(basename "$(dirname "$listing")")"
  case "$folder" in tests | bench | tools | fuzz) continue ;; esac
  while IFS= read -r -d '' file; do sources+=("${file#"$root"/}"); done \
    < <(find "$root/$folder" -name '*.cpp' ! -name '*_posix.cpp' -print0 | sort -z)
done

# One compile at a time per core; each keeps its messages in a log of its own.
log_of() { echo "$logs/${1//\//_}"; }
for file in "${sources[@]}"; do
  (cd "$root" && "$compiler" "${flags[@]}" "$file" >"$(log_of "$file").log" 2>&1 ||
     touch "$(log_of "$file").failed") &
  while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n || true; done
done
wait

failed=0
for file in "${sources[@]}"; do
  if [ -e "$(log_of "$file").failed" ]; then
    cat "$(log_of "$file").log"
    echo "FAILED: $file"
    failed=$((failed + 1))
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "check-windows: $failed of ${#sources[@]} source files do not compile for Windows" >&2
  exit 1
fi
echo "check-windows: all ${#sources[@]} source files compile for Windows"
