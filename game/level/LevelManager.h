#pragma once
// Chooses the level from the saved counter, loads its template by path and wires the new copy to the
// rest of the game. Levels cycle: after the last template the first comes again.
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "game/data/S_LevelDifficulty.h"
#include "game/shell/IManager.h"
#include "game/level/Level.h"


class LevelManager : public engine::Component, public IManager {
public:
    /// The zero-based level counter, mirrored in the saved settings.
    static inline int CurrentLevel = 0;
    static constexpr const char* kPathFormat = "Levels/{0}/New/Level_{1} Variant";

    void Initialize() override;
    /// Counts a won level: the counter grows by one and is stored at once.
    void AdvanceLevel();

    /// The content path of a level template (without the file extension).
    static std::string LevelPath(const std::string& folder, int number);
    /// The template number the counter chooses: (counter mod total) + 1, or _lvlNo in manual mode.
    int LevelNumberFor(int counter) const;

    Level* currentSubLevel() const { return _currentSubLevel.Get(); }

    template <class Self>
    static void Reflect(engine::TypeBuilder<Self>& t) {
        t.Field("_isManualLvlNo", &LevelManager::_isManualLvlNo)
            .Field("_lvlNo", &LevelManager::_lvlNo)
            .Field("_easy", &LevelManager::_easy).Required()
            .Field("_normal", &LevelManager::_normal).Optional()
            .Field("_hard", &LevelManager::_hard).Optional()
            .Field("_layoutGroup", &LevelManager::_layoutGroup).Optional()
            .Field("_subLevels", &LevelManager::_subLevels)
            .Field("_totalLevels", &LevelManager::_totalLevels);
    }

private:
    bool _isManualLvlNo = false;
    int _lvlNo = 0;
    engine::AssetRef<S_LevelDifficulty> _easy;
    engine::AssetRef<S_LevelDifficulty> _normal;  // never read
    engine::AssetRef<S_LevelDifficulty> _hard;    // never read
    engine::Object* _layoutGroup = nullptr;       // never read
    std::vector<Level*> _subLevels;               // never read
    int _totalLevels = 0;

    engine::WeakRef<Level> _currentSubLevel;
};
