#!/usr/bin/env bash
# Installs, as root, every Debian package the build and the tests need, when any is missing.
# Usage: scripts/install-deps.sh [native|all]
set -euo pipefail

what=${1:-all}
native_pkgs=(cmake ninja-build g++ libgtest-dev clang libclang-rt-14-dev libcli11-dev gettext locales
  dpkg-dev man-db bsdutils acl attr)  # bsdutils: script(1), the pseudo-terminal of the progress test;
  # acl, attr: setfacl and setfattr, the attributes a save keeps
# wine64 and the x86_64 compilers: where 32-bit code cannot run, the Wine tests use a 64-bit
# build of the same sources (see scripts/wine-env.sh).
windows_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 xvfb xauth
  fonts-wqy-microhei x11-utils imagemagick xdotool libxml2-utils
  nsis zip)
bench_pkgs=(hyperfine ripgrep time mawk)

pkgs=("${native_pkgs[@]}")
if [ "$what" = all ]; then
  pkgs+=("${windows_pkgs[@]}" "${bench_pkgs[@]}")
fi

# The locales the command-line tests run the program in (language and character set rules).
test_locales=(zh_CN.UTF-8:zh_CN:UTF-8 zh_CN.GBK:zh_CN:GBK en_US.UTF-8:en_US:UTF-8 zh_TW.BIG5:zh_TW:BIG5)

# Generates the test locales that are missing (after the packages, as localedef comes with them).
make_locales() {
  local entry name source charset installed
  installed=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
  for entry in "${test_locales[@]}"; do
    IFS=: read -r name source charset <<<"$entry"
    local wanted
    wanted=$(echo "$name" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
    grep -qx "$wanted" <<<"$installed" && continue
    if [ "$(id -u)" -ne 0 ]; then
      echo "Missing locale $name; run this script as root to generate it." >&2
      continue
    fi
    echo "Generating the locale $name"
    localedef -i "$source" -f "$charset" "$name"
  done
}

# The regular-expression library, built from Debian's source package for each target
# (scripts/oniguruma.sh says why not from its binary package).
build_oniguruma() {
  local arch
  local arches=(native)
  [ "$what" = all ] && arches+=(x86_64 i686)
  for arch in "${arches[@]}"; do
    bash "$(dirname "${BASH_SOURCE[0]}")/oniguruma.sh" "$arch" >/dev/null
  done
}

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}; run this script as root to install them." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
make_locales
build_oniguruma
