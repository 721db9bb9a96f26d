/*
 * Builds the login screen and turns its buttons, keys and outcome codes into steps between scenes.
 * Buttons check their input, show the loading overlay and start a worker; what comes of it is
 * picked up as a text code from a shared outcome slot, for which watchLogin registers the
 * handlers. The visible overlay doubles as the lock that keeps a second request from starting.
 * Login and registration share one set of fields, with registering_ telling which mode is on. A
 * rejoin runs in stages: the reconnect code, a delay, a polled join, then the hand-over to the
 * table scene.
 */
#include "lobby/HomeScene.h"

#include <algorithm>
#include <memory>

#include "engine/Audio.h"
#include "engine/NineSliceSprite.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/TextEntry.h"
#include "engine/TextFit.h"
#include "kit/Texts.h"
#include "kit/VornButtonSprite.h"
#include "lobby/ScreenParts.h"
#include "net/LoginDigest.h"
#include "net/TcpClient.h"
#include "play/RippleSprite.h"
#include "shell/GameConfig.h"
#include "shell/GameInfo.h"
#include "shell/HostBridge.h"
#include "shell/JoinPoll.h"
#include "shell/OutcomeSlot.h"
#include "shell/RememberedLogin.h"
#include "shell/RequestWorkers.h"
#include "shell/RoomStruct.h"
#include "shell/SecretStore.h"
#include "shell/TableWorkers.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerCaches.h"

