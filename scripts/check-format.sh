#!/usr/bin/env bash
# Checks that every C++ source file of the project is laid out as .clang-format
# says; names each file that is not. `scripts/check-format.sh --fix` lays them
# out instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/check-format.$$; then
  grep -o '^[^:]*:[0-9]*' /tmp/check-format.$$ | sort -u | head -40
  rm -f /tmp/check-format.$$
  echo "check-format: files above differ from .clang-format; scripts/check-format.sh --fix lays them out" >&2
  exit 1
fi
rm -f /tmp/check-format.$$
echo "check-format: ${#files[@]} files laid out as .clang-format says"
