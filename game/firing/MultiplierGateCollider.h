#pragma once
// A gate that multiplies every projectile passing through its trigger: the entering one plus
// _multiplierVal - 1 clones leave it.
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"

class MultiplierGateCollider : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_multiplierVal", &MultiplierGateCollider::_multiplierVal)
            .Field("_coll", &MultiplierGateCollider::_coll).Required()
            .Field("_textMesh", &MultiplierGateCollider::_textMesh).Required();
    }

    int multiplierVal() const { return _multiplierVal; }

private:
    int _multiplierVal = 0;
    engine::Collider* _coll = nullptr;
    /// The gate's label; its text is authored with the gate.
    engine::Text* _textMesh = nullptr;
};