namespace {

// The field height also sets the row pitch: with a gap of 10, the centres of two stacked fields
// lie 53 + 10 = 63 apart.
constexpr engine::Size kFieldSize{312.f, 53.f};
constexpr int kNameMaxChars = 12;
constexpr int kPasswordMaxChars = 18;
constexpr float kGap = 10.f;
constexpr int kOfflineGameId = 2;
constexpr int kOfflineGun = 101;
constexpr int kBackgroundCount = 14;
// Money is kept in the settings as text, so the default is text too and goes through the same
// decimal parsing as a saved amount.
constexpr const char* kMoneyKey = "key-money-game";
constexpr const char* kMoneyDefault = "500";

// Server text becomes a link only when it is a web address: anything else
// (a scheme the desktop would hand to another program, a file) is not opened.
bool isWebLink(const std::string& text) {
    const std::string lower = shell::lowerAscii(text);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Each call makes a new store. Callers dereference the temporary inside one call expression, so it
// lives just until that call returns and no reference to it may be kept.
std::unique_ptr<SecretStore> secretStore() {
    return std::make_unique<HostSecretStore>();
}

}  // namespace

HomeScene* HomeScene::scene() {
    HomeScene* home = engine::createNode<HomeScene>();
    // The back key is registered only on a node that was built; a failed init leaves a null
    // pointer, which is passed on to the caller.
    if (home != nullptr) home->registerBackPressed();
    return home;
}

bool HomeScene::init() {
    return VornScene::init() && initScene();
}

bool HomeScene::initScene() {
    // Both outcome slots are emptied before watchLogin attaches to them, so a code left over from
    // an earlier visit cannot trigger a handler on the new screen. This also keeps the restart
    // after a failed rejoin from repeating itself.
    GameInfo::mUserInfo.online = false;
    shell::mErrorCode_HomeScene.clear();
    // A reconnect still running holds its own connection and a copy of its
    // table: the record can be replaced under it.
    mReconnectInfo = std::make_unique<roomStruct>();
    shell::mErrorCode_ReConnect.clear();
    // The layout must come before the first-install press and before watchLogin: the press needs
    // the register button, and the watchers are given the overlay and notice pointers as they are
    // at that moment.
    buildLayout();

    engine::Settings& settings = engine::Settings::shared();
    // On the first start the screen opens in register mode. The flag is cleared before the press,
    // and since registering_ is still false the press only switches the form and sends nothing.
    if (settings.getBool(kFirstInstallKey, true)) {
        settings.setBool(kFirstInstallKey, false);
        registerButton->performClick();
    }
    watchLogin();
    return true;
}

void HomeScene::buildLayout() {
    engine::Settings& settings = engine::Settings::shared();
    RippleSprite* ripple = RippleSprite::create("new_background_home.png");
    ripple->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight / 2.f});
    addChild(ripple);
    background_ = ripple;
    engine::Node* bg = background_;

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("new_title.png");
    title->setPosition(
        {kit::kScreenWidth - lobby::halfWidth(title) - 20.f, kit::kScreenHeight - lobby::halfHeight(title) - 10.f});
    bg->addChild(title);
    // Everything in the login column hangs from the title's centre. The fields are 312 wide, so
    // left and right lie 156 to either side of it, and the smaller controls align with those two
    // edges.
    const float x = title->getPositionX();
    const float left = x - kFieldSize.width / 2.f;
    const float right = x + kFieldSize.width / 2.f;

    const shell::RememberedLogin remembered = shell::loadRememberedLogin(settings, *secretStore());
    usernameField = lobby::accountField("insert_username", kNameMaxChars, false, this);
    usernameField->setPosition({x, title->getPositionY() - 100.f});
    usernameField->setText(remembered.username);
    bg->addChild(usernameField);
    passwordField = lobby::accountField("insert_passwords", kPasswordMaxChars, true, this);
    passwordField->setPosition({x, usernameField->getPositionY() - kFieldSize.height - kGap});
    passwordField->setText(remembered.password);
    bg->addChild(passwordField);
    repasswordField = lobby::accountField("re_insert_passwords", kPasswordMaxChars, true, this);
    repasswordField->setPosition({x, passwordField->getPositionY() - kFieldSize.height - kGap});
    repasswordField->setVisible(false);
    bg->addChild(repasswordField);

    // The remember row is measured from the password field, not from the repeat field. Both begin
    // 10 below the password field and overlap, which works because the repeat field is shown only
    // in register mode, when the remember row is hidden.
    const float fieldBottom = passwordField->getPositionY() - kFieldSize.height / 2.f;
    rememberBox = lobby::frameButton("check_square.png", bg, [this] { checkBox(); });
    rememberBox->setPosition({left + lobby::halfWidth(rememberBox), fieldBottom - kGap - lobby::halfHeight(rememberBox)});
    checkMark = VornSprite::createWithSpriteFrameName("check.png");
    checkMark->setPosition({lobby::halfWidth(rememberBox), lobby::halfHeight(rememberBox)});
    checkMark->setVisible(remembered.remember);
    rememberBox->addChild(checkMark);
    // The box and the words beside it are one control: the words are the
    // box's child and a tap on either turns the mark.
    VornButtonSprite* rememberText = lobby::frameButton("rememberpasswords.png", rememberBox, [this] { checkBox(); });
    rememberText->setPosition({rememberBox->getContentSize().width + kGap + lobby::halfWidth(rememberText),
                               lobby::halfHeight(rememberBox)});
    // Kept as a member so that the mode switches can hide and show the words together with the
    // box.
    rememberText_ = rememberText;

    forgotButton = lobby::frameButton("forgetpasswords.png", bg, [this] { forgetPasswords(); });
    forgotButton->setPosition({right - lobby::halfWidth(forgotButton), rememberBox->getPositionY()});
    forgotButton->setVisible(false);
    // Needs the forgot button already placed, because the label's width is limited by that
    // button's left edge.
    labelRememberBox(rememberText);

    loginButton = lobby::frameButton("btnlogin.png", bg, [this] { login(); });
    loginButton->setPosition(
        {left + lobby::halfWidth(loginButton), rememberBox->getPositionY1() - kGap - lobby::halfHeight(loginButton)});
    registerButton = lobby::frameButton("btnregister.png", bg, [this] { registerAccount(); });
    registerButton->setPosition({right - lobby::halfWidth(registerButton), loginButton->getPositionY()});

    guestButton = VornButtonSprite::createWithFile("bt-login-by-guest.png", DARKEN);
    guestButton->setOnTouch([this] { loginGuest(); });
    guestButton->setPosition({x, loginButton->getPositionY() - kGap - guestButton->getContentSize().height});
    bg->addChild(guestButton);

    skipButton = lobby::frameButton("btnskip.png", bg, [this] { onBackPressed(); });
    // Skip takes the exact place of the login button. The mode switches show one and hide the
    // other, so the two never compete for a touch.
    skipButton->setPosition(loginButton->getPosition());
    skipButton->setVisible(false);

    offlineButton = lobby::frameButton("new_playoffline.png", bg, [this] { goGameOffline(); });
    offlineButton->setPosition({lobby::halfWidth(offlineButton) + 8.f, lobby::halfHeight(offlineButton) + 8.f});

    // Both switches count as on until the player has changed them. In the frame names 1 stands for
    // on and 2 for off, and the toggles below keep to the same pairing.
    const bool music = settings.getBool(kMusicKey, true);
    const bool sound = settings.getBool(kSoundKey, true);
    musicButton = lobby::frameButton(music ? "nhac1.png" : "nhac2.png", bg, [this] { musicConfig(); });
    musicButton->setPosition({lobby::halfWidth(musicButton) + 10.f, kit::kScreenHeight - lobby::halfHeight(musicButton) - 10.f});
    soundButton = lobby::frameButton(sound ? "tieng1.png" : "tieng2.png", bg, [this] { soundConfig(); });
    soundButton->setPosition({musicButton->getPositionX2() + kGap + lobby::halfWidth(soundButton), musicButton->getPositionY()});
    // Only the off state has to be applied here; when music is on, the volume is left as it is.
    if (!music) engine::AudioEngine::shared().setMusicVolume(0.f);

    noticeBox = lobby::addNotice(this, 1);
    loading = lobby::addLoading(this, 2);
}

