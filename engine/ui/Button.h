#pragma once
// A widget that takes clicks. A click is a press and a release on the same button while it is the
// topmost widget under the pointer, active, enabled and interactable; UiSystem delivers it with the
// pointer events of the frame.
#include <functional>
#include <vector>

#include "engine/assets/TypeRegistry.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    /// Bound in data: reflected methods called in order on a click.
    std::vector<MethodCall> onClick;

    /// Code that wants clicks too; runs after the calls bound in data.
    void AddListener(std::function<void()> fn) { _listeners.push_back(std::move(fn)); }
    /// What a click does: the bound calls in order, then the listeners.
    void Click();
    /// Between a press on it and the release (a renderer shows it pressed).
    bool isHeld() const { return _held; }
    /// Whether it can take a click now.
    bool IsClickable() const { return interactable && isActiveAndEnabled(); }

    void OnDisabled() override { _held = false; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& t) {
        t.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
    }

private:
    friend class UiSystem;
    std::vector<std::function<void()>> _listeners;
    bool _held = false;
};

}  // namespace engine
