/*
 * Builds a sliding chat panel whose table view has one cell, made on first need, holding three
 * windows of which one is visible. Tabs, and every new history line, go through onChooseWindows,
 * which switches the window, has the table ask again for the cell's size and restacks the lines.
 * Own messages go to the table's callback and then into the history by the same updateChat or
 * updateChatWithEmotion that shows other players' messages. initObject has to run before anything
 * else, because those methods use the views it creates.
 */
#include "overlays/BoxChat.h"

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/Tween.h"
#include "engine/Utf8.h"
#include "kit/BackKeyCloser.h"
#include "kit/Texts.h"
#include "overlays/Emotions.h"
#include "play/NumberedName.h"
#include "kit/TextEntry.h"

namespace {

constexpr const char* kFont = "font_vn.fnt";
constexpr float kScreenMiddle = 240.f;
const engine::Color3 kOwnColour{255, 0, 0};
const engine::Color3 kOtherColour{200, 100, 100};
const engine::Color3 kWhite{255, 255, 255};
// These heights are not computed from the buttons, so a change to kPhraseCount, kEmotionCount, the
// button pictures or the spacing in buildCell needs new numbers here.
const engine::Size kPhrasesCell{200, 649};
const engine::Size kEmotionsCell{200, 606};

// Pictures count from 1: index 0 gives "chat_button (1).png" when selected and "chat_button_off
// (1).png" otherwise.
std::string tabPicture(int index, bool selected) {
    return std::string(selected ? "chat_button (" : "chat_button_off (") + std::to_string(index + 1) + ").png";
}

// Text from a peer, as it may be shown: valid UTF-8.
std::string shown(const std::string& text) {
    return engine::utf8::encode(engine::utf8::decode(text));
}

// Colours the name and its colon (code points, not bytes: names may hold
// any letters).
void tintName(engine::Label& label, std::size_t letters, const engine::Color3& colour) {
    for (std::size_t i = 0; i < letters && i < label.getLetterCount(); ++i) label.getLetter(i)->setColor(colour);
}

std::string tr(const char* pattern, int number) {
    return kit::tr(play::numberedName(pattern, {number}));
}

}  // namespace

BoxChat* BoxChat::create(const std::string& ownName, TextCallback onChatText, EmotionCallback onChatEmotion) {
    return engine::createNodeWith(new BoxChat(), &BoxChat::initObject, ownName, std::move(onChatText),
                                  std::move(onChatEmotion));
}