// The mark beside the box says what it keeps, ending short of the forgot
// button that shares its row.
void HomeScene::labelRememberBox(engine::Sprite* rememberText) {
    rememberLabel = engine::Label::createWithTrueType(kit::tr("remember_password"), kit::kFieldFont, kit::kFieldFontSize);
    rememberLabel->setAnchorPoint({0.f, 0.5f});
    rememberLabel->setPosition({VornButtonSprite::kTextMargin, lobby::halfHeight(rememberText)});
    // The label is a child of the words' image, but its left edge is worked out in the
    // background's coordinates, where the forgot button also lives, so the two can be subtracted.
    const float left = rememberBox->getPositionX2() + kGap + VornButtonSprite::kTextMargin;
    // The narrower limit wins: if the image offers 150 inside its margins but the forgot button
    // leaves 120, the text is fitted into 120.
    const float room = std::min(rememberText->getContentSize().width - 2.f * VornButtonSprite::kTextMargin,
                                forgotButton->getPositionX1() - kGap - left);
    engine::fitInto(rememberLabel, {room, rememberText->getContentSize().height});
    rememberText->addChild(rememberLabel);
}

void HomeScene::watchLogin() {
    auto toMainMenu = [this] {
        // Drops the delayed reconnect and the join poll, so neither can fire while the scene is
        // being left. Two different codes share this way into the lobby.
        unscheduleAllCallbacks();
        lobby::openMainMenu();
    };
    OutcomeHandlers handlers = {
        {"success_login", toMainMenu},
        {"102263", toMainMenu},
        {"102262", [this] { askToOpenErrorLink(); }},
        {"RECONECT",
         [this] {
             // The overlay stays up through the delay and the join, which blocks login, guest
             // login and the back key until the rejoin ends.
             loading->show();
             scheduleOnce("reconnect-delay", [this](float) { reconect(); }, kReconnectDelay);
         }},
        {"success_register",
         [this] {
             // Switching back keeps the name and password just registered in their fields, so the
             // player can press login straight away.
             showLoginMode();
             BoxNoticeManager::getBoxNotice(noticeBox, kit::tr("notice"), kit::tr("success_register"));
             noticeBox->setVisible(true);
         }},
    };
    watchOutcomes(shell::outcomeSourceOf(shell::mErrorCode_HomeScene), std::move(handlers), loading, noticeBox);
    // A rejoin that broke down starts the login screen afresh.
    auto restart = [] { kit::SceneRegistry::replaceScene(kit::scenes::kLogin, 0.f); };
    watchOutcomes(shell::outcomeSourceOf(shell::mErrorCode_ReConnect),
                  {{"fail_connect", restart}, {"fail_reconnect", restart}}, loading, nullptr);
}

void HomeScene::askToOpenErrorLink() {
    BoxNoticeManager::getBoxConfirm(noticeBox, kit::tr("notice"), kit::tr("102262"),
                                    [this] {
                                        // The link is read when the button is pressed, not when
                                        // the box is built. If it is no web address, it is
                                        // skipped, but the quit dialog still follows.
                                        const std::string link = GameInfo::mUserInfo.read().lastErrorInfo;
                                        if (isWebLink(link)) HostBridge::openLink(link);
                                        HostBridge::showDialogQuit();
                                        noticeBox->setVisible(false);
                                    },
                                    ConfirmWords{"update", "not_now"});
    noticeBox->setVisible(true);
}

// ---- login and registration ---------------------------------------------------

