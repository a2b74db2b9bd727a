# The files held open of scripts/test-windows-program.sh (sourced there, not
# run alone): a small Windows program built here with mingw-w64
# (tests/windows/file_holder_windows.cpp) holds a list as Excel holds it
# (open for reading, sharing reading and writing but not deleting) while
# kazerune-cli.exe works on it: before a run (held as Excel holds a file it
# opened itself, sharing reading alone); in the middle of a run whose hole is
# fetched again at the end, so that the patch of the list meets the held
# file (held as Excel holds a file another program writes, sharing writing
# too: the run writes on); and as the output of --merge, --changes and
# --xlsx. Each waits, says so once, and finishes once the holder lets go, or
# ends with a Japanese message naming the cause.

holder="$build/file_holder.exe"
x86_64-w64-mingw32-g++-posix -municode -static -O2 -o "$holder" "$root/tests/windows/file_holder_windows.cpp"
hold() { # FILE [--deny-write]: held from now until release FILE; false when the holder could not take it
  rm -f "$1.release" "$work/holder.out"
  "${japanese[@]}" wine "$holder" "$(windows_path "$1")" "${@:2}" >"$work/holder.out" 2>&1 &
  holder_program=$!
  for _ in $(seq 200); do grep -q held "$work/holder.out" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
release() { # FILE
  touch "$1.release"
  wait "$holder_program" || true
  rm -f "$1.release"
}
said() { # LOG TEXT: how often the log says the text (0 before the command has made its log)
  [ -f "$1" ] || { echo 0 && return; }
  grep -c "$2" "$1" || true
}
waits_for() { # LOG PROCESS: true once the command says that it waits (within 3 minutes, while it runs)
  for _ in $(seq 1800); do
    [ "$(said "$1" 'が他のプログラムで開かれています。閉じられるのを最大 5 分待ちます。')" -ge 1 ] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Held before a run: the run cannot make its list there, says why in
# Japanese, and leaves the file as it was.
held_before_a_run() {
  local file="$out/開いている一覧.csv" status=0
  printf 'open in Excel\r\n' >"$file"
  hold "$file" --deny-write || return 1
  windows_cli --out "$(windows_path "$file")" "${selection[@]}" 2>"$work/held-before.log" || status=$?
  release "$file"
  echo "        the user sees (exit $status): $(grep -v '^市区町村' "$work/held-before.log" | head -n 3 | tr '\n' ' ')"
  [ "$status" -eq 8 ] && grep -q 'Excel などの他のプログラムで開かれています' "$work/held-before.log" &&
    [ "$(cat "$file")" = $'open in Excel\r' ]
}
check "a list held open before a run: exit 8, the cause in Japanese, the file as it was" held_before_a_run

# Held from the middle of a run to after its end: a second fixture site
# fails one facility page four times, so that it is a hole fetched again at
# the end (after the minute's pause) and the list must be patched.
mkdir -p "$work/held-site"
"$linux_bin/fixture_site" "$work/held-site" --fail-first 4 >"$work/held-site.ini" 2>"$work/held-site.log" &
held_site=$!
for _ in $(seq 100); do [ "$(wc -l <"$work/held-site.ini" 2>/dev/null || echo 0)" -ge 3 ] && break; sleep 0.1; done
held_host="$(sed -n 's/^Host=//p' "$work/held-site.ini")"
held_mid_run() {
  local file="$out/取得中に開いた一覧.csv" status=0 run
  windows_cli --out "$(windows_path "$file")" "${selection[@]}" --site "$held_host" \
    --ca-file "$(windows_path "$work/held-site/ca.pem")" 2>"$work/held-mid.log" &
  run=$!
  for _ in $(seq 600); do
    [ "$(wc -l 2>/dev/null <"$file" || echo 0)" -ge 2 ] && break
    kill -0 "$run" 2>/dev/null || break
    sleep 0.1
  done
  hold "$file" || { wait "$run"; return 1; }
  waits_for "$work/held-mid.log" "$run" || { release "$file"; wait "$run"; return 1; }
  sleep 6 # a try or two more, still held
  release "$file"
  wait "$run" || status=$?
  echo "        the user sees (exit $status): $(grep 'が他のプログラムで開かれています' "$work/held-mid.log")"
  # The page left out by the fixture site stays a hole: 7, as without the holder.
  [ "$status" -eq 7 ] && [ "$(said "$work/held-mid.log" '閉じられるのを最大 5 分待ちます')" -eq 1 ] &&
    grep -q '取得し直した事業所: 1  取得できなかった事業所: 1' "$work/held-mid.log" &&
    [ "$(sed "s/$held_host/HOST/g" "$file")" = "$(sed "s/$(sed -n 's/^Host=//p' "$work/site.ini")/HOST/g" "$work/linux.csv")" ]
}
check "a list held open from the middle of a run: the patch waits, then the CSV as on Linux (exit 7)" held_mid_run
kill "$held_site" 2>/dev/null || true
held_site=""

# The list commands' outputs held open: each waits and, once the holder lets
# go, writes what it writes without a holder (its exit code too).
held_output() { # EXTENSION ARGUMENTS... (with @OUT@ for the output)
  local file="$out/開いている出力.$1" free="$out/開いていない出力.$1" status=0 free_status=0 command
  shift
  windows_cli "${@//@OUT@/$(windows_path "$free")}" 2>/dev/null || free_status=$?
  printf 'open in Excel' >"$file"
  hold "$file" --deny-write || return 1
  windows_cli "${@//@OUT@/$(windows_path "$file")}" 2>"$work/held-output.log" &
  command=$!
  waits_for "$work/held-output.log" "$command" || { release "$file"; wait "$command"; return 1; }
  release "$file"
  wait "$command" || status=$?
  [ "$status" -eq "$free_status" ] && [ "$(said "$work/held-output.log" '閉じられるのを最大 5 分待ちます')" -eq 1 ] ||
    return 1
  if [ "${file##*.}" = xlsx ]; then unzip -l "$file" | grep -q xl/worksheets/sheet1.xml; else cmp -s "$free" "$file"; fi
}
list_file="$(windows_path "$out/障害者福祉施設一覧.csv")"
check "--merge onto a list held open waits and writes it" held_output csv --merge "$list_file" "$list_file" --out @OUT@
check "--changes onto a list held open waits and writes it" held_output csv --changes "$list_file" "$list_file" --out @OUT@
check "--xlsx onto a workbook held open waits and writes it" held_output xlsx --xlsx "$list_file" --out @OUT@
