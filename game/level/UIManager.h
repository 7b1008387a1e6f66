#pragma once
// The HUD (level label, bullet count) and the two result panels, whose button starts the next run.
#include "engine/assets/TypeRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/shell/IManager.h"
#include "engine/ui/Graphic.h"

/// Marks the root object of a result panel; everything on it is authored content.
class ResultPanel : public engine::Component {
protected:
    ResultPanel() = default;
};
class VictoryPanel : public ResultPanel {};
class LosePanel : public ResultPanel {};

class UIManager : public engine::Component, public IManager {
public:
    /// Writes the level label and hides both panels.
    void Initialize() override;
    void SetBulletCount(int current, int total);
    /// Shows the victory panel after wait seconds of game time (never within this call).
    void OpenVictoryPanel(float wait);
    void OpenLosePanel(float wait);
    /// The panels' button: starts the next run (the next level after a win, the same after a loss).
    void OnClickNextOrRetryButton();

    ResultPanel* victoryPanel() const { return _victoryPanel; }
    ResultPanel* losePanel() const { return _losePanel; }
    engine::Text* bulletCount() const { return _bulletCount; }
    engine::Text* levelCount() const { return _levelCount; }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_victoryPanel", &UIManager::_victoryPanel).Required()
            .Field("_losePanel", &UIManager::_losePanel).Required()
            .Field("_fadeImage", &UIManager::_fadeImage).Optional()
            .Field("_bulletCount", &UIManager::_bulletCount).Required()
            .Field("_levelCount", &UIManager::_levelCount).Required()
            .Method("OnClickNextOrRetryButton", &UIManager::OnClickNextOrRetryButton);
    }

private:
    engine::Routine DelayedCall(float wait, ResultPanel* panel, const char* which);

    ResultPanel* _victoryPanel = nullptr;
    ResultPanel* _losePanel = nullptr;
    engine::Image* _fadeImage = nullptr;  // never read
    engine::Text* _bulletCount = nullptr;
    engine::Text* _levelCount = nullptr;
};
