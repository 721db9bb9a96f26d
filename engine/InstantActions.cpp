/*
 * Creates the instant actions and carries out their effects. Each create() passes a new object
 * through made(), and each execute() acts on target_, doing nothing when there is no target or,
 * for CallFunc, no callable.
 */
#include "engine/InstantActions.h"

#include "engine/Node.h"

namespace engine {

namespace {
template <class T>
T* made(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> call) {
    return made(new CallFunc(std::move(call)));
}
CallFunc* CallFunc::clone() const {
    // The callable is copied: state captured by value becomes separate, while captured pointers
    // still lead to the same objects.
    return create(call_);
}
void CallFunc::execute() {
    if (!call_) return;
    // Hold the target: the call may remove it from the tree.
    RefPtr<Node> hold(target_);
    call_();
}

Show* Show::create() {
    return made(new Show());
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return made(new Hide());
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Point& position) {
    return made(new Place(position));
}
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return made(new RemoveSelf(cleanup));
}
void RemoveSelf::execute() {
    if (!target_) return;
    // Removal may drop the parent's reference to the node, so this one keeps it alive until the
    // call returns.
    RefPtr<Node> hold(target_);
    target_->removeFromParent(cleanup_);
}

}  // namespace engine
