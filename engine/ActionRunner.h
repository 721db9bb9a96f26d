// Advances every running action once per director step, target by target in
// the order the targets got their first action, and each target's actions in
// the order they were run. Actions may stop or start actions on any node,
// remove nodes or destroy their own target while they run: removals are only
// marked during the update, actions started during it take their first step
// in the next frame, and the target being stepped is kept alive meanwhile.
// Removed actions and targets are swept once per frame (or between frames
// once they outnumber the live ones), so that stopping the actions of one
// node costs the same whatever the number of nodes.
// Owned by the Director; nodes reach it through runAction and stop….
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionRunner {
public:
    ~ActionRunner();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActions(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Slot {
        Action* action;               // retained; null once removed
        std::uint64_t addedInUpdate;  // the update running when it was added, or 0
    };
    struct Element {
        Node* target;  // null once removed
        std::vector<Slot> actions;
        bool paused;
    };

    using Index = std::unordered_map<const Node*, std::size_t>;

    Element* find(const Node* target);
    void indexTarget(Node* target);
    void unindex(Index::iterator at);
    const Element* find(const Node* target) const;
    void stopAndRelease(Element& element, std::size_t slot);
    void settle();
    void compact();

    std::vector<Element> elements_;
    Index index_;
    // Nodes get and lose actions every shot: the action lists and index
    // entries of targets that left are kept for the next ones, so that a
    // steady table asks the heap for nothing here.
    std::vector<std::vector<Slot>> spareLists_;
    std::vector<Index::node_type> spareKeys_;
    bool updating_ = false;
    std::uint64_t updateSerial_ = 0;  // counts updates; the current one while updating
    std::size_t liveSlots_ = 0;
    std::size_t deadSlots_ = 0;
    int depth_ = 0;  // nested public calls; see OutermostCall
};

}  // namespace engine
