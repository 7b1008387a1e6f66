/*
 * Steps sphere bodies against the level, using parallel arrays indexed by slot. For each body,
 * Step settles the velocity, gathers nearby level items, records the owners it touches, solves the
 * solid contacts and then moves it, cutting a continuous body's move short of what lies ahead.
 * This step's touches are compared with the last step's to find those that begin now, and the two
 * lists swap at the end. Slots stay dense: removal moves the last body into the gap, so everything
 * that refers to a slot has to follow.
 */
#include "engine/physics/SwarmSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ReserveMore.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Solver passes over a body's contacts (a sphere rarely has more than three at once).
constexpr int kIterations = 4;
// Below this approach speed a contact does not bounce (a resting body would jitter otherwise).
constexpr float kBounceThreshold = 0.2f;
// A swept move stops this close to the surface it meets: inside the touching distance, never overlapping.
constexpr float kSweepStop = 5e-4f;
// Limit on the advances of one sweep; when they run out, the move counts as free.
constexpr int kSweepSteps = 24;

// The smaller id goes in the high half, so (7, 3) and (3, 7) give the same key. Ignores looks
// pairs up by it in the world's set, so the layout has to match the keys stored there.
std::uint64_t Key(int a, int b) {
    auto x = static_cast<std::uint32_t>(a), y = static_cast<std::uint32_t>(b);
    if (x > y) std::swap(x, y);
    return (static_cast<std::uint64_t>(x) << 32) | y;
}

// Motion::axes as a factor per axis.
const Vec3 kAxisFactors[8] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

}  // namespace

// Bit 0 frees x, bit 1 y and bit 2 z: axes 5 gives (1, 0, 1), which holds y still.
Vec3 SwarmSolver::Motion::linear() const { return kAxisFactors[axes & 7]; }

// The new slot is the old length, so every array must gain its entry here or the indices drift
// apart. Position, velocity and radius start at zero for the caller to fill in.
int SwarmSolver::Add(Rigidbody& rb) {
    int slot = static_cast<int>(position.size());
    position.emplace_back(0);
    velocity.emplace_back(0);
    offset.emplace_back(0);
    radius.push_back(0);
    motion.emplace_back();
    link.emplace_back();
    link.back().body = &rb;
    link.back().object = &rb.gameObject();
    rb._swarm = slot;
    return slot;
}

void SwarmSolver::Reserve(std::size_t more) {
    // The arrays grow together, so each grows as the others do.
    ReserveMore(position, more);
    ReserveMore(velocity, more);
    ReserveMore(offset, more);
    ReserveMore(radius, more);
    ReserveMore(motion, more);
    ReserveMore(link, more);
}

// With slots 0 to 4, removing 1 moves the body in slot 4 to slot 1, so a loop over slots must look
// at the same index again after a removal.
void SwarmSolver::Remove(int slot) {
    auto s = static_cast<std::size_t>(slot);
    std::size_t last = position.size() - 1;
    link[s].body->_swarm = -1;
    // This has to precede the copy below: it may renumber the last body's turn entry, and the copy
    // must pick up the new index.
    if (motion[s].turn != kNoTurn) DropTurn(s);
    if (s != last) {
        position[s] = position[last];
        velocity[s] = velocity[last];
        offset[s] = offset[last];
        radius[s] = radius[last];
        motion[s] = motion[last];
        link[s] = link[last];
        link[s].body->_swarm = slot;
        // A turn entry names its body by slot, so it is pointed at the new one.
        if (motion[s].turn != kNoTurn) _turns[motion[s].turn].slot = slot;
    }
    position.pop_back();
    velocity.pop_back();
    offset.pop_back();
    radius.pop_back();
    motion.pop_back();
    link.pop_back();
}

void SwarmSolver::Clear() {
    for (Link& k : link) k.body->_swarm = -1;
    position.clear();
    velocity.clear();
    offset.clear();
    radius.clear();
    motion.clear();
    link.clear();
    _turns.clear();
    _touchPrev.clear();
    _touchCur.clear();
}

// The range indexes the previous list because Step swaps the lists when it ends. The result is a
// copy and survives later steps.
std::vector<int> SwarmSolver::Touches(int slot) const {
    const Motion& k = motion[static_cast<std::size_t>(slot)];
    return {_touchPrev.begin() + k.touchStart, _touchPrev.begin() + k.touchStart + k.touchCount};
}

