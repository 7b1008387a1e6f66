#include "game/level/LevelManager.h"

#include <limits>

#include "engine/app/Engine.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "game/level/Level.h"
#include "game/level/Level.h"
#include "game/shell/GameTrace.h"
#include "game/shell/PrefsKeys.h"

SWARM_REGISTER_TYPE(LevelManager);

std::string LevelManager::LevelPath(const std::string& folder, int number) {
    std::string path = kPathFormat;
    path.replace(path.find("{0}"), 3, folder);
    path.replace(path.find("{1}"), 3, std::to_string(number));
    return path;
}

int LevelManager::LevelNumberFor(int counter) const {
    if (_isManualLvlNo) return _lvlNo;
    // C++'s % truncates like the level rule wants: a negative counter gives a remainder of its sign.
    return counter % _totalLevels + 1;
}

void LevelManager::Initialize() {
    if (Level* old = _currentSubLevel.Get()) old->gameObject().Destroy();

    auto& eng = engine::Engine::Get();
    CurrentLevel = eng.prefs().GetInt(PrefsKeys::LevelCount, 0);

    // Content that cannot produce any level path is an error of the game scene, reported at start-up.
    if (!_easy) throw engine::ContentError("LevelManager._easy: no level set (S_LevelDifficulty) is given");
    if (!_isManualLvlNo && _totalLevels < 1)
        throw engine::ContentError("LevelManager._totalLevels: must be at least 1, is " + std::to_string(_totalLevels));
    std::string folder = _easy->name();

    int number = LevelNumberFor(CurrentLevel);
    if (!_isManualLvlNo && CurrentLevel < 0) {
        engine::Log::Warning("saved LevelCount is " + std::to_string(CurrentLevel) + ", below 0: playing level 1");
        number = 1;
    }
    std::string path = LevelPath(folder, number);
    if (!eng.resources().Exists(path + ".json") && number != 1) {
        engine::Log::Warning("no level template at \"" + path + "\": playing level 1");
        number = 1;
        path = LevelPath(folder, number);
    }

    auto tpl = eng.resources().LoadTemplate(path + ".json");
    engine::Object& copy = tpl->Instantiate(scene(), engine::Vec3(0), engine::Quat(1, 0, 0, 0), &transform());
    Level* level = copy.GetComponent<Level>();
    if (!level) throw engine::ContentError(path + ".json: the root object has no Level component");

    level->ApplyTheme();
    level->BindToFireManager();
    level->SpawnEndTarget();
    _currentSubLevel = level->Weak<Level>();
    GameTrace::Event("level_loaded", {{"number", number}, {"counter", CurrentLevel}, {"path", path}});
}

void LevelManager::AdvanceLevel() {
    // The stored counter is a 32-bit integer: at its top it stays there (the cycle still turns on it)
    // rather than wrapping round to a negative count and the first level.
    if (CurrentLevel < std::numeric_limits<int>::max()) CurrentLevel += 1;
    engine::Engine::Get().prefs().SetInt(PrefsKeys::LevelCount, CurrentLevel);
}
