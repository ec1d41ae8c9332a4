#!/usr/bin/env bash
# Makes the Wine prefix that the Win32 end-to-end tests copy, once per test run: a
# 1280x800 virtual desktop (so that the maximised window fills it, its caption is drawn and
# closing does not stall) and no crash dialog (so that a crash fails the test at once).
#
#   wine_prefix.sh PREFIX_DIR
set -euo pipefail

prefix=$1
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

start=$SECONDS
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
wineserver -w
grep -q '"Default"="1280x800"' "$prefix/user.reg" || { echo "FAIL: the virtual desktop is not set in $prefix" >&2; exit 1; }
echo "Wine prefix ready in $((SECONDS - start)) s: $prefix"
