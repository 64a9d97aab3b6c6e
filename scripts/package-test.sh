#!/usr/bin/env bash
# Builds the Debian package of the command-line program, installs it, runs the
# installed quillet on a small file, finds its manual page, removes the package
# and checks that its files are gone. Needs root (dpkg -i); otherwise it says so
# and skips.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/package

if [ "$(id -u)" -ne 0 ]; then
  echo "package-test.sh: SKIPPED: installing a package needs root (run as root to test the .deb)" >&2
  exit 0
fi
if dpkg-query -W -f='${Status}' quillet 2>/dev/null | grep -q 'install ok installed'; then
  echo "package-test.sh: a quillet package is installed already; remove it first (dpkg -r quillet)" >&2
  exit 1
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DQUILLET_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2
rm -f "$build"/quillet_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quillet_*.deb)
echo "package-test.sh: built $deb"
dpkg-deb --contents "$deb"

fail() { echo "package-test.sh: FAILED: $*" >&2; dpkg -r quillet >/dev/null 2>&1 || true; exit 1; }

files=(/usr/bin/quillet /usr/share/man/man1/quillet.1.gz /usr/share/man/zh_CN/man1/quillet.1.gz
  /usr/share/bash-completion/completions/quillet /usr/share/locale/zh/LC_MESSAGES/quillet.mo)
[ "$(dpkg-deb -f "$deb" Recommends)" = bash-completion ] ||
  fail "the package recommends \"$(dpkg-deb -f "$deb" Recommends)\", not bash-completion"

dpkg -i "$deb"
for f in "${files[@]}"; do [ -f "$f" ] || fail "$f was not installed"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'keep me\r\ndrop\r\nkeep too\r\n' >"$work/in.txt"
# The report goes to standard error; standard output carries data only.
out=$(cd "$work" && LC_ALL=C.UTF-8 quillet -f keep in.txt out.txt 2>&1 >/dev/null) ||
  fail "the installed quillet failed"
[ "$out" = "Finished; lines written: 2" ] || fail "unexpected report: $out"
[ "$(cat "$work/out.txt")" = "$(printf 'keep me\r\nkeep too\r')" ] || fail "unexpected save file"
# A SOURCE alone goes to standard output, each line with its own end.
printf 'keep lf\nkeep crlf\r\n' >"$work/mixed.txt"
(cd "$work" && quillet -q -f keep mixed.txt >mixed.out) || fail "quillet -q -f keep mixed.txt failed"
cmp -s "$work/mixed.out" "$work/mixed.txt" || fail "unexpected standard output: $(od -An -c "$work/mixed.out")"
if command -v locale >/dev/null && locale -a | grep -qix 'zh_CN.utf8'; then
  err=$(cd "$work" && LC_ALL=zh_CN.UTF-8 quillet missing.txt out.txt 2>&1) && fail "a missing source succeeded"
  [ "$err" = "quillet: missing.txt: TXT源文件不存在" ] || fail "the installed catalogue was not used: $err"
fi
if command -v man >/dev/null; then
  [ "$(man -w quillet)" = /usr/share/man/man1/quillet.1.gz ] || fail "man -w quillet: $(man -w quillet)"
  zh_page=$(man -L zh_CN -w quillet)
  [ "$zh_page" = /usr/share/man/zh_CN/man1/quillet.1.gz ] || fail "man -L zh_CN -w quillet: $zh_page"
fi

dpkg -r quillet
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "$f is left after dpkg -r"; done
echo "package-test.sh: the package installs, runs and removes cleanly"
