/*
 * Builds the main menu and links its buttons to other screens, to request workers and to the boxes
 * that open over it. Answers to requests arrive as codes in shell::mErrorCode_MainScene; the
 * handlers from watchMenu refresh the profile button first and then do what the code calls for.
 * Faults found in the account form before sending go into the same slot, so they take the same
 * path as an answer. initScene keeps a strict order: buttons and boxes first, then the watcher
 * that uses them, then the balance request whose answer the watcher handles.
 */
#include "lobby/MainScene.h"

#include <memory>

#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/NineSliceSprite.h"
#include "engine/Settings.h"
#include "engine/Tween.h"
#include "kit/BackKeyCloser.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "engine/TextFit.h"
#include "kit/Texts.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSupport.h"
#include "lobby/GiftCodeBox.h"
#include "lobby/ScreenParts.h"
#include "lobby/TopUpPanel.h"
#include "net/LoginDigest.h"
#include "overlays/BoxInfoGame.h"
#include "shell/GameInfo.h"
#include "shell/OutcomeSlot.h"
#include "shell/RememberedLogin.h"
#include "shell/RequestWorkers.h"
#include "shell/SecretStore.h"
#include "shell/WorkerCaches.h"

namespace {

constexpr engine::Size kFieldSize{312.f, 53.f};
constexpr int kFieldMaxChars = 18;
constexpr float kGap = 10.f;
constexpr int kAccountBoxTag = 1;
constexpr float kGiftFrameSeconds = 0.5f;
constexpr float kProfileTextGap = 5.f;
constexpr int kSmallButtonFontSize = 13;
constexpr float kProfileAvatarScale = 0.75f;

// A caption for a button too narrow for it on one line: its words one below
// the other.
std::string twoLines(std::string text) {
    // Only the first space becomes a line break, so a caption of three words still makes two
    // lines, and one without a space is left as it is.
    const std::size_t space = text.find(' ');
    if (space != std::string::npos) text[space] = '\n';
    return text;
}

// Turns only the touch handling on or off; the button's visibility and place stay as they are.
void enableTouch(VornButtonSprite* button, bool on) {
    if (on) {
        button->registerTouch(true);
    } else {
        button->unregisterTouch();
    }
}

}  // namespace

MainScene* MainScene::scene() {
    MainScene* menu = engine::createNode<MainScene>();
    if (menu != nullptr) menu->registerBackPressed();
    return menu;
}

MainScene* MainScene::sceneWithRecharge() {
    MainScene* menu = scene();
    // Clicking the button runs the callback buildBottomRow gave it, so the box opens just as it
    // does for a player's press.
    if (menu != nullptr) menu->topUpButton->performClick();
    return menu;
}

bool MainScene::init() {
    return VornScene::init() && initScene();
}

bool MainScene::initScene() {
    GameInfo::mUserInfo.online = true;
    // Emptied before watchMenu ties the handlers to the slot, which is shared and may still hold a
    // code from before this menu.
    shell::mErrorCode_MainScene.clear();
    engine::Settings& settings = engine::Settings::shared();
    // Both settings are written each time the menu is built, so a value stored by an earlier
    // screen does not outlast a return here.
    settings.setInt("key-tab-room", 0);
    settings.setInt("key-room-lvl", -1);
    // The buttons sit on a layer: a button reacts only below a grandparent.
    root_ = engine::Layer::create();
    addLayer(root_);
    buildMenu();
    buildBottomRow();
    buildAccountBox();
    noticeBox = lobby::addNotice(this, 10);
    // The overlay must exist before the top-up panel, which is given it on creation.
    loading = lobby::addLoading(this, 1);
    // Above the account box; the loading overlay and the notice lie over both.
    topUpPanel = TopUpPanel::create(loading);
    root_->addChild(topUpPanel, 3);
    profileBox = BoxInfoGame::createBoxInfo();
    profileBox->setType(2);
    // The card starts closed; the "text_getinfo_success" handler opens it once the player's data
    // is there.
    profileBox->closeBox();
    addChild(profileBox, 5);
    watchMenu();
    // Started last, so that the "balance" handler is in place when the answer comes. Until then
    // the label shows the balance the session already holds.
    shell::startWorker(shell::WorkerId::GetBalance, {});
    return true;
}

