#!/usr/bin/env bash
# Takes the README's pictures of the real Quillet.exe under Wine, in Chinese (code page 936):
# docs/screenshot-main.png (the main dialog) and docs/screenshot-about.png (the About box).
# The program runs in a Wine virtual desktop, which draws the window frames itself.
# Usage: scripts/screenshots.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh" all

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"

exe=$(QUILLET_WINDOWS_ARCH=$QUILLET_WINE_ARCH "$root/scripts/build-windows.sh")
mkdir -p "$root/docs"

desktop_size=700x420
"$QUILLET_WINE" explorer "/desktop=QuilletShots,$desktop_size" "$exe" >/dev/null 2>&1 &
program=$!
trap '"$WINESERVER" -k >/dev/null 2>&1 || true; wait "$program" 2>/dev/null || true' EXIT

desktop=
for _ in $(seq 1 300); do
  desktop=$(xdotool search --name QuilletShots 2>/dev/null | head -1 || true)
  [ -n "$desktop" ] && break
  sleep 0.2
done
if [ -z "$desktop" ]; then
  echo "screenshots.sh: the Wine desktop did not appear" >&2
  exit 1
fi

# Captures the desktop and cuts away its plain background around the windows.
shoot() {
  sleep 3
  import -window "$desktop" png:- | convert png:- -trim +repage "$1"
  echo "wrote $1"
}

shoot "$root/docs/screenshot-main.png"
# A click on the dialog's caption gives it the keyboard; Alt+A presses the About button.
offset=$(import -window "$desktop" -format '%@' info:)   # WxH+X+Y of the dialog
x=${offset#*+}; y=${x#*+}; x=${x%%+*}
xdotool mousemove --window "$desktop" $((x + 100)) $((y + 8)) click 1
sleep 1
xdotool key alt+a
shoot "$root/docs/screenshot-about.png"
