// Runs the per-frame updates of nodes and their named timed callbacks, once
// per director step: first every update, then every timer. Callbacks may
// schedule and unschedule freely, themselves included: a removed entry is
// only marked during the tick, and entries added during a tick start with
// the next one. The target of a running callback is kept alive until the
// callback returns. Owned by the Director; nodes reach it through their
// schedule… calls.
//
// Targets are nodes only: a node drops its schedules when it is destroyed,
// so no entry outlives its target. Entries are indexed by target, so that
// pausing, resuming or unscheduling one node costs the same whatever the
// number of nodes; removed entries are swept once per tick.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    void scheduleUpdate(Node* node, bool paused);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;

    // `repeat` counts the runs after the first; `delay` > 0 sets the time to
    // the first run, otherwise the first run comes after one interval.
    void schedule(Node* target, const std::string& name, Callback callback, float interval, unsigned repeat,
                  float delay, bool paused);
    void scheduleOnce(Node* target, const std::string& name, Callback callback, float delay, bool paused);
    void unschedule(Node* target, const std::string& name);
    // Timers and update of the target.
    void unscheduleAll(Node* target);
    void unscheduleEverything();
    bool isScheduled(const Node* target, const std::string& name) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void tick(float dt);

private:
    struct UpdateEntry {
        Node* node;
        bool paused;
        bool dead;
    };
    struct Timer {
        Node* target;
        std::string name;
        Callback callback;
        double interval;
        double delay;
        double elapsed;
        unsigned runsLeft;  // after the next one; kRepeatForever for ever
        bool waitingForDelay;
        bool paused;
        bool dead;
    };
    // One target's live entries. Entries are boxed so that these pointers
    // stay valid while the lists grow.
    struct Schedules {
        UpdateEntry* update = nullptr;
        std::vector<Timer*> timers;
        bool empty() const { return !update && timers.empty(); }
    };

    void tickUpdates(std::size_t count, float dt);
    void tickTimers(std::size_t count, float dt);
    // Runs a timer's callback; returns false when the timer must stop.
    bool fire(Timer& timer, float dt);
    void retire(UpdateEntry& entry);
    void retire(Timer& timer);
    void forgetTimer(const Timer& timer);
    void dropRecord(Node* target);
    void settle();
    void sweep();
    Schedules* schedulesOf(const Node* target);

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<const Node*, Schedules> byTarget_;
    std::vector<Callback> removedCallbacks_;  // destroyed by the outermost call
    std::size_t deadEntries_ = 0;
    int depth_ = 0;  // nested public calls; see OutermostCall
    bool ticking_ = false;
};

}  // namespace engine