void MainScene::buildMenu() {
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_main.png");
    background->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight / 2.f});
    root_->addChild(background);

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title.png");
    title->setScale(0.8f);
    title->setPosition({lobby::halfWidth(title) + 50.f, kit::kScreenHeight - lobby::halfHeight(title) + 20.f});
    root_->addChild(title);

    normalButton = lobby::frameButton("normal.png", root_, [this] { gotoNormalGame(); });
    normalButton->setPosition({lobby::halfWidth(normalButton) + 50.f, lobby::halfHeight(normalButton) + 100.f});
    rankButton = lobby::frameButton("rank.png", root_, [this] { gotoRankGame(); });
    rankButton->setPosition({kit::kScreenWidth - lobby::halfWidth(rankButton) - 50.f, lobby::halfHeight(rankButton) + 100.f});
    backButton = lobby::frameButton("btnback.png", root_, [this] { onBackPressed(); });
    backButton->setPosition(
        {kit::kScreenWidth - lobby::halfWidth(backButton) - 10.f, kit::kScreenHeight - lobby::halfHeight(backButton) - 10.f});

    giftButton = lobby::frameButton("giftcode1.png", root_, [this] { showGiftcode(); });
    giftButton->setPosition({lobby::halfWidth(giftButton) + 10.f, 100.f});
    // The two frames take turns, half a second each, for as long as the menu runs.
    engine::Animation* blink =
        engine::Animation::createWithFrameNames({"giftcode1.png", "giftcode2.png"}, kGiftFrameSeconds);
    giftButton->runAction(engine::RepeatForever::create(engine::PlayFrames::create(blink)));
}

void MainScene::buildBottomRow() {
    const shell::SessionData session = GameInfo::mUserInfo.read();
    // The name is read from the session at the press, not from the copy above, which is as old as
    // the menu.
    profileButton = lobby::frameButton("btninfo.png", root_, [this] { showInfo(GameInfo::mUserInfo.read().username); });
    profileButton->setPosition({lobby::halfWidth(profileButton), lobby::halfHeight(profileButton)});

    VornButtonSprite* previous = profileButton;
    // Sets each new button against the right edge of the one before it, at the profile button's
    // height. If the previous button ends at 200 and the new one is 80 wide, its centre lies at
    // 240 and the next button starts at 280. The order of the calls below is therefore the order
    // on screen. The lambda holds `previous` by reference and must not be kept beyond this method.
    auto nextInRow = [this, &previous](const std::string& frame, VornSprite::Callback onClick) {
        VornButtonSprite* b = lobby::frameButton(frame, root_, std::move(onClick));
        b->setPosition({previous->getPositionX2() + lobby::halfWidth(b), profileButton->getPositionY()});
        previous = b;
        return b;
    };
    topUpButton = nextInRow("btn_recharge.png", [this] { showTopUp(); });
    topUpButton->setText(kit::tr("top_up"), BoxNoticeManager::kButtonFont, BoxNoticeManager::kButtonFontSize);
    topButton = nextInRow("btn_top.png", [this] { gotoTopScene(); });
    bonusButton = nextInRow("btn_bonus.png", [this] { showBonus(); });
    shopButton = nextInRow("btn_shop.png", [this] { gotoShopScene(); });
    // The three buttons of the "more" group lie under it until it opens.
    friendButton = lobby::frameButton("btn_friend.png", root_, [this] { gotoFriendScene(); });
    inventoryButton = lobby::frameButton("btn_inventory.png", root_, [this] { gotoInventory(); });
    newsButton = VornButtonSprite::createWithFile("btn_news.png", DARKEN);
    newsButton->setOnTouch([this] { gotoNews(); });
    newsButton->setVisible(false);
    root_->addChild(newsButton);
    // The group takes its position from this button, so the button has to be in the row before the
    // loop below.
    moreButton = nextInRow("btn_more.png", [this] { showMore(); });
    for (VornButtonSprite* b : {friendButton, inventoryButton, newsButton}) {
        b->setPosition(moreButton->getPosition());
        // While the group lies under the "more" button it takes no touches; showMore turns them on
        // when it has opened.
        enableTouch(b, false);
    }
    // Lifts the button over the group, which shares its position.
    moreButton->setLocalZOrder(1);

    const float profileHeight = profileButton->getContentSize().height;
    avatar_ = engine::Sprite::createWithSpriteFrameName("avatar (" + std::to_string(session.avatarId) + ").png");
    // The face gives up a quarter of its size so that the name beside it reads.
    avatar_->setScale(kProfileAvatarScale);
    // halfWidth gives the unscaled half, so the scale is applied by hand. An avatar 80 wide has
    // its centre at 40 * 0.75 + 5 = 35, which leaves its left edge 5 inside the button.
    avatar_->setPosition({lobby::halfWidth(avatar_) * kProfileAvatarScale + 5.f, profileHeight / 2.f});
    profileButton->addChild(avatar_);
    nameLabel = engine::Label::createWithBitmapFont("font_name.fnt", session.fullname);
    profileButton->addChild(nameLabel);
    // Left empty here; placeBalance writes the amount.
    balanceLabel = engine::Label::createWithBitmapFont("font_money.fnt", "");
    profileButton->addChild(balanceLabel);

    accountButton = VornButtonSprite::createWithFile("bt-show-update-acount.png", DARKEN);
    accountButton->setOnTouch([this] { showAccountBox(); });
    accountButton->setText(twoLines(kit::tr("sign_up")), BoxNoticeManager::kButtonFont, kSmallButtonFontSize);
    accountButton->setPosition(
        {profileButton->getContentSize().width - lobby::halfWidth(accountButton), profileHeight / 2.f});
    // An empty password marks a guest, who alone is offered the sign-up.
    accountButton->setVisible(session.password.empty());
    profileButton->addChild(accountButton);
    // Comes last because it measures the avatar, both labels and the account button.
    placeBalance();
}

