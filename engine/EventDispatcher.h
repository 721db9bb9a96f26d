// Routes touches, keys and typed text to listeners. The window backend and
// the tests feed input through the same calls (touchDown, touchMove,
// touchUp, keyReleased, textInput); scene code registers listeners.
//
// Touch order: fixed-priority listeners with a negative priority, lowest
// first; then scene-graph listeners front-most first (the reverse of drawing
// order); then fixed-priority listeners with priority zero or more, lowest
// first. A listener whose began returns true claims the touch and receives
// its moves and its end; a swallowing claimer hides the touch from the
// listeners after it. Visibility is not looked at: handlers decide that.
// Listeners of a paused node, or of a node outside the running scene, are
// skipped. Listeners added or removed during a dispatch take effect after
// it, and no node of the scene, nor a listener's own node, is freed before
// the dispatch is over (a button may close its own dialog). No input is delivered while the gate (the director's transition) is
// closed; a touch that ends meanwhile reaches its claimers as a cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Node;

using ListenerId = std::uint64_t;

struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallowTouches = false;
};

struct KeyListener {
    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;
};

// What typed text reaches: the focused edit box or text field.
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void insertText(std::string_view utf8) = 0;
    virtual void deleteBackward() = 0;
    virtual void returnPressed() = 0;
    // The arrow keys: the cursor moves by `delta` code points.
    virtual void moveCursor(int delta) {}
    // Focus moved elsewhere (another box took it, or it was cleared).
    virtual void focusLost() = 0;
};

class EventDispatcher {
public:
    // At most this many touches are followed at once; more are ignored.
    static constexpr std::size_t kMaxTouches = 10;

    // The one the window feeds and scene code registers with: its scene is
    // the director's running scene and its gate the director's transition.
    static EventDispatcher& instance();
    // The shared one, or null once it was destroyed at the program's exit
    // (for destructors of nodes that may outlive it).
    static EventDispatcher* sharedIfAlive();

    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The running scene, walked for scene-graph order; and the gate that
    // holds input back (a running transition).
    void setSceneSource(std::function<Node*()> source) { sceneSource_ = std::move(source); }
    void setInputGate(std::function<bool()> blocked) { blocked_ = std::move(blocked); }

    ListenerId addTouchListener(TouchListener listener, Node* node);
    // A node, when given, only ties the listener's life and pause to it.
    ListenerId addTouchListener(TouchListener listener, int fixedPriority, Node* node = nullptr);
    ListenerId addKeyListener(KeyListener listener, Node* node);
    void removeListener(ListenerId id);
    void removeListenersForNode(const Node* node);
    bool hasListenersForNode(const Node* node) const;
    // Only touch listeners count: a node that hears keys takes no taps.
    bool hasTouchListenersForNode(const Node* node) const;
    std::size_t listenerCount() const;

    // The node layer calls this from a node's destructor.
    void nodeDestroyed(const Node* node);

    // Touches outside `contains` reach no listener of the node's
    // descendants (a table view's cells outside its rectangle). An empty
    // function removes the clip.
    void setTouchClip(const Node* node, std::function<bool(const Point&)> contains);

    // Drops every listener, touch, clip and the text focus (between tests).
    void reset();

    void touchDown(int id, const Point& location);
    void touchMove(int id, const Point& location);
    void touchUp(int id, const Point& location);
    void touchCancel(int id);
    void cancelAllTouches();
    bool isTouchActive(int id) const { return touches_.count(id) > 0; }

    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    // Typed text goes to the focused receiver; Backspace and Enter presses
    // are turned into its delete and return.
    void textInput(std::string_view utf8);
    void setTextFocus(TextInputReceiver* receiver);
    // Clears the focus only if `receiver` holds it (a receiver being destroyed).
    void releaseTextFocus(const TextInputReceiver* receiver);
    TextInputReceiver* textFocus() const { return focus_; }

private:
    enum class Kind { Touch, Key };
    struct Entry {
        ListenerId id = 0;
        Kind kind = Kind::Touch;
        TouchListener touch;
        KeyListener key;
        Node* node = nullptr;
        bool sceneGraph = false;
        int priority = 0;
        bool alive = true;      // false once its node is gone: never called again
        bool removing = false;  // removed; leaves when the dispatch under way ends
    };
    struct ActiveTouch {
        Touch touch;
        std::vector<ListenerId> claimers;
    };

    ListenerId add(Entry entry);
    Entry* find(ListenerId id);
    // A node-bound listener needs its node unpaused, and for a new touch or
    // a key also inside the running scene.
    bool deliverable(const Entry& e, bool requireInScene) const;
    bool gateClosed() const { return blocked_ && blocked_(); }
    void indexScene();
    void orderTouchListeners(const Point& location);
    bool clippedAway(const Node* node, const Point& location) const;
    void finishTouch(int id, bool cancelled);
    void beginDispatch() { ++dispatchDepth_; }
    void endDispatch();
    void pruneIfIdle();
    void dropNode(const Node* node, bool destroyed);

    std::vector<Entry> entries_;
    std::vector<Entry> pendingAdds_;
    ListenerId nextId_ = 1;
    int dispatchDepth_ = 0;
    bool needsPrune_ = false;

    std::unordered_map<int, ActiveTouch> touches_;
    TextInputReceiver* focus_ = nullptr;

    static bool sharedGone_;
    std::function<Node*()> sceneSource_;
    std::function<bool()> blocked_;

    // Kept between dispatches so a touch-down allocates nothing once warm.
    std::unordered_map<const Node*, std::size_t> drawIndex_;
    std::vector<std::size_t> order_;
    std::vector<RefPtr<Node>> walk_;
    std::vector<RefPtr<Node>> held_;  // walks of dispatches nested in the outermost one
    std::unordered_map<const Node*, std::function<bool(const Point&)>> clips_;
};

}  // namespace engine