bool BoxChat::initObject(const std::string& ownName, TextCallback onChatText, EmotionCallback onChatEmotion) {
    ownName_ = ownName;
    onChatText_ = std::move(onChatText);
    onChatEmotion_ = std::move(onChatEmotion);
    isOpen_ = false;

    panel_ = VornSprite::createWithSpriteFrameName("chat_box.png");
    addChild(panel_);
    const engine::Size panel = panel_->getContentSize();
    // Closed position: a panel 200 wide has its centre at -100 and ends at the screen's left edge.
    // The toggle hangs just beyond the panel's right side, so it stays visible.
    panel_->setPosition({-panel.width / 2, kScreenMiddle});
    panel_->registerTouch(true);

    toggle_ = VornButtonSprite::createWithSpriteFrameName("chat_btn_out.png", DARKEN);
    toggle_->setPosition({panel.width + toggle_->getContentSize().width / 2, panel.height / 2});
    toggle_->setOnTouch([this] { onOpen(); });
    panel_->addChild(toggle_);

    // After the loop this holds the third tab's lower edge. With a panel 400 high and tabs 50
    // high, the centres are 365, 285 and 205, so it ends at 180.
    float tab3Bottom = panel.height;
    for (int i = 0; i < 3; ++i) {
        VornButtonSprite* tab = VornButtonSprite::createWithSpriteFrameName(tabPicture(i, i == 0), DARKEN);
        const engine::Size s = tab->getContentSize();
        const float y = panel.height - s.height / 2 - 10 - static_cast<float>(i) * (s.height + 30);
        tab->setPosition({s.width / 2 + 10, y});
        tab->setOnTouch([this, i] { onChooseWindows(i); });
        panel_->addChild(tab);
        tabs_[static_cast<std::size_t>(i)] = tab;
        tab3Bottom = y - s.height / 2;
    }

    send_ = VornButtonSprite::createWithSpriteFrameName("chat_btn_send.png", CLICK_ON_PRESS);
    const engine::Size sendSize = send_->getContentSize();
    send_->setPosition({panel.width - sendSize.width / 2 - 5, sendSize.height / 2 + 10});
    send_->setOnTouch([this] { onSend(); });
    panel_->addChild(send_);

    const engine::Size fieldSize =
        engine::NineSliceSprite::createWithSpriteFrameName("chat_edittext.png")->getContentSize();
    input_ = kit::createTextEntry(fieldSize, "chat_edittext.png", "", kMaxInput);
    input_->setDelegate(this);
    // Anchored at its right edge, so the field ends where the send button begins and its left edge
    // is the position minus the width.
    input_->setAnchorPoint({1.f, 0.5f});
    input_->setPosition({send_->getPositionX() - sendSize.width / 2, send_->getPositionY()});
    panel_->addChild(input_);
    const float inputLeft = input_->getPositionX() - input_->getContentSize().width;

    // The view shares its left edge with the field and its bottom with the third tab, and stops 20
    // below the panel's top: 400 - 20 - 180 gives a height of 200.
    history_ = engine::TableView::create(this, {panel.width - inputLeft - 10, panel.height - 20 - tab3Bottom});
    history_->setDelegate(this);
    history_->setDirection(engine::ScrollDirection::Vertical);
    history_->setPosition({inputLeft, tab3Bottom});
    panel_->addChild(history_);

    engine::TouchListener outside;
    outside.swallowTouches = true;
    outside.onBegan = [this](const engine::Touch&) {
        // Returning false while closed lets the touch go on to the table below. The position is
        // not tested, so a touch on the panel must be taken before it gets here, or it would close
        // the panel.
        if (!isOpen_) return false;
        onClose();
        return true;
    };
    engine::EventDispatcher::instance().addTouchListener(outside, this);
    kit::closeOnBackKey(this, [this] { onClose(); }, [this] { return isOpen_; });
    history_->reloadData();
    return true;
}

engine::Size BoxChat::tableCellSizeForIndex(engine::TableView& table, std::size_t idx) {
    if (window_ == 0) return kPhrasesCell;
    if (window_ == 1) return kEmotionsCell;
    // The history cell is as high as all its lines together: heights 20, 30 and 25 give 75, and an
    // empty history gives 0.
    float total = 0.f;
    for (float h : lineHeights_) total += h;
    return {200.f, total};
}

engine::TableViewCell* BoxChat::tableCellAtIndex(engine::TableView& table, std::size_t idx) {
    // A recycled cell can only be cell_ itself, the one cell given out here. cell_ keeps a
    // reference, so the windows and buttons outlive their time in the table.
    if (engine::TableViewCell* again = table.dequeueCell()) return again;
    if (!cell_) buildCell();
    return cell_.get();
}

