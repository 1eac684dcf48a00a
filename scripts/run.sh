#!/usr/bin/env bash
# Installs what is missing, registers the programs with the desktop, builds and starts one
# program: keelmark, wayloft or cinchwell, with the document a further argument names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
case "$program" in
  keelmark|wayloft|cinchwell) ;;
  *) echo "usage: scripts/run.sh keelmark|wayloft|cinchwell [FILE]" >&2; exit 2 ;;
esac
bash "$root/scripts/setup.sh"
bash "$root/scripts/desktop.sh" || echo "run.sh: the desktop registration failed; starting all the same" >&2
build=${SUITE_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target "$program"
exec "$build/$program/app/$program" "${@:2}"
