#!/usr/bin/env bash
# End-to-end test of the Windows installer under Wine: it builds M47QV-setup.exe from
# packaging/m47qv.nsi over the Windows build's M47QV.exe (makensis), installs it silently
# (/S) into a copy of the run's Wine prefix, and checks the installed files, the Start-menu
# links and the Apps & Features entry (HKCU\...\Uninstall\M47QV with DisplayName,
# DisplayVersion, Publisher, DisplayIcon, UninstallString, EstimatedSize); starts the
# installed program from its place (its window opens maximised; closed, it writes its files
# beside itself); then uninstalls silently and checks that the entry, the program, the guide
# and the links are gone and the instrument's files kept. Then as a user does, clicking: the
# last page's "Run M47QV now", ticked, starts the program; the uninstaller's first page says
# that the instrument's files stay, and its box at the end names the ones kept and where.
#
#   win32_installer.sh NSI EXE VERSION_NSH GUIDE_NSH PROBE_EXE PREFIX_TEMPLATE ARTIFACT_DIR SOURCE_DIR
set -euo pipefail

nsi=$1
exe=$2
version_nsh=$3
guide_nsh=$4
probe_exe=$5
prefix_template=$6
artifacts=$7
source_dir=$8

work=$(mktemp -d /tmp/m47qv-installer.XXXXXX)
xvfb_pid=""
app_pid=""
rm -rf "$artifacts"
mkdir -p "$artifacts"

cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL (installer): $*" >&2; exit 1; }
note() { echo "installer: $*"; }
started=$(date +%s%N)
step_ns=$started
step() {  # step WHAT: the time since the last step
  local now
  now=$(date +%s%N)
  note "$1 in $(( (now - step_ns) / 1000000 )) ms"
  step_ns=$now
}

# ---- The installer, from the script as make package builds it ------------------------------
setup=$work/M47QV-setup.exe
makensis -V2 -DEXE="$exe" -DOUTFILE="$setup" -DVERSION_NSH="$version_nsh" -DGUIDE_NSH="$guide_nsh" "$nsi" \
  >"$artifacts/makensis.log" 2>&1 || { cat "$artifacts/makensis.log" >&2; fail "makensis failed"; }
step "makensis built $(stat -c %s "$setup") bytes"
version=$(sed -n 's/^!define VERSION "\(.*\)"$/\1/p' "$version_nsh")

# ---- Wine in its own X display -------------------------------------------------------------
[ -d "$prefix_template" ] || fail "no Wine prefix at $prefix_template"
cp -a "$prefix_template" "$work/prefix"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
wineserver </dev/null >/dev/null 2>&1