// Gives a body a history of touches, so that the next Step does not report those as new. The ids
// go at the end of the last step's list, leaving other bodies' ranges valid, and the count stops
// at 65535 to fit its 16 bits.
void SwarmSolver::SetTouches(int slot, const std::vector<int>& ids) {
    Motion& k = motion[static_cast<std::size_t>(slot)];
    k.touchStart = static_cast<std::uint32_t>(_touchPrev.size());
    k.touchCount = static_cast<std::uint16_t>(std::min<std::size_t>(ids.size(), 0xFFFF));
    _touchPrev.insert(_touchPrev.end(), ids.begin(), ids.end());
}

// The rotation is used only when an entry is created; a body that already turns keeps its own. The
// reference points into a vector, so it holds only until entries are next added or dropped.
SwarmSolver::Turn& SwarmSolver::StartTurning(int slot, Quat rotation) {
    Motion& m = motion[static_cast<std::size_t>(slot)];
    m.flags |= kTurns;
    if (m.turn == kNoTurn) {
        m.turn = static_cast<std::uint32_t>(_turns.size());
        _turns.push_back({slot, Vec3(0), 0, rotation});
    }
    return _turns[m.turn];
}

void SwarmSolver::StopTurning(int slot) {
    auto s = static_cast<std::size_t>(slot);
    motion[s].flags &= static_cast<std::uint8_t>(~kTurns);
    if (motion[s].turn != kNoTurn) DropTurn(s);
}

void SwarmSolver::DropTurn(std::size_t slot) {
    std::uint32_t at = motion[slot].turn;
    motion[slot].turn = kNoTurn;
    // The last entry fills the gap and its body learns the new index. When the dropped entry is
    // itself the last, this is skipped, as it would write the old index back over kNoTurn.
    if (at + 1 != _turns.size()) {
        _turns[at] = _turns.back();
        motion[static_cast<std::size_t>(_turns[at].slot)].turn = at;
    }
    _turns.pop_back();
}

// Up to two ignored ids sit beside the body, sparing the lookup in the world's set. A count above
// 2 means they no longer fit, and then only the set is asked.
bool SwarmSolver::Ignores(int slot, int colliderId, const PairKeySet& ignored) const {
    const Motion& m = motion[static_cast<std::size_t>(slot)];
    const Link& k = link[static_cast<std::size_t>(slot)];
    if (m.ignoreCount > 2) {
        const Collider* self = k.body->_collider;
        return ignored.Contains(Key(self ? self->GetInstanceID() : 0, colliderId));
    }
    for (int j = 0; j < m.ignoreCount; ++j)
        if (k.ignore[j] == colliderId) return true;
    return false;
}

// Adding 11, 12, 11 and 13 takes the count through 1, 2, 2 and 3. The third distinct id is not
// stored: the count of 3 just marks the overflow, which neither adding nor removing undoes.
void SwarmSolver::AddIgnore(int slot, int colliderId) {
    Motion& m = motion[static_cast<std::size_t>(slot)];
    Link& k = link[static_cast<std::size_t>(slot)];
    if (m.ignoreCount > 2) return;
    for (int j = 0; j < m.ignoreCount; ++j)
        if (k.ignore[j] == colliderId) return;
    if (m.ignoreCount < 2) k.ignore[m.ignoreCount++] = colliderId;
    else m.ignoreCount = 3;
}

void SwarmSolver::RemoveIgnore(int slot, int colliderId) {
    Motion& m = motion[static_cast<std::size_t>(slot)];
    Link& k = link[static_cast<std::size_t>(slot)];
    if (m.ignoreCount > 2) return;  // the world's set decides
    for (int j = 0; j < m.ignoreCount; ++j)
        if (k.ignore[j] == colliderId) {
            // Order does not matter, so the last id fills the gap.
            k.ignore[j] = k.ignore[m.ignoreCount - 1];
            --m.ignoreCount;
            return;
        }
}

