# The update of a list as an office worker has it run (sourced by
# scripts/test-windows-program.sh, not run alone; after
# scripts/test-windows-held-file.sh, whose holder it uses): a first
# --update that makes the list, then the batch file that ツール →
# 定期実行の設定... writes (the same lines, in code page 932) run by Wine's
# cmd as Task Scheduler runs it, and an --update whose list is held open as
# Excel holds it. Against a fixture site that leaves nothing out, so that
# the runs end complete and the list is taken in; the Windows program
# folder's zrk.ini reaches that site meanwhile.

serve_fixture_site "$work/update-site" --all-towns
complete_site=$served # stopped by the caller's cleanup if this ends early
settings "$work/update-site" ca-update.pem >"$windows/db/zrk.ini"
cp "$work/update-site/ca.pem" "$windows/db/ca-update.pem"
master="$out/最新にする一覧.csv"
linux_cli --out "$work/linux-update.csv" "${selection[@]}" --site "$(sed -n 's/^Host=//p' "$work/update-site.ini")" \
  --ca-file "$work/update-site/ca.pem" 2>/dev/null || true

first_update() {
  local status=0
  windows_cli --update "$(windows_path "$master")" "${selection[@]}" 2>"$work/update-first.log" || status=$?
  echo "        the user sees (exit $status): $(tail -n 1 "$work/update-first.log")"
  [ "$status" -eq 0 ] && cmp -s "$master" "$work/linux-update.csv"
}
check "a first --update makes the list, byte-identical to a Linux run of the site" first_update

# The batch file, as ScheduleBatchBytes writes it (main/update/schedule_files.cpp).
scheduled_update() {
  local batch="${master%.csv}.update.bat" log="${master%.csv}.update.log" status=0
  printf '@echo off\r\nrem Kazerune: 一覧を最新にする (ツール → 定期実行の設定... で作成)\r\ncd /d "%s"\r\n"%s" --update "%s" >> "%s" 2>&1\r\nexit /b %%errorlevel%%\r\n' \
    "$(windows_path "$windows")" "$(windows_path "$windows/kazerune-cli.exe")" "$(windows_path "$master")" \
    "$(windows_path "$log")" | iconv -f UTF-8 -t CP932 >"$batch" || return 1
  (cd "$work" && "${japanese[@]}" wine cmd /c "$(windows_path "$batch")") >/dev/null 2>&1 || status=$?
  echo "        the log says (exit $status): $(tail -n 1 "$log" | tr -d '\r')"
  [ "$status" -eq 0 ] && grep -q '新規: 0  廃止: 0  変更: 0  未取得: 0' "$log" &&
    cmp -s "$master" "$work/linux-update.csv" && [ -n "$(ls "$out/履歴" 2>/dev/null)" ]
}
check "the scheduled batch file updates the list (exit 0, the summary in its log, the earlier list in 履歴)" \
  scheduled_update

held_update() {
  local status=0 command
  hold "$master" --deny-write || return 1
  windows_cli --update "$(windows_path "$master")" 2>"$work/update-held.log" &
  command=$!
  waits_for "$work/update-held.log" "$command" || { release "$master"; wait "$command"; return 1; }
  release "$master"
  wait "$command" || status=$?
  echo "        the user sees (exit $status): $(grep 'が他のプログラムで開かれています' "$work/update-held.log")"
  [ "$status" -eq 0 ] && [ "$(said "$work/update-held.log" '閉じられるのを最大 5 分待ちます')" -eq 1 ] &&
    cmp -s "$master" "$work/linux-update.csv"
}
check "--update of a list held open waits and takes the run in once it is closed" held_update

kill "$complete_site" 2>/dev/null || true
complete_site=""
settings >"$windows/db/zrk.ini"