// Must run once only, which both callers ensure by testing cell_: a second run would add to
// emotionButtons_ behind pointers into the old cell.
void BoxChat::buildCell() {
    cell_ = engine::TableViewCell::create();
    for (auto& window : windows_) {
        window = engine::Node::create();
        cell_->addChild(window);
    }
    for (int k = 0; k < kPhraseCount; ++k) {
        const std::string phrase = tr("quickchat_%d", k + 1);
        VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName("chat_boxquick.png", DARKEN_SCROLLABLE);
        const engine::Size s = button->getContentSize();
        // Phrases stack upwards from the bottom: buttons 40 high get centres at 30, 80 and 130.
        button->setPosition({s.width / 2 + 10, s.height / 2 + 10 + static_cast<float>(k) * (s.height + 10)});
        engine::Label* label = engine::Label::createWithBitmapFont(kFont, phrase, engine::TextAlign::Left, s.width - 30);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition({label->getContentSize().width / 2 + 15, s.height / 2});
        button->addChild(label);
        button->setOnTouch([this, phrase] { onChatText(phrase); });
        windows_[0]->addChild(button);
    }
    for (int k = 0; k < overlays::kEmotionCount; ++k) {
        VornButtonSprite* button =
            VornButtonSprite::createWithSpriteFrameName(overlays::emotionPicture("a", k, 1), DARKEN_SCROLLABLE);
        const engine::Size s = button->getContentSize();
        // Four to a row, filled from the bottom: k = 5 lands in column 1 of row 1, counting from
        // 0.
        button->setPosition({s.width / 2 + 10 + (s.width + 35) * static_cast<float>(k % 4),
                             s.height / 2 + 10 + (s.height + 20) * static_cast<float>(k / 4)});
        button->setOnTouch([this, k] { onChatEmotion("a", k); });
        windows_[1]->addChild(button);
        // A button's place in this list is its emotion id; onChooseWindows relies on that when it
        // starts the animations.
        emotionButtons_.push_back(button);
    }
    for (int i = 0; i < 3; ++i) windows_[static_cast<std::size_t>(i)]->setVisible(i == window_);
}

void BoxChat::onChooseWindows(int index) {
    if (index < 0 || index > 2) return;
    // Set before reloadData, since the cell's size depends on it.
    window_ = index;
    for (int i = 0; i < 3; ++i) {
        tabs_[static_cast<std::size_t>(i)]->setTexture(tabPicture(i, i == index));
        // The windows are null until buildCell has run, which then applies window_ itself.
        if (windows_[static_cast<std::size_t>(i)]) windows_[static_cast<std::size_t>(i)]->setVisible(i == index);
    }
    history_->reloadData();
    if (index == 1) {
        for (std::size_t k = 0; k < emotionButtons_.size(); ++k) {
            emotionButtons_[k]->stopAllActions();
            emotionButtons_[k]->runAction(overlays::emotionAnimation("a", static_cast<int>(k)));
        }
    } else if (index == 2) {
        float y = 0.f;
        // Walks from the newest line to the oldest, stacking upwards: heights 20, 30 and 25,
        // oldest first, give positions 55, 25 and 0. The test comes before the decrement, so an
        // empty history is skipped without wrapping round.
        for (std::size_t n = entries_.size(); n-- > 0;) {
            entries_[n]->setPosition({0, y});
            y += lineHeights_[n];
            for (engine::Node* child : entries_[n]->getChildren()) {
                // Only emotion lines hold a sprite; its tag 0 carries the id set in
                // updateChatWithEmotion. Stopping first keeps repeated calls from piling up
                // animations.
                auto* emotion = dynamic_cast<VornSprite*>(child);
                if (!emotion) continue;
                emotion->stopAllActions();
                emotion->runAction(overlays::emotionAnimation("a", static_cast<int>(emotion->getTags(0))));
            }
        }
        // Negative or zero when all lines fit, and the offset is then left alone.
        const float excess = y - history_->getViewSize().height;
        // The newest lines lie at the bottom of the cell: scroll them into view.
        if (excess > 0.f) history_->setContentOffset({0, history_->minContainerOffset().y + excess});
    }
}

void BoxChat::onChatText(const std::string& text) {
    if (onChatText_) onChatText_(text);
    // The own line is added here at once, even without a callback, so a message that the table
    // also passed back to updateChat would show twice.
    updateChat(ownName_, text);
}

void BoxChat::onChatEmotion(const std::string& prefix, int id) {
    if (onChatEmotion_) onChatEmotion_(prefix, id);
    updateChatWithEmotion(ownName_, prefix, id);
}

void BoxChat::onSend() {
    // Copied before the field is cleared. Return in the field also ends up here, and an empty
    // field sends nothing.
    const std::string text = input_->getText();
    if (text.empty()) return;
    input_->setText("");
    onChatText(text);
}

