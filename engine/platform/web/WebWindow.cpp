// The browser backend of the platform layer: a WebGL2 context on the page's canvas, its touch and mouse
// events turned into InputEvents, the page's animation frame calling the application's frame, the canvas
// kept at the size of its box times the device pixel ratio, the page's audio started by the first touch
// and suspended while the page is hidden.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/stack.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"

namespace engine {

namespace {
constexpr const char* kCanvas = "#canvas";
// Phones report up to 4; past 3 the picture costs more than it shows.
constexpr double kMaxPixelRatio = 3.0;

// Browsers keep audio silent until a gesture starts it; the page's OpenAL contexts are resumed inside the
// touch or click handler, where that is allowed.
void SetPageAudio(bool running) {
    EM_ASM(
        {
            if (typeof AL === 'undefined' || !AL.contexts) return;
            for (var id in AL.contexts) {
                var c = AL.contexts[id];
                if (!c || !c.audioCtx) continue;
                if ($0) c.audioCtx.resume();
                else c.audioCtx.suspend();
            }
        },
        running ? 1 : 0);
}
}  // namespace

// What the page's event handlers share with the frame (outside Window, so the handlers can name it).
struct PageState {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    // Events come from the page between frames; PumpEvents hands them to the engine.
    std::vector<InputEvent> pending;
    std::set<long> fingers;  // down now, to cancel them when the page is hidden
    bool mouseHeld[3] = {false, false, false};
    Vec2 lastPointer{0};
    bool hidden = false;
    bool audioStarted = false;
    // The canvas is fitted to its box when the page says it resized, and every so often besides (a move
    // to a screen of another pixel ratio need not resize the page): asking for the box each frame makes
    // the browser lay the page out.
    bool fitDue = true;
    int framesSinceFit = 0;
    static constexpr int kFitEvery = 30;

    // Page pixels of the canvas box (top-left origin) to engine pixels (bottom-left origin, y up).
    Vec2 Pixels(double x, double y) const {
        double cssW = 1, cssH = 1;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        int w = 1, h = 1;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        return Vec2(static_cast<float>(x * w / std::max(cssW, 1.0)),
                    static_cast<float>((cssH - y) * h / std::max(cssH, 1.0)));
    }

    void StartAudio() {
        if (audioStarted) return;
        audioStarted = true;
        SetPageAudio(true);
    }

    // Whatever is held when the page goes away is let go, so nothing fires unseen.
    void LetGo() {
        for (int b = 0; b < 3; ++b)
            if (mouseHeld[b]) pending.push_back(InputEvent::PointerUp(lastPointer, b)), mouseHeld[b] = false;
        for (long f : fingers) pending.push_back(InputEvent::Touch(InputEventType::TouchCancel, f, lastPointer));
        fingers.clear();
    }
};

struct Window::State : PageState {};

namespace {

int MouseButton(unsigned short b) { return b == 0 ? 0 : b == 2 ? 1 : b == 1 ? 2 : -1; }

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& s = *static_cast<PageState*>(user);
    s.lastPointer = s.Pixels(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        s.pending.push_back(InputEvent::PointerMove(s.lastPointer));
        return EM_FALSE;
    }
    int b = MouseButton(e->button);
    if (b < 0) return EM_FALSE;
    bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (!down && !s.mouseHeld[b]) return EM_FALSE;  // a press that began outside the canvas
    if (down) s.StartAudio();
    s.mouseHeld[b] = down;
    s.pending.push_back(down ? InputEvent::PointerDown(s.lastPointer, b) : InputEvent::PointerUp(s.lastPointer, b));
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& s = *static_cast<PageState*>(user);
    InputEventType kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? InputEventType::TouchDown
                          : type == EMSCRIPTEN_EVENT_TOUCHEND  ? InputEventType::TouchUp
                          : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEventType::TouchMove
                                                               : InputEventType::TouchCancel;
    if (kind == InputEventType::TouchDown) s.StartAudio();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        long id = t.identifier;
        if (kind != InputEventType::TouchDown && !s.fingers.count(id)) continue;
        if (kind == InputEventType::TouchDown) s.fingers.insert(id);
        if (kind == InputEventType::TouchUp || kind == InputEventType::TouchCancel) s.fingers.erase(id);
        s.lastPointer = s.Pixels(t.targetX, t.targetY);
        s.pending.push_back(InputEvent::Touch(kind, id, s.lastPointer));
    }
    // Handled: no scrolling or zooming of the page, and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    static_cast<PageState*>(user)->fitDue = true;
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto& s = *static_cast<PageState*>(user);
    if (e->hidden && !s.hidden) {
        s.LetGo();
        // The animation frame stops with the page, so the audio is suspended here rather than by the loop.
        if (s.audioStarted) SetPageAudio(false);
    } else if (!e->hidden && s.hidden && s.audioStarted) {
        SetPageAudio(true);
    }
    s.hidden = e->hidden;
    return EM_FALSE;
}