void HomeScene::login() {
    // A second press (or return key) while a login runs starts nothing.
    if (loading->isVisible()) return;
    engine::Settings& settings = engine::Settings::shared();
    shell::RememberedLogin typed;
    typed.username = usernameField->getText();
    typed.password = passwordField->getText();
    typed.remember = checkMark->isVisible();
    // Stored before the checks, so what was typed and the state of the mark are handed over even
    // when the login is then refused.
    shell::storeRememberedLogin(settings, *secretStore(), typed);

    shell::WorkerArgs args;
    args.cpid = HostBridge::getCPID();
    args.rechargeId = lobby::rechargeIdOfHost();
    // Only the first failure is reported: the password is looked at once the name has passed.
    std::string failed = lobby::checkUsername(typed.username);
    if (failed.empty()) failed = lobby::checkPassword(typed.password);
    if (!failed.empty()) {
        // A local failure is written to the same slot that watchLogin watches, so it needs no
        // message path of its own. The overlay is not up yet at this point, so nothing has to be
        // taken down.
        shell::mErrorCode_HomeScene.set(failed);
        return;
    }
    loading->show();
    args.username = typed.username;
    args.password = typed.password;
    args.deviceId = HostBridge::getDeviceID();
    args.guest = false;
    // The arguments are moved into the worker and must not be read after this call.
    shell::startWorker(shell::WorkerId::Login, std::move(args));
}

void HomeScene::loginGuest() {
    if (loading->isVisible()) return;
    loading->show();
    shell::WorkerArgs args;
    args.cpid = HostBridge::getCPID();
    args.rechargeId = lobby::rechargeIdOfHost();
    args.deviceId = HostBridge::getDeviceID();
    args.guest = true;
    // A guest has no password, so one left in the session data by an earlier account is dropped
    // before the worker starts. The name and password arguments stay unset; the device id
    // identifies the guest.
    GameInfo::mUserInfo.setPassword(std::string());
    shell::startWorker(shell::WorkerId::Login, std::move(args));
}

void HomeScene::registerAccount() {
    // The button has two jobs. The first press opens the register form, and only a press in that
    // mode checks the fields and sends the request.
    if (!registering_) {
        showRegisterMode();
        return;
    }
    if (loading->isVisible()) return;
    const std::string name = usernameField->getText();
    const std::string password = passwordField->getText();
    std::string failed = lobby::checkUsername(name);
    if (failed.empty()) failed = lobby::checkNewPassword(password, repasswordField->getText());
    if (!failed.empty()) {
        // As in login, the code goes through the watched slot, and the form stays open with its
        // contents for another try.
        shell::mErrorCode_HomeScene.set(failed);
        return;
    }
    loading->show();
    shell::WorkerArgs args;
    args.username = name;
    args.passwordHash = net::passwordDigest(password);
    args.cpid = HostBridge::getCPID();
    args.deviceId = HostBridge::getDeviceID();
    args.email = GameConfig::shared().registrationEmail();
    shell::startWorker(shell::WorkerId::Register, std::move(args));
}

void HomeScene::showRegisterMode() {
    registering_ = true;
    // The casts give all the elements one type, which a braced list in a range loop requires. The
    // register button is not in the list: it stays visible and now submits the form.
    for (engine::Node* n : {static_cast<engine::Node*>(rememberBox), rememberText_,
                            static_cast<engine::Node*>(forgotButton), static_cast<engine::Node*>(loginButton)}) {
        n->setVisible(false);
    }
    repasswordField->setVisible(true);
    skipButton->setVisible(true);
    // All three fields start empty, so a remembered login is not taken over as the new account.
    // Going back restores the saved name.
    for (engine::EditBox* f : {usernameField, passwordField, repasswordField}) f->setText("");
}

void HomeScene::showLoginMode() {
    registering_ = false;
    for (engine::Node* n : {static_cast<engine::Node*>(rememberBox), rememberText_,
                            static_cast<engine::Node*>(forgotButton), static_cast<engine::Node*>(loginButton)}) {
        n->setVisible(true);
    }
    repasswordField->setVisible(false);
    skipButton->setVisible(false);
    // Only the repeated password is cleared here. The other two fields are left to the caller: a
    // finished registration keeps them, the back key resets them.
    repasswordField->setText("");
}

void HomeScene::editBoxReturn(engine::TextField& field) {
    // The return key walks through the form: name, password, then in register mode the repeated
    // password. The last field presses the button itself, so the same checks run as for a touch;
    // with a needed field empty, nothing happens.
    const bool named = !usernameField->getText().empty();
    const bool withPassword = !passwordField->getText().empty();
    if (&field == usernameField) {
        passwordField->beginEditing();
    } else if (&field == passwordField) {
        if (registering_) {
            repasswordField->beginEditing();
        } else if (named && withPassword) {
            loginButton->performClick();
        }
    } else if (&field == repasswordField) {
        if (named && withPassword && !repasswordField->getText().empty()) registerButton->performClick();
    }
}

