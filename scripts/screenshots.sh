#!/usr/bin/env bash
# Takes the README's pictures of the real Quillet.exe under Wine, in Chinese (code page 936):
# docs/screenshot-main.png (the main dialog), docs/screenshot-about.png (the About box) and
# docs/screenshot-progress.png (the progress window of a long run).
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

# A long run: a large source in the prefix, its path typed into the source field and a save
# path into the save field, the replace option ticked (each clicked at its place in the
# template, the dialog units scaled by the dialog's measured width of 312 units), then Enter.
xdotool key Escape
sleep 1
shots=$WINEPREFIX/drive_c/quillet-shots
mkdir -p "$shots"
head -c 2000000000 < <(yes 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa') >"$shots/big.txt"
trap 'rm -rf "$shots"; "$WINESERVER" -k >/dev/null 2>&1 || true; wait "$program" 2>/dev/null || true' EXIT
width=${offset%%x*}
height=${offset#*x}; height=${height%%+*}
frame=3; caption=$((height - frame - (width - 2 * frame) * 169 / 312))
client_x=$((x + frame)); client_y=$((y + caption))
type_into() {  # dialog-unit x y, text
  xdotool mousemove --window "$desktop" $((client_x + $1 * (width - 2 * frame) / 312 + 12)) \
    $((client_y + $2 * (width - 2 * frame) / 312 + 6)) click 1
  sleep 0.5
  xdotool type --delay 20 "$3"
}
type_into 57 7 'C:\quillet-shots\big.txt'
type_into 57 25 'C:\quillet-shots\out.txt'
type_into 7 67 ''   # the replace box: every a becomes bb, so the run writes a lot
type_into 102 65 'a'
type_into 231 66 'bb'
xdotool key Return
sleep 5
import -window "$desktop" "$shots/desktop.png"
convert "$shots/desktop.png" -trim +repage "$root/docs/screenshot-progress.png"
echo "wrote $root/docs/screenshot-progress.png"
