/*
 * Builds quests from the row table and counts progress towards their targets. The index alone
 * determines a quest, so the same index gives the same goals and reward with progress back at 0.
 */
#include "table/TaskGame.h"

#include <algorithm>
#include <limits>

#include "table/TableRules.h"

namespace table {

TaskGame TaskGame::createTask(int reward, bool inMoney, std::vector<TaskTarget> targets) {
    TaskGame task;
    task.reward = reward;
    task.inMoney = inMoney;
    task.targets = std::move(targets);
    return task;
}

// With 11 rows, indexes 0 to 10 are tier 1 and index 25 is 25 / 11 + 1 = 3; from 209 on the tier
// stays at 20.
int TaskGame::tierOf(int index) {
    if (index < 0) index = 0;
    return std::min(index / kQuestKinds + 1, kQuestTierCap);
}

TaskGame TaskGame::getTask(int index) {
    if (index < 0) index = 0;
    const int d = tierOf(index);
    const QuestRow& row = kQuestRows[static_cast<std::size_t>(index % kQuestKinds)];
    std::vector<TaskTarget> targets;
    for (int i = 0; i < row.targetCount; ++i) {
        const QuestTargetRow& t = row.targets[static_cast<std::size_t>(i)];
        targets.push_back(TaskTarget::createTask(t.goalPerTier * d + t.goalExtra, t.object, t.kind));
    }
    return createTask(row.rewardPerTier * d + row.rewardExtra, row.inMoney, std::move(targets));
}

bool TaskGame::report(int object, int kind, std::int64_t amount) {
    for (TaskTarget& t : targets) {
        // The loop goes on after a match, because two targets may share object and kind.
        if (t.object != object || t.kind != kind) continue;
        // A long session must not wrap a counter into "not done".
        t.progress = amount > std::numeric_limits<std::int64_t>::max() - t.progress ? t.progress : t.progress + amount;
    }
    return complete();
}

bool TaskGame::complete() const {
    // all_of is true for an empty list, so without the first test a quest with no targets would
    // count as complete.
    return !targets.empty() && std::all_of(targets.begin(), targets.end(), [](const TaskTarget& t) { return t.done(); });
}

}  // namespace table
