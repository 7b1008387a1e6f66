#include "engine/platform/Executable.h"

#include <SDL.h>

namespace engine {

std::filesystem::path ExecutableDir() {
    // SDL asks the system (/proc/self/exe on Linux), not argv[0], which is a bare name when found on PATH.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir;
}

}  // namespace engine
