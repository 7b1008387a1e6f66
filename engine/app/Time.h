#pragma once
// Game time. All of it is 32-bit float, as the game's own tuning values are, so headless runs repeat
// bit for bit and tests can compute expected frame counts with the same arithmetic.

namespace engine {

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
    /// The frame time of headless runs: the float nearest 1/60.
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

    /// Length of the current frame (of the current fixed step inside fixed-step handlers).
    float deltaTime = 0;
    /// Game time at the start of this frame's update: the sum of all frame times so far.
    float time = 0;
    /// Game time reached by the fixed steps.
    float fixedTime = 0;
    /// Index of the current frame, from 0.
    long frameCount = 0;
    /// Frame rate the platform loop aims for; -1 means as fast as it can.
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

}  // namespace engine