// Conservative advancement: the sphere moves by its distance to the item until it is within kSweepStop
// of it (the fraction of the move made then) or the move is over (1). Exact for convex items.
float SwarmSolver::TimeOfImpact(const LevelGeometry& level, const LevelItem& it, Vec3 from, Vec3 move, float r) {
    float length = glm::length(move);
    if (length <= 0) return 1;
    float t = 0;
    for (int step = 0; step < kSweepSteps; ++step) {
        ShapeContact sc = level.Closest(it, from + move * t, r);
        // Close to the surface, direction decides: a move into it ends at t, while one along or
        // away from it stays whole.
        if (sc.gap < kSweepStop) return glm::dot(move, sc.normal) < 0 ? t : 1.0f;
        // Aims for half of kSweepStop from the surface, so a head-on approach lands inside the
        // stopping distance instead of creeping up to it. For a move of 0.1 and a gap of 0.05, t
        // grows by 0.4975.
        t += (sc.gap - kSweepStop * 0.5f) / length;
        if (t >= 1) return 1;
    }
    return 1;  // a grazing pass: the next step's contact takes what little it closes in
}

// Needs in.dt above zero, since it divides by it, and in.swept in ascending slot order, since one
// cursor walks it alongside the bodies. Slots must not be added or removed meanwhile.
void SwarmSolver::Step(const StepInput& in, const LevelGeometry& level) {
    _touchCur.clear();
    _entered.clear();
    _contacts.clear();
    const float dt = in.dt;
    const float invDt = 1.0f / dt;
    const auto& swept = *in.swept;
    std::size_t sweptAt = 0;
    const std::size_t n = position.size();
    for (std::size_t i = 0; i < n; ++i) {
        Motion& m = motion[i];
        const Vec3 linear = m.linear();
        const bool driven = (m.flags & kDriven) != 0;
        Vec3 v = velocity[i];
        Vec3 struck = v;  // what a bounce returns: the velocity before this step's gravity, as in Bullet
        if (!driven) {
            // Frozen axes hold still whatever velocity code gave them; drag, then gravity, as Bullet orders them.
            v *= linear;
            // Drag 5 at a dt of 0.02 keeps 0.9 of the velocity. The clamp stops a drag above 1 /
            // dt from reversing it.
            if (m.drag > 0) v *= std::max(0.0f, 1.0f - m.drag * dt);
            struck = v;
            if (m.flags & kGravity) v += in.gravity * linear * dt;
        }
        const Vec3 c = position[i] + offset[i];
        const auto curStart = static_cast<std::uint32_t>(_touchCur.size());
        Vec3 push(0);
        // A driven body has already been placed, so it is not moved here, but it still goes
        // through the touch search below.
        Vec3 move = driven ? Vec3(0) : v * dt;
        float travel = 1;

        if (m.flags & kShaped) {
            const float r = radius[i];
            const std::uint32_t mask = (*in.masks)[m.layer];
            const bool solidBody = (m.flags & kTrigger) == 0;
            const bool sweep = (m.flags & kContinuous) && !driven && solidBody;
            const Vec3 reach(r + kMargin);
            Vec3 lo = c - reach, hi = c + reach;
            // Stretches the box over both ends of the move, so that the query also returns what
            // lies ahead.
            if (sweep) {
                lo = glm::min(lo, c + move - reach);
                hi = glm::max(hi, c + move + reach);
            }
            _near.clear();
            _ahead.clear();
            level.Query(lo, hi, [&](std::uint32_t idx) {
                const LevelItem& it = level.item(idx);
                if (!(mask & Layers::Bit(it.layer))) return;
                if (m.ignoreCount && Ignores(static_cast<int>(i), it.ownerId, *in.ignored)) return;
                // The stretched box also returns items only the far end reaches; this test around
                // the present position spares them the closest-point work.
                bool close = it.lo.x <= c.x + reach.x && it.hi.x >= c.x - reach.x && it.lo.y <= c.y + reach.y &&
                             it.hi.y >= c.y - reach.y && it.lo.z <= c.z + reach.z && it.hi.z >= c.z - reach.z;
                if (close) {
                    ShapeContact sc = level.Closest(it, c, r);
                    if (sc.gap < kMargin) {
                        _near.push_back({idx, it.owner, !it.trigger && solidBody, sc, 0, 0, 0});
                        return;
                    }
                }
                // Only solid items beyond contact range go to the sweep. Nearer ones are left to
                // the contact solver, which limits the closing speed, and triggers stop nothing.
                if (sweep && !it.trigger) _ahead.push_back(idx);
            });

            // Touches of this step; those the last step did not have begin now.
            const int* prev = _touchPrev.data() + m.touchStart;
            const int* prevEnd = prev + m.touchCount;
            auto touchedBefore = [&](int id) { return std::find(prev, prevEnd, id) != prevEnd; };
            auto touchedNow = [&](int id) {
                return std::find(_touchCur.begin() + curStart, _touchCur.end(), id) != _touchCur.end();
            };
            // Touches count per owner, not per item: an owner with three items in range gives one
            // touch and at most one entry, carrying the contacts of all three.
            for (const Near& a : _near) {
                if (a.contact.gap >= kTouch) continue;
                const LevelOwner& o = level.owner(a.owner);
                if (touchedNow(o.id)) continue;
                _touchCur.push_back(o.id);
                if (touchedBefore(o.id)) continue;
                SwarmEntry e{link[i].body->_collider, o.collider, static_cast<std::uint32_t>(_contacts.size()), 0};
                for (const Near& b : _near)
                    if (b.owner == a.owner && b.contact.gap < kTouch) {
                        _contacts.push_back({b.contact.point + b.contact.normal * (b.contact.gap * 0.5f), b.contact.normal, b.contact.gap});
                        ++e.contactCount;
                    }
                _entered.push_back(e);
            }
            while (sweptAt < swept.size() && swept[sweptAt].first < static_cast<int>(i)) ++sweptAt;
            // These triggers were crossed by a move, so their entries carry no contacts. One that
            // was also found nearby is skipped, which keeps it to a single touch.
            for (; sweptAt < swept.size() && swept[sweptAt].first == static_cast<int>(i); ++sweptAt) {
                Collider* other = swept[sweptAt].second;
                int id = other->GetInstanceID();
                if (touchedNow(id)) continue;
                _touchCur.push_back(id);
                if (!touchedBefore(id)) _entered.push_back({link[i].body->_collider, other, 0, 0});
            }

            if (!driven && solidBody && !_near.empty()) {
                // Sequential impulses against static surfaces: a contact may not close faster than its gap
                // allows within the step, and one that struck fast enough bounces back.
                int solid = 0;
                for (Near& a : _near) {
                    if (!a.solid) continue;
                    const Vec3 nrm = a.contact.normal;
                    // The share of a push along the normal that the free axes let through: 1 with
                    // none frozen, 0.36 for normal (0.6, 0.8, 0) with y frozen.
                    float effective = glm::dot(nrm, nrm * linear);
                    if (effective < 1e-6f) {
                        a.solid = false;  // every axis it could push along is frozen
                        continue;
                    }
                    ++solid;
                    a.invEffective = 1.0f / effective;
                    // A gap of 0.01 at a dt of 0.02 allows an approach of 0.5 per second, which
                    // just closes it. A contact without a gap allows none.
                    a.target = a.contact.gap > 0 ? -a.contact.gap * invDt : 0.0f;
                    float approach = glm::dot(struck, nrm);
                    float e = m.bounciness * level.owner(a.owner).bounciness;
                    // Striking at 4 with a combined bounciness of 0.5 asks for 2 away from the
                    // surface. Using the velocity from before gravity keeps a body at rest from
                    // bouncing on the speed gravity adds each step.
                    if (e > 0 && approach < -kBounceThreshold) a.target = std::max(a.target, -e * approach);
                }
                // One contact is solved in one pass; more share out the impulses over a few.
                const int passes = solid > 1 ? kIterations : 1;
                for (int pass = 0; pass < passes; ++pass)
                    for (Near& a : _near) {
                        if (!a.solid) continue;
                        const Vec3 nrm = a.contact.normal;
                        float delta = (a.target - glm::dot(v, nrm)) * a.invEffective;
                        // The clamp is on the running total, not on each change, so a later pass
                        // can take back part of an earlier impulse while the contact still never
                        // pulls.
                        float total = std::max(0.0f, a.impulse + delta);
                        v += nrm * linear * (total - a.impulse);
                        a.impulse = total;
                    }
                for (const Near& a : _near) {
                    if (!a.solid || a.impulse <= 0) continue;
                    float mu = m.friction * level.owner(a.owner).friction;
                    if (mu <= 0) continue;
                    Vec3 tangent = (v - a.contact.normal * glm::dot(v, a.contact.normal)) * linear;
                    float speed = glm::length(tangent);
                    // Friction removes at most mu times the normal impulse, and never more than
                    // the sliding speed, so it cannot reverse the slide. Speed 3 with mu 0.5 and
                    // impulse 2 drops to 2.
                    if (speed > 1e-7f) v -= tangent * (std::min(speed, mu * a.impulse) / speed);
                }
                // Out of any overlap along the contact normals, in one move.
                for (const Near& a : _near) {
                    if (!a.solid || a.contact.gap >= 0) continue;
                    // What earlier contacts already pushed along this normal is subtracted: two
                    // floor pieces overlapped by 0.01 lift the body by 0.01, not 0.02. The push
                    // changes the position only and adds no velocity.
                    float depth = -a.contact.gap - glm::dot(push, a.contact.normal);
                    if (depth > 0) push += a.contact.normal * depth * linear;
                }
                move = v * dt;
            }
            if (sweep && !_ahead.empty() && move != Vec3(0)) {
                // Sweeps the solved move from where the push leaves the body, and the nearest
                // obstacle sets the fraction. Only the move is shortened; push and velocity stay
                // whole.
                Vec3 from = c + push;
                for (std::uint32_t idx : _ahead) travel = std::min(travel, TimeOfImpact(level, level.item(idx), from, move, r));
            }
        }
        if (!driven) {
            position[i] += push + move * travel;
            velocity[i] = v;
            if (m.flags & kTurns) {
                Turn& k = _turns[m.turn];
                Vec3& angular = link[i].angular;
                Vec3 w = angular * k.angularFactor;
                if (k.angularDrag > 0) w *= std::max(0.0f, 1.0f - k.angularDrag * dt);
                angular = w;
                if (w != Vec3(0)) {
                    // Adds dt / 2 times spin times rotation, a first-order step that stretches the
                    // quaternion slightly, hence the normalizing.
                    Quat spin(0, w.x, w.y, w.z);
                    Quat q = k.rotation;
                    k.rotation = glm::normalize(Quat(q.w + 0.5f * dt * (spin * q).w, q.x + 0.5f * dt * (spin * q).x,
                                                     q.y + 0.5f * dt * (spin * q).y, q.z + 0.5f * dt * (spin * q).z));
                }
            }
        }
        // Set for every body, even one without a shape or touches: the old range refers to the
        // list that the swap below retires.
        m.touchStart = curStart;
        m.touchCount = static_cast<std::uint16_t>(std::min<std::size_t>(_touchCur.size() - curStart, 0xFFFF));
    }
    std::swap(_touchPrev, _touchCur);
}

