#!/usr/bin/env bash
# Installs with apt-get whatever of the project's packages is missing
# (scripts/setup-deps.sh [--screenshots] [PACKAGE...]): with --screenshots
# also the tools of scripts/screenshots.sh, and any packages named as
# arguments (scripts/check-windows.sh adds its cross compiler that way).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6dbus6
  libcurl4-openssl-dev libssl-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libcli11-dev
  libxlsxwriter-dev libcmark-gfm-dev libcmark-gfm-extensions-dev python3 python3-openpyxl
  openssl ca-certificates curl xvfb xauth fonts-ipafont-gothic
  dbus-daemon qt6-translations-l10n
  clang libclang-rt-14-dev llvm clang-format ccache
)
# With --screenshots, also the tools of scripts/screenshots.sh: a window
# manager, a driver of keys and clicks, and screen capture; a spreadsheet
# program without a window with a PDF rasteriser, to look at the workbooks'
# summary sheet and chart; and a browser without a window, to look at the
# guide's HTML page (chromium --headless --screenshot).
if [ "${1:-}" = "--screenshots" ]; then
  packages+=(openbox xdotool x11-utils imagemagick libreoffice-calc-nogui poppler-utils chromium)
  shift
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
