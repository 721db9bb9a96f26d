/*
 * Runs the actions of many nodes: elements_ holds one entry per node with its actions in slots,
 * and index_ maps the node to its position there. addAction() retains and starts an action,
 * update() steps it until it is done, and the remove calls end it early. Both endings go through
 * stopAndRelease(), which only empties the slot and sets dirty_. compact() erases empty slots and
 * entries at the end of update() or of a removal made outside it, so positions hold during the
 * loop.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

// The pointer lasts only until elements_ grows in addAction() or shrinks in compact().
ActionManager::Element* ActionManager::find(const Node* target) {
    const auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    const auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    // The paused argument counts only for a node without an entry; an existing entry keeps its own
    // state.
    if (!element) {
        index_[target] = elements_.size();
        elements_.push_back({target, {}, paused});
        element = &elements_.back();
    }
    action->retain();
    element->actions.push_back({action, updating_ ? updateSerial_ : 0});
    action->startWithTarget(target);
}

// The slot is emptied before stop(), so a nested removal of the same action finds nothing and the
// retain is given back once. `element` is not used after stop(), since an action added there may
// reallocate elements_.
void ActionManager::stopAndRelease(Element& element, std::size_t slot) {
    Action* action = element.actions[slot].action;
    if (!action) return;
    element.actions[slot].action = nullptr;
    dirty_ = true;
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& element : elements_) {
        const auto it = std::find_if(element.actions.begin(), element.actions.end(),
                                     [action](const Slot& slot) { return slot.action == action; });
        if (it == element.actions.end()) continue;
        stopAndRelease(element, static_cast<std::size_t>(it - element.actions.begin()));
        break;
    }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    // Untagged actions carry kInvalidTag, so searching for it would hit an arbitrary one.
    if (tag == Action::kInvalidTag) return;
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action && element->actions[i].action->getTag() == tag) {
            stopAndRelease(*element, i);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    const auto it = index_.find(target);
    if (it == index_.end()) return;
    const std::size_t at = it->second;
    index_.erase(it);
    // Later actions for this target start a new element; this one goes.
    elements_[at].target = nullptr;
    dirty_ = true;
    for (std::size_t i = 0; i < elements_[at].actions.size(); ++i) stopAndRelease(elements_[at], i);
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    // Targets are copied first because each removal may compact elements_ and shift the entries a
    // loop over it would be reading.
    std::vector<const Node*> targets;
    for (const auto& element : elements_) {
        if (element.target) targets.push_back(element.target);
    }
    for (const Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element || tag == Action::kInvalidTag) return nullptr;
    for (const Slot& slot : element->actions) {
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    // Removed actions leave null slots until compact(), so the size of the vector could count too
    // many.
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](const Slot& s) { return s.action != nullptr; }));
}

void ActionManager::pauseTarget(const Node* target) {
    // Without an entry nothing is remembered: a node paused before its first action depends on the
    // flag passed to addAction().
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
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
            // A step may remove all actions of this node or pause it; its remaining actions then
            // get no step in this update.
            if (elements_[i].target != target || elements_[i].paused) break;
            Action* action = elements_[i].actions[j].action;
            if (!action || elements_[i].actions[j].addedInUpdate == updateSerial_) continue;
            RefPtr<Action> holdAction(action);
            action->step(dt);
            if (elements_[i].actions[j].action == action && action->isDone()) stopAndRelease(elements_[i], j);
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (!dirty_) return;
    dirty_ = false;
    bool elementGone = false;
    for (auto& element : elements_) {
        auto& actions = element.actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Slot& s) { return !s.action; }),
                      actions.end());
        // An entry whose target is already null left index_ earlier, and its node may own a newer
        // entry by now, so its key must not be erased here.
        if (element.target && actions.empty()) {
            index_.erase(element.target);
            element.target = nullptr;
        }
        elementGone = elementGone || !element.target;
    }
    if (!elementGone) return;
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [](const Element& e) { return !e.target; }),
                    elements_.end());
    // Only keys that exist are rewritten, so this allocates nothing.
    for (std::size_t i = 0; i < elements_.size(); ++i) index_[elements_[i].target] = i;
}

}  // namespace engine