// Fits the name and the balance into the space beside the avatar. It runs when the menu is built
// and again on every refresh, since a new balance can be wider than the old one. Only the balance
// text is read anew; the name keeps its text.
void MainScene::placeBalance() {
    const float right = avatar_->getPositionX() + lobby::halfWidth(avatar_) * kProfileAvatarScale + 5.f;
    const float top = avatar_->getPositionY() + lobby::halfHeight(avatar_) * kProfileAvatarScale;
    const float bottom = avatar_->getPositionY() - lobby::halfHeight(avatar_) * kProfileAvatarScale;
    // The name and the balance end short of the account button (a guest's)
    // or of the profile button's edge: a long text shrinks to fit there.
    const float end = accountButton->isVisible() ? accountButton->getPositionX() - lobby::halfWidth(accountButton)
                                                 : profileButton->getContentSize().width;
    // With a profile button 300 wide and `right` at 70, a named player has 300 - 5 - 70 = 225 for
    // the text. For a guest whose account button starts at 240, 165 remain.
    const float room = end - kProfileTextGap - right;
    const std::uint32_t balance = GameInfo::mUserInfo.balance();
    balanceLabel->setString(lobby::moneyText(balance));
    for (engine::Label* label : {nameLabel, balanceLabel}) {
        // Anchored at the middle of its left edge, so the text starts at `right` whatever its
        // length.
        label->setAnchorPoint({0.f, 0.5f});
        engine::fitWidth(label, room);
    }
    // Reads the scale that fitWidth has just set, so it may be used only after the loop above.
    // With the scaled height, a shrunken text keeps its distance from the avatar's edge.
    const auto scaledHalfHeight = [](const engine::Label* label) {
        return lobby::halfHeight(label) * label->getScale();
    };
    // The name's top edge lies 10 below the top of the avatar, and the balance's bottom edge 5
    // above the avatar's bottom.
    nameLabel->setPosition({right, top - 10.f - scaledHalfHeight(nameLabel)});
    balanceLabel->setPosition({right, bottom + 5.f + scaledHalfHeight(balanceLabel)});
}

// Everything in the account box hangs on one half-transparent black layer, so showing or hiding
// that layer shows or hides the whole form.
void MainScene::buildAccountBox() {
    accountLayer = engine::ColorLayer::create({0, 0, 0, 188});
    accountLayer->setVisible(false);
    root_->addChild(accountLayer, 2);
    VornSprite* box = VornSprite::createWithFile("box-update-account.png");
    box->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight / 2.f});
    box->setTag(kAccountBoxTag);
    // The box takes every touch while it shows, wherever it lands.
    box->setBindingRect(false);
    box->registerTouch(true);
    accountLayer->addChild(box);
    engine::Sprite* title = engine::Sprite::create("title-box-update-account.png");
    title->setPosition({lobby::halfWidth(box), box->getContentSize().height});
    box->addChild(title);
    lobby::writeTitle(title, "title_account");

    const char* placeholders[3] = {"insert_username", "insert_passwords", "insert_passwords"};
    for (int i = 0; i < 3; ++i) {
        // Field 0 takes the username, field 1 the password and field 2 its repeat; submitAccount,
        // accountChanged and editBoxReturn rely on these indices.
        engine::EditBox* field = lobby::accountField(placeholders[i], kFieldMaxChars, i > 0, this);
        // The rows stand a field's height plus the gap apart, 63 in all, which puts their centres
        // at 260, 197 and 134.
        field->setPosition({kit::kScreenWidth / 2.f, 260.f - static_cast<float>(i) * (kFieldSize.height + kGap)});
        accountLayer->addChild(field);
        accountFields[i] = field;
    }
    accountSubmit = VornButtonSprite::createWithFile("bt-box-update-account1.png", DARKEN);
    accountSubmit->setOnTouch([this] { submitAccount(); });
    accountSubmit->setText(kit::tr("save"), BoxNoticeManager::kButtonFont, BoxNoticeManager::kButtonFontSize);
    // This button ends 5 left of the screen's middle and the other starts 5 right of it, so the
    // pair stays centred even if the two differ in width.
    accountSubmit->setPosition({kit::kScreenWidth / 2.f - 5.f - lobby::halfWidth(accountSubmit), 72.f});
    accountLayer->addChild(accountSubmit);
    accountClose = VornButtonSprite::createWithFile("bt-box-update-account2.png", DARKEN);
    accountClose->setOnTouch([this] { closeAccountBox(); });
    accountClose->setText(kit::tr("skip"), BoxNoticeManager::kButtonFont, BoxNoticeManager::kButtonFontSize);
    kit::closeOnBackKey(accountLayer, [this] { closeAccountBox(); });
    accountClose->setPosition({kit::kScreenWidth / 2.f + 5.f + lobby::halfWidth(accountClose), 72.f});
    accountLayer->addChild(accountClose);
}