engine::Color3 BoxChat::nameColour(const std::string& name) const {
    return name == ownName_ ? kOwnColour : kOtherColour;
}

void BoxChat::addHistoryLine(engine::Node* entry, float height) {
    if (!cell_) buildCell();
    windows_[2]->addChild(entry);
    entries_.emplace_back(entry);
    lineHeights_.push_back(height);
    // entries_ and lineHeights_ run in parallel and must grow and shrink together. The 101st line
    // pushes out the oldest, from the window as well as from both lists.
    while (entries_.size() > kMaxHistory) {
        entries_.front()->removeFromParent();
        entries_.pop_front();
        lineHeights_.pop_front();
    }
    // Gives the new line its position, and also brings the history tab forward whichever tab was
    // chosen.
    onChooseWindows(2);
}

void BoxChat::updateChat(const std::string& name, const std::string& text) {
    const std::string who = shown(name);
    const float width = history_->getViewSize().width;
    engine::Label* label =
        engine::Label::createWithBitmapFont(kFont, who + ": " + shown(text), engine::TextAlign::Left, width - 10);
    label->setColor(kWhite);
    // Counts the letters of the cleaned name, as the label shows it, plus the colon: "An" colours
    // 3 letters. The own-name test uses the name as received.
    tintName(*label, engine::utf8::length(who) + 1, nameColour(name));
    const engine::Size s = label->getContentSize();
    engine::Node* entry = engine::Node::create();
    entry->setContentSize({width, s.height + 5});
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition({width / 2, (s.height + 5) / 2});
    entry->addChild(label);
    addHistoryLine(entry, s.height + 5);
}

void BoxChat::updateChatWithEmotion(const std::string& name, const std::string& prefix, int id) {
    // Both come from the server: the prefix becomes part of a file name.
    if (!overlays::isEmotion(id) || !overlays::isEmotionPrefix(prefix)) return;
    engine::Label* label = engine::Label::createWithBitmapFont(kFont, shown(name) + ": ");
    label->setColor(nameColour(name));
    VornSprite* emotion = VornSprite::createWithSpriteFrameName(overlays::emotionPicture(prefix, id, 1));
    // Kept for onChooseWindows, which reads the id back to restart the animation.
    emotion->setTags(0, static_cast<float>(id));
    const float height = emotion->getContentSize().height + 5;
    engine::Node* entry = engine::Node::create();
    entry->setContentSize({history_->getViewSize().width, height});
    label->setAnchorPoint({0.f, 0.f});
    label->setPosition({0, 0});
    emotion->setAnchorPoint({0.f, 0.f});
    emotion->setPosition({label->getContentSize().width, 0});
    entry->addChild(label);
    entry->addChild(emotion);
    addHistoryLine(entry, height);
}

void BoxChat::slide(bool in) {
    // Changes before the movement starts, so outside touches and the back key follow the new state
    // at once.
    isOpen_ = in;
    // The toggle takes no touches until the movement ends. Stopping the panel's actions also drops
    // the closing step of an unfinished slide, and the new sequence brings its own to register the
    // toggle again.
    toggle_->unregisterTouch();
    panel_->stopAllActions();
    const float half = panel_->getContentSize().width / 2;
    panel_->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSlideSeconds, {in ? half : -half, kScreenMiddle}), engine::Call::create([this, in] {
             toggle_->setTexture(in ? "chat_btn_in.png" : "chat_btn_out.png");
             toggle_->registerTouch(true);
         })}));
    toggle_->setOnTouch([this, in] {
        if (in) onClose();
        else onOpen();
    });
}

void BoxChat::onOpen() {
    // Opening always shows the history, restacked and scrolled while the panel is still outside.
    onChooseWindows(2);
    slide(true);
    if (onOpen_) onOpen_();
}

void BoxChat::onClose() {
    // There is no test for an already closed panel: a further call slides again and repeats the
    // callback, so the outside touch and back key check isOpen_ first.
    slide(false);
    if (onClose_) onClose_();
}
