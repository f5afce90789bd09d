#!/usr/bin/env bash
# Renders a manual page with every warning on and fails on any warning: groff for PostScript
# and for a UTF-8 terminal, man as a reader runs it, and mandoc's lint where it is installed.
#   check-manual.sh doc/kavri.1
set -u
page=$1
[ -f "$page" ] || { echo "no manual page at $page" >&2; exit 1; }
status=0
check() {
  local what=$1 out
  shift
  out=$("$@" 2>&1 >/dev/null)
  if [ -n "$out" ]; then
    echo "$what: $out"
    status=1
  fi
}
check "groff" groff -man -ww -z "$page"
check "groff -Tutf8" groff -man -ww -z -Tutf8 "$page"
if command -v man >/dev/null 2>&1; then
  check "man -l" env MANWIDTH=80 MANPAGER=cat LC_ALL=C.UTF-8 man --warnings=w -l "$page"
fi
if command -v mandoc >/dev/null 2>&1; then
  check "mandoc -T lint" mandoc -T lint -W warning "$page"
fi
exit $status
