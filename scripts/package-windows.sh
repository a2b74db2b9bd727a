#!/usr/bin/env bash
# Builds the Windows program here with mingw-w64 and the libraries of
# scripts/build-windows-deps.sh, and makes the ZIP its users unzip:
#
#   scripts/package-windows.sh [--cli-only]
#
# dist/Kazerune-VERSION-windows-x64.zip holds kazerune.exe, kazerune-cli.exe,
# db/zrk_data.db, guide-ja.html, Qt's platform and style plugins with its
# Japanese texts, and exactly the DLLs that these import, found by reading
# their import tables (objdump), never from a list. With --cli-only the
# window is left out (no Qt needed): the folder is made for the tests of
# the command line and no ZIP is written.
#
# The folder the ZIP is made from stays in the build folder
# (build-windows-program/ or $KAZERUNE_WINDOWS_PROGRAM_BUILD_DIR); its path
# is the last line printed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/windows-deps-common.sh"
window=ON
libraries=("${windows_libraries[@]}")
if [ "${1:-}" = "--cli-only" ]; then
  window=OFF
  libraries=("${cli_libraries[@]}")
fi
"$root/scripts/build-windows-deps.sh" "${libraries[@]}"
"$root/scripts/setup-deps.sh" zip
version="$(sed -n 's/^project(Kazerune VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
name="Kazerune-$version-windows-x64"
build="${KAZERUNE_WINDOWS_PROGRAM_BUILD_DIR:-$root/build-windows-program}"

# The generators of tables, the area database and the guide, built for this machine.
KAZERUNE_BUILD_TARGETS="gen_cp932_tables make_area_db make_guide_html" "$root/scripts/build.sh" >/dev/null
host_tools="${KAZERUNE_BUILD_DIR:-$root/build}/tools"

prefixes=()
for library in "${libraries[@]}"; do prefixes+=("$(prefix_of "$library")"); done
qt_prefix="$(prefix_of qt6-base)"
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  `# -O2 as on Linux: GCC 12's -O3 warns falsely of overlapping copies inside std::string` \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DKAZERUNE_WINDOWS_PREFIXES="$(IFS=';' && echo "${prefixes[*]}")" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
  -DKAZERUNE_HOST_TOOLS_DIR="$host_tools" -DKAZERUNE_BUILD_WINDOW="$window" \
  -DKAZERUNE_BUILD_TESTS=OFF -DKAZERUNE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build"

folder="$build/$name"
rm -rf "$folder"
cmake --install "$build" --prefix "$folder" >/dev/null
if [ "$window" = ON ]; then
  # Loaded by Qt at run time, so no import names them: the platform plugin
  # and the Windows style, and Qt's own texts of its dialogs in Japanese.
  mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
  cp "$qt_prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
  cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
  cp /usr/share/qt6/translations/qtbase_ja.qm "$folder/translations/"
fi

# Every DLL that an executable or plugin of the folder imports, and what those
# import in turn, from the libraries' folders and the compiler's; a DLL found
# in none of them is one of Windows' own.
search=()
for prefix in "${prefixes[@]}"; do search+=("$prefix/bin"); done
compiler=x86_64-w64-mingw32-g++-posix
search+=("$(dirname "$("$compiler" -print-file-name=libstdc++-6.dll)")"
         "$(dirname "$("$compiler" -print-file-name=libwinpthread-1.dll)")"
         /usr/x86_64-w64-mingw32/lib)
find_dll() { # NAME: its path, or nothing
  local dir found
  for dir in "${search[@]}"; do
    found="$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)"
    if [ -n "$found" ]; then
      echo "$found"
      return
    fi
  done
}
queue=()
while IFS= read -r -d '' file; do queue+=("$file"); done < <(find "$folder" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
windows_dlls=()
while [ ${#queue[@]} -gt 0 ]; do
  file="${queue[0]}"
  queue=("${queue[@]:1}")
  while read -r dll; do
    [ -n "$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
    found="$(find_dll "$dll")"
    if [ -n "$found" ]; then
      cp "$found" "$folder/"
      queue+=("$folder/$(basename "$found")")
    elif [[ ! " ${windows_dlls[*]} " == *" $dll "* ]]; then
      windows_dlls+=("$dll")
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
echo "package-windows: from Windows itself: ${windows_dlls[*]}"
# No debug information travels to the users.
find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

if [ "$window" = ON ]; then
  mkdir -p "$root/dist"
  zip_file="$root/dist/$name.zip"
  rm -f "$zip_file"
  (cd "$build" && zip -q -r -X "$zip_file" "$name")
  echo "package-windows: $zip_file, $(du -k "$zip_file" | cut -f1) KB:"
  (cd "$build" && find "$name" -type f -printf '  %P  %s bytes\n' | sort)
fi
echo "$folder"
