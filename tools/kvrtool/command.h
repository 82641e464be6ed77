#pragma once
// kvrtool subcommands register themselves here; each lives in its own
// cmd_<name>.cpp in this folder. A command returns the process exit code.
#include <string>
#include <vector>

namespace kvrtool {

using CommandFunction = int (*)(const std::vector<std::string>& args);

struct CommandRegistration {
  CommandRegistration(const char* name, const char* usage, CommandFunction function);
};

}  // namespace kvrtool

// KVRTOOL_COMMAND(settings, "settings [kvr2.cfg]", RunSettings);
#define KVRTOOL_COMMAND(name, usage, function) \
  static const ::kvrtool::CommandRegistration kvrtool_registration_##name(#name, usage, function)

// For command names that are not identifiers:
// KVRTOOL_NAMED_COMMAND(skin_sheet, "skin-sheet", "skin-sheet OUT.png", RunSkinSheet);
#define KVRTOOL_NAMED_COMMAND(id, name, usage, function) \
  static const ::kvrtool::CommandRegistration kvrtool_registration_##id(name, usage, function)
