// The desktop backend's event translation, on a real offscreen window: window points become engine
// pixels from the bottom left, a finger is one touch and never also a click, losing focus pauses and lets
// go of what was held, Escape and the close button end the game.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/platform/Window.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

struct WindowTest : ::testing::Test {
    test::TestEngine eng;
    std::unique_ptr<Window> window;
    void SetUp() override {
        WindowConfig c;
        c.offscreen = true;
        c.width = 540;
        c.height = 960;
        std::string error;
        window = Window::Open(c, error);
        ASSERT_TRUE(window) << error;
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // Posts what is pending and runs a frame on it.
    bool Step() {
        bool go = window->PumpEvents(*eng);
        eng.Frames(1);
        return go;
    }
};

TEST_F(WindowTest, MouseAndFingersArriveInEnginePixelsFromTheBottomLeft) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_TRUE(Step());
    EXPECT_TRUE(eng->input().ButtonPressed(0));
    EXPECT_EQ(eng->input().pointerPosition(), Vec2(100, 760));
    Push(Mouse(SDL_MOUSEBUTTONUP, 100, 200));
    Step();
    EXPECT_TRUE(eng->input().ButtonReleased(0));

    // A finger at a quarter across and three quarters down, with the mouse click SDL would also make of it.
    Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 400, 100, SDL_TOUCH_MOUSEID));
    Step();
    ASSERT_EQ(eng->input().touchCount(), 1);
    EXPECT_EQ(eng->input().GetTouch(0).finger, 7);
    EXPECT_EQ(eng->input().GetTouch(0).position, Vec2(135, 240));
    EXPECT_TRUE(eng->input().ButtonPressed(0)) << "the first finger is button 0";
    EXPECT_EQ(eng->input().pointerPosition(), Vec2(135, 240)) << "and the click made of it is not seen";
}

TEST_F(WindowTest, LosingFocusPausesAndLetsGoOfWhatWasHeld) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480));
    Push(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    Step();
    ASSERT_TRUE(eng->input().ButtonHeld(0));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Step();
    EXPECT_TRUE(window->paused());
    EXPECT_TRUE(eng->input().ButtonReleased(0));
    Step();
    EXPECT_FALSE(eng->input().ButtonHeld(0));
    EXPECT_EQ(eng->input().touchCount(), 0) << "the finger was cancelled";
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Step();
    EXPECT_FALSE(window->paused());
}

TEST_F(WindowTest, EscapeAndTheCloseButtonEndTheGame) {
    EXPECT_TRUE(Step());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    EXPECT_FALSE(Step());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(Step());
    EXPECT_TRUE(Step()) << "nothing pending: go on";
}

}  // namespace
