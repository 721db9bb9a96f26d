// The offline quests: an endless chain in which quest n is built from the
// quest rows (TableRules.h) at tier min(n div 11 + 1, 20). The table holds
// the current quest, reports what the player does to it and, when every
// target is met, pays the reward and builds the next one.
#pragma once

#include <cstdint>
#include <vector>

namespace table {

struct TaskTarget {
    enum Kind { kCatch = 1, kUseItem = 2, kLaser = 3, kSpend = 4 };
    int goal = 0;
    int object = 0;
    int kind = 0;
    std::int64_t progress = 0;

    static TaskTarget createTask(int goal, int object, int kind) { return {goal, object, kind, 0}; }
    bool done() const { return progress >= goal; }
};

struct TaskGame {
    std::vector<TaskTarget> targets;
    int reward = 0;
    bool inMoney = false;

    static TaskGame createTask(int reward, bool inMoney, std::vector<TaskTarget> targets);
    static TaskGame getTask(int index);
    static int tierOf(int index);

    // Adds `amount` to every target of that object and kind; true when the
    // quest is now complete.
    bool report(int object, int kind, std::int64_t amount);
    bool complete() const;
};

}  // namespace table
