#!/usr/bin/env bash
# The mutable-global check over a small source tree made here: each case is
# a file, what the check must find in it (as allow-list names), and its text.
# Usage: check_globals_test.sh SOURCE_DIR
set -u
check=$1/tools/check_globals.sh
tree=$(mktemp -d "${TMPDIR:-/tmp}/check_globals.XXXXXX")
trap 'rm -rf "$tree"' EXIT

# path | names found ("-" for none) | text
cases=(
  "common/counter.cpp|g_count|int g_count = 0;"
  "platform/events.cpp|g_quit|namespace kv { namespace { std::atomic<bool> g_quit{false}; } }"
  "screens/search.cpp|Started::search|std::unique_ptr<Search>& Started() {
  static std::unique_ptr<Search> search;
  return search;
}"
  "audio/next.cpp|Next::n|int Next() { thread_local int n = 0; return ++n; }"
  "render/buffer.cpp|g_buffer|thread_local std::string g_buffer;"
  "library/name.cpp|g_name kNames|const char* g_name = \"x\";
const char* kNames[] = {\"a\", \"b\"};"
  "gameplay/counter.h|Counter::count|struct Counter {
  static int count;
  int value = 0;
};"
  "gameplay/counter.cpp|Counter::count|int Counter::count = 0;"
  "stage/table.h|Table::Get::made|class Table {
 public:
  Table& Get() {
    static Table made;
    return made;
  }
};"
  "input/lambda.cpp|kNext::n|const auto kNext = [] { static int n = 0; return ++n; };"
  "backgrounds/hook.cpp|g_hook g_table g_point g_registry|void (*g_hook)(int) = nullptr;
int g_table[4] = {1, 2, 3, 4};
struct { int x; } g_point;
Registry g_registry{};"
  "screens/made.cpp|Foo::Foo::made|Foo::Foo() : a_{1}, b_(2) {
  static int made = 0;
  ++made;
}"
  "include/kelvara/shared.h|-|extern int g_shared;"
  "common/shared.c|g_shared|int g_shared = 1;"
  "library/lock.cpp|g_lock g_nested|namespace kv::detail { std::mutex g_lock; }
std::vector<std::vector<int>> g_nested;
const std::map<int, std::vector<int>> kNested;"
  "render/text.cpp|F::once|void F() {
  const char* s = \"static int x;\";  // static int y;
  /* static int z; */ const char* r = R\"(static int w;)\";
  static bool once = true;
}"
  "common/constants.h|-|const int kLimit = 3;
constexpr double kScale = 2.0;
inline constexpr const char* kName = \"x\";
const char* const kLabel = \"y\";
static const std::string kEmpty;
const std::vector<int> kTable = {1, 2};
const auto kTwice = [](int a) { return 2 * a; };"
  "common/functions.h|-|int Count(int a);
static int Twice(int a) { return 2 * a; }
std::unique_ptr<Foo> Make();
template <typename T = int>
T Zero() { return T{}; }
Foo::Foo() : a_{1} {}
bool operator==(const Foo&, const Foo&);"
  "audio/locals.cpp|-|int F() {
  static constexpr int kTable[] = {1, 2};
  static const std::string kText = \"x\";
  int x = 0;
  std::string s;
  static_assert(sizeof(int) == 4);
  return kTable[0] + static_cast<int>(x);
}"
  "stage/members.h|-|struct S {
  enum Kind { kNone, kSong } kind = kNone;
  int count = 0;
  std::atomic<int> run{1};
  static constexpr int kMax = 4;
  static const int kMin;
  static S& Instance();
  static int Twice(int a);
  S& operator=(const S&) = default;
 private:
  void Go() { int local = 0; (void)local; }
};"
  "gameplay/declarations.h|-|using Callback = void (*)(int);
typedef int Count;
namespace fs = std::filesystem;
struct Later;
enum class Kind { kA = 1, kB };
#define KV_STATE static int g_macro;"
  "tests/test.cpp|-|int g_test;"
  "app/app.cpp|-|int g_app;"
  "plugins/plugin.c|-|int g_plugin;"
)

for entry in "${cases[@]}"; do
  path=${entry%%|*}
  rest=${entry#*|}
  mkdir -p "$tree/$(dirname "$path")"
  printf '%s\n' "${rest#*|}" >"$tree/$path"
done
mkdir -p "$tree/tools"
: >"$tree/tools/globals_allowed.txt"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

output=$(bash "$check" "$tree")
status=$?
((status == 1)) || fail "exit status $status with globals found, not 1"
for entry in "${cases[@]}"; do
  path=${entry%%|*}
  rest=${entry#*|}
  want=${rest%%|*}
  [[ "$want" == - ]] && want=""
  got=$(grep "^$path:" <<<"$output" | sed -E "s/^[^ ]+ mutable global '([^']+)'.*/\1/" | tr '\n' ' ')
  got=${got% }
  [[ "$got" == "$want" ]] || fail "$path: found '$got', expected '$want'"
done
# The place is the line of the declaration.
grep -q "^render/text.cpp:4: mutable global 'F::once'" <<<"$output" || fail "F::once not reported at its line 4"

# Every place allowed: the check passes, and notes an allowed place it no longer finds.
for entry in "${cases[@]}"; do
  path=${entry%%|*}
  rest=${entry#*|}
  for name in ${rest%%|*}; do
    [[ "$name" == - ]] || echo "$path:$name  # allowed by the test" >>"$tree/tools/globals_allowed.txt"
  done
done
echo "common/gone.cpp:g_gone  # removed since" >>"$tree/tools/globals_allowed.txt"
output=$(bash "$check" "$tree")
status=$?
((status == 0)) || fail "exit status $status with every global allowed: $output"
grep -q "common/gone.cpp:g_gone is no longer found" <<<"$output" || fail "the stale place is not noted: $output"

# One place taken out of the list fails again, alone.
grep -v "^common/counter.cpp:g_count " "$tree/tools/globals_allowed.txt" >"$tree/allowed"
output=$(bash "$check" "$tree" "$tree/allowed")
status=$?
((status == 1)) || fail "exit status $status with g_count no longer allowed"
[[ $(grep -c ": mutable global '" <<<"$output") == 1 ]] || fail "other places reported: $output"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "check_globals: all cases pass"
