#pragma once
// The shared base of paired gates (pipe openings, portal pairs): each names the gate at the other end.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"

template <class T>
class Gate : public engine::Component {
public:
    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_oppositeGate", &Gate<T>::_oppositeGate).Required();
    }

protected:
    Gate() = default;
    T* _oppositeGate = nullptr;
};
