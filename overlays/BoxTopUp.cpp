#include "overlays/BoxTopUp.h"

#include <algorithm>

#include "kit/BackKeyCloser.h"
#include "kit/Design.h"
#include "engine/TextFit.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "play/NumberedName.h"
#include "shell/GameInfo.h"
#include "shell/HostBridge.h"
#include "shell/TextEncoding.h"

namespace {

constexpr engine::Color3 kYellow{255, 255, 0};
constexpr float kSendLabelScale = 1.3f;
constexpr float kLabelInset = 8.f;  // on each side, so a text never touches its frame

// Widening to 64 bits before formatting keeps amounts above 2147483647 positive.
std::string dotted(std::uint32_t value) {
    return VornSupport::addDotMoney(static_cast<std::int64_t>(value));
}

// The anchor is in the middle, so the positions given to these labels are their centres; the
// layout sums below count on that.
engine::Label* centredLabel(const std::string& font, const std::string& text) {
    engine::Label* label = engine::Label::createWithBitmapFont(font, text);
    label->setAnchorPoint({0.5f, 0.5f});
    return label;
}

// The result is in the node's own coordinates, so it suits a child of that node, not a sibling.
engine::Point centreOf(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return {s.width / 2, s.height / 2};
}

engine::Size insetOf(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return {std::max(0.f, s.width - 2 * kLabelInset), std::max(0.f, s.height - 2 * kLabelInset)};
}

// A bonus turned along its ribbon keeps within the ribbon's band: its
// unturned size at most this.
void fitOnRibbon(engine::Label* bonus) {
    engine::fitInto(bonus, {30.f, 14.f});
}

}  // namespace

BoxTopUp* BoxTopUp::create(std::function<void()> onCard, std::function<void(int)> onSmsSent) {
    return engine::createNodeWith(new BoxTopUp(), &BoxTopUp::initObject, std::move(onCard), std::move(onSmsSent));
}

bool BoxTopUp::initObject(std::function<void()> onCard, std::function<void(int)> onSmsSent) {
    if (!initWithColor(kit::kDimShade, kit::kScreenWidth, kit::kScreenHeight)) return false;
    onCard_ = std::move(onCard);
    onSmsSent_ = std::move(onSmsSent);

    box_ = engine::Sprite::createWithSpriteFrameName("box_purchase.png");
    box_->setPosition({400, 240});
    addChild(box_);
    const engine::Size box = box_->getContentSize();
    smsPanel_ = engine::Sprite::createWithSpriteFrameName("box_purchase_rect.png");
    iapPanel_ = engine::Sprite::createWithSpriteFrameName("box_purchase_rect2.png");
    for (engine::Sprite* panel : {smsPanel_, iapPanel_}) {
        panel->setPosition(centreOf(box_));
        box_->addChild(panel);
    }
    iapPanel_->setVisible(false);

    smsTab_ = VornButtonSprite::createWithSpriteFrameName("nap_the1.png", DARKEN);
    smsTab_->setPosition({144, 267});
    smsTab_->setOnTouch([this] { showSmsPanel(); });
    iapTab_ = VornButtonSprite::createWithSpriteFrameName("nap_visa2.png", DARKEN);
    iapTab_->setPosition({144, 120});
    iapTab_->setOnTouch([this] { showIapPanel(); });
    box_->addChild(smsTab_, 1);
    box_->addChild(iapTab_, 1);

    buildSmsRows();

    closeButton_ = VornButtonSprite::createWithSpriteFrameName("image_x.png", DARKEN);
    const engine::Size x = closeButton_->getContentSize();
    closeButton_->setPosition({box.width - x.width / 2, box.height - x.height / 2});
    closeButton_->setOnTouch([this] { close(); });
    kit::closeOnBackKey(this, [this] { close(); });
    box_->addChild(closeButton_, 1);

    iapList_ = engine::TableView::create(this, {450, 270});
    iapList_->setDelegate(this);
    iapList_->setDirection(engine::ScrollDirection::Horizontal);
    iapList_->setPosition({270, 60});
    iapPanel_->addChild(iapList_);

    engine::TouchListener modal;
    modal.swallowTouches = true;
    modal.onBegan = [this](const engine::Touch&) { return isVisible(); };
    engine::EventDispatcher::instance().addTouchListener(modal, this);
    return true;
}

