#pragma once
// Runs the game from a parsed command line and returns the process exit code.
#include <cstdio>

#include "game/shell/CommandLine.h"

namespace ExitCode {
inline constexpr int Done = 0;
inline constexpr int RuntimeError = 1;
inline constexpr int Usage = 2;
inline constexpr int Unfinished = 3;
}  // namespace ExitCode

/// The scene that a --set without a file changes.
inline constexpr const char* kGameScenePath = "scenes/Game.json";

/// Runs the game; summary lines of decided level runs go to summaryOut, messages to stderr.
int RunGame(const CommandLine& cl, const char* argv0, std::FILE* summaryOut = stdout);
