#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
    // A call may reload the level and destroy this button: work from copies.
    auto calls = onClick;
    auto listeners = _listeners;
    for (const MethodCall& c : calls) c.Invoke();
    for (auto& fn : listeners) fn();
}

SWARM_REGISTER_TYPE(Button);

}  // namespace engine
