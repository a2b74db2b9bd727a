#!/usr/bin/env bash
# Configures and builds the project into build/ (or $KAZERUNE_BUILD_DIR);
# only the targets of $KAZERUNE_BUILD_TARGETS (separated by spaces) when set.
# With ccache installed, compiles go through it (shared by every checkout
# below the same parent folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAZERUNE_BUILD_DIR:-$root/build}"
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "$@"
targets=()
[ -n "${KAZERUNE_BUILD_TARGETS:-}" ] && read -r -a targets <<<"--target $KAZERUNE_BUILD_TARGETS"
cmake --build "$build" "${targets[@]}"
