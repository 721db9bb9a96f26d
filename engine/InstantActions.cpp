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

Call* Call::create(std::function<void()> call) {
    return made(new Call(std::move(call)));
}
Call* Call::clone() const {
    return create(call_);
}
void Call::execute() {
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

PlaceAt* PlaceAt::create(const Point& position) {
    return made(new PlaceAt(position));
}
void PlaceAt::execute() {
    if (target_) target_->setPosition(position_);
}

RemoveNode* RemoveNode::create(bool cleanup) {
    return made(new RemoveNode(cleanup));
}
void RemoveNode::execute() {
    if (!target_) return;
    RefPtr<Node> hold(target_);
    target_->removeFromParent(cleanup_);
}

}  // namespace engine
