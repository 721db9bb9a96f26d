/*
 * Shows a borrowed list of tables through a scrolling view whose row cells are recycled. The
 * loadListRoom method stores the list pointer and reloads the view, which then asks the data
 * source methods for the row count, the size and the cells. A new cell gets its four slots from
 * makeSlot once; reloadInfoRoom rewrites them whenever the cell serves a row. A touch runs
 * chooseRoom, which keeps the index and calls the screen back, and getInfoRoom turns that index
 * into a record. Parts of a slot are found again by tag, so the code that builds and the code that
 * refills must agree on the tags.
 */
#include "lobby/ChooseRoomLayer.h"

#include <string>

#include "engine/Label.h"
#include "kit/Design.h"
#include "kit/TextEntry.h"
#include "engine/TextFit.h"
#include "kit/Texts.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornNumberSprite.h"
#include "kit/VornSupport.h"
#include "lobby/ScreenParts.h"

namespace {

// Tags are looked up among one parent's children. The label, bet, seat markers (3 to 6) and bet
// box share the slot and must differ; the caption lives inside the bet box, so its 1 does not
// clash with the label's.
constexpr int kLabelTag = 1;
constexpr int kBetTag = 2;
constexpr int kFirstSeatTag = 3;
constexpr int kBetBoxTag = 10;
constexpr int kCaptionTag = 1;
// Less room than this between the coin and the figure: the caption would not read.
constexpr float kLeastCaptionWidth = 14.f;
constexpr float kSlotWidth = 175.f;
constexpr float kFirstSlotX = 95.f;
constexpr float kSlotY = 110.f;
constexpr float kTitleBarHeight = 62.f;
constexpr float kBetX = 50.f;
constexpr float kCaptionGap = 3.f;
constexpr int kCaptionFontSize = 14;

// The number comes from seatState, so state 2 gives "status-slot2.png".
std::string seatPicture(int state) {
    return "status-slot" + std::to_string(state) + ".png";
}

// Builds the parts of a slot that stay the same for any table. The number and bet are left blank
// and the seat markers are missing, because reloadInfoRoom supplies them per table.
VornButtonSprite* makeSlot(int i) {
    VornButtonSprite* slot = VornButtonSprite::createWithSpriteFrameName("room-sprite.png", DARKEN);
    // The grid's layer hides its grandparent while it slides in.
    slot->setRequireGrandparentVisible(false);
    // The four slots of a row are centred at x 95, 270, 445 and 620, inside the 700-wide row.
    slot->setPosition({kSlotWidth * static_cast<float>(i) + kFirstSlotX, kSlotY});
    const engine::Size s = slot->getContentSize();
    engine::Sprite* betBox = engine::Sprite::createWithSpriteFrameName("box-info-betmoney.png");
    betBox->setPosition({s.width / 2, -25});
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("icon-betmoney.png");
    coin->setPosition({0, betBox->getContentSize().height / 2});
    betBox->addChild(coin);
    // The figure beside the coin is the table's bet: the caption says so.
    engine::Label* caption = engine::Label::createWithTrueType(kit::tr("label-bet-money"), kit::kFieldFont, kCaptionFontSize);
    caption->setAnchorPoint({0.f, 0.5f});
    caption->setPosition({lobby::halfWidth(coin) + kCaptionGap, betBox->getContentSize().height / 2});
    betBox->addChild(caption, 0, kCaptionTag);
    slot->addChild(betBox, 0, kBetBoxTag);
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("label-room.png");
    title->setPosition({s.width / 2, s.height / 2 + 5});
    slot->addChild(title);
    engine::Label* number = engine::Label::createWithBitmapFont("font-num-room.fnt", "");
    number->setPosition({s.width / 2, s.height / 2 - 18});
    slot->addChild(number, 0, kLabelTag);
    VornNumberSprite* bet = VornNumberSprite::createWithSpriteFrameName("num-betmoney");
    bet->setPosition({kBetX, -25});
    slot->addChild(bet, 0, kBetTag);
    return slot;
}

// The caption fills the room between the coin and the bet's figure, which
// stays centred where it is; a figure too wide leaves none.
void captionBet(engine::Node* slot, const VornNumberSprite* bet) {
    engine::Node* box = slot->getChildByTag(kBetBoxTag);
    auto* caption = static_cast<engine::Label*>(box->getChildByTag(kCaptionTag));
    // The bet is a child of the slot while the caption is a child of the box, so positions are
    // first moved into the box's coordinates.
    const float boxLeft = box->getPositionX() - lobby::halfWidth(box);
    const float figureLeft = bet->getPositionX() - boxLeft;
    const float room = figureLeft - kCaptionGap - caption->getPositionX();
    caption->setVisible(room >= kLeastCaptionWidth);
    if (caption->isVisible()) engine::fitInto(caption, {room, box->getContentSize().height});
}

}  // namespace

ChooseRoomLayer* ChooseRoomLayer::createLayer() {
    return engine::createNodeWith(new ChooseRoomLayer(), &ChooseRoomLayer::initLayer);
}

bool ChooseRoomLayer::initLayer() {
    // The layer stops 62 units short of the screen's height, which leaves the strip for the title
    // bar free.
    if (!initWithColor({0, 178, 191, 100}, kit::kScreenWidth, kit::kScreenHeight - kTitleBarHeight)) return false;
    view_ = engine::TableView::create(this, {kRowWidth, 350});
    view_->setDirection(engine::ScrollDirection::Vertical);
    view_->setPosition({35, 10});
    addChild(view_);
    return true;
}

