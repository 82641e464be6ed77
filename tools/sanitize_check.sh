#!/usr/bin/env bash
# Builds the game and its unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the unit tests there. UBSan halts on
# its first finding, so any undefined behaviour fails a test; LeakSanitizer
# reports leaks, with suppressions only for system libraries (tools/lsan.supp
# names each and why).
# With clang and libFuzzer the build folder is the fuzz targets' one
# (tests/e2e/fuzz_smoke.sh, same flags), so the two share one sanitized build
# of the libraries; otherwise g++ builds in a folder of its own. Skips (exit
# 0) when neither compiler can link the sanitizer runtimes.
# Usage: sanitize_check.sh [BUILD_DIR] [JOBS]
set -u

build_dir=${1:-build}
jobs=${2:-2}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/f.cpp"
printf 'int main() { return 0; }\n' >"$probe/p.cpp"
if command -v clang++ >/dev/null 2>&1 && clang++ -fsanitize=fuzzer,address,undefined "$probe/f.cpp" -o "$probe/f" >/dev/null 2>&1; then
  # Exactly the flags of fuzz_smoke.sh: the folder is configured once.
  san_dir="$build_dir/fuzz-build"
  configure=(-DCMAKE_CXX_COMPILER=clang++ -DKELVARA_FUZZ=ON
             -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1")
elif g++ -fsanitize=address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1 && "$probe/p"; then
  san_dir="$build_dir/sanitize-build"
  configure=(-DCMAKE_CXX_COMPILER=g++ -DKELVARA_FUZZ=OFF
             -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1")
else
  echo "SKIP: no compiler here links the address and undefined-behaviour sanitizers"
  exit 0
fi

export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$source_dir/tools/lsan.supp:print_suppressions=0"

mkdir -p "$san_dir"
start=$SECONDS
if ! cmake -S "$source_dir" -B "$san_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARA_TESTS=ON \
     -DKELVARA_BENCH=OFF "${configure[@]}" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
     >>"$san_dir.log" 2>&1; then
  echo "FAIL: sanitizer configure (see $san_dir.log)"
  exit 1
fi
if ! cmake --build "$san_dir" -j "$jobs" >>"$san_dir.log" 2>&1; then
  echo "FAIL: sanitizer build (see $san_dir.log)"
  grep -E 'error|FAILED' "$san_dir.log" | tail -20
  exit 1
fi
echo "sanitizer build in $san_dir: $((SECONDS - start)) s"
# The unit tests only: the scripted end-to-end tests run in the main build.
ctest --test-dir "$san_dir" --output-on-failure -j "$jobs" --timeout 600 -E '^(e2e_|layer_rules$)'
