#pragma once
// The platform layer: a window with a GL context, its events turned into the engine's InputEvents, and
// the loop that calls the application's frame. One backend per platform: the SDL2 desktop one
// (SdlWindow.cpp), which also gives headless screenshots a context through SDL's offscreen video driver,
// and the browser's (web/WebWindow.cpp), which calls the same frame function from the page's animation
// frame. The build compiles one of them (engine/CMakeLists.txt).
#include <functional>
#include <memory>
#include <string>
#include <filesystem>

#include "engine/render/FrameTarget.h"

namespace engine {

class Engine;
class GlRenderer;

struct WindowConfig {
    std::string title = "Swarmshot";
    /// Pixels; 0 picks a portrait 9:16 window that fits the display.
    int width = 0;
    int height = 0;
    /// No display at all: SDL's offscreen driver, for screenshots of headless runs.
    bool offscreen = false;
    bool vsync = true;
    /// How edges are smoothed. Auto: a window asks its context for samples; an offscreen one draws into
    /// the renderer's multisampled framebuffer (a display-less context may offer samples it does not
    /// keep); the edge-blending pass where neither is on offer.
    Antialiasing antialiasing = Antialiasing::Auto;
};

class Window {
public:
    /// Opens the window and its GL context, and makes the renderer for it. Null with a reason in error.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size of the picture in pixels (larger than the window's size in points on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    GlRenderer& renderer() { return *_renderer; }

    /// Posts the platform's pending events to the engine's input. False once the player asked to quit
    /// (Escape or the close button).
    bool PumpEvents(Engine& engine);
    /// The window lost focus or was minimised: the game waits, and resumes where it was.
    bool paused() const { return _paused; }
    /// Shows the frame just drawn.
    void Present();
    /// Saves the frame just drawn (before Present) as a PNG at the drawable size.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

private:
    Window() = default;
    struct State;
    std::unique_ptr<State> _state;
    std::unique_ptr<GlRenderer> _renderer;
    bool _paused = false;
};

/// Plays in the window until the player quits or frame returns false: pumps events, keeps the engine's
/// screen size in step with the window, calls frame(realDelta) while not paused, presents, and paces
/// to vsync or, without it, to the engine's target frame rate (60 when none is set). When frame returns
/// false the loop ends before presenting, so that frame can still be saved.
void RunWindowed(Window& window, Engine& engine, const std::function<bool(float realDelta)>& frame);

}  // namespace engine
