# What the Windows build scripts share (sourced, not run): the cache folder of
# the libraries built for Windows, the packages that build them, and each
# library's Debian version and install folder.
cache="${KAZERUNE_WINDOWS_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kazerune-windows}"
jobs="$(nproc)"
windows_build_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
                        dpkg-dev make perl tcl qt6-base-dev qt6-base-dev-tools)

# The version of the source package apt-get would fetch for NAME.
version_of() {
  apt-get source --print-uris "$1" 2>/dev/null | sed -n "s/.*'[^']*\/$1_\([^']*\)\.dsc'.*/\1/p" | head -n 1 |
    sed -e 's/%2b/+/gI' -e 's/%7e/~/gI'
}

prefix_of() {
  local version
  version="$(version_of "$1")"
  [ -n "$version" ] || { echo "no source package found for $1" >&2; return 1; }
  echo "$cache/$1-$version"
}
