/*
 * Runs tweens out of a pool of reusable slots. Make takes a freed slot or grows the pool, appends
 * the slot to _order and links the tween into its target's chain; ids get chains of their own, so
 * a kill need not scan. Tick advances Live tweens and marks the completed ones Finished, then
 * passes those to Remove. Remove unlinks a tween and runs its kill callback, but the slot stays in
 * _order until Compact resets it and hands it back to _free.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cassert>

#include "engine/core/ReserveMore.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
// The key is the transform's address, so a target must not move in memory while tweens are linked
// to it.
std::uint64_t TargetKey(const Transform& t) { return reinterpret_cast<std::uintptr_t>(&t); }
// Goes through 32 bits so that a negative id is not sign-extended: -1 becomes 4294967295, and no
// two ints share a key.
std::uint64_t IdKey(int id) { return static_cast<std::uint32_t>(id); }
constexpr std::uint32_t kNone = TweenIndex::kNone;
}  // namespace

Tween& Tweens::Make(Tween::Kind kind, Transform& target, float duration) {
    std::uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_pool.size());
        _pool.emplace_back();
    }
    Tween& t = _pool[slot];
    assert(t._state == Tween::State::Free);
    t._owner = this;
    t._target = &target;
    t._slot = slot;
    // Serials only grow, which lets the kill loops tell tweens that existed before the call from
    // those made by callbacks.
    t._serial = ++_serial;
    t._bornFrame = _frame;
    t._state = Tween::State::Live;
    t._kind = kind;
    // Negative and NaN durations both fail the comparison and become 0.
    t._duration = duration > 0 ? duration : 0;
    _order.push_back(slot);
    Link(_byTarget, TargetKey(target), t, &Tween::_targetLinks);
    ++_count;
    return t;
}

Tween& Tweens::Position(Transform& target, Vec3 to, float duration) {
    Tween& t = Make(Tween::Kind::Position, target, duration);
    t._end = to;
    return t;
}

Tween& Tweens::LocalPosition(Transform& target, Vec3 to, float duration) {
    Tween& t = Make(Tween::Kind::LocalPosition, target, duration);
    t._end = to;
    return t;
}

Tween& Tweens::LocalHeight(Transform& target, float to, float duration) {
    Tween& t = Make(Tween::Kind::LocalHeight, target, duration);
    t._end = Vec3(0, to, 0);
    return t;
}

Tween& Tweens::LocalRotation(Transform& target, Vec3 toEuler, float duration, RotateMode mode) {
    Tween& t = Make(Tween::Kind::LocalRotation, target, duration);
    t._end = toEuler;
    t._rotateMode = mode;
    return t;
}

Tween& Tweens::LocalScale(Transform& target, Vec3 to, float duration) {
    Tween& t = Make(Tween::Kind::LocalScale, target, duration);
    t._end = to;
    return t;
}

Tween& Tweens::PunchScale(Transform& target, Vec3 punch, float duration, int vibrato, float elasticity) {
    Tween& t = Make(Tween::Kind::PunchScale, target, duration);
    t._end = punch;
    t._jumps = std::max(0, vibrato);
    t._elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return t;
}

Tween& Tweens::Jump(Transform& target, Vec3 endPosition, float jumpPower, int numJumps, float duration, bool snapping) {
    Tween& t = Make(Tween::Kind::Jump, target, duration);
    t._end = endPosition;
    t._jumpPower = jumpPower;
    // Zero or negative counts still give one hop.
    t._jumps = std::max(1, numJumps);
    t._snapping = snapping;
    return t;
}

Tween& Tweens::Path(Transform& target, std::span<const Vec3> points, float duration) {
    Tween& t = Make(Tween::Kind::Path, target, duration);
    // Copied because the span may point at storage that ends with the caller.
    t._points.assign(points.begin(), points.end());
    return t;
}

void Tweens::Reserve(size_t more) {
    ReserveMore(_order, more);
    _byId.Reserve(more);
    _byTarget.Reserve(more);
}

// --- ids and chains ---

void Tweens::Link(TweenIndex& index, std::uint64_t key, Tween& t, Links Tween::*links) {
    // Appends at the tail. With 3 and 5 in the chain, adding slot 7 sets its prev to 5, the next
    // of 5 to 7, and the tail to 7.
    TweenIndex::Chain& c = index.Get(key);
    t.*links = {c.tail, kNone};
    if (c.tail != kNone) (_pool[c.tail].*links).next = t._slot;
    else c.head = t._slot;
    c.tail = t._slot;
}

// The key must be the one the tween was linked under. An emptied chain keeps its entry with head
// and tail at kNone, so KillChain tests for that as well as for a null chain.
void Tweens::Unlink(TweenIndex& index, std::uint64_t key, Tween& t, Links Tween::*links) {
    TweenIndex::Chain* c = index.Find(key);
    assert(c);
    if (!c) return;
    Links& l = t.*links;
    if (l.prev != kNone) (_pool[l.prev].*links).next = l.next;
    else c->head = l.next;
    if (l.next != kNone) (_pool[l.next].*links).prev = l.prev;
    else c->tail = l.prev;
    l = {};
}

void Tweens::ClearIntId(Tween& t) {
    // A separate flag is needed because every int, 0 included, is a valid id.
    if (!t._hasIntId) return;
    Unlink(_byId, IdKey(t._intId), t, &Tween::_idLinks);
    t._hasIntId = false;
}

void Tweens::AssignId(Tween& t, int id) {
    // Must come before _intId is overwritten, since the old value is the key of the chain to
    // leave.
    ClearIntId(t);
    t._textId.clear();
    t._hasIntId = true;
    t._intId = id;
    Link(_byId, IdKey(id), t, &Tween::_idLinks);
}

void Tweens::AssignId(Tween& t, std::string_view id) {
    ClearIntId(t);
    t._textId.assign(id);
}

// --- killing and removal ---

void Tweens::Remove(Tween& t) {
    assert(t._state == Tween::State::Live || t._state == Tween::State::Finished);
    ClearIntId(t);
    Unlink(_byTarget, TargetKey(*t._target), t, &Tween::_targetLinks);
    // The state changes before the callback runs, so a kill through this tween's handle from
    // inside it finds nothing and cannot remove the tween twice.
    t._state = Tween::State::Removed;
    --_count;
    ++_removedInOrder;
    // Moved out first: the callback may kill or make tweens, this one included.
    TweenCallback onKill = std::move(t._onKill);
    t._onKill = nullptr;
    t._onComplete = nullptr;
    if (onKill) onKill();
}

int Tweens::KillChain(TweenIndex& index, std::uint64_t key) {
    // Always kill the chain's oldest tween: callbacks may remove others or add new ones at the tail,
    // and tweens made by those callbacks (newer than this call) are left alone.
    std::uint64_t newest = _serial;
    int killed = 0;
    for (;;) {
        // Looked up again on each round, because a callback may have changed the index.
        TweenIndex::Chain* c = index.Find(key);
        if (!c || c->head == kNone) break;
        Tween& t = _pool[c->head];
        // If _serial was 12 at the call, a tween numbered 13 was made by a callback and ends the
        // loop.
        if (t._serial > newest) break;
        Remove(t);
        ++killed;
    }
    return killed;
}

int Tweens::Kill(int id) { return KillChain(_byId, IdKey(id)); }

int Tweens::KillTweensOf(const Transform& target) { return KillChain(_byTarget, TargetKey(target)); }

int Tweens::Kill(std::string_view id) {
    // Text ids are rare (one spin per end stack): a scan in creation order is enough.
    if (id.empty()) return 0;
    std::uint64_t newest = _serial;
    int killed = 0;
    // The size is read anew each time as callbacks may append. _order is sorted by serial, so the
    // first newer tween ends the scan.
    for (size_t i = 0; i < _order.size(); ++i) {
        Tween& t = _pool[_order[i]];
        if (t._serial > newest) break;
        // Removed tweens keep their text id and their place in _order until Compact, so the state
        // has to be tested too.
        if ((t._state == Tween::State::Live || t._state == Tween::State::Finished) && !t._hasIntId && t._textId == id) {
            Remove(t);
            ++killed;
        }
    }
    return killed;
}

Tween* Tweens::Find(TweenHandle handle) {
    if (handle.slot >= _pool.size()) return nullptr;
    Tween& t = _pool[handle.slot];
    // Compact raises the generation when it frees a slot: a handle holding generation 3 no longer
    // matches once the slot is at 4.
    if (t._generation != handle.generation) return nullptr;
    return t._state == Tween::State::Live || t._state == Tween::State::Finished ? &t : nullptr;
}

bool Tweens::Kill(TweenHandle handle) {
    Tween* t = Find(handle);
    if (!t) return false;
    Remove(*t);
    return true;
}

bool Tweens::IsActive(TweenHandle handle) const {
    if (handle.slot >= _pool.size()) return false;
    const Tween& t = _pool[handle.slot];
    // Finished does not count here, although Find still accepts it: a completed tween is inactive
    // but can be killed until the pass ends.
    return t._generation == handle.generation && t._state == Tween::State::Live;
}

// --- the pass ---

void Tweens::Tick(float deltaTime) {
    assert(!_ticking && "the tween pass does not nest");
    struct PassScope {
        bool& flag;
        explicit PassScope(bool& f) : flag(f) { flag = true; }
        ~PassScope() { flag = false; }
    };
    {
        // The inner block ends this scope before Compact, which does nothing while the flag is
        // set.
        PassScope scope(_ticking);
        // Tweens made during the pass are appended and wait for the next one. Index, not reference:
        // callbacks may grow _order.
        size_t n = _order.size();
        for (size_t i = 0; i < n; ++i) {
            Tween& t = _pool[_order[i]];
            // Skips tweens that a callback killed earlier in this pass; they are still listed in
            // _order.
            if (t._state != Tween::State::Live) continue;
            float step = t._bornFrame == _frame ? 0.0f : deltaTime;
            if (!t.Advance(step)) continue;
            // Set before the callback, so that IsActive is already false inside it.
            t._state = Tween::State::Finished;
            // Moved out because the callback may kill this very tween, and Remove clears
            // _onComplete, which would destroy the function while it runs.
            TweenCallback onComplete = std::move(t._onComplete);
            t._onComplete = nullptr;
            if (onComplete) onComplete();
        }
        // A second loop, so that kill callbacks run only after every tween of the pass has
        // advanced. A tween killed by a callback meanwhile is Removed and is not removed again.
        for (size_t i = 0; i < n; ++i) {
            Tween& t = _pool[_order[i]];
            if (t._state == Tween::State::Finished) Remove(t);
        }
    }
    Compact();
}

void Tweens::Compact() {
    if (_ticking || _removedInOrder == 0) return;
    // Filters in place and keeps the order: w never passes the read position. With slot 7 removed,
    // {4, 7, 2} becomes {4, 2} and 7 goes to _free.
    size_t w = 0;
    for (std::uint32_t slot : _order) {
        Tween& t = _pool[slot];
        if (t._state != Tween::State::Removed) {
            _order[w++] = slot;
            continue;
        }
        // Saved across the reset, which would otherwise restart the count and let old handles
        // match again.
        std::uint32_t generation = t._generation + 1;
        t = Tween();
        t._generation = generation;
        _free.push_back(slot);
    }
    _order.resize(w);
    _removedInOrder = 0;
}

}  // namespace engine
