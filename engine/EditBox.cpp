#include "engine/EditBox.h"

#include <cmath>
#include <cstring>

#include "engine/Utf8.h"

namespace engine {

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile, float fontSize) {
    return createNodeWith(new TextField(), &TextField::initWithPlaceholder, placeholder, fontFile, fontSize);
}

bool TextField::initWithPlaceholder(const std::string& placeholder, const std::string& fontFile, float fontSize) {
    setAnchorPoint({0.5f, 0.5f});
    placeholder_ = placeholder;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    // Text longer than the field is cut at its edges.
    clip_ = ClipNode::create(Size());
    addChild(clip_, 1);
    // The labels go into clip_, so it must exist by now; refresh below in turn needs both labels
    // and the caret.
    makeLabels();
    caret_ = ColorLayer::create({255, 255, 255, 255}, 2.f, fontSize);
    caret_->setVisible(false);
    clip_->addChild(caret_, 2);
    TouchListener l;
    l.swallowTouches = true;
    l.onBegan = [this](const Touch& t) { return touchBegan(t); };
    l.onEnded = [this](const Touch& t) { touchEnded(t); };
    EventDispatcher::instance().addTouchListener(std::move(l), this);
    scheduleUpdate();
    refresh();
    return true;
}

// A field can die while it holds the text focus, and releasing it keeps the dispatcher from
// pointing at a dead object.
TextField::~TextField() {
    // No delegate calls here: the delegate may already be half destroyed.
    if (EventDispatcher* d = EventDispatcher::sharedIfAlive()) d->releaseTextFocus(this);
}

void TextField::makeLabels() {
    label_ = Label::createWithTrueType("", fontFile_, fontSize_);
    label_->setAnchorPoint({0.f, 0.5f});
    clip_->addChild(label_, 1);
    // Never shown: it only measures the text before the cursor, so it must share label_'s font and
    // size.
    measure_ = Label::createWithTrueType("", fontFile_, fontSize_);
    measure_->setVisible(false);
    clip_->addChild(measure_);
}

// The delegate is not told, unlike with typed text.
void TextField::setText(const std::string& text) {
    model_.setText(text);
    refresh();
}

void TextField::setPlaceholder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setFont(const std::string& fontFile, float fontSize) {
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    // makeLabels overwrites both pointers, so the old labels must leave the clip first or they
    // would still be drawn.
    if (label_) label_->removeFromParent();
    if (measure_) measure_->removeFromParent();
    makeLabels();
    caret_->setContentSize({2.f, fontSize});
    refresh();
}

void TextField::setFontColor(const Color3& color) {
    fontColor_ = color;
    refresh();
}

