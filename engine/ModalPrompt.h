// A small modal question drawn by the engine, with a Yes and a No button:
// what the desktop host shows where a phone shows a system dialog (the quit
// dialog). It dims the screen and takes every touch while it is open, so
// that nothing under it reacts, and it answers exactly once: Yes or No
// tapped, or No for the back key, as a phone's dialog is dismissed. Left
// without an answer (its scene went away), it answers No.
#pragma once

#include <functional>
#include <string>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"

namespace engine {

class ModalPrompt : public Layer {
public:
    using Answer = std::function<void(bool yes)>;

    // Autoreleased; add it on top of the running scene.
    static ModalPrompt* create(const std::string& question, Answer answer);
    [[nodiscard]] bool initWithQuestion(const std::string& question, Answer answer);

    // Where the buttons are, in the prompt's space (the design space when it
    // sits at the scene's origin).
    Rect yesArea() const { return yes_; }
    Rect noArea() const { return no_; }
    bool isAnswered() const { return answered_; }

    void onEnter() override;
    void onExit() override;

private:
    void finish(bool yes);
    void answerUnasked();
    Node* button(const std::string& text, const Rect& area, const Color4& color);

    Answer answer_;
    Rect yes_;
    Rect no_;
    bool answered_ = false;
    ListenerId touchListener_ = 0;
    ListenerId keyListener_ = 0;
};

}  // namespace engine
