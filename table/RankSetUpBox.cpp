#include "table/RankSetUpBox.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "kit/TextEntry.h"
#include "kit/Texts.h"
#include "kit/VornSupport.h"
#include "play/NumberedName.h"
#include "table/TableParts.h"

namespace table {

namespace {
constexpr std::uint8_t kDimmed = 155;
constexpr std::uint8_t kInactive = 177;

// Where everything stands, as shares of the box's width and height.
struct SetUpLayout {
    engine::Point boxAt;    // the box's middle on the screen
    float betRow;           // the three bet buttons, at a quarter, a half and three quarters across
    float fieldRow;         // the typed bet, in the middle
    float typeRow;          // solo at a quarter across, team at three quarters
    float acceptRow;        // in the middle
};
constexpr SetUpLayout kLayout = {{400, 240}, 0.74f, 0.53f, 0.32f, 0.12f};

std::string withoutDots(const std::string& text) {
    return VornSupport::replaceString(text, ".", "");
}

// Where a choice's mark stands by its button: inside the button's left end
// (the bet buttons, whose amount is centred and whose neighbours stand
// close), or just left of it (the type buttons, whose picture carries its
// word across). Either way it covers no text and no other button.
enum class MarkAt { InsideLeft, OutsideLeft };
constexpr float kMarkHeightShare = 0.55f;  // of the button's height
constexpr float kMarkGap = 4.f;

// None when no button is chosen.
void placeMark(engine::Sprite* mark, const engine::Node* on, MarkAt at) {
    mark->setVisible(on != nullptr);
    if (!on) return;
    const engine::Size size = on->getContentSize();
    const float own = mark->getContentSize().height;
    mark->setScale(own > 0.f ? std::min(1.f, size.height * kMarkHeightShare / own) : 1.f);
    const float half = mark->getContentSize().width * mark->getScale() / 2;
    const float left = on->getPositionX() - size.width / 2;
    mark->setPosition({at == MarkAt::InsideLeft ? left + kMarkGap + half : left - kMarkGap - half, on->getPositionY()});
}

const char* typePattern(int type) {
    return type == 0 ? "button-choose-solo%d.png" : "button-choose-team%d.png";
}

// Only the host's box takes changes; the others show the set-up dimmed.
void enableButton(VornButtonSprite* button, bool on, std::uint8_t offOpacity) {
    button->setOpacity(on ? 255 : offOpacity);
    if (on) button->registerTouch(true);
    else button->unregisterTouch();
}

engine::Size pictureSize(const std::string& frameName) {
    return engine::NineSliceSprite::createWithSpriteFrameName(frameName)->getPictureSize();
}
}  // namespace

BetText parseBet(const std::string& text) {
    BetText bet;
    std::uint64_t value = 0;
    bool digits = false;
    for (char c : text) {
        if (c == '.') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) return {};
        digits = true;
        // Twelve typed digits pass 32 bits: stop before the value wraps.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            bet.tooLarge = true;
            return bet;
        }
    }
    if (!digits) return {};
    bet.valid = true;
    bet.value = static_cast<std::uint32_t>(value);
    return bet;
}

RankSetUpBox* RankSetUpBox::create(const std::vector<std::uint32_t>& betLevels, Hooks hooks) {
    RankSetUpBox* box = engine::makeAutoreleased<RankSetUpBox>(betLevels, std::move(hooks));
    if (!box->build()) return nullptr;
    return box;
}

RankSetUpBox::RankSetUpBox(const std::vector<std::uint32_t>& betLevels, Hooks hooks)
    : betLevels_(betLevels), hooks_(std::move(hooks)) {}

bool RankSetUpBox::build() {
    if (!initWithSpriteFrameName("box-create-room.png")) return false;
    setPosition(kLayout.boxAt);
    setVisible(false);
    swallowTouches(this);
    const engine::Size box = getContentSize();
    buildBetChoice(box);
    buildBetField(box);
    buildTypeChoice(box);
    addButton("button-accept.png", {box.width / 2, box.height * kLayout.acceptRow}, kAcceptTag, [this] { accept(); });
    VornButtonSprite* closeButton = addButton("button-close-box-cr.png", {}, kCloseTag, [this] { close(); });
    const engine::Size closeSize = closeButton->getContentSize();
    closeButton->setPosition({box.width - closeSize.width / 2, box.height - closeSize.height / 2});
    return true;
}

VornButtonSprite* RankSetUpBox::addButton(const std::string& picture, const engine::Point& at, int tag,
                                          std::function<void()> touch) {
    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(picture, DARKEN);
    button->setPosition(at);
    button->setOnTouch(std::move(touch));
    addChild(button, 1, tag);
    return button;
}

void RankSetUpBox::buildBetChoice(const engine::Size& box) {
    const int levels = std::min(kBetButtons, static_cast<int>(betLevels_.size()));
    for (int i = 0; i < levels; ++i) {
        VornButtonSprite* b = addButton("button-bet-room.png", {box.width * (i + 1) / 4.f, box.height * kLayout.betRow},
                                        i + 1, [this, i] { chooseBetMoney(i); });
        const engine::Size size = b->getContentSize();
        auto* amount = engine::Label::createWithBitmapFont("font-option-game.fnt",
                                                           std::to_string(betLevels_[static_cast<std::size_t>(i)]));
        amount->setPosition({size.width / 2, size.height / 2});
        b->addChild(amount);
    }
    betMark_ = engine::Sprite::createWithSpriteFrameName("check-box-bet.png");
    betMark_->setVisible(false);
    addChild(betMark_, 2);
}

