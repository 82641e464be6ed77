#!/usr/bin/env bash
# ./play keeps the build quiet: with a build that succeeds, `./play --version`
# prints only what the game prints; with a build that fails, the build's
# output is shown and ./play stops with an error. Runs ./play in a scratch
# copy of its files with a stand-in cmake (printing progress lines like the
# real one) and a stand-in game, so nothing real is built or started.
# Usage: play_quiet.sh BUILD_DIR SOURCE_DIR
set -u

source_dir=$(cd "${2:-.}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

repo="$work/repo"
mkdir -p "$repo/tools" "$repo/data/Songs" "$repo/bin" "$repo/build"
cp "$source_dir/play" "$repo/"
cp -a "$source_dir/tools/setup" "$repo/tools/"
# deps.sh is quiet when the packages are there; it is not under test here.
printf '#!/usr/bin/env bash\nexit 0\n' >"$repo/tools/setup/deps.sh"
cat >"$repo/bin/cmake" <<'SH'
#!/usr/bin/env bash
echo "-- Configuring done"
if [[ "$1" == "--build" ]]; then
  echo "[1/2] Building CXX object app/main.cpp.o"
  if [[ -n "${FAKE_BUILD_FAILS:-}" ]]; then
    echo "app/main.cpp:1:1: error: something is wrong" >&2
    exit 1
  fi
  echo "[2/2] Linking CXX executable kelvara"
fi
SH
printf '#!/usr/bin/env bash\necho "game says: $*"\n' >"$repo/build/kelvara"
chmod +x "$repo/bin/cmake" "$repo/build/kelvara" "$repo/play" "$repo/tools/setup/deps.sh"

out=$(PATH="$repo/bin:$PATH" "$repo/play" --version 2>"$work/err.txt")
rc=$?
(( rc == 0 )) || fail "./play --version exited with $rc: $(cat "$work/err.txt")"
[[ "$out" == "game says: --version" ]] || fail "./play --version printed: [$out]"
[[ -s "$work/err.txt" ]] && fail "./play --version wrote to standard error: $(cat "$work/err.txt")"

out=$(FAKE_BUILD_FAILS=1 PATH="$repo/bin:$PATH" "$repo/play" --help 2>"$work/err.txt")
rc=$?
(( rc != 0 )) || fail "./play went on after a failed build"
[[ "$out" == *"game says"* ]] && fail "./play started the game after a failed build"
grep -q "error: something is wrong" "$work/err.txt" || fail "the failed build's output was not shown"
grep -q "Building CXX object" "$work/err.txt" || fail "the failed build's progress lines were not shown"

if (( failures == 0 )); then echo "PASS: ./play builds quietly and shows a failed build"; fi
exit $(( failures > 0 ))
