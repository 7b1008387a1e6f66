#pragma once
// The floor of the swarm's physics: the least work a step can do for spheres that never meet one another
// and only meet static boxes (solid ones and triggers). Spheres in structure-of-arrays, the boxes filed in
// a uniform grid over the ground plane, the sphere–box contact in closed form, trigger entries as the new
// bits of a per-body mask, and positions written back to a transform array as a game's sync would. No
// rotation, meshes, continuous collision or game logic: a benchmark's yardstick, not engine code.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace bench {

class FloorStep {
public:
    struct Box {
        engine::Vec3 min, max;
        bool trigger = false;
        float friction = 0, bounciness = 0;
    };

    /// Files the boxes in a grid of `cell` metres over the ground plane (x, z). At most 64 triggers.
    FloorStep(std::vector<Box> boxes, float radius, engine::Vec3 gravity, float cell = 1.0f)
        : _boxes(std::move(boxes)), _radius(radius), _gravity(gravity), _cell(cell) {
        _lo = {1e30f, 1e30f};
        engine::Vec2 hi{-1e30f, -1e30f};
        for (const Box& b : _boxes) {
            _lo = glm::min(_lo, engine::Vec2(b.min.x, b.min.z) - radius);
            hi = glm::max(hi, engine::Vec2(b.max.x, b.max.z) + radius);
        }
        _nx = std::max(1, static_cast<int>(std::ceil((hi.x - _lo.x) / cell)));
        _nz = std::max(1, static_cast<int>(std::ceil((hi.y - _lo.y) / cell)));
        _cellStart.assign(static_cast<size_t>(_nx * _nz) + 1, 0);
        std::vector<std::vector<std::uint16_t>> lists(static_cast<size_t>(_nx * _nz));
        int bit = 0;
        for (size_t k = 0; k < _boxes.size(); ++k) {
            _bit.push_back(_boxes[k].trigger ? std::uint64_t{1} << bit++ : 0);
            const Box& b = _boxes[k];
            int x0 = CellX(b.min.x - radius), x1 = CellX(b.max.x + radius);
            int z0 = CellZ(b.min.z - radius), z1 = CellZ(b.max.z + radius);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) lists[static_cast<size_t>(z * _nx + x)].push_back(static_cast<std::uint16_t>(k));
        }
        for (size_t c = 0; c < lists.size(); ++c) {
            _cellStart[c + 1] = _cellStart[c] + static_cast<std::uint32_t>(lists[c].size());
            _cellBoxes.insert(_cellBoxes.end(), lists[c].begin(), lists[c].end());
        }
    }

    size_t size() const { return px.size(); }
    void Add(engine::Vec3 p, engine::Vec3 v) {
        px.push_back(p.x), py.push_back(p.y), pz.push_back(p.z);
        vx.push_back(v.x), vy.push_back(v.y), vz.push_back(v.z);
        inside.push_back(0);
        written.push_back(p);
    }
    void Set(size_t i, engine::Vec3 p, engine::Vec3 v) {
        px[i] = p.x, py[i] = p.y, pz[i] = p.z;
        vx[i] = v.x, vy[i] = v.y, vz[i] = v.z;
    }

    /// One step of dt seconds; returns the trigger entries it found.
    long Step(float dt) {
        long entries = 0;
        const float r = _radius, r2 = r * r;
        for (size_t i = 0; i < px.size(); ++i) {
            float vxi = vx[i] + _gravity.x * dt, vyi = vy[i] + _gravity.y * dt, vzi = vz[i] + _gravity.z * dt;
            float x = px[i] + vxi * dt, y = py[i] + vyi * dt, z = pz[i] + vzi * dt;
            std::uint64_t now = 0;
            const int c = CellZ(z) * _nx + CellX(x);
            for (std::uint32_t k = _cellStart[static_cast<size_t>(c)]; k < _cellStart[static_cast<size_t>(c) + 1]; ++k) {
                const Box& b = _boxes[_cellBoxes[k]];
                const float qx = std::clamp(x, b.min.x, b.max.x), qy = std::clamp(y, b.min.y, b.max.y), qz = std::clamp(z, b.min.z, b.max.z);
                const float dx = x - qx, dy = y - qy, dz = z - qz, d2 = dx * dx + dy * dy + dz * dz;
                if (d2 >= r2) continue;
                if (b.trigger) {
                    now |= _bit[_cellBoxes[k]];
                    continue;
                }
                // Out along the nearest face when the centre is inside, else along the closest point.
                float nx = 0, ny = 0, nz = 0, depth = 0;
                if (d2 > 1e-12f) {
                    const float d = std::sqrt(d2);
                    nx = dx / d, ny = dy / d, nz = dz / d;
                    depth = r - d;
                } else {
                    const float faces[6] = {x - b.min.x, b.max.x - x, y - b.min.y, b.max.y - y, z - b.min.z, b.max.z - z};
                    const int f = static_cast<int>(std::min_element(faces, faces + 6) - faces);
                    (f < 2 ? nx : f < 4 ? ny : nz) = (f % 2) ? 1.0f : -1.0f;
                    depth = faces[f] + r;
                }
                x += nx * depth, y += ny * depth, z += nz * depth;
                const float vn = vxi * nx + vyi * ny + vzi * nz;
                if (vn < 0) {
                    const float push = -(1 + b.bounciness) * vn;
                    vxi += push * nx, vyi += push * ny, vzi += push * nz;
                    // Friction takes from the sliding speed, at most all of it.
                    const float along = vxi * nx + vyi * ny + vzi * nz;
                    const float tx = vxi - along * nx, ty = vyi - along * ny, tz = vzi - along * nz;
                    const float t = std::sqrt(tx * tx + ty * ty + tz * tz);
                    if (t > 0 && b.friction > 0) {
                        const float lose = std::min(1.0f, b.friction * -vn / t);
                        vxi -= tx * lose, vyi -= ty * lose, vzi -= tz * lose;
                    }
                }
            }
            entries += std::popcount(now & ~inside[i]);
            inside[i] = now;
            px[i] = x, py[i] = y, pz[i] = z;
            vx[i] = vxi, vy[i] = vyi, vz[i] = vzi;
            written[i] = {x, y, z};
        }
        return entries;
    }

    std::vector<float> px, py, pz, vx, vy, vz;
    std::vector<std::uint64_t> inside;  // the triggers each body is in
    std::vector<engine::Vec3> written;  // the positions as the transforms get them

private:
    int CellX(float x) const { return std::clamp(static_cast<int>((x - _lo.x) / _cell), 0, _nx - 1); }
    int CellZ(float z) const { return std::clamp(static_cast<int>((z - _lo.y) / _cell), 0, _nz - 1); }

    std::vector<Box> _boxes;
    std::vector<std::uint64_t> _bit;
    float _radius;
    engine::Vec3 _gravity;
    float _cell;
    engine::Vec2 _lo{0};
    int _nx = 1, _nz = 1;
    std::vector<std::uint32_t> _cellStart;
    std::vector<std::uint16_t> _cellBoxes;
};

}  // namespace bench