// ---- switches -----------------------------------------------------------------

void HomeScene::checkBox() {
    // The visibility of the mark is the setting itself. It reaches the store only when login reads
    // it, so a toggle without a login is not kept.
    checkMark->setVisible(!checkMark->isVisible());
}

void HomeScene::soundConfig() {
    engine::Settings& settings = engine::Settings::shared();
    const bool on = settings.getBool(kSoundKey, true);
    // The value read is the state before the press, so the picture and the stored setting both
    // take its opposite: on gives the off picture and stores false.
    soundButton->setTexture(on ? "tieng2.png" : "tieng1.png");
    settings.setBool(kSoundKey, !on);
}

void HomeScene::musicConfig() {
    engine::Settings& settings = engine::Settings::shared();
    const bool on = settings.getBool(kMusicKey, true);
    musicButton->setTexture(on ? "nhac2.png" : "nhac1.png");
    // Music is muted through its volume rather than stopped, so the change is heard at once and
    // can be undone by the next press.
    engine::AudioEngine::shared().setMusicVolume(on ? 0.f : 1.f);
    settings.setBool(kMusicKey, !on);
}

// ---- keys and host answers ----------------------------------------------------

void HomeScene::onBackPressed() {
    if (loading->isVisible()) return;
    if (registering_) {
        // In register mode the back key, and the skip button that calls it, only leaves the form.
        // The saved name returns, but the password has to be typed again.
        showLoginMode();
        usernameField->setText(engine::Settings::shared().getString("mp.tarv.username", ""));
        passwordField->setText("");
        repasswordField->setText("");
        return;
    }
    kit::SceneRegistry::replaceScene(kit::scenes::kOfflineHome, 0.f);
}

bool HomeScene::isExitGame() {
    // These are the same two states in which onBackPressed stays on this screen instead of going
    // to the offline menu.
    return loading->isVisible() || registering_;
}

void HomeScene::onLoginFacebook(int result, const std::string& /*token*/) {
    // Only result 0 is reported here, as an outcome code; other results and the token have no
    // effect on this screen.
    if (result == 0) shell::mErrorCode_HomeScene.set("errcode_login_facebook_fall");
}

// ---- tables -------------------------------------------------------------------

void HomeScene::goGameOffline() {
    // An offline table gets the same kind of record as a rejoined one, but it is filled in here:
    // one seat, one player and no login.
    auto record = std::make_shared<roomStruct>();
    record->client = std::make_shared<TcpClient>();
    record->level = "0";
    record->gameId = kOfflineGameId;
    record->seatCount = 1;
    ClientPlayerInfoEX_s me;
    me.money = shell::decimalOf(engine::Settings::shared().getString(kMoneyKey, kMoneyDefault));
    // The starting amount equals the current one. Both must be set before push_back, which stores
    // a copy of the player.
    me.startMoney = me.money;
    me.gunId = kOfflineGun;
    record->players.push_back(me);
    record->backgroundId = engine::Random::shared().nextInt(1, kBackgroundCount);
    kit::SceneRegistry::replaceScene(kit::scenes::kTable, 0.f, record);
}

void HomeScene::reconect() {
    // Once the record has been handed to the poll the pointer is empty, so a repeated call does
    // nothing until a new login screen creates another record.
    if (!mReconnectInfo) return;
    // The poll owns the record from here; the worker never sees it, so
    // building the login screen again cannot pull it from under the join.
    joinPoll_.start(std::move(mReconnectInfo), shell::JoinSide::Login);
    schedule(kJoinPoll, [this](float dt) { updateJoinTable(dt); });
}

void HomeScene::updateJoinTable(float /*dt*/) {
    switch (joinPoll_.poll()) {
        case shell::JoinPoll::State::Waiting:
            return;
        case shell::JoinPoll::State::Joined:
            // Polling stops before the hand-over, so the finished record is taken from the poll
            // just once.
            unschedule(kJoinPoll);
            createGame();
            return;
        case shell::JoinPoll::State::Idle:
        case shell::JoinPoll::State::Failed:
            // The outcome is in the login's slots.
            unschedule(kJoinPoll);
            return;
    }
}

void HomeScene::createGame() {
    // If the hand-over fails, the overlay is hidden so that the login screen can be used again; if
    // it succeeds, the overlay stays up while the scene changes.
    if (!shell::handOverToTable(joinPoll_.takeRecord(), shell::JoinSide::Login)) loading->hide();
}
