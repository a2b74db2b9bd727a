#!/usr/bin/env bash
# Runs the Windows program as its users get it, under Wine with a Japanese
# system locale (code page 932), from its unzipped folder, against the
# fixture site over HTTPS (its certificate authority in CaFile=), and checks
# it against the Linux build of the same commit:
#
#   scripts/test-windows-program.sh
#
# The command line: a run's CSV byte-identical to the Linux one (Japanese
# folder and file names), a run killed and resumed giving the same bytes, a
# run over a site that leaves nothing out (exit 0), --xlsx, --merge and
# --changes on Japanese paths (given an unfinished list: exit 7 and the note
# naming it by its Windows path), a list held open as Excel holds it
# (scripts/test-windows-held-file.sh), the update of a list from the
# scheduled batch file and held open (scripts/test-windows-update.sh), a
# wrong host, a closed port and an untrusted certificate with their Japanese
# messages and exit codes, an unwritable program folder, an output path too
# long for Windows, and a batch file whose Japanese lines after kazerune-cli
# stay as they were (the console's code page untouched) while the program's
# Japanese shows on the console. The guide's program paths are held against
# the ZIP (or, without the window, its folder). When the Qt build of
# scripts/build-windows-deps.sh is in its cache, also the window:
# kazerune.exe opens on a virtual screen, a picture of it is saved in
# build-windows-program/, a run of two towns started from the keyboard gives
# the same CSV, the window closed from its menu leaves nothing outside its
# folder, and with the program folder unwritable it says so and ends.
# Without that cache the window is skipped, and this says so.
#
# Prints one line per check and "N passed, M failed" at the end; exits 1 when
# a check failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/windows-deps-common.sh"
source "$root/scripts/wine-japanese.sh"
"$root/scripts/setup-deps.sh" wine wine64 locales unzip xvfb xauth x11-utils xdotool imagemagick \
  fonts-ipafont-gothic g++-mingw-w64-x86-64-posix

with_window=0
[ -f "$(prefix_of qt6-base)/.complete" ] && with_window=1
package_options=()
((with_window)) || package_options=(--cli-only)
# The packaging's output shows as it goes; its last line is the folder.
folder="$("$root/scripts/package-windows.sh" "${package_options[@]}" | tee >(cat >&2) | tail -n 1)"
build="$(dirname "$folder")"
KAZERUNE_BUILD_TARGETS="kazerune-cli fixture_site kazerune_area_db" "$root/scripts/build.sh" >/dev/null
linux_bin="${KAZERUNE_BUILD_DIR:-$root/build}/bin"