// Hooks the page's events to the game, or unhooks them all (one list, so none is left behind).
void SetPageCallbacks(PageState* s, bool on) {
    auto mouse = on ? OnMouse : nullptr;
    auto touch = on ? OnTouch : nullptr;
    void* user = on ? s : nullptr;
    emscripten_set_mousedown_callback(kCanvas, user, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(kCanvas, user, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(kCanvas, user, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(kCanvas, user, EM_TRUE, touch);
    emscripten_set_touchend_callback(kCanvas, user, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kCanvas, user, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kCanvas, user, EM_TRUE, touch);
    emscripten_set_visibilitychange_callback(user, EM_TRUE, on ? OnVisibility : nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, on ? OnResize : nullptr);
}

// The canvas's backing store follows its box on the page times the device pixel ratio, which changes
// with the orientation, the zoom and the screen the page is on.
void FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    // The canvas's own samples where the browser grants them; else the renderer smooths (FrameTarget.h).
    attributes.antialias = config.antialiasing == Antialiasing::Auto || config.antialiasing == Antialiasing::ContextSamples;
    FitCanvas();
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser gives no WebGL2 context (" + std::to_string(context) + ")";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<Window> w(new Window());
    w->_state = std::make_unique<State>();
    w->_state->context = context;
    try {
        w->_renderer = std::make_unique<GlRenderer>(true, config.antialiasing);
    } catch (const std::exception& e) {
        error = std::string("the renderer can't start: ") + e.what();
        return nullptr;
    }
    SetPageCallbacks(w->_state.get(), true);
    return w;
}

Window::~Window() {
    if (!_state) return;
    _renderer.reset();  // its GL objects go while the context lives
    SetPageCallbacks(_state.get(), false);
    if (_state->context > 0) emscripten_webgl_destroy_context(_state->context);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return h;
}

bool Window::PumpEvents(Engine& engine) {
    if (_state->fitDue || ++_state->framesSinceFit >= PageState::kFitEvery) {
        FitCanvas();
        _state->fitDue = false;
        _state->framesSinceFit = 0;
    }
    for (const InputEvent& e : _state->pending) engine.input().Post(e);
    _state->pending.clear();
    _paused = _state->hidden;
    return true;  // a page is closed, never quit
}

// The browser shows the frame once the frame function returns to it.
void Window::Present() {}

bool Window::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    int w = drawableWidth(), h = drawableHeight();
    glFinish();
    return SavePng(file, w, h, _renderer->ReadPixels(w, h), error);
}

namespace {

struct Loop {
    Window* window;
    Engine* engine;
    std::function<bool(float)> frame;
    double last = 0;
    bool wasPaused = false;
};

void LoopFrame(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    loop.window->PumpEvents(*loop.engine);
    double now = emscripten_get_now();
    if (loop.window->paused()) {
        loop.wasPaused = true;
        return;
    }
    // The first frame, and the first after the page was away, take no time: the time away is not game time.
    float realDelta = loop.last == 0 || loop.wasPaused ? 0.0f : static_cast<float>((now - loop.last) / 1000.0);
    loop.wasPaused = false;
    loop.last = now;
    loop.engine->SetScreenSize(loop.window->drawableWidth(), loop.window->drawableHeight());
    bool keepGoing = false;
    try {
        keepGoing = loop.frame(realDelta);
    } catch (const std::exception& e) {
        Log::Error(std::string("swarmshot: error: ") + e.what());
    }
    if (!keepGoing) {
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.onGameEnded) Module.onGameEnded(); });
    }
}

}  // namespace

void RunWindowed(Window& window, Engine& engine, const std::function<bool(float)>& frame) {
    // The page's animation frame calls the loop. This never returns to its caller: the JS exception that
    // leaves main keeps the callers' frames (the engine, the window, the frame's captures) where they are
    // for as long as the page runs. On its way out, each C++ handler it passes resets the stack pointer
    // above the frames it leaves, and the page's later calls into the game (animation frames, event
    // handlers, storage callbacks) would build their frames over those; so once main has left, and before
    // every frame, the stack pointer goes back below them.
    auto* loop = new Loop{&window, &engine, frame};
    auto keep = static_cast<double>(emscripten_stack_get_current() & ~uintptr_t{15});
    EM_ASM(
        {
            var keep = $0;
            var below = function() {
                if (stackSave() > keep) stackRestore(keep);
            };
            Module['postRun'] = (Module['postRun'] || []).concat([below]);
            Module['preMainLoop'] = below;
        },
        keep);
    emscripten_set_main_loop_arg(LoopFrame, loop, 0, EM_TRUE);
}

}  // namespace engine
