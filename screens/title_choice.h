#pragma once
// What the title menu answers the main flow.

namespace kv {

// kNone while the menu runs. The numbers are the codes the tools print.
enum class TitleChoice { kNone = 0, kArcade = 1, kNonstop = 3, kDemo = 8, kQuit = 9 };

}  // namespace kv
