#!/usr/bin/env bash
# Builds the libraries of the Windows program for x86_64 Windows with Debian's
# mingw-w64, from Debian's own source packages (apt-get source; the deb-src
# lines are added beside the machine's apt sources when missing):
#
#   scripts/build-windows-deps.sh [LIBRARY...]
#
# LIBRARY is any of openssl, curl, sqlite3, libxlsxwriter, cli11 and qt6-base
# (all of them when none is named; curl needs openssl). Each is installed into a folder
# of its own under the cache folder (outside the clone:
# $KAZERUNE_WINDOWS_DEPS_DIR, by default ~/.cache/kazerune-windows), named by
# the library and its Debian version, and a folder that holds a finished build
# is used again as it is. zlib comes built from Debian (libz-mingw-w64-dev).
#
# Prints the time each library took; a library that fails names its log with
# its last lines, the others are still built, and the script exits 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/windows-deps-common.sh"
"$root/scripts/setup-deps.sh" "${windows_build_packages[@]}"

add_source_lines() {
  apt-get source --print-uris openssl >/dev/null 2>&1 && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Adding the deb-src lines of the machine's apt sources"
  local list
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -e "$list" ] && grep -q '^Types:.*\bdeb\b' "$list" && grep -q 'debian' "$list" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$list" | $sudo tee "/etc/apt/sources.list.d/src-$(basename "$list")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/src-sources.list >/dev/null
  fi
  $sudo apt-get update -qq
}

# Fetches NAME's source package, the newest version the mirror serves,
# records that version and unpacks it into $cache/src/NAME-VERSION (once);
# prints that folder.
unpack_source() {
  local name="$1" version download="$cache/src/download-$1"
  for version in $(source_versions "$name"); do
    local folder="$cache/src/$name-$version"
    if [ ! -f "$folder/.unpacked" ]; then
      rm -rf "$folder" "$download"
      mkdir -p "$download"
      (cd "$download" && apt-get source -qq -o APT::Sandbox::User=root --download-only "$name=$version") >&2 ||
        { echo "$name $version: not served, trying an older version" >&2; continue; }
      dpkg-source --no-check -x "$download"/*.dsc "$folder" >&2 || return 1
      # dpkg-source leaves a copy of the upstream tarballs beside the folder.
      rm -rf "$download" "$cache/src/${name}_"*
      touch "$folder/.unpacked"
    fi
    echo "$version" >"$cache/src/$name.version"
    echo "$folder"
    return 0
  done
  rm -rf "$download"
  echo "$name: no version of its source package could be fetched" >&2
  return 1
}

multiarch="$(gcc -print-multiarch)"
toolchain=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-toolchain.cmake" -DCMAKE_BUILD_TYPE=Release)

build_openssl() { # source prefix
  (cd "$1" && ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$2" --libdir=lib \
     shared no-tests no-legacy no-engine no-module &&
     make -j"$jobs" build_sw && make install_sw)
}

build_curl() {
  cmake -S "$1" -B "$1/build-windows" "${toolchain[@]}" -DCMAKE_INSTALL_PREFIX="$2" \
    -DKAZERUNE_WINDOWS_PREFIXES="$(prefix_of openssl)" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_OPENSSL=ON -DCURL_USE_SCHANNEL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_DISABLE_LDAP=ON \
    -DENABLE_MANUAL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none &&
    cmake --build "$1/build-windows" -j"$jobs" && cmake --install "$1/build-windows"
}

# Debian's tree of SQLite makes the one-file amalgamation with tclsh and the
# compiler of this machine (the file is the same for every system); the
# library is that file compiled for Windows into sqlite3.dll.
build_sqlite3() {
  local build="$1/build-windows"
  mkdir -p "$build" "$2/bin" "$2/lib" "$2/include" &&
    (cd "$build" && ../configure && make sqlite3.c) &&
    x86_64-w64-mingw32-gcc-posix -O2 -shared -DSQLITE_API='__declspec(dllexport)' -DSQLITE_THREADSAFE=1 \
      -o "$2/bin/sqlite3.dll" "$build/sqlite3.c" -Wl,--out-implib,"$2/lib/libsqlite3.dll.a" &&
    cp "$build/sqlite3.h" "$2/include/"
}

# Its MinGW build opens files with the narrow calls, which take UTF-8 names
# for the ANSI code page: the wide calls that its MSVC build uses are made
# MinGW's too (the file names and the ZIP writer).
build_libxlsxwriter() {
  sed -i '/^#ifdef __MINGW32__$/,/^#endif$/d' "$1/src/utility.c" "$1/src/packager.c" &&
    perl -0pi -e 's/if\(MSVC\)(\s+list\(APPEND LXW_SOURCES third_party\/minizip\/iowin32.c\))/if(WIN32)$1/' \
      "$1/CMakeLists.txt" &&
    grep -q 'if(WIN32)' "$1/CMakeLists.txt" &&
    cmake -S "$1" -B "$1/build-windows" "${toolchain[@]}" -DCMAKE_INSTALL_PREFIX="$2" -DBUILD_SHARED_LIBS=ON \
    -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF &&
    cmake --build "$1/build-windows" -j"$jobs" && cmake --install "$1/build-windows"
}

# Headers only, installed with their CMake package.
build_cli11() {
  cmake -S "$1" -B "$1/build-windows" "${toolchain[@]}" -DCMAKE_INSTALL_PREFIX="$2" \
    -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF -DCLI11_PRECOMPILED=OFF &&
    cmake --build "$1/build-windows" && cmake --install "$1/build-windows"
}

# Only what the window needs: Core, Gui, Widgets and Test with the Windows
# platform and style plugins, Qt's bundled image and text libraries instead of
# the system's. The host's Qt of the same version gives moc, uic and rcc.
build_qt6-base() {
  local host_cmake="/usr/lib/$multiarch/cmake"
  cmake -S "$1" -B "$1/build-windows" "${toolchain[@]}" -DCMAKE_INSTALL_PREFIX="$2" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF &&
    cmake --build "$1/build-windows" -j"$jobs" && cmake --install "$1/build-windows"
}

libraries=("$@")
[ ${#libraries[@]} -eq 0 ] && libraries=("${windows_libraries[@]}")
mkdir -p "$cache/src" "$cache/logs"
add_source_lines
failed=()
for name in "${libraries[@]}"; do
  declare -F "build_$name" >/dev/null || { echo "build-windows-deps: no such library: $name" >&2; exit 2; }
  prefix="$(prefix_of "$name")"
  if [ -f "$prefix/.complete" ]; then
    echo "$name: $(basename "$prefix") already built"
    continue
  fi
  started=$SECONDS
  log="$cache/logs/$name.log"
  if source_folder="$(unpack_source "$name" 2>"$log")" && prefix="$(prefix_of "$name")" &&
     echo "$name: building $(basename "$prefix") (log: $log)" && rm -rf "$prefix" &&
     "build_$name" "$source_folder" "$prefix" >>"$log" 2>&1; then
    touch "$prefix/.complete"
    rm -rf "$source_folder"
    echo "$name: built in $((SECONDS - started)) s"
  else
    tail -n 30 "$log" >&2 || true
    echo "$name: FAILED after $((SECONDS - started)) s (log: $log)" >&2
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "build-windows-deps: not built: ${failed[*]}" >&2
  exit 1
fi