probe() { wine "$probe_exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
key=$'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\M47QV'
# reg_value NAME: the value's data as `wine reg query` prints it, or nothing.
reg_value() {
  wine reg query "$key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
# Waits until no process of the prefix is left (a silent uninstaller runs on from a copy).
wait_wine_idle() {
  timeout "$1" wineserver -w || fail "Wine's processes did not end within $1 s"
  wineserver </dev/null >/dev/null 2>&1
}

# ---- Install -------------------------------------------------------------------------------
timeout 120 wine "$setup" /S </dev/null >"$artifacts/install.log" 2>&1 || fail "the installer ended with $?"
wait_wine_idle 60
step "installed silently"

location=$(reg_value InstallLocation)
[ -n "$location" ] || fail "no InstallLocation in $key: $(wine reg query "$key" </dev/null 2>&1 | tr -d '\r')"
wine reg query "$key" </dev/null 2>/dev/null | tr -d '\r' >"$artifacts/uninstall-entry.txt"
[ "$(reg_value DisplayName)" = "M47QV Simulator" ] || fail "DisplayName is '$(reg_value DisplayName)'"
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "DisplayVersion is '$(reg_value DisplayVersion)', not $version"
[ "$(reg_value Publisher)" = "Velmoran" ] || fail "Publisher is '$(reg_value Publisher)'"
[ "$(reg_value DisplayIcon)" = "$location\\M47QV.exe,0" ] || fail "DisplayIcon is '$(reg_value DisplayIcon)'"
[ "$(reg_value UninstallString)" = "\"$location\\Uninstall.exe\"" ] || fail "UninstallString is '$(reg_value UninstallString)'"
size=$(reg_value EstimatedSize)
[[ $size =~ ^0x[0-9a-fA-F]+$ ]] && [ $((size)) -ge $(( $(stat -c %s "$exe") / 1024 )) ] ||
  fail "EstimatedSize is '$size', less than the program's $(( $(stat -c %s "$exe") / 1024 )) KiB"
note "Apps & Features entry: $(tr -s ' ' <"$artifacts/uninstall-entry.txt" | grep -c REG_) values, EstimatedSize $((size)) KiB"

dir=$(winepath -u "$location" 2>/dev/null)
[ -d "$dir" ] || fail "the install folder $location ($dir) does not exist"
case $location in *'\AppData\Local\Programs\M47QV') ;; *) fail "installed in $location, not the user's Programs folder" ;; esac
cmp -s "$exe" "$dir/M47QV.exe" || fail "the installed M47QV.exe is not the one built"
cmp -s "$source_dir/docs/guide.md" "$dir/guide.md" || fail "the user guide is not installed beside the program"
cmp -s "$source_dir/docs/guide.html" "$dir/guide.html" || fail "the user guide in HTML is not installed beside the program"
[ -f "$dir/screens/panel.png" ] || fail "the guide's labelled panel is not installed beside it"
# The exercises, in the folder where LESSON > Start exercise... opens, with the record one
# of them starts from.
for f in "$source_dir"/docs/exercises/*; do
  cmp -s "$f" "$dir/exercises/$(basename "$f")" || fail "the exercise $(basename "$f") is not installed in exercises"
done
[ -f "$dir/Uninstall.exe" ] || fail "no Uninstall.exe"
menu=$(find "$WINEPREFIX/drive_c/users" -type d -name 'M47QV Simulator' -path '*Start Menu*' | head -1)
[ -n "$menu" ] || fail "no Start-menu folder"
for link in M47QV.lnk "User guide.lnk" Uninstall.lnk; do
  [ -f "$menu/$link" ] || fail "no Start-menu link $link"
done
# The guide's link leads to the installed guide (a .lnk holds its target's path).
grep -qa 'guide.html' "$menu/User guide.lnk" || fail "the Start-menu link 'User guide' does not lead to guide.html"

# ---- The program from its installed place --------------------------------------------------
(cd "$work" && exec wine "$location\\M47QV.exe" </dev/null >"$artifacts/program.log" 2>&1) &
app_pid=$!
deadline=$((SECONDS + 60))
until probe | grep -q '^window Velmoran M47QV|.*zoomed=1'; do
  [ "$SECONDS" -le "$deadline" ] || fail "the installed program opened no maximised window"
  kill -0 "$app_pid" 2>/dev/null || fail "the installed program ended"
  sleep 0.5
done
step "the installed program's window is open"
sleep 2
import -window root "$artifacts/installed.png" 2>/dev/null || true
xdotool windowfocus "$(xdotool search --name 'Wine desktop' | head -1)" 2>/dev/null || true
sleep 0.2
xdotool key --clearmodifiers alt+F4
deadline=$((SECONDS + 30))
while kill -0 "$app_pid" 2>/dev/null; do
  [ "$SECONDS" -le "$deadline" ] || fail "the installed program did not close"
  sleep 0.2
done
wait "$app_pid" || fail "the installed program ended with $?"
app_pid=""
for f in M47SETUP.SET M47SYS.SET M47FPOS.POS; do
  [ -f "$dir/$f" ] || fail "the installed program did not write $f beside itself"
done
[ ! -e "$work/M47SETUP.SET" ] || fail "the program wrote its files in the current directory"
step "closed; its files are beside it"

# ---- Uninstall -----------------------------------------------------------------------------
timeout 60 wine "$dir/Uninstall.exe" /S </dev/null >"$artifacts/uninstall.log" 2>&1 || fail "the uninstaller ended with $?"
wait_wine_idle 60
step "uninstalled silently"
if wine reg query "$key" </dev/null >/dev/null 2>&1; then fail "the Apps & Features entry is still there"; fi
for f in M47QV.exe guide.md Uninstall.exe; do
  [ ! -e "$dir/$f" ] || fail "$f is still installed"
done
[ ! -e "$menu" ] || fail "the Start-menu folder is still there: $(ls "$menu")"
for f in M47SETUP.SET M47SYS.SET M47FPOS.POS; do
  [ -f "$dir/$f" ] || fail "the uninstaller removed the instrument's $f"
done
left=$(ls -A "$dir" | grep -vxE 'M47SETUP.SET|M47SYS.SET|M47FPOS.POS' || true)
[ -z "$left" ] || fail "left in the install folder: $left"
step "the entry, the program, the guide and the links are gone, the instrument's files kept"

# ---- The same as a user does it, with the mouse --------------------------------------------
# click_button TITLE ID: a click on the button ID of the dialog whose title starts with TITLE.
click_button() {
  local rect x1 y1 x2 y2 deadline=$((SECONDS + 30))
  until rect=$(probe | awk -v t="window #32770|$1" -v id="  child Button|$2|" '
      index($0, "window ") == 1 { inside = index($0, t) == 1 }
      inside && index($0, id) == 1 { sub(/.*rect=/, ""); print; exit }') && [ -n "$rect" ]; do
    [ "$SECONDS" -le "$deadline" ] || fail "no button $2 in a window '$1': $(probe | grep '^window')"
    sleep 0.3
  done
  read -r x1 y1 x2 y2 <<<"$rect"
  xdotool mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) click 1
  sleep 0.7
}
# wait_probe REGEX SECONDS: the window probe's output matches.
wait_probe() {
  local deadline=$((SECONDS + $2))
  until probe | grep -qE -- "$1"; do
    [ "$SECONDS" -le "$deadline" ] || fail "no window line /$1/: $(probe | head -40)"
    sleep 0.3
  done
}
rm -f "$dir"/M47*.*
(exec wine "$setup" </dev/null >"$artifacts/install-clicked.log" 2>&1) &
setup_pid=$!
click_button "M47QV Simulator Setup" 1     # Install, on the folder page
wait_probe '^  child Button\|[0-9]+\|Run M47QV now\|' 60
import -window root "$artifacts/finish-page.png" 2>/dev/null || true
click_button "M47QV Simulator Setup" 1     # Finish, with "Run M47QV now" ticked
wait "$setup_pid" || fail "the installer ended with $?"
wait_probe '^window Velmoran M47QV\|.*zoomed=1' 60
step "clicked through the installer; Run M47QV now started the program"
xdotool windowfocus "$(xdotool search --name 'Wine desktop' | head -1)" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers alt+F4
deadline=$((SECONDS + 30))
until [ -f "$dir/M47FPOS.POS" ] && ! probe | grep -q '^window Velmoran M47QV|'; do
  [ "$SECONDS" -le "$deadline" ] || fail "the program started by the installer did not close and write its files"
  sleep 0.3
done
(exec wine "$dir/Uninstall.exe" </dev/null >"$artifacts/uninstall-clicked.log" 2>&1) &
wait_probe "The instrument's files stay there: M47SETUP.SET, M47SYS.SET and M47FPOS.POS, if the program wrote them" 30
import -window root "$artifacts/uninstall-page.png" 2>/dev/null || true
click_button "M47QV Simulator Uninstall " 1  # Uninstall, on the first page
# At the end a box names the files kept, and where (the dialog's title has no trailing space).
wait_probe "^window #32770\\|M47QV Simulator Uninstall\\|" 30
probe >"$artifacts/uninstall-box.txt"
import -window root "$artifacts/uninstall-box.png" 2>/dev/null || true
grep -qF "The instrument's files are kept in $location:" "$artifacts/uninstall-box.txt" ||
  fail "the uninstaller's box does not say where the files are kept: $(cat "$artifacts/uninstall-box.txt")"
for line in "M47SETUP.SET, the configuration" "M47SYS.SET, the service password" "M47FPOS.POS, the window's place"; do
  grep -qF "    $line" "$artifacts/uninstall-box.txt" || fail "the uninstaller's box does not name $line"
done
xdotool key Return                             # OK, in the box
click_button "M47QV Simulator Uninstall " 1  # Close, on the last page
wait_wine_idle 60
if wine reg query "$key" </dev/null >/dev/null 2>&1; then fail "the entry is still there after the clicked uninstall"; fi
[ ! -e "$dir/M47QV.exe" ] || fail "M47QV.exe is still there after the clicked uninstall"
step "clicked through the uninstaller; its box named the three files kept"
note "passed in $(( ($(date +%s%N) - started) / 1000000 )) ms"
