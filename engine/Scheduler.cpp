/*
 * Runs node updates and named timers from tick(), using two lists that own the entries and an
 * index by target that points into them. Removing an entry takes it out of the index at once but
 * only marks it dead in its list, where it stays until sweep(). Calls that add or remove entries
 * count their nesting in depth_, and settle() does the postponed cleanup for the outermost one,
 * because destroying a callback can lead back into the scheduler.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/OutermostCall.h"

namespace engine {

namespace {

// Absorbs rounding in the summed steps. Three steps of 0.1f add up, as doubles, to slightly less
// than 0.3f; without the slack a timer of 0.3f would fire on the fourth step.
constexpr double kTimeTolerance = 1e-6;
// A callback with a tiny interval after a long frame fires at most this many
// times; the rest of the backlog is dropped rather than stalling the frame.
constexpr int kMaxRunsPerTick = 240;
// Between ticks, removed entries are swept once they outnumber the live ones
// (and this many), so that a long run of schedule and unschedule calls
// without a frame stays bounded and each call stays O(1) amortised.
constexpr std::size_t kSweepSlack = 64;

template <class Entries>
void eraseDead(Entries& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return e->dead; }), entries.end());
}

}  // namespace

Scheduler::Schedules* Scheduler::schedulesOf(const Node* target) {
    const auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : &it->second;
}

void Scheduler::retire(UpdateEntry& entry) {
    entry.dead = true;
    ++deadEntries_;
}

void Scheduler::retire(Timer& timer) {
    timer.dead = true;
    ++deadEntries_;
    // A running callback must not be destroyed under itself: during a tick
    // callbacks go with the sweep at its end.
    if (!ticking_) removedCallbacks_.push_back(std::move(timer.callback));
}

// Matches by address, so it must run before the sweep frees the timer. Dropping the last entry
// also drops the target's record.
void Scheduler::forgetTimer(const Timer& timer) {
    Schedules* schedules = schedulesOf(timer.target);
    if (!schedules) return;
    auto& timers = schedules->timers;
    timers.erase(std::remove(timers.begin(), timers.end(), &timer), timers.end());
    if (schedules->empty()) dropRecord(timer.target);
}

// Keeps the node's flag in step with the index: it is set exactly while the target has a record.
// Pointers into the record are invalid afterwards.
void Scheduler::dropRecord(Node* target) {
    byTarget_.erase(target);
    target->hasSchedules_ = false;
}

// A second call for the same node changes nothing, not even the paused state.
void Scheduler::scheduleUpdate(Node* node, bool paused) {
    if (!node || isUpdateScheduled(node)) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    updates_.push_back(std::make_unique<UpdateEntry>(UpdateEntry{node, paused, false}));
    byTarget_[node].update = updates_.back().get();
    node->hasSchedules_ = true;
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
    const auto it = byTarget_.find(node);
    return it != byTarget_.end() && it->second.update;
}

void Scheduler::unscheduleUpdate(Node* node) {
    Schedules* schedules = schedulesOf(node);
    if (!schedules || !schedules->update) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    retire(*schedules->update);
    schedules->update = nullptr;
    if (schedules->empty()) dropRecord(node);
}

void Scheduler::schedule(Node* target, const std::string& name, Callback callback, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!target) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    // A name is unique per target: scheduling it again discards the old timer with its elapsed
    // time and remaining runs.
    unschedule(target, name);
    // A zero or negative interval is stored as 0 and means one run per tick. With interval 0.5,
    // repeat 2 and no delay the runs come at 0.5, 1.0 and 1.5; a delay of 1 moves them to 1.0, 1.5
    // and 2.0.
    timers_.push_back(
        std::make_unique<Timer>(Timer{target, name, std::move(callback), interval > 0.f ? interval : 0.0,
                                      delay > 0.f ? delay : 0.0, 0.0, repeat, delay > 0.f, paused, false}));
    byTarget_[target].timers.push_back(timers_.back().get());
    target->hasSchedules_ = true;
}

void Scheduler::scheduleOnce(Node* target, const std::string& name, Callback callback, float delay, bool paused) {
    schedule(target, name, std::move(callback), 0.f, 0, delay, paused);
}

void Scheduler::unschedule(Node* target, const std::string& name) {
    Schedules* schedules = schedulesOf(target);
    if (!schedules) return;
    const auto it = std::find_if(schedules->timers.begin(), schedules->timers.end(),
                                 [&name](const Timer* t) { return t->name == name; });
    if (it == schedules->timers.end()) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    retire(**it);
    schedules->timers.erase(it);
    if (schedules->empty()) dropRecord(target);
}

void Scheduler::unscheduleAll(Node* target) {
    const auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    // Moved out first because dropRecord() erases the map entry that holds it. The entry pointers
    // stay good, since the lists still own the entries.
    const Schedules schedules = std::move(it->second);
    dropRecord(target);
    if (schedules.update) retire(*schedules.update);
    for (Timer* t : schedules.timers) retire(*t);
}

void Scheduler::unscheduleEverything() {
    const OutermostCall busy(depth_, [this] { settle(); });
    // Every target in the index is alive: a node leaves it when destroyed.
    for (auto& [target, schedules] : byTarget_) const_cast<Node*>(target)->hasSchedules_ = false;
    byTarget_.clear();
    for (auto& e : updates_) {
        // Entries already dead were counted when they were retired; retiring them again would
        // inflate deadEntries_.
        if (!e->dead) retire(*e);
    }
    for (auto& t : timers_) {
        if (!t->dead) retire(*t);
    }
}

bool Scheduler::isScheduled(const Node* target, const std::string& name) const {
    const auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return false;
    const auto& timers = it->second.timers;
    return std::any_of(timers.begin(), timers.end(), [&name](const Timer* t) { return t->name == name; });
}

// A paused timer keeps its elapsed time and continues from there on resume.
void Scheduler::pauseTarget(const Node* target) {
    Schedules* schedules = schedulesOf(target);
    if (!schedules) return;
    if (schedules->update) schedules->update->paused = true;
    for (Timer* t : schedules->timers) t->paused = true;
}

void Scheduler::resumeTarget(const Node* target) {
    Schedules* schedules = schedulesOf(target);
    if (!schedules) return;
    if (schedules->update) schedules->update->paused = false;
    for (Timer* t : schedules->timers) t->paused = false;
}

void Scheduler::tick(float dt) {
    const OutermostCall busy(depth_, [this] { settle(); });
    // Entries added during the tick lie beyond these counts: they start with
    // the next tick. Entries are reached by index because the lists may grow.
    const std::size_t updateCount = updates_.size();
    const std::size_t timerCount = timers_.size();
    ticking_ = true;
    tickUpdates(updateCount, dt);
    tickTimers(timerCount, dt);
    // Cleared before busy goes out of scope, because settle() returns early while the flag is set
    // and the callbacks set aside by the sweep would not be destroyed.
    ticking_ = false;
    if (deadEntries_ > 0) sweep();
}

void Scheduler::tickUpdates(std::size_t count, float dt) {
    for (std::size_t i = 0; i < count; ++i) {
        // The reference survives growth of the list during update(), since the entry is boxed and
        // nothing is swept inside a tick.
        const UpdateEntry& entry = *updates_[i];
        if (entry.dead || entry.paused) continue;
        const RefPtr<Node> hold(entry.node);  // alive until its update returns
        entry.node->update(dt);
    }
}

bool Scheduler::fire(Timer& t, float dt) {
    {
        const RefPtr<Node> hold(t.target);
        t.callback(dt);
    }
    // Checked after the hold has ended, because the callback or the release of the node may have
    // retired this timer. Going on would retire it twice and reach for a target that may be gone.
    if (t.dead) return false;
    if (t.runsLeft == 0) {
        retire(t);
        forgetTimer(t);
        return false;
    }
    if (t.runsLeft != kRepeatForever) --t.runsLeft;
    // A callback that paused its own target also stops the catch-up runs.
    return !t.paused;
}

void Scheduler::tickTimers(std::size_t count, float dt) {
    for (std::size_t i = 0; i < count; ++i) {
        Timer& t = *timers_[i];
        if (t.dead || t.paused) continue;
        t.elapsed += dt;
        if (t.waitingForDelay) {
            if (t.elapsed + kTimeTolerance < t.delay) continue;
            t.elapsed -= t.delay;
            t.waitingForDelay = false;
            // Time beyond the delay counts towards the interval. With delay 1, interval 0.5 and a
            // tick of 1.6, the timer fires here, has 0.6 left, fires again below and keeps 0.1.
            if (!fire(t, static_cast<float>(t.delay)) || t.interval <= 0.0) continue;
        } else if (t.interval <= 0.0) {
            t.elapsed = 0.0;
            fire(t, dt);
            continue;
        }
        int runs = 0;
        // Catches up on a long frame by passing the interval, not dt, to each run: interval 0.1
        // and dt 0.35 give three runs and leave about 0.05.
        while (t.elapsed + kTimeTolerance >= t.interval) {
            t.elapsed -= t.interval;
            if (!fire(t, static_cast<float>(t.interval))) break;
            if (++runs == kMaxRunsPerTick) {
                t.elapsed = 0.0;
                break;
            }
        }
        // A run let through by the tolerance can leave a tiny negative remainder.
        if (t.elapsed < 0.0) t.elapsed = 0.0;
    }
}

void Scheduler::settle() {
    if (ticking_) return;
    // With 65 dead entries, a total of 120 is swept (130 > 120), while a total of 200 waits.
    if (deadEntries_ > kSweepSlack && deadEntries_ * 2 > updates_.size() + timers_.size()) sweep();
    while (!removedCallbacks_.empty()) {
        // Destroying a callback may release nodes, whose destructors
        // unschedule again and add to the list.
        std::vector<Callback> doomed;
        doomed.swap(removedCallbacks_);
    }
}

void Scheduler::sweep() {
    for (auto& t : timers_) {
        // Callbacks are moved out before the lists are compacted, so that their destructors cannot
        // re-enter the scheduler in the middle of an erase.
        if (t->dead && t->callback) removedCallbacks_.push_back(std::move(t->callback));
    }
    eraseDead(updates_);
    eraseDead(timers_);
    deadEntries_ = 0;
}

}  // namespace engine
