#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

namespace {
// The shared dispatcher while it exists: nodes destroyed during the
// program's exit, after it, must not reach it.
EventDispatcher* liveShared = nullptr;
}  // namespace

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher shared;
    if (!liveShared && !sharedGone_) {
        liveShared = &shared;
        shared.setSceneSource([] { return static_cast<Node*>(Director::instance().getRunningScene()); });
        shared.setInputGate([] { return Director::instance().isInTransition(); });
        Node::setDestroyObserver([](const Node* node) {
            if (liveShared) liveShared->nodeDestroyed(node);
        });
    }
    return shared;
}

EventDispatcher* EventDispatcher::sharedIfAlive() {
    return liveShared;
}

void EventDispatcher::reset() {
    if (focus_) setTextFocus(nullptr);
    entries_.clear();
    pendingAdds_.clear();
    touches_.clear();
    clips_.clear();
    drawIndex_.clear();
    needsPrune_ = false;
}

bool EventDispatcher::sharedGone_ = false;

EventDispatcher::~EventDispatcher() {
    if (liveShared == this) {
        liveShared = nullptr;
        sharedGone_ = true;
        Node::setDestroyObserver(nullptr);
    }
    if (focus_) focus_->focusLost();
}

ListenerId EventDispatcher::add(Entry entry) {
    entry.id = nextId_++;
    const ListenerId id = entry.id;
    if (dispatchDepth_ > 0) {
        pendingAdds_.push_back(std::move(entry));
    } else {
        entries_.push_back(std::move(entry));
    }
    return id;
}

ListenerId EventDispatcher::addTouchListener(TouchListener listener, Node* node) {
    Entry e;
    e.kind = Kind::Touch;
    e.touch = std::move(listener);
    e.node = node;
    e.sceneGraph = node != nullptr;
    return add(std::move(e));
}

ListenerId EventDispatcher::addTouchListener(TouchListener listener, int fixedPriority, Node* node) {
    Entry e;
    e.kind = Kind::Touch;
    e.touch = std::move(listener);
    e.node = node;
    e.priority = fixedPriority;
    return add(std::move(e));
}

ListenerId EventDispatcher::addKeyListener(KeyListener listener, Node* node) {
    Entry e;
    e.kind = Kind::Key;
    e.key = std::move(listener);
    e.node = node;
    return add(std::move(e));
}

EventDispatcher::Entry* EventDispatcher::find(ListenerId id) {
    for (Entry& e : entries_)
        if (e.id == id) return &e;
    for (Entry& e : pendingAdds_)
        if (e.id == id) return &e;
    return nullptr;
}

void EventDispatcher::removeListener(ListenerId id) {
    Entry* e = find(id);
    if (!e || !e->alive || e->removing) return;
    e->removing = true;
    needsPrune_ = true;
    pruneIfIdle();
}

void EventDispatcher::removeListenersForNode(const Node* node) {
    dropNode(node, false);
}

void EventDispatcher::nodeDestroyed(const Node* node) {
    dropNode(node, true);
}

// A removal waits for the end of the dispatch under way; a destroyed node's
// listeners stop at once, since their handlers would reach a dead node.
void EventDispatcher::dropNode(const Node* node, bool destroyed) {
    if (!node) return;
    bool any = false;
    for (auto* list : {&entries_, &pendingAdds_})
        for (Entry& e : *list)
            if (e.node == node && e.alive) {
                if (destroyed) e.alive = false;
                e.removing = true;
                any = true;
            }
    // A node's pointer may be reused by a later node: it must not inherit
    // this one's place in the scene index.
    drawIndex_.erase(node);
    clips_.erase(node);
    if (!any) return;
    needsPrune_ = true;
    pruneIfIdle();
}

bool EventDispatcher::hasListenersForNode(const Node* node) const {
    for (const auto* list : {&entries_, &pendingAdds_})
        for (const Entry& e : *list)
            if (e.node == node && e.alive && !e.removing) return true;
    return false;
}

bool EventDispatcher::hasTouchListenersForNode(const Node* node) const {
    for (const auto* list : {&entries_, &pendingAdds_})
        for (const Entry& e : *list)
            if (e.node == node && e.kind == Kind::Touch && e.alive && !e.removing) return true;
    return false;
}