// Lays out the rows without texts or actions, which fillSmsRow adds later, then places the card
// button and its picture below them.
void BoxTopUp::buildSmsRows() {
    const float boxHeight = box_->getContentSize().height;
    for (std::size_t i = 0; i < kSmsRows; ++i) {
        VornButtonSprite* option = VornButtonSprite::createWithSpriteFrameName("rect_purchase_info.png", DARKEN);
        const engine::Size o = option->getContentSize();
        // Rows are a quarter of the box height apart: in a box 480 high their centres lie at 310
        // and 190.
        const float y = boxHeight - static_cast<float>(i + 1) * boxHeight / 4 - 50;
        option->setPosition({o.width / 2 + 250, y});
        VornButtonSprite* send = VornButtonSprite::createWithSpriteFrameName("btnSend_purchase.png", DARKEN);
        // Leaves a gap of 5 between the two buttons. With an option 200 wide and a send button 100
        // wide, the option is centred at 350 and ends at 450, so the send button is centred at
        // 505.
        send->setPosition({option->getPositionX() + o.width / 2 + 5 + send->getContentSize().width / 2, y});
        engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("sms_bonus.png");
        badge->setPosition(option->getPosition());
        badge->setVisible(false);
        engine::Label* bonus = centredLabel(kFont, "100%");
        bonus->setColor(kYellow);
        bonus->setRotation(45);
        bonus->setPosition({321, 67});
        bonus->setVisible(false);
        badge->addChild(bonus);
        smsPanel_->addChild(option);
        smsPanel_->addChild(send);
        // The badge is a sibling of the option button, so it needs the higher order to be drawn
        // over it.
        smsPanel_->addChild(badge, 1);
        optionButtons_[i] = option;
        sendButtons_[i] = send;
        bonusBadges_[i] = badge;
        bonusLabels_[i] = bonus;
    }
    cardButton_ = VornButtonSprite::createWithSpriteFrameName("btncard.png", DARKEN);
    // Lined up with the send button of the second row, so the loop above must have run first.
    cardButton_->setPosition({sendButtons_[1]->getPositionX() + 5, cardButton_->getContentSize().height / 2 + 65});
    cardButton_->setOnTouch([this] {
        if (onCard_) onCard_();
    });
    smsPanel_->addChild(cardButton_);
    engine::Sprite* cardInfo = engine::Sprite::createWithSpriteFrameName("cardinfo.png");
    const float cardLeft = cardButton_->getPositionX() - cardButton_->getContentSize().width / 2;
    // The picture's right edge ends 10 to the left of the card button.
    cardInfo->setPosition({cardLeft - 10 - cardInfo->getContentSize().width / 2, cardButton_->getPositionY()});
    smsPanel_->addChild(cardInfo);
}

// The first call fixes the row texts, the user name in them and whether the rows have actions,
// even if its list is empty. Later calls affect only which panel shows and the card button.
void BoxTopUp::setInfo(const std::vector<RechargeInfo_s>& smsOptions, bool enabled) {
    if (!smsFilled_) {
        smsFilled_ = true;
        const std::string username = GameInfo::mUserInfo.read().username;
        // Two rows; further offers are not shown.
        for (std::size_t i = 0; i < smsOptions.size() && i < kSmsRows; ++i) {
            fillSmsRow(i, smsOptions[i], username, enabled);
        }
    }
    if (enabled) {
        showSmsPanel();
    } else {
        cardButton_->setVisible(false);
    }
}

void BoxTopUp::fillSmsRow(std::size_t i, const RechargeInfo_s& offer, const std::string& username, bool enabled) {
    const std::string keyword = shell::toValidUtf8(offer.name);
    const std::string number = shell::toValidUtf8(offer.serviceNumber);
    const std::string info = kit::tr("recharge_syntax1") + " " + keyword + " ruko " + username + " \n" +
                             kit::tr("recharge_syntax3") + " " + dotted(offer.value1) + " " +
                             kit::tr("recharge_syntax4") + " " + dotted(offer.value0) + " " +
                             kit::tr("recharge_syntax5");
    VornButtonSprite* option = optionButtons_[i];
    VornButtonSprite* send = sendButtons_[i];
    engine::Label* infoLabel = centredLabel(kRowFont, info);
    infoLabel->setMaxLineWidth(option->getContentSize().width - 20);
    infoLabel->setPosition(centreOf(option));
    // The offer's sentence stays inside its frame and the service number inside its button.
    engine::fitInto(infoLabel, insetOf(option));
    option->addChild(infoLabel);
    optionLabels_[i] = infoLabel;
    engine::Label* sendLabel = centredLabel(kRowFont, kit::tr("recharge_syntax2") + "\n" + number);
    engine::fitInto(sendLabel, insetOf(send), kSendLabelScale);
    sendLabel->setPosition(centreOf(send));
    send->addChild(sendLabel);

    const bool bonus = offer.value2 != 0;
    bonusBadges_[i]->setVisible(bonus);
    bonusLabels_[i]->setVisible(bonus);
    if (bonus) {
        bonusLabels_[i]->setString(std::to_string(offer.value2) + "%");
        fitOnRibbon(bonusLabels_[i]);
    }
    if (!enabled) return;
    const std::string text = offer.name + " ruko " + username;
    const std::string to = offer.serviceNumber;
    for (VornButtonSprite* b : {option, send}) b->setOnTouch([this, to, text] { recharge(to, text); });
}

std::string BoxTopUp::getOptionText(int i) const {
    const engine::Label* label = optionLabels_[static_cast<std::size_t>(i)];
    return label ? label->getString() : "";
}

// The list is copied because cells are built later, as they scroll into view, and read their offer
// from here.
void BoxTopUp::setInfoVISA(const std::vector<RechargeVISAInfo_s>& iapOptions) {
    iapOffers_ = iapOptions;
    iapList_->reloadData();
}

