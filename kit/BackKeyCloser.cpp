/*
 * Finds the box a back key press should close by walking the node tree depth first from the front,
 * asking children before their parent, so that a box nested in another closes first.
 */
#include "kit/BackKeyCloser.h"

namespace kit {

BackKeyCloser* BackKeyCloser::create(Callback close, Predicate isOpen) {
    BackKeyCloser* closer = engine::createNode<BackKeyCloser>();
    if (closer == nullptr) return nullptr;
    closer->close_ = std::move(close);
    closer->isOpen_ = std::move(isOpen);
    return closer;
}

void BackKeyCloser::close() const {
    if (close_) close_();
}

BackKeyCloser* BackKeyCloser::findFrontMost(engine::Node* root) {
    // A hidden node ends the search of its whole subtree, so a closer whose box is hidden is
    // passed over.
    if (root == nullptr || !root->isVisible()) return nullptr;
    // Children are kept in drawing order, so the last one is drawn in front.
    const auto& children = root->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (BackKeyCloser* found = findFrontMost(*it)) return found;
    auto* closer = dynamic_cast<BackKeyCloser*>(root);
    return closer != nullptr && closer->isOpen() ? closer : nullptr;
}

void closeOnBackKey(engine::Node* box, BackKeyCloser::Callback close, BackKeyCloser::Predicate isOpen) {
    if (box == nullptr) return;
    if (BackKeyCloser* closer = BackKeyCloser::create(std::move(close), std::move(isOpen))) box->addChild(closer);
}

}  // namespace kit