// Maps each code the menu answers to its action.
void MainScene::watchMenu() {
    // Wraps an action so that the loading overlay goes and the profile texts are renewed before it
    // runs. An empty action, as for "balance", leaves just the refresh.
    auto refreshed = [this](std::function<void()> then) {
        return [this, then = std::move(then)] {
            refreshPlayerInfo();
            if (then) then();
        };
    };
    // Makes a handler that shows the text stored under the code itself, so the code must also be a
    // key in the texts.
    auto notice = [this](const std::string& code) {
        return [this, code] {
            BoxNoticeManager::getBoxNotice(noticeBox, kit::tr("notice"), kit::tr(code));
            noticeBox->setVisible(true);
        };
    };
    OutcomeHandlers handlers = {
        {"balance", refreshed({})},
        {"text_getinfo_success", refreshed([this] { profileBox->showBox(mPlayerInfoMyself.get(), nullptr); })},
        {"text_change_account_info_success", refreshed([this] { accountChanged(); })},
        {"text_giftcode_success", refreshed(notice("text_giftcode_success"))},
        // The name is taken: the box closes and the reason shows.
        {"105257", refreshed([this, notice] {
             // `notice` is captured by copy because this runs long after watchMenu has returned
             // and its local lambdas are gone.
             closeAccountBox();
             notice("105257")();
         })},
    };
    // The panel's own codes join the table under the same wrapper; a code already listed above
    // would be replaced by the panel's handler.
    for (auto& [code, handler] : topUpPanel->outcomeHandlers()) handlers[code] = refreshed(std::move(handler));
    watchOutcomes(shell::outcomeSourceOf(shell::mErrorCode_MainScene), std::move(handlers), loading, noticeBox);
}

void MainScene::refreshPlayerInfo() {
    stopAllActions();
    loading->hide();
    placeBalance();
}

// ---- navigation -----------------------------------------------------------------

void MainScene::gotoNormalGame() {
    kit::SceneRegistry::replaceScene(kit::scenes::kChooseRoom, 0.f, 0);
}

void MainScene::gotoRankGame() {
    // Opens the same scene as the normal game; only the last argument, 1 instead of 0, tells the
    // two apart.
    kit::SceneRegistry::replaceScene(kit::scenes::kChooseRoom, 0.f, 1);
}

void MainScene::gotoTopScene() {
    lobby::openScreen(kit::scenes::kTop);
}

void MainScene::showBonus() {
    lobby::openScreen(kit::scenes::kBonus);
}

void MainScene::gotoShopScene() {
    lobby::openScreen(kit::scenes::kShop);
}

void MainScene::gotoInventory() {
    lobby::openScreen(kit::scenes::kInventory);
}

void MainScene::gotoFriendScene() {
    lobby::openScreen(kit::scenes::kFriends);
}

void MainScene::logout() {
    lobby::openLogin();
}

void MainScene::onBackPressed() {
    // A notice already showing stays as it is; without this check the logout question would
    // overwrite its text.
    if (noticeBox->isVisible()) return;
    BoxNoticeManager::getBoxConfirm(noticeBox, kit::tr("title_quitgame"), kit::tr("content_quitgame"),
                                    [this] { logout(); }, ConfirmWords{"logout", "stay"});
    noticeBox->setVisible(true);
}

