# Sourced by scripts that run the Windows build under Wine:  . scripts/wine-env.sh
#
# After sourcing:
#   WINEPREFIX          the prefix (default: build/wineprefix of this checkout), initialised once
#   QUILLET_WINE        the wine loader to run programs with ("$QUILLET_WINE" prog.exe)
#   QUILLET_WINE_ARCH   i686 when this machine can run 32-bit Windows programs, else x86_64
#   DISPLAY             an X display; when none was set, a private Xvfb is started and stopped
#                       again (with the wineserver of the prefix) when the calling shell exits
#   LC_ALL=zh_CN.UTF-8  so that Wine gives the programs the ANSI code page 936
#
# Some machines (for instance sandboxes without 32-bit code segments) cannot run i686 code at
# all, so neither wine32 nor Wine's wow64 mode works there. Then only 64-bit Windows programs
# run, with wine64 in a win64 prefix, and QUILLET_WINE_ARCH tells the caller to build for x86_64.
# Debian's /usr/bin/wine always picks the 32-bit loader when it is installed, even where it
# cannot run, so the loaders are called directly.

quillet_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export WINEPREFIX=${WINEPREFIX:-$quillet_root/build/wineprefix}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
export LC_ALL=zh_CN.UTF-8 2>/dev/null

# True when the 32-bit loader runs natively. Under a qemu-i386 binfmt handler it runs, but so
# slowly (minutes per program start) that the tests could not use it.
quillet_runs_i686() {
  local handler
  for handler in /proc/sys/fs/binfmt_misc/qemu-i386 /proc/sys/fs/binfmt_misc/qemu-i486; do
    [ -r "$handler" ] && grep -qx enabled "$handler" && return 1
  done
  [ -x "$quillet_wine_lib/wine" ] && "$quillet_wine_lib/wine" --version 2>/dev/null | grep -q '^wine-'
}

quillet_wine_lib=/usr/lib/wine
if quillet_runs_i686; then
  QUILLET_WINE_ARCH=i686
  if [ -x "$quillet_wine_lib/wine64" ]; then
    QUILLET_WINE=$quillet_wine_lib/wine64   # runs both kinds in a win64 prefix
    export WINEARCH=win64
  else
    QUILLET_WINE=$quillet_wine_lib/wine
    export WINEARCH=win32
  fi
elif [ -x "$quillet_wine_lib/wine64" ]; then
  QUILLET_WINE_ARCH=x86_64
  QUILLET_WINE=$quillet_wine_lib/wine64
  export WINEARCH=win64
else
  QUILLET_WINE=$(command -v wine || true)
  QUILLET_WINE_ARCH=i686
fi
if [ -z "$QUILLET_WINE" ]; then
  echo "wine-env.sh: no wine found; run scripts/install-deps.sh all" >&2
  return 1
fi
export QUILLET_WINE QUILLET_WINE_ARCH
export WINELOADER=$QUILLET_WINE
export WINESERVER=$quillet_wine_lib/wineserver

quillet_stop_display() {
  if [ -n "${QUILLET_XVFB_PID:-}" ]; then
    "$WINESERVER" -k >/dev/null 2>&1 || true
    kill "$QUILLET_XVFB_PID" 2>/dev/null || true
    wait "$QUILLET_XVFB_PID" 2>/dev/null || true
    unset QUILLET_XVFB_PID
  fi
}

# Polls until the X server on $1 answers, at most about ten seconds.
quillet_wait_display() {
  local i
  for i in $(seq 1 100); do
    xdpyinfo -display "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

quillet_start_display() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    QUILLET_XVFB_PID=$!
    if quillet_wait_display ":$n"; then
      export DISPLAY=":$n"
      # Keep any EXIT trap the caller already had.
      local previous
      previous=$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")
      trap "quillet_stop_display${previous:+; $previous}" EXIT
      return 0
    fi
    kill "$QUILLET_XVFB_PID" 2>/dev/null || true
    unset QUILLET_XVFB_PID
  done
  echo "wine-env.sh: could not start Xvfb" >&2
  return 1
}

if [ -z "${DISPLAY:-}" ]; then
  quillet_start_display || return 1
fi

quillet_prefix_marker=$WINEPREFIX/.quillet-initialised
if [ ! -e "$quillet_prefix_marker" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  echo "wine-env.sh: initialising the Wine prefix $WINEPREFIX ($WINEARCH)" >&2
  "$QUILLET_WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
  if [ -e "$WINEPREFIX/system.reg" ]; then
    touch "$quillet_prefix_marker"
  else
    echo "wine-env.sh: wineboot did not create the prefix $WINEPREFIX" >&2
    return 1
  fi
fi
