#pragma once
// One tween: a value of a transform driven from a start to an end over time. Tweens are made and owned by
// the Tweens service; a Tween& is for configuring it in the same statement that made it:
//
//   tweens.LocalScale(t, Vectors::One, 0.3f).SetId(t.GetInstanceID()).OnKill([this] { ResetScale(); });
//
// Keep a TweenHandle, not the reference, to refer to it later: the storage is reused once it is removed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenPath.h"

namespace engine {

class Transform;
class Tweens;

/// What a loop does when it starts again.
enum class LoopType {
    Restart,      ///< jumps back to the start value
    Yoyo,         ///< plays backwards, then forwards again, retracing the same eased curve
    Incremental,  ///< goes on from where the last loop ended: loop k runs from start + k·Δ to start + (k+1)·Δ
};

/// How a local-rotation tween reaches its Euler angles.
enum class RotateMode {
    Shortest,  ///< the shortest turn from the start orientation to the end one (never more than 180°)
    Full,      ///< the Euler angles themselves are interpolated, so (0, 360, 0) is one whole turn
};

/// A reference to a tween that notices when it is gone: its slot carries a generation count.
struct TweenHandle {
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    std::uint32_t slot = kNoSlot;
    std::uint32_t generation = 0;
    explicit operator bool() const { return slot != kNoSlot; }
};

/// Callbacks are stored when the tween is made, never per frame. A lambda that captures up to two
/// pointers fits std::function's inline buffer, so it allocates nothing.
using TweenCallback = std::function<void()>;

class Tween {
public:
    Tween() = default;

    /// Easing of the progress; without it the kind's default applies (see Ease::Default).
    Tween& SetEase(Ease ease);
    /// Waits this long once, before the first loop. The start value is read when the wait ends.
    Tween& SetDelay(float seconds);
    /// Number of loops (1 by default; -1 or any negative number loops for ever and never completes).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Starts from this value instead of the current one, and writes it to the target at once
    /// (position, local position, local scale, local rotation as Euler angles).
    Tween& From(Vec3 start);
    /// The same for a local-height tween.
    Tween& From(float start);
    /// Runs at this speed instead of for the given duration: the duration becomes the distance
    /// (units, degrees, or the path's length) divided by the speed, worked out when the tween starts.
    /// Punch tweens keep their duration.
    Tween& SetSpeed(float unitsPerSecond);
    /// Rounds written positions to whole units (position, local position, local height, jump, path).
    Tween& SetSnapping(bool snap);
    /// Tags the tween with an integer id; Tweens::Kill(id) reaches it. A tween has one id at a time.
    Tween& SetId(int id);
    /// Tags the tween with a text id instead.
    Tween& SetId(std::string_view id);
    /// Runs inside the tween's own update, once it has written its end value. Never for an infinite tween.
    Tween& OnComplete(TweenCallback callback);
    /// Runs when the tween is removed for any reason: at once when it is killed, and at the end of the
    /// tween pass in which it completed.
    Tween& OnKill(TweenCallback callback);
    /// Path tweens: turns the target to look at the point this fraction of the path's length ahead.
    Tween& SetLookAhead(float fraction);
    /// Path tweens: straight pieces per segment used to measure the curve (10 by default).
    Tween& SetResolution(int piecesPerSegment);

    /// A reference to keep: Tweens::IsActive and Tweens::Kill take it.
    TweenHandle handle() const { return {_slot, _generation}; }

private:
    friend class Tweens;
    enum class Kind : std::uint8_t {
        Position,
        LocalPosition,
        LocalHeight,
        LocalRotation,
        LocalScale,
        PunchScale,
        Jump,
        Path,
    };
    enum class State : std::uint8_t { Free, Live, Finished, Removed };
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Links {
        std::uint32_t prev = kNone;
        std::uint32_t next = kNone;
    };

    /// Moves the clock by step seconds and writes the value; true when this update completed the tween.
    bool Advance(float step);
    void Start();
    void Apply(int loop, float fraction);
    float Distance() const;
    void WritePosition(Vec3 p);
    void WriteStart();

    // Bookkeeping, set by Tweens.
    Tweens* _owner = nullptr;
    Transform* _target = nullptr;
    std::uint32_t _slot = kNone;
    std::uint32_t _generation = 0;
    std::uint64_t _serial = 0;  // creation order
    long _bornFrame = 0;
    State _state = State::Free;
    Kind _kind = Kind::Position;

    // Settings.
    Ease _ease = Ease::Default;
    LoopType _loopType = LoopType::Restart;
    RotateMode _rotateMode = RotateMode::Shortest;
    bool _hasFrom = false;
    bool _snapping = false;
    bool _hasIntId = false;
    int _loops = 1;
    int _intId = 0;
    std::string _textId;
    float _duration = 0;
    float _delay = 0;
    float _speed = 0;
    Vec3 _start{0};
    Vec3 _end{0};  // end value, punch vector or jump end point
    Quat _startRotation{1, 0, 0, 0};
    Quat _endRotation{1, 0, 0, 0};
    float _jumpPower = 0;
    int _jumps = 1;        // hops of a jump; vibrato of a punch
    float _elasticity = 1;  // punch
    float _lookAhead = 0;
    int _resolution = 10;
    std::vector<Vec3> _points;
    TweenPath _path;
    TweenCallback _onComplete;
    TweenCallback _onKill;

    // Running state.
    bool _started = false;
    int _loop = 0;
    float _elapsed = 0;  // before the start: time waited; after it: time into the current loop

    Links _idLinks;
    Links _targetLinks;
};

}  // namespace engine
