#include "engine/platform/Executable.h"

namespace engine {

// The page's game has no folder of its own: its content is packaged at /content, the game's built-in
// content folder.
std::filesystem::path ExecutableDir() { return {}; }

}  // namespace engine