// A linear scan over the bodies. dir must have unit length, because the quadratic below leaves out
// its leading coefficient. slot and distance are written only on a hit, and a sphere at exactly
// maxDistance is missed.
bool SwarmSolver::Raycast(Vec3 origin, Vec3 dir, float maxDistance, std::uint32_t layerMask, bool triggers, int& slot,
                          float& distance) const {
    bool found = false;
    float best = maxDistance;
    for (std::size_t i = 0; i < position.size(); ++i) {
        const Motion& m = motion[i];
        if (!(layerMask & Layers::Bit(m.layer)) || !(m.flags & kShaped)) continue;
        if (!triggers && (m.flags & kTrigger)) continue;
        Vec3 oc = origin - (position[i] + offset[i]);
        float r = radius[i];
        float c = glm::dot(oc, oc) - r * r;
        if (c <= 0) continue;  // the origin is inside
        float b = glm::dot(oc, dir);
        if (b > 0) continue;  // moving away
        float disc = b * b - c;
        if (disc < 0) continue;
        // The nearer root: from 5 away, straight at a sphere of radius 1, c is 24, b is -5 and
        // disc is 1, so t is 4.
        float t = -b - std::sqrt(disc);
        if (t < best) {
            best = t;
            slot = static_cast<int>(i);
            found = true;
        }
    }
    if (found) distance = best;
    return found;
}

// Counts capacity rather than size, so room kept after bodies leave is included. The capacity of
// position stands for all three Vec3 arrays, which grow together.
std::size_t SwarmSolver::memoryBytes() const {
    return position.capacity() * sizeof(Vec3) * 3 + radius.capacity() * sizeof(float) + motion.capacity() * sizeof(Motion) +
           link.capacity() * sizeof(Link) + (_touchPrev.capacity() + _touchCur.capacity()) * sizeof(int) +
           _turns.capacity() * sizeof(Turn) + _entered.capacity() * sizeof(SwarmEntry) +
           _contacts.capacity() * sizeof(SwarmContact) + _near.capacity() * sizeof(Near) + _ahead.capacity() * sizeof(std::uint32_t);
}

}  // namespace engine
