#pragma once
// A reference that can outlive its target: it reports whether the target is still alive.
// Objects and components hand out an "alive" cell lazily, so only referenced ones pay for it.
#include <cstdint>
#include <utility>

namespace engine {

template <class T>
class WeakRef;

/// Held by every object and component: one pointer, null until the first weak handle is made. The cell
/// it points to is counted by the token and by each handle, and freed with the last of them.
class LifeToken {
public:
    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;
    ~LifeToken() {
        Expire();
        Release(_cell);
    }
    /// Every handle made from this token reports its target gone from now on.
    void Expire() {
        if (_cell) _cell->alive = false;
    }

private:
    template <class T>
    friend class WeakRef;
    struct Cell {
        std::uint32_t refs = 1;  // the token's own, and one a handle
        bool alive = true;
    };
    static void Retain(Cell* c) {
        if (c) ++c->refs;
    }
    // Kept out of line: inlined into code holding several handles of one cell, GCC warns of a use after
    // the free that only the last release makes.
    [[gnu::noinline]] static void Release(Cell* c) {
        if (c && --c->refs == 0) delete c;
    }
    Cell* Share() {
        if (!_cell) _cell = new Cell{};
        Retain(_cell);
        return _cell;
    }
    Cell* _cell = nullptr;
};

/// Two pointers; a copy is one count. Objects and their handles are used on the game's thread only.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target, LifeToken& life) : _target(target), _cell(life.Share()) {}
    WeakRef(const WeakRef& other) : _target(other._target), _cell(other._cell) { LifeToken::Retain(_cell); }
    WeakRef(WeakRef&& other) noexcept
        : _target(std::exchange(other._target, nullptr)), _cell(std::exchange(other._cell, nullptr)) {}
    WeakRef& operator=(WeakRef other) noexcept {
        std::swap(_target, other._target);
        std::swap(_cell, other._cell);
        return *this;
    }
    ~WeakRef() { LifeToken::Release(_cell); }

    /// The target while it lives (until it is removed at the end of its destruction frame), else null.
    T* Get() const { return _cell && _cell->alive ? _target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    void Reset() { *this = WeakRef(); }

private:
    T* _target = nullptr;
    LifeToken::Cell* _cell = nullptr;
};

}  // namespace engine
