// Entry point of the game: reads the command line, enters the game folder,
// then runs start-up, the main flow (or test play) and shutdown there.
#include <cstdio>

#include "app/command_line.h"
#include "app/game.h"
#include "app/game_folder.h"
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
  const kv::EnteredGameFolder folder = kv::EnterRunGameFolder(commandLine.gameFolder);
  if (!folder.ok) {
    std::fprintf(stderr, "kelvara: %s\n", folder.problem.c_str());
    return 1;
  }
  if (folder.madeNow) {
    std::fputs(kv::FirstStartNotice(folder.folder).c_str(), stdout);
    std::fflush(stdout);  // seen now, not when the game ends
  }
  kv::HoldQuitSignals();  // before any thread starts, so that every thread holds them
  // The run reports 1 after an orderly exit and 0 after a start-up failure;
  // the process answers in the usual way (0 = success).
  return kv::RunGame(commandLine) == 1 ? 0 : 1;
}
