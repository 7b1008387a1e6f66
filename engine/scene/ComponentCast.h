#pragma once
// dynamic_cast from a component to T, remembered per component type. The library's dynamic_cast compares
// type names with strcmp at every base it passes, and each component a look-up skips is a failed cast:
// finding a copy's projectile, or the collider beside its body, cost a gate's burst of clones a twelfth
// of its frame. Whether a type is a T, and how far its T lies from its Component, never change for the
// type, so they are learnt at its first cast and then read from a few slots of T's own. The game's thread
// only, like the scene graph.
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/scene/Component.h"

namespace engine {
namespace detail {
template <class T>
struct CastMemo {
    static constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
    struct Seen {
        const std::type_info* type = nullptr;
        std::ptrdiff_t shift = kNotT;  // from the Component to its T; kNotT: not a T
    };
    // Most look-ups of one T meet only a handful of component types; a type past these still gets the
    // right answer, from dynamic_cast, and takes the oldest slot.
    static inline std::array<Seen, 8> seen{};
    static inline std::uint32_t next = 0;
};
}  // namespace detail

/// dynamic_cast<T*>(c), the same answer for every component, at one comparison or a few once its type was met.
template <class T>
T* ComponentCast(Component* c) {
    using Memo = detail::CastMemo<T>;
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    for (const typename Memo::Seen& s : Memo::seen)
        if (s.type == type)
            return s.shift == Memo::kNotT ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.shift);
    T* t = dynamic_cast<T*>(c);
    Memo::seen[Memo::next++ % Memo::seen.size()] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : Memo::kNotT};
    return t;
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
