#!/usr/bin/env bash
# Registers the three programs and their document kinds with the desktop of the current
# user (~/.local/share), so that the file manager opens a document with its program. Each
# program starts through scripts/run.sh of this checkout. Quiet; does nothing when the
# installed files are already up to date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}
apps="$data/applications"
mime="$data/mime"
mkdir -p "$apps" "$mime/packages"

changed=0
# Writes $2 to $1 when it differs.
put() {
  if ! [ -f "$1" ] || [ "$(cat "$1")" != "$2" ]; then
    printf '%s\n' "$2" > "$1"
    changed=1
  fi
}

# The Exec line names run.sh by its full path; "\" "`" "$" and '"' are escaped as the
# desktop entry format asks inside a quoted argument.
run=$root/scripts/run.sh
escaped=$(printf '%s' "$run" | sed -e 's/[\\`$"]/\\\\&/g')
for program in keelmark wayloft cinchwell; do
  entry="orvanto-$program.desktop"
  text=$(sed "s|@RUN@|$(printf '%s' "$escaped" | sed -e 's/[|&\\]/\\&/g')|" "$root/desktop/$entry")
  put "$apps/$entry" "$text"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$apps/$entry"
  fi
done
put "$mime/packages/orvanto-documents.xml" "$(cat "$root/desktop/orvanto-documents.xml")"

[ "$changed" = 1 ] || exit 0
command -v update-mime-database >/dev/null && update-mime-database "$mime" >/dev/null
command -v update-desktop-database >/dev/null && update-desktop-database -q "$apps"
# Each program opens its own documents by default; Wayloft only offers itself for GPX and RT3.
if command -v xdg-mime >/dev/null; then
  xdg-mime default orvanto-keelmark.desktop application/x-keelmark-survey
  xdg-mime default orvanto-wayloft.desktop application/x-wayloft-route-plan
  xdg-mime default orvanto-cinchwell.desktop application/x-cinchwell-securing
fi
