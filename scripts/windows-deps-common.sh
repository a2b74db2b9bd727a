# What the Windows build scripts share (sourced, not run): the cache folder of
# the libraries built for Windows, the packages that build them, and each
# library's Debian version and install folder.
cache="${KAZERUNE_WINDOWS_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kazerune-windows}"
jobs="$(nproc)"
# The libraries of the command line, and with Qt those of the window.
cli_libraries=(openssl curl sqlite3 libxlsxwriter cli11)
windows_libraries=("${cli_libraries[@]}" qt6-base)
windows_build_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
                        dpkg-dev make perl tcl qt6-base-dev qt6-base-dev-tools)

# The versions of NAME's source package that the apt sources list, newest first.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | sort -r -V
}

# The version of NAME built here: the one recorded when its source was
# fetched (a mirror may lack the newest listed), else the newest listed.
version_of() {
  if [ -f "$cache/src/$1.version" ]; then
    cat "$cache/src/$1.version"
  else
    source_versions "$1" | head -n 1
  fi
}

prefix_of() {
  local version
  version="$(version_of "$1")"
  [ -n "$version" ] || { echo "no source package found for $1" >&2; return 1; }
  echo "$cache/$1-$version"
}
