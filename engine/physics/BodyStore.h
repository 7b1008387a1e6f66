#pragma once
// Storage for the world's Bullet bodies in large blocks, so bodies made one after another sit side by
// side in memory: Bullet walks every body several times a step, and bodies scattered among each
// projectile's other objects made those walks miss the cache.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class BodyStore {
public:
    BodyStore() = default;
    BodyStore(const BodyStore&) = delete;
    BodyStore& operator=(const BodyStore&) = delete;
    ~BodyStore() = default;  // bodies still out are the world's to have removed; their memory goes here

    btRigidBody* Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
        if (_free.empty()) AddBlock();
        void* slot = _free.back();
        _free.pop_back();
        return new (slot) btRigidBody(info);
    }
    void Release(btRigidBody* body) {
        if (!body) return;
        body->~btRigidBody();
        _free.push_back(body);
    }

private:
    static constexpr std::size_t kBlock = 256;
    static constexpr std::size_t kSlot = (sizeof(btRigidBody) + 63) / 64 * 64;  // whole cache lines

    struct alignas(64) Line {
        unsigned char bytes[64];
    };
    void AddBlock() {
        _blocks.push_back(std::make_unique<Line[]>(kBlock * kSlot / sizeof(Line)));
        auto* base = reinterpret_cast<unsigned char*>(_blocks.back().get());
        // Handed out from the front of the block first.
        for (std::size_t i = kBlock; i-- > 0;) _free.push_back(base + i * kSlot);
    }

    std::vector<std::unique_ptr<Line[]>> _blocks;
    std::vector<void*> _free;
};

}  // namespace engine
