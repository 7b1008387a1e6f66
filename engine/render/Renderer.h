#pragma once
// What the engine's frame calls in its render step. Headless runs have none (nothing is drawn); a
// window or an offscreen screenshot plugs in the GL renderer.
namespace engine {

class Engine;

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws the running scene into the current target at the engine's screen size.
    virtual void Render(Engine& engine) = 0;
};

}  // namespace engine
