// What the back key does to a box or notice: a box adds one of these as a
// child, and while the box shows, the back key runs the closer's callback
// instead of the screen's own back. With several boxes open, the one drawn in
// front closes first, so each press peels one off, and the screen's own back
// (a leave dialog, the previous screen) comes only when none is left.
// VornScene looks for the closers when the back key is released.
#pragma once

#include <functional>

#include "engine/Node.h"

namespace kit {

class BackKeyCloser : public engine::Node {
public:
    using Callback = std::function<void()>;
    using Predicate = std::function<bool()>;
    // `isOpen`, when given, says whether the box is open though it shows (a
    // drawer that slides away stays visible).
    static BackKeyCloser* create(Callback close, Predicate isOpen = {});
    void close() const;
    bool isOpen() const { return !isOpen_ || isOpen_(); }

    // The open closer drawn in front of every other one under `root` whose
    // ancestors all show, or null.
    static BackKeyCloser* findFrontMost(engine::Node* root);

private:
    Callback close_;
    Predicate isOpen_;
};

// Adds a closer to `box`: the back key then runs `close` while `box` shows.
void closeOnBackKey(engine::Node* box, BackKeyCloser::Callback close, BackKeyCloser::Predicate isOpen = {});

}  // namespace kit
