# What the scripts that run Windows programs under Wine share (sourced, not
# run). use_japanese_wine FOLDER: a Wine folder (WINEPREFIX) under FOLDER,
# made on first use, whose system locale is Japanese, so that the ANSI code
# page is 932 as on a Japanese Windows; sets `japanese`, the command prefix
# that runs wine in that locale.
use_japanese_wine() {
  local folder="$1" locale="ja_JP.UTF-8"
  # Wine takes its code pages from the locale: ja_JP.UTF-8, made for this
  # folder alone when the system has not generated it.
  japanese=(env LANG="$locale" LC_ALL="$locale")
  if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
    [ -d "$folder/locale/$locale" ] || { mkdir -p "$folder/locale" && localedef -i ja_JP -f UTF-8 "$folder/locale/$locale"; }
    japanese+=(LOCPATH="$folder/locale")
  fi
  export WINEPREFIX="$folder/wine" WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko is needed, and Wine is not to ask for them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/system.reg" ] || "${japanese[@]}" wineboot --init >/dev/null 2>&1
}
