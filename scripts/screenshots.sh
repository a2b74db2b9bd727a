#!/usr/bin/env bash
# Makes the pictures of docs/guide-ja.md: starts the window under Xvfb (with
# openbox for the window frames) against the fixture site on 127.0.0.1,
# drives it with xdotool as a user would, and writes the PNG files into
# docs/images/, each cut to the program's windows. Rerun it after the window
# changes and look at every picture before committing it. Not run by CI.
#
#   scripts/screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAZERUNE_BUILD_DIR:-$root/build}"
images="$root/docs/images"
# A fixed place, so that the path in the save dialog stays the same from run
# to run.
work=/tmp/kazerune-screenshots
pause_ms=1500  # slow enough to catch the run in progress

"$root/scripts/setup-deps.sh" --screenshots
"$root/scripts/build.sh"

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
mkdir -p "$work/program/db" "$work/home/ドキュメント" "$work/runtime" "$images"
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
"$build/bin/fixture_site" "$work" >"$work/site.ini" 2>"$work/site.log" &
started+=($!)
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

# The window, in Japanese, with a home and a runtime folder of its own (the
# latter holds the single-instance lock).
(
  cd "$work/home/ドキュメント"
  exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    LANG=ja_JP.UTF-8 LANGUAGE=ja QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 \
    "$work/program/kazerune" >"$work/kazerune.log" 2>&1
) &
program=$!
started+=("$program")

# The program's visible windows.
program_windows() { xdotool search --onlyvisible --pid "$program" 2>/dev/null || true; }

# Waits for a visible window of the program with this title, activates it
# and prints its id. The title is read from _NET_WM_NAME, which holds it in
# UTF-8 (WM_NAME does not).
window_titled() {
  local id tries=0
  while ((tries++ < 300)); do
    for id in $(program_windows); do
      if [ "$(xprop -id "$id" _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ]; then
        xdotool windowactivate --sync "$id"
        sleep 0.7
        echo "$id"
        return 0
      fi
    done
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

# Opens a menu of the menu bar, at x in the bar.
open_menu() {
  xdotool mousemove --window "$main" "$1" "$((menu_height / 2))" click 1
  sleep 0.5
}

press() {
  xdotool key --delay 60 "$@"
  sleep 0.3
}

# Writes docs/images/NAME.png: the screen cut to every visible window of the
# program, frames included.
shoot() {
  local name=$1 left=100000 top=100000 right=0 bottom=0 id
  xdotool mousemove 1023 767
  sleep 0.7
  for id in $(program_windows); do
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
    -define png:exclude-chunks=date,time "$images/$name.png"
  echo "screenshots: $images/$name.png"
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
open_menu 25
shoot 09-menu
press Escape
open_menu 90
press Down Return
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
window_titled 取得情報の保存先を指定してください >/dev/null
shoot 05-save-dialog
press Return
sleep 4
# By now the first town is listed: the status has the time left.
shoot 06-running

xdotool windowactivate --sync "$main"
click 110 345
window_titled 中断確認 >/dev/null
shoot 07-cancel-question
press Escape

window_titled 処理確認 >/dev/null
shoot 08-end-question
press Return
sleep 0.5
rows=$(($(wc -l <"$work/home/ドキュメント/障害者福祉施設一覧.csv") - 1))
echo "screenshots: the run wrote $rows rows"
