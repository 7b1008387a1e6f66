#pragma once
// Timed routines: C++20 coroutines that wait for game time or for the next frame.
//
//   Routine Blink() { co_await WaitForSeconds{0.5f}; Hide(); }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait. Waits resume in the routine pass of a later frame (a wait
// of 0 included), once the game time has reached the wait's end. A routine is owned by the component that
// started it and stops when that component is destroyed.
#include <coroutine>
#include <exception>
#include <vector>

namespace engine {

class Component;

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame };
        Wait wait = Wait::None;
        float due = 0;          // game time at which a seconds-wait ends
        long waitFrame = 0;     // frame in which the wait began
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }
    Handle Release() {
        Handle h = _h;
        _h = {};
        return h;
    }

private:
    explicit Routine(Handle h) : _h(h) {}
    Handle _h;
};

/// Handle of a running routine; 0 means none.
struct RoutineHandle {
    int id = 0;
    explicit operator bool() const { return id != 0; }
};

/// The scheduler of every running routine, driven by the frame loop.
class Routines {
public:
    ~Routines();
    /// Starts the routine and runs it up to its first wait.
    RoutineHandle Start(Component* owner, Routine routine);
    /// Stops a routine without running any more of it. Unknown or finished handles are ignored.
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component* owner);
    /// Sets the clock that waits are measured against (called at the start of every frame).
    void SetClock(float time, long frame) {
        _time = time;
        _frame = frame;
    }
    /// Resumes every routine whose wait is over.
    void Tick();
    bool IsRunning(RoutineHandle handle) const;
    size_t count() const;

    // Used by the awaitables.
    static Routines* Current();
    float time() const { return _time; }
    long frame() const { return _frame; }

private:
    struct Entry {
        int id;
        const Component* owner;
        Routine::Handle h;
        bool dead;
    };
    void Resume(Entry& e);
    void Compact();

    std::vector<Entry> _entries;
    int _nextId = 1;
    std::vector<int> _runningStack;  // routines executing right now (one starts another)
    float _time = 0;
    long _frame = -1;  // no frame has run yet
};

/// Waits this many seconds of game time.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto* r = Routines::Current();
        h.promise().wait = Routine::promise_type::Wait::Seconds;
        h.promise().due = r->time() + seconds;
        h.promise().waitFrame = r->frame();
    }
    void await_resume() const noexcept {}
};

/// Waits until the next frame's routine pass.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Frame;
        h.promise().waitFrame = Routines::Current()->frame();
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
