/*
 * Builds a dimmed screen with a centred panel, a question and two buttons, and turns touches and
 * the back key into one call of the answer callback. The buttons are plain coloured layers; taps
 * are matched against the stored rectangles yes_ and no_. Listeners live from onEnter() to
 * onExit(). The answer leaves either through finish() or, when the prompt exits unanswered,
 * through answerUnasked(), and answered_ keeps the two from both calling it.
 */
#include "engine/ModalPrompt.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"

namespace engine {
namespace {

// Before every other touch listener, so that nothing under the prompt sees
// a touch while it is open.
constexpr int kPromptTouchPriority = -1000000;
constexpr float kBoxWidth = 340.f;
constexpr float kBoxHeight = 160.f;
constexpr float kButtonWidth = 120.f;
constexpr float kButtonHeight = 44.f;
constexpr float kTextSize = 22.f;

}  // namespace

ModalPrompt* ModalPrompt::create(const std::string& question, Answer answer) {
    return createNodeWith(new ModalPrompt(), &ModalPrompt::initWithQuestion, question, std::move(answer));
}

bool ModalPrompt::initWithQuestion(const std::string& question, Answer answer) {
    if (!Layer::init()) return false;
    answer_ = std::move(answer);
    const Size screen = Director::instance().getWinSize();
    setContentSize(screen);
    addChild(ColorLayer::create({0, 0, 0, 150}, screen.width, screen.height));
    const Rect box((screen.width - kBoxWidth) / 2.f, (screen.height - kBoxHeight) / 2.f, kBoxWidth, kBoxHeight);
    auto* panel = ColorLayer::create({40, 48, 64, 245}, box.size.width, box.size.height);
    panel->setPosition(box.origin);
    addChild(panel);
    auto* text = Label::createWithTrueType(question, "", kTextSize, TextAlign::Center, kBoxWidth - 24.f);
    text->setPosition({box.midX(), box.maxY() - 44.f});
    addChild(text);
    const float buttonsY = box.minY() + 20.f;
    // Equal space left of, between and right of the buttons: (340 - 240) / 3 is about 33.3, so Yes
    // starts 33.3 into the box and No at about 186.7.
    const float gap = (kBoxWidth - 2.f * kButtonWidth) / 3.f;
    yes_ = Rect(box.minX() + gap, buttonsY, kButtonWidth, kButtonHeight);
    no_ = Rect(box.maxX() - gap - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight);
    addChild(button("Yes", yes_, {70, 150, 90, 255}));
    addChild(button("No", no_, {150, 70, 70, 255}));
    return true;
}

Node* ModalPrompt::button(const std::string& text, const Rect& area, const Color4& color) {
    auto* face = ColorLayer::create(color, area.size.width, area.size.height);
    face->setPosition(area.origin);
    auto* label = Label::createWithTrueType(text, "", kTextSize);
    // Relative to the button's face, because the label is its child.
    label->setPosition({area.size.width / 2.f, area.size.height / 2.f});
    face->addChild(label);
    return face;
}

void ModalPrompt::onEnter() {
    Layer::onEnter();
    EventDispatcher& input = EventDispatcher::instance();
    TouchListener touch;
    touch.swallowTouches = true;
    // Claims each touch wherever it lands, which together with swallowing keeps it from the nodes
    // below.
    touch.onBegan = [](const Touch&) { return true; };
    // Only the place of release counts: letting go outside both buttons leaves the prompt open.
    touch.onEnded = [this](const Touch& t) {
        const Point at = convertToNodeSpace(t.location);
        if (yes_.contains(at)) {
            finish(true);
        } else if (no_.contains(at)) {
            finish(false);
        }
    };
    touchListener_ = input.addTouchListener(std::move(touch), kPromptTouchPriority, this);
    KeyListener keys;
    keys.onReleased = [this](KeyCode key) {
        if (key == KeyCode::Back) finish(false);
    };
    keyListener_ = input.addKeyListener(std::move(keys), this);
}

void ModalPrompt::onExit() {
    // The dispatcher may already be gone at shutdown, and asking for it this way does not create
    // it again.
    if (EventDispatcher* input = EventDispatcher::sharedIfAlive()) {
        input->removeListener(touchListener_);
        input->removeListener(keyListener_);
    }
    touchListener_ = keyListener_ = 0;
    Layer::onExit();
    // Last, so that the callback runs with the listeners removed and the base exit done.
    answerUnasked();
}

void ModalPrompt::finish(bool yes) {
    if (answered_) return;
    // Called from its own listener: it stays alive to the end of the frame.
    retain();
    autorelease();
    // Answered before leaving, so that leaving does not answer No.
    answered_ = true;
    // Moved into a local, so the callback no longer depends on the member. The prompt leaves its
    // parent before the call, and the callback therefore finds it already off the scene.
    Answer answer = std::move(answer_);
    if (getParent()) removeFromParent();
    if (answer) answer(yes);
}

// Does nothing when finish() caused the exit, since answered_ is set by then.
void ModalPrompt::answerUnasked() {
    if (answered_) return;
    answered_ = true;
    Answer answer = std::move(answer_);
    if (answer) answer(false);
}

}  // namespace engine
