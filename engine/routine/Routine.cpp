/*
 * Runs coroutines from a vector of entries and resumes those whose wait has ended. Start takes
 * over the coroutine's handle and resumes it at once; Tick resumes it later, after SetClock has
 * moved the time and frame on. Both go through Resume, which publishes the scheduler for the
 * awaitables and destroys a finished coroutine. Stopped or finished entries are only marked dead,
 * and Compact erases them when no routine is executing.
 */
#include "engine/routine/Routine.h"

#include <algorithm>

namespace engine {
namespace {
Routines* g_current = nullptr;

// Restores the previous scheduler rather than null, because a resumed routine may start another
// and then reach its own wait.
struct CurrentScope {
    Routines* prev;
    explicit CurrentScope(Routines* r) : prev(g_current) { g_current = r; }
    ~CurrentScope() { g_current = prev; }
};
}  // namespace

Routines* Routines::Current() { return g_current; }

Routines::~Routines() {
    for (auto& e : _entries)
        if (e.h) e.h.destroy();
}

RoutineHandle Routines::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    _entries.push_back({_nextId++, owner, h, false});
    int id = _entries.back().id;
    Resume(_entries.back());
    // Resume may have started other routines and moved the vector: report by id.
    return IsRunning({id}) ? RoutineHandle{id} : RoutineHandle{};
}

void Routines::Resume(Entry& entry) {
    int id = entry.id;
    // Id and handle are copied out because the entry reference may dangle once the routine has
    // run.
    Routine::Handle h = entry.h;
    _runningStack.push_back(id);
    {
        CurrentScope scope(this);
        h.resume();
    }
    _runningStack.pop_back();
    // The vector may have grown during the resume; find the entry again.
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.id == id; });
    // Taken before the frame is destroyed, since the promise lives inside it; it is rethrown only
    // after the cleanup.
    std::exception_ptr error = h.promise().error;
    if (h.done() || (it != _entries.end() && it->dead)) {
        if (it != _entries.end()) {
            it->dead = true;
            it->h = {};
        }
        h.destroy();
    }
    if (error) std::rethrow_exception(error);
}

void Routines::Stop(RoutineHandle handle) {
    for (auto& e : _entries) {
        if (e.id != handle.id || e.dead) continue;
        e.dead = true;
        // A routine that stops itself is destroyed once it has suspended (in Resume).
        if (std::find(_runningStack.begin(), _runningStack.end(), e.id) == _runningStack.end()) {
            e.h.destroy();
            e.h = {};
        }
    }
}

void Routines::StopOwnedBy(const Component* owner) {
    for (auto& e : _entries)
        if (e.owner == owner && !e.dead) Stop({e.id});
}

bool Routines::IsRunning(RoutineHandle handle) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.id == handle.id && !e.dead; });
}

size_t Routines::count() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.dead; }));
}

void Routines::Tick() {
    using Wait = Routine::promise_type::Wait;
    size_t n = _entries.size();  // routines started during the pass wait for the next one
    for (size_t i = 0; i < n && i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.dead) continue;
        auto& p = e.h.promise();
        bool due = false;
        if (p.wait == Wait::Frame) due = _frame > p.waitFrame;
        else if (p.wait == Wait::Seconds) due = _frame > p.waitFrame && _time >= p.due;
        if (due) {
            // Cleared first so that a nested Tick does not resume the same routine again.
            p.wait = Wait::None;
            Resume(e);
        }
    }
    Compact();
}

void Routines::Compact() {
    // A routine that stopped itself still needs its dead mark when control returns to Resume.
    if (!_runningStack.empty()) return;
    std::erase_if(_entries, [](const Entry& e) { return e.dead; });
}

}  // namespace engine
