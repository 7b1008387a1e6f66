#pragma once
// The rules of what a player sees and touches, measured on the real game: a fresh engine boots headless
// at a phone's screen size with the saved level counter set, the game loads and frames the level as a
// player meets it, and the pieces' world bounds are projected through the main camera.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levels/LevelChecker.h"

namespace levels {

struct Screen {
    int width;
    int height;
    const char* name;
};

/// The screens every level must fit: the phone the game is made for, a tall phone and a tablet.
inline constexpr Screen kScreens[] = {
    {540, 960, "540x960"},
    {540, 1170, "540x1170 (9:19.5)"},
    {720, 960, "720x960 (3:4)"},
};
/// The free border round the frame, as a share of the screen's shorter side.
inline constexpr float kFrameMargin = 0.02f;
/// The narrowest a draggable piece's collider may look on the first screen, in pixels.
inline constexpr float kMinTouchTarget = 60;
/// Frames the game runs after the level is created before it is measured: the camera is framed at load.
inline constexpr int kSettleFrames = 3;

/// Level `number` of the level set under the content root, as the game loads it (the file's name is
/// what the findings carry): in frame on every screen, touch targets on the first, a drawn body on every
/// piece, path lines under every slider.
std::vector<Finding> CheckView(const std::filesystem::path& contentRoot, int number, const std::string& file);

/// The game scene's press catcher: present, on a layer the fire ray looks for other than the draggable
/// layer, and ignored by projectiles.
std::vector<Finding> CheckPressCatcher(engine::Resources& resources);

}  // namespace levels
