#include "lobby/ScreenParts.h"

#include "engine/NineSliceSprite.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"
#include "engine/TextFit.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSupport.h"
#include "overlays/BoxInfoGame.h"
#include "shell/HostBridge.h"
#include "shell/WireHelpers.h"
#include "kit/TextEntry.h"

namespace lobby {

namespace {
constexpr std::size_t kNameMin = 6;
constexpr std::size_t kNameMax = 12;
constexpr std::size_t kPasswordMin = 6;
constexpr std::size_t kPasswordMax = 18;
constexpr float kCornerMargin = 10.f;
constexpr const char* kTitleFont = "font_white_stroke_black.fnt";
// A plaque's title keeps clear of its rim.
constexpr float kTitleRoom = 0.8f;

// Compares against ASCII ranges, so no locale plays a part and the bytes of a multi-byte UTF-8
// letter are refused.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

BoxNotice* addNotice(engine::Node* parent, int z) {
    BoxNotice* box = BoxNotice::create();
    box->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight / 2.f});
    parent->addChild(box, z);
    return box;
}

Loading* addLoading(engine::Node* parent, int z) {
    Loading* loading = Loading::create();
    loading->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight / 2.f});
    parent->addChild(loading, z);
    return loading;
}

std::string moneyText(std::int64_t coins) {
    return VornSupport::addDotMoney(coins) + " " + kit::tr("money_unit");
}

VornButtonSprite* addBackButton(engine::Node* parent, std::function<void()> onBack) {
    VornButtonSprite* back = VornButtonSprite::createWithSpriteFrameName("btnback.png", DARKEN);
    const engine::Size& size = back->getContentSize();
    // Half the button's size plus the margin: a 60 x 40 button gets its centre 40 from the left
    // edge and 30 below the top.
    back->setPosition({size.width / 2.f + kCornerMargin, kit::kScreenHeight - size.height / 2.f - kCornerMargin});
    back->setOnTouch(std::move(onBack));
    parent->addChild(back);
    return back;
}

VornButtonSprite* frameButton(const std::string& frame, engine::Node* parent, std::function<void()> onClick) {
    VornButtonSprite* button = VornButtonSprite::createWithSpriteFrameName(frame, DARKEN);
    button->setOnTouch(std::move(onClick));
    parent->addChild(button);
    return button;
}

float halfWidth(const engine::Node* node) {
    return node->getContentSize().width / 2.f;
}

float halfHeight(const engine::Node* node) {
    return node->getContentSize().height / 2.f;
}

engine::EditBox* accountField(const std::string& placeholderKey, int maxChars, bool password,
                              engine::EditBoxDelegate* delegate) {
    constexpr engine::Size kFieldSize{312.f, 53.f};
    engine::EditBox* field = kit::createTextEntry(kFieldSize, "edittext.png", kit::tr(placeholderKey), maxChars);
    field->setPasswordInput(password);
    field->setDelegate(delegate);
    return field;
}

engine::Label* writeTitle(engine::Node* plaque, const std::string& key) {
    engine::Label* title = engine::Label::createWithBitmapFont(kTitleFont, kit::tr(key));
    const engine::Size size = plaque->getContentSize();
    title->setPosition({size.width / 2.f, size.height / 2.f});
    engine::fitInto(title, {size.width * kTitleRoom, size.height * kTitleRoom});
    plaque->addChild(title);
    return title;
}

void fetchPlayerCard(BoxInfoGame* card, std::unique_ptr<ClientPlayerInfoEX_s>& record, shell::WorkerId kind,
                     const std::string& name) {
    card->showBox(nullptr, nullptr);
    // Assigning the new record destroys the old one, so a pointer taken from it earlier is dead
    // from here on. The card was opened with null just before, not with the old record.
    record = std::make_unique<ClientPlayerInfoEX_s>();
    record->name = name;
    shell::WorkerArgs args;
    args.player = name;
    shell::startWorker(kind, std::move(args));
}

bool openScreen(const std::string& name) {
    return kit::SceneRegistry::replaceScene(name, kFadeSeconds);
}

void openMainMenu() {
    openScreen(kit::scenes::kMainMenu);
}

void openLogin() {
    openScreen(kit::scenes::kLogin);
}

std::string checkUsername(const std::string& name) {
    const bool lengthOk = name.size() >= kNameMin && name.size() <= kNameMax;
    // The length test has to come first, because front() must not be called on an empty string.
    bool charactersOk = lengthOk && !isAsciiDigit(name.front());
    // "player1" passes, "1player" fails on its leading digit and "play_er" on the underscore.
    for (char c : name) charactersOk = charactersOk && (isAsciiLetter(c) || isAsciiDigit(c));
    return charactersOk ? "" : "username_invalid";
}

std::string checkPassword(const std::string& password) {
    return password.size() >= kPasswordMin && password.size() <= kPasswordMax ? "" : "pass_invalid";
}

// "abc" with "abd" gives "pass_notsame", although both are also too short.
std::string checkNewPassword(const std::string& password, const std::string& repeated) {
    if (password != repeated) return "pass_notsame";
    return checkPassword(password);
}

std::uint8_t rechargeIdOfHost() {
    // The mask keeps the lowest eight bits: 300 becomes 44.
    return static_cast<std::uint8_t>(shell::decimalOf(HostBridge::getRechargeID()) & 0xFFu);
}

}  // namespace lobby
