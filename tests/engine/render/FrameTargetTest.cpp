// Smooth edges on a real offscreen context, whichever way the frame target takes: a dark tilted box on
// the sky has blended pixels along its edges with the context's samples, the renderer's multisampled
// framebuffer and the edge-blending pass, none with smoothing off; away from the edges every way gives
// the same picture as drawing straight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr int kSize = 192;

// A dark box turned on the view axis, so its outline crosses the pixel grid at a slant.
const char* kScene = R"({ "name": "Edge", "objects": [
  { "name": "Camera", "position": [0, 0, -6], "components": [ { "type": "Camera", "fieldOfView": 40 } ] },
  { "name": "Box", "rotation": [0, 0, 17], "scale": [2, 2, 0.5],
    "components": [ { "type": "MeshRenderer", "mesh": "box", "color": "#101418" } ] }
] })";

struct Picture {
    Antialiasing mode = Antialiasing::Off;
    std::vector<std::uint8_t> pixels;
    int Luma(int x, int y) const {
        const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
        return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    }
};

Picture Draw(Antialiasing request) {
    test::TestEngine eng;
    eng.content().Write("scenes/Edge.json", kScene);
    WindowConfig c;
    c.offscreen = true;
    c.width = c.height = kSize;
    c.antialiasing = request;
    std::string error;
    auto window = Window::Open(c, error);
    EXPECT_TRUE(window) << error;
    if (!window) return {};
    eng->SetRenderer(&window->renderer());
    eng->SetScreenSize(window->drawableWidth(), window->drawableHeight());
    eng->LoadScene("scenes/Edge.json");
    eng.Frames(2);
    Picture p{window->renderer().antialiasing(), window->renderer().ReadPixels(kSize, kSize)};
    eng->SetRenderer(nullptr);
    return p;
}

// The box is below 35 in luma, the sky above 170: anything between is an edge pixel blended.
int BlendedPixels(const Picture& p) {
    int n = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) n += p.Luma(x, y) > 35 && p.Luma(x, y) < 170;
    return n;
}

TEST(GlFrameTest, EveryWayButOffSmoothsEdgesAndLeavesTheRestAsItWas) {
    Picture off = Draw(Antialiasing::Off);
    ASSERT_EQ(off.mode, Antialiasing::Off);
    ASSERT_EQ(off.pixels.size(), static_cast<size_t>(kSize * kSize * 4));
    int dark = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) dark += off.Luma(x, y) < 60;
    ASSERT_GT(dark, kSize * kSize / 6) << "the box is in view";
    EXPECT_EQ(BlendedPixels(off), 0) << "unsmoothed, an edge is a staircase of box and sky";

    // The box's outline crosses some 340 pixels; four samples blend about two in three of them (the rest
    // are all in or all out), the pass a band along the edge.
    constexpr int kMinBlended = 150;
    for (Antialiasing request : {Antialiasing::Auto, Antialiasing::ContextSamples, Antialiasing::FramebufferSamples,
                                 Antialiasing::PostProcess}) {
        SCOPED_TRACE(AntialiasingName(request));
        Picture p = Draw(request);
        ASSERT_EQ(p.pixels.size(), off.pixels.size());
        EXPECT_NE(p.mode, Antialiasing::Off);
        EXPECT_NE(p.mode, Antialiasing::Auto);
        if (request != Antialiasing::Auto && p.mode != request)
            std::printf("%s asked, %s given (the driver does not offer it)\n", AntialiasingName(request), AntialiasingName(p.mode));
        EXPECT_GT(BlendedPixels(p), kMinBlended) << "given " << AntialiasingName(p.mode);
        // Three pixels away from any edge of the unsmoothed picture, the colours are the same.
        int changed = 0;
        for (int y = 3; y < kSize - 3; ++y)
            for (int x = 3; x < kSize - 3; ++x) {
                bool nearEdge = false;
                bool side = off.Luma(x, y) < 100;
                for (int dy = -3; dy <= 3 && !nearEdge; ++dy)
                    for (int dx = -3; dx <= 3 && !nearEdge; ++dx) nearEdge = (off.Luma(x + dx, y + dy) < 100) != side;
                if (nearEdge) continue;
                size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
                for (int k = 0; k < 3; ++k) changed += std::abs(p.pixels[i + k] - off.pixels[i + k]) > 2;
            }
        EXPECT_EQ(changed, 0) << "given " << AntialiasingName(p.mode);
    }
}

}  // namespace