// The typed bet is the kit's dark text on the light field, digits only.
void RankSetUpBox::buildBetField(const engine::Size& box) {
    betField_ = kit::createTextEntry(pictureSize("editbox-bet.png"), "editbox-bet.png", kit::tr("label-bet-money"),
                                     kBetDigits);
    betField_->setInputMode(engine::InputMode::Numeric);
    betField_->setDelegate(this);
    betField_->setPosition({box.width / 2, box.height * kLayout.fieldRow});
    addChild(betField_, 1, kBetFieldTag);
}

void RankSetUpBox::buildTypeChoice(const engine::Size& box) {
    for (int type = 0; type < 2; ++type) {
        addButton(play::numberedName(typePattern(type), {1}), {box.width * (1 + 2 * type) / 4.f, box.height * kLayout.typeRow},
                  kSoloTag + type, [this, type] { chooseTypeRoom(type); });
    }
    typeMark_ = engine::Sprite::createWithSpriteFrameName("check-choose-game.png");
    typeMark_->setVisible(false);
    addChild(typeMark_, 2);
}

void RankSetUpBox::open() {
    chosenBetIndex_ = -1;
    setVisible(true);
    const bool host = hooks_.isHost();
    for (int tag = 1; tag <= kSoloTag + 1; ++tag)
        if (auto* b = dynamic_cast<VornButtonSprite*>(getChildByTag(tag))) enableButton(b, host, kDimmed);
    checkReady();
}

void RankSetUpBox::close() {
    betField_->endEditing();
    setVisible(false);
}

void RankSetUpBox::showSetUp(std::uint32_t bet, int gameType) {
    showBetText(std::to_string(bet));
    int matching = -1;
    for (std::size_t i = 0; i < betLevels_.size() && i < kBetButtons; ++i)
        if (betLevels_[i] == bet) matching = static_cast<int>(i);
    markBet(matching);
    showTypeChosen(gameType);
}

void RankSetUpBox::markBet(int index) {
    placeMark(betMark_, index >= 0 ? getChildByTag(index + 1) : nullptr, MarkAt::InsideLeft);
}

void RankSetUpBox::showBetText(const std::string& digits) {
    // While the player types, the field holds digits only.
    if (betField_->isEditing()) {
        betField_->setText(digits);
        return;
    }
    // The digit limit is for typing: the amount with its dots is longer and
    // must not be cut (a cut "1.000.000.000" would read as a tenth of it).
    betField_->setMaxLength(0);
    betField_->setText(VornSupport::addDotMoney(digits));
}

void RankSetUpBox::chooseBetMoney(int index) {
    if (index < 0 || index >= static_cast<int>(betLevels_.size())) return;
    if (index != chosenBetIndex_) changed_ = true;
    chosenBetIndex_ = index;
    showBetText(std::to_string(betLevels_[static_cast<std::size_t>(index)]));
    markBet(index);
    checkReady();
}

void RankSetUpBox::chooseTypeRoom(int type) {
    if (type < 0 || type > 1) return;
    if (type != chosenGameType_) changed_ = true;
    chosenGameType_ = type;
    showTypeChosen(type);
    checkReady();
}

void RankSetUpBox::showTypeChosen(int type) {
    for (int t = 0; t < 2; ++t) {
        auto* b = static_cast<engine::Sprite*>(getChildByTag(kSoloTag + t));
        b->setSpriteFrameByName(play::numberedName(typePattern(t), {t == type ? 2 : 1}));
        if (t == type) placeMark(typeMark_, b, MarkAt::OutsideLeft);
    }
}

void RankSetUpBox::editBoxEditingDidBegin(engine::TextField& field) {
    field.setText(withoutDots(field.getText()));
    field.setMaxLength(kBetDigits);
}

void RankSetUpBox::editBoxReturn(engine::TextField& field) {
    const std::string digits = withoutDots(field.getText());
    // The return ends the typing: the amount shows with its dots.
    field.endEditing();
    showBetText(digits);
    changed_ = true;
    const BetText bet = parseBet(digits);
    chosenBetIndex_ = -1;
    for (std::size_t i = 0; bet.valid && i < betLevels_.size() && i < kBetButtons; ++i)
        if (betLevels_[i] == bet.value) chosenBetIndex_ = static_cast<int>(i);
    markBet(chosenBetIndex_);
    checkReady();
}

void RankSetUpBox::checkReady() {
    const bool ready = changed_ && hooks_.isHost() && chosenGameType_ >= 0;
    enableButton(static_cast<VornButtonSprite*>(getChildByTag(kAcceptTag)), ready, kInactive);
}

void RankSetUpBox::accept() {
    changed_ = false;
    hooks_.accept(betField_->getText(), chosenGameType_);
    close();
}

}  // namespace table
