#pragma once
// The shipped game drawn by the GL renderer into an offscreen window of the engine's virtual screen
// (540x960), for tests of what a player sees through the game's own camera.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "tests/game/support/GameSession.h"

namespace test {

struct DrawnGame {
    GameSession g;
    std::unique_ptr<engine::Window> window;
    int width = 0, height = 0;

    /// level: the level to start in (1 for the first).
    explicit DrawnGame(const ContentEdits& edits = {}, int level = 1) : g(edits, false) {
        engine::WindowConfig wc;
        wc.offscreen = true;
        wc.width = g.eng->config().screenWidth;
        wc.height = g.eng->config().screenHeight;
        std::string error;
        window = engine::Window::Open(wc, error);
        if (!window) throw std::runtime_error("no offscreen GL context: " + error);
        width = window->drawableWidth(), height = window->drawableHeight();
        g.eng->SetRenderer(&window->renderer());
        g.eng->SetScreenSize(width, height);
        if (level > 1) g.eng->prefs().SetInt("LevelCount", level - 1);
        g.Boot();
    }
    ~DrawnGame() {
        g.eng->SetRenderer(nullptr);
        window.reset();  // the renderer's GL objects go while the context lives
    }

    // The frame just drawn, rows from the top.
    struct Pixels {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
        float Luminance(int x, int y) const {
            const std::uint8_t* p = At(x, y);
            return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
        }
    };
    Pixels Read() const { return {window->renderer().ReadPixels(width, height), width, height}; }
    /// Runs frames without drawing them (quicker where only the last picture counts).
    void RunUndrawn(int frames) {
        g.eng->SetRenderer(nullptr);
        g.eng.Frames(frames);
        g.eng->SetRenderer(&window->renderer());
    }
    /// Draws the scene again as it stands, with no frame run (nothing moves), and reads it.
    Pixels Redraw() {
        window->renderer().Render(*g.eng);
        return Read();
    }
};

}  // namespace test
