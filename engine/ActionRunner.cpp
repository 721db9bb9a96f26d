/*
 * Keeps one element per node that has actions, in an array that update() walks in order, plus a
 * hash index from node to array position. Removal only nulls a slot or an element's target, so
 * positions held by calls further up the stack stay valid while actions stop or start others.
 * compact() later erases what was nulled and renumbers the index, at the end of update() or,
 * through settle(), after calls made between frames. Each filled slot owns one reference to its
 * action, taken in addAction() and given back in stopAndRelease().
 */
#include "engine/ActionRunner.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/OutermostCall.h"

namespace engine {

namespace {
// Between frames, removed slots are swept once they outnumber the live ones
// and this many.
constexpr std::size_t kSweepSlack = 64;
// Spare lists and index entries kept at most.
constexpr std::size_t kSpares = 256;
}  // namespace

// Slots hold raw retained pointers, so freeing the vectors alone would leak the actions.
ActionRunner::~ActionRunner() {
    removeAllActions();
}

// The pointer is good only until elements_ grows or is compacted; don't use it after running
// action code.
ActionRunner::Element* ActionRunner::find(const Node* target) {
    const auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

const ActionRunner::Element* ActionRunner::find(const Node* target) const {
    const auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

// The index entry is written before the push, while the size still equals the new position: with 3
// elements present, the new one gets 3.
void ActionRunner::indexTarget(Node* target) {
    if (spareKeys_.empty()) {
        index_[target] = elements_.size();
    } else {
        Index::node_type key = std::move(spareKeys_.back());
        spareKeys_.pop_back();
        key.key() = target;
        key.mapped() = elements_.size();
        index_.insert(std::move(key));
    }
    std::vector<Slot> actions;
    if (!spareLists_.empty()) {
        actions = std::move(spareLists_.back());
        spareLists_.pop_back();
    }
    elements_.push_back({target, std::move(actions), false});
}

// Extracting keeps the map node's memory for indexTarget() to rekey. Either branch invalidates the
// iterator.
void ActionRunner::unindex(Index::iterator at) {
    if (spareKeys_.size() < kSpares)
        spareKeys_.push_back(index_.extract(at));
    else
        index_.erase(at);
}

// The paused argument counts only for a target that has no element yet; a listed one keeps its
// current state.
void ActionRunner::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    Element* element = find(target);
    if (!element) {
        indexTarget(target);
        element = &elements_.back();
        element->paused = paused;
    }
    target->hasActions_ = true;
    action->retain();
    // The first update has serial 1, so 0 never matches and an action added between frames steps
    // in the next update.
    element->actions.push_back({action, updating_ ? updateSerial_ : 0});
    ++liveSlots_;
    // Comes last because starting may add other targets and move elements_, leaving the element
    // pointer stale.
    action->startWithTarget(target);
}

void ActionRunner::stopAndRelease(Element& element, std::size_t slot) {
    Action* action = element.actions[slot].action;
    if (!action) return;
    // Emptied before stop() runs, so a nested removal finds nothing here and cannot release the
    // action twice.
    element.actions[slot].action = nullptr;
    --liveSlots_;
    ++deadSlots_;
    action->stop();
    action->release();
}

void ActionRunner::removeAction(Action* action) {
    // A running action's target is the node it runs on.
    Element* element = action ? find(action->getTarget()) : nullptr;
    if (!element) return;
    const auto it = std::find_if(element->actions.begin(), element->actions.end(),
                                 [action](const Slot& slot) { return slot.action == action; });
    // A part run by a composite has a target but no slot of its own, so it is not removed here.
    if (it == element->actions.end()) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    stopAndRelease(*element, static_cast<std::size_t>(it - element->actions.begin()));
}

void ActionRunner::removeActionByTag(int tag, const Node* target) {
    if (tag == Action::kInvalidTag) return;
    Element* element = find(target);
    if (!element) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action && element->actions[i].action->getTag() == tag) {
            stopAndRelease(*element, i);
            break;
        }
    }
}

