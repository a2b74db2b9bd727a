# The compiler cache of the build scripts (sourced, not run): with ccache
# installed, `launcher` holds the CMake option that sends compiles through it,
# shared by every checkout below the same parent folder as $root.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
  # Debug information names the build folder; leaving it out of the hash lets
  # checkouts side by side share their objects.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
