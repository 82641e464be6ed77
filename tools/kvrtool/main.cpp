// kvrtool: looks inside the game's files with the game's own code.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/kvrtool/command.h"

namespace kvrtool {
namespace {

// One command's usage line and handler, filed by name in the map that registration fills and main
// searches. The usage pointer is kept without copying the text, so it must outlive the map's use.
struct Entry {
  const char* usage;
  CommandFunction function;
};

// The map is built on first call, so a registration running during static initialization finds it
// ready whatever the order of source files.
std::map<std::string, Entry>& Commands() {
  static std::map<std::string, Entry> commands;
  return commands;
}

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: kvrtool COMMAND [ARGS...]\ncommands:\n");
  for (const auto& [name, entry] : Commands()) std::fprintf(out, "  kvrtool %s\n", entry.usage);
  std::fprintf(out,
               "The output is JSON in UTF-8: a text's valid UTF-8 passes through, and every byte\n"
               "that is not valid UTF-8 (or, in song-file texts, any byte above 126) is written\n"
               "as the escaped Latin-1 character of that byte, \\u0080 to \\u00ff.\n");
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFunction function) {
  // Registering a name twice keeps the later entry.
  Commands()[name] = Entry{usage, function};
}

}  // namespace kvrtool

int main(int argc, char** argv) {
  using namespace kvrtool;
  // The argc test comes first so that argv[1] is compared only when present.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  auto it = Commands().find(argv[1]);
  if (it == Commands().end()) {
    std::fprintf(stderr, "kvrtool: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
  }
  // Drops the program and command names: "kvrtool chart a b" passes {"a", "b"}.
  std::vector<std::string> args(argv + 2, argv + argc);
  return it->second.function(args);
}
