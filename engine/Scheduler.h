// Runs the per-frame updates of nodes and the named timed callbacks of any
// engine object, once per director step: first every update, then every
// timer. Callbacks may schedule and unschedule freely, themselves included:
// a removed entry is only marked during the tick, and entries added during
// a tick start with the next one. The target of a running callback is kept
// alive until the callback returns. Owned by the Director; nodes reach it
// through their schedule… calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;
class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    void scheduleUpdate(Node* node, bool paused);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;

    // `repeat` counts the runs after the first; `delay` > 0 sets the time to
    // the first run, otherwise the first run comes after one interval.
    void schedule(Ref* target, const std::string& name, Callback callback, float interval, unsigned repeat, float delay,
                  bool paused);
    void scheduleOnce(Ref* target, const std::string& name, Callback callback, float delay, bool paused);
    void unschedule(Ref* target, const std::string& name);
    // Timers and update of the target.
    void unscheduleAll(const Ref* target);
    void unscheduleEverything();
    bool isScheduled(const Ref* target, const std::string& name) const;

    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);

    void tick(float dt);

private:
    struct UpdateEntry {
        Node* node;
        bool paused;
        bool dead;
    };
    struct Timer {
        Ref* target;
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

    void tickUpdates(float dt);
    void tickTimers(float dt);
    // Runs a timer's callback; returns false when the timer must stop.
    bool fire(std::size_t index, float dt);
    void collectGarbage();
    Timer* findTimer(const Ref* target, const std::string& name);

    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    bool ticking_ = false;
    bool garbage_ = false;
};

}  // namespace engine
