/*
 * Registers the two concrete path controllers and holds the colouring step they share; they differ
 * only in the theme pair passed.
 */
#include "game/interaction/LineRendererController.h"

SWARM_REGISTER_TYPE(InteractableLRController);
SWARM_REGISTER_TYPE(AutoLRController);

void LineRendererController::ApplyPair(const S_LineRendererPair& pair) {
    _borderLine->endColor = pair._borderColor;
    _borderLine->startColor = pair._borderColor;
    _innerLine->endColor = pair._innerLineColor;
    _innerLine->startColor = pair._innerLineColor;
}
