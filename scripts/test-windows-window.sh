# The window part of scripts/test-windows-program.sh (sourced there, not run
# alone): kazerune.exe under Wine on a virtual screen, with a Japanese font in
# the Wine folder, the selection of two towns saved in db/zrk.ini as the
# window saves it; a picture of the window, then a run started with its
# access key (取得開始 (R)), the file typed into the save dialog, and the
# CSV compared with the Linux build's; then the window closed from its menu,
# and nothing of Kazerune left in the Wine folder (registry, user folders);
# last, the message of an unwritable program folder.

# A Japanese font where Windows programs look for fonts.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp -n /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
screen=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

# 東京都 in the combo box, 千代田区 and 港区 of its cities, every service.
tokyo_cities=$("$work/linux/kazerune-cli" --list-areas 13 | wc -l)
{
  echo "[Config]"
  echo "AreaSel=13"
  echo "AreaSelect=101$(printf '0%.0s' $(seq 4 "$tokyo_cities"))"
  echo "ItemSelect=$(printf '1%.0s' {1..29})"
  settings
} >"$windows/db/zrk.ini"

# Wine's session began without a screen (the command line's runs): begun
# again, its desktop takes this one.
wineserver -k 2>/dev/null || true
timeout 30 wineserver -w 2>/dev/null || true
mkdir -p "$work/window"
start_window() { # kazerune.exe, as a double click starts it; its process is window_program
  (cd "$work/window" && exec "${japanese[@]}" wine "$windows/kazerune.exe" >>"$work/window.log" 2>&1) &
  window_program=$!
}
window_ended() { # within 30 seconds
  for _ in $(seq 100); do kill -0 "$window_program" 2>/dev/null || return 0; sleep 0.3; done
  return 1
}
touch "$work/before-window"
start_window
window_titled() { # TITLE [SECONDS]: the id of the first visible window so titled
  local id deadline=$((SECONDS + ${2:-60}))
  while ((SECONDS < deadline)); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.3
  done
  return 1
}

picture="$build/kazerune-windows.png"
shows_window() {
  local id
  id="$(window_titled Kazerune 90)" || return 1
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  sleep 2
  import -window root "$picture"
  echo "        the window as Wine shows it: $picture"
}
check "kazerune.exe opens its window" shows_window

window_run() {
  local dialog csv="$work/window/window.csv"
  xdotool key --delay 100 alt+r
  dialog="$(window_titled "取得情報の保存先を指定してください" 30)" || return 1
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  sleep 1
  # The file name box holds the default name; Wine's edit box has no Ctrl+A.
  xdotool key --delay 50 End shift+Home Delete
  xdotool type --delay 50 "$(windows_path "$csv")"
  xdotool key --delay 100 Return
  # The end: the question of a complete run (処理確認, answered with its
  # default いいえ) or the message of one with holes (取得終了; the fixture
  # site leaves one page out).
  window_titled "(処理確認|取得終了)" 300 >/dev/null || return 1
  xdotool key --delay 100 Return
  same_files "$work/linux.csv" "$csv"
}
check "a run of 2 towns from the window gives the Linux CSV" window_run

# Closed from its menu (ファイル(F) → 終了(X)), the window saves the selection
# in db/zrk.ini and nothing elsewhere: deleting the folder removes Kazerune.
closes_leaving_nothing_outside() {
  local left
  touch "$work/before-close"
  xdotool key --delay 200 alt+f x
  window_ended || return 1
  # The registry files are written when Wine's session ends.
  timeout 30 wineserver -w 2>/dev/null || true
  left="$(grep -il kazerune "$WINEPREFIX"/*.reg; find "$WINEPREFIX/drive_c" -type f -newer "$work/before-window")"
  [ -n "$left" ] && echo "        left outside the folder: $left"
  [ -z "$left" ] && [ "$windows/db/zrk.ini" -nt "$work/before-close" ]
}
check "the window closes from its menu, leaving nothing outside its folder" closes_leaving_nothing_outside

# The program folder made unwritable: a message (設定エラー), and the program
# ends once it is answered.
unwritable_window() {
  local shown=0 ended=0
  chattr +i "$windows/db" || return 1
  start_window
  if window_titled "設定エラー" 90 >/dev/null; then
    shown=1
    sleep 1
    import -window root "$build/kazerune-windows-unwritable.png"
    echo "        the message as Wine shows it: $build/kazerune-windows-unwritable.png"
    xdotool key --delay 100 Return
  fi
  window_ended && ended=1
  chattr -i "$windows/db"
  ((shown && ended))
}
check "an unwritable program folder: the window says so (設定エラー) and ends" unwritable_window
wineserver -k 2>/dev/null || true
