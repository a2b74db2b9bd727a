#!/usr/bin/env bash
# Makes the pictures of docs/guide-ja.md: starts the window under Xvfb (with
# openbox for the window frames) against the fixture site on 127.0.0.1,
# drives it with xdotool as a user would, and writes the PNG files into
# docs/images/, each cut to the program's windows. The pictures of the menu
# items' messages, which the guide describes in words, go to
# build/screenshots/ to be looked at. Rerun it after the window changes and
# look at every picture before committing it. Not run by CI.
#
# The fixture site leaves one facility page (1310100029) unanswered until it
# is told otherwise: the first run rides out an outage (the site stops
# listening for a while) and ends with that page left out; the run that
# resumes it fetches the page once the site serves it again; a run against
# the stopped site ends with the site unreachable.
#
#   scripts/screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAZERUNE_BUILD_DIR:-$root/build}"
images="$root/docs/images"
extras="$build/screenshots"
# A fixed place, so that the path in the save dialog stays the same from run
# to run.
work=/tmp/kazerune-screenshots
pause_ms=2500  # slow enough to catch the run in progress

"$root/scripts/setup-deps.sh" --screenshots
# What the pictures need; the guide's HTML page (made from the pictures) is
# left out.
KAZERUNE_BUILD_TARGETS="kazerune kazerune_area_db fixture_site" "$root/scripts/build.sh"

started=()  # process ids, ended in reverse order on exit
cleanup() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the file holds at least the given number of lines.
wait_for_lines() {
  local file=$1 lines=$2 tries=0
  until [ -s "$file" ] && [ "$(wc -l <"$file")" -ge "$lines" ]; do
    ((++tries > 100)) && { echo "screenshots: nothing in $file" >&2; return 1; }
    sleep 0.1
  done
}

rm -rf "$work"
mkdir -p "$work/program/db" "$work/home/ドキュメント" "$work/runtime" "$images" "$extras"
chmod 700 "$work/runtime"

# The display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
wait_for_lines "$work/display" 1
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
started+=($!)

# The fixture site, and a program folder whose db/zrk.ini points at it. The
# saved selection is empty, as at a first start.
"$build/bin/fixture_site" "$work" --all-towns --never >"$work/site.ini" 2>"$work/site.log" &
site=$!
started+=("$site")
wait_for_lines "$work/site.ini" 3
cp "$build/bin/kazerune" "$work/program/"
cp "$build/bin/db/zrk_data.db" "$work/program/db/"
{
  echo "[Config]"
  echo "AreaSel=0"
  echo "AreaSelect=$(printf '0%.0s' {1..47})"
  echo "ItemSelect=$(printf '0%.0s' {1..29})"
  echo "[Site]"
  cat "$work/site.ini"
  echo "PauseMs=$pause_ms"
} >"$work/program/db/zrk.ini"

# A list of an earlier month in the documents folder, for the save dialog to
# show beside the new one; the dialog shows the files' names in full (its
# list view).
mkdir -p "$work/home/.config"
printf '[FileDialog]\nviewMode=List\n' >"$work/home/.config/QtProject.conf"
cp "$root/tests/data/golden/crawl_two_towns.csv" "$work/home/ドキュメント/障害者福祉施設一覧_2026年11月.csv"
touch -d "2026-11-30 17:42" "$work/home/ドキュメント/障害者福祉施設一覧_2026年11月.csv"

# The window, in Japanese, with a home and a runtime folder of its own (the
# latter holds the single-instance lock). In a mount namespace of its own the
# home folder is /home/user, a path that a user has, for the file dialogs.
(
  exec unshare --map-root-user --mount sh -c 'mount -t tmpfs tmpfs /home && mkdir /home/user &&
    mount --bind "$0" /home/user && cd /home/user/ドキュメント && exec "$@"' "$work/home" \
    env HOME=/home/user XDG_CONFIG_HOME=/home/user/.config XDG_RUNTIME_DIR="$work/runtime" \
    LANG=ja_JP.UTF-8 LANGUAGE=ja QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 \
    "$work/program/kazerune" >"$work/kazerune.log" 2>&1
) &
program=$!
started+=("$program")

# The program's visible windows.
program_windows() { xdotool search --onlyvisible --pid "$program" 2>/dev/null || true; }