std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (const auto* list : {&entries_, &pendingAdds_})
        for (const Entry& e : *list) n += e.alive && !e.removing ? 1 : 0;
    return n;
}

void EventDispatcher::endDispatch() {
    if (dispatchDepth_ > 0) --dispatchDepth_;
    if (dispatchDepth_ == 0) {
        // Nodes removed during the dispatch go now; their destruction may
        // reach back into the dispatcher, which is idle again.
        while (!held_.empty()) held_.pop_back();
        while (!walk_.empty()) walk_.pop_back();
    }
    pruneIfIdle();
}

// Removed listeners leave, and added ones join, only between dispatches.
void EventDispatcher::pruneIfIdle() {
    if (dispatchDepth_ > 0) return;
    if (needsPrune_) {
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive || e.removing; }),
            entries_.end());
        needsPrune_ = false;
    }
    for (Entry& e : pendingAdds_)
        if (e.alive && !e.removing) entries_.push_back(std::move(e));
    pendingAdds_.clear();
}

void EventDispatcher::orderTouchListeners(const Point& location) {
    indexScene();
    order_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.kind == Kind::Touch && deliverable(e, true) && !clippedAway(e.node, location)) order_.push_back(i);
    }
    // Bands: negative fixed, scene graph, other fixed. Within the scene
    // graph the front-most node (highest drawing index) comes first.
    auto band = [](const Entry& e) { return e.sceneGraph ? 1 : (e.priority < 0 ? 0 : 2); };
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        const Entry& ea = entries_[a];
        const Entry& eb = entries_[b];
        if (band(ea) != band(eb)) return band(ea) < band(eb);
        if (!ea.sceneGraph) return ea.priority < eb.priority;
        return drawIndex_.at(ea.node) > drawIndex_.at(eb.node);
    });
}

void EventDispatcher::touchDown(int id, const Point& location) {
    // A touch begun from inside a handler would reorder the list being walked.
    if (gateClosed() || dispatchDepth_ > 0) return;
    if (touches_.count(id)) finishTouch(id, true);
    if (touches_.size() >= kMaxTouches) return;
    // Kept outside the table until the dispatch is over, so that a handler
    // that cancels touches cannot pull it away mid-loop.
    ActiveTouch active;
    active.touch = Touch{id, location, location, location};
    beginDispatch();
    orderTouchListeners(location);
    for (std::size_t index : order_) {
        Entry& e = entries_[index];
        if (!e.alive || !e.touch.onBegan) continue;
        const RefPtr<Node> hold(e.node);
        if (!e.touch.onBegan(active.touch)) continue;
        active.claimers.push_back(e.id);
        if (e.touch.swallowTouches) break;
    }
    endDispatch();
    if (!active.claimers.empty()) touches_[id] = std::move(active);
}

void EventDispatcher::touchMove(int id, const Point& location) {
    if (gateClosed()) return;
    const auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch& stored = it->second.touch;
    stored.previousLocation = stored.location;
    stored.location = location;
    // A handler may end or cancel this touch, which takes it and its claimer
    // list out of the table: the loop holds neither, and looks the touch up
    // again before each claimer, so that none is moved after its cancel.
    const Touch touch = stored;
    beginDispatch();
    for (std::size_t i = 0;; ++i) {
        const auto now = touches_.find(id);
        if (now == touches_.end() || i >= now->second.claimers.size()) break;
        // Claimers are kept by id: one removed meanwhile simply is not found.
        Entry* e = find(now->second.claimers[i]);
        if (!e || !e->alive || !e->touch.onMoved || !deliverable(*e, false)) continue;
        const RefPtr<Node> hold(e->node);
        e->touch.onMoved(touch);
    }
    endDispatch();
}

void EventDispatcher::touchUp(int id, const Point& location) {
    const auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // A finger lifted while input is held back still ends its touch, as a
    // cancel: forgotten, it would keep a place among kMaxTouches for good and
    // its claimer would wait for an end that never comes.
    if (gateClosed()) {
        finishTouch(id, true);
        return;
    }
    Touch& touch = it->second.touch;
    touch.previousLocation = touch.location;
    touch.location = location;
    finishTouch(id, false);
}