void ActionRunner::removeAllActionsFromTarget(Node* target) {
    const auto it = index_.find(target);
    if (it == index_.end()) return;
    const OutermostCall busy(depth_, [this] { settle(); });
    // Copied first, since unindex() invalidates the iterator.
    const std::size_t at = it->second;
    unindex(it);
    target->hasActions_ = false;
    // Later actions for this target start a new element; this one goes.
    elements_[at].target = nullptr;
    for (std::size_t i = 0; i < elements_[at].actions.size(); ++i) stopAndRelease(elements_[at], i);
}

void ActionRunner::removeAllActions() {
    const OutermostCall busy(depth_, [this] { settle(); });
    // A separate list, because stopping an action can append to elements_ during the walk.
    std::vector<Node*> targets;
    for (const auto& element : elements_) {
        if (element.target) targets.push_back(element.target);
    }
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionRunner::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element || tag == Action::kInvalidTag) return nullptr;
    for (const Slot& slot : element->actions) {
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

std::size_t ActionRunner::numberOfRunningActions(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](const Slot& s) { return s.action != nullptr; }));
}

// Does nothing for a node without actions. During an update, it also holds back the target's
// remaining actions of that frame.
void ActionRunner::pauseTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionRunner::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionRunner::update(float dt) {
    const OutermostCall busy(depth_, [this] { settle(); });
    updating_ = true;
    ++updateSerial_;
    // Targets and actions added during the loop take their first step next
    // frame: new targets are appended beyond targetCount, new actions carry
    // this update's serial. Elements are re-read by index after every step
    // because the vectors may grow meanwhile.
    const std::size_t targetCount = elements_.size();
    for (std::size_t i = 0; i < targetCount; ++i) {
        Node* target = elements_[i].target;
        if (!target || elements_[i].paused) continue;
        RefPtr<Node> hold(target);
        const std::size_t actionCount = elements_[i].actions.size();
        for (std::size_t j = 0; j < actionCount; ++j) {
            if (elements_[i].target != target || elements_[i].paused) break;
            Action* action = elements_[i].actions[j].action;
            if (!action || elements_[i].actions[j].addedInUpdate == updateSerial_) continue;
            // The step may remove this very action and drop the slot's reference; this one keeps
            // it alive for the isDone() check.
            RefPtr<Action> holdAction(action);
            action->step(dt);
            if (elements_[i].actions[j].action == action && action->isDone()) stopAndRelease(elements_[i], j);
        }
    }
    updating_ = false;
    compact();
}

// With 65 dead slots, 10 live ones lead to a sweep and 100 do not. A sweep thus visits fewer than
// twice as many slots as were removed.
void ActionRunner::settle() {
    if (!updating_ && deadSlots_ > kSweepSlack && deadSlots_ > liveSlots_) compact();
}

void ActionRunner::compact() {
    if (deadSlots_ == 0) return;
    deadSlots_ = 0;
    bool elementGone = false;
    for (auto& element : elements_) {
        auto& actions = element.actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Slot& s) { return !s.action; }),
                      actions.end());
        // Reached when actions ended one by one; removeAllActionsFromTarget() has already cleared
        // the target and its index entry.
        if (element.target && actions.empty()) {
            unindex(index_.find(element.target));
            element.target->hasActions_ = false;
            element.target = nullptr;
        }
        elementGone = elementGone || !element.target;
    }
    if (!elementGone) return;
    for (auto& element : elements_) {
        if (element.target || spareLists_.size() >= kSpares) continue;
        // Clearing keeps the capacity, which is what makes the list worth reusing.
        element.actions.clear();
        spareLists_.push_back(std::move(element.actions));
    }
    // Later elements move down: if the second of three goes, the third changes from position 2 to
    // 1, so the index must be rewritten.
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [](const Element& e) { return !e.target; }),
                    elements_.end());
    // Only keys that exist are rewritten, so this allocates nothing.
    for (std::size_t i = 0; i < elements_.size(); ++i) index_[elements_[i].target] = i;
}

}  // namespace engine
