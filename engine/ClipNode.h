// A node whose children draw only inside its content rectangle, and,
// when asked, take touches only there. Table views and edit boxes clip
// with it; screens may use it for any scrolling or masked panel.
#pragma once

#include "engine/Node.h"

namespace engine {

class ClipNode : public Node {
public:
    static ClipNode* create(const Size& size);
    [[nodiscard]] bool init() override;

    // Touches outside the rectangle reach no listener of the descendants.
    void setClipsTouches(bool on);
    bool clipsTouches() const { return clipsTouches_; }
    // The rectangle in this node's space: (0, 0) to the content size.
    bool containsWorldPoint(const Point& world) const;

private:
    bool clipsTouches_ = false;
};

}  // namespace engine