void TextField::setPlaceholderFontColor(const Color3& color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::refresh() {
    if (!label_) return;
    const bool showPlaceholder = model_.text().empty();
    label_->setString(showPlaceholder ? placeholder_ : model_.displayText());
    label_->setColor(showPlaceholder ? placeholderColor_ : fontColor_);
    caret_->setColor(fontColor_);
    layoutLabel();
}

void TextField::layoutLabel() {
    const Size& size = getContentSize();
    const float height = size.height > 0.f ? size.height : label_->getContentSize().height;
    // A field without a height takes its size from the label. Once the height is positive, longer
    // text no longer widens it.
    if (size.height <= 0.f) setContentSize({label_->getContentSize().width + 2.f * kPadding, height});
    clip_->setContentSize(getContentSize());
    label_->setPosition({kPadding, height / 2.f});
    // The caret stands after the text before the cursor, as the label draws it.
    const std::string shown = model_.displayText();
    const std::size_t before = model_.cursor();
    // The cursor counts characters, but substr counts bytes. If the dot took three bytes, a cursor
    // at 4 would cut after byte 12.
    measure_->setString(model_.isPassword() ? shown.substr(0, before * std::strlen(EditText::kPasswordDot))
                                            : utf8::truncate(shown, before));
    const float textWidth = before == 0 ? 0.f : measure_->getContentSize().width;
    caret_->setPosition({kPadding + textWidth + 1.f, (height - caret_->getContentSize().height) / 2.f});
}

void TextField::beginEditing() {
    if (editing_) return;
    // Set before the calls out, so that a nested beginEditing returns at once.
    editing_ = true;
    caretClock_ = 0.f;
    caret_->setVisible(true);
    // The dispatcher tells the field that held the focus before.
    EventDispatcher::instance().setTextFocus(this);
    if (delegate_) delegate_->editBoxEditingDidBegin(*this);
}

void TextField::endEditing() {
    stopEditing(true);
}

// Clearing editing_ first makes a repeated call, such as focusLost during the release, do nothing,
// so the delegate hears of the end once. It is called last, when the field is ready to be edited
// again.
void TextField::stopEditing(bool notify) {
    if (!editing_) return;
    editing_ = false;
    caret_->setVisible(false);
    EventDispatcher::instance().releaseTextFocus(this);
    if (notify && delegate_) delegate_->editBoxEditingDidEnd(*this);
}

void TextField::focusLost() {
    stopEditing(true);
}

void TextField::onExit() {
    stopEditing(true);
    Node::onExit();
}

void TextField::update(float dt) {
    if (!editing_) return;
    caretClock_ += dt;
    // Shown for the first half of each blink period: with kCaretBlinkSeconds at 0.5, visible up to
    // 0.5 s, then hidden up to 1 s.
    caret_->setVisible(std::fmod(caretClock_, 2.f * kCaretBlinkSeconds) < kCaretBlinkSeconds);
}

void TextField::insertText(std::string_view utf8) {
    // When the model reports no change, neither the display nor the delegate is bothered.
    if (!editing_ || !model_.type(utf8)) return;
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(*this, model_.text());
}

void TextField::deleteBackward() {
    if (!editing_ || !model_.deleteBackward()) return;
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(*this, model_.text());
}

// Measured within clip_, padding included, not in world units.
float TextField::getCaretX() const {
    return caret_->getPositionX();
}

void TextField::moveCursor(int delta) {
    if (!editing_ || !model_.moveCursor(delta)) return;
    // The caret shows at once where it went.
    caretClock_ = 0.f;
    caret_->setVisible(true);
    layoutLabel();
}

void TextField::returnPressed() {
    if (!editing_) return;
    // A confirmed input often closes its box from the delegate.
    RefPtr<TextField> hold(this);
    if (delegate_) delegate_->editBoxReturn(*this);
    // Does nothing if the delegate has already ended the editing.
    stopEditing(true);
}

bool TextField::hit(const Point& world) const {
    // A field under a hidden ancestor must not take touches, though its own flag still says
    // visible.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return Rect(Point(), getContentSize()).contains(convertToNodeSpace(world));
}

bool TextField::touchBegan(const Touch& touch) {
    if (hit(touch.location)) return true;
    // A touch elsewhere ends the editing but belongs to whatever is there.
    if (editing_) endEditing();
    return false;
}

void TextField::touchEnded(const Touch& touch) {
    // Tested again because the finger may have slid off since the touch began; such a touch starts
    // nothing.
    if (hit(touch.location)) beginEditing();
}

EditBox* EditBox::create(const Size& size, NineSliceSprite* background) {
    return createNodeWith(new EditBox(), &EditBox::initWithSize, size, background);
}

bool EditBox::initWithSize(const Size& size, NineSliceSprite* background) {
    if (!initWithPlaceholder("", "", 20.f)) return false;
    background_ = background;
    if (background_) {
        background_->setAnchorPoint({0.f, 0.f});
        addChild(background_, -1);
    }
    setPreferredSize(size);
    return true;
}

void EditBox::setPreferredSize(const Size& size) {
    setContentSize(size);
    if (background_) background_->setPreferredSize(size);
    refresh();
}

}  // namespace engine
