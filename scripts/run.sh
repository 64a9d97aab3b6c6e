#!/usr/bin/env bash
# Builds Quillet.exe and runs it under Wine, in Chinese (code page 936), with
# the Wine prefix build/wineprefix. Without a DISPLAY the program runs on a
# private virtual screen.
# Usage: scripts/run.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/install-deps.sh" all

# Prefix, locale, display and the loader that this machine can run.
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"

exe=$(QUILLET_WINDOWS_ARCH=$QUILLET_WINE_ARCH "$root/scripts/build-windows.sh")
echo "Running $exe" >&2
"$QUILLET_WINE" "$exe"
