// The SDL2 desktop backend of the platform layer.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"

namespace engine {

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool offscreen = false;
    std::set<SDL_FingerID> fingers;  // down now, to cancel them when focus goes
    bool mouseHeld[3] = {false, false, false};
    Vec2 lastPointer{0};
};

namespace {

bool CreateContext(SDL_Window* window, bool gles, SDL_GLContext& out) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    out = SDL_GL_CreateContext(window);
    return out != nullptr;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    // A tap is a finger only: without this SDL also reports it as a mouse click, and it counts twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (config.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    int width = config.width, height = config.height;
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 540, 960};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 540, 1000};
        height = std::max(320, usable.h * 85 / 100);
        width = height * 9 / 16;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.offscreen) flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // Four samples smooth the thin edges of the track and the path lines; without them, a plain context,
    // and the renderer smooths the frame itself (FrameTarget.h). Offscreen, the renderer's own
    // multisampled framebuffer does it: the driver's offscreen surface is no better and harder to read.
    bool contextSamples = config.antialiasing == Antialiasing::ContextSamples ||
                          (config.antialiasing == Antialiasing::Auto && !config.offscreen);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, contextSamples ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, contextSamples ? 4 : 0);
    SDL_Window* sdlWindow = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdlWindow && contextSamples) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        sdlWindow = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (!sdlWindow) {
        error = std::string("can't open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = nullptr;
    bool gles = false;
    if (!CreateContext(sdlWindow, false, context)) {
        gles = true;
        if (!CreateContext(sdlWindow, true, context)) {
            error = std::string("no OpenGL 3.3 or GL ES 3.0 context: ") + SDL_GetError();
            SDL_DestroyWindow(sdlWindow);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    std::unique_ptr<Window> w(new Window());
    w->_state = std::make_unique<State>();
    w->_state->window = sdlWindow;
    w->_state->context = context;
    w->_state->offscreen = config.offscreen;
    w->_state->vsync = !config.offscreen && config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->_state->vsync && !config.offscreen) SDL_GL_SetSwapInterval(0);
    try {
        w->_renderer = std::make_unique<GlRenderer>(gles, config.antialiasing);
    } catch (const std::exception& e) {
        error = std::string("the renderer can't start: ") + e.what();
        return nullptr;
    }
    return w;
}

Window::~Window() {
    if (!_state) return;
    _renderer.reset();  // its GL objects go while the context lives
    if (_state->context) SDL_GL_DeleteContext(_state->context);
    if (_state->window) SDL_DestroyWindow(_state->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_state->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_state->window, &w, &h);
    return h;
}

bool Window::PumpEvents(Engine& engine) {
    State& s = *_state;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(s.window, &ww, &wh);
    Vec2 drawable(static_cast<float>(drawableWidth()), static_cast<float>(drawableHeight()));
    // Window points (top-left origin) to engine pixels (bottom-left origin, y up). A mouse dragged out of
    // the window stays at its edge, as a finger does, so every point is on the screen.
    auto pixels = [&](int x, int y) {
        x = std::clamp(x, 0, ww);
        y = std::clamp(y, 0, wh);
        return Vec2(static_cast<float>(x) * drawable.x / static_cast<float>(std::max(ww, 1)),
                    (static_cast<float>(wh - y)) * drawable.y / static_cast<float>(std::max(wh, 1)));
    };
    auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; };
    InputState& input = engine.input();
    bool keepGoing = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: keepGoing = false; break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) keepGoing = false;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            s.lastPointer = pixels(e.motion.x, e.motion.y);
            input.Post(InputEvent::PointerMove(s.lastPointer));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = button(e.button.button);
            if (e.button.which == SDL_TOUCH_MOUSEID || b < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            s.lastPointer = pixels(e.button.x, e.button.y);
            // The release of a press the game already let go (focus went while it was held) or never saw.
            if (down == s.mouseHeld[b]) break;
            s.mouseHeld[b] = down;
            input.Post(down ? InputEvent::PointerDown(s.lastPointer, b) : InputEvent::PointerUp(s.lastPointer, b));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p = ScreenFromNormalized(Vec2(e.tfinger.x, e.tfinger.y), drawable);
            InputEventType type = e.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                                  : e.type == SDL_FINGERUP ? InputEventType::TouchUp
                                                           : InputEventType::TouchMove;
            if (type == InputEventType::TouchDown) s.fingers.insert(e.tfinger.fingerId);
            if (type == InputEventType::TouchUp) s.fingers.erase(e.tfinger.fingerId);
            input.Post(InputEvent::Touch(type, static_cast<std::int64_t>(e.tfinger.fingerId), p));
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (!_paused) {
                    // Whatever was held when the window went away is let go, so nothing fires on unseen.
                    for (int b = 0; b < 3; ++b)
                        if (s.mouseHeld[b]) input.Post(InputEvent::PointerUp(s.lastPointer, b)), s.mouseHeld[b] = false;
                    for (SDL_FingerID f : s.fingers)
                        input.Post(InputEvent::Touch(InputEventType::TouchCancel, static_cast<std::int64_t>(f), s.lastPointer));
                    s.fingers.clear();
                }
                _paused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                _paused = false;
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
    return keepGoing;
}

void Window::Present() { SDL_GL_SwapWindow(_state->window); }

bool Window::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    int w = drawableWidth(), h = drawableHeight();
    glFinish();
    return SavePng(file, w, h, _renderer->ReadPixels(w, h), error);
}

void RunWindowed(Window& window, Engine& engine, const std::function<bool(float)>& frame) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool wasPaused = false;
    for (;;) {
        if (!window.PumpEvents(engine)) return;
        if (window.paused()) {
            // Nothing moves (or sounds) while the game is away; wake for the event that brings it back.
            if (!wasPaused) engine.audio().SetPaused(true);
            wasPaused = true;
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        auto now = Clock::now();
        float realDelta = std::chrono::duration<float>(now - last).count();
        if (wasPaused) {
            realDelta = 0;  // resume where it was: the time away is not game time
            engine.audio().SetPaused(false);
        }
        wasPaused = false;
        last = now;
        engine.SetScreenSize(window.drawableWidth(), window.drawableHeight());
        if (!frame(realDelta)) return;
        window.Present();
        int target = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60;
        auto due = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
        // Vsync already waits for the display; the sleep only keeps a fast display (or none) at the target.
        if (Clock::now() < due) std::this_thread::sleep_until(due - std::chrono::microseconds(500));
    }
}

}  // namespace engine
