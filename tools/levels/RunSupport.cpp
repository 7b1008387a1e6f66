/*
 * Small helpers with no shared state: a temp folder tied to an object's lifetime, and the naming
 * and measuring of level pieces.
 */
#include "tools/levels/RunSupport.h"

#include <algorithm>
#include <random>

#include "engine/scene/Object.h"
#include "game/interaction/MovementOnLine.h"

namespace levels {

ScratchDir::ScratchDir(const std::string& prefix) {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
}

ScratchDir::~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string PathBelow(const engine::Transform* t, const engine::Transform* root) {
    std::string path;
    for (; t; t = t->parent()) {
        path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
        // If root isn't above t, the loop runs on to the top of the scene and the path holds every
        // ancestor.
        if (t == root) break;
    }
    return path;
}

void SliderSegment(const MovementOnLine& slider, engine::Vec3& a, engine::Vec3& b) {
    engine::Vec3 p = slider.transform().position();
    float widest = -1;
    for (int k = 0; k < 3; ++k) {
        engine::Vec3 d(0);
        d[k] = 1e5f;
        engine::Vec3 lo = slider.ClampToLine(p - d), hi = slider.ClampToLine(p + d);
        // Strictly greater, so on a tie the earlier axis wins: x before y before z.
        if (glm::length(hi - lo) > widest) {
            widest = glm::length(hi - lo);
            a = lo;
            b = hi;
        }
    }
}

float FractionAlong(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b) {
    engine::Vec3 d = b - a;
    float len2 = glm::dot(d, d);
    return len2 < 1e-10f ? 0.0f : std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
}

}  // namespace levels
