#pragma once
// A reference that can outlive its target: it reports whether the target is still alive.
// Objects and components hand out a shared "alive" token lazily, so only referenced ones pay for it.
#include <memory>

namespace engine {

class LifeToken {
public:
    ~LifeToken() {
        if (_alive) *_alive = false;
    }
    std::shared_ptr<bool> Get() {
        if (!_alive) _alive = std::make_shared<bool>(true);
        return _alive;
    }
    void Expire() {
        if (_alive) *_alive = false;
    }

private:
    std::shared_ptr<bool> _alive;
};

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target, std::shared_ptr<bool> alive) : _target(target), _alive(std::move(alive)) {}

    /// The target while it lives (until it is removed at the end of its destruction frame), else null.
    T* Get() const { return _alive && *_alive ? _target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    void Reset() { *this = WeakRef(); }

private:
    T* _target = nullptr;
    std::shared_ptr<bool> _alive;
};

}  // namespace engine
