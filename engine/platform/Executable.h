#pragma once
// Where the running program is, so that an installed game can find the files installed beside it.
#include <filesystem>

namespace engine {

/// The folder holding the running executable, symbolic links resolved (however it was started: by a
/// path, or found on PATH as a desktop entry starts it). Empty where the platform has no such folder
/// (the browser) or cannot tell.
std::filesystem::path ExecutableDir();

}  // namespace engine