void EventDispatcher::touchCancel(int id) {
    if (touches_.count(id)) finishTouch(id, true);
}

void EventDispatcher::cancelAllTouches() {
    while (!touches_.empty()) finishTouch(touches_.begin()->first, true);
}

void EventDispatcher::finishTouch(int id, bool cancelled) {
    const auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Taken out first, so that a handler that starts a new touch with the
    // same id does not see this one.
    ActiveTouch active = std::move(it->second);
    touches_.erase(it);
    beginDispatch();
    for (ListenerId claimer : active.claimers) {
        Entry* e = find(claimer);
        if (!e || !e->alive || !deliverable(*e, false)) continue;
        const auto& handler = cancelled ? e->touch.onCancelled : e->touch.onEnded;
        if (!handler) continue;
        const RefPtr<Node> hold(e->node);
        handler(active.touch);
    }
    endDispatch();
}

void EventDispatcher::keyPressed(KeyCode key) {
    if (focus_ && key == KeyCode::Backspace) {
        focus_->deleteBackward();
        return;
    }
    if (focus_ && key == KeyCode::Enter) {
        focus_->returnPressed();
        return;
    }
    if (focus_ && (key == KeyCode::Left || key == KeyCode::Right)) {
        focus_->moveCursor(key == KeyCode::Left ? -1 : 1);
        return;
    }
    beginDispatch();
    indexScene();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.alive || e.kind != Kind::Key || !e.key.onPressed || !deliverable(e, true)) continue;
        const RefPtr<Node> hold(e.node);
        e.key.onPressed(key);
    }
    endDispatch();
}

void EventDispatcher::keyReleased(KeyCode key) {
    if (focus_ && (key == KeyCode::Backspace || key == KeyCode::Enter || key == KeyCode::Left || key == KeyCode::Right))
        return;
    beginDispatch();
    indexScene();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.alive || e.kind != Kind::Key || !e.key.onReleased || !deliverable(e, true)) continue;
        const RefPtr<Node> hold(e.node);
        e.key.onReleased(key);
    }
    endDispatch();
}

void EventDispatcher::textInput(std::string_view utf8) {
    if (focus_ && !utf8.empty()) focus_->insertText(utf8);
}

void EventDispatcher::setTextFocus(TextInputReceiver* receiver) {
    if (focus_ == receiver) return;
    TextInputReceiver* old = focus_;
    focus_ = receiver;
    if (old) old->focusLost();
}

void EventDispatcher::releaseTextFocus(const TextInputReceiver* receiver) {
    if (focus_ == receiver) focus_ = nullptr;
}

}  // namespace engine

namespace engine {

void EventDispatcher::indexScene() {
    drawIndex_.clear();
    // The walk holds every node it lists until the outermost dispatch ends,
    // so that no index entry names a freed node while handlers run. A walk
    // made inside another dispatch keeps the outer one's holds too.
    for (auto& node : walk_) held_.push_back(std::move(node));
    walk_.clear();
    Node* root = sceneSource_ ? sceneSource_() : nullptr;
    if (!root) return;
    Node::collectInDrawingOrder(*root, walk_);
    for (std::size_t i = 0; i < walk_.size(); ++i) drawIndex_[walk_[i].get()] = i;
}

bool EventDispatcher::deliverable(const Entry& e, bool requireInScene) const {
    if (!e.node) return true;
    if (e.node->isPaused()) return false;
    return !requireInScene || drawIndex_.count(e.node) > 0;
}

void EventDispatcher::setTouchClip(const Node* node, std::function<bool(const Point&)> contains) {
    if (!node) return;
    if (contains) {
        clips_[node] = std::move(contains);
    } else {
        clips_.erase(node);
    }
}

bool EventDispatcher::clippedAway(const Node* node, const Point& location) const {
    if (clips_.empty()) return false;
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        const auto it = clips_.find(n);
        if (it != clips_.end() && !it->second(location)) return true;
    }
    return false;
}

}  // namespace engine
