/*
 * Builds a modal box in which the player picks one of three telcos, types a card's serial and code
 * and names the account to credit. The telco buttons change the stored choice, and submit hands it
 * with the three field texts to the callback given at creation; nothing here checks them on the
 * way. The length check and the worker start are static functions for the owner to call. Each show
 * or hide resets the fields but keeps the telco choice.
 */
#include "overlays/BoxTopUpCard.h"

#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "kit/BackKeyCloser.h"
#include "kit/Design.h"
#include "kit/Texts.h"
#include "shell/GameInfo.h"
#include "shell/RequestWorkers.h"
#include "kit/TextEntry.h"

namespace {

// Parallel to kTelcos: the picture at an index stands for the code at that index, so index 2 draws
// card_vtt.png and sends "VTE". Reorder both together.
const char* const kTelcoFrames[3] = {"card_vms.png", "card_vnp.png", "card_vtt.png"};
constexpr const char* kMarkOn = "card_enable.png";
constexpr const char* kMarkOff = "card_disable.png";

}  // namespace

BoxTopUpCard* BoxTopUpCard::create(Recharge onRecharge) {
    return engine::createNodeWith(new BoxTopUpCard(), &BoxTopUpCard::initObject, std::move(onRecharge));
}

bool BoxTopUpCard::initObject(Recharge onRecharge) {
    if (!initWithColor(kit::kDimShade, kit::kScreenWidth, kit::kScreenHeight)) return false;
    onRecharge_ = std::move(onRecharge);
    box_ = engine::Sprite::createWithSpriteFrameName("card_box.png");
    box_->setPosition({400, 240});
    addChild(box_);
    const engine::Size box = box_->getContentSize();

    for (std::size_t i = 0; i < 3; ++i) {
        VornButtonSprite* telco = VornButtonSprite::createWithSpriteFrameName(kTelcoFrames[i], DARKEN);
        const engine::Size t = telco->getContentSize();
        // Rows run downwards from the box's top. With a button 54 high the pitch is 60, so the
        // centres lie 75, 135 and 195 below the top edge.
        const float y = box.height - (t.height + 6) * (static_cast<float>(i) + 0.5f) - 45;
        telco->setPosition({t.width / 2 + 5, y});
        const int index = static_cast<int>(i);
        telco->setOnTouch([this, index] { chooseTelco(index); });
        // The first mark starts on to match telco_, which starts as kTelcos[0].
        VornSprite* mark = VornSprite::createWithSpriteFrameName(i == 0 ? kMarkOn : kMarkOff);
        // The button spans x from 5 to t.width + 5; the mark's left edge comes 5 after that.
        mark->setPosition({t.width + 5 + 5 + mark->getContentSize().width / 2, y});
        box_->addChild(telco);
        box_->addChild(mark);
        telcoButtons_[i] = telco;
        telcoMarks_[i] = mark;
    }

    serialBox_ = addField({350, 269}, 20, kit::tr("card_serial_holder"));
    cardBox_ = addField({350, 219}, 20, kit::tr("card_code_holder"));
    cardBox_->setInputMode(engine::InputMode::Numeric);
    accountBox_ = addField({350, 169}, 12, kit::tr("card_account_holder"));

    engine::Label* content = engine::Label::createWithBitmapFont("font_white.fnt", kit::tr("content_card"),
                                                                 engine::TextAlign::Center, box.width - 50);
    content->setAnchorPoint({0.5f, 0.5f});
    content->setPosition({box.width / 2, 100});
    box_->addChild(content);

    submitButton_ = VornButtonSprite::createWithSpriteFrameName("card_submit.png", DARKEN);
    const float y = submitButton_->getContentSize().height / 2 + 10;
    submitButton_->setPosition({box.width / 3 - 50, y});
    submitButton_->setOnTouch([this] { recharge(); });
    cancelButton_ = VornButtonSprite::createWithSpriteFrameName("card_cancel.png", DARKEN);
    cancelButton_->setPosition({2 * box.width / 3 + 50, y});
    cancelButton_->setOnTouch([this] { close(); });
    kit::closeOnBackKey(this, [this] { close(); });
    box_->addChild(submitButton_);
    box_->addChild(cancelButton_);

    engine::TouchListener modal;
    modal.swallowTouches = true;
    // Claiming the touch while visible keeps it from what lies below; while hidden the listener
    // declines, so touches pass on.
    modal.onBegan = [this](const engine::Touch&) { return isVisible(); };
    engine::EventDispatcher::instance().addTouchListener(modal, this);
    return true;
}

// The field becomes a child of box_, so box_ must exist first and positions count from its corner.
engine::EditBox* BoxTopUpCard::addField(const engine::Point& at, int maxLength, const std::string& placeholder) {
    engine::EditBox* field = kit::createTextEntry({228, 45}, "card_input.png", placeholder, maxLength);
    field->setAnchorPoint({0.5f, 0.5f});
    field->setPosition(at);
    box_->addChild(field);
    return field;
}

void BoxTopUpCard::setVisible(bool visible) {
    // accountBox_ is the last field made, so once it is set the serial and card fields exist too.
    if (!accountBox_) {  // still being built
        engine::ColorLayer::setVisible(visible);
        return;
    }
    serialBox_->setText("");
    cardBox_->setText("");
    accountBox_->setText(GameInfo::mUserInfo.read().username);
    accountBox_->setVisible(true);
    if (!visible) {
        for (engine::EditBox* field : {serialBox_, cardBox_, accountBox_}) field->endEditing();
    }
    engine::ColorLayer::setVisible(visible);
    // The buttons check only their parent and grandparent.
    for (VornButtonSprite* b : {telcoButtons_[0], telcoButtons_[1], telcoButtons_[2], submitButton_, cancelButton_}) {
        b->setVisible(visible);
    }
}

// An index outside 0..2 changes nothing. chooseTelco(1) lights mark 1, darkens 0 and 2 and makes
// telco_ "VNP".
void BoxTopUpCard::chooseTelco(int index) {
    if (index < 0 || index > 2) return;
    for (std::size_t i = 0; i < 3; ++i) {
        telcoMarks_[i]->setTexture(static_cast<int>(i) == index ? kMarkOn : kMarkOff);
    }
    telco_ = kTelcos[index];
}

// Copies the texts before clearing the fields, so the callback still gets what was typed. The
// account text stays, and the box is left open for the owner to close.
void BoxTopUpCard::recharge() {
    const std::string serial = serialBox_->getText();
    const std::string card = cardBox_->getText();
    const std::string account = accountBox_->getText();
    serialBox_->setText("");
    cardBox_->setText("");
    if (onRecharge_) onRecharge_(serial, card, telco_, account);
}

// Looks at lengths only, the serial first: a 5-character serial gives the serial error even if the
// card is short too, while 6 and 12 characters pass.
const char* BoxTopUpCard::checkCard(const std::string& serial, const std::string& card) {
    if (serial.size() < kShortestSerial) return "err_recharge_serial";
    if (card.size() < kShortestCard) return "err_recharge_number";
    return nullptr;
}

void BoxTopUpCard::sendByWorker(const std::string& serial, const std::string& card, const std::string& telco,
                                const std::string& account) {
    shell::WorkerArgs args;
    args.telco = telco;
    args.text = serial;
    // The worker's arguments are general fields: the card code travels in passwordHash and the
    // serial in text, both unchanged.
    args.passwordHash = card;
    args.username = account;
    shell::startWorker(shell::WorkerId::Recharge, std::move(args));
}
