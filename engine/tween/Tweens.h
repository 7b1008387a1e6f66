#pragma once
// The tween service: makes tweens, runs them once per frame in creation order, and removes them.
//
// Rules (docs/tweens.md has the why):
// - A tween's clock starts when it is made: the tween pass of the frame it is made in moves it by no time,
//   later passes by the frame time. A tween made between frames counts from the last frame run, as a
//   timed routine does; one made inside the tween pass is first moved by the next pass.
// - A tween reads its start value when it starts: in its first pass, or when its delay ends; From() gives
//   a start value that is written at once instead.
// - A completion callback runs inside the tween's own update. A tween that completed is removed at the
//   end of the whole pass, and its kill callback runs then, in creation order. A kill from code removes
//   the tween at once and runs its kill callback before the call returns; the completion callback never
//   runs for a killed tween.
// - Killing, making and killing by id from inside any callback is safe.
// - The engine kills the tweens of an object when the object is removed, after its destruction handlers,
//   while it is still readable. Do not start a tween on an object from its own removal (its kill or
//   destruction callbacks): nothing would kill it.
//
// Cost: making a tween reuses a freed slot and allocates nothing (path tweens copy their points);
// killing by id or by target touches only the tweens of that id or target.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenIndex.h"

namespace engine {

class Tweens {
public:
    Tweens() = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// World position, written as a continuous move (physics sweeps the body).
    Tween& Position(Transform& target, Vec3 to, float duration);
    /// Local position, written as a continuous move.
    Tween& LocalPosition(Transform& target, Vec3 to, float duration);
    /// Local Y only; X and Z are left to whoever else moves the target.
    Tween& LocalHeight(Transform& target, float to, float duration);
    /// Local rotation to these Euler angles (degrees), the shortest way or the full given angle.
    Tween& LocalRotation(Transform& target, Vec3 toEuler, float duration, RotateMode mode = RotateMode::Shortest);
    Tween& LocalScale(Transform& target, Vec3 to, float duration);
    /// A damped wobble of the local scale about its start value, first towards start + punch and back.
    /// vibrato: swings per second (at least one half swing); elasticity in [0, 1]: how far each swing
    /// goes past the start value, as a share of the swing towards the punch.
    Tween& PunchScale(Transform& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    /// World position from where it is to endPosition, lifted by numJumps hops of height jumpPower.
    Tween& Jump(Transform& target, Vec3 endPosition, float jumpPower, int numJumps, float duration,
                bool snapping = false);
    /// World position along a Catmull-Rom curve from where it is through points, at constant speed.
    /// Use SetSpeed for a speed instead of a duration, SetLookAhead to turn the target along the path.
    Tween& Path(Transform& target, std::span<const Vec3> points, float duration);

    /// Kills every tween with this id without completing it; returns how many.
    int Kill(int id);
    int Kill(std::string_view id);
    /// Kills one tween; false when it was already gone.
    bool Kill(TweenHandle handle);
    /// Kills every tween whose target is this transform.
    int KillTweensOf(const Transform& target);

    /// True while the tween runs (it has neither completed nor been killed).
    bool IsActive(TweenHandle handle) const;
    /// Tweens not yet removed.
    size_t count() const { return _count; }

    /// Makes room for `more` tweens, each with an int id, to be made without the index or the lists
    /// growing as they fill (a gate's burst of scale-ins). O(live tweens) when the index must grow.
    void Reserve(size_t more);

    /// Frame index of the frame being run (or of the last one, between frames); set by the frame loop.
    void SetClock(long frame) { _frame = frame; }
    /// The tween pass: advances every tween by deltaTime, in creation order.
    void Tick(float deltaTime);

private:
    friend class Tween;
    using Links = Tween::Links;

    Tween& Make(Tween::Kind kind, Transform& target, float duration);
    Tween* Find(TweenHandle handle);
    void AssignId(Tween& t, int id);
    void AssignId(Tween& t, std::string_view id);
    void ClearIntId(Tween& t);
    void Link(TweenIndex& index, std::uint64_t key, Tween& t, Links Tween::*links);
    void Unlink(TweenIndex& index, std::uint64_t key, Tween& t, Links Tween::*links);
    int KillChain(TweenIndex& index, std::uint64_t key);
    /// Unlinks the tween and runs its kill callback.
    void Remove(Tween& t);
    /// Frees the slots of removed tweens (never during a pass: indices into _order must hold).
    void Compact();

    // Tweens in blocks of 64: references stay valid while callbacks make more tweens, and a burst's
    // thousands of scale-ins take an allocation a block (a deque of a type this large holds one a node).
    class Pool {
    public:
        size_t size() const { return _size; }
        Tween& operator[](size_t i) { return _blocks[i / kBlock][i % kBlock]; }
        const Tween& operator[](size_t i) const { return _blocks[i / kBlock][i % kBlock]; }
        void emplace_back() {
            if (_size == _blocks.size() * kBlock) _blocks.push_back(std::make_unique<Tween[]>(kBlock));
            ++_size;
        }

    private:
        static constexpr size_t kBlock = 64;
        std::vector<std::unique_ptr<Tween[]>> _blocks;
        size_t _size = 0;
    };
    Pool _pool;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _order;  // slots in creation order, removed ones until the next Compact
    TweenIndex _byId;
    TweenIndex _byTarget;
    std::uint64_t _serial = 0;
    size_t _count = 0;
    size_t _removedInOrder = 0;
    long _frame = -1;
    bool _ticking = false;
};

}  // namespace engine
