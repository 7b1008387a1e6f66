#pragma once
// Runs the game from a parsed command line and returns the process exit code.
#include "game/shell/CommandLine.h"

namespace ExitCode {
inline constexpr int Done = 0;
inline constexpr int RuntimeError = 1;
inline constexpr int Usage = 2;
inline constexpr int Unfinished = 3;
}  // namespace ExitCode

int RunGame(const CommandLine& cl, const char* argv0);
