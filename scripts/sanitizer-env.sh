# Sourced by sanitize.sh and fuzz.sh: the sanitizer build folder and the runtime options.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
asan_build=${SUITE_ASAN_BUILD_DIR:-$root/build-asan}
# Any report ends the process with a failure; leaks of the libraries we link are listed in
# lsan.supp with the reason.
export ASAN_OPTIONS=${ASAN_OPTIONS:-check_initialization_order=1:detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}

# Configures (once) and builds the sanitizer tree; extra arguments are build targets.
build_sanitized() {
  if [ ! -f "$asan_build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSUITE_BUILD_TESTS=ON -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON
  fi
  if [ $# -gt 0 ]; then
    cmake --build "$asan_build" -j"$(nproc)" --target "$@"
  else
    cmake --build "$asan_build" -j"$(nproc)"
  fi
}
