#!/usr/bin/env bash
# Builds the game and its unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own and runs the unit
# tests there. UBSan halts on its first finding, so any undefined behaviour
# fails a test; LeakSanitizer reports leaks, with suppressions only for
# system libraries (tools/lsan.supp names each and why).
# Skips (exit 0) when the compiler cannot link the sanitizer runtimes.
# Usage: sanitize_check.sh [BUILD_DIR] [JOBS]
set -u

build_dir=${1:-build}
jobs=${2:-2}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
san_dir="$build_dir/sanitize-build"
compiler=${CXX:-g++}

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'int main() { return 0; }\n' >"$probe/p.cpp"
if ! "$compiler" -fsanitize=address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1 || ! "$probe/p"; then
  echo "SKIP: $compiler cannot build with the address and undefined-behaviour sanitizers"
  exit 0
fi

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$source_dir/tools/lsan.supp:print_suppressions=0"

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
mkdir -p "$san_dir"
if ! cmake -S "$source_dir" -B "$san_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
     -DKELVARA_TESTS=ON -DKELVARA_BENCH=OFF -DKELVARA_FUZZ=OFF -DCMAKE_CXX_FLAGS="$flags" \
     -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$san_dir.log" 2>&1; then
  echo "FAIL: sanitizer configure (see $san_dir.log)"
  exit 1
fi
if ! cmake --build "$san_dir" -j "$jobs" >>"$san_dir.log" 2>&1; then
  echo "FAIL: sanitizer build (see $san_dir.log)"
  tail -30 "$san_dir.log"
  exit 1
fi
# The unit tests only: the scripted end-to-end tests run in the main build.
ctest --test-dir "$san_dir" --output-on-failure -j "$jobs" --timeout 600 -E '^(e2e_|layer_rules$)'
