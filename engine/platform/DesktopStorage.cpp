#include "engine/platform/Storage.h"

namespace engine {

void PlayerDataWritten() {}

}  // namespace engine