// Gathers the buttons that sit deeper than two levels below the box. The tabs and the close button
// are left out: they are children of box_, so the box itself is their grandparent. Purchase
// buttons that have lost their parent are dropped on the way; the RefPtr in the list keeps them
// alive until then, so asking for the parent is valid.
std::vector<VornButtonSprite*> BoxTopUp::buttons() {
    std::vector<VornButtonSprite*> all(optionButtons_.begin(), optionButtons_.end());
    all.insert(all.end(), sendButtons_.begin(), sendButtons_.end());
    all.push_back(cardButton_);
    for (auto it = iapButtons_.begin(); it != iapButtons_.end();) {
        if ((*it)->getParent() == nullptr) {
            it = iapButtons_.erase(it);
        } else {
            all.push_back(it->get());
            ++it;
        }
    }
    return all;
}

void BoxTopUp::setVisible(bool visible) {
    engine::ColorLayer::setVisible(visible);
    // Buttons check only their parent and grandparent: they must hide with the box.
    for (VornButtonSprite* b : buttons()) {
        // The row buttons and the card button are null until buildSmsRows has run.
        if (b) b->setVisible(visible);
    }
}

// On these tabs the picture ending in 1 marks the open panel and 2 the other one.
void BoxTopUp::showSmsPanel() {
    smsPanel_->setVisible(true);
    iapPanel_->setVisible(false);
    smsTab_->setTexture("nap_the1.png");
    iapTab_->setTexture("nap_visa2.png");
}

void BoxTopUp::showIapPanel() {
    smsPanel_->setVisible(false);
    iapPanel_->setVisible(true);
    smsTab_->setTexture("nap_the2.png");
    iapTab_->setTexture("nap_visa1.png");
}

void BoxTopUp::recharge(const std::string& number, const std::string& text) {
    HostBridge::sendSMS(number, text);
    // Runs as soon as the message has been handed over, with a fixed 0, so it is no sign that the
    // SMS was sent.
    if (onSmsSent_) onSmsSent_(0);
}

void BoxTopUp::purchaseItem(const std::string& productCode) {
    // A purchase button's parent is its cell, so iapPanel_ lies beyond the two levels it checks.
    // This test stops a purchase while the SMS panel is showing.
    if (!isVisible() || !iapPanel_->isVisible()) return;
    HostBridge::purchaseItem(productCode, GameInfo::mUserInfo.read().username);
}

// Splits the cents into dollars and a rest: 199 gives "1.99 USD", 150 gives "1.5 USD" and 100
// gives "1 USD".
std::string BoxTopUp::priceText(std::uint32_t cents) {
    // Integer arithmetic: a float printed to six significant digits showed
    // large prices in exponent form ("1e+06 USD").
    std::string text = std::to_string(cents / 100);
    const std::uint32_t rest = cents % 100;
    if (rest != 0) {
        text += '.';
        // The tens digit is written even when it is 0, so 105 becomes "1.05" and not "1.5".
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
    }
    return text + " USD";
}

std::size_t BoxTopUp::numberOfCellsInTableView(engine::TableView&) {
    return iapOffers_.size();
}

engine::Size BoxTopUp::tableCellSizeForIndex(engine::TableView&, std::size_t) {
    return {kCellWidth, kCellHeight};
}

engine::TableViewCell* BoxTopUp::tableCellAtIndex(engine::TableView& table, std::size_t idx) {
    engine::TableViewCell* cell = table.dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    cell->removeAllChildren();
    if (idx >= iapOffers_.size()) return cell;
    const RechargeVISAInfo_s& offer = iapOffers_[idx];

    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(
        play::numberedName("visa_%d.png", {static_cast<int>(idx) + 1}), DARKEN_SCROLLABLE);
    button->setPosition({kCellWidth / 2, kCellHeight / 2});
    const std::string product = offer.name;
    button->setOnTouch([this, product] { purchaseItem(product); });
    button->setVisible(isVisible());
    cell->addChild(button);
    iapButtons_.emplace_back(button);

    const engine::Size b = button->getContentSize();
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("coin.png");
    coin->setScale(0.8f);
    const float coinWidth = coin->getContentSize().width * 0.8f;
    engine::Label* coins = centredLabel(kFont, dotted(offer.value0));
    const engine::Size c = coins->getContentSize();
    coins->setPosition({coinWidth / 2 + 40 + c.width / 2, b.height - c.height / 2 - 30});
    coin->setPosition({coins->getPositionX() - c.width / 2 - coinWidth / 2, coins->getPositionY()});
    engine::Label* price = centredLabel(kFont, priceText(offer.value1));
    price->setPosition({b.width / 2, price->getContentSize().height / 2 + 24});
    button->addChild(coin);
    button->addChild(coins);
    button->addChild(price);

    if (offer.value2 > 0) {
        engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("visa_bonus.png");
        badge->setPosition({button->getPositionX(), button->getPositionY() + 2});
        engine::Label* bonus = centredLabel(kFont, std::to_string(offer.value2) + "%");
        bonus->setColor(kYellow);
        bonus->setRotation(45);
        bonus->setPosition({168, 230});
        fitOnRibbon(bonus);
        badge->addChild(bonus);
        cell->addChild(badge, 1);
    }
    return cell;
}
