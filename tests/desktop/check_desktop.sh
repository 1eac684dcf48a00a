#!/usr/bin/env bash
# Registers the programs into an empty home as scripts/run.sh does and checks what the
# desktop then knows: valid entries that start this checkout's programs, the document kinds
# by extension, each kind opened by its own program, GPX left to whatever opened it before.
set -euo pipefail
root=$1
for tool in desktop-file-validate update-mime-database update-desktop-database xdg-mime; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
home=$(mktemp -d "${TMPDIR:-/tmp}/desktop home.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/share XDG_CONFIG_HOME=$home/config
fail() { echo "FAIL: $*"; exit 1; }

bash "$root/scripts/desktop.sh" || fail "desktop.sh failed"
apps=$XDG_DATA_HOME/applications
for program in keelmark wayloft cinchwell; do
  entry=$apps/orvanto-$program.desktop
  [ -f "$entry" ] || fail "$entry missing"
  desktop-file-validate "$entry" || fail "$entry does not validate"
  grep -qxF "Exec=\"$root/scripts/run.sh\" $program %f" "$entry" || fail "$entry: $(grep Exec= "$entry")"
done

globs=$XDG_DATA_HOME/mime/globs2
for pair in x-keelmark-survey:kmf x-wayloft-route-plan:wlf x-rt3-route:rt3 x-cinchwell-securing:cwf; do
  grep -q ":application/${pair%%:*}:\*\.${pair##*:}$" "$globs" || fail "no *.${pair##*:} in $globs"
done

defaults=$XDG_CONFIG_HOME/mimeapps.list
for pair in x-keelmark-survey:keelmark x-wayloft-route-plan:wayloft x-cinchwell-securing:cinchwell; do
  grep -qxF "application/${pair%%:*}=orvanto-${pair##*:}.desktop" "$defaults" || fail "${pair%%:*} not opened by ${pair##*:}"
done
grep -q "gpx" "$defaults" && fail "Wayloft made itself the default for GPX"
grep -q "application/gpx+xml=.*orvanto-wayloft.desktop" "$apps/mimeinfo.cache" || fail "Wayloft not offered for GPX"

# A second run changes nothing and says nothing.
before=$(ls -l --time-style=full-iso "$apps" "$XDG_DATA_HOME/mime/packages")
out=$(bash "$root/scripts/desktop.sh" 2>&1)
[ -z "$out" ] || fail "second run printed: $out"
[ "$before" = "$(ls -l --time-style=full-iso "$apps" "$XDG_DATA_HOME/mime/packages")" ] || fail "second run rewrote files"
echo "PASS"