void ChooseRoomLayer::loadListRoom(const std::vector<ClientTableInfo_s>* tables) {
    // A room's list lands in an emptied grid and opens at its first table,
    // which the grid fills top-down; a pushed change keeps the player's place.
    const bool fresh = view_->numberOfCells() == 0;
    tables_ = tables;
    // The cell count has to be read before this call, since reloading changes it. A caller that
    // wants the next list to open at its top first clears the list and loads it empty.
    view_->reloadData();
    if (fresh) view_->setContentOffset(view_->minContainerOffset());
}

void ChooseRoomLayer::chooseRoom(int index) {
    // The index is stored before the callback runs, because the callback may ask getInfoRoom for
    // the table just touched.
    selected_ = index;
    if (onChoose_) onChoose_(index);
}

const ClientTableInfo_s* ChooseRoomLayer::getInfoRoom() const {
    // A reload does not reset the selection, so a shorter list can leave the index past its end;
    // that case, no list and the initial -1 give null.
    if (tables_ == nullptr || selected_ < 0 || static_cast<std::size_t>(selected_) >= tables_->size()) return nullptr;
    return &(*tables_)[static_cast<std::size_t>(selected_)];
}

// With four seats and secondCount 0, two seated players give 2, 2, 1, 1. With three seated and
// secondCount 1, half is 2: seat 1 gets 3, seats 2 and 3 get 4, and seat 0 stays free, giving 1,
// 3, 4, 4.
int ChooseRoomLayer::seatState(const ClientTableInfo_s& t, int k) {
    const int seats = t.seatCount;
    const int seated = t.seatedCount;
    const int second = t.secondCount;
    const int half = seats / 2;
    if (second == 0) return seated > 0 && k < seated ? 2 : 1;
    // A team game: the first side fills the first half from its end, the other side the second half.
    if (k < half && k >= half - second) return 3;
    if (k >= half && k < half + seated - second) return 4;
    return 1;
}

std::size_t ChooseRoomLayer::numberOfCellsInTableView(engine::TableView&) {
    if (tables_ == nullptr) return 0;
    // Rounds up so that a part-filled last row still gets a cell: 5 tables give (5 + 3) / 4 = 2
    // rows, and an empty list gives 0.
    return (tables_->size() + kTablesPerRow - 1) / kTablesPerRow;
}

engine::Size ChooseRoomLayer::tableCellSizeForIndex(engine::TableView&, std::size_t) {
    return {kRowWidth, kRowHeight};
}

engine::TableViewCell* ChooseRoomLayer::tableCellAtIndex(engine::TableView& table, std::size_t idx) {
    // A recycled cell still has its slots with tags 1 to 4, so slots are added only to a new cell;
    // adding them again would stack duplicates.
    engine::TableViewCell* cell = table.dequeueCell();
    if (cell == nullptr) {
        cell = engine::TableViewCell::create();
        for (int i = 0; i < kTablesPerRow; ++i) cell->addChild(makeSlot(i), 0, i + 1);
    }
    reloadInfoRoom(cell, idx);
    return cell;
}

void ChooseRoomLayer::reloadInfoRoom(engine::TableViewCell* cell, std::size_t row) {
    for (int j = 0; j < kTablesPerRow; ++j) {
        auto* slot = static_cast<VornButtonSprite*>(cell->getChildByTag(j + 1));
        // Row 2, slot 1 is table 2 * 4 + 1 = 9. In the last row the index can pass the end of the
        // list, and the slot is then hidden but kept for later use.
        const std::size_t i = row * kTablesPerRow + static_cast<std::size_t>(j);
        if (tables_ == nullptr || i >= tables_->size()) {
            slot->setVisible(false);
            continue;
        }
        slot->setVisible(true);
        const ClientTableInfo_s& t = (*tables_)[i];
        const int index = static_cast<int>(i);
        // A recycled slot still carries the handler of the table it showed before, so the handler
        // is bound anew to the current index.
        slot->setOnTouch([this, index] { chooseRoom(index); });
        static_cast<engine::Label*>(slot->getChildByTag(kLabelTag))->setString(std::to_string(i + 1));
        auto* bet = static_cast<VornNumberSprite*>(slot->getChildByTag(kBetTag));
        bet->setNumber(t.betMoney);
        bet->setPosition({kBetX, -25});
        captionBet(slot, bet);
        const engine::Size s = slot->getContentSize();
        const float radius = s.width / 2 + 15;
        for (int k = 0; k < 4; ++k) {
            // Seat markers are created on first need and reused afterwards. Seats beyond this
            // table's count are hidden, as an earlier table in the same slot may have had more.
            engine::Node* old = slot->getChildByTag(kFirstSeatTag + k);
            if (k >= t.seatCount) {
                if (old != nullptr) old->setVisible(false);
                continue;
            }
            const std::string picture = seatPicture(seatState(t, k));
            auto* marker = static_cast<engine::Sprite*>(old);
            if (marker == nullptr) {
                marker = engine::Sprite::createWithSpriteFrameName(picture);
                slot->addChild(marker, 0, kFirstSeatTag + k);
            }
            marker->setSpriteFrameByName(picture);
            marker->setVisible(true);
            // Spreads the markers 40 degrees apart and centred on straight up: four seats stand at
            // -60, -20, 20 and 60, two seats at -20 and 20.
            const float angle = 40.f * static_cast<float>(k) + 20.f - 20.f * static_cast<float>(t.seatCount);
            marker->setPosition(VornSupport::getPointInCircle(s.width / 2, s.height / 2, radius, angle));
        }
    }
}
