#!/usr/bin/env bash
# Installs what the suite needs to build and test on Debian (clang and its runtimes for the
# sanitizer build and the fuzz targets); a no-op when everything is there.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libqt6svg6 libpugixml-dev
          fonts-liberation2 poppler-utils libbenchmark-dev libxml2-utils libgl-dev unzip ccache
          libzip-dev libxlsxwriter-dev unrtf qt6-charts-dev libqt6opengl6-dev clang libclang-rt-dev
          desktop-file-utils shared-mime-info xdg-utils python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