// ---- requests -------------------------------------------------------------------

void MainScene::showInfo(const std::string& name) {
    // The card is not opened here. The handler for "text_getinfo_success" shows it from
    // mPlayerInfoMyself, the same object passed to this request.
    lobby::fetchPlayerCard(profileBox, mPlayerInfoMyself, shell::WorkerId::GetInfoMyself, name);
}

void MainScene::showTopUp() {
    topUpPanel->showTopUp();
}

void MainScene::showGiftcode() {
    lobby::openGiftCodeBox(noticeBox, loading);
}

// ---- the "more" group -------------------------------------------------------------

void MainScene::showMore() {
    VornButtonSprite* group[3] = {friendButton, inventoryButton, newsButton};
    // Touches on all four buttons are off during the move, so a second press cannot turn the group
    // round halfway.
    enableTouch(moreButton, false);
    for (VornButtonSprite* b : group) enableTouch(b, false);
    // Whether the group is open is not stored but read from the friend button's height. The exact
    // comparison works because a closed group is given the "more" button's own position.
    const bool collapsed = friendButton->getPositionY() == moreButton->getPositionY();
    // Opening stacks the buttons upwards from the top edge of the "more" button. With that edge at
    // 90 and buttons 80 high, their centres go to 130, 210 and 290.
    float y = moreButton->getPositionY2();
    for (VornButtonSprite* b : group) {
        b->stopAllActions();
        if (collapsed) {
            const float h = b->getContentSize().height;
            b->runAction(engine::MoveTo::create(kMoreSeconds, {moreButton->getPositionX(), y + h / 2.f}));
            // Runs beside the move and lasts as long, so the button takes touches only once it has
            // arrived.
            b->runAction(engine::Sequence::create(
                {engine::Delay::create(kMoreSeconds), engine::Call::create([b] { enableTouch(b, true); })}));
            y += h;
        } else {
            // A closing button gets no call to turn its touches back on, so it rests untouchable
            // under the "more" button.
            b->runAction(engine::MoveTo::create(kMoreSeconds, moreButton->getPosition()));
        }
    }
    VornButtonSprite* more = moreButton;
    more->runAction(engine::Sequence::create(
        {engine::Delay::create(kMoreSeconds), engine::Call::create([more] { enableTouch(more, true); })}));
}

// ---- account box ------------------------------------------------------------------

void MainScene::showAccountBox() {
    // Each opening starts with blank fields, so no name or password from an earlier try is left in
    // them.
    for (engine::EditBox* f : accountFields) f->setText("");
    accountLayer->setVisible(true);
}

void MainScene::closeAccountBox() {
    accountLayer->setVisible(false);
}

void MainScene::submitAccount() {
    if (loading->isVisible()) return;
    const std::string name = accountFields[0]->getText();
    const std::string password = accountFields[1]->getText();
    // Each check gives back an empty string when it passes and a code when it fails. The passwords
    // are looked at only when the name has passed, so at most one fault is reported.
    std::string failed = lobby::checkUsername(name);
    if (failed.empty()) failed = lobby::checkNewPassword(password, accountFields[2]->getText());
    if (!failed.empty()) {
        // The code goes through the slot that the watcher reads, and no worker is started.
        shell::mErrorCode_MainScene.set(failed);
        return;
    }
    // Shown only once the form has passed; it also blocks another submit through the check at the
    // top.
    loading->show();
    shell::WorkerArgs args;
    args.username = name;
    args.passwordHash = net::passwordDigest(password);
    shell::startWorker(shell::WorkerId::UpdateAccount, std::move(args));
}

void MainScene::accountChanged() {
    // The new account is what the login screen offers next, so the mark goes on.
    shell::RememberedLogin login;
    // Name and password come from the fields, not from the request, so the fields must not be
    // cleared before this has run.
    login.username = accountFields[0]->getText();
    login.password = accountFields[1]->getText();
    login.remember = true;
    HostSecretStore secrets;
    // Stored before the scene changes, so that the login screen finds the new account when it
    // opens.
    shell::storeRememberedLogin(engine::Settings::shared(), secrets, login);
    kit::SceneRegistry::replaceScene(kit::scenes::kLogin, 0.f);
}

void MainScene::editBoxReturn(engine::TextField& field) {
    // The field is told by its address. Return leads from the name to the password and from there
    // to its repeat, where it stops.
    if (&field == accountFields[0]) {
        accountFields[1]->beginEditing();
    } else if (&field == accountFields[1] && accountFields[2]->isVisible()) {
        accountFields[2]->beginEditing();
    }
}
