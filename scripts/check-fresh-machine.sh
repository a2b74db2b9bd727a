#!/usr/bin/env bash
# Runs the README's commands on a fresh Debian 12 machine: a minimal root
# made with mmdebstrap (--variant=apt, from this machine's apt sources), the
# committed HEAD cloned into it, and scripts/test.sh run inside it through
# chroot with /proc, /sys and /dev bound; then scripts/run.sh on a virtual
# screen (xvfb-run), which must still show the window after 30 s. A package
# that this machine has from earlier work but the install step lacks fails
# here, with the command's own output. Everything is unmounted and removed on
# every exit.
#
# This machine's compiler cache (ccache) is lent to the root, so a run with
# warm caches compiles little; the packages and the build are the root's own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh" mmdebstrap git
[ "$(id -u)" -eq 0 ] || { echo "check-fresh-machine: needs root (chroot and mounts)" >&2; exit 2; }

work="$(mktemp -d /var/tmp/kazerune-fresh.XXXXXX)"
fresh="$work/root"
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -R -l "${mounts[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
bind() { # FOLDER MOUNT-POINT
  mkdir -p "$2"
  mount --rbind "$1" "$2"
  mount --make-rslave "$2"
  mounts+=("$2")
}

# The machine's Debian package sources (binary packages only).
sources=()
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] && grep -q 'debian' "$list" && grep -qE '^(Types:(.* )?deb( |$)|deb )' "$list" && sources+=("$list")
done
[ ${#sources[@]} -gt 0 ] || { echo "check-fresh-machine: no Debian apt sources on this machine" >&2; exit 1; }

started=$SECONDS
mmdebstrap --quiet --variant=apt bookworm "$fresh" "${sources[@]}"
made=$SECONDS
git clone -q "$root" "$fresh/src/kazerune"

mount -t proc proc "$fresh/proc" && mounts+=("$fresh/proc")
bind /sys "$fresh/sys"
bind /dev "$fresh/dev"
environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI=true)
if command -v ccache >/dev/null; then
  cache_dir="$(ccache -k cache_dir)"
  mkdir -p "$cache_dir"
  bind "$cache_dir" "$fresh/ccache"
  # The root's compiler is another file of the same version: compare contents.
  environment+=(CCACHE_DIR=/ccache CCACHE_COMPILERCHECK=content)
fi

in_root() { chroot "$fresh" /usr/bin/env -i "${environment[@]}" bash -c "cd /src/kazerune && $1"; }
status=0
in_root scripts/test.sh || status=$?
tested=$SECONDS
echo "check-fresh-machine: root made in $((made - started)) s, scripts/test.sh $([ $status -eq 0 ] && echo passed ||
  echo "FAILED (exit $status)") in $((tested - made)) s"
[ "$status" -eq 0 ] || exit "$status"

# The window stays up until timeout ends it (124); anything else is a failure.
window=0
in_root "xvfb-run -a timeout 30 scripts/run.sh" || window=$?
if [ "$window" -ne 124 ]; then
  echo "check-fresh-machine: scripts/run.sh did not keep the window open (exit $window)" >&2
  exit 1
fi
echo "check-fresh-machine: scripts/run.sh showed the window (ended after 30 s)"
