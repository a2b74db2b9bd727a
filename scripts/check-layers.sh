#!/usr/bin/env bash
# Checks the include rules between the source folders. From the top down:
# main/ -> crawl/ and lists/ -> areas/, net/, parse/. A folder includes only
# from the folders it may use; crawl/ and lists/ never include each other;
# parse/ includes from no other folder.
# Prints every include that breaks a rule as file:line and exits 1 if any.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# The folders each folder may include from, besides itself.
declare -A allowed=(
  [parse]=""
  [net]="parse"
  [areas]="parse net"
  [crawl]="parse net areas"
  [lists]="parse net areas"
  [main]="parse net areas crawl lists"
)
layered="parse net areas crawl lists main"

status=0
for folder in $layered; do
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    target="$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"${rest#*:}")"
    [ "$target" = "$folder" ] && continue
    case " $layered " in *" $target "*) ;; *) continue ;; esac
    case " ${allowed[$folder]} " in *" $target "*) continue ;; esac
    echo "$file:$line: $folder/ may not include from $target/"
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done

# Code of one system stands in a file of its own beside the others', named
# NAME_windows.cpp or NAME_posix.cpp after the header they share (a test of
# one system: NAME_windows_test.cpp); the build takes the platform's. No other file asks which system it is built for.
while IFS= read -r hit; do
  where="${hit%:*}"
  echo "$where: _WIN32 outside a *_windows.cpp or *_posix.cpp file"
  status=1
done < <(grep -rnoE '\b_WIN32\b' $layered tests bench tools fuzz --include='*.h' --include='*.cpp' |
  grep -vE '^[^:]*_(windows|posix)(_test)?\.cpp:' || true)

[ "$status" -eq 0 ] && echo "layer rules hold"
exit "$status"
