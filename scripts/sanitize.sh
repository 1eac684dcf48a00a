#!/usr/bin/env bash
# Builds the whole suite and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, into build-asan/ or $SUITE_ASAN_BUILD_DIR) and runs every test there.
set -euo pipefail
source "$(dirname "$0")/sanitizer-env.sh"
bash "$root/scripts/setup.sh"
build_sanitized
cd "$asan_build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
