#pragma once
// Marks the collider that catches presses which hit nothing else: a large slab under the whole play
// area, on a layer the fire ray looks for and that no projectile collides with or triggers. Without it a
// press on open floor low on the screen (where a thumb rests) found no collider and fired nothing.
// It has no behaviour; the level checker looks for it in the game scene.
#include "engine/scene/Component.h"

class PressCatcher : public engine::Component {};
