/*
 * Puts a message on standard error and in the log, then may show it in a dialog run as a child
 * process. ShowMessageBox asks MessageBoxDialogWanted whether a dialog makes sense and hands the
 * text to RunDialogProgram, which spawns the program, feeds it through a pipe and has
 * WaitWithTimeout collect or kill it. The caller is blocked until that is done.
 */
#include "platform/message_box.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "common/log.h"

extern char** environ;

namespace kv {
namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Polls every 20 ms, as waitpid has no time limit of its own. Gives the exit status (0 to 255), -2
// when the child died of a signal or was killed here, and -1 when waitpid fails.
int WaitWithTimeout(pid_t pid, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    if (done < 0) return -1;
    // Tested after waitpid, so a child that has already ended is collected even with a timeout of
    // 0. The blocking waitpid after the kill reaps the child, which would otherwise stay a zombie.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

std::string MessageBoxLine(std::string_view caption, std::string_view text) {
  std::string line(caption);
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

bool MessageBoxDialogWanted() {
  if (EnvironmentSet("KELVARA_NO_DIALOG")) return false;
  if (!EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY")) return false;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return !(driver && std::strcmp(driver, "dummy") == 0);
}

int RunDialogProgram(const std::string& program, const std::vector<std::string>& args, std::string_view input,
                     int timeoutSeconds) {
  int pipeFds[2];
  // Close-on-exec keeps the write end out of the child; holding it, the child would never see its
  // input end. The descriptor made by the dup2 action does not carry the flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  std::vector<char*> argv;
  // argv points into these strings, so the vector must be complete before data() is taken and must
  // outlive the spawn.
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The dialog starts with no signal held back, the quit signals the game
  // holds (HoldQuitSignals) included.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (spawned != 0) {
    ::close(pipeFds[1]);
    return -1;
  }
  // A dialog that stops reading must not block us: SIGPIPE is ignored while
  // writing and the write end is closed right after.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  WriteAll(pipeFds[1], input);
  ::close(pipeFds[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);
  return WaitWithTimeout(pid, timeoutSeconds);
}

void ShowMessageBox(std::string_view caption, std::string_view text) {
  const std::string line = MessageBoxLine(caption, text);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  LogWrite(line);
  if (!MessageBoxDialogWanted()) return;
  const std::string title(caption);
  // The dialog is told to close after 60 seconds and RunDialogProgram waits 65, so the kill is
  // only a fallback.
  const std::string timeout = std::to_string(kMessageBoxTimeoutSeconds);
  // The text goes through standard input, so nothing in it can be taken for
  // an option or markup.
  int result = RunDialogProgram("xmessage", {"-title", title, "-center", "-buttons", "OK:0", "-default", "OK",
                                             "-timeout", timeout, "-file", "-"},
                                text, kMessageBoxTimeoutSeconds + 5);
  // Only -1 goes on to zenity; -2 means a dialog did start, and a second would repeat the message.
  if (result >= 0 || result == -2) return;
  RunDialogProgram("zenity", {"--text-info", "--title=" + title, "--timeout=" + timeout, "--width=480",
                              "--height=240"},
                   text, kMessageBoxTimeoutSeconds + 5);
}

}  // namespace kv