work="$(mktemp -d)"
site=""
complete_site=""
held_site=""
screen=""
cleanup() {
  [ -n "$site" ] && kill "$site" 2>/dev/null
  [ -n "$complete_site" ] && kill "$complete_site" 2>/dev/null
  [ -n "$held_site" ] && kill "$held_site" 2>/dev/null
  [ -n "$screen" ] && kill "$screen" 2>/dev/null
  wineserver -k 2>/dev/null || true
  chattr -R -i "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
use_japanese_wine "$build"

passed=0
failed=0
check() { # NAME COMMAND...: one line, ok or FAILED
  if "${@:2}"; then
    echo "ok      $1"
    passed=$((passed + 1))
  else
    echo "FAILED  $1"
    failed=$((failed + 1))
  fi
}

serve_fixture_site() { # FOLDER [OPTION...]: its ca.pem in FOLDER, the lines of [Site] in FOLDER.ini, its process in served
  mkdir -p "$1"
  "$linux_bin/fixture_site" "$@" >"$1.ini" 2>"$1.log" &
  served=$!
  for _ in $(seq 100); do [ "$(wc -l <"$1.ini")" -ge 3 ] && break; sleep 0.1; done
}
# The fixture site, and two program folders whose db/zrk.ini reach it: the
# Linux build's and the Windows one as unzipped (or copied, without the ZIP).
serve_fixture_site "$work/site"
site=$served
settings() { # [SITE-FOLDER CA-FILE-NAME]: the [Site] lines that reach that fixture site (by default the first)
  echo "[Site]"
  grep -v '^CaFile=' "${1:-$work/site}.ini"
  echo "CaFile=${2:-ca.pem}"
  echo "PauseMs=0"
}
mkdir -p "$work/linux/db"
cp "$linux_bin/kazerune-cli" "$work/linux/"
cp "$linux_bin/db/zrk_data.db" "$work/site/ca.pem" "$work/linux/db/"
settings >"$work/linux/db/zrk.ini"
windows="$work/Kazerune"
zip_file="$root/dist/$(basename "$folder").zip"
if ((with_window)); then
  unzip -q "$zip_file" -d "$work" && mv "$work/$(basename "$folder")" "$windows"
else
  cp -r "$folder" "$windows"
fi
cp "$work/site/ca.pem" "$windows/db/"
settings >"$windows/db/zrk.ini"

guide_against_package() {
  if ((with_window)); then
    "$root/scripts/check-guide-zip.sh" "$zip_file"
  else
    "$root/scripts/check-guide-zip.sh" --without-window "$folder"
  fi
}
check "every program path of the guide is in the ZIP's folder $(basename "$folder")" guide_against_package

selection=(--prefecture 13 --cities 千代田区,港区)
out="$work/出力 フォルダ"
mkdir -p "$out"
# Wine's drive Z: is the root folder.
windows_path() { echo "Z:${1//\//\\}"; }
linux_cli() { "$work/linux/kazerune-cli" "$@"; }
windows_cli() { "${japanese[@]}" wine "$windows/kazerune-cli.exe" "$@"; }
same_files() { cmp -s "$1" "$2"; }

# The fixture site leaves one page out on purpose (a hole: exit 7, after the
# minute's pause before holes are fetched again: the two runs side by side).
linux_cli --out "$work/linux.csv" "${selection[@]}" 2>"$work/linux.log" &
linux_run=$!
windows_status=0
windows_cli --out "$(windows_path "$out/障害者福祉施設一覧.csv")" "${selection[@]}" 2>"$work/windows.log" ||
  windows_status=$?
linux_status=0
wait "$linux_run" || linux_status=$?
check "a run of 2 towns ends as on Linux (exit $windows_status, Linux $linux_status)" \
  test "$windows_status" -eq "$linux_status"
check "its CSV is byte-identical to Linux's ($(wc -c <"$work/linux.csv") bytes)" \
  same_files "$work/linux.csv" "$out/障害者福祉施設一覧.csv"

# Killed in the middle of a run (as a power cut or the task ended), then resumed.
resumed="$out/中断した一覧.csv"
windows_cli --out "$(windows_path "$resumed")" "${selection[@]}" --pause-ms 150 2>"$work/killed.log" &
run=$!
for _ in $(seq 600); do [ "$(wc -l 2>/dev/null <"$resumed" || echo 0)" -ge 4 ] && break; sleep 0.1; done
# This run's program alone (its arguments name this test's folder).
pkill -9 -f "kazerune-cli.exe.*$(basename "$work")" || true
wait "$run" || true
wineserver -k 2>/dev/null || true
rows_when_killed=$(($(wc -l <"$resumed") - 1))
check "the killed run left its journal ($rows_when_killed rows written)" test -f "$resumed.resume"
resume_status=0
windows_cli --out "$(windows_path "$resumed")" --resume 2>/dev/null || resume_status=$?
check "--resume ends as the unbroken run (exit $resume_status)" test "$resume_status" -eq "$linux_status"
check "the resumed CSV is byte-identical to Linux's" same_files "$work/linux.csv" "$resumed"

# A second fixture site leaves nothing out: a run over it ends complete
# (exit 0). Its list is the list commands' input wherever a check is about
# something else than an unfinished list, whose note names the list by its
# path (a Linux path here, a Windows one there).
serve_fixture_site "$work/complete-site" --all-towns
complete_site=$served
complete_host="$(sed -n 's/^Host=//p' "$work/complete-site.ini")"
complete_list="$out/そろった一覧.csv"
complete_run() {
  local status=0 linux_status=0
  linux_cli --out "$work/linux-complete.csv" "${selection[@]}" --site "$complete_host" \
    --ca-file "$work/complete-site/ca.pem" 2>/dev/null || linux_status=$?
  windows_cli --out "$(windows_path "$complete_list")" "${selection[@]}" --site "$complete_host" \
    --ca-file "$(windows_path "$work/complete-site/ca.pem")" 2>/dev/null || status=$?
  echo "        exit $status, Linux $linux_status"
  [ "$status" -eq 0 ] && [ "$linux_status" -eq 0 ] && same_files "$work/linux-complete.csv" "$complete_list"
}
check "a run of 2 towns with nothing left out ends with 0 as on Linux, the same bytes" complete_run
kill "$complete_site" 2>/dev/null || true
complete_site=""

# The list commands on Japanese paths, each beside the Linux build's output.
# @LIST@ is the complete list, @UNFINISHED@ the one with a hole (of the first
# run), @OUT@ the output.
filled_in=()
fill_in() { # LIST UNFINISHED OUT ARGUMENT...: the arguments with the files put in, in filled_in
  local argument
  filled_in=()
  for argument in "${@:4}"; do
    argument="${argument//@LIST@/"$1"}"
    argument="${argument//@UNFINISHED@/"$2"}"
    filled_in+=("${argument//@OUT@/"$3"}")
  done
}
list_command() { # NAME EXPECTED-EXIT LINUX-OUT WINDOWS-OUT ARGUMENT...: the Windows messages in $work/list-command.log
  local name="$1" expected="$2" linux_out="$3" windows_out="$4" status=0 linux_status=0
  shift 4
  fill_in "$work/linux-complete.csv" "$work/linux.csv" "$linux_out" "$@"
  linux_cli "${filled_in[@]}" >/dev/null 2>&1 || linux_status=$?
  fill_in "$(windows_path "$complete_list")" "$(windows_path "$out/障害者福祉施設一覧.csv")" "$(windows_path "$windows_out")" "$@"
  windows_cli "${filled_in[@]}" >/dev/null 2>"$work/list-command.log" || status=$?
  check "$name ends with $expected as on Linux (got $status, Linux $linux_status)" \
    test "$status" -eq "$expected" -a "$linux_status" -eq "$expected"
}
# The note on the unfinished list, naming it by its Windows path.
unfinished_note() { # ROLE
  echo "$1 ($(windows_path "$out/障害者福祉施設一覧.csv")) は取得が終わっていない一覧です (取得できなかった事業所 1 件)。"
}
list_command "--merge" 0 "$work/merged.csv" "$out/合成した一覧.csv" --merge @LIST@ @LIST@ --out @OUT@
check "--merge writes the same bytes as on Linux" same_files "$work/merged.csv" "$out/合成した一覧.csv"
list_command "--changes from the unfinished list" 7 "$work/changes.csv" "$out/変更点.csv" \
  --changes @UNFINISHED@ @LIST@ --out @OUT@
changes_as_on_linux() {
  same_files "$work/changes.csv" "$out/変更点.csv" && grep -qF "$(unfinished_note 古い一覧)" "$work/list-command.log"
}
check "--changes writes the same bytes as on Linux (its hole 未取得) and names the unfinished list" changes_as_on_linux
same_sheets() { # LINUX-XLSX WINDOWS-XLSX [PART-LEFT-OUT]: the workbooks' parts but their time of making
  rm -rf "$work/xlsx" && mkdir -p "$work/xlsx/linux" "$work/xlsx/windows"
  unzip -q "$1" -d "$work/xlsx/linux" && unzip -q "$2" -d "$work/xlsx/windows" &&
    diff -r -q -x core.xml -x "${3:-core.xml}" "$work/xlsx/linux" "$work/xlsx/windows" >/dev/null
}
list_command "--xlsx" 0 "$work/linux.xlsx" "$out/一覧ブック.xlsx" --xlsx @LIST@ --out @OUT@
check "--xlsx makes the same sheets as on Linux" same_sheets "$work/linux.xlsx" "$out/一覧ブック.xlsx"
# The summary sheet (sheet2) of an unfinished list holds the note on it.
list_command "--xlsx of the unfinished list" 7 "$work/unfinished.xlsx" "$out/未完の一覧ブック.xlsx" \
  --xlsx @UNFINISHED@ --out @OUT@
unfinished_workbook_as_on_linux() {
  same_sheets "$work/unfinished.xlsx" "$out/未完の一覧ブック.xlsx" sheet2.xml &&
    grep -qF "$(unfinished_note 一覧)" "$work/xlsx/windows/xl/worksheets/sheet2.xml"
}
check "--xlsx of the unfinished list makes its sheets as on Linux (the hole filled), its summary names the list" \
  unfinished_workbook_as_on_linux

source "$root/scripts/test-windows-held-file.sh"
source "$root/scripts/test-windows-update.sh"

# What a new user meets first, as on Linux: the exit code and the message.
same_failure() { # SITE EXPECTED-TEXT [SETTINGS-LINE-TO-DROP]
  local status=0 text
  windows_cli --out "$(windows_path "$out/失敗.csv")" --restart "${selection[@]}" --site "$1" 2>"$work/failure.log" ||
    status=$?
  text="$(cat "$work/failure.log")"
  [ "$status" -eq 3 ] && [[ "$text" == *"$2"* ]] && [[ "$text" == *"公表サイトに接続できませんでした。"* ]]
}
closed_port="127.0.0.1:$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
https_host="$(sed -n 's/^Host=//p' "$work/site.ini")"
check "a wrong host: exit 3, 「ホスト名 … を解決できませんでした。」" \
  same_failure kazerune.invalid "ホスト名 kazerune.invalid を解決できませんでした。"
check "a closed port: exit 3, 「… に接続できませんでした (接続を拒否されました)。」" \
  same_failure "$closed_port" "$closed_port に接続できませんでした (接続を拒否されました)。"
sed -i '/^CaFile=/d' "$windows/db/zrk.ini"
check "no CaFile=: exit 3, 「… のサーバー証明書を検証できませんでした。」" \
  same_failure "$https_host" "$https_host のサーバー証明書を検証できませんでした。"
settings >"$windows/db/zrk.ini"

# The program folder made unwritable (immutable: root writes anywhere else).
unwritable() {
  local status=0
  chattr +i "$windows/db" || return 1
  windows_cli --out "$(windows_path "$out/書けない.csv")" "${selection[@]}" 2>"$work/unwritable.log" || status=$?
  chattr -i "$windows/db"
  echo "        the user sees (exit $status): $(head -n 2 "$work/unwritable.log" | tr '\n' ' ')"
  [ "$status" -eq 5 ] && grep -q 'プログラムのフォルダに書き込めません' "$work/unwritable.log"
}
check "an unwritable program folder: exit 5, 「プログラムのフォルダに書き込めません」" unwritable

# An output path too long for Windows (its files beside it would pass 260
# characters): refused before anything is made. Wine itself takes such paths,
# so this is the program's own check.
characters() { printf '%s' "$1" | LC_ALL=C.UTF-8 wc -m; }
long_path() {
  local deep="$out" status=0
  while [ "$(characters "$(windows_path "$deep")")" -le 270 ]; do deep="$deep/障害福祉サービス事業所の一覧を保存するフォルダ"; done
  mkdir -p "$deep"
  windows_cli --out "$(windows_path "$deep/一覧.csv")" "${selection[@]}" 2>"$work/long.log" || status=$?
  echo "        a path of $(characters "$(windows_path "$deep/一覧.csv")") characters (exit $status): $(head -n 2 "$work/long.log" | tr '\n' ' ')"
  [ "$status" -eq 5 ] && grep -q 'ファイルの場所が長すぎます' "$work/long.log" && [ -z "$(ls -A "$deep")" ] || return 1
  # A list command's output as well.
  status=0
  windows_cli --xlsx "$(windows_path "$out/障害者福祉施設一覧.csv")" --out "$(windows_path "$deep/一覧.xlsx")" \
    2>"$work/long.log" || status=$?
  [ "$status" -eq 5 ] && grep -q 'ファイルの場所が長すぎます' "$work/long.log" && [ -z "$(ls -A "$deep")" ]
}
check "an output path over 260 characters (a run, --xlsx): exit 5, 「ファイルの場所が長すぎます」, nothing made" long_path

# A batch file as the guide has it (saved in the ANSI code page, 932) that
# calls kazerune-cli in a console (a terminal given by script(1)): the
# program's Japanese (its --help) shows on the console as it is (written as
# wide characters: UTF-8 bytes written as they are show garbled in a console
# of code page 932), it leaves the console's code page as it found it, and
# the Japanese line after the call is read and written as before it.
# Windows' cmd reads each line of a batch file in the console's output code
# page; Wine's reads them in the input code page, which chcp shows, but
# writes echo's text in the output code page: a program that set the output
# code page to UTF-8 shows here as UTF-8 bytes in after.txt, on Windows as a
# garbled line.
batch_keeps_its_lines() {
  local expected
  printf '@echo off\r\nchcp > before.txt\r\nkazerune-cli.exe --help\r\necho 週次の取得が終わりました> after.txt\r\nchcp > later.txt\r\n' |
    iconv -f UTF-8 -t CP932 >"$windows/weekly-test.bat"
  (cd "$windows" && script -qec "$(printf '%q ' "${japanese[@]}" wine cmd /c weekly-test.bat)" /dev/null >"$work/batch.log" 2>&1)
  expected="$(printf '週次の取得が終わりました\r\n' | iconv -f UTF-8 -t CP932 | od -An -tx1)"
  echo "        code page before and after: $(tr -d '\r\n' <"$windows/before.txt" | iconv -f CP932 -t UTF-8) /" \
    "$(tr -d '\r\n' <"$windows/later.txt" | iconv -f CP932 -t UTF-8)"
  [ "$(od -An -tx1 <"$windows/after.txt")" = "$expected" ] && grep -q 932 "$windows/before.txt" &&
    cmp -s "$windows/before.txt" "$windows/later.txt" && grep -q 'バージョンを表示して終了します' "$work/batch.log"
}
check "a batch file keeps its Japanese lines after kazerune-cli, the console's code page unchanged, its Japanese shown" \
  batch_keeps_its_lines

if ((with_window)); then
  source "$root/scripts/test-windows-window.sh"
else
  echo "skipped the window: it runs when Qt for Windows is in $(prefix_of qt6-base)" \
    "(scripts/build-windows-deps.sh qt6-base)"
fi

echo "test-windows-program: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
