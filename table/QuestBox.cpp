/*
 * Builds the plate, the close button and an empty node for the rows once, then refills that node
 * from the task each time it is shown. Opening the box sets the quest number and passes the task
 * on to showTask, which can also be called alone to refresh the rows while the number stays as it
 * was. Closing hides the box before it runs the owner's callback.
 */
#include "table/QuestBox.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "kit/Texts.h"
#include "kit/VornButtonSprite.h"
#include "play/NumberedName.h"
#include "table/TableParts.h"
#include "table/TableText.h"

namespace table {

namespace {

// Where everything stands, in the box's own space.
struct QuestLayout {
    engine::Point boxAt;  // the box's middle on the screen
    std::uint8_t dim;     // the opacity of the dimmed screen around it
    engine::Point number;      // the quest number's plate
    engine::Point closeInset;  // of the close button, from the top right corner
    // Rows run downwards from here: with two targets they stand 120 and 170 below the box's top,
    // and the reward 220 below it.
    float rowsTop;             // the first row, below the box's top
    float rowStep;
    float captionX, iconX, valueX;  // a row's three columns
};

constexpr QuestLayout kLayout = {{430, 240}, 155, {50, 30}, {100, 60}, 120.f, 50.f, 60.f, 220.f, 320.f};

// What a target is about: the fish to catch, the item or the laser to use,
// or the coins to spend.
engine::Node* targetIcon(const TaskTarget& t) {
    // Kinds without a case of their own get the coin picture.
    switch (t.kind) {
        case TaskTarget::kCatch:
            return engine::Sprite::createWithSpriteFrameName(play::numberedName("icon-fish (%d).png", {t.object}));
        case TaskTarget::kUseItem:
            return boxText(kit::tr(play::numberedName("label-item-%d", {t.object})), {}, engine::TextAlign::Center);
        case TaskTarget::kLaser:
            return boxText(kit::tr("label-laser"), {}, engine::TextAlign::Center);
        default:
            return engine::Sprite::createWithSpriteFrameName("icon-coin.png");
    }
}
}  // namespace

QuestBox* QuestBox::create(std::function<void()> closed) {
    QuestBox* box = engine::makeAutoreleased<QuestBox>(std::move(closed));
    box->build();
    return box;
}

QuestBox::QuestBox(std::function<void()> closed) : closed_(std::move(closed)) {}

void QuestBox::build() {
    if (!initBoxLayer(*this, kLayout.dim)) return;
    box_ = engine::Sprite::createWithSpriteFrameName("box-quest.png");
    box_->setPosition(kLayout.boxAt);
    addChild(box_, 0, 200);
    const engine::Size box = box_->getContentSize();
    engine::Sprite* quantity = engine::Sprite::createWithSpriteFrameName("box-quantity-quest.png");
    quantity->setPosition(kLayout.number);
    box_->addChild(quantity);
    number_ = engine::Label::createWithBitmapFont("font-num-room.fnt", "0", engine::TextAlign::Center);
    number_->setPosition({quantity->getContentSize().width / 2, quantity->getContentSize().height / 2});
    quantity->addChild(number_, 1, 100);
    VornButtonSprite* close = VornButtonSprite::createWithSpriteFrameName("button-close-box-cr.png", DARKEN);
    close->setPosition({box.width - kLayout.closeInset.x, box.height - kLayout.closeInset.y});
    // The local button hides the method of the same name inside build, so the call has to go
    // through this.
    close->setOnTouch([this] { this->close(); });
    box_->addChild(close, 2);
    rows_ = engine::Node::create();
    box_->addChild(rows_, 1);
}

void QuestBox::show(int taskIndex, const TaskGame& task) {
    setVisible(true);
    number_->setString(std::to_string(taskIndex));
    showTask(task);
}

void QuestBox::close() {
    setVisible(false);
    // The callback may be empty; when it runs, the box is already hidden.
    if (closed_) closed_();
}

void QuestBox::addRow(float y, const std::string& caption, engine::Node* icon, const std::string& value) {
    rows_->addChild(boxText(caption, {kLayout.captionX, y}));
    // A null icon leaves the middle column empty, and the caption and value keep their places.
    if (icon) {
        icon->setPosition({kLayout.iconX, y});
        rows_->addChild(icon);
    }
    rows_->addChild(boxText(value, {kLayout.valueX, y}));
}

void QuestBox::showTask(const TaskGame& task) {
    // Without this, each refresh would draw its rows over the previous ones.
    rows_->removeAllChildren();
    float y = box_->getContentSize().height - kLayout.rowsTop;
    for (const TaskTarget& t : task.targets) {
        // Progress past the goal is capped for display only: 12 of 10 shows as 10/10.
        const std::int64_t shown = std::min<std::int64_t>(t.progress, t.goal);
        addRow(y, kit::tr(t.kind == TaskTarget::kCatch ? "label-catch" : "label-use"), targetIcon(t),
               formatText("%d/%d", {std::to_string(shown), std::to_string(t.goal)}));
        y -= kLayout.rowStep;
    }
    // The loop has already moved y one step below the last target, so the reward closes the list;
    // with no targets it takes the first row.
    addRow(y, kit::tr("label-bonus"),
           engine::Sprite::createWithSpriteFrameName(task.inMoney ? "icon-coin.png" : "icon-so.png"),
           formatText("%d", {std::to_string(task.reward)}));
}

}  // namespace table
