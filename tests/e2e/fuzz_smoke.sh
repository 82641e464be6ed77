#!/usr/bin/env bash
# Builds the libFuzzer targets in a separate build folder with clang
# (address and undefined-behaviour sanitizers on) and runs each for a few
# seconds. Skips (exit 77) when clang or libFuzzer is not there.
# Usage: fuzz_smoke.sh BUILD_DIR SOURCE_DIR [SECONDS] [TARGET...]
# (KELVARA_FUZZ_SECONDS overrides SECONDS; naming targets runs only those.)
set -u

build_dir=${1:-build}
source_dir=${2:-.}
seconds=${KELVARA_FUZZ_SECONDS:-${3:-5}}
only=("${@:4}")
mkdir -p "$build_dir"
# Absolute: a target may make another folder current (the plug-in host's
# does, as the game does), and libFuzzer opens the corpus after that.
build_dir=$(cd "$build_dir" && pwd)
source_dir=$(cd "$source_dir" && pwd)
fuzz_dir="$build_dir/fuzz-build"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIP: clang++ not installed, fuzz targets not built"
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "SKIP: clang++ has no libFuzzer"
  exit 77
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"
if ! cmake -S "$source_dir" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DCMAKE_CXX_COMPILER=clang++ -DKELVARA_FUZZ=ON -DKELVARA_BENCH=OFF \
     -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$fuzz_dir.log" 2>&1; then
  echo "FAIL: fuzz configure (see $fuzz_dir.log)"
  exit 1
fi
targets=$(cd "$source_dir/tests/fuzz" && ls ./*.cpp 2>/dev/null | sed 's|^\./|fuzz_|; s|\.cpp$||')
if [[ ${#only[@]} -gt 0 ]]; then
  targets=$(printf 'fuzz_%s\n' "${only[@]#fuzz_}")
fi
if [[ -z "$targets" ]]; then
  echo "FAIL: no fuzz targets in tests/fuzz"
  exit 1
fi
# shellcheck disable=SC2086
if ! ninja -C "$fuzz_dir" -j "${KELVARA_JOBS:-2}" $targets >>"$fuzz_dir.log" 2>&1; then
  echo "FAIL: fuzz build (see $fuzz_dir.log)"
  exit 1
fi
status=0
for target in $targets; do
  corpus="$fuzz_dir/corpus-$target"
  mkdir -p "$corpus"
  # The target's seeds kept in the repository, read as a second corpus
  # folder: new inputs go to the build folder's, the seeds stay as they are.
  seeds="$source_dir/tests/fuzz/corpus/${target#fuzz_}"
  if ! compgen -G "$seeds/*" >/dev/null; then
    echo "FAIL: $target has no seed corpus in tests/fuzz/corpus/${target#fuzz_}"
    status=1
    continue
  fi
  # A target's own dictionary (tests/fuzz/<name>.dict), else the song file
  # tokens for the readers of song files, else none.
  name=${target#fuzz_}
  dict=()
  if [[ -f "$source_dir/tests/fuzz/$name.dict" ]]; then
    dict=(-dict="$source_dir/tests/fuzz/$name.dict")
  elif [[ "$name" == library_kvr_parser || "$name" == library_step_statistics || "$name" == gameplay_* ]]; then
    dict=(-dict="$source_dir/tests/fuzz/song_file.dict")
  fi
  if ASAN_OPTIONS=detect_leaks=0 "$fuzz_dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
       -timeout=10 -artifact_prefix="$fuzz_dir/$target-" "${dict[@]}" "$corpus" "$seeds" >"$fuzz_dir/$target.log" 2>&1; then
    echo "ok: $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$fuzz_dir/$target.log" | tail -1)"
  else
    echo "FAIL: $target (see $fuzz_dir/$target.log)"
    tail -30 "$fuzz_dir/$target.log"
    status=1
  fi
done
exit $status
