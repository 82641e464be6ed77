// Entry point of the game: reads the command line, then runs start-up, the
// main flow (or test play) and shutdown in the working folder.
#include <cstdio>

#include "app/command_line.h"
#include "app/game.h"
#include "platform/window_events.h"

int main(int argc, char** argv) {
  const kv::CommandLine commandLine = kv::ParseCommandLine(argc, argv);
  if (commandLine.help) {
    std::fputs(kv::CommandLineHelp().c_str(), stdout);
    return 0;
  }
  if (commandLine.version) {
    std::printf("%s\n", kv::kVersionText);
    return 0;
  }
  // The run reports 1 after an orderly exit and 0 after a start-up failure;
  // the process answers in the usual way (0 = success).
  kv::InstallQuitSignals();
  return kv::RunGame(commandLine) == 1 ? 0 : 1;
}
