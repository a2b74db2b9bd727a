#!/usr/bin/env bash
# Configures and builds the project into build/ (or $KAZERUNE_BUILD_DIR);
# only the targets of $KAZERUNE_BUILD_TARGETS (separated by spaces) when set.
# With ccache installed, compiles go through it (shared by every checkout
# below the same parent folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAZERUNE_BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
  # Debug information names the build folder; leaving it out of the hash lets
  # checkouts side by side share their objects.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "$@"
targets=()
[ -n "${KAZERUNE_BUILD_TARGETS:-}" ] && read -r -a targets <<<"--target $KAZERUNE_BUILD_TARGETS"
cmake --build "$build" "${targets[@]}"
