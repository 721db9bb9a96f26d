#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

namespace {

constexpr double kTimeTolerance = 1e-6;
// A callback with a tiny interval after a long frame fires at most this many
// times; the rest of the backlog is dropped rather than stalling the frame.
constexpr int kMaxRunsPerTick = 240;

template <class Entries, class Pred>
void eraseIf(Entries& entries, Pred pred) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), pred), entries.end());
}

// Keeps a target alive while its callback runs.
class HoldTarget {
public:
    explicit HoldTarget(Ref* target) : target_(target) {
        if (target_) target_->retain();
    }
    ~HoldTarget() {
        if (target_) target_->release();
    }
    HoldTarget(const HoldTarget&) = delete;
    HoldTarget& operator=(const HoldTarget&) = delete;

private:
    Ref* target_;
};

}  // namespace

void Scheduler::scheduleUpdate(Node* node, bool paused) {
    if (!node || isUpdateScheduled(node)) return;
    (ticking_ ? pendingUpdates_ : updates_).push_back({node, paused, false});
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
    auto live = [node](const UpdateEntry& e) { return e.node == node && !e.dead; };
    return std::any_of(updates_.begin(), updates_.end(), live) ||
           std::any_of(pendingUpdates_.begin(), pendingUpdates_.end(), live);
}

void Scheduler::unscheduleUpdate(Node* node) {
    eraseIf(pendingUpdates_, [node](const UpdateEntry& e) { return e.node == node; });
    if (!ticking_) {
        eraseIf(updates_, [node](const UpdateEntry& e) { return e.node == node; });
        return;
    }
    for (auto& e : updates_) {
        if (e.node == node && !e.dead) {
            e.dead = true;
            garbage_ = true;
        }
    }
}

Scheduler::Timer* Scheduler::findTimer(const Ref* target, const std::string& name) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& t : *list) {
            if (t.target == target && !t.dead && t.name == name) return &t;
        }
    }
    return nullptr;
}

void Scheduler::schedule(Ref* target, const std::string& name, Callback callback, float interval, unsigned repeat,
                         float delay, bool paused) {
    unschedule(target, name);
    Timer timer{target,
                name,
                std::move(callback),
                interval > 0.f ? interval : 0.0,
                delay > 0.f ? delay : 0.0,
                0.0,
                repeat,
                delay > 0.f,
                paused,
                false};
    (ticking_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Ref* target, const std::string& name, Callback callback, float delay, bool paused) {
    schedule(target, name, std::move(callback), 0.f, 0, delay, paused);
}

void Scheduler::unschedule(Ref* target, const std::string& name) {
    auto same = [target, &name](const Timer& t) { return t.target == target && t.name == name; };
    eraseIf(pendingTimers_, same);
    if (!ticking_) {
        eraseIf(timers_, same);
        return;
    }
    for (auto& t : timers_) {
        if (same(t) && !t.dead) {
            t.dead = true;
            garbage_ = true;
        }
    }
}

void Scheduler::unscheduleAll(const Ref* target) {
    auto ofTarget = [target](const Timer& t) { return t.target == target; };
    auto updateOfTarget = [target](const UpdateEntry& e) { return static_cast<const Ref*>(e.node) == target; };
    eraseIf(pendingTimers_, ofTarget);
    eraseIf(pendingUpdates_, updateOfTarget);
    if (!ticking_) {
        eraseIf(timers_, ofTarget);
        eraseIf(updates_, updateOfTarget);
        return;
    }
    for (auto& t : timers_) {
        if (ofTarget(t)) t.dead = true;
    }
    for (auto& e : updates_) {
        if (updateOfTarget(e)) e.dead = true;
    }
    garbage_ = true;
}

void Scheduler::unscheduleEverything() {
    pendingTimers_.clear();
    pendingUpdates_.clear();
    if (!ticking_) {
        timers_.clear();
        updates_.clear();
        return;
    }
    for (auto& t : timers_) t.dead = true;
    for (auto& e : updates_) e.dead = true;
    garbage_ = true;
}

bool Scheduler::isScheduled(const Ref* target, const std::string& name) const {
    return const_cast<Scheduler*>(this)->findTimer(target, name) != nullptr;
}

void Scheduler::pauseTarget(const Ref* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& t : *list) {
            if (t.target == target) t.paused = true;
        }
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& e : *list) {
            if (static_cast<const Ref*>(e.node) == target) e.paused = true;
        }
    }
}

void Scheduler::resumeTarget(const Ref* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto& t : *list) {
            if (t.target == target) t.paused = false;
        }
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& e : *list) {
            if (static_cast<const Ref*>(e.node) == target) e.paused = false;
        }
    }
}

void Scheduler::tick(float dt) {
    ticking_ = true;
    tickUpdates(dt);
    tickTimers(dt);
    ticking_ = false;
    collectGarbage();
}

void Scheduler::tickUpdates(float dt) {
    // Entries added meanwhile wait in pendingUpdates_, so the vector does not
    // move under the loop.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        const UpdateEntry entry = updates_[i];
        if (entry.dead || entry.paused) continue;
        HoldTarget hold(entry.node);
        entry.node->update(dt);
    }
}

bool Scheduler::fire(std::size_t index, float dt) {
    {
        HoldTarget hold(timers_[index].target);
        timers_[index].callback(dt);
    }
    Timer& t = timers_[index];
    if (t.dead) return false;
    if (t.runsLeft == 0) {
        t.dead = true;
        garbage_ = true;
        return false;
    }
    if (t.runsLeft != kRepeatForever) --t.runsLeft;
    return !t.paused;
}

void Scheduler::tickTimers(float dt) {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead || timers_[i].paused) continue;
        timers_[i].elapsed += dt;
        if (timers_[i].waitingForDelay) {
            if (timers_[i].elapsed + kTimeTolerance < timers_[i].delay) continue;
            timers_[i].elapsed -= timers_[i].delay;
            timers_[i].waitingForDelay = false;
            const float waited = static_cast<float>(timers_[i].delay);
            if (!fire(i, waited) || timers_[i].interval <= 0.0) continue;
        } else if (timers_[i].interval <= 0.0) {
            timers_[i].elapsed = 0.0;
            fire(i, dt);
            continue;
        }
        int runs = 0;
        while (timers_[i].elapsed + kTimeTolerance >= timers_[i].interval) {
            timers_[i].elapsed -= timers_[i].interval;
            if (!fire(i, static_cast<float>(timers_[i].interval))) break;
            if (++runs == kMaxRunsPerTick) {
                timers_[i].elapsed = 0.0;
                break;
            }
        }
        if (timers_[i].elapsed < 0.0) timers_[i].elapsed = 0.0;
    }
}

void Scheduler::collectGarbage() {
    if (garbage_) {
        eraseIf(timers_, [](const Timer& t) { return t.dead; });
        eraseIf(updates_, [](const UpdateEntry& e) { return e.dead; });
        garbage_ = false;
    }
    for (auto& t : pendingTimers_) timers_.push_back(std::move(t));
    pendingTimers_.clear();
    updates_.insert(updates_.end(), pendingUpdates_.begin(), pendingUpdates_.end());
    pendingUpdates_.clear();
}

}  // namespace engine
