/*
 * Writes the HUD texts and opens the result panels through a delayed routine. Initialize resets
 * the labels and panels for each run, and needs the level counter loaded first.
 */
#include "game/level/UIManager.h"

#include <string>

#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "game/level/LevelManager.h"
#include "game/shell/Extensions.h"
#include "game/shell/GameTrace.h"
#include "game/shell/Managers.h"

SWARM_REGISTER_TYPE(UIManager);
SWARM_REGISTER_TYPE(VictoryPanel);
SWARM_REGISTER_TYPE(LosePanel);

void UIManager::Initialize() {
    // The counter is zero-based, so 0 reads "LEVEL 1".
    _levelCount->text = "LEVEL " + std::to_string(static_cast<std::int64_t>(LevelManager::CurrentLevel) + 1);
    Extensions::Hide(_victoryPanel->gameObject());
    Extensions::Hide(_losePanel->gameObject());
}

void UIManager::SetBulletCount(int current, int total) { _bulletCount->text = std::to_string(current) + "/" + std::to_string(total); }

void UIManager::OpenVictoryPanel(float wait) { StartRoutine(DelayedCall(wait, _victoryPanel, "victory")); }

void UIManager::OpenLosePanel(float wait) { StartRoutine(DelayedCall(wait, _losePanel, "lose")); }

// The routine keeps the pointer which across the wait, so the text must outlive it; both callers
// pass string literals.
engine::Routine UIManager::DelayedCall(float wait, ResultPanel* panel, const char* which) {
    co_await engine::WaitForSeconds{wait};
    Extensions::Show(panel->gameObject());
    GameTrace::Event("panel", {{"which", which}});
}

// Serves both panels, since a win has already saved the raised counter.
void UIManager::OnClickNextOrRetryButton() { Managers::InitializeAll(); }