# The visible window of the program with this title, if any. The title is
# read from _NET_WM_NAME, which holds it in UTF-8 (WM_NAME does not).
titled() {
  local id
  for id in $(program_windows); do
    if [ "$(xprop -id "$id" _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Waits (at most the given seconds, 60 unless told) for a visible window of
# the program with this title, activates it and prints its id.
window_titled() {
  local id deadline=$((SECONDS + ${2:-60}))
  while ((SECONDS < deadline)); do
    if id=$(titled "$1"); then
      xdotool windowactivate --sync "$id"
      sleep 0.7
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  echo "screenshots: no window \"$1\"; the program's output:" >&2
  cat "$work/kazerune.log" >&2
  return 1
}

# Clicks at a point of the main window's controls (below the menu bar).
click() {
  xdotool mousemove --window "$main" "$1" "$(($2 + menu_height))" click 1
  sleep 0.3
}

press() {
  xdotool key --delay 60 "$@"
  sleep 0.3
}

# Opens a menu of the menu bar by its access key, as Alt+F.
open_menu() {
  press "alt+$1"
  sleep 0.2
}

# Chooses an item of a menu by the access keys of both, as Alt+F E.
menu_item() {
  open_menu "$1"
  press "$2"
}

# Picks a file in the file dialog with this title: its name typed into the
# name field (the dialog's folder is the program's working folder), Enter
# pressed until the dialog closes (the first Enter may only take the name
# the field's completion offers).
choose_file() {
  local tries=0
  window_titled "$1" >/dev/null
  press ctrl+a
  xdotool type --delay 60 "$2"
  sleep 0.5
  while titled "$1" >/dev/null && ((tries++ < 5)); do
    press Return
    sleep 0.5
  done
}

# Opens the details of the message box in front (its second button).
open_details() {
  press Tab space
  sleep 0.5
}

# Writes docs/images/NAME.png (or, with a folder after the name, FOLDER/NAME.png):
# the screen cut to every visible window of the program, frames included;
# with window ids after the folder, to those windows only.
shoot() {
  local name=$1 folder=${2:-$images} left=100000 top=100000 right=0 bottom=0 id ids
  ids=("${@:3}")
  ((${#ids[@]})) || read -r -d '' -a ids < <(program_windows) || true
  xdotool mousemove 1023 767
  sleep 0.7
  for id in "${ids[@]}"; do
    # xwininfo, not xdotool: xdotool counts the frame's offset twice.
    local x y w h fl=0 fr=0 ft=0 fb=0 extents
    read -r x y w h < <(xwininfo -id "$id" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
      /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x, y, w, h}')
    ((w > 1 && h > 1)) || continue
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ') || true
    [ -n "$extents" ] && IFS=, read -r fl fr ft fb <<<"$extents"
    ((x - fl < left)) && left=$((x - fl))
    ((y - ft < top)) && top=$((y - ft))
    ((x + w + fr > right)) && right=$((x + w + fr))
    ((y + h + fb > bottom)) && bottom=$((y + h + fb))
  done
  ((left < 0)) && left=0
  ((top < 0)) && top=0
  import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage -strip \
    -define png:exclude-chunks=date,time "$folder/$name.png"
  echo "screenshots: $folder/$name.png"
}

# The y of the middle of row N of either list (both begin at y = 34, with a
# frame of 2 pixels and rows of 16).
row_y() { echo $((34 + 2 + 16 * $1 + 8)); }

main=$(window_titled Kazerune)
xdotool windowmove "$main" 40 30
sleep 0.5
# The controls' area is 394 pixels high; the menu bar takes the rest.
menu_height=$(($(xwininfo -id "$main" | awk -F: '/^ *Height/ {print $2}') - 394))
shoot 01-start

# The file menu open, then the site check and its message.
open_menu f
shoot 09-menu
press Escape
menu_item t s
window_titled サイトの確認 >/dev/null
shoot 10-site-check
press Return
xdotool windowactivate --sync "$main"

# Four prefectures around Tokyo and four services, from the keyboard.
click 120 "$(row_y 10)"
press space Down space Down space Down space
click 340 "$(row_y 6)"
press space Down Down Down Down Down Down Down Down space Down space Down space
shoot 02-select-prefectures

click 20 291
shoot 02b-select-new-info
click 20 291

# One prefecture: the combo's list open on 東京都, then two of its cities.
click 153 20
press Down Down Down Down Down Down Down Down Down Down Down Down Down
shoot 03-choose-prefecture
press Return
sleep 0.5
press space Down Down space
shoot 04-select-cities

click 60 318
# The dialog alone: the main window behind it shows at its lower edge.
shoot 05-save-dialog "$images" "$(window_titled 取得情報の保存先を指定してください)"
press Return
sleep 6
# By now the first town is listed: the status has the time left.
shoot 06-running

# The site goes away while the first facility's second page is fetched (the
# page that never answers comes after it, and is then fetched with the site
# back): after the quick retries of the request, the run waits for the site,
# counting down to the next try (15 s); then the site comes back.
kill -USR1 "$site"
xdotool windowactivate --sync "$main"
click 110 345
window_titled 中断確認 >/dev/null
shoot 07-cancel-question
press Escape
sleep 20
shoot 11-outage-wait
kill -USR2 "$site"

# The page that never answers: after the last town, a minute's pause, one
# more try, and the message with one line per page left out.
window_titled 取得終了 400 >/dev/null
shoot 12-incomplete
open_details
shoot 12b-incomplete-details "$extras"
press Escape

# The page answers again; the same file chosen again resumes the run, which
# fetches the page left out and ends with the completion question.
kill -HUP "$site"
xdotool windowactivate --sync "$main"
click 60 318
window_titled 取得情報の保存先を指定してください >/dev/null
press Return
sleep 1
press alt+y  # the file dialog's question: replace the existing file
window_titled 再開確認 >/dev/null
shoot 14-resume-question
press Return
window_titled 処理確認 >/dev/null
shoot 08-end-question
press Return
sleep 0.5
rows=$(($(wc -l <"$work/home/ドキュメント/障害者福祉施設一覧.csv") - 1))
echo "screenshots: the run wrote $rows rows"

cp "$work/home/ドキュメント/障害者福祉施設一覧.csv" "$work/home/ドキュメント/list.csv"
# The run's list compared with an older one that differs from it in every way:
# a facility it lacks (新規), one that has gone since (廃止, its number
# changed), one with another telephone number (変更) and one the same.
python3 - "$work/home/ドキュメント/list.csv" "$work/home/ドキュメント/older.csv" <<'PYTHON'
import csv, re, sys
with open(sys.argv[1], encoding="cp932", newline="") as newer:
    header, *rows = list(csv.reader(newer))
url, phone = header.index("ページURL"), header.index("電話番号")
unique = {}
for row in rows:
    unique.setdefault(row[url], row)
unique = list(unique.values())
older = [header, *unique[1:]]
older[1][phone] = re.sub(r"\d(?=\D*$)", lambda digit: str((int(digit[0]) + 1) % 10), older[1][phone])
office = header.index("事業所番号")
older[2][office] = str(int(older[2][office]) + 90)
older[2][url] = re.sub(r"JIGYOSYO_CD=\d+", "JIGYOSYO_CD=" + older[2][office], older[2][url])
with open(sys.argv[2], "w", encoding="cp932", newline="") as out:
    csv.writer(out, quoting=csv.QUOTE_ALL, lineterminator="\r\n").writerows(older)
PYTHON
xdotool windowactivate --sync "$main"
menu_item f c
choose_file "古い一覧の CSV ファイルを選んでください" older.csv
choose_file "新しい一覧の CSV ファイルを選んでください" list.csv
window_titled "比べた結果の保存先を指定してください" >/dev/null
press Return
window_titled "2 つの一覧を比べる" >/dev/null
shoot 15-compare-summary
press Return

# A run while the site is not listening: it never answered, so the run ends
# at once with the site unreachable; the message's details give the cause.
kill -USR1 "$site"
xdotool windowactivate --sync "$main"
click 60 318
choose_file 取得情報の保存先を指定してください unreachable.csv
window_titled Error >/dev/null
open_details
shoot 13-unreachable-details
press Escape
kill -USR2 "$site"

# The menu items' messages, for a look.
xdotool windowactivate --sync "$main"
menu_item f e
choose_file "Excel ブックにする CSV ファイルを選んでください" list.csv
window_titled "Excel ブックの保存先を指定してください" >/dev/null
press Return
window_titled "Excel ブックに変換" >/dev/null
shoot menu-workbook "$extras"
press Return

xdotool windowactivate --sync "$main"
menu_item f m
choose_file "元の一覧の CSV ファイルを選んでください" list.csv
choose_file "新着情報の CSV ファイルを選んでください" unreachable.csv
choose_file "反映した一覧の保存先を指定してください" merged.csv
window_titled 一覧に新着情報を反映 >/dev/null
shoot menu-merge "$extras"
press Return

xdotool windowactivate --sync "$main"
menu_item t u
window_titled 確認 >/dev/null
shoot menu-refresh-question "$extras"
press Escape

xdotool windowactivate --sync "$main"
menu_item h a
window_titled バージョン情報 >/dev/null
shoot menu-version "$extras"
press Return
