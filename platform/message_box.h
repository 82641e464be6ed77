#pragma once
// Message boxes. The message always goes to standard error and the log as
// "caption: text"; when a desktop is there it is also shown in a small
// dialog (xmessage, else zenity) that closes by itself after a while, so an
// unattended run never hangs on it.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kMessageBoxTimeoutSeconds = 60;

void ShowMessageBox(std::string_view caption, std::string_view text);

// Whether ShowMessageBox would try a dialog: a display is named (DISPLAY or
// WAYLAND_DISPLAY), SDL is not on its dummy video driver and
// KELVARA_NO_DIALOG is not set.
bool MessageBoxDialogWanted();

// The "caption: text" line written to standard error and the log.
std::string MessageBoxLine(std::string_view caption, std::string_view text);

// Runs a program (no shell: arguments are passed as they are) with input
// fed to its standard input, waiting at most timeoutSeconds before killing
// it. Returns its exit status, -1 when it could not be started, -2 when it
// was killed for taking too long.
int RunDialogProgram(const std::string& program, const std::vector<std::string>& args, std::string_view input,
                     int timeoutSeconds);

}  // namespace kv
